/*
 * Works out the rate of a coupon period, either by compounding the rate events of a deal map or by
 * reading a curve. Compounding on a basis takes two steps: PlanRate stores the period's day counts
 * and year lengths as stretches in a plan, then PlannedCompoundedRate combines them with rate
 * values supplied separately, so the same plan can be run again with other rates. The compounding
 * overload without a basis skips the plan and uses a 365-day year. The curve methods ignore the
 * map, and the forward one picks its source by a cut-off date.
 */
#include "framework/RateCalculationMethods.h"
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace qvfw;

namespace {

// The two overloads let the walk below take events held by pointer or by reference, so one
// template serves both sources.
const CDealMapEvent& EventOf(const ConstDealMapEventPtr& e) { return *e; }
const CDealMapEvent& EventOf(const CDealMapEvent& e) { return e; }

// Calls f(position, event, next) for each rate and rate-set event of a period, the one
// in force at its start first, with the event after it (null for the last). The
// events are read in place, from the map or from its rate events alone: building a
// vector per coupon dominated the build.
template <class TEvents, class F>
void ForEachPeriodEvent(const CTamberDate& start, const CTamberDate& end, const TEvents& events, F f)
{
    const CDealMapEvent* held = nullptr;
    std::size_t heldAt = 0;
    // The upper bound is the day before the period's end, which leaves an event dated on the end
    // to the next period: for a period from 100 to 190 the bound is 189.
    const TEventRange range =
        TEventRange::Between(start, CTamberDate(static_cast<double>(WholeDay(end) - 1)), kRateEvents)
            .WithPreceding()
            .WithoutVirtual();
    events.ForEach(range, [&](std::size_t at, const auto& e) {
        const CDealMapEvent* event = &EventOf(e);
        // An event is passed on only once its successor is known. Events A, B and C give f(A, B),
        // f(B, C) and, after the loop, f(C, null); with no event f is not called.
        if (held)
            f(heldAt, *held, event);
        held = event;
        heldAt = at;
        return true;
    });
    if (held)
        f(heldAt, *held, nullptr);
}

// The day count a rate's days are counted on, which every method needs.
const IDaysBasis& RequiredBasis(const boost::shared_ptr<IDaysBasis>& basis)
{
    if (!basis)
        throw CInvalidParameterError("Error - the day count basis cannot be empty", "RateCalculationMethod");
    return *basis;
}

const CRateSetEvent* AsRateSet(const CDealMapEvent* e)
{
    // The type test is what makes the cast valid, and e must not be null. Callers take a null
    // result as a plain rate event and use its ActualEventDate instead.
    return e->GetEventType() == EVENT_RATESET ? static_cast<const CRateSetEvent*>(e) : nullptr;
}

} // namespace

// Multiplies one growth factor per stretch and turns the product back into a simple annual rate.
// For 73 days at 0.05 and then 73 at 0.10 the factors are 1.01 and 1.02, the product 1.0302, and
// the result 0.0302 * 365 / 146 = 0.0755.
double CCompoundedRateCalculationMethod::CalculateRate(const CTamberDate& startDate, const CTamberDate& endDate,
                                                       const CDealMap& map) const
{
    const double start = SerialOf(startDate);
    const double end = SerialOf(endDate);
    bool any = false;
    double product = 1.0;
    double totalDays = 0.0;
    auto accumulate = [&](double ps, double pe, double rate) {
        const double days = pe - ps;
        // Clipping can leave an empty or reversed stretch, which must change neither the product
        // nor the day total.
        if (days > 0.0) {
            totalDays += days;
            product *= 1.0 + days * (1.0 / 365.0) * rate;
        }
    };
    ForEachPeriodEvent(startDate, endDate, map, [&](std::size_t, const CDealMapEvent& e, const CDealMapEvent* next) {
        any = true;
        const CRateSetEvent* rs = AsRateSet(&e);
        if (next) {
            double ps = rs ? SerialOf(rs->RateStartDate) : SerialOf(e.ActualEventDate);
            double pe = rs ? SerialOf(rs->RateEndDate) : SerialOf(next->ActualEventDate);
            ps = std::max(ps, start);
            pe = std::min(pe, end);
            if (pe >= start && ps <= end)
                accumulate(ps, pe, e.Value);
            return;
        }
        // The last event runs to the period's end, even when it is a rate set whose own end comes
        // earlier.
        const double ps = std::max(rs ? SerialOf(rs->RateStartDate) : SerialOf(e.ActualEventDate), start);
        if (ps <= end)
            accumulate(ps, end, e.Value);
    });
    if (!any)
        return 0.0;
    // Events that leave no counted day give a zero rate here instead of a division by zero.
    return totalDays > 0.0 ? (product - 1.0) * 365.0 / totalDays : 0.0;
}

// The fixed year is asked for once. Zero means the basis has none, and both methods then pass
// their calls on to it; any other value lets them work from whole serials alone.
CStretchBasis::CStretchBasis(const IDaysBasis& basis) : m_Basis(basis), m_FixedYear(basis.FixedYearOfActualDays()) {}

