#include "RateFunctions.h"

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>
#include <cmath>
#include <string>

#include "BriskletUtility.h"
#include "FRNHelpers.h"
#include "WorksheetFrame.h"
#include "tovic/Rate.h"
#include "tovic/Strings.h"
#include "tovic/TamberError.h"
#include "tovic/ZeroCurve.h"

namespace quorvane {

namespace {

constexpr char kSource[] = "BuiltInFunctions";

IDaysBasisPtr BasisOfCode(int32_t worksheetCode)
{
    // Worksheet day-count codes are 1-based; the factory refuses codes out of range
    // before it shifts them.
    return CDaysBasisFactory::GetDaysBasisOfCode(worksheetCode);
}

IDaysBasisPtr Actual365()
{
    return CDaysBasisFactory::GetDaysBasis(static_cast<int32_t>(Basis_Act_365F), 4);
}

double PeriodsPerYear(const IPeriodFrequencyPtr& frequency, const IDaysBasisPtr& basis)
{
    return frequency->GetPeriodsInYear(
        basis->BasisDaysInYear(ConversionYearStart(), ConversionYearEnd()));
}

// A term rate compounds once over its whole period, so it has no yearly rate to restate.
[[noreturn]] void ThrowNoPeriods()
{
    throw CInvalidParameterError(
        "Error - a rate without compounding periods (term) cannot be converted to another "
        "frequency",
        kSource);
}

double Checked(double value)
{
    if (!std::isfinite(value))
        throw CInvalidParameterError(
            "Error - the rate cannot be converted: the conversion has no finite result", kSource);
    return value;
}

}  // namespace

const CTamberDate& ConversionYearStart() noexcept
{
    static const CTamberDate start(2001, 1, 1);
    return start;
}

const CTamberDate& ConversionYearEnd() noexcept
{
    static const CTamberDate end(2002, 1, 1);
    return end;
}

double ConvertCompoundedRate(double rate, const IPeriodFrequencyPtr& frequencyIn,
                             const IDaysBasisPtr& basisIn, const IPeriodFrequencyPtr& frequencyOut,
                             const IDaysBasisPtr& basisOut)
{
    if (!frequencyIn || !frequencyOut || !basisIn || !basisOut)
        throw CNullPointerError(kSource);
    const int32_t kindIn = frequencyIn->GetFrequency();
    const int32_t kindOut = frequencyOut->GetFrequency();
    // The library's floor of a compounded rate, as every curve applies it: a rate whose
    // one period's growth is not positive is refused, not raised to a power.
    if (kindIn != Freq_Continuous)
        CheckRateFloor(rate, PeriodsPerYear(frequencyIn, basisIn), kSource);
    if (kindIn == kindOut && basisIn->GetBasis() == basisOut->GetBasis())
        return rate;

    if (kindIn == Freq_Continuous)
    {
        if (kindOut == Freq_Continuous)
            return rate;
        const double n = PeriodsPerYear(frequencyOut, basisOut);
        if (n == 0.0)
            ThrowNoPeriods();
        if (n == 1.0)
            return Checked(std::exp(rate) - 1.0);
        return Checked(n * (std::exp(rate / n) - 1.0));
    }

    if (kindOut == Freq_Continuous)
    {
        const double n = PeriodsPerYear(frequencyIn, basisIn);
        if (n == 0.0)
            ThrowNoPeriods();
        if (n == 1.0)
            return Checked(std::log(1.0 + rate));
        return Checked(n * std::log(1.0 + rate / n));
    }

    const double nIn = PeriodsPerYear(frequencyIn, basisIn);
    const double nOut = PeriodsPerYear(frequencyOut, basisOut);
    if (nIn == 0.0 || nOut == 0.0)
        ThrowNoPeriods();
    return Checked(nOut * (std::pow(1.0 + rate / nIn, nIn / nOut) - 1.0));
}

double ForwardRateAgreementValue(double settle, double maturity, double contractRate,
                                 double riskfreeRate, int32_t accrualBasis)
{
    CheckAccrualBasis(accrualBasis);
    if (riskfreeRate < 0.0)
        throw CInvalidParameterError("Error - the Riskfree Rate cannot be less than zero", kSource);
    // An agreement over no days, or over a period that ends before it starts, has no value
    // to give; its year fraction would be 0 or negative. Days are whole: a later time of the
    // settlement day is no day later.
    CheckDateOrder(settle, "SettlementDate", maturity, "MaturityDate", false, kSource);

    const IDaysBasisPtr act365 = Actual365();
    const IPeriodFrequencyPtr continuous(new CContinuousFrequency());
    const CTamberDate settleDate(settle), maturityDate(maturity);
    const double r = MakeFlatRate(riskfreeRate)->Rate(settleDate, continuous, act365);
    const double c = MakeFlatRate(contractRate)->Rate(settleDate, continuous, act365);

    const IDaysBasisPtr basis = BasisOfCode(accrualBasis);
    const double year = basis->BasisDaysInYear(settleDate, maturityDate);
    if (!(year > 0.0))
        throw CInvalidParameterError(STR_InvalidParameter, kSource);
    const double t = basis->DaysBetween(settleDate, maturityDate) / year;
    const double value = (r - c) * t / (1.0 + r * t);
    if (!std::isfinite(value))
        throw CInvalidParameterError(
            "Error - the Forward Rate Agreement has no finite value for these inputs", kSource);
    return value;
}

CLinearRegression::CLinearRegression(const std::vector<std::pair<double, double>>& points)
{
    AddPoints(points);
}

void CLinearRegression::AddPoints(const std::vector<std::pair<double, double>>& points)
{
    points_.clear();
    points_.reserve(points.size());
    sumX_ = sumY_ = sumXX_ = sumYY_ = sumXY_ = 0.0;
    meanX_ = meanY_ = 0.0;
    for (const auto& [x, y] : points)
    {
        points_.push_back({x, y, x * x, y * y, x * y});
        sumX_ += x;
        sumY_ += y;
        sumXX_ += x * x;
        sumYY_ += y * y;
        sumXY_ += x * y;
    }
    if (!points_.empty())
    {
        const double n = static_cast<double>(points_.size());
        meanX_ = sumX_ / n;
        meanY_ = sumY_ / n;
    }
}

void CLinearRegression::GetLine(double& slope, double& intercept) const
{
    const double n = static_cast<double>(points_.size());
    const double denominator = n * sumXX_ - sumX_ * sumX_;
    slope = denominator == 0.0 ? 0.0 : (n * sumXY_ - sumX_ * sumY_) / denominator;
    intercept = meanY_ - slope * meanX_;
}

std::vector<TExtrapolatedPoint> ExtrapolateFxCurve(const CRateCurve& curve, double valueDate,
                                                   int32_t frequencyCode, int32_t count)
{
    CheckIntegerRange(count, 1, kMaxExtrapolatedRows, "Count");
    const IPeriodFrequencyPtr frequency = GetFrequency(frequencyCode);
    const CTamberDate value(valueDate);
    const double spot = curve.Rate(value);
    // The last curve date as a day index from the value date.
    const double last = std::trunc(valueDate) + (curve.LastDate().GetSerial() - curve.GetBaseDate().GetSerial());

    auto next = [&](const CTamberDate& from) { return frequency->GetNthNextPeriodStartDate(from, 1); };

    std::vector<std::pair<double, double>> points;
    for (CTamberDate d = next(value); d.GetSerial() <= last; d = next(d))
        points.emplace_back(d.GetSerial() - valueDate, curve.Rate(d) - spot);

    double slope = 0.0, intercept = 0.0;
    CLinearRegression(points).GetLine(slope, intercept);

    std::vector<TExtrapolatedPoint> out;
    out.reserve(static_cast<size_t>(count));
    CTamberDate d(last);
    for (int32_t k = 0; k < count; ++k)
    {
        d = next(d);
        out.push_back({d.GetSerial(), spot + intercept + slope * (d.GetSerial() - valueDate)});
    }
    return out;
}

}  // namespace quorvane

