#include "framework/AccrualCalculators.h"
#include "framework/Bond.h"
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"

#include <algorithm>
#include <cmath>

using namespace qvfw;

namespace {

void CheckBond(CBond* bond)
{
    if (!bond)
        throw CInvalidParameterError("Error - the accrual calculation needs a bond", "AccrualCalculator");
}

double Ratio(double num, double den)
{
    return den != 0.0 ? std::min(num / den, 1.0) : 0.0;
}

const CCouponEvent* NextCoupon(CBond* bond, const CTamberDate& d)
{
    CDealMap::Position it = bond->DealMap.FindNext(EVENT_COUPON, d);
    return it == bond->DealMap.End() ? nullptr : static_cast<const CCouponEvent*>(it->second.get());
}

bool IsCum(CBond* bond, const CTamberDate& d, const CCouponEvent& next)
{
    return bond->GetExDividendConvention()->IsBeforeOffsetDate(d, next.NominalEventDate);
}

// The coupon a date accrues towards; none before the dated date or past the last
// coupon, where every accrual is zero.
const CCouponEvent* AccruingCoupon(CBond* bond, const CTamberDate& d)
{
    CheckBond(bond);
    if (WholeDay(d) < WholeDay(bond->GetDatedDate()))
        return nullptr;
    return NextCoupon(bond, d);
}

// Once the date is ex, the accrual turns negative by the coupon it will not receive.
double CumOrEx(bool cum, double accrued, double coupon)
{
    return cum ? accrued : accrued - coupon;
}

} // namespace

// ---- regular periods

double CNormalCouponAccrualCalculator::Accrued(CBond* bond, const CTamberDate& d, bool amount) const
{
    const CCouponEvent* next = AccruingCoupon(bond, d);
    if (!next)
        return 0.0;
    const double frac =
        Ratio(bond->GetAccrualBasis()->DaysBetween(next->AccrualStartDate, d), next->AccrualDays);
    const double V = amount ? next->Value : next->Percentage;
    return CumOrEx(IsCum(bond, d, *next), frac * V, V);
}

double CNormalCouponAccrualCalculator::GetAccruedAmount(CBond* bond, const CTamberDate& d) const
{
    return Accrued(bond, d, true);
}

double CNormalCouponAccrualCalculator::GetAccruedInterest(CBond* bond, const CTamberDate& d) const
{
    return Accrued(bond, d, false);
}

double CNormalCouponAccrualCalculator::GetAccruedDays(CBond* bond, const CTamberDate& d) const
{
    const CCouponEvent* next = AccruingCoupon(bond, d);
    if (!next)
        return 0.0;
    const boost::shared_ptr<IDaysBasis> basis = bond->GetAccrualBasis();
    return IsCum(bond, d, *next) ? basis->DaysBetween(next->AccrualStartDate, d)
                                 : -basis->DaysBetween(d, next->AccrualEndDate);
}

// ---- inside a first stub

namespace {

enum EFirstStubCase { FIRST_NONE, FIRST_QUASI, FIRST_SHORT, FIRST_LONG_FINAL };

EFirstStubCase FirstStubCase(CBond* bond, const CCouponEvent& next)
{
    const int32_t dated = WholeDay(bond->GetDatedDate());
    const bool atFirst = WholeDay(next.NominalEventDate) == WholeDay(bond->GetFirstCouponDate());
    const bool datedAfterStart = dated > WholeDay(next.AccrualStartDate);
    if (!atFirst)
        return datedAfterStart ? FIRST_QUASI : FIRST_NONE;
    return datedAfterStart ? FIRST_SHORT : FIRST_LONG_FINAL;
}

const CCouponEvent* EarliestCoupon(CBond* bond)
{
    for (CDealMap::Position it = bond->DealMap.Begin(); it != bond->DealMap.End(); ++it)
        if (it->second->GetEventType() == EVENT_COUPON)
            return static_cast<const CCouponEvent*>(it->second.get());
    return nullptr;
}

double FirstStubAccrued(CBond* bond, const CTamberDate& d, bool amount)
{
    const CCouponEvent* next = AccruingCoupon(bond, d);
    if (!next)
        return 0.0;
    const boost::shared_ptr<IDaysBasis> basis = bond->GetAccrualBasis();
    const CTamberDate dated = bond->GetDatedDate();
    const double V = amount ? next->Value : next->Percentage;
    const EFirstStubCase stub = FirstStubCase(bond, *next);
    if (stub == FIRST_NONE)
        return 0.0;
    if (stub != FIRST_LONG_FINAL) {
        // Accrues from the dated date; only a short first stub can go ex.
        const double r = Ratio(basis->DaysBetween(dated, d), basis->DaysBetween(dated, next->AccrualEndDate)) * V;
        return stub == FIRST_SHORT ? CumOrEx(IsCum(bond, d, *next), r, V) : r;
    }
    // Final part of a long first stub: the folded quasi period plus the running part.
    // Zero accrual days leave the running part at 0.0 rather than dividing by zero.
    const double frac = Ratio(basis->DaysBetween(next->AccrualStartDate, d), next->AccrualDays);
    const CCouponEvent* e0 = EarliestCoupon(bond);
    const bool cum = IsCum(bond, d, *next);
    if (amount) {
        const double A = bond->GetCouponAmountCalculator()->CalculateAmount(bond, bond->DealMap, next);
        const double e0Value = e0 ? e0->Value : 0.0;
        const double r = frac * A + e0Value;
        return CumOrEx(cum, r, A + e0Value);
    }
    if (next->AccrualDays == 0.0)
        return 0.0;
    const double e0Pct = e0 ? e0->Percentage : 0.0;
    const double r = e0Pct + frac * (next->Percentage - e0Pct);
    return CumOrEx(cum, r, next->Percentage);
}

} // namespace

