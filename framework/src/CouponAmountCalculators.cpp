/*
 * Works out what a bond coupon pays, together with the rate and face value it was computed on, for
 * regular coupons and for short or long stubs at either end. Calls that hold an instrument read
 * its terms once and then dispatch to the calculator's form on those terms; planned valuations
 * skip that step and address coupons by their position in the deal map. Long stubs add up values
 * already stored on the virtual coupon events, so those must be valued first. The stub helpers
 * share one denominator rule, which may also rescale the caller's rate.
 */
#include "framework/CouponAmountCalculators.h"
#include <boost/make_shared.hpp>
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"

#include <cmath>

using namespace qvfw;

namespace {

// One of the calculator's amounts of a coupon event on an instrument: the terms read
// once, then the maths of them.
using TAmountForm = double (ICouponAmountCalculator::*)(const TInstrumentTerms&, const CDealMap&,
                                                        const CCouponEvent&, double&, double&) const;

// The member pointer names the base class form, but the call through it still lands on the
// override of the calculator passed in, so one helper serves regular coupons and the four stub
// kinds.
double OnTerms(const ICouponAmountCalculator& calculator, TAmountForm form, const IBasicBond* bond,
               const CDealMap& map, const CCouponEvent* event, double& rate, double& faceValue)
{
    // Both pointers are dereferenced below, so this check has to come before the terms are read.
    if (!bond || !event)
        throw CInvalidParameterError("Error - the coupon calculation needs an instrument and a coupon event",
                                     "CouponAmountCalculator");
    // The view must stay alive for the whole calculation, because the form receives the terms by
    // reference.
    const CTermsView terms(*bond);
    return (calculator.*form)(*terms, map, *event, rate, faceValue);
}

// The rate over the coupon's accrual period and the face value before its end,
// which most stubs pay on.
void AccrualPeriodRateAndFace(const IRateCalculationMethod& method, const TInstrumentTerms& t, const CDealMap& map,
                              const CCouponEvent& event, double& rate, double& faceValue)
{
    rate = method.CalculateRate(event.AccrualStartDate, event.AccrualEndDate, map);
    faceValue = FaceValueBeforeEnd(t, map, event);
}

} // namespace

// ---- the forms on an instrument

double ICouponAmountCalculator::CalculateAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event,
                                                double& rate, double& faceValue) const
{
    return OnTerms(*this, &ICouponAmountCalculator::Amount, bond, map, event, rate, faceValue);
}

double ICouponAmountCalculator::CalculateAmount(IBasicBond* bond, const CDealMap& map,
                                                const CCouponEvent* event) const
{
    // This form is for callers that want the amount alone; the rate and face value are still
    // computed, then dropped.
    double rate = 0.0, face = 0.0;
    return CalculateAmount(bond, map, event, rate, face);
}

double ICouponAmountCalculator::CalculateShortFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                          const CCouponEvent* event, double& rate,
                                                          double& faceValue) const
{
    return OnTerms(*this, &ICouponAmountCalculator::ShortFirstAmount, bond, map, event, rate, faceValue);
}

double ICouponAmountCalculator::CalculateLongFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                         const CCouponEvent* event, double& rate,
                                                         double& faceValue) const
{
    return OnTerms(*this, &ICouponAmountCalculator::LongFirstAmount, bond, map, event, rate, faceValue);
}

double ICouponAmountCalculator::CalculateShortLastAmount(IBasicBond* bond, const CDealMap& map,
                                                         const CCouponEvent* event, double& rate,
                                                         double& faceValue) const
{
    return OnTerms(*this, &ICouponAmountCalculator::ShortLastAmount, bond, map, event, rate, faceValue);
}

double ICouponAmountCalculator::CalculateLongLastAmount(IBasicBond* bond, const CDealMap& map,
                                                        const CCouponEvent* event, double& rate,
                                                        double& faceValue) const
{
    return OnTerms(*this, &ICouponAmountCalculator::LongLastAmount, bond, map, event, rate, faceValue);
}

// ---- plans

void ICouponAmountCalculator::PlanAmounts(const TInstrumentTerms&, const CDealMap&, const std::vector<uint32_t>& coupons,
                                          TCouponPlan& plan) const
{
    // Coupons are appended to whatever the plan already holds, so the room asked for includes the
    // existing entries.
    plan.Coupons.reserve(plan.Coupons.size() + coupons.size());
    for (uint32_t e : coupons) {
        TCouponPlan::TCoupon c;
        // What is kept is a position in the map, not a pointer. The map must keep the same order
        // of events until the plan is valued.
        c.Event = e;
        plan.Coupons.push_back(c);
    }
}