using namespace quorvane;

// ---- registration rows and entries ---------------------------------------------------------

QV_FUNCTION(oShiftZC, quorvane::kUtilityCategory, 2184, quorvane::kNeedsNothing, quorvane::kAnyModule,
            "Given a zero curve, this function shifts the curve by a specified number of basis points",
            R, (P, ValueDate, "The base date for the zero curve")
               (B, Shift, "The number of basis points by which to shift the curve")
               (R, ZeroCurve, "The zero curve"))
{
    return WorksheetBody([&](qvxll::CXlValue& result) {
        const double base = ReadRequiredDate(ValueDate, "ValueDate");
        const boost::shared_ptr<IRate> curve = ReadZeroCurve(ZeroCurve, CTamberDate(base));
        const boost::shared_ptr<IRate> shifted = curve->Shift(Shift);

        if (const auto zc = boost::dynamic_pointer_cast<CZeroCurve>(shifted))
        {
            qvxll::CXlValue caller;
            if (qvxll::GetCallerRange(caller) != 0)
            {
                result.SetText(kNoCallerRangeText);
                return;
            }
            const int32_t rows = caller.Rows();
            const double offset = std::trunc(base);
            result.AllocArray(rows, 3);
            // The walk starts at the first row: an empty curve reports itself there.
            if (zc->IsEmpty())
                zc->First();
            const int32_t shown = zc->Count();
            for (int32_t i = 0; i < rows; ++i)
            {
                if (i < shown)
                {
                    const CZeroCurveRow row = zc->GetRow(i);
                    result.Cell(i, 0).SetNumber(row.GetDayIndex() + offset);
                    result.Cell(i, 1).SetNumber(row.GetRate());
                    result.Cell(i, 2).SetNumber(row.GetDiscountFactor());
                }
                else
                {
                    for (int32_t c = 0; c < 3; ++c)
                        result.Cell(i, c).SetText("");
                }
            }
        }
        else if (boost::dynamic_pointer_cast<CRate>(shifted))
        {
            // A single zero rate obeys the floor of the curve's rows, shifted too.
            const double rate = shifted->Rate(CTamberDate(base));
            CheckZeroCurveShiftedRate(rate);
            result.SetNumber(rate);
        }
        else
        {
            result.SetError(xlerrValue);
        }
    });
}

