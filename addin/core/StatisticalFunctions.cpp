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

}  // namespace

}  // namespace quorvane

using namespace quorvane;

// ---- registration rows and entries ---------------------------------------------------------

QV_FUNCTION_ROW(oCumNorm, "oCumNorm", "BB", "X", quorvane::kCategoryUtility,
                "Calculates the cumulative normal distribution of x.  The value returned is the "
                "probability that a variable will be less than x.",
                QV_NO_HELPS, 413, quorvane::kNeedsNothing, quorvane::kAnyModule);

double oCumNorm(double x)
{
    return ::CumNormal(x);
}

QV_FUNCTION_ROW(oCumBiNormEx, "oCumBiNorm", "RBBB", "A,B,Rho", quorvane::kCategoryUtility,
                "Calculates the cumulative bivariate normal distribution with upper integral "
                "limits a and b, and correlation coefficient rho.",
                QV_NO_HELPS, 1124, quorvane::kNeedsNothing, quorvane::kAnyModule);


XLOPER* oCumBiNormEx(double a, double b, double rho)
{
    return WorksheetBody(MessagePolicy(nullptr), [&](qvxll::CXlValue& result) {
        // 1.0 is refused and -1.0 accepted: the worksheet's stated range.
        if (rho >= 1.0 || !(rho >= -1.0))
            throw CInvalidParameterError("Error - Rho must be between 1.0 and -1.0", kBuiltInSource);
        result.SetNumber(CumBiNormal(a, b, rho));
    });
}

QV_FUNCTION_ROW(oCriticalT, "oCriticalT", "RJB", "DF,SigLevel", quorvane::kCategoryUtility,
                "Calculates a critical value for the Student's t distribution",
                "Degrees of freedom\0"
                "Level of significance for 1-tailed test\0",
                3599, quorvane::kNeedsNothing, quorvane::kAnyModule);

XLOPER* oCriticalT(int32_t df, double sigLevel)
{
    qvxll::CXlValue result;
    try
    {
        if (df <= 0)
            result.SetText("Error - the number of degrees of freedom must be greater than zero");
        else if (!(sigLevel > 0.0 && sigLevel < 1.0))
            result.SetText("Error - the significance level must be between 0.0 and 1.0");
        else
        {
            const boost::math::students_t distribution(static_cast<double>(df));
            result.SetNumber(std::fabs(boost::math::quantile(distribution, sigLevel)));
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

QV_FUNCTION_ROW(oVol_EWMA, "oVol_EWMA", "RRBBJ", "Prices,NTradePds,Decay,Output",
                quorvane::kCategoryUtility,
                "Returns a volatility estimate for a defined option life based on the standard "
                "EWMA model",
                "Time series vector of asset prices\0"
                "Number of trading days in a year\0"
                "The rate of decay (optional)\0"
                "The desired output (see help for details)\0",
                3603, quorvane::kNeedsNothing, quorvane::kAnyModule);

XLOPER* oVol_EWMA(XLOPER* prices, double nTradePds, double decay, int32_t output)
{
    return WorksheetBody(
        MessagePolicy("An error occurred while calculating the value for the EWMA function"),
        [&](qvxll::CXlValue& result) {
            CheckIntegerRange(output, 0, 2, "Output");
            if (!(nTradePds > 0.0))
                throw CInvalidParameterError(
                    "Error - the number of trading days in a year must be greater than zero",
                    kBuiltInSource);
            std::vector<double> series;
            ReadNumberVector(prices, "Prices", series);
            if (!(decay >= 0.0 && decay <= 1.0))
                throw CInvalidParameterError(
                    "Error - the Decay must be between zero and one, inclusive", kBuiltInSource);
            const double variance = EwmaVolatility(decay, series);
            const double periodVol = Finite(std::sqrt(variance));
            const double annual = Finite(SqrtProduct(variance, nTradePds));
            if (output == 0)
            {
                result.AllocArray(2, 1);
                result.Cell(0, 0).SetNumber(annual);
                result.Cell(1, 0).SetNumber(periodVol);
            }
            else
            {
                result.SetNumber(output == 1 ? annual : periodVol);
            }
        });
}

QV_FUNCTION_ROW(oProbAtMat, "oProbAtMat", "RBBBBBBJ",
                "Price,Target,Return,Dividend,Volatility,DaysToMat,Output",
                quorvane::kCategoryUtility,
                "Calculates the probability that the price of an instrument will be higher or "
                "lower than a target price a given number of days in the future",
                "Current price\0"
                "Barrier price\0"
                "Rate of return (annually compounded actual/365 rate)\0"
                "Dividend rate (annually compounded actual/365 rate)\0"
                "Price volatility (annualized)\0"
                "Days until maturity/test date\0"
                " 1 - Prob(S>X)  2 - Prob(S<X)\0",
                3600, quorvane::kNeedsNothing, quorvane::kAnyModule);

XLOPER* oProbAtMat(double price, double target, double ret, double dividend, double volatility,
                   double daysToMat, int32_t output)
{
    return WorksheetBody(
        MessagePolicy("An error occurred while calculating the value for the oProbAtMat function"),
        [&](qvxll::CXlValue& result) {
            CheckProbabilityInputs(price, target, volatility, daysToMat);
            const double t = daysToMat * kOneOverDaysInYear;
            const double r = ContinuousEquivalent(ret);
            const double q = ContinuousEquivalent(dividend);
            const double sign = output == 2 ? -1.0 : 1.0;
            const double sigma = volatility;
            const double d = sign * (std::log(price / target) + (r - q - sigma * sigma / 2.0) * t) /
                             (sigma * std::sqrt(t));
            result.SetNumber(Finite(::CumNormal(d)));
        });
}

QV_FUNCTION_ROW(oProbBeforeMat, "oProbBeforeMat", "RBBBBBB",
                "Price,Target,Return,Dividend,Volatility,DaysToMat", quorvane::kCategoryUtility,
                "Calculates the probability of an instrument's price passing a target price "
                "before a given number of days have elapsed.",
                "Current price\0"
                "Barrier price\0"
                "Rate of return (annually compounded actual/365 rate)\0"
                "Dividend rate (annually compounded actual/365 rate)\0"
                "Price volatility (annualized)\0"
                "Days until maturity/test date\0",
                3601, quorvane::kNeedsNothing, quorvane::kAnyModule);

XLOPER* oProbBeforeMat(double price, double target, double ret, double dividend,
                       double volatility, double daysToMat)
{
    return WorksheetBody(
        MessagePolicy(
            "An error occurred while calculating the value for the oProbBeforeMat function"),
        [&](qvxll::CXlValue& result) {
            CheckProbabilityInputs(price, target, volatility, daysToMat);
            const double t = daysToMat * kOneOverDaysInYear;
            const double r = ContinuousEquivalent(ret);
            const double q = ContinuousEquivalent(dividend);
            const double sigma = volatility;
            const double v = sigma * std::sqrt(t);
            const double mu = (r - q - sigma * sigma / 2.0) / (sigma * sigma);
            const double x1 = std::log(price / target) / v + (1.0 + mu) * v;
            const double y1 = std::log(target / price) / v + (1.0 + mu) * v;
            const double alpha = price >= target ? -1.0 : 1.0;
            const double beta = -alpha;
            const double p = ::CumNormal(alpha * (x1 - v)) +
                             std::pow(target / price, 2.0 * mu) * ::CumNormal(beta * (y1 - v));
            result.SetNumber(Finite(p));
        });
}
