#include "framework/legs/RateSetBehaviours.h"

#include <algorithm>
#include <utility>
#include <vector>
#include <tovic/TamberError.h>
#include "framework/CouponAmountCalculators.h"
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"
#include "framework/InstrumentTerms.h"
#include "framework/ScheduleDates.h"
#include "framework/RateCalculationMethods.h"
#include "framework/ValuationPlan.h"

using namespace qvfw;

namespace {

const char* const kCouponBasedSource = "CouponBasedRatesetBehaviour";
const char* const kPeriodicSource = "PeriodicRatesetBehaviour";

template <class T>
void RequireNotNull(const boost::shared_ptr<T>& p, const char* source)
{
    if (!p)
        throw CInvalidParameterError(STR_NullPointer, source);
}

// What one fixing needs besides its period.
struct TRateSetContext {
    CTamberDate DatedDate;
    CTamberDate MaturityDate;
    // Where the rate periods end at the latest: the maturity date as the rate sets'
    // convention adjusts it, where the final coupon accrues to.
    CTamberDate AdjustedMaturity;
    CTamberDate ValueDate;
    const IBusinessDayConvention* BDC;
    const IOffsetConvention* ResetOffset;
    const IRate* ForwardCurve;
    const IRate* PastRates;
    boost::shared_ptr<IDaysBasis> Basis;            // day count of the projected rate
    boost::shared_ptr<IPeriodFrequency> Frequency;  // its frequency
    const IRate* ResetMargin;           // may be null
    // Where the rate periods start at the earliest: the dated date as the rate sets'
    // convention adjusts it, where the first regular coupon accrues from.
    CTamberDate AdjustedDated;
    bool ClampStartOnPeriodStart;       // a first stub in play: a period starting on or before D starts at D
};

// The day count and year of a projected rate: what a fixing on the curve needs of
// its dates besides the curve. A stub's fixing takes its coupon's year.
void ForwardDays(const TRateSetContext& c, const CRateSetEvent& e, double& days, double& daysInYear)
{
    const CStretchBasis basis(*c.Basis);
    days = basis.DaysBetween(e.RateStartDate, e.RateEndDate);
    daysInYear = e.CouponYear != 0.0 ? e.CouponYear
                                     : basis.CouponDaysInYear(e.RateStartDate, e.RateEndDate, *c.Frequency);
}

bool ResetIsPast(const TRateSetContext& c, const CRateSetEvent& e)
{
    return WholeDay(e.ResetDate) <= WholeDay(c.ValueDate);
}

// The fixing of a rate set from its dates: the past rate once its reset is on or
// before the value date (past, as ResetIsPast tells), else the forward rate of the
// curve over the given days; the reset margin on top.
double RateSetValue(const TRateSetContext& c, const CRateSetEvent& e, bool past, double days, double daysInYear)
{
    double value;
    if (past)
        value = c.PastRates->Rate(e.RateStartDate);
    else
        value = c.ForwardCurve->ForwardRate(c.ValueDate, e.RateStartDate, e.RateEndDate, days, daysInYear);
    if (c.ResetMargin)
        value += c.ResetMargin->Rate(e.RateStartDate);
    return value;
}

// Every rate set of the map fixed again from the context's rate sources into the
// figures by position; the dates are the build's, and a projected rate's days are
// those the build counted.
void RefixRateSets(const CDealMap& map, const TRateSetContext& c, double* values)
{
    std::size_t at = 0;
    const CDealMap::Position end = map.End();
    for (CDealMap::Position it = map.Begin(); it != end; ++it, ++at) {
        if (it->Kind != EVENT_RATESET)
            continue;
        const CRateSetEvent& e = static_cast<const CRateSetEvent&>(*it->second);
        const bool past = ResetIsPast(c, e);
        double days = 0.0, daysInYear = 0.0;
        if (!past) {
            if (e.Projected) {
                days = e.ProjectedDays;
                daysInYear = e.ProjectedYear;
            } else {
                ForwardDays(c, e, days, daysInYear);
            }
        }
        values[at] = RateSetValue(c, e, past, days, daysInYear);
    }
}

// The business-day adjustments of the last period laid: one period's end is the
// next one's start (or, building backward, its end is the previous one's start), so
// each date is adjusted once. Keyed on the exact serial, the cached adjustment is
// the one the convention would give again.
class CAdjustedDates {
public:
    explicit CAdjustedDates(const IBusinessDayConvention& bdc) : m_BDC(bdc) {}