double CStubFirstAccrualCalculator::GetAccruedAmount(CBond* bond, const CTamberDate& d) const
{
    return FirstStubAccrued(bond, d, true);
}

double CStubFirstAccrualCalculator::GetAccruedInterest(CBond* bond, const CTamberDate& d) const
{
    return FirstStubAccrued(bond, d, false);
}

double CStubFirstAccrualCalculator::GetAccruedDays(CBond* bond, const CTamberDate& d) const
{
    const CCouponEvent* next = AccruingCoupon(bond, d);
    if (!next)
        return 0.0;
    const boost::shared_ptr<IDaysBasis> basis = bond->GetAccrualBasis();
    const CTamberDate dated = bond->GetDatedDate();
    double days = 0.0;
    switch (FirstStubCase(bond, *next)) {
    case FIRST_QUASI: return basis->DaysBetween(dated, d);
    case FIRST_NONE: return 0.0;
    case FIRST_SHORT: days = basis->DaysBetween(dated, d); break;
    case FIRST_LONG_FINAL: days = basis->DaysBetween(next->AccrualStartDate, d); break;
    }
    return IsCum(bond, d, *next) ? days : -basis->DaysRemaining(d, next->AccrualStartDate, next->AccrualEndDate);
}

// ---- inside a last stub

double CStubLastCouponAccrualCalculator::Accrued(CBond* bond, const CTamberDate& d, bool amount) const
{
    const CCouponEvent* next = AccruingCoupon(bond, d);
    if (!next)
        return 0.0;
    const boost::shared_ptr<IDaysBasis> basis = bond->GetAccrualBasis();
    const CTamberDate P = bond->GetPenultimateCouponDate();
    const CTamberDate M = bond->GetMaturityDate();
    const double V = amount ? next->Value : next->Percentage;
    if (WholeDay(next->NominalEventDate) != WholeDay(M))
        return Ratio(basis->DaysBetween(P, d), next->AccrualDays) * V;
    const bool cum = IsCum(bond, d, *next);
    if (WholeDay(next->AccrualStartDate) == WholeDay(P)) {
        const double r = Ratio(basis->DaysBetween(P, d), basis->DaysBetween(P, M)) * V;
        return CumOrEx(cum, r, V);
    }
    const double frac =
        Ratio(basis->DaysBetween(next->AccrualStartDate, d), basis->DaysBetween(next->AccrualStartDate, M));
    if (amount) {
        CDealMap::Position prev = bond->DealMap.FindPrevious(EVENT_COUPON, next->NominalEventDate);
        const double r = frac * V + (prev == bond->DealMap.End() ? 0.0 : prev->second->Value);
        return CumOrEx(cum, r, V);
    }
    const double F = FaceValueOverPeriod(bond, bond->DealMap, *next);
    const double Q =
        F != 0.0 ? bond->GetCouponAmountCalculator()->CalculateAmount(bond, bond->DealMap, next) / F * 100.0 : 0.0;
    const double r = Q + frac * (next->Percentage - Q);
    return CumOrEx(cum, r, next->Percentage);
}