void ICouponAmountCalculator::PlannedAmounts(const TInstrumentTerms& terms, const CDealMap& map, const TCouponPlan& plan,
                                             const TCouponMarket&, std::vector<TCouponFigures>& figures) const
{
    // figures[i] belongs to plan.Coupons[i]; what the vector held before is overwritten.
    figures.resize(plan.Coupons.size());
    for (std::size_t i = 0; i < plan.Coupons.size(); ++i) {
        TCouponFigures& f = figures[i];
        // The cast is unchecked, so a planned position must refer to a coupon event. Rate and face
        // value are written straight into the figures through the output parameters.
        f.Amount = Amount(terms, map, static_cast<const CCouponEvent&>(map.At(plan.Coupons[i].Event)), f.Rate,
                          f.FaceValue);
    }
}

bool ICouponAmountCalculator::ReadsRateEvents() const
{
    // Without a method to ask, the answer is true, so a caller assumes a dependence on rate events
    // rather than missing one.
    const RateCalculationMethodPtr method = GetRateCalculationMethod();
    return !method || method->ReadsRateEvents();
}

// The frequency is optional: with none, the year length comes from the basis and the two dates
// alone.
double CouponPeriodYear(const IDaysBasis& basis, const IPeriodFrequency* frequency, const CTamberDate& start,
                        const CTamberDate& end)
{
    return frequency ? basis.CouponDaysInYear(start, end, *frequency) : basis.BasisDaysInYear(start, end);
}

double CouponPeriodYear(const CStretchBasis& basis, const IPeriodFrequency* frequency, const CTamberDate& start,
                        const CTamberDate& end)
{
    return frequency ? basis.CouponDaysInYear(start, end, *frequency) : basis.BasisDaysInYear(start, end);
}

double FaceValueOverPeriod(const TInstrumentTerms& t, const CDealMap& map, const CCouponEvent& event)
{
    // The search also takes the event preceding the period, since a face value set earlier still
    // holds within it. The terms' face value is used only when the search yields nothing.
    const CDealMapEvent* fv = map.First(
        TEventRange::Between(event.AccrualStartDate, event.AccrualEndDate, EVENT_FACEVALUE).WithPreceding().WithoutVirtual());
    return fv ? fv->Value : t.FaceValue;
}

double FaceValueBeforeEnd(const TInstrumentTerms& t, const CDealMap& map, const CCouponEvent& event)
{
    // FindPrevious looks strictly before the date, so a change filed on the end date itself does
    // not count. With events filed at serials 90 and 100 and an end date of 100, the one at 90 is
    // used.
    CDealMap::Position it = map.FindPrevious(EVENT_FACEVALUE, event.EndDate);
    return it == map.End() ? t.FaceValue : it->second->Value;
}

TAccruedPeriod AccruedPeriodOf(const TInstrumentTerms& t, const CDealMap& map, const CCouponEvent& coupon)
{
    // Back over the quasi-coupon periods filed just before the coupon.
    const CCouponEvent* first = &coupon;
    // Each search is strictly before the last coupon found, so the walk always moves back and
    // ends. With a coupon at 400, virtual ones at 300 and 200 and a real one at 100, it stops with
    // first at 200.
    for (CDealMap::Position it = map.FindPrevious(EVENT_COUPON, first->NominalEventDate);
         it != map.End() && it->second->Virtual; it = map.FindPrevious(EVENT_COUPON, first->NominalEventDate))
        first = static_cast<const CCouponEvent*>(it->second.get());
    TAccruedPeriod p;
    // Dates are compared by whole day, so a time of day on either side does not hide the match.
    const bool fromDated = t.FirstStub && WholeDay(first->StartDate) == WholeDay(t.DatedDate);
    p.Start = fromDated ? FirstStubStart(t, *first) : first->AccrualStartDate;
    // Only a real coupon falling on maturity takes the last stub's end; a virtual one keeps its
    // own accrual end.
    const bool lastStubEnd = t.LastStub && !coupon.Virtual && WholeDay(coupon.NominalEventDate) == WholeDay(t.MaturityDate);
    p.End = lastStubEnd ? LastStubEnd(coupon) : coupon.AccrualEndDate;
    return p;
}

