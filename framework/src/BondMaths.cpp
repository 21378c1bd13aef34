#include "framework/BondMaths.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "qvshared/BracketedSolve.h"
#include "framework/AccrualCalculators.h"
#include "framework/CouponAmountCalculators.h"
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"
#include "framework/OffsetConventions.h"
#include "framework/PriceRounding.h"

namespace qvfw {

namespace {

// The share of a period that has run: none before its start (a period whose start a
// holiday moves past the date has not begun), at most the whole period.
double Ratio(double num, double den) { return den != 0.0 ? std::max(0.0, std::min(num / den, 1.0)) : 0.0; }

const CCouponEvent* AsCoupon(const CDealMapEvent* e) { return static_cast<const CCouponEvent*>(e); }

const CCouponEvent* NextCoupon(const TBondView& b, const CTamberDate& d)
{
    const CDealMap::Position it = b.Map.FindNext(EVENT_COUPON, d);
    return it == b.Map.End() ? nullptr : AsCoupon(it->second.get());
}

bool IsCum(const TBondView& b, const CTamberDate& d, const CCouponEvent& next)
{
    return b.Terms.ExDividendConvention->IsBeforeOffsetDate(d, next.NominalEventDate);
}

// The coupon a date accrues towards; none before the dated date or past the last
// coupon, where every accrual is zero.
const CCouponEvent* AccruingCoupon(const TBondView& b, const CTamberDate& d)
{
    if (WholeDay(d) < WholeDay(b.Terms.DatedDate))
        return nullptr;
    return NextCoupon(b, d);
}

// Once the date is ex, the accrual turns negative by the coupon it will not receive.
double CumOrEx(bool cum, double accrued, double coupon) { return cum ? accrued : accrued - coupon; }

// The coupon's amount as the instrument's coupon-amount calculator works it out.
double CouponAmount(const TBondView& b, const CCouponEvent& e)
{
    double rate = 0.0, face = 0.0;
    return b.Terms.CouponAmountCalculator->Amount(b.Terms, b.Map, e, rate, face);
}

// The part of a first stub a date accrues in: the quasi-coupon period holding the dated
// date, a later quasi-coupon period of a long stub, the whole of a short stub, or the
// final part of a long one.
enum EFirstStubCase {
    FIRST_QUASI,
    FIRST_QUASI_LATER,
    FIRST_SHORT,
    FIRST_LONG_FINAL
};

EFirstStubCase FirstStubCase(const TBondView& b, const CCouponEvent& next)
{
    const int32_t dated = WholeDay(b.Terms.DatedDate);
    const bool atFirst = WholeDay(next.NominalEventDate) == WholeDay(b.Terms.FirstCouponDate);
    const bool datedAfterStart = dated > WholeDay(next.AccrualStartDate);
    if (!atFirst)
        return datedAfterStart ? FIRST_QUASI : FIRST_QUASI_LATER;
    return datedAfterStart ? FIRST_SHORT : FIRST_LONG_FINAL;
}

// What the quasi-coupon periods of a first stub before `next` have accrued in full: their
// amounts, or their shares of the face. Every coupon filed before it is one of them.
double StubPartsBefore(const TBondView& b, const CCouponEvent& next, bool amount)
{
    double sum = 0.0;
    b.Map.ForEach(TEventRange::All(EVENT_COUPON), [&](const ConstDealMapEventPtr& e) {
        if (e.get() == &next)
            return false;
        if (e->Virtual)
            sum += amount ? e->Value : AsCoupon(e.get())->Percentage;
        return true;
    });
    return sum;
}

const CCouponEvent* EarliestCoupon(const TBondView& b)
{
    return AsCoupon(b.Map.First(TEventRange::All(EVENT_COUPON)));
}

// The coupon with the latest date, virtual ones included.
const CCouponEvent* LastCoupon(const TBondView& b)
{
    const CCouponEvent* last = nullptr;
    b.Map.ForEachBackward(TEventRange::All(EVENT_COUPON), [&last](const ConstDealMapEventPtr& e) {
        last = AsCoupon(e.get());
        return false;
    });
    return last;
}

} // namespace

// ---- accrued interest

double NormalAccrued(const TBondView& b, const CTamberDate& d, EAccrualFigure figure)
{
    const CCouponEvent* next = AccruingCoupon(b, d);
    if (!next)
        return 0.0;
    const IDaysBasis& basis = *b.Terms.AccrualBasis;
    if (figure == ACCRUED_DAYS)
        return IsCum(b, d, *next) ? std::max(0.0, basis.DaysBetween(next->AccrualStartDate, d))
                                  : -basis.DaysBetween(d, next->AccrualEndDate);
    const double frac = Ratio(basis.DaysBetween(next->AccrualStartDate, d), next->AccrualDays);
    const double V = figure == ACCRUED_AMOUNT ? next->Value : next->Percentage;
    return CumOrEx(IsCum(b, d, *next), frac * V, V);
}

double FirstStubAccrued(const TBondView& b, const CTamberDate& d, EAccrualFigure figure)
{
    const CCouponEvent* next = AccruingCoupon(b, d);
    if (!next)
        return 0.0;
    const IDaysBasis& basis = *b.Terms.AccrualBasis;
    const EFirstStubCase stub = FirstStubCase(b, *next);
    // A date accruing towards the earliest coupon (a short stub, or the quasi period of a
    // long one) accrues from where the stub starts.
    const CCouponEvent* earliest = EarliestCoupon(b);
    const CTamberDate dated = earliest ? FirstStubStart(b.Terms, *earliest) : b.Terms.DatedDate;
    if (figure == ACCRUED_DAYS) {
        // The days of the part the date is in: a later part of a long stub counts from its
        // own start, as the final part does.
        double days = 0.0;
        switch (stub) {
        case FIRST_QUASI: return basis.DaysBetween(dated, d);
        case FIRST_QUASI_LATER: return basis.DaysBetween(next->AccrualStartDate, d);
        case FIRST_SHORT: days = basis.DaysBetween(dated, d); break;
        case FIRST_LONG_FINAL: days = basis.DaysBetween(next->AccrualStartDate, d); break;
        }
        return IsCum(b, d, *next) ? days : -basis.DaysRemaining(d, next->AccrualStartDate, next->AccrualEndDate);
    }
    const bool amount = figure == ACCRUED_AMOUNT;
    const double V = amount ? next->Value : next->Percentage;
    if (stub == FIRST_QUASI || stub == FIRST_SHORT) {
        // Accrues from the dated date; only a short first stub can go ex.
        const double r = Ratio(basis.DaysBetween(dated, d), basis.DaysBetween(dated, next->AccrualEndDate)) * V;
        return stub == FIRST_SHORT ? CumOrEx(IsCum(b, d, *next), r, V) : r;
    }
    // A later part of a long first stub: the quasi periods before it in full plus the
    // running part's share of its own. A quasi period pays nothing, so it never goes ex.
    // Zero accrual days leave the running part at 0.0 rather than dividing by zero.
    const double frac = Ratio(basis.DaysBetween(next->AccrualStartDate, d), next->AccrualDays);
    const double before = StubPartsBefore(b, *next, amount);
    if (stub == FIRST_QUASI_LATER)
        return before + frac * V;
    // The final part: its coupon pays the whole stub.
    const bool cum = IsCum(b, d, *next);
    if (amount) {
        const double A = CouponAmount(b, *next);
        return CumOrEx(cum, before + frac * A, before + A);
    }
    if (next->AccrualDays == 0.0)
        return 0.0;
    return CumOrEx(cum, before + frac * (next->Percentage - before), next->Percentage);
}

double LastStubAccrued(const TBondView& b, const CTamberDate& d, EAccrualFigure figure)
{
    const CCouponEvent* next = AccruingCoupon(b, d);
    if (!next)
        return 0.0;
    const IDaysBasis& basis = *b.Terms.AccrualBasis;
    const CTamberDate P = b.Terms.PenultimateCouponDate;
    const CTamberDate M = b.Terms.MaturityDate;
    if (figure == ACCRUED_DAYS) {
        if (WholeDay(next->NominalEventDate) != WholeDay(M) || IsCum(b, d, *next))
            return basis.DaysBetween(P, d);
        if (WholeDay(next->AccrualStartDate) == WholeDay(P))
            return -basis.DaysRemaining(d, next->AccrualStartDate, M);
        return -basis.DaysRemaining(d, P, next->AccrualEndDate);
    }
    const bool amount = figure == ACCRUED_AMOUNT;
    const double V = amount ? next->Value : next->Percentage;
    // The stub accrues from the penultimate date as its coupon's convention adjusts it,
    // where the period before ends.
    if (WholeDay(next->NominalEventDate) != WholeDay(M))
        return Ratio(basis.DaysBetween(next->AccrualStartDate, d), next->AccrualDays) * V;
    const bool cum = IsCum(b, d, *next);
    const CDealMap::Position firstOfStub = b.Map.FindNext(EVENT_COUPON, P);
    if (firstOfStub != b.Map.End() && firstOfStub->second.get() == next) {
        const CTamberDate& start = next->AccrualStartDate;
        const double r = Ratio(basis.DaysBetween(start, d), basis.DaysBetween(start, LastStubEnd(*next))) * V;
        return CumOrEx(cum, r, V);
    }
    const double frac = Ratio(basis.DaysBetween(next->AccrualStartDate, d),
                              basis.DaysBetween(next->AccrualStartDate, LastStubEnd(*next)));
    if (amount) {
        const CDealMap::Position prev = b.Map.FindPrevious(EVENT_COUPON, next->NominalEventDate);
        const double r = frac * V + (prev == b.Map.End() ? 0.0 : prev->second->Value);
        return CumOrEx(cum, r, V);
    }
    const double F = FaceValueOverPeriod(b.Terms, b.Map, *next);
    const double Q = F != 0.0 ? CouponAmount(b, *next) / F * 100.0 : 0.0;
    const double r = Q + frac * (next->Percentage - Q);
    return CumOrEx(cum, r, next->Percentage);
}

double AccruedFigure(const TBondView& b, const CTamberDate& d, EAccrualFigure figure, bool reported)
{
    const TInstrumentTerms& t = b.Terms;
    if (t.FirstStub && WholeDay(d) < WholeDay(t.FirstCouponDate))
        return FirstStubAccrued(b, d, figure);
    // A regular final period adds nothing of its own.
    if (t.LastStub && WholeDay(d) > WholeDay(t.PenultimateCouponDate))
        return LastStubAccrued(b, d, figure);
    if (!t.AccrualCalculator)
        throw CNullPointerError("AccrualCalculator");
    const IAccrualCalculator& calc = *t.AccrualCalculator;
    switch (figure) {
    case ACCRUED_AMOUNT: return calc.AccruedAmount(b, d);
    case ACCRUED_INTEREST: return reported ? calc.ReportedAccruedInterest(b, d) : calc.AccruedInterest(b, d);
    default: return calc.AccruedDays(b, d);
    }
}

// ---- last period

double LastPeriodFraction(const TBondView& b, const CTamberDate& s)
{
    if (!b.Terms.LastStub)
        return 0.0;
    const CCouponEvent* E = LastCoupon(b);
    const CTamberDate M = b.Terms.MaturityDate;
    if (!E || WholeDay(E->NominalEventDate) != WholeDay(M))
        return 0.0;
    const IDaysBasis& basis = *b.Terms.YieldBasis;
    double numerator = basis.DaysBetween(E->AccrualStartDate, M);
    if (WholeDay(s) >= WholeDay(E->AccrualStartDate))
        numerator = E->Virtual ? basis.DaysBetween(b.Terms.PenultimateCouponDate, s) : basis.DaysBetween(s, M);
    const double denominator = basis.DaysInPeriod(E->AccrualStartDate, E->AccrualEndDate, *b.Terms.CouponFrequency);
    return denominator > 0.0 ? numerator / denominator : 0.0;
}

double LastPeriodCount(const TBondView& b, const CTamberDate& s)
{
    if (!b.Terms.LastStub)
        return 0.0;
    const int32_t P = WholeDay(b.Terms.PenultimateCouponDate);
    const int32_t start = P < WholeDay(s) + 1 ? WholeDay(s) + 1 : P;
    double count = 1.0;
    b.Map.ForEach(TEventRange::Between(CTamberDate(static_cast<double>(start)), b.Terms.MaturityDate, EVENT_COUPON),
                  [&count](const ConstDealMapEventPtr& e) {
                      if (!e->Virtual)
                          return false;
                      count += 1.0;
                      return true;
                  });
    return count;
}

double FinalCoupon(const TBondView& b)
{
    if (!b.Terms.LastStub)
        return 0.0;
    const CCouponEvent* E = LastCoupon(b);
    if (!E)
        return 0.0;
    const CDealMapEvent* fv = b.Map.First(
        TEventRange::Between(E->AccrualStartDate, E->AccrualEndDate, EVENT_FACEVALUE).WithPreceding().WithoutVirtual());
    const double F = fv ? fv->Value : b.Terms.FaceValue;
    return F != 0.0 ? E->Value / F * 100.0 : 0.0;
}

namespace {

// The virtual coupons of the last stub from the settlement date on, up to the first
// real one.
double VirtualCountAfter(const TBondView& b, const CTamberDate& s)
{
    const CDealMap range =
        b.Map.ExtractRange(CTamberDate(static_cast<double>(WholeDay(b.Terms.PenultimateCouponDate) + 1)),
                           b.Terms.MaturityDate, EVENT_COUPON, false, false);
    double m = 0.0;
    for (CDealMap::Position it = range.FindNext(EVENT_COUPON, s); it != range.End(); ++it) {
        if (!it->second->Virtual)
            break;
        m += 1.0;
    }
    return m;
}

} // namespace

double PriceExponentShift(const TBondView& b, const CTamberDate& s)
{
    if (!b.Terms.LastStub)
        return 0.0;
    const double f = LastPeriodFraction(b, s);
    const double k = LastPeriodCount(b, s);
    if (k <= 1.0)
        return WholeDay(s) < WholeDay(b.Terms.PenultimateCouponDate) ? f : 1.0;
    return VirtualCountAfter(b, s) + f;
}

double DerivativeExponentShift(const TBondView& b, const CTamberDate& s)
{
    if (!b.Terms.LastStub)
        return 0.0;
    const double f = LastPeriodFraction(b, s);
    const double k = LastPeriodCount(b, s);
    const bool beforePenultimate = WholeDay(s) < WholeDay(b.Terms.PenultimateCouponDate);
    if (k <= 1.0)
        return beforePenultimate ? f : 0.0;
    return beforePenultimate ? VirtualCountAfter(b, s) + f : f;
}

TLastPeriodTerms LastPeriodTermsOf(const TBondView& b, const CTamberDate& s)
{
    TLastPeriodTerms t;
    t.Count = LastPeriodCount(b, s);
    t.FinalCoupon = FinalCoupon(b);
    t.PriceShift = PriceExponentShift(b, s);
    t.DerivativeShift = DerivativeExponentShift(b, s);
    return t;
}

// ---- compound-yield price

namespace {

// A yield quoted with no compounding count is taken as compounding once per coupon
// period; with neither count there is no period to discount over.
void EffectiveCompounding(double c, double p, double& cEff, double& a)
{
    if (c == 0.0 && p == 0.0)
        throw CInvalidParameterError(
            "Error - the yield cannot be discounted without a coupon or compounding frequency",
            "CompoundYieldCalculator");
    if (c == 0.0 || c == p) {
        cEff = p;
        a = 1.0;
    } else if (p == 0.0) {
        cEff = c;
        a = 1.0;
    } else {
        cEff = c;
        a = c / p;
    }
}

} // namespace

double PerPeriodDiscountFactor(double yield, double c, double p)
{
    double cEff, a;
    EffectiveCompounding(c, p, cEff, a);
    const double converted = a == 1.0 ? yield : cEff * (std::pow(1.0 + yield / cEff, a) - 1.0);
    // Only at -100% a compounding period is there no factor; a rate of -1 is an ordinary
    // rate when compounding more than once a year.
    const double growth = 1.0 + converted / cEff;
    if (growth == 0.0)
        return 1.0;
    return 1.0 / growth;
}

double CompoundingPeriods(double c, double p)
{
    double cEff, a;
    EffectiveCompounding(c, p, cEff, a);
    return cEff;
}

void PerPeriodDiscountSlopes(double yield, double c, double p, double v, double& dv, double& d2v)
{
    double cEff, a;
    EffectiveCompounding(c, p, cEff, a);
    const double u = 1.0 + yield / cEff;
    if (u == 0.0) {
        dv = d2v = 0.0;
        return;
    }
    // v = u^(-a): exact for every pair of frequencies (equal to -v^2/p when c = p).
    dv = -a * v / (cEff * u);
    d2v = a * (a + 1.0) * v / (cEff * cEff * u * u);
}

double FaceValueAtSettlement(const TBondView& b, const CTamberDate& s)
{
    const CDealMapEvent* fv =
        b.Map.First(TEventRange::Between(s, s, EVENT_FACEVALUE).WithPreceding().WithoutVirtual());
    return fv ? fv->Value : b.Terms.FaceValue;
}

double FirstPeriodFraction(const TBondView& b, const CTamberDate& s)
{
    const CCouponEvent* next = NextCoupon(b, s);
    if (!next)
        return 0.0;
    const IDaysBasis& basis = *b.Terms.YieldBasis;
    const double period = basis.DaysInPeriod(next->AccrualStartDate, next->AccrualEndDate, *b.Terms.CouponFrequency);
    return period != 0.0 ? basis.DaysBetween(s, next->DiscountDate) / period : 0.0;
}

double FirstPeriodDiscount(const TBondView& b, const CTamberDate& s, double yield)
{
    const double x = FirstPeriodFraction(b, s);
    const double days = b.Terms.YieldBasis->BasisDaysInYear(s, b.Terms.MaturityDate);
    const double c = b.Terms.CompoundingFrequency->GetPeriodsInYear(days);
    const double p = b.Terms.CouponFrequency->GetPeriodsInYear(days);
    const double v = PerPeriodDiscountFactor(yield, c, p);
    return std::pow(v, x);
}

double QuasiCouponCount(const TBondView& b, const CTamberDate& s)
{
    const CDealMap range = b.Map.ExtractRange(s, b.Terms.FirstCouponDate, EVENT_COUPON, false, false);
    return static_cast<double>(range.CountVirtual());
}

namespace {

// The quasi-coupon periods of a long first stub still ahead of s but the last of them: they
// pay nothing and only add whole periods before the first coupon. Their count, and the
// day after the last of them, from which the price's coupons are counted.
int32_t LeadingStubPeriods(const TBondView& b, const CTamberDate& s, CTamberDate& from)
{
    from = CTamberDate(static_cast<double>(WholeDay(s) + 1));
    if (!b.Terms.FirstStub || WholeDay(s) >= WholeDay(b.Terms.FirstCouponDate))
        return 0;
    int32_t ahead = 0, lastPassed = 0, last = 0;
    b.Map.ForEach(TEventRange::Between(from, b.Terms.FirstCouponDate, EVENT_COUPON), [&](const ConstDealMapEventPtr& e) {
        if (!e->Virtual)
            return false;
        ++ahead;
        lastPassed = last;
        last = WholeDay(e->NominalEventDate);
        return true;
    });
    if (ahead < 2)
        return 0;
    from = CTamberDate(static_cast<double>(lastPassed + 1));
    return ahead - 1;
}

}  // namespace

TCouponTerms CollectCouponTerms(const TBondView& b, const CTamberDate& s, double lastPeriodCount)
{
    TCouponTerms t = {0, 0.0, 0.0, 0.0, 0.0};
    // The first term stands for the last quasi period ahead (it pays nothing), the second
    // for the first coupon, which pays the whole stub.
    CTamberDate from;
    t.Lead = LeadingStubPeriods(b, s, from);
    const CDealMapEvent* front = nullptr;
    std::size_t count = 0;
    b.Map.ForEach(TEventRange::Between(from, b.Terms.MaturityDate, EVENT_COUPON), [&](const ConstDealMapEventPtr& e) {
        if (count++ == 0)
            front = e.get();
        return true;
    });
    t.N = static_cast<int32_t>(count) - static_cast<int32_t>(std::trunc(lastPeriodCount));
    t.F = FaceValueAtSettlement(b, s);
    if (t.N <= 0 || t.F == 0.0 || count == 0)
        return t;
    // The coupons per 100 of face as they stand in the map.
    const IOffsetConvention& exDiv = *b.Terms.ExDividendConvention;
    const CCouponEvent* first = AsCoupon(front);
    if (!first->Virtual && exDiv.IsBeforeOffsetDate(s, first->NominalEventDate))
        t.C1 = first->Percentage;
    const CDealMap::Position second = b.Map.FindNext(EVENT_COUPON, first->NominalEventDate);
    if (second == b.Map.End())
        return t;
    const CCouponEvent* c2 = AsCoupon(second->second.get());
    if (t.N > 1 && exDiv.IsBeforeOffsetDate(s, c2->NominalEventDate))
        t.C2 = c2->Percentage;
    const CDealMap::Position third = b.Map.FindNext(EVENT_COUPON, c2->NominalEventDate);
    if (third == b.Map.End())
        return t;
    const CCouponEvent* c3 = AsCoupon(third->second.get());
    if (t.N > 2 && exDiv.IsBeforeOffsetDate(s, c3->NominalEventDate))
        t.C3 = c3->Percentage;
    return t;
}

TPriceSetup MakePriceSetup(const TBondView& b, const CTamberDate& s)
{
    TPriceSetup st;
    const double days = b.Terms.YieldBasis->BasisDaysInYear(s, b.Terms.MaturityDate);
    st.c = b.Terms.CompoundingFrequency->GetPeriodsInYear(days);
    st.p = b.Terms.CouponFrequency->GetPeriodsInYear(days);
    const TLastPeriodTerms last = LastPeriodTermsOf(b, s);
    st.terms = CollectCouponTerms(b, s, last.Count);
    // The quasi periods of a long first stub passed over are whole periods of discounting.
    st.x = FirstPeriodFraction(b, s) + st.terms.Lead;
    st.L3 = last.FinalCoupon;
    st.L4 = last.PriceShift;
    st.L5 = last.DerivativeShift;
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

double CompoundYield(const TBondView& b, double cleanPrice, double accruedInterest, const CTamberDate& s)
{
    if (!(cleanPrice > 0.0) || !std::isfinite(cleanPrice))
        throw CFailedToConverge("Error - a yield cannot be found for a clean price that is zero or negative",
                                "CompoundYieldCalculator");
    const double target = b.Terms.Rounding->DirtyFromClean(cleanPrice, accruedInterest);
    if (!std::isfinite(target))
        throw CFailedToConverge("Error - a yield cannot be found for a dirty price that is not a number",
                                "CompoundYieldCalculator");

    // The map and the terms stay fixed during the solve: read them once.
    const TPriceSetup setup = MakePriceSetup(b, s);
    const double lowest = -CompoundingPeriods(setup.c, setup.p);
    // The price falls as the yield rises over every yield above -100% a compounding
    // period, where it has no value: the root is bracketed there, never guessed.
    const auto price = [&setup, lowest](double y) {
        return y > lowest ? PriceFromSetup(setup, y) : std::numeric_limits<double>::quiet_NaN();
    };
    const double N =
        static_cast<double>(b.Map.CountIn(TEventRange::Between(s, b.Terms.MaturityDate, EVENT_COUPON)));
    const double x = FirstPeriodFraction(b, s);
    const double r = b.Terms.CouponRate;
    double y0 = 100.0 * r / cleanPrice + std::pow(100.0 / cleanPrice, 1.0 / (x + N - 1.0)) - 1.0;
    if (!std::isfinite(y0) || !(y0 > lowest))
        y0 = 0.0;
    const double inf = std::numeric_limits<double>::infinity();
    return qvshared::SolveFalling(
        price, target, {y0, 1e-4, lowest, inf},
        {"Error - no yield gives this price: the bond's flows are worth it at no yield above -100% a compounding "
         "period",
         "CompoundYieldCalculator"},
        1e-15, 1e-17);
}

TRiskMeasures CompoundRiskMeasures(const TBondView& b, const CTamberDate& s, double dirtyPrice, double yield,
                                   const TPriceDerivatives& derivatives)
{
    TRiskMeasures m = {0.0, 0.0, 0.0, 0.0};
    const double d1 = derivatives.FirstDerivative;
    const double d2 = derivatives.SecondDerivative;
    m.PVBP = -d1 * FaceValueAtSettlement(b, s) / 10000.0;
    // A zero price has no duration or convexity: they stay 0.0 rather than infinite.
    if (dirtyPrice == 0.0 || !std::isfinite(dirtyPrice))
        return m;
    m.ModifiedDuration = -100.0 * d1 / dirtyPrice;
    // The flows' present-value-weighted time: the modified duration grown over one period
    // of the yield's own compounding, which the price discounts at.
    const double days = b.Terms.YieldBasis->BasisDaysInYear(s, b.Terms.MaturityDate);
    const double c = CompoundingPeriods(b.Terms.CompoundingFrequency->GetPeriodsInYear(days),
                                        b.Terms.CouponFrequency->GetPeriodsInYear(days));
    m.MacaulayDuration = c > 0.0 ? m.ModifiedDuration * (1.0 + yield / c) : 0.0;
    m.Convexity = 10000.0 * d2 / dirtyPrice;
    return m;
}

} // namespace qvfw
