#include "BondFlows.h"

#include <cmath>
#include <limits>
#include <string>
#include <tovic/TamberError.h>
#include "framework/DateUtil.h"
#include "qvshared/BracketedSolve.h"

using qvfw::WholeDay;

namespace qvbond {

namespace {

const char* const kSource = "BondPricing";
const double kNoPrice = std::numeric_limits<double>::quiet_NaN();

TPriceSlopes NoPrice() { return {kNoPrice, kNoPrice, kNoPrice}; }

// Coupon periods from a coupon's scheduled date to its payment date, on the period's own
// length in the discounting day count.
double PaymentShift(const IDaysBasis& basis, const IPeriodFrequency& frequency, const CCouponEvent& e)
{
    const double period = basis.DaysInPeriod(e.AccrualStartDate, e.AccrualEndDate, frequency);
    return period > 0.0 ? basis.DaysBetween(e.NominalEventDate, e.ActualEventDate) / period : 0.0;
}

// A flow of (Coupon, Principal) discounted at u^(-k) with its first two derivatives by y,
// where u = 1 + y/c and k = c t: the terms of every compounded price.
void AddCompounded(TPriceSlopes& sum, double amount, double u, double c, double t)
{
    const double k = c * t;
    const double pv = amount * std::pow(u, -k);
    sum.Price += pv;
    sum.First -= t * pv / u;
    sum.Second += t * (k + 1.0) / c * pv / (u * u);
}

// A / (1 + y t) with its derivatives; no price when the denominator is not positive.
TPriceSlopes SimpleDiscount(double amount, double yield, double t)
{
    const double h = 1.0 + yield * t;
    if (!(h > 0.0))
        return NoPrice();
    return {amount / h, -amount * t / (h * h), 2.0 * amount * t * t / (h * h * h)};
}

} // namespace

TBondFlows CollectFlows(const CBond& bond, const CTamberDate& settlement)
{
    TBondFlows f;
    const CTamberDate maturity = bond.GetMaturityDate();
    f.Settlement = WholeDay(settlement);
    f.Maturity = WholeDay(maturity);
    const IDaysBasis& basis = *bond.GetYieldBasis();
    const IPeriodFrequency& frequency = *bond.GetCouponFrequency();
    const double daysInYear = basis.BasisDaysInYear(settlement, maturity);
    f.CouponPeriods = frequency.GetPeriodsInYear(daysInYear);
    f.CompoundingPeriods = bond.GetCompoundingFrequency()->GetPeriodsInYear(daysInYear);
    const IOffsetConvention& exDividend = *bond.GetExDividendConvention();

    std::vector<const CCouponEvent*> events;
    bond.DealMap.ForEach(
        TEventRange::Between(CTamberDate(static_cast<double>(f.Settlement + 1)), maturity, EVENT_COUPON),
        [&events](const auto& e) {
            events.push_back(static_cast<const CCouponEvent*>(e.get()));
            return true;
        });
    if (events.empty())
        throw CInvalidParameterError("Error - the bond has no coupon date after the Settlement Date", kSource);

    const CCouponEvent& next = *events.front();
    const double period = basis.DaysInPeriod(next.AccrualStartDate, next.AccrualEndDate, frequency);
    f.FirstFraction = period > 0.0 ? basis.DaysBetween(settlement, next.DiscountDate) / period : 0.0;

    // With an irregular last period the final coupon travels with the redemption, over the
    // exponent the compound-yield price gives it; the coupons before it are regular.
    std::size_t coupons = events.size();
    double finalCoupon = 0.0;
    double finalShift = 0.0;
    const bool lastStub = bond.HasLastStub();
    if (lastStub) {
        const LastPeriodBehaviourPtr last = bond.GetLastPeriodBehaviour();
        const double count = std::trunc(last->GetLastPeriodCount(&bond, settlement));
        coupons = count >= static_cast<double>(coupons) ? 0 : coupons - static_cast<std::size_t>(count);
        finalCoupon = last->GetFinalCoupon(&bond, settlement);
        finalShift = last->GetPriceExponentShift(&bond, settlement);
    }
    for (std::size_t k = 0; k < coupons; ++k) {
        const CCouponEvent& e = *events[k];
        if (e.Virtual || !exDividend.IsBeforeOffsetDate(settlement, e.NominalEventDate))
            continue;
        f.Flows.push_back({e.Percentage, 0.0, f.FirstFraction + static_cast<double>(k),
                           PaymentShift(basis, frequency, e), WholeDay(e.NominalEventDate),
                           WholeDay(e.ActualEventDate)});
    }
    const CCouponEvent& final = *events.back();
    const double redemptionPeriods = lastStub ? f.FirstFraction + static_cast<double>(coupons) - 1.0 + finalShift
                                              : f.FirstFraction + static_cast<double>(events.size() - 1);
    if (!lastStub && !f.Flows.empty() && f.Flows.back().Scheduled == WholeDay(final.NominalEventDate)) {
        f.Flows.back().Principal = 100.0;
    } else {
        f.Flows.push_back({finalCoupon, 100.0, redemptionPeriods, PaymentShift(basis, frequency, final),
                           WholeDay(final.NominalEventDate), WholeDay(final.ActualEventDate)});
    }
    return f;
}

TPriceSlopes CompoundPrice(const TBondFlows& f, double yield, double c, bool toPaymentDates)
{
    const double u = 1.0 + yield / c;
    if (!(u > 0.0) || !(c > 0.0))
        return NoPrice();
    TPriceSlopes sum = {0.0, 0.0, 0.0};
    for (const TBondFlow& flow : f.Flows) {
        const double periods = flow.Periods + (toPaymentDates ? flow.PaymentShift : 0.0);
        AddCompounded(sum, flow.Amount(), u, c, periods / f.CouponPeriods);
    }
    return sum;
}

TPriceSlopes StreetPrice(const TBondFlows& f, double yield, double c)
{
    if (f.Flows.size() == 1)
        return SimpleDiscount(f.Flows.front().Amount(), yield, f.Flows.front().Periods / f.CouponPeriods);
    return CompoundPrice(f, yield, c, false);
}

TPriceSlopes TreasuryPrice(const TBondFlows& f, double yield, double c)
{
    if (f.Flows.size() == 1)
        return StreetPrice(f, yield, c);
    const double u = 1.0 + yield / c;
    const double a = f.FirstFraction / f.CouponPeriods;
    const double h = 1.0 + a * yield;
    if (!(u > 0.0) || !(h > 0.0))
        return NoPrice();
    // S: the flows discounted to the next coupon date; the price is S / h.
    TPriceSlopes s = {0.0, 0.0, 0.0};
    for (const TBondFlow& flow : f.Flows)
        AddCompounded(s, flow.Amount(), u, c, (flow.Periods - f.FirstFraction) / f.CouponPeriods);
    return {s.Price / h, s.First / h - s.Price * a / (h * h),
            s.Second / h - 2.0 * s.First * a / (h * h) + 2.0 * s.Price * a * a / (h * h * h)};
}

TPriceSlopes MoneyMarketPrice(const TBondFlows& f, double yield, double daysInYear)
{
    TPriceSlopes sum = {0.0, 0.0, 0.0};
    for (const TBondFlow& flow : f.Flows) {
        const TPriceSlopes one =
            SimpleDiscount(flow.Amount(), yield, static_cast<double>(flow.Paid - f.Settlement) / daysInYear);
        sum.Price += one.Price;
        sum.First += one.First;
        sum.Second += one.Second;
    }
    return sum;
}

double SolveYield(const std::function<TPriceSlopes(double)>& price, double target, double guess, const char* yieldName)
{
    if (!(target > 0.0) || !std::isfinite(target))
        throw CFailedToConverge(
            std::string("Error - no ") + yieldName + " gives a dirty price that is zero or negative", kSource);
    // Every convention's price falls as the yield rises, and is not a number where its
    // discounting has no value: the root is bracketed over the yields it has one at.
    const double inf = std::numeric_limits<double>::infinity();
    const std::string noYield = std::string("Error - no ") + yieldName +
        " gives this price: the bond's flows are worth it at no yield their discounting allows";
    return qvshared::SolveFalling([&price](double y) { return price(y).Price; }, target,
                                  {std::isfinite(guess) ? guess : 0.0, 1e-4, -inf, inf}, {noYield, kSource}, 1e-15,
                                  1e-17);
}

double YearsToMaturity(const TBondFlows& f) { return static_cast<double>(f.Maturity - f.Settlement) / 365.0; }

} // namespace qvbond
