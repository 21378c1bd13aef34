#include "framework/CouponAmountCalculators.h"
#include <boost/make_shared.hpp>
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"

#include <cmath>

using namespace qvfw;

namespace {

void CheckArguments(IBasicBond* bond, const CCouponEvent* event)
{
    if (!bond || !event)
        throw CInvalidParameterError("Error - the coupon calculation needs an instrument and a coupon event",
                                     "CouponAmountCalculator");
}

// The rate over the coupon's accrual period and the face value before its end,
// which most stubs pay on.
void AccrualPeriodRateAndFace(const IRateCalculationMethod& method, IBasicBond* bond, const CDealMap& map,
                              const CCouponEvent& event, double& rate, double& faceValue)
{
    rate = method.CalculateRate(event.AccrualStartDate, event.AccrualEndDate, map);
    faceValue = FaceValueBeforeEnd(bond, map, event);
}

} // namespace

void ICouponAmountCalculator::PlanAmounts(IBasicBond*, const CDealMap&, const std::vector<const CCouponEvent*>& coupons,
                                          TCouponPlan& plan) const
{
    plan.Coupons.reserve(plan.Coupons.size() + coupons.size());
    for (const CCouponEvent* e : coupons) {
        TCouponPlan::TCoupon c;
        c.Event = e;
        plan.Coupons.push_back(c);
    }
}

void ICouponAmountCalculator::PlannedAmounts(IBasicBond* bond, const CDealMap& map, const TCouponPlan& plan,
                                             std::vector<TCouponFigures>& figures) const
{
    figures.resize(plan.Coupons.size());
    for (std::size_t i = 0; i < plan.Coupons.size(); ++i) {
        TCouponFigures& f = figures[i];
        f.Amount = CalculateAmount(bond, map, plan.Coupons[i].Event, f.Rate, f.FaceValue);
    }
}

bool ICouponAmountCalculator::ReadsRateEvents() const
{
    const RateCalculationMethodPtr method = GetRateCalculationMethod();
    return !method || method->ReadsRateEvents();
}

double CouponPeriodYear(const IDaysBasis& basis, const IPeriodFrequency* frequency, const CTamberDate& start,
                        const CTamberDate& end)
{
    return frequency ? basis.CouponDaysInYear(start, end, *frequency) : basis.BasisDaysInYear(start, end);
}

double FaceValueOverPeriod(IBasicBond* bond, const CDealMap& map, const CCouponEvent& event)
{
    const CDealMapEvent* fv = map.First(
        TEventRange::Between(event.AccrualStartDate, event.AccrualEndDate, EVENT_FACEVALUE).WithPreceding().WithoutVirtual());
    return fv ? fv->Value : bond->GetFaceValue();
}

double FaceValueBeforeEnd(IBasicBond* bond, const CDealMap& map, const CCouponEvent& event)
{
    CDealMap::Position it = map.FindPrevious(EVENT_FACEVALUE, event.EndDate);
    return it == map.End() ? bond->GetFaceValue() : it->second->Value;
}

double LongFirstStubSum(IBasicBond* bond, const CDealMap& map)
{
    const CTamberDate first = bond->GetFirstCouponDate();
    CDealMap::Position last = map.FindPrevious(EVENT_COUPON, first.AddDays(1));
    if (last == map.End())
        return 0.0;
    const double lastNominal = SerialOf(last->second->NominalEventDate);
    double sum = 0.0;
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it) {
        const CDealMapEvent& e = *it->second;
        if (e.GetEventType() == EVENT_COUPON && e.Virtual && it != last && SerialOf(e.NominalEventDate) <= lastNominal)
            sum += e.Value;
    }
    return sum + last->second->Value;
}

double LongLastStubSum(IBasicBond* bond, const CDealMap& map, bool& found)
{
    CDealMap::Position it = map.FindNext(EVENT_COUPON, bond->GetPenultimateCouponDate());
    found = it != map.End();
    double sum = 0.0;
    for (; it != map.End(); ++it)
        if (it->second->GetEventType() == EVENT_COUPON && it->second->Virtual)
            sum += it->second->Value;
    return sum;
}

CNormalCouponAmountCalculator::CNormalCouponAmountCalculator() : m_Method(boost::make_shared<CCompoundedRateCalculationMethod>()) {}

void CNormalCouponAmountCalculator::SetRateCalculationMethod(const RateCalculationMethodPtr& method)
{
    if (!method)
        throw CInvalidParameterError("Error - the rate calculation method cannot be empty", "CouponAmountCalculator");
    m_Method = method;
}

namespace {

// An equal coupon: the coupon rate over the periods a year on the face value.
TCouponFigures EqualCoupon(IBasicBond* bond)
{
    TCouponFigures f;
    f.Rate = bond->GetCouponRate();
    f.FaceValue = bond->GetFaceValue();
    f.Amount = f.Rate / bond->GetCouponFrequency()->GetPeriodsInYear(365.0) * f.FaceValue;
    return f;
}

} // namespace