double CStretchBasis::DaysBetween(const CTamberDate& start, const CTamberDate& end) const
{
    if (m_FixedYear == 0.0)
        return m_Basis.DaysBetween(start, end);
    // The end's whole day is read first, as the basis reads it; a reversed period's
    // negated forward count is the same difference.
    const int32_t e = end.GetWholeSerial();
    const int32_t s = start.GetWholeSerial();
    return static_cast<double>(e - s);
}

double CStretchBasis::CouponDaysInYear(const CTamberDate& start, const CTamberDate& end,
                                       const IPeriodFrequency& frequency) const
{
    if (m_FixedYear == 0.0)
        return m_Basis.CouponDaysInYear(start, end, frequency);
    // The basis checks both dates before it gives its fixed year.
    static_cast<void>(start.GetWholeSerial());
    static_cast<void>(end.GetWholeSerial());
    return m_FixedYear;
}

// Clips one event's rate to the period and gives the days it counts and the year they are measured
// against. On false both outputs are left as they were. The serial end and endDate must be the
// same date.
bool CompoundedStretch(double start, double end, const CTamberDate& endDate, const CDealMapEvent& e,
                       const CDealMapEvent* next, const CStretchBasis& basis, double& stretchDays, double& year)
{
    static const boost::shared_ptr<IPeriodFrequency> frequency = GetFrequency(0);
    const CRateSetEvent* rs = AsRateSet(&e);
    // A stretch that starts where it ends counts no days on any basis, so neither
    // its year nor its days are asked for: the period's first event usually
    // ends exactly where the period starts.
    if (next) {
        const double setStart = rs ? SerialOf(rs->RateStartDate) : SerialOf(e.ActualEventDate);
        const double setEnd = rs ? SerialOf(rs->RateEndDate) : SerialOf(next->ActualEventDate);
        double pe = setEnd;
        const CRateSetEvent* nextSet = AsRateSet(next);
        // A following rate set that starts early cuts this one short, so that no day is counted in
        // both: a set from 100 to 130 followed by one from 120 stops at 120.
        if (nextSet && SerialOf(nextSet->RateStartDate) < pe)
            pe = SerialOf(nextSet->RateStartDate);
        const double ps = std::max(setStart, start);
        pe = std::min(pe, end);
        if (!(pe >= start && ps <= end && ps != pe))
            return false;
        // The year comes from the event's unclipped dates, the days from the clipped ones. A set
        // from 90 to 180 in a period from 100 to 190 takes its year over 90 to 180 but its days
        // over 100 to 180.
        year = basis.CouponDaysInYear(CTamberDate(setStart), CTamberDate(setEnd), *frequency);
        stretchDays = basis.DaysBetween(CTamberDate(ps), CTamberDate(pe));
        return true;
    }
    const double ps = std::max(rs ? SerialOf(rs->RateStartDate) : SerialOf(e.ActualEventDate), start);
    // For a last rate set this end only decides whether the set is used at all. One that ended
    // before the period is dropped, while one ending inside it is carried on to the period's end,
    // and its year is read over that same clipped stretch.
    const double pe = rs ? SerialOf(rs->RateEndDate) : SerialOf(e.ActualEventDate);
    if (ps > end || pe < start || ps == end)
        return false;
    year = basis.CouponDaysInYear(CTamberDate(ps), endDate, *frequency);
    stretchDays = basis.DaysBetween(CTamberDate(ps), CTamberDate(end));
    return true;
}

namespace {

// The compounded stretches of a period, from the events of the map or its rate events alone.
template <class TEvents>
void PlanCompoundedRate(const CTamberDate& startDate, const CTamberDate& endDate, const TEvents& events,
                        const CStretchBasis& stretchBasis, TCouponPlan& plan, TCouponPlan::TCoupon& coupon)
{
    const double start = SerialOf(startDate);
    const double end = SerialOf(endDate);
    coupon.Compounded = true;
    coupon.AnyRateEvent = false;
    // A coupon's stretches are one unbroken run in the shared plan, so nothing else may append to
    // it during the walk. If the plan holds 5 stretches before and 8 after, the coupon gets
    // FirstStretch 5 and StretchCount 3.
    coupon.FirstStretch = static_cast<uint32_t>(plan.Stretches.size());
    ForEachPeriodEvent(startDate, endDate, events,
                       [&](std::size_t at, const CDealMapEvent& e, const CDealMapEvent* next) {
        // Set before the stretch is tested, so a period whose events count no days stays distinct
        // from a period with no events.
        coupon.AnyRateEvent = true;
        double d = 0.0, y = 0.0;
        // A stretch that counts no days adds nothing to the compounding.
        if (CompoundedStretch(start, end, endDate, e, next, stretchBasis, d, y) &&
            CCompounding::Counts(d, y))
            plan.Stretches.push_back(TCouponPlan::TStretch{static_cast<uint32_t>(at), d, y});
    });
    coupon.StretchCount = static_cast<uint32_t>(plan.Stretches.size()) - coupon.FirstStretch;
}

}  // namespace