QV_FUNCTION(oGetDiscountFactor, quorvane::kUtilityCategory, 3605, quorvane::kNeedsNothing, quorvane::kAnyModule,
            "Retrieves a discount factor from a zero curve.",
            R, (P, ValueDate, "The date to discount back to")
               (P, MaturityDate, "The date for which to calculate the discount factor")
               (R, ZeroCurve, "The zero curve")
               (J, InterpMethod, "Interpolate discount factors or rates?"))
{
    return WorksheetBody(OutOfMemoryPolicy(), [&](qvxll::CXlValue& result) {
        const double value = ReadRequiredDate(ValueDate, "ValueDate");
        const double maturity = ReadRequiredDate(MaturityDate, "MaturityDate");
        const boost::shared_ptr<CZeroCurve> zc = ReadZeroCurveRange(ZeroCurve, CTamberDate(value));
        zc->SetInterpolateDiscountFactors(InterpMethod == 2);
        result.SetNumber(zc->DiscountFactor(CTamberDate(maturity)));
    });
}

QV_FUNCTION(oGetFwdRate, quorvane::kUtilityCategory, 3627, quorvane::kNeedsNothing, quorvane::kAnyModule,
            "Calculates a forward rate from a zero curve",
            R, (P, ValueDate, "The value date")
               (P, PeriodStart, "The start of the rate period")
               (P, PeriodEnd, "The end of the rate period")
               (J, DaysBasis, "The day count convention")
               (R, Rates, "The rate curve or zero curve")
               (J, InterpMethod, "Interpolate rates or discount factors?"))
{
    return WorksheetBody(OutOfMemoryPolicy(), [&](qvxll::CXlValue& result) {
        const double value = ReadDateArgument(ValueDate);
        const double start = ReadDateArgument(PeriodStart);
        const double end = ReadDateArgument(PeriodEnd);
        if (std::trunc(value) <= 0.0 || std::trunc(start) <= 0.0 || std::trunc(end) <= 0.0)
            throw CInvalidParameterError("Error - All dates must be greater than 0", kSource);
        if (start >= end)
            throw CInvalidParameterError(
                "Error - The Period End date must be greater than the Period Start date", kSource);
        if (value >= start)
            throw CInvalidParameterError(
                "Error - The Value Date must be less than the Period Start date", kSource);

        const boost::shared_ptr<CZeroCurve> curve =
            boost::dynamic_pointer_cast<CZeroCurve>(ReadZeroCurve(Rates, CTamberDate(value)));
        // A single number gives a flat rate, which has no rows to bound the period.
        if (!curve)
            throw CInvalidParameterError(kForwardRatesNotACurveText, kSource);
        if (curve->IsEmpty())
            throw CInvalidParameterError(kForwardRatesEmptyText, kSource);
        curve->SetInterpolateDiscountFactors(InterpMethod == 2);

        const double base = std::trunc(curve->GetBaseDate().GetSerial());
        const double firstDate = base + curve->First().GetDayIndex();
        const double lastDate = base + curve->Last().GetDayIndex();
        if (start < firstDate)
            throw CInvalidParameterError(
                "Error - The rate period occurs prior to the first rate in the curve", kSource);
        if (end > lastDate)
            throw CInvalidParameterError(
                "Error - The rate period occurs after the last rate in the curve", kSource);

        const IDaysBasisPtr basis = BasisOfCode(DaysBasis);
        const CTamberDate s(start), e(end);
        const double days = basis->DaysBetween(s, e);
        const double year = basis->BasisDaysInYear(s, e);
        result.SetNumber(curve->ForwardRate(CTamberDate(value), s, e, days, year));
    });
}