void CNormalCouponAmountCalculator::PlannedAmounts(IBasicBond* bond, const CDealMap& map, const TCouponPlan& plan,
                                                   std::vector<TCouponFigures>& figures) const
{
    if (!bond || !bond->GetEqualCoupons() || plan.Coupons.empty()) {
        ICouponAmountCalculator::PlannedAmounts(bond, map, plan, figures);
        return;
    }
    for (const TCouponPlan::TCoupon& c : plan.Coupons)
        CheckArguments(bond, c.Event);
    figures.assign(plan.Coupons.size(), EqualCoupon(bond));
}

double CNormalCouponAmountCalculator::CalculateAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event,
                                                      double& rate, double& faceValue) const
{
    CheckArguments(bond, event);
    if (bond->GetEqualCoupons()) {
        const TCouponFigures f = EqualCoupon(bond);
        rate = f.Rate;
        faceValue = f.FaceValue;
        return f.Amount;
    }
    const boost::shared_ptr<IDaysBasis> basis = bond->GetCouponBasis();
    rate = m_Method->CalculateRate(event->AccrualStartDate, event->AccrualEndDate, map);
    faceValue = FaceValueOverPeriod(bond, map, *event);
    const double year = CouponPeriodYear(*basis, bond->GetCouponFrequency().get(), event->AccrualStartDate,
                                         event->AccrualEndDate);
    if (year == 0.0)
        return 0.0;
    return rate * faceValue * basis->DaysBetween(event->AccrualStartDate, event->AccrualEndDate) / year;
}

double StubDenominator(IBasicBond* bond, const CCouponEvent& event, double& rate)
{
    const boost::shared_ptr<IDaysBasis> basis = bond->GetCouponBasis();
    if (bond->GetEqualCoupons()) {
        const boost::shared_ptr<IPeriodFrequency> f = bond->GetCouponFrequency();
        rate /= f->GetPeriodsInYear(365.0);
        return basis->DaysInPeriod(event.AccrualStartDate, event.AccrualEndDate, *f);
    }
    return CouponPeriodYear(*basis, bond->GetCouponFrequency().get(), event.AccrualStartDate, event.AccrualEndDate);
}

double StubYear(IBasicBond* bond, const CCouponEvent& event)
{
    const boost::shared_ptr<IDaysBasis> basis = bond->GetCouponBasis();
    const boost::shared_ptr<IPeriodFrequency> f = bond->GetCouponFrequency();
    if (bond->GetEqualCoupons())
        return f->GetPeriodsInYear(365.0) * basis->DaysInPeriod(event.AccrualStartDate, event.AccrualEndDate, *f);
    return CouponPeriodYear(*basis, f.get(), event.AccrualStartDate, event.AccrualEndDate);
}

double CNormalCouponAmountCalculator::CalculateShortFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                                const CCouponEvent* event, double& rate,
                                                                double& faceValue) const
{
    CheckArguments(bond, event);
    const CTamberDate dated = bond->GetDatedDate();
    rate = m_Method->CalculateRate(dated, event->AccrualEndDate, map);
    faceValue = FaceValueBeforeEnd(bond, map, *event);
    const double denominator = StubDenominator(bond, *event, rate);
    return rate * faceValue * bond->GetCouponBasis()->DaysBetween(dated, event->EndDate) / denominator;
}

double CNormalCouponAmountCalculator::CalculateLongFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                               const CCouponEvent* event, double& rate,
                                                               double& faceValue) const
{
    CheckArguments(bond, event);
    AccrualPeriodRateAndFace(*m_Method, bond, map, *event, rate, faceValue);
    return LongFirstStubSum(bond, map);
}

double CNormalCouponAmountCalculator::CalculateShortLastAmount(IBasicBond* bond, const CDealMap& map,
                                                               const CCouponEvent* event, double& rate,
                                                               double& faceValue) const
{
    CheckArguments(bond, event);
    AccrualPeriodRateAndFace(*m_Method, bond, map, *event, rate, faceValue);
    const double denominator = StubDenominator(bond, *event, rate);
    const double days = bond->GetCouponBasis()->DaysBetween(event->StartDate, bond->GetMaturityDate());
    return days / denominator * rate * faceValue;
}

double CNormalCouponAmountCalculator::CalculateLongLastAmount(IBasicBond* bond, const CDealMap& map,
                                                              const CCouponEvent* event, double& rate,
                                                              double& faceValue) const
{
    CheckArguments(bond, event);
    rate = 0.0;
    faceValue = 0.0;
    bool found = false;
    const double sum = LongLastStubSum(bond, map, found);
    if (!found)
        return 0.0;
    AccrualPeriodRateAndFace(*m_Method, bond, map, *event, rate, faceValue);
    const double denominator = StubDenominator(bond, *event, rate);
    const double days = bond->GetCouponBasis()->DaysBetween(event->AccrualStartDate, bond->GetMaturityDate());
    return days / denominator * rate * faceValue + sum;
}