bool CCompoundedRateCalculationMethod::PlanRate(const CTamberDate& startDate, const CTamberDate& endDate,
                                                const CDealMap& map, const IDaysBasis& basis, TCouponPlan& plan,
                                                TCouponPlan::TCoupon& coupon) const
{
    PlanCompoundedRate(startDate, endDate, map, CStretchBasis(basis), plan, coupon);
    return true;
}

bool CCompoundedRateCalculationMethod::PlanRate(const CTamberDate& startDate, const CTamberDate& endDate,
                                                const CEventsOfKind& rateEvents, const CStretchBasis& basis,
                                                TCouponPlan& plan, TCouponPlan::TCoupon& coupon) const
{
    PlanCompoundedRate(startDate, endDate, rateEvents, basis, plan, coupon);
    return true;
}

double PlannedCompoundedRate(const TCouponPlan& plan, const TCouponPlan::TCoupon& coupon, const CRateValues& values,
                             double& days)
{
    CCompounding compounding(days);
    if (coupon.AnyRateEvent) {
        compounding.Start();
        const TCouponPlan::TStretch* s = plan.Stretches.data() + coupon.FirstStretch;
        // The rate is looked up by the position stored in the plan, so the values must be indexed
        // like the events the plan was built from.
        for (const TCouponPlan::TStretch* end = s + coupon.StretchCount; s != end; ++s)
            compounding.Add(s->Days, s->Year, values.At(s->Rate));
    }
    return compounding.Rate();
}

double CCompoundedRateCalculationMethod::CalculateRate(const CTamberDate& startDate, const CTamberDate& endDate,
                                                       const CDealMap& map,
                                                       const boost::shared_ptr<IDaysBasis>& basis,
                                                       double& days) const
{
    TCouponPlan plan;
    TCouponPlan::TCoupon coupon;
    // An empty basis is refused before planning starts. Plan and values both come from the same
    // map, so their positions agree.
    PlanRate(startDate, endDate, map, RequiredBasis(basis), plan, coupon);
    return PlannedCompoundedRate(plan, coupon, CRateValues(map), days);
}

CCurveRateCalculationMethod::CCurveRateCalculationMethod(const boost::shared_ptr<IRate>& curve)
{
    // Going through the setter refuses an empty curve here too, so the rate methods can use
    // m_Curve untested.
    SetCurve(curve);
}

void CCurveRateCalculationMethod::SetCurve(const boost::shared_ptr<IRate>& curve)
{
    if (!curve)
        throw CInvalidParameterError("Error - the rate curve cannot be empty", "RateCalculationMethod");
    m_Curve = curve;
}

double CCurveRateCalculationMethod::CalculateRate(const CTamberDate& start, const CTamberDate&,
                                                  const CDealMap&) const
{
    return m_Curve->Rate(start);
}

double CCurveRateCalculationMethod::CalculateRate(const CTamberDate& start, const CTamberDate& end,
                                                  const CDealMap&, const boost::shared_ptr<IDaysBasis>& basis,
                                                  double& days) const
{
    days = RequiredBasis(basis).DaysBetween(start, end);
    // Only the start date selects the rate; the end matters to the day count alone.
    return m_Curve->Rate(start);
}

CForwardCurveRateCalculationMethod::CForwardCurveRateCalculationMethod(
    const CTamberDate& cutOffDate, const boost::shared_ptr<IRate>& pastRates,
    const boost::shared_ptr<IRate>& forwardCurve)
    : m_CutOffDate(cutOffDate), m_PastRates(pastRates), m_ForwardCurve(forwardCurve)
{
    if (!m_PastRates || !m_ForwardCurve)
        throw CInvalidParameterError("Error - the past rates and the forward curve cannot be empty",
                                     "RateCalculationMethod");
}

double CForwardCurveRateCalculationMethod::CalculateRate(const CTamberDate& start, const CTamberDate& end,
                                                         const CDealMap&) const
{
    // The cut-off day itself still belongs to the past: with a cut-off of 200, a period starting
    // on 200 reads the past rates and one starting on 201 the forward curve.
    if (WholeDay(start) > WholeDay(m_CutOffDate))
        return m_ForwardCurve->ForwardRate(start, end, 365.0);
    return m_PastRates->Rate(start);
}

double CForwardCurveRateCalculationMethod::CalculateRate(const CTamberDate& start, const CTamberDate& end,
                                                         const CDealMap&,
                                                         const boost::shared_ptr<IDaysBasis>& basis,
                                                         double& days) const
{
    // Only the forward branch uses this year, but the call must stay ahead of both: it refuses an
    // empty basis, which the past branch then dereferences unchecked.
    const double y = RequiredBasis(basis).BasisDaysInYear(start, end);
    if (WholeDay(start) > WholeDay(m_CutOffDate)) {
        // Forward periods count the plain difference of the serials, past ones the days of the
        // basis.
        days = SerialOf(end) - SerialOf(start);
        return m_ForwardCurve->ForwardRate(start, end, y);
    }
    days = basis->DaysBetween(start, end);
    return m_PastRates->Rate(start);
}
