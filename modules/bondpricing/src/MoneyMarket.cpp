#include "MoneyMarket.h"

#include <cmath>
#include <string>
#include <tovic/DaysBasis.h>
#include <tovic/TamberError.h>
#include "Checks.h"
#include "qvmod/BondPricingExports.h"

namespace bond = qvmod::bond;

namespace qvbond {

namespace {

[[noreturn]] void Refuse(const std::string& message) { throw CInvalidParameterError(message, kModuleSource); }

IDaysBasisPtr MoneyMarketBasis(int32_t code)
{
    if (code != bond::kMoneyMarketAct360 && code != bond::kMoneyMarketAct365 && code != bond::kMoneyMarket30360)
        Refuse("Error - the money-market day count must be 2 (Actual/360), 3 (Actual/365) or 0 (30/360), not " +
               std::to_string(code));
    return CDaysBasisFactory::GetDaysBasis(code);
}

// The instrument's dates on its day count.
struct TTerm {
    IDaysBasisPtr Basis;
    CTamberDate Settlement;
    CTamberDate Maturity;
    double Years; // settlement to maturity
};

TTerm Term(double settlement, double maturity, int32_t basis)
{
    TTerm t;
    t.Basis = MoneyMarketBasis(basis);
    t.Settlement = CTamberDate(CheckDate(settlement, "Settlement Date"));
    t.Maturity = CTamberDate(CheckDate(maturity, "Maturity Date"));
    if (!(t.Settlement.GetSerial() < t.Maturity.GetSerial()))
        Refuse("Error - the Settlement Date must be before the Maturity Date");
    t.Years = t.Basis->DayCountFraction(t.Settlement, t.Maturity);
    if (!(t.Years > 0.0))
        Refuse("Error - the instrument has no time left to maturity on its day count");
    return t;
}

bool IsYieldType(int32_t yieldType)
{
    if (yieldType != bond::MoneyMarket_Yield && yieldType != bond::MoneyMarket_DiscountRate)
        Refuse("Error - the Yield Type must be 1 (a redemption yield) or 2 (a discount rate)");
    return yieldType == bond::MoneyMarket_Yield;
}

void CheckVector(const double* v, const char* name)
{
    if (!v)
        Refuse(std::string("Error - the ") + name + " is missing");
}

// Writes the thirteen figures once every one is finite: a failure leaves the caller's vector.
void Write(const double (&figures)[bond::kPriceFigureCount], double* v)
{
    for (double x : figures)
        if (!std::isfinite(x))
            Refuse("Error - the instrument's figures at this price or yield are not finite numbers");
    for (int32_t k = 0; k < bond::kPriceFigureCount; ++k)
        v[k] = figures[k];
}

// The risk figures of a price per 100 over `years` with its slopes by the rate (a fraction).
void PutRisk(double (&f)[bond::kPriceFigureCount], double price, double slope, double curvature, double years,
             double principal)
{
    f[bond::Price_FirstDerivative] = slope / 100.0;
    f[bond::Price_SecondDerivative] = curvature / 10000.0;
    f[bond::Price_MacaulayDuration] = years;
    f[bond::Price_ModifiedDuration] = -slope / price;
    f[bond::Price_Convexity] = curvature / price;
    f[bond::Price_PVBP] = -f[bond::Price_FirstDerivative] * principal / 10000.0;
}

// A coupon instrument: redemption per 100 R = 100 (1 + c t(dated, maturity)), paid at
// maturity; accrued interest 100 c t(dated, settlement) from the dated date on.
struct TCouponInstrument {
    TTerm Term;
    double Redemption;
    double Accrued;
    double CouponAmount;
};

TCouponInstrument CouponInstrument(double settlement, double dated, double maturity, double principal,
                                   double couponRate, int32_t basis)
{
    TCouponInstrument c;
    c.Term = Term(settlement, maturity, basis);
    const CTamberDate d(CheckDate(dated, "Dated Date"));
    if (!(d.GetSerial() < c.Term.Maturity.GetSerial()))
        Refuse("Error - the Maturity Date must be after the Dated Date");
    // Before it accrues the instrument has no accrued interest to deduct and no coupon
    // period to price over, as a bond has none before its dated date.
    if (c.Term.Settlement.GetSerial() < d.GetSerial())
        Refuse("Error - the Settlement Date cannot be before the Dated Date");
    CheckPositive(principal, "Principal");
    if (!(CheckFinite(couponRate, "Coupon Rate") >= 0.0))
        Refuse("Error - the Coupon Rate cannot be negative");
    const double life = c.Term.Basis->DayCountFraction(d, c.Term.Maturity);
    c.Redemption = 100.0 * (1.0 + couponRate * life);
    c.Accrued = 100.0 * couponRate * c.Term.Basis->DayCountFraction(d, c.Term.Settlement);
    c.CouponAmount = principal * couponRate * life;
    return c;
}

void CouponFigures(const TCouponInstrument& c, double yield, double clean, double principal, double* v,
                   double* couponAmount)
{
    CheckVector(v, "price vector");
    if (!couponAmount)
        Refuse("Error - the coupon amount is missing");
    const double t = c.Term.Years;
    const double h = 1.0 + yield * t;
    const double dirty = c.Redemption / h;
    double f[bond::kPriceFigureCount] = {};
    f[bond::Price_Clean] = clean;
    f[bond::Price_CleanAmount] = clean * principal / 100.0;
    f[bond::Price_Dirty] = dirty;
    f[bond::Price_DirtyAmount] = dirty * principal / 100.0;
    f[bond::Price_Accrued] = c.Accrued;
    f[bond::Price_AccruedAmount] = c.Accrued * principal / 100.0;
    f[bond::Price_Yield] = yield;
    PutRisk(f, dirty, -dirty * t / h, 2.0 * dirty * t * t / (h * h), t, principal);
    if (!std::isfinite(c.CouponAmount))
        Refuse("Error - the coupon amount is not a finite number");
    Write(f, v);
    *couponAmount = c.CouponAmount;
}

void DiscountFigures(const TTerm& t, bool isYield, double rate, double price, double principal, double* v)
{
    CheckVector(v, "price vector");
    const double h = 1.0 + rate * t.Years;
    const double slope = isYield ? -100.0 * t.Years / (h * h) : -100.0 * t.Years;
    const double curvature = isYield ? 200.0 * t.Years * t.Years / (h * h * h) : 0.0;
    double f[bond::kPriceFigureCount] = {};
    f[bond::Price_Clean] = price * principal / 100.0;
    f[bond::Price_CleanAmount] = price;
    f[bond::Price_Dirty] = f[bond::Price_Clean];
    f[bond::Price_DirtyAmount] = price;
    f[bond::Price_Yield] = rate;
    PutRisk(f, price, slope, curvature, t.Years, principal);
    Write(f, v);
}

} // namespace

void MoneyMarketCouponFromYield(double yield, double settlement, double dated, double maturity, double principal,
                                double couponRate, int32_t basis, double* v, double* couponAmount)
{
    CheckFinite(yield, "Yield");
    const TCouponInstrument c = CouponInstrument(settlement, dated, maturity, principal, couponRate, basis);
    if (!(1.0 + yield * c.Term.Years > 0.0))
        Refuse("Error - the Yield discounts at -100% or below over the time to maturity");
    const double dirty = c.Redemption / (1.0 + yield * c.Term.Years);
    CouponFigures(c, yield, dirty - c.Accrued, principal, v, couponAmount);
}

void MoneyMarketCouponFromPrice(double cleanPrice, double settlement, double dated, double maturity, double principal,
                                double couponRate, int32_t basis, double* v, double* couponAmount)
{
    CheckPositive(cleanPrice, "Clean Price");
    const TCouponInstrument c = CouponInstrument(settlement, dated, maturity, principal, couponRate, basis);
    const double dirty = cleanPrice + c.Accrued;
    if (!(dirty > 0.0))
        throw CFailedToConverge("Error - a yield cannot be found for a dirty price that is zero or negative",
                                kModuleSource);
    const double yield = (c.Redemption / dirty - 1.0) / c.Term.Years;
    CouponFigures(c, yield, cleanPrice, principal, v, couponAmount);
}

void MoneyMarketDiscountFromRate(double rate, int32_t yieldType, double settlement, double maturity, double principal,
                                 int32_t basis, double* v)
{
    CheckFinite(rate, "Yield");
    const bool isYield = IsYieldType(yieldType);
    const TTerm t = Term(settlement, maturity, basis);
    CheckPositive(principal, "Principal");
    const double price = isYield ? 100.0 / (1.0 + rate * t.Years) : 100.0 * (1.0 - rate * t.Years);
    if (!(price > 0.0) || (isYield && !(1.0 + rate * t.Years > 0.0)))
        Refuse(isYield
                   ? "Error - the Yield discounts at -100% or below over the time to maturity"
                   : "Error - the Discount Rate leaves no price: it discounts 100% or more over the time to maturity");
    DiscountFigures(t, isYield, rate, price, principal, v);
}

void MoneyMarketDiscountFromPrice(double price, int32_t yieldType, double settlement, double maturity, double principal,
                                  int32_t basis, double* v)
{
    CheckPositive(price, "Price");
    const bool isYield = IsYieldType(yieldType);
    const TTerm t = Term(settlement, maturity, basis);
    CheckPositive(principal, "Principal");
    const double rate = isYield ? (100.0 / price - 1.0) / t.Years : (1.0 - price / 100.0) / t.Years;
    DiscountFigures(t, isYield, rate, price, principal, v);
}

double MoneyMarketYieldOfDiscountRate(double discountRate, double settlement, double maturity, int32_t basis)
{
    CheckFinite(discountRate, "Discount Rate");
    const TTerm t = Term(settlement, maturity, basis);
    const double h = 1.0 - discountRate * t.Years;
    if (!(h > 0.0))
        Refuse("Error - the Discount Rate leaves no price: it discounts 100% or more over the time to maturity");
    return discountRate / h;
}

double MoneyMarketDiscountRateOfYield(double yield, double settlement, double maturity, int32_t basis)
{
    CheckFinite(yield, "Yield");
    const TTerm t = Term(settlement, maturity, basis);
    const double h = 1.0 + yield * t.Years;
    if (!(h > 0.0))
        Refuse("Error - the Yield discounts at -100% or below over the time to maturity");
    return yield / h;
}

} // namespace qvbond