QV_FUNCTION(oGetRate, quorvane::kUtilityCategory, 1125, quorvane::kNeedsNothing, quorvane::kAnyModule,
            "Retrieves a rate for a particular date from a rate curve",
            R, (R, RateDate, "- the date of the rate to return")
               (R, RateCurve, "- the rate curve"))
{
    return WorksheetBody(
        MessagePolicy(
            "Error - An unknown error occurred while calculating the value for the oGetRate function"),
        [&](qvxll::CXlValue& result) {
            // A one-cell reference is read as its value.
            const qvxll::CXlValue dateValue =
                brisklet::CoerceArgument(brisklet::ArgumentOrMissing(RateDate));
            const double date = ReadDateValue(dateValue);
            // Base serial 0: each row's day index is its date serial.
            const boost::shared_ptr<IRate> curve = ReadZeroCurve(RateCurve, CTamberDate(0.0));
            result.SetNumber(curve->Rate(CTamberDate(date)));
        });
}

QV_FUNCTION(oConvertRate, quorvane::kUtilityCategory, 4000, quorvane::kNeedsNothing, quorvane::kAnyModule,
            "Converts a rate from a given frequency and day count convention to another frequency and day "
            "count convention",
            R, (B, Rate, "- the rate to convert")
               (J, FrequencyIn, "- the compounding frequency of the input rate")
               (J, BasisIn, "- the day count convention in which the input rate is quoted")
               (J, FrequencyOut, "- the compounding frequency of the rate to be returned")
               (J, BasisOut, "- the day count convention in which the output rate is quoted"))
{
    return WorksheetBody(
        MessagePolicy("Error - An unknown error occurred while calculating the value for the "
                      "oConvertRate function"),
        [&](qvxll::CXlValue& result) {
            const IDaysBasisPtr in = BasisOfCode(BasisIn);
            const IDaysBasisPtr out = BasisOfCode(BasisOut);
            const IPeriodFrequencyPtr fIn = GetFrequencyEx(FrequencyIn, true, true, true);
            const IPeriodFrequencyPtr fOut = GetFrequencyEx(FrequencyOut, true, true, true);
            result.SetNumber(ConvertCompoundedRate(Rate, fIn, in, fOut, out));
        });
}

QV_FUNCTION(oFRA, quorvane::kIROPricingCategory, 3499, quorvane::kIROPricingBit | quorvane::kQuorvaneSwitchBit,
            quorvane::kBondPricingBit | quorvane::kSwapPricingBit | quorvane::kIROPricingBit,
            "Calculates the fair value of a Forward Rate Agreement",
            R, (P, SettlementDate, "The date upon which settlement occurs")
               (P, MaturityDate, "The date upon which the contract expires")
               (B, ContractRate, "The contract forward rate")
               (B, RiskfreeRate, "The riskless rate")
               (J, AccrualBasis, "The interest accrual basis"))
{
    return WorksheetBody(
        MessagePolicy(
            "Error - An unknown error occurred while calculating the value for the oFwd function"),
        [&](qvxll::CXlValue& result) {
            const double settle = ReadRequiredDate(SettlementDate, "SettlementDate");
            const double maturity = ReadRequiredDate(MaturityDate, "MaturityDate");
            result.SetNumber(
                ForwardRateAgreementValue(settle, maturity, ContractRate, RiskfreeRate, AccrualBasis));
        });
}

QV_FUNCTION(oExtrapFx, quorvane::kUtilityCategory, 3499, quorvane::kQuorvaneSwitchBit, quorvane::kNeedsNothing,
            "Given a curve of FX spot rates, returns a series of extrapolated points with a given frequency "
            "out to a given maturity",
            R, (P, ValueDate, "")
               (R, FxCurve, "")
               (J, Frequency, "")
               (J, Count, ""))
{
    return WorksheetBody(
        MessagePolicy("Error - An unknown error occurred while calculated the extrapolated points"),
        [&](qvxll::CXlValue& result) {
            const double value = ReadRequiredDate(ValueDate, "ValueDate");
            const boost::shared_ptr<CRateCurve> curve =
                boost::dynamic_pointer_cast<CRateCurve>(ReadRateArgument(FxCurve, CTamberDate(value)));
            // One number is no curve to extrapolate: say so rather than leave the cell blank.
            if (!curve)
                throw CInvalidParameterError(
                    "Error - the FX Curve must be a range of dates and rates two columns wide",
                    kSource);
            const std::vector<TExtrapolatedPoint> points =
                ExtrapolateFxCurve(*curve, value, Frequency, Count);
            result.AllocArray(static_cast<int32_t>(points.size()), 2);
            for (int32_t k = 0; k < static_cast<int32_t>(points.size()); ++k)
            {
                result.Cell(k, 0).SetNumber(points[k].date);
                result.Cell(k, 1).SetNumber(points[k].rate);
            }
        });
}
