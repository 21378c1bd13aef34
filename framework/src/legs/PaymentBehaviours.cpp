/*
 * Fills a deal map with periodic payments due at the start of their periods, derives face values
 * from the coupons found there, and sets discount factors and exchange rates on later coupons.
 * Payments are filed as coupon events, the kind the other two behaviours look for. The deal map is
 * the only state they share, so the order of calls matters: coupons must be in the map before face
 * values are generated or discounting runs, and face values must be there before their changes are
 * worked out.
 */
#include "framework/legs/PaymentBehaviours.h"

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>
#include <boost/make_shared.hpp>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"
#include "framework/InstrumentTerms.h"
#include "framework/ScheduleDates.h"

using namespace qvfw;

namespace {

const char* const kPaymentSource = "RegularPaymentBehaviour";

// Files one payment for the period from start to end. It falls due at the start: the nominal date
// is the raw start, while the actual, accrual start and discount dates all share the adjusted
// start.
void InsertPayment(CDealMap& map, const IBusinessDayConvention& bdc, const IRate& price, const IRate& quantity,
                   bool forwardPrice, const CTamberDate& valueDate, const CTamberDate& start,
                   const CTamberDate& end)
{
    boost::shared_ptr<CCouponEvent> e = map.MakeEvent<CCouponEvent>();
    e->StartDate = start;
    e->EndDate = end;
    e->NominalEventDate = start;
    e->ActualEventDate = bdc.GetAdjustedBusinessDay(start);
    e->AccrualStartDate = e->ActualEventDate;
    e->AccrualEndDate = bdc.GetAdjustedBusinessDay(end);
    e->DiscountDate = e->ActualEventDate;

    double rate = 0.0;
    // A payment whose unadjusted start lies before the value date keeps a rate of 0, so it is
    // still filed but with a value of 0. One starting on the value date itself is priced.
    if (WholeDay(start) >= WholeDay(valueDate))
        rate = forwardPrice ? price.ForwardRate(valueDate, start, end, 365.0) : price.Rate(e->ActualEventDate);
    e->RateUsed = rate;
    // The quantity is read at the adjusted date, even when the price is a forward over the raw
    // dates. A rate of 2.5 on a quantity of 1000 gives 2500.
    e->Value = rate * quantity.Rate(e->ActualEventDate);
    e->Virtual = false;
    e->Customised = false;
    // Filed last, when every figure is set, because the move gives up the local pointer.
    map.File(std::move(e));
}

} // namespace

CRegularPaymentBehaviour::CRegularPaymentBehaviour(const boost::shared_ptr<IRate>& priceSource,
                                                   const boost::shared_ptr<IRate>& quantity, bool forwardPrice)
    : m_ForwardPrice(forwardPrice), m_Quantity(quantity), m_PriceSource(priceSource)
{
    // GenerateEvents dereferences both sources without a further check, so null is refused here.
    if (!priceSource || !quantity)
        throw CInvalidParameterError(STR_NullPointer, kPaymentSource);
}

bool CRegularPaymentBehaviour::SupportsInstrument(const boost::shared_ptr<IInstrument>& instrument) const
{
    // A null instrument is answered with false rather than an exception.
    if (!instrument)
        return false;
    const CTermsView t(instrument.get());
    return t->Offers(TInstrumentTerms::HAS_BASIC_BOND | TInstrumentTerms::HAS_BUILD_FORWARD);
}