    CTamberDate Adjusted(const CTamberDate& d) const
    {
        if (m_Remembered) {
            if (d == m_Raw[0])
                return m_Adjusted[0];
            if (d == m_Raw[1])
                return m_Adjusted[1];
        }
        return m_BDC.GetAdjustedBusinessDay(d);
    }

    void Remember(const CTamberDate& start, const CTamberDate& adjustedStart, const CTamberDate& end,
                  const CTamberDate& adjustedEnd)
    {
        m_Raw[0] = start;
        m_Adjusted[0] = adjustedStart;
        m_Raw[1] = end;
        m_Adjusted[1] = adjustedEnd;
        m_Remembered = true;
    }

private:
    const IBusinessDayConvention& m_BDC;
    CTamberDate m_Raw[2];
    CTamberDate m_Adjusted[2];
    bool m_Remembered = false;  // both pairs, or neither
};

// A rate set over start to end; couponYear, when not 0, the year its coupon pays it over.
// With skipEmpty a period whose rate dates fall on one day is not laid: its neighbours'
// rate dates, adjusted alike, already cover it.
void InsertRateSet(CDealMap& map, const TRateSetContext& c, CAdjustedDates& adjusted, const CTamberDate& start,
                   const CTamberDate& end, double couponYear = 0.0, bool skipEmpty = false)
{
    const CTamberDate adjustedStart = adjusted.Adjusted(start);
    const CTamberDate adjustedEnd = adjusted.Adjusted(end);
    adjusted.Remember(start, adjustedStart, end, adjustedEnd);

    // The first period, a first stub's too, runs from the dated date adjusted, where its
    // coupon accrues from.
    const CTamberDate& rateStart = (c.ClampStartOnPeriodStart && WholeDay(start) <= WholeDay(c.DatedDate)) ||
                                           WholeDay(adjustedStart) < WholeDay(c.AdjustedDated)
                                       ? c.AdjustedDated
                                       : adjustedStart;
    CTamberDate reset(0.0);
    c.ResetOffset->Apply(reset, rateStart);
    const CTamberDate& rateEnd =
        WholeDay(adjustedEnd) > WholeDay(c.AdjustedMaturity) ? c.AdjustedMaturity : adjustedEnd;
    if (skipEmpty && WholeDay(rateEnd) <= WholeDay(rateStart))
        return;

    // Made with every date at once rather than defaulted and then overwritten.
    boost::shared_ptr<CRateSetEvent> e = map.MakeEvent<CRateSetEvent>(start, end, reset, rateStart, rateEnd);
    e->CouponYear = couponYear;

    const bool past = ResetIsPast(c, *e);
    double days = 0.0, daysInYear = 0.0;
    if (!past)
        ForwardDays(c, *e, days, daysInYear);
    e->Value = RateSetValue(c, *e, past, days, daysInYear);
    e->Projected = !past;
    e->ProjectedDays = days;
    e->ProjectedYear = daysInYear;
    map.File(std::move(e));
}

// What the behaviours' fixings share; they differ in the day count and frequency
// of the projected rate and in clamping a period's start.
TRateSetContext MakeContext(const TInstrumentTerms& t, const CTamberDate& valueDate, const IBusinessDayConvention* bdc,
                            const IOffsetConvention* resetOffset, const IRate* forwardCurve, const IRate* pastRates,
                            const boost::shared_ptr<IDaysBasis>& basis,
                            const boost::shared_ptr<IPeriodFrequency>& frequency, bool clampStartOnPeriodStart)
{
    TRateSetContext c;
    c.DatedDate = t.DatedDate;
    c.MaturityDate = t.MaturityDate;
    c.AdjustedDated = bdc->GetAdjustedBusinessDay(t.DatedDate);
    c.AdjustedMaturity = bdc->GetAdjustedBusinessDay(t.MaturityDate);
    c.ValueDate = valueDate;
    c.BDC = bdc;
    c.ResetOffset = resetOffset;
    c.ForwardCurve = forwardCurve;
    c.PastRates = pastRates;
    c.Basis = basis;
    c.Frequency = frequency;
    c.ResetMargin = t.Offers(TInstrumentTerms::HAS_RESET_MARGIN) ? t.ResetMargin.get() : nullptr;
    c.ClampStartOnPeriodStart = clampStartOnPeriodStart;
    return c;
}

} // namespace