double LongFirstStubSum(const TInstrumentTerms& t, const CDealMap& map)
{
    const CTamberDate first = t.FirstCouponDate;
    // The search is strictly before its date, so one day is added to let a coupon on the first
    // coupon date itself be found.
    CDealMap::Position last = map.FindPrevious(EVENT_COUPON, first.AddDays(1));
    if (last == map.End())
        return 0.0;
    const double lastNominal = SerialOf(last->second->NominalEventDate);
    double sum = 0.0;
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it) {
        const CDealMapEvent& e = *it->second;
        // The last coupon is left out here and added after the loop, where it counts whether or
        // not it is virtual. Virtual values of 1 and 2 with a last value of 2 give 5.
        if (it->Kind == EVENT_COUPON && e.Virtual && it != last && SerialOf(e.NominalEventDate) <= lastNominal)
            sum += e.Value;
    }
    return sum + last->second->Value;
}

double LongLastStubSum(const TInstrumentTerms& t, const CDealMap& map, bool& found)
{
    CDealMap::Position it = map.FindNext(EVENT_COUPON, t.PenultimateCouponDate);
    // found reports any coupon after the penultimate date, virtual or not, so it can be true while
    // the sum stays zero.
    found = it != map.End();
    double sum = 0.0;
    for (; it != map.End(); ++it)
        if (it->Kind == EVENT_COUPON && it->second->Virtual)
            sum += it->second->Value;
    return sum;
}

CNormalCouponAmountCalculator::CNormalCouponAmountCalculator() : m_Method(boost::make_shared<CCompoundedRateCalculationMethod>()) {}

void CNormalCouponAmountCalculator::SetRateCalculationMethod(const RateCalculationMethodPtr& method)
{
    // The amount methods dereference m_Method without a check, so an empty one is refused here;
    // the constructor sets a default for the same reason.
    if (!method)
        throw CInvalidParameterError("Error - the rate calculation method cannot be empty", "CouponAmountCalculator");
    m_Method = method;
}

namespace {

// An equal coupon: the coupon rate over the periods a year on the face value.
TCouponFigures EqualCoupon(const TInstrumentTerms& t)
{
    TCouponFigures f;
    f.Rate = t.CouponRate;
    f.FaceValue = t.FaceValue;
    // A frequency is required here. A rate of 0.06 with 2 periods a year on a face value of 100
    // gives 3, however many days the period has.
    f.Amount = f.Rate / t.CouponFrequency->GetPeriodsInYear(365.0) * f.FaceValue;
    return f;
}

} // namespace

void CNormalCouponAmountCalculator::PlannedAmounts(const TInstrumentTerms& t, const CDealMap& map, const TCouponPlan& plan,
                                                   const TCouponMarket& market,
                                                   std::vector<TCouponFigures>& figures) const
{
    // An empty plan also goes to the base version, which just empties the figures, so the
    // frequency is not touched when there is nothing to value.
    if (!t.EqualCoupons || plan.Coupons.empty()) {
        ICouponAmountCalculator::PlannedAmounts(t, map, plan, market, figures);
        return;
    }
    // Equal coupons depend on the terms alone, so one result is computed and copied to each
    // planned coupon.
    figures.assign(plan.Coupons.size(), EqualCoupon(t));
}

double CNormalCouponAmountCalculator::Amount(const TInstrumentTerms& t, const CDealMap& map, const CCouponEvent& event,
                                             double& rate, double& faceValue) const
{
    if (t.EqualCoupons) {
        const TCouponFigures f = EqualCoupon(t);
        rate = f.Rate;
        faceValue = f.FaceValue;
        return f.Amount;
    }
    const IDaysBasis& basis = *t.CouponBasis;
    rate = m_Method->CalculateRate(event.AccrualStartDate, event.AccrualEndDate, map);
    faceValue = FaceValueOverPeriod(t, map, event);
    const double year =
        CouponPeriodYear(basis, t.CouponFrequency.get(), event.AccrualStartDate, event.AccrualEndDate);
    // A zero year length would divide by zero; the coupon then pays nothing, though the rate and
    // face value are already set for the caller.
    if (year == 0.0)
        return 0.0;
    // For example, 0.05 on 1000 over 181 days of a 362-day year gives 25.
    return rate * faceValue * basis.DaysBetween(event.AccrualStartDate, event.AccrualEndDate) / year;
}

namespace {

// Act/Act AFB counts a period over the year of its own dates, whatever notional period
// holds it.
bool CountsOverOwnDates(const IDaysBasis& basis) { return basis.GetBasis() == Basis_Act_Act_AFB; }

} // namespace