void CRegularPaymentBehaviour::GenerateEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                                              const CTamberDate& valueDate, const CTamberDate&,
                                              const CTamberDate& periodStartDate, const CTamberDate&)
{
    const CTermsView terms(instrument.get());
    const TInstrumentTerms& bond = *terms;
    RequireTerm<IBasicBond>(bond, TInstrumentTerms::HAS_BASIC_BOND, kPaymentSource);
    RequireTerm<IHasBuildForward>(bond, TInstrumentTerms::HAS_BUILD_FORWARD, kPaymentSource);

    const boost::shared_ptr<IPeriodFrequency>& frequency = bond.CouponFrequency;
    const boost::shared_ptr<IBusinessDayConvention>& bdc = bond.BusinessDayConvention;
    // The checks above concern the terms offered; these pointers can still be null and are
    // dereferenced below.
    if (!frequency || !bdc)
        throw CInvalidParameterError(STR_InvalidParameter, STR_Unknown);

    const int32_t dated = WholeDay(bond.DatedDate);
    const int32_t first = WholeDay(bond.FirstCouponDate);
    const int32_t penultimate = WholeDay(bond.PenultimateCouponDate);
    const int32_t maturity = WholeDay(bond.MaturityDate);
    const bool firstStub = bond.FirstStub;
    const bool lastStub = bond.LastStub;
    CheckScheduleHasBusinessDay(*bdc, dated, maturity, kPaymentSource);

    // The schedule is asked for from the earlier of the two dates, so a period start before the
    // value date still gets its payments.
    int32_t w = std::min(WholeDay(valueDate), WholeDay(periodStartDate));
    // With a last stub, the starting day is held strictly before the penultimate date: with
    // penultimate 500, a start of 520 becomes 499.
    if (lastStub && w >= penultimate)
        w = penultimate - 1;

    // Payments never roll to month ends.
    const TCouponSchedule schedule = GenerateCouponDates(w, dated, first, penultimate, maturity,
                                                         bond.BuildForward, firstStub, lastStub, false,
                                                         frequency);

    // A serial of 0 means the date is not set, so the regular periods then run from the dated date
    // or up to maturity.
    const int32_t a = first != 0 ? first : dated;
    const int32_t z = penultimate != 0 ? penultimate : maturity;
    auto add = [&](int32_t s, int32_t e) {
        InsertPayment(map, *bdc, *m_PriceSource, *m_Quantity, m_ForwardPrice, valueDate,
                      CTamberDate(static_cast<double>(s)), CTamberDate(static_cast<double>(e)));
    };
    // Schedule dates before the first regular date are passed over. With dates 10, 20, 30, 40, a =
    // 20 and z = 40, the periods laid are 20 to 30 and 30 to 40.
    TCouponSchedule::const_iterator it = schedule.lower_bound(a);
    if (it != schedule.end()) {
        TCouponSchedule::const_iterator next = it;
        // Two neighbouring dates make a period, so a single remaining date lays none.
        for (++next; next != schedule.end(); ++it, ++next) {
            add(*it, *next);
            // Tested after the period is added, so the one ending on z is kept and nothing beyond
            // it is laid.
            if (*next == z)
                break;
        }
    }
    // The walk covers only the regular periods, so each stub is added from its own two dates.
    if (firstStub)
        add(dated, first);
    if (lastStub)
        add(penultimate, maturity);
}

// ---------------------------------------------------------------------------

CCouponBasedFaceValueBehaviour::CCouponBasedFaceValueBehaviour(const boost::shared_ptr<IRate>& notionalSchedule,
                                                               bool notional)
    : m_NotionalSchedule(notionalSchedule), m_Notional(notional)
{
    if (!notionalSchedule)
        throw CInvalidParameterError(STR_NullPointer, "CouponBasedFaceValueBehaviour");
}

namespace {

// The events of one kind in the order a re-filed copy of them would hold them. The
// map keeps them alive.
std::vector<const CDealMapEvent*> EventsOfKind(const CDealMap& map, int32_t mask)
{
    std::vector<const CDealMapEvent*> events;
    // The count covers events of every kind, so it is an upper bound that avoids regrowth.
    events.reserve(static_cast<std::size_t>(map.Count()));
    map.ForEach(TEventRange::All(mask), [&events](const ConstDealMapEventPtr& e) {
        events.push_back(e.get());
        return true;
    });
    return events;
}

} // namespace