// ---------------------------------------------------------------------------

CCouponBasedRateSetBehaviour::CCouponBasedRateSetBehaviour(const boost::shared_ptr<IBusinessDayConvention>& bdc,
                                                           const OffsetConventionPtr& resetOffset,
                                                           const boost::shared_ptr<IRate>& forwardCurve,
                                                           const boost::shared_ptr<IRate>& pastRates)
    : m_ForwardCurve(forwardCurve), m_PastRates(pastRates), m_BDC(bdc), m_ResetOffset(resetOffset)
{
    RequireNotNull(bdc, kCouponBasedSource);
    RequireNotNull(resetOffset, kCouponBasedSource);
    RequireNotNull(forwardCurve, kCouponBasedSource);
    RequireNotNull(pastRates, kCouponBasedSource);
}

bool CCouponBasedRateSetBehaviour::SupportsInstrument(const boost::shared_ptr<IInstrument>& instrument) const
{
    const CTermsView t(instrument.get());
    RequireTerm<IHasDatedDate>(*t, TInstrumentTerms::HAS_DATED_DATE, kCouponBasedSource);
    RequireTerm<IHasMaturityDate>(*t, TInstrumentTerms::HAS_MATURITY_DATE, kCouponBasedSource);
    return t->Offers(TInstrumentTerms::HAS_ACCRUAL_BASIS | TInstrumentTerms::HAS_COUPON_FREQUENCY);
}

namespace {

TRateSetContext CouponBasedContext(const TInstrumentTerms& t, const CTamberDate& valueDate,
                                   const IBusinessDayConvention* bdc, const IOffsetConvention* resetOffset,
                                   const IRate* forwardCurve, const IRate* pastRates)
{
    RequireTerm<IHasDatedDate>(t, TInstrumentTerms::HAS_DATED_DATE, kCouponBasedSource);
    RequireTerm<IHasMaturityDate>(t, TInstrumentTerms::HAS_MATURITY_DATE, kCouponBasedSource);
    RequireTerm<IHasAccrualBasis>(t, TInstrumentTerms::HAS_ACCRUAL_BASIS, kCouponBasedSource);
    RequireTerm<IHasCouponFrequency>(t, TInstrumentTerms::HAS_COUPON_FREQUENCY, kCouponBasedSource);
    RequireNotNull(t.AccrualBasis, kCouponBasedSource);
    RequireNotNull(t.CouponFrequency, kCouponBasedSource);
    const bool firstStubInPlay =
        t.Offers(TInstrumentTerms::HAS_BASIC_BOND) && t.FirstStub && WholeDay(valueDate) <= WholeDay(t.FirstCouponDate);
    return MakeContext(t, valueDate, bdc, resetOffset, forwardCurve, pastRates, t.AccrualBasis, t.CouponFrequency,
                       firstStubInPlay);
}

// Whether a basis's year depends on the period's dates; any other gives every stub's
// notional period the year of the stub's own dates.
bool YearFollowsDates(const IDaysBasis& basis)
{
    switch (basis.GetBasis()) {
    case Basis_Act_Act_ISDA:
    case Basis_Act_Act_ICMA:
    case Basis_Act_Act_AFB:
    case Basis_Act_365L:
        return true;
    default:
        return false;
    }
}

// The year a coupon pays its fixing over where that is not the year of the fixing's own
// dates, else 0. The stubs' formulas pay the rate over the year of the notional period
// (the coupon's accrual period; on Act/Act AFB the year of the stub's own dates): the
// coupon that starts on the dated date of a first stub in play, and the one that ends at
// maturity of a last stub. A fixing projected over the stub's own dates would pay the
// forward growth times the ratio of the two years.
double StubCouponYear(const TInstrumentTerms& t, const CCouponEvent& coupon, const CTamberDate& valueDate)
{
    if (!t.Offers(TInstrumentTerms::HAS_BASIC_BOND))
        return 0.0;
    if (!t.CouponBasis || !t.CouponFrequency || !YearFollowsDates(*t.CouponBasis))
        return 0.0;
    const int32_t first = WholeDay(t.FirstCouponDate);
    const bool firstStub = t.FirstStub && WholeDay(valueDate) <= first &&
                           WholeDay(coupon.StartDate) == WholeDay(t.DatedDate) && WholeDay(coupon.EndDate) <= first;
    if (firstStub)
        return StubYear(t, coupon, FirstStubStart(t, coupon), coupon.AccrualEndDate);
    const bool lastStub = t.LastStub && WholeDay(coupon.EndDate) == WholeDay(t.MaturityDate);
    return lastStub ? StubYear(t, coupon, coupon.AccrualStartDate, LastStubEnd(coupon)) : 0.0;
}

} // namespace

