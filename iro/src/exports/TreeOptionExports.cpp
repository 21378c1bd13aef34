// Korrint's exports on the short-rate lattices and the bond's spread over a zero curve:
// IROTreeOption (bond options, callable and puttable bonds, swaptions and the option of a
// cancellable swap on the five tree models) and OptionAdjustedSpread. Each runs its whole
// body in the pricing libraries' one guard: a failure is false and its message in the
// caller's error text, never an exception across the boundary (exports/ExportFrame.h).
#include <cmath>
#include <string>
#include <vector>

#include <tovic/DaysBasis.h>
#include <tovic/TamberError.h>
#include <tovic/ZeroCurve.h>

#include "core/Option.h"
#include "core/Results.h"
#include "exports/ExportFrame.h"
#include "exports/OptionAdjustedSpread.h"
#include "exports/TreeOptionDeal.h"
#include "korrint/KorrintExports.h"

using namespace korrint;

namespace {

const char kTreeSource[] = "FuncIRO";
const char kSpreadSource[] = "FuncOAS";

CTamberDate DateOf(int32_t serial) { return CTamberDate(static_cast<double>(serial)); }

// Values and prices are per 100 of face on the lattice and go out scaled to the notional;
// the risk figures stay per 100.
bool ScaledToNotional(int32_t id)
{
    return id == ResultId_Value || (id >= ResultId_CleanPrice && id <= ResultId_DirtyPriceWithOption);
}

// A result as the cell shows it, for a message about it.
const char* ResultName(int32_t id)
{
    switch (id) {
    case ResultId_Value: return "value";
    case ResultId_Delta: return "delta";
    case ResultId_Gamma: return "gamma";
    case ResultId_Theta: return "theta";
    case ResultId_Vega: return "vega";
    case ResultId_CleanPrice: return "bond's clean price";
    case ResultId_DirtyPrice: return "bond's dirty price";
    case ResultId_AccruedInterest: return "accrued interest";
    case ResultId_CleanPriceWithOption: return "clean price with the option";
    case ResultId_DirtyPriceWithOption: return "dirty price with the option";
    case ResultId_ModifiedDuration: return "duration";
    case ResultId_Convexity: return "convexity";
    case ResultId_PriceValueOfBasisPoint: return "value of a basis point";
    default: return "result";
    }
}

ResultItem Scaled(int32_t id, double value, double notional)
{
    const double out = ScaledToNotional(id) ? notional * 0.01 * value : value;
    // The figures scale with the notional and the coupon; one of them beyond what a
    // number holds is what leaves a figure infinite.
    if (!std::isfinite(out))
        throw CInvalidParameterError(std::string("Error - the ") + ResultName(id) +
                                         " is not a finite number for these inputs: the Notional and the Coupon "
                                         "must leave the cash flows finite numbers",
                                     kTreeSource);
    return ResultItem {id, out};
}

// The fixed-coupon bond both exports value, its dates checked first (a first or
// penultimate coupon date of 0 is absent); face value and direction as the terms' own.
TTreeBondTerms CheckedBondTerms(int32_t valueDate, int32_t datedDate, int32_t firstCouponDate,
                                int32_t penultimateCouponDate, int32_t maturityDate, int32_t basis,
                                int32_t businessDayConvention, int32_t frequency, double couponRate,
                                const KorrintHolidaysPtr& holidays, const char* source)
{
    korrint::CheckDate(valueDate, "Value Date", source);
    korrint::CheckDate(datedDate, "Dated Date", source);
    korrint::CheckOptionalDate(firstCouponDate, "First Coupon Date", source);
    korrint::CheckOptionalDate(penultimateCouponDate, "Penultimate Coupon Date", source);
    korrint::CheckDate(maturityDate, "Maturity Date", source);
    TTreeBondTerms terms;
    terms.ValueDate = valueDate;
    terms.DatedDate = datedDate;
    terms.FirstCouponDate = firstCouponDate;
    terms.PenultimateCouponDate = penultimateCouponDate;
    terms.MaturityDate = maturityDate;
    terms.Basis = basis;
    terms.BusinessDayConvention = businessDayConvention;
    terms.Frequency = frequency;
    terms.CouponRate = couponRate;
    terms.Holidays = holidays;
    return terms;
}

// A lattice runs from the value date; a curve whose first row lies years after it would
// have the lattice spend those years on rates the curve only holds flat (a value date of
// 1900 against a curve from 2024 built a lattice of 126 years). A first row up to a year
// on is a curve that starts at a deposit or a swap's first period, and is taken.
void CheckValueDateOnCurve(int32_t valueDate, const IRate& zeroCurve)
{
    const CZeroCurve* curve = dynamic_cast<const CZeroCurve*>(&zeroCurve);
    if (!curve || curve->IsEmpty())
        return;
    const int32_t first = curve->GetBaseDate().GetWholeSerial() +
        curve->First().GetDayIndex();
    if (static_cast<int64_t>(first) - valueDate > 366)
        throw CInvalidParameterError("Error - the Value Date (" + DateOf(valueDate).ToText() +
                                         ") is more than a year before the Zero Curve's first date (" +
                                         DateOf(first).ToText() + ")",
                                     kTreeSource);
}

} // namespace