// Returns the days to divide a stub's days by. The rate is an in-out parameter: for equal coupons
// it becomes the rate per period, so callers must call this before they multiply by the rate.
double StubDenominator(const TInstrumentTerms& t, const CCouponEvent& event, const CTamberDate& start,
                       const CTamberDate& end, double& rate)
{
    const IDaysBasis& basis = *t.CouponBasis;
    // This test comes first, so it wins over equal coupons and leaves the rate annual.
    if (CountsOverOwnDates(basis))
        return basis.BasisDaysInYear(start, end);
    if (t.EqualCoupons) {
        const IPeriodFrequency& f = *t.CouponFrequency;
        // With 0.06 and 2 periods a year the rate becomes 0.03, set against the days of one full
        // period: 60 days of 180 on a face value of 100 pay 1.
        rate /= f.GetPeriodsInYear(365.0);
        return basis.DaysInPeriod(event.AccrualStartDate, event.AccrualEndDate, f);
    }
    return CouponPeriodYear(basis, t.CouponFrequency.get(), event.AccrualStartDate, event.AccrualEndDate);
}

// Follows the same cases as StubDenominator but leaves the rate annual, scaling the days instead:
// 2 periods of 180 days give 360, and 0.06 * 100 * 60 / 360 is again 1. The frequency is
// dereferenced before the cases are told apart, so it must be present.
double StubYear(const TInstrumentTerms& t, const CCouponEvent& event, const CTamberDate& start,
                const CTamberDate& end)
{
    const IDaysBasis& basis = *t.CouponBasis;
    const IPeriodFrequency& f = *t.CouponFrequency;
    if (CountsOverOwnDates(basis))
        return basis.BasisDaysInYear(start, end);
    if (t.EqualCoupons)
        return f.GetPeriodsInYear(365.0) * basis.DaysInPeriod(event.AccrualStartDate, event.AccrualEndDate, f);
    return CouponPeriodYear(basis, &f, event.AccrualStartDate, event.AccrualEndDate);
}

double CNormalCouponAmountCalculator::ShortFirstAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                       const CCouponEvent& event, double& rate,
                                                       double& faceValue) const
{
    // From the adjusted dated date to the adjusted coupon date, where the next period starts.
    const CTamberDate& start = FirstStubStart(t, event);
    rate = m_Method->CalculateRate(start, event.AccrualEndDate, map);
    faceValue = FaceValueBeforeEnd(t, map, event);
    // This may turn the rate into a rate per period, so it has to run before the product below,
    // and the caller receives the rescaled rate.
    const double denominator = StubDenominator(t, event, start, event.AccrualEndDate, rate);
    return rate * faceValue * t.CouponBasis->DaysBetween(start, event.AccrualEndDate) / denominator;
}

double CNormalCouponAmountCalculator::LongFirstAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                      const CCouponEvent& event, double& rate,
                                                      double& faceValue) const
{
    // The rate and face value are only reported to the caller; the amount itself is the sum of the
    // stored coupon values.
    AccrualPeriodRateAndFace(*m_Method, t, map, event, rate, faceValue);
    return LongFirstStubSum(t, map);
}

double CNormalCouponAmountCalculator::ShortLastAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                      const CCouponEvent& event, double& rate,
                                                      double& faceValue) const
{
    AccrualPeriodRateAndFace(*m_Method, t, map, event, rate, faceValue);
    // From the adjusted penultimate date, where the period before ends.
    const double denominator = StubDenominator(t, event, event.AccrualStartDate, LastStubEnd(event), rate);
    const double days = t.CouponBasis->DaysBetween(event.AccrualStartDate, LastStubEnd(event));
    // The rate here is the one StubDenominator left behind, per period for equal coupons.
    return days / denominator * rate * faceValue;
}

double CNormalCouponAmountCalculator::LongLastAmount(const TInstrumentTerms& t, const CDealMap& map,
                                                     const CCouponEvent& event, double& rate,
                                                     double& faceValue) const
{
    // Cleared first, so that the early return leaves defined values in both outputs.
    rate = 0.0;
    faceValue = 0.0;
    bool found = false;
    const double sum = LongLastStubSum(t, map, found);
    if (!found)
        return 0.0;
    AccrualPeriodRateAndFace(*m_Method, t, map, event, rate, faceValue);
    const double denominator = StubDenominator(t, event, event.AccrualStartDate, LastStubEnd(event), rate);
    const double days = t.CouponBasis->DaysBetween(event.AccrualStartDate, LastStubEnd(event));
    // The final broken period is added to the virtual coupons before it: with a sum of 3 and 60
    // days of 180 at 0.03 on 100, the stub pays 4.
    return days / denominator * rate * faceValue + sum;
}
