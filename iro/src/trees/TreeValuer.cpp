#include "trees/TreeValuer.h"

#include <tovic/TamberError.h>

#include "trees/Lattice.h"

namespace {
const char kSource[] = "IROTreeValuer";
const char kNeedsBinomial[] = "Error - The selected option valuer requires a binomial tree";
const char kNeedsTrinomial[] = "Error - The selected option valuer requires a trinomial tree";
} // namespace

CIROBinomialTree& CIROBinomialTreeValuer::RequireBinomial(CIROTree* lattice, bool parameterError)
{
    CIROBinomialTree* tree = dynamic_cast<CIROBinomialTree*>(lattice);
    if (!tree) {
        if (parameterError)
            throw CInvalidParameterError(kNeedsBinomial, kSource);
        throw CPointerConversionFailure(kNeedsBinomial, kSource);
    }
    return *tree;
}

double CIROBinomialTreeValuer::GetValue(int32_t resultId, const CTamberDate& date, const IOption& option,
                                        CIROTree* lattice)
{
    return GetValueOnTree(resultId, date, option, RequireBinomial(lattice));
}

CIROTrinomialTree& CIROTrinomialTreeValuer::RequireTrinomial(CIROTree* lattice, bool parameterError)
{
    CIROTrinomialTree* tree = dynamic_cast<CIROTrinomialTree*>(lattice);
    if (!tree) {
        if (parameterError)
            throw CInvalidParameterError(kNeedsTrinomial, kSource);
        throw CPointerConversionFailure(kNeedsTrinomial, kSource);
    }
    return *tree;
}

double CIROTrinomialTreeValuer::GetValue(int32_t resultId, const CTamberDate& date, const IOption& option,
                                         CIROTree* lattice)
{
    return GetValueOnTree(resultId, date, option, RequireTrinomial(lattice));
}
