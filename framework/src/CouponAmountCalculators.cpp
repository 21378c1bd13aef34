#include "framework/CouponAmountCalculators.h"
#include <boost/make_shared.hpp>
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Bit for bit: a record holds only while every date it read is exactly as it was.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void RecordedDates(const CDealMapEvent& e, int32_t kind, double (&dates)[3])
{
    dates[0] = dates[1] = dates[2] = 0.0;
    if (kind == EVENT_COUPON) {
        const CCouponEvent& c = static_cast<const CCouponEvent&>(e);
        dates[0] = SerialOf(c.AccrualStartDate);
        dates[1] = SerialOf(c.AccrualEndDate);
        dates[2] = SerialOf(c.ActualEventDate);
    } else if (kind == EVENT_RATESET) {
        const CRateSetEvent& r = static_cast<const CRateSetEvent&>(e);
        dates[0] = SerialOf(r.ActualEventDate);
        dates[1] = SerialOf(r.RateStartDate);
        dates[2] = SerialOf(r.RateEndDate);
    } else if (kind == EVENT_RATE) {
        dates[0] = SerialOf(e.ActualEventDate);
    }
}

// The first laid-out event whose key is not before the date: the index std::lower_bound
// gives, searched from the answer for a nearby date. The coupons ask in key order,
// so the answer is usually a step or two from the last.
std::size_t FirstFrom(const std::vector<TCouponAmountRecord::TEvent>& events, double date, std::size_t& hint)
{
    const std::size_t n = events.size();
    std::size_t lo = 0, hi = n;
    std::size_t i = std::min(hint, n);
    if (i > 0 && !(events[i - 1].Key < date)) {
        hi = i - 1;
    } else {
        for (int steps = 0; i < n && events[i].Key < date; ++i, ++steps)
            if (steps == 4) {
                lo = i + 1;
                break;
            }
        if (lo == 0) {
            hint = i;
            return i;
        }
    }
    hint = static_cast<std::size_t>(
        std::lower_bound(events.begin() + static_cast<std::ptrdiff_t>(lo),
                         events.begin() + static_cast<std::ptrdiff_t>(hi), date,
                         [](const TCouponAmountRecord::TEvent& e, double d) { return e.Key < d; }) -
        events.begin());
    return hint;
}

} // namespace

bool ICouponAmountCalculator::RecordAmounts(IBasicBond*, const CDealMap&, TCouponAmountRecord& record) const
{
    record.Clear();
    return false;
}

void TCouponAmountRecord::Clear()
{
    Calculator = Instrument = nullptr;
    Method.reset();
    Bases[0].reset();
    Bases[1].reset();
    Events.clear();
    Stretches.clear();
    Coupons.clear();
}

bool TCouponAmountRecord::LayOut(const CDealMap& map)
{
    Clear();
    Events.reserve(static_cast<std::size_t>(map.Count()));
    std::size_t coupons = 0;
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it) {
        const CDealMapEvent& e = *it->second;
        // The test of DealMapFiledAtNominal: a key that compares with nothing fails it.
        if (it->first.GetSerial() != e.NominalEventDate.GetSerial()) {
            Clear();
            return false;
        }
        TEvent t;
        t.Event = &e;
        t.Key = it->first.GetSerial();
        t.Kind = e.GetEventType();
        RecordedDates(e, t.Kind, t.Dates);
        t.Virtual = e.Virtual;
        t.Customised = e.Customised;
        Events.push_back(t);
        coupons += t.Kind == EVENT_COUPON ? 1 : 0;
    }
    Coupons.reserve(coupons);
    Stretches.reserve(2 * coupons);
    return true;
}

bool TCouponAmountRecord::StillHolds(const CDealMap& map) const
{
    if (static_cast<std::size_t>(map.Count()) != Events.size())
        return false;
    std::vector<TEvent>::const_iterator t = Events.begin();
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it, ++t) {
        const CDealMapEvent& e = *it->second;
        // The kind too: another event may have taken a freed event's address.
        if (&e != t->Event || !SameBits(it->first.GetSerial(), t->Key) ||
            !SameBits(e.NominalEventDate.GetSerial(), t->Key) || e.GetEventType() != t->Kind)
            return false;
        switch (t->Kind) {
        case EVENT_COUPON: {
            const CCouponEvent& c = static_cast<const CCouponEvent&>(e);
            if (c.Customised != t->Customised || !SameBits(SerialOf(c.AccrualStartDate), t->Dates[0]) ||
                !SameBits(SerialOf(c.AccrualEndDate), t->Dates[1]) ||
                !SameBits(SerialOf(c.ActualEventDate), t->Dates[2]))
                return false;
            break;
        }
        case EVENT_RATESET: {
            const CRateSetEvent& r = static_cast<const CRateSetEvent&>(e);
            if (r.Virtual != t->Virtual || !SameBits(SerialOf(r.ActualEventDate), t->Dates[0]) ||
                !SameBits(SerialOf(r.RateStartDate), t->Dates[1]) || !SameBits(SerialOf(r.RateEndDate), t->Dates[2]))
                return false;
            break;
        }
        case EVENT_RATE:
            if (e.Virtual != t->Virtual || !SameBits(SerialOf(e.ActualEventDate), t->Dates[0]))
                return false;
            break;
        default:
            // A face value is read for its value alone, on replay.
            break;
        }
    }
    return true;
}

