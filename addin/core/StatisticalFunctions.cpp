#include "StatisticalFunctions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <boost/math/distributions/students_t.hpp>

#include "BriskletUtility.h"
#include "WorksheetFrame.h"
#include "qvshared/BivariateNormal.h"
#include "tovic/DaysBasis.h"
#include "tovic/Normal.h"
#include "tovic/Frequency.h"
#include "tovic/Rate.h"
#include "tovic/Strings.h"
#include "tovic/TamberError.h"

namespace quorvane {

namespace {

constexpr char kBuiltInSource[] = "BuiltInFunctions";
constexpr char kVolatilitySource[] = "VolatilityFunctions";

// A result cell must hold a figure, never NaN or infinity.
double Finite(double value)
{
    if (!std::isfinite(value))
        throw CInvalidParameterError("Error - the inputs give no finite result", kBuiltInSource);
    return value;
}

}  // namespace

double CumBiNormal(double a, double b, double rho)
{
    if (!(rho >= -1.0 && rho <= 1.0))
        throw CInvalidParameterError("Error - Rho must be between 1.0 and -1.0", kBuiltInSource);
    if (std::isnan(a) || std::isnan(b))
        throw CInvalidParameterError(STR_InvalidParameter, kBuiltInSource);
    return qvshared::BivariateCumNormal(a, b, rho);
}

double EwmaVolatility(double lambda, const std::vector<double>& prices)
{
    const size_t n = prices.size();
    if (n < 2)
        return 0.0;
    constexpr char kZeroPrice[] = "Error - the vector of prices cannot contain any zero values";
    if (prices[0] == 0.0)
        throw CInvalidParameterError(kZeroPrice, kVolatilitySource);
    const double r1 = (prices[1] - prices[0]) / prices[0];
    double v = r1 * r1;
    for (size_t i = 2; i < n; ++i)
    {
        if (prices[i - 1] == 0.0)
            throw CInvalidParameterError(kZeroPrice, kVolatilitySource);
        const double ri = (prices[i] - prices[i - 1]) / prices[i - 1];
        v = lambda * v + (1.0 - lambda) * ri * ri;
    }
    return v;
}

double SqrtProduct(double a, double b) noexcept
{
    return std::sqrt(a) * std::sqrt(b);
}

double ContinuousEquivalent(double annualRate)
{
    const boost::shared_ptr<IDaysBasis> basis =
        CDaysBasisFactory::GetDaysBasis(static_cast<int32_t>(Basis_Act_365F), 4);
    const CRate rate(annualRate, boost::shared_ptr<IPeriodFrequency>(new CAnnualFrequency()), basis);
    return rate.Rate(CTamberDate(0.0), boost::shared_ptr<IPeriodFrequency>(new CContinuousFrequency()),
                     basis);
}

namespace {

void CheckProbabilityInputs(double price, double target, double volatility, double daysToMat)
{
    if (!(price > 0.0))
        throw CInvalidParameterError("Error - the Price must be greater than zero", kBuiltInSource);
    if (!(target > 0.0))
        throw CInvalidParameterError("Error - the Target Price must be greater than zero",
                                     kBuiltInSource);
    if (!(volatility > 0.0))
        throw CInvalidParameterError("Error - the Volatility must be greater than zero",
                                     kBuiltInSource);
    if (!(daysToMat > 0.0))
        throw CInvalidParameterError("Error - the Days To Maturity must be greater than zero",
                                     kBuiltInSource);
}

// The price's process over the days to maturity as both probability functions read it:
// years on 365 days, the return and dividend rates as continuous ones.
struct TPriceProcess {
    double t, r, q, sigma;
};

TPriceProcess ReadPriceProcess(double price, double target, double returnRate, double dividend, double volatility,
                               double daysToMat)
{
    CheckProbabilityInputs(price, target, volatility, daysToMat);
    const double t = daysToMat * kOneOverDaysInYear;
    const double r = ContinuousEquivalent(returnRate);
    const double q = ContinuousEquivalent(dividend);
    return {t, r, q, volatility};
}

}  // namespace

}  // namespace quorvane

using namespace quorvane;

// ---- registration rows and entries ---------------------------------------------------------

QV_FUNCTION(oCumNorm, quorvane::kUtilityCategory, 413, quorvane::kNeedsNothing, quorvane::kAnyModule,
            "Calculates the cumulative normal distribution of x.  The value returned is the probability that a "
            "variable will be less than x.",
            B, (B, X, ""))
{
    return ::CumNormal(X);
}

QV_FUNCTION_NAMED(oCumBiNormEx, "oCumBiNorm", quorvane::kUtilityCategory, 1124, quorvane::kNeedsNothing,
                  quorvane::kAnyModule,
                  "Calculates the cumulative bivariate normal distribution with upper integral limits a and b, "
                  "and correlation coefficient rho.",
                  R, (B, A, "")
                     (B, B, "")
                     (B, Rho, ""))
{
    return WorksheetBody(MessagePolicy(nullptr), [&](qvxll::CXlValue& result) {
        // 1.0 is refused and -1.0 accepted: the worksheet's stated range.
        if (Rho >= 1.0 || !(Rho >= -1.0))
            throw CInvalidParameterError("Error - Rho must be between 1.0 and -1.0", kBuiltInSource);
        result.SetNumber(CumBiNormal(A, B, Rho));
    });
}