double CStubLastCouponAccrualCalculator::GetAccruedAmount(CBond* bond, const CTamberDate& d) const
{
    return Accrued(bond, d, true);
}

double CStubLastCouponAccrualCalculator::GetAccruedInterest(CBond* bond, const CTamberDate& d) const
{
    return Accrued(bond, d, false);
}

double CStubLastCouponAccrualCalculator::GetAccruedDays(CBond* bond, const CTamberDate& d) const
{
    const CCouponEvent* next = AccruingCoupon(bond, d);
    if (!next)
        return 0.0;
    const boost::shared_ptr<IDaysBasis> basis = bond->GetAccrualBasis();
    const CTamberDate P = bond->GetPenultimateCouponDate();
    const CTamberDate M = bond->GetMaturityDate();
    if (WholeDay(next->NominalEventDate) != WholeDay(M) || IsCum(bond, d, *next))
        return basis->DaysBetween(P, d);
    if (WholeDay(next->AccrualStartDate) == WholeDay(P))
        return -basis->DaysRemaining(d, next->AccrualStartDate, M);
    return -basis->DaysRemaining(d, P, next->AccrualEndDate);
}

// ---- first period of the compound-yield price

double CCompoundingInterestFirstPeriodCalculator::GetFirstPeriodFraction(CBond* bond, const CTamberDate& s) const
{
    CheckBond(bond);
    const CCouponEvent* next = NextCoupon(bond, s);
    if (!next)
        return 0.0;
    const boost::shared_ptr<IDaysBasis> basis = bond->GetYieldBasis();
    const double period = basis->DaysInPeriod(next->AccrualStartDate, next->AccrualEndDate, *bond->GetCouponFrequency());
    return period != 0.0 ? basis->DaysBetween(s, next->DiscountDate) / period : 0.0;
}

double CCompoundingInterestFirstPeriodCalculator::GetFirstPeriodDiscount(CBond* bond, const CTamberDate& s,
                                                                         double yield) const
{
    CheckBond(bond);
    const double x = GetFirstPeriodFraction(bond, s);
    const double days = bond->GetYieldBasis()->BasisDaysInYear(s, bond->GetMaturityDate());
    const double c = bond->GetCompoundingFrequency()->GetPeriodsInYear(days);
    const double p = bond->GetCouponFrequency()->GetPeriodsInYear(days);
    const double v = PerPeriodDiscountFactor(yield, c, p);
    return std::pow(v, x);
}

double CCompoundingInterestFirstPeriodCalculator::GetQuasiCouponCount(CBond* bond, const CTamberDate& s) const
{
    CheckBond(bond);
    const CDealMap range = bond->DealMap.ExtractRange(s, bond->GetFirstCouponDate(), EVENT_COUPON, false, false);
    return static_cast<double>(range.CountVirtual());
}

TCouponTerms CollectCouponTerms(CBond* bond, const IFirstPeriodCalculator* firstPeriod, const CTamberDate& s,
                                double lastPeriodCount)
{
    TCouponTerms t = {0, 0.0, 0.0, 0.0, 0.0};
    const CDealMapEvent* front = nullptr;
    std::size_t count = 0;
    bond->DealMap.ForEach(
        TEventRange::Between(CTamberDate(static_cast<double>(WholeDay(s) + 1)), bond->GetMaturityDate(), EVENT_COUPON),
        [&](const ConstDealMapEventPtr& e) {
            if (count++ == 0)
                front = e.get();
            return true;
        });
    t.N = static_cast<int32_t>(count) - static_cast<int32_t>(std::trunc(lastPeriodCount));
    t.F = FaceValueAtSettlement(bond, s);
    if (t.N <= 0 || t.F == 0.0 || count == 0)
        return t;
    const IOffsetConvention& exDiv = *bond->GetExDividendConvention();
    const CCouponEvent* first = static_cast<const CCouponEvent*>(front);
    if (!first->Virtual && exDiv.IsBeforeOffsetDate(s, first->NominalEventDate))
        t.C1 = firstPeriod->GetFirstCouponAmount(bond, first, s, s);
    const CDealMap& map = bond->DealMap;
    CDealMap::Position second = map.FindNext(EVENT_COUPON, first->NominalEventDate);
    if (second == map.End())
        return t;
    const CCouponEvent* c2 = static_cast<const CCouponEvent*>(second->second.get());
    if (t.N > 1 && exDiv.IsBeforeOffsetDate(s, c2->NominalEventDate))
        t.C2 = firstPeriod->GetCouponAmount(bond, c2, s, s);
    CDealMap::Position third = map.FindNext(EVENT_COUPON, c2->NominalEventDate);
    if (third == map.End())
        return t;
    const CCouponEvent* c3 = static_cast<const CCouponEvent*>(third->second.get());
    if (t.N > 2 && exDiv.IsBeforeOffsetDate(s, c3->NominalEventDate))
        t.C3 = firstPeriod->GetCouponAmount(bond, c3, s, s);
    return t;
}