void CCouponBasedFaceValueBehaviour::GenerateEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                                                    const CTamberDate&, const CTamberDate&, const CTamberDate&,
                                                    const CTamberDate&)
{
    const CTermsView terms(instrument.get());
    // Without a maturity term this is 0, which switches off the maturity test in the loop.
    const int32_t maturity = terms->Offers(TInstrumentTerms::HAS_MATURITY_DATE) ? WholeDay(terms->MaturityDate) : 0;
    // Gathered first: the new events go into the same map.
    for (const CDealMapEvent* e : EventsOfKind(map, EVENT_COUPON)) {
        const CCouponEvent* coupon = EventAs<CCouponEvent>(e);
        if (!coupon)
            continue;
        // The face value is dated, and the notional read, at the coupon's accrual start.
        const CTamberDate d = coupon->AccrualStartDate;
        // Nothing is outstanding from maturity on: a part of a stub adjusted onto or past
        // it carries no face value, which would hide the repayment there.
        if (maturity != 0 && WholeDay(d) >= maturity)
            continue;
        // Laid in the map's store: a leg files one per coupon. Filed and acting on the
        // date, with no change until the adjustment.
        map.File(map.MakeEvent<CFaceValueEvent>(d, d, m_NotionalSchedule->Rate(d), m_Notional));
    }
}

void CCouponBasedFaceValueBehaviour::AdjustEvents(CDealMap& map, const boost::shared_ptr<IInstrument>&,
                                                  const CTamberDate&, const CTamberDate&, const CTamberDate&,
                                                  const CTamberDate&)
{
    // Only the figures of the events change, never the map's order: each is completed as
    // the walk meets it.
    double previous = 0.0;
    map.ForEach(TEventRange::All(EVENT_FACEVALUE), [&](const ConstDealMapEventPtr& e) {
        CFaceValueEvent& fv = map.Edit(static_cast<const CFaceValueEvent&>(*e));
        // With no earlier face value, or after one of 0, the whole value counts as the change,
        // which also avoids dividing by 0. Values of 100, 80, 80 give changes of 100, -20, 0 and
        // percentages of 100, -20, 0.
        if (previous == 0.0) {
            fv.Change = fv.Value;
            fv.PercentageChange = 100.0;
        } else {
            fv.Change = fv.Value - previous;
            fv.PercentageChange = fv.Change / previous * 100.0;
        }
        previous = fv.Value;
        return true;
    });
}

// ---------------------------------------------------------------------------

CPaymentDiscountBehaviour::CPaymentDiscountBehaviour(const boost::shared_ptr<IRate>& discountCurve,
                                                     const boost::shared_ptr<IRate>& exchangeRate)
    : m_DiscountCurve(discountCurve), m_ExchangeRate(exchangeRate)
{
    if (!discountCurve || !exchangeRate)
        throw CInvalidParameterError(STR_NullPointer, "PaymentDiscountBehaviour");
}

void CPaymentDiscountBehaviour::AdjustEvents(CDealMap& map, const boost::shared_ptr<IInstrument>& instrument,
                                             const CTamberDate&, const CTamberDate& settlementDate, const CTamberDate&,
                                             const CTamberDate&)
{
    const CTermsView terms(instrument.get());
    const CTamberDate maturity = terms->MaturityDate;
    // On or past maturity there is nothing left to discount.
    if (!(WholeDay(settlementDate) < WholeDay(maturity)))
        return;
    // Starts on the day after settlement, so a coupon paid on the settlement day keeps its
    // figures.
    const CTamberDate after(static_cast<double>(WholeDay(settlementDate) + 1));
    // Twice the maturity serial lies far beyond maturity, so a final coupon whose actual date is
    // adjusted past maturity is still reached.
    const CTamberDate horizon(2.0 * maturity.GetSerial());
    // Only the coupons' figures change, never the map's order: each is completed as the
    // walk meets it.
    map.ForEach(TEventRange::Between(after, horizon, EVENT_COUPON).ByActualDates(),
                [&](const ConstDealMapEventPtr& c) {
                    CCouponEvent& e = map.Edit(static_cast<const CCouponEvent&>(*c));
                    // Discounted from the actual payment date back to settlement, not to the value
                    // date.
                    e.DiscountFactor = m_DiscountCurve->DiscountFactor(settlementDate, e.ActualEventDate);
                    e.ExchangeRate = m_ExchangeRate->Rate(e.ActualEventDate);
                    return true;
                });
}
