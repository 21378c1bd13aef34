/*
 * Turns a bond-like schedule into a strip of optlet events and, unless only dates are wanted,
 * prices those not yet paid. The constructor prepares the option once: it tells the model where
 * payment falls and installs an exercise style that can be changed. GenerateEvents then lays out
 * the unadjusted periods, derives each one's adjusted, reset and payment dates, and sets the
 * shared exercise to that optlet's strike and expiry before calling the model. Exercise and result
 * set are reused along the strip, so these steps must keep their order.
 */
#include "optlets/RegularOptletsBehaviour.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <framework/FrameworkErrors.h>
#include <framework/InstrumentTerms.h>
#include <framework/ScheduleDates.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "black/Optlet.h"
#include "optlets/OptletEvent.h"

namespace korrint {

namespace {

const char kSource[] = "RegularOptletsBehaviour";

// A frequency that does not advance would never end a strip; no real one comes near.
const size_t kMaxOptlets = 100000;

template <class T>
const boost::shared_ptr<T>& Required(const boost::shared_ptr<T>& p)
{
    if (!p)
        throw CInvalidParameterError(STR_InvalidParameter, kSource);
    return p;
}

// A null instrument ends in the same error as one without bond terms, since the cast of a null
// pointer is null. The reference is good only while the instrument lives.
const IBasicBond& BondTermsOf(const boost::shared_ptr<IInstrument>& instrument)
{
    const IBasicBond* bond = dynamic_cast<const IBasicBond*>(instrument.get());
    if (!bond)
        throw MakeUnsupportedInterfaceError<IBasicBond>(kSource);
    return *bond;
}

typedef std::pair<CTamberDate, CTamberDate> TPeriod;

void CheckCount(const std::vector<TPeriod>& periods)
{
    // Called after each regular period is added, so a loop that makes no headway stops at the
    // 100001st period.
    if (periods.size() > kMaxOptlets)
        throw CInvalidParameterError("Error - the reset frequency does not advance the schedule", kSource);
}

// An optlet's notional: a strip is bought, never sold, so a notional of 0 or below would
// price a strip that no one holds (the list holds finite numbers only).
double CheckedNotional(double notional, size_t period, int32_t listed)
{
    if (notional > 0.0)
        return notional;
    // A single listed notional serves the whole strip, so no period is named; otherwise the
    // zero-based index 2 is reported as period 3.
    if (listed <= 1)
        throw CInvalidParameterError("Error - the Notional must be a number greater than zero", kSource);
    throw CInvalidParameterError("Error - the Notional of period " + std::to_string(period + 1) +
                                     " must be a number greater than zero",
                                 kSource);
}

// The unadjusted periods of the strip, in date order.
std::vector<TPeriod> Periods(const IBasicBond& bond, bool forward)
{
    const IPeriodFrequency& f = *bond.GetCouponFrequency();
    const CTamberDate dated = bond.GetDatedDate(), maturity = bond.GetMaturityDate();
    // The regular part runs between the stub dates and each stub is one period outside it, so when
    // start equals end only the stubs come out.
    const CTamberDate start = bond.HasFirstStub() ? bond.GetFirstCouponDate() : dated;
    const CTamberDate end = bond.HasLastStub() ? bond.GetPenultimateCouponDate() : maturity;
    const int32_t s0 = start.GetWholeSerial(), e0 = end.GetWholeSerial();

    std::vector<TPeriod> periods;
    if (bond.HasFirstStub())
        periods.push_back(TPeriod(dated, start));
    if (forward) {
        // Every date is whole periods from the start and each period ends where the next
        // begins: one period on from a date cut to a month's end (30 June from 31 May)
        // would end a day or more before the next date rolled from the start (31 July).
        CTamberDate s = start;
        for (int32_t k = 1; s.GetWholeSerial() < e0; ++k) {
            CTamberDate next = f.GetNthNextPeriodStartDate(start, k);
            // The last period is cut at the end date: from 15 January by three months to 1
            // September, the third period is 15 July to 1 September.
            if (next.GetWholeSerial() >= e0)
                next = end;
            periods.push_back(TPeriod(s, next));
            CheckCount(periods);
            s = next;
        }
    } else {
        const size_t first = periods.size();
        CTamberDate e = end;
        for (int32_t k = 1; e.GetWholeSerial() > s0; ++k) {
            const CTamberDate s = k == 1 ? f.GetThisPeriodStartDate(end) : f.GetNthNextPeriodStartDate(end, -k);
            periods.push_back(TPeriod(s, e));
            CheckCount(periods);
            e = s;
        }
        // Built from the end backwards, these periods are in falling date order. Only they are
        // turned round, because a first stub already stands at the front.
        std::reverse(periods.begin() + static_cast<std::ptrdiff_t>(first), periods.end());
    }
    if (bond.HasLastStub())
        periods.push_back(TPeriod(end, maturity));
    return periods;
}

} // namespace

CRegularOptletsBehaviour::CRegularOptletsBehaviour(
    bool paymentAtPeriodEnd, bool forwardGeneration, const boost::shared_ptr<IRate>& forecastCurve,
    const boost::shared_ptr<IRate>& discountCurve, const boost::shared_ptr<CRateList>& notionals,
    const boost::shared_ptr<CRateList>& strikes, const boost::shared_ptr<IRate>& volatility,
    const IOptionPtr& option, const OffsetConventionPtr& resetOffset, bool datesOnly)
    : m_PaymentAtPeriodEnd(paymentAtPeriodEnd), m_ForwardGeneration(forwardGeneration),
      m_ForecastCurve(Required(forecastCurve)), m_DiscountCurve(Required(discountCurve)),
      m_Notionals(Required(notionals)), m_Strikes(Required(strikes)), m_Volatility(Required(volatility)),
      m_Option(Required(option)), m_ResetOffset(Required(resetOffset)), m_DatesOnly(datesOnly)
{
    m_Model = boost::dynamic_pointer_cast<IIROModel>(m_Option->GetModel());
    if (!m_Model)
        throw MakeUnsupportedInterfaceError<IIROModel>(kSource);
    m_Model->SetPaymentAtPeriodEnd(paymentAtPeriodEnd);
    const IExerciseStylePtr style = m_Option->GetExerciseStyle();
    m_Exercise = boost::dynamic_pointer_cast<COptletExercise>(style);
    // The option must hold the very object whose strike and expiry GenerateEvents changes, or the
    // model would price on stale terms. A style that is already a COptletExercise is kept.
    if (!m_Exercise) {
        m_Exercise.reset(
            new COptletExercise(style->GetStartDate(), style->GetExpiryDate(), style->getStrike(style->GetStartDate())));
        m_Option->SetExerciseStyle(m_Exercise);
    }
}

// Does not answer false: an instrument without bond terms throws.
bool CRegularOptletsBehaviour::SupportsInstrument(const boost::shared_ptr<IInstrument>& instrument) const
{
    BondTermsOf(instrument);
    return true;
}

void CRegularOptletsBehaviour::GenerateEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                                              const CTamberDate&, const CTamberDate& settlementDate,
                                              const CTamberDate&, const CTamberDate&)
{
    const IBasicBond& bond = BondTermsOf(instrument);
    const IBusinessDayConvention& convention = *bond.GetBusinessDayConvention();
    const IDaysBasis& basis = *bond.GetAccrualBasis();
    const CTamberDate& pricing = settlementDate;
    const int32_t v = pricing.GetWholeSerial();
    // Null in dates-only mode, where the loop moves on before using it.
    const CRateInstrument* underlying = m_DatesOnly ? nullptr : &OptletUnderlying(*m_Option, kSource);

    CheckScheduleHasBusinessDay(convention, bond.GetDatedDate().GetWholeSerial(),
                                bond.GetMaturityDate().GetWholeSerial(), kSource);
    const std::vector<TPeriod> periods = Periods(bond, m_ForwardGeneration);
    for (size_t i = 0; i < periods.size(); ++i) {
        const CTamberDate& s = periods[i].first;
        const CTamberDate& e = periods[i].second;
        // The reset offset counts from the adjusted start: if the convention moves a Saturday to
        // Monday, it counts from Monday.
        const CTamberDate adjustedStart = convention.GetAdjustedBusinessDay(s);
        CTamberDate reset;
        m_ResetOffset->Apply(reset, adjustedStart);
        const CTamberDate adjustedEnd = convention.GetAdjustedBusinessDay(e);
        const CTamberDate payment = m_PaymentAtPeriodEnd ? adjustedEnd : adjustedStart;
        const boost::shared_ptr<COptletEvent> event
            = map.MakeEvent<COptletEvent>(s, e, reset, adjustedStart, adjustedEnd, payment);
        if (m_DatesOnly) {
            map.Insert(event);
            continue;
        }

        const int32_t index = static_cast<int32_t>(i);
        // Set even for a period already over, so its notional is still checked and DaysToReset can
        // be negative.
        event->StrikeRate = m_Strikes->GetAt(index);
        event->FaceValue = CheckedNotional(m_Notionals->GetAt(index), i, m_Notionals->Count());
        event->Volatility = m_Volatility->Rate(reset);
        event->DaysToReset = reset.GetSerial() - pricing.GetSerial();
        // A period that ended before the pricing day is inserted with zero rate, value and greeks.
        // When payment falls at the start, a running period can have a rate but no value: start 1
        // March, end 1 June, pricing 15 April.
        if (adjustedEnd.GetWholeSerial() >= v) {
            event->ResetRate = underlying->GetResetRate(pricing, reset, adjustedEnd);
            m_Exercise->SetStrike(event->StrikeRate);
            const double days = basis.DaysBetween(adjustedStart, adjustedEnd);
            const double yearDays = basis.BasisDaysInYear(adjustedStart, adjustedEnd);
            event->DiscountFactor = m_DiscountCurve->DiscountFactor(pricing, adjustedEnd);
            // A rate already fixed is valued by the model too: it knows the payoff the
            // optlet makes at that rate, a barrier optlet's knock-in or knock-out included.
            if (payment.GetWholeSerial() >= v) {
                m_Exercise->SetExpiryDate(reset);
                m_Model->Calculate(m_Figures, *m_Option, pricing, reset, adjustedStart, adjustedEnd);
                // The model's figures are scaled by the year fraction: 90 days of 360 give a tau
                // of 0.25, and a figure of 0.004 on a face value of 1,000,000 gives 1,000. The
                // greeks take tau but not the face value. A year length of zero leaves them all at
                // zero.
                if (yearDays > 0.0) {
                    const double tau = days / yearDays;
                    event->Value = m_Figures.Get(0) * tau * event->FaceValue;
                    event->Delta = m_Figures.Get(1) * tau;
                    event->Gamma = m_Figures.Get(2) * tau;
                    event->Theta = m_Figures.Get(4) * tau;
                    event->Vega = m_Figures.Get(5) * tau;
                }
            }
        }
        map.Insert(event);
    }
}

} // namespace korrint