TPriceDerivatives CCompoundingInterestFirstPeriodCalculator::CalculateDerivatives(CBond* bond, const CTamberDate&,
                                                                                  const CTamberDate& s, double,
                                                                                  double P, double yield) const
{
    CheckBond(bond);
    return DerivativesFromSetup(MakePriceSetup(bond, this, s), yield, P);
}

TPriceSetup MakePriceSetup(CBond* bond, const IFirstPeriodCalculator* firstPeriod, const CTamberDate& s)
{
    TPriceSetup st;
    const double days = bond->GetYieldBasis()->BasisDaysInYear(s, bond->GetMaturityDate());
    st.c = bond->GetCompoundingFrequency()->GetPeriodsInYear(days);
    st.p = bond->GetCouponFrequency()->GetPeriodsInYear(days);
    st.x = firstPeriod->GetFirstPeriodFraction(bond, s);
    const LastPeriodBehaviourPtr last = bond->GetLastPeriodBehaviour();
    st.terms = CollectCouponTerms(bond, firstPeriod, s, last->GetLastPeriodCount(bond, s));
    st.L3 = last->GetFinalCoupon(bond, s);
    st.L4 = last->GetPriceExponentShift(bond, s);
    st.L5 = last->GetDerivativeExponentShift(bond, s);
    return st;
}

double PriceFromSetup(const TPriceSetup& st, double yield)
{
    const TCouponTerms& t = st.terms;
    const double v = PerPeriodDiscountFactor(yield, st.c, st.p);
    const double w = std::pow(v, st.x);
    // Third and later coupons: v^2 + ... + v^(n-1), summed by repeated products,
    // which stays exact at v = 1 and near it.
    double later = 0.0;
    double vk = v;
    for (int32_t k = 2; k <= t.N - 1; ++k) {
        vk *= v;
        later += vk;
    }
    return w * (t.C1 + t.C2 * v + t.C3 * later + (100.0 + st.L3) * std::pow(v, t.N - 1 + st.L4));
}

TPriceDerivatives DerivativesFromSetup(const TPriceSetup& st, double yield, double P)
{
    const double v = PerPeriodDiscountFactor(yield, st.c, st.p);
    const double x = st.x;
    const double w = std::pow(v, x);
    double dv, d2v;
    PerPeriodDiscountSlopes(yield, st.c, st.p, v, dv, d2v);
    // Slopes of v by the yield expressed in percent.
    const double K = dv / 100.0;
    const double K2 = d2v / 10000.0;
    const TCouponTerms& t = st.terms;
    const double R = 100.0 + st.L3;
    const double L5 = st.L5;
    const int32_t n = t.N;

    double P1, P2;
    if (n == 1) {
        const double e = x + L5;
        P1 = t.C1 * x * std::pow(v, x - 1.0) + R * e * std::pow(v, e - 1.0);
        P2 = t.C1 * x * (x - 1.0) * std::pow(v, x - 2.0) + R * e * (e - 1.0) * std::pow(v, e - 2.0);
    } else {
        // S is the price without the factor v^x; its derivatives by v.
        const double eR = n >= 1 ? n - 1 + L5 : L5;
        double S1 = t.C2 + R * eR * std::pow(v, eR - 1.0);
        double S2 = R * eR * (eR - 1.0) * std::pow(v, eR - 2.0);
        double vkm2 = 1.0;  // v^(k-2)
        for (int32_t k = 2; k <= n - 1; ++k) {
            S1 += t.C3 * k * vkm2 * v;
            S2 += t.C3 * k * (k - 1) * vkm2;
            vkm2 *= v;
        }
        P1 = (x / v) * P + w * S1;
        P2 = x * (x - 1.0) * P / (v * v) + 2.0 * (x / v) * w * S1 + w * S2;
    }
    TPriceDerivatives d;
    d.FirstDerivative = K * P1;
    d.SecondDerivative = K * K * P2 + K2 * P1;
    return d;
}