extern "C" {

KORRINT_API bool IROTreeOption(int32_t valueDate, int32_t datedDate, int32_t firstCouponDate,
                               int32_t penultimateCouponDate, int32_t maturityDate, int32_t basis,
                               int32_t businessDayConvention, int32_t frequency, int32_t stepsPerCouponPeriod,
                               int32_t exerciseStyle, int32_t modelCode, int32_t valuerKind, int32_t resultId,
                               double notional, double couponRate, double meanReversion, bool call, bool allResults,
                               KorrintRateCurvePtr exerciseSchedule, KorrintRatePtr volatility,
                               KorrintRatePtr zeroCurve, KorrintHolidaysPtr holidays, ResultItemBuffer* results,
                               char* errorText)
{
    return korrint::RunGuarded(errorText, [&] {
        ResultItemBuffer& buffer = korrint::RequiredOutput(results, "result buffer", kTreeSource);
        if (buffer.Count > 0 && !buffer.Items)
            throw CInvalidParameterError("Error - the result buffer has a count but no entries", kTreeSource);
        TTreeBondTerms terms =
            CheckedBondTerms(valueDate, datedDate, firstCouponDate, penultimateCouponDate, maturityDate, basis,
                             businessDayConvention, frequency, couponRate, holidays, kTreeSource);
        // A notional of 0 would leave the bond without coupons (they are shares of its
        // face), and its risk figures, which stay per 100, those of another bond.
        if (!std::isfinite(notional) || !(notional > 0.0))
            throw CInvalidParameterError("Error - the Notional must be a number greater than zero", kTreeSource);

        const int32_t kind = TreeValuerKindOf(valuerKind);
        terms.FaceValue = notional;
        terms.BuildForward = !IsSwaptionKind(kind);
        const BondPtr bond = MakeTreeBond(terms);

        if (!exerciseSchedule || exerciseSchedule->IsEmpty())
            throw CInvalidParameterError("Error - You must specify at least one exercise date", kTreeSource);
        const int32_t last = exerciseSchedule->LastDate().GetWholeSerial();
        if (last > maturityDate)
            throw CInvalidParameterError("Error - All exercise dates must be earlier than the maturity date of the "
                                         "underlying instrument",
                                         kTreeSource);
        // An option that can no longer be exercised is refused whatever it is written on, as
        // a callable bond's always was: a value date past the last exercise date is more
        // often a mistyped date than a question whose answer is 0.
        if (last <= valueDate) {
            if (IsCallableBondKind(kind))
                throw CInvalidParameterError("Error - The embedded option has expired (the Value Date is on or after "
                                             "the last exercise date).  Value this instrument as a straight bond",
                                             kTreeSource);
            throw CInvalidParameterError(
                "Error - The option has expired (the Value Date is on or after the last exercise date)", kTreeSource);
        }
        const IExerciseStylePtr style = CreateExerciseStyle(exerciseStyle, valueDate, maturityDate, last,
                                                            businessDayConvention, exerciseSchedule, holidays);
        korrint::Required(volatility, "Volatility", kTreeSource);
        korrint::Required(zeroCurve, "Zero Curve", kTreeSource);
        CheckValueDateOnCurve(valueDate, *zeroCurve);
        const IIROTreeModelPtr model = CreateTreeModel(modelCode, stepsPerCouponPeriod, meanReversion,
                                                       CreateTreeValuer(kind), volatility, zeroCurve);
        const CVanillaOption option(CVanillaOptionParameterSet(call, DateOf(last), model, bond, style, zeroCurve,
                                                               CDaysBasisFactory::GetDaysBasis(basis, 4)));

        const CTamberDate value = DateOf(valueDate);
        if (!allResults) {
            if (buffer.Count > 0) {
                const ResultItem item = Scaled(resultId, option.CalculateValue(resultId, value), notional);
                WriteResultItem(&buffer, item.ResultId, item.Value);
            }
            return;
        }
        COptionResultSet all;
        option.Calculate(all, value);
        CResultSet scaled;
        for (const ResultItem& item : all.Items())
            scaled.Items().push_back(Scaled(item.ResultId, item.Value, notional));
        WriteResultItems(&buffer, scaled);
    });
}

KORRINT_API bool OptionAdjustedSpread(int32_t valueDate, int32_t datedDate, int32_t firstCouponDate,
                                      int32_t penultimateDate, int32_t maturityDate, int32_t basis,
                                      int32_t businessDayConvention, int32_t couponFrequency, double couponRate,
                                      double quotedPrice, KorrintRatePtr zeroCurve, KorrintHolidaysPtr holidays,
                                      double* spread, char* errorText)
{
    return korrint::RunGuarded(errorText, [&] {
        double& out = korrint::RequiredOutput(spread, "spread", kSpreadSource);
        const TTreeBondTerms terms =
            CheckedBondTerms(valueDate, datedDate, firstCouponDate, penultimateDate, maturityDate, basis,
                             businessDayConvention, couponFrequency, couponRate, holidays, kSpreadSource);
        COptionAdjustedSpreadCalculator calculator(MakeSpreadBond(terms),
                                                   korrint::Required(zeroCurve, "Zero Curve", kSpreadSource));
        out = calculator.Solve(DateOf(valueDate), quotedPrice);
    });
}

} // extern "C"
