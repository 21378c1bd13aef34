#include "trees/ValuerSupport.h"

#include <algorithm>
#include <cmath>

#include <framework/Bond.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

namespace korrint::treevaluer {

IIROTreeModel& RequireTreeModel(const IOption& option, bool parameterError)
{
    IIROTreeModel* model = dynamic_cast<IIROTreeModel*>(option.GetModel().get());
    if (!model) {
        const char* message =
            "Error - The selected option valuation method requires an option valuation model capable of pricing "
            "from a tree";
        if (parameterError)
            throw CInvalidParameterError(message, kSource);
        throw CPointerConversionFailure(message, kSource);
    }
    return *model;
}

void CheckBondUnderlying(const CIROTree& tree, const IOption& option, bool pointerConversion)
{
    if (!tree.GetUnderlying().Bond()) {
        const char* message = "Error - The valuer class requires a bond as the underlying instrument";
        if (pointerConversion)
            throw CPointerConversionFailure(message, kSource);
        throw CInvalidParameterError(message, kSource);
    }
    if (tree.GetUnderlying().MaturityDate() < WholeDay(option.GetExpiryDate()))
        throw CInvalidParameterError(
            "Error - The option cannot be exercised after the maturity date of the underlying instrument", kSource);
}

int32_t ExerciseTypeOf(const IExerciseStyle& style)
{
    const int32_t type = style.getExerciseType();
    if (type != Exercise_American && type != Exercise_Bermudan && type != Exercise_European)
        throw CInvalidParameterError(STR_UnknownExerciseStyle, kSource);
    return type;
}

const std::vector<std::pair<CTamberDate, CTamberDate>>& LockoutsOf(const IExerciseStyle& style)
{
    static const std::vector<std::pair<CTamberDate, CTamberDate>> none;
    const CAmericanExercise* american = dynamic_cast<const CAmericanExercise*>(&style);
    return american ? american->GetLockouts() : none;
}

const std::vector<std::pair<CTamberDate, double>>& BermudanDatesOf(const IExerciseStyle& style)
{
    static const std::vector<std::pair<CTamberDate, double>> none;
    const CBermudanExercise* bermudan = dynamic_cast<const CBermudanExercise*>(&style);
    return bermudan ? bermudan->GetDates() : none;
}

} // namespace korrint::treevaluer