void CCouponBasedRateSetBehaviour::RefixRateSets(const CDealMap& map, const TInstrumentTerms& t,
                                                 const CTamberDate& valueDate, const IRate& forwardCurve,
                                                 const IRate& pastRates, double* values) const
{
    ::RefixRateSets(map,
                    CouponBasedContext(t, valueDate, m_BDC.get(), m_ResetOffset.get(), &forwardCurve, &pastRates),
                    values);
}

void CCouponBasedRateSetBehaviour::GenerateEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                                                  const CTamberDate& valueDate, const CTamberDate&,
                                                  const CTamberDate&, const CTamberDate&)
{
    const CTermsView terms(instrument.get());
    const TRateSetContext c = CouponBasedContext(*terms, valueDate, m_BDC.get(), m_ResetOffset.get(),
                                                 m_ForwardCurve.get(), m_PastRates.get());

    // The coupons are gathered first: inserting while walking the same map would
    // make the walk depend on where the new events land.
    // The map keeps every coupon alive while the rate sets go in.
    std::vector<const CCouponEvent*> coupons;
    coupons.reserve(static_cast<size_t>(map.Count()));
    const CDealMap::Position end = map.End();
    for (CDealMap::Position it = map.Begin(); it != end; ++it) {
        const CCouponEvent* coupon = EventAs<CCouponEvent>(it->second.get());
        if (coupon && coupon->ActualDays > 0.0)
            coupons.push_back(coupon);
    }
    // A coupon whose rate dates adjust onto one day (a stub of a week-end under a
    // preceding convention) accrues nothing and needs no fixing.
    // A last stub's accrual end is its quasi-period's, which the rate period is cut back
    // from to the adjusted maturity; where that quasi end adjusts to before the adjusted
    // maturity (rolled to a month's end and adjusted onto its last business day) the rate
    // period runs to the maturity itself, adjusted, where the coupon accrues to.
    CAdjustedDates adjusted(*c.BDC);
    for (const CCouponEvent* coupon : coupons) {
        const bool shortOfMaturity = terms->LastStub && !coupon->Virtual &&
                                     WholeDay(coupon->NominalEventDate) == WholeDay(terms->MaturityDate) &&
                                     WholeDay(coupon->AccrualEndDate) < WholeDay(c.AdjustedMaturity);
        InsertRateSet(map, c, adjusted, coupon->StartDate, shortOfMaturity ? coupon->EndDate : coupon->AccrualEndDate,
                      StubCouponYear(*terms, *coupon, valueDate), true);
    }
}

// ---------------------------------------------------------------------------

CPeriodicRateSetBehaviour::CPeriodicRateSetBehaviour(const boost::shared_ptr<IBusinessDayConvention>& bdc,
                                                     const OffsetConventionPtr& resetOffset,
                                                     const boost::shared_ptr<IPeriodFrequency>& resetFrequency,
                                                     const boost::shared_ptr<IRate>& forwardCurve,
                                                     const boost::shared_ptr<IRate>& pastRates, bool buildForward)
    : m_BDC(bdc),
      m_ResetOffset(resetOffset),
      m_ResetFrequency(resetFrequency),
      m_ForwardCurve(forwardCurve),
      m_PastRates(pastRates),
      m_BuildForward(buildForward)
{
    RequireNotNull(bdc, kPeriodicSource);
    RequireNotNull(resetOffset, kPeriodicSource);
    RequireNotNull(resetFrequency, kPeriodicSource);
    RequireNotNull(forwardCurve, kPeriodicSource);
    RequireNotNull(pastRates, kPeriodicSource);
}

bool CPeriodicRateSetBehaviour::SupportsInstrument(const boost::shared_ptr<IInstrument>& instrument) const
{
    if (!instrument)
        return false;
    const CTermsView t(instrument.get());
    return t->Offers(TInstrumentTerms::HAS_DATED_DATE | TInstrumentTerms::HAS_MATURITY_DATE | TInstrumentTerms::HAS_BUILD_FORWARD |
                     TInstrumentTerms::HAS_RESET_BASIS | TInstrumentTerms::HAS_COMPOUNDING);
}