void TCouponAmountRecord::PeriodEvents(const CTamberDate& startDate, const CTamberDate& endDate,
                                       std::vector<uint32_t>& out, std::size_t& hint) const
{
    // ForEachInRange over a map filed at nominal, from the start to the day before the
    // end's whole day, with the event before the range and without virtual events.
    out.clear();
    const int32_t mask = EVENT_RATE | EVENT_RATESET;
    const double from = startDate.GetSerial();
    const double to = CTamberDate(static_cast<double>(WholeDay(endDate) - 1)).GetSerial();
    const std::size_t n = Events.size();
    const std::size_t first = std::isnan(from) ? n : FirstFrom(Events, from, hint);
    for (std::size_t back = first; back-- > 0;)
        if ((Events[back].Kind & mask) != 0) {
            out.push_back(static_cast<uint32_t>(back));
            break;
        }
    for (std::size_t i = first; i < n && !(Events[i].Key > to); ++i)
        if ((Events[i].Kind & mask) != 0 && !Events[i].Virtual)
            out.push_back(static_cast<uint32_t>(i));
}

const CDealMapEvent* TCouponAmountRecord::FaceAtStart(const CCouponEvent& coupon, std::size_t& hint) const
{
    // CDealMap::FindPrevious: the last face value filed before the day after the start.
    for (std::size_t i = FirstFrom(Events, coupon.AccrualStartDate.AddDays(1).GetSerial(), hint);
         i-- > 0;)
        if ((Events[i].Kind & EVENT_FACEVALUE) != 0)
            return Events[i].Event;
    return nullptr;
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

double FaceValueAtStart(IBasicBond* bond, const CDealMap& map, const CCouponEvent& event)
{
    CDealMap::Position it = map.FindPrevious(EVENT_FACEVALUE, event.AccrualStartDate.AddDays(1));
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

double CNormalCouponAmountCalculator::CalculateAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event,
                                                      double& rate, double& faceValue) const
{
    CheckArguments(bond, event);
    if (bond->GetEqualCoupons()) {
        rate = bond->GetCouponRate();
        faceValue = bond->GetFaceValue();
        return rate / bond->GetCouponFrequency()->GetPeriodsInYear(365.0) * faceValue;
    }
    const boost::shared_ptr<IDaysBasis> basis = bond->GetCouponBasis();
    rate = m_Method->CalculateRate(event->AccrualStartDate, event->AccrualEndDate, map);
    faceValue = FaceValueOverPeriod(bond, map, *event);
    const double year = basis->BasisDaysInYear(event->AccrualStartDate, event->AccrualEndDate);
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
    return basis->BasisDaysInYear(event.AccrualStartDate, event.AccrualEndDate);
}

double CNormalCouponAmountCalculator::CalculateShortFirstAmount(IBasicBond* bond, const CDealMap& map,
                                                                CCouponEvent* event, double& rate,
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
                                                               CCouponEvent* event, double& rate,
                                                               double& faceValue) const
{
    CheckArguments(bond, event);
    AccrualPeriodRateAndFace(*m_Method, bond, map, *event, rate, faceValue);
    return LongFirstStubSum(bond, map);
}

double CNormalCouponAmountCalculator::CalculateShortLastAmount(IBasicBond* bond, const CDealMap& map,
                                                               CCouponEvent* event, double& rate,
                                                               double& faceValue) const
{
    CheckArguments(bond, event);
    AccrualPeriodRateAndFace(*m_Method, bond, map, *event, rate, faceValue);
    const double denominator = StubDenominator(bond, *event, rate);
    const double days = bond->GetCouponBasis()->DaysBetween(event->StartDate, bond->GetMaturityDate());
    return days / denominator * rate * faceValue;
}

double CNormalCouponAmountCalculator::CalculateLongLastAmount(IBasicBond* bond, const CDealMap& map,
                                                              CCouponEvent* event, double& rate,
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