QV_FUNCTION(oCriticalT, quorvane::kUtilityCategory, 3599, quorvane::kNeedsNothing, quorvane::kAnyModule,
            "Calculates a critical value for the Student's t distribution",
            R, (J, DF, "Degrees of freedom")
               (B, SigLevel, "Level of significance for 1-tailed test"))
{
    qvxll::CXlValue result;
    try
    {
        if (DF <= 0)
            result.SetText("Error - the number of degrees of freedom must be greater than zero");
        else if (!(SigLevel > 0.0 && SigLevel < 1.0))
            result.SetText("Error - the significance level must be between 0.0 and 1.0");
        else
        {
            const boost::math::students_t distribution(static_cast<double>(DF));
            result.SetNumber(std::fabs(boost::math::quantile(distribution, SigLevel)));
        }
    }
    catch (...)
    {
        try
        {
            result.SetText(STR_Unknown);
        }
        catch (...)
        {
            result.SetError(xlerrValue);
        }
    }
    return qvxll::ReturnToExcel(result);
}

QV_FUNCTION(oVol_EWMA, quorvane::kUtilityCategory, 3603, quorvane::kNeedsNothing, quorvane::kAnyModule,
            "Returns a volatility estimate for a defined option life based on the standard EWMA model",
            R, (R, Prices, "Time series vector of asset prices")
               (B, NTradePds, "Number of trading days in a year")
               (B, Decay, "The rate of decay (optional)")
               (J, Output, "The desired output (see help for details)"))
{
    return WorksheetBody(
        MessagePolicy("An error occurred while calculating the value for the EWMA function"),
        [&](qvxll::CXlValue& result) {
            CheckIntegerRange(Output, 0, 2, "Output");
            if (!(NTradePds > 0.0))
                throw CInvalidParameterError(
                    "Error - the number of trading days in a year must be greater than zero",
                    kBuiltInSource);
            std::vector<double> series;
            ReadNumberVector(Prices, "Prices", series);
            // One price has no return to estimate from: its 0 would read as a riskless asset.
            if (series.size() < 2)
                throw CInvalidParameterError(
                    "Error - the Prices vector must hold at least two prices: a volatility is estimated from the "
                    "returns between them",
                    kBuiltInSource);
            if (!(Decay >= 0.0 && Decay <= 1.0))
                throw CInvalidParameterError(
                    "Error - the Decay must be between zero and one, inclusive", kBuiltInSource);
            const double variance = EwmaVolatility(Decay, series);
            const double periodVol = Finite(std::sqrt(variance));
            const double annual = Finite(SqrtProduct(variance, NTradePds));
            if (Output == 0)
            {
                result.AllocArray(2, 1);
                result.Cell(0, 0).SetNumber(annual);
                result.Cell(1, 0).SetNumber(periodVol);
            }
            else
            {
                result.SetNumber(Output == 1 ? annual : periodVol);
            }
        });
}

QV_FUNCTION(oProbAtMat, quorvane::kUtilityCategory, 3600, quorvane::kNeedsNothing, quorvane::kAnyModule,
            "Calculates the probability that the price of an instrument will be higher or lower than a target "
            "price a given number of days in the future",
            R, (B, Price, "Current price")
               (B, Target, "Barrier price")
               (B, Return, "Rate of return (annually compounded actual/365 rate)")
               (B, Dividend, "Dividend rate (annually compounded actual/365 rate)")
               (B, Volatility, "Price volatility (annualized)")
               (B, DaysToMat, "Days until maturity/test date")
               (J, Output, " 1 - Prob(S>X)  2 - Prob(S<X)"))
{
    return WorksheetBody(
        MessagePolicy("An error occurred while calculating the value for the oProbAtMat function"),
        [&](qvxll::CXlValue& result) {
            const auto [t, r, q, sigma] = ReadPriceProcess(Price, Target, Return, Dividend, Volatility, DaysToMat);
            const double sign = Output == 2 ? -1.0 : 1.0;
            const double d = sign * (std::log(Price / Target) + (r - q - sigma * sigma / 2.0) * t) /
                             (sigma * std::sqrt(t));
            result.SetNumber(Finite(::CumNormal(d)));
        });
}

QV_FUNCTION(oProbBeforeMat, quorvane::kUtilityCategory, 3601, quorvane::kNeedsNothing, quorvane::kAnyModule,
            "Calculates the probability of an instrument's price passing a target price before a given number "
            "of days have elapsed.",
            R, (B, Price, "Current price")
               (B, Target, "Barrier price")
               (B, Return, "Rate of return (annually compounded actual/365 rate)")
               (B, Dividend, "Dividend rate (annually compounded actual/365 rate)")
               (B, Volatility, "Price volatility (annualized)")
               (B, DaysToMat, "Days until maturity/test date"))
{
    return WorksheetBody(
        MessagePolicy(
            "An error occurred while calculating the value for the oProbBeforeMat function"),
        [&](qvxll::CXlValue& result) {
            const auto [t, r, q, sigma] = ReadPriceProcess(Price, Target, Return, Dividend, Volatility, DaysToMat);
            const double v = sigma * std::sqrt(t);
            const double mu = (r - q - sigma * sigma / 2.0) / (sigma * sigma);
            const double x1 = std::log(Price / Target) / v + (1.0 + mu) * v;
            const double y1 = std::log(Target / Price) / v + (1.0 + mu) * v;
            const double alpha = Price >= Target ? -1.0 : 1.0;
            const double beta = -alpha;
            const double p = ::CumNormal(alpha * (x1 - v)) +
                             std::pow(Target / Price, 2.0 * mu) * ::CumNormal(beta * (y1 - v));
            result.SetNumber(Finite(p));
        });
}