namespace {

TRateSetContext PeriodicContext(const TInstrumentTerms& t, const CTamberDate& valueDate, const IBusinessDayConvention* bdc,
                                const IOffsetConvention* resetOffset, const IRate* forwardCurve,
                                const IRate* pastRates)
{
    RequireTerm<IHasDatedDate>(t, TInstrumentTerms::HAS_DATED_DATE, kPeriodicSource);
    RequireTerm<IHasMaturityDate>(t, TInstrumentTerms::HAS_MATURITY_DATE, kPeriodicSource);
    // Only the build reads it, but an instrument missing several terms is told of the
    // same one first either way.
    RequireTerm<IHasBuildForward>(t, TInstrumentTerms::HAS_BUILD_FORWARD, kPeriodicSource);
    RequireTerm<IHasResetBasis>(t, TInstrumentTerms::HAS_RESET_BASIS, kPeriodicSource);
    RequireTerm<IHasCompoundingFrequency>(t, TInstrumentTerms::HAS_COMPOUNDING, kPeriodicSource);
    RequireNotNull(t.ResetBasis, kPeriodicSource);
    RequireNotNull(t.CompoundingFrequency, kPeriodicSource);
    return MakeContext(t, valueDate, bdc, resetOffset, forwardCurve, pastRates, t.ResetBasis, t.CompoundingFrequency,
                       false);
}

} // namespace

void CPeriodicRateSetBehaviour::RefixRateSets(const CDealMap& map, const TInstrumentTerms& t,
                                              const CTamberDate& valueDate, const IRate& forwardCurve,
                                              const IRate& pastRates, double* values) const
{
    ::RefixRateSets(map, PeriodicContext(t, valueDate, m_BDC.get(), m_ResetOffset.get(), &forwardCurve, &pastRates),
                    values);
}

void CPeriodicRateSetBehaviour::GenerateEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                                               const CTamberDate& valueDate, const CTamberDate&,
                                               const CTamberDate& periodStartDate, const CTamberDate& horizonDate)
{
    const CTermsView terms(instrument.get());
    const TRateSetContext c = PeriodicContext(*terms, valueDate, m_BDC.get(), m_ResetOffset.get(),
                                              m_ForwardCurve.get(), m_PastRates.get());

    const CTamberDate& D = c.DatedDate;
    const CTamberDate& M = c.MaturityDate;
    const int32_t w0 = std::max(WholeDay(periodStartDate), WholeDay(D));
    const int32_t w1 = std::min(WholeDay(horizonDate), WholeDay(M));
    const IPeriodFrequency& f = *m_ResetFrequency;
    const bool buildForward = terms->BuildForward;

    // Every date is counted from its anchor, never from the previous period, so that
    // month-end clipping does not drift (31 May, 31 August, 30 November, 28 February,
    // 31 May, as the coupon dates run); with the month-end conventions every date rolls
    // to a month end as the coupon dates do.
    const bool endOfMonth = terms->AdjustCouponsToEndOfMonth;
    const auto step = [&f, endOfMonth](const CTamberDate& anchor, int32_t n) {
        return endOfMonth ? CTamberDate(static_cast<double>(ScheduleStep(f, anchor, n, true)))
                          : f.GetNthNextPeriodStartDate(anchor, n);
    };
    CTamberDate S, T;
    int32_t k;
    if (buildForward) {
        S = D;
        T = step(D, 1);
        k = 1;
        while (WholeDay(T) <= w0) {
            S = T;
            ++k;
            T = step(D, k);
        }
    } else {
        T = M;
        S = step(M, -1);
        k = 2;
    }
    int32_t j = -k;
    CAdjustedDates adjusted(*c.BDC);
    while (!(WholeDay(T) <= w0 || WholeDay(S) >= w1)) {
        InsertRateSet(map, c, adjusted, S, T, 0.0, true);
        if (buildForward) {
            S = T;
            T = step(D, k + 1);
        } else {
            T = S;
            S = step(M, j);
        }
        ++k;
        --j;
    }
}

const IRateSetSources* FindRateSetBehaviour(const CDealMapFactory& factory)
{
    for (int32_t i = 0; i < factory.BehaviourCount(); ++i)
        if (const IRateSetSources* sources = dynamic_cast<const IRateSetSources*>(factory.GetBehaviour(i).get()))
            return sources;
    return nullptr;
}
