#include "framework/legs/LegValuation.h"

#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include "framework/Bond.h"
#include "framework/CouponAmountCalculators.h"
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"
#include "framework/OffsetConventions.h"
#include "framework/ValuationPlan.h"
#include "framework/legs/LegFactory.h"
#include "framework/legs/RateSetBehaviours.h"

using namespace qvfw;

namespace {

CTamberDate DayAfter(const CTamberDate& d) { return CTamberDate(static_cast<double>(WholeDay(d) + 1)); }

} // namespace

CTamberDate InitialExchangeDate(const TInstrumentTerms& terms)
{
    return terms.BusinessDayConvention ? terms.BusinessDayConvention->GetAdjustedBusinessDay(terms.DatedDate)
                                       : terms.DatedDate;
}

TLegValue ValueLegPayments(const TInstrumentTerms& terms, const CDealMap& map, const CTamberDate& s, bool initialExchange,
                           const IRate& discountCurve, const IRate& exchangeRate, const TEventFigures* figures,
                           TEventFigures* out)
{
    TLegValue v;
    const CTamberDate after = DayAfter(s);
    const CTamberDate horizon(2.0 * terms.MaturityDate.GetSerial());
    const IOffsetConvention* exDividend = terms.ExDividendConvention.get();
    if (!exDividend)
        throw CNullPointerError("LegCalculator");

    // The coupons paid in the range, valued in the order of the actual-date range walk;
    // the face value in force on the day after settlement; and the face value in force
    // at each payment, found by moving forward rather than by a search.
    const TValuationPlan* plan = map.Plan();
    CActualDateLookup faceValues(map, EVENT_FACEVALUE, plan ? &plan->FaceValues : nullptr);
    const CFaceValueEvent* inForce = static_cast<const CFaceValueEvent*>(
        map.First(TEventRange::Between(after, after, EVENT_FACEVALUE).WithPreceding().WithoutVirtual()));

    // With no offset a coupon's offset date is its own date: the test is a comparison
    // of whole days, asked of no convention.
    const bool noOffset = exDividend->IsNoOffset();
    const bool inclusive = exDividend->IsInclusive();
    const int32_t settlementDay = WholeDay(s);

    double F = terms.FaceValue;
    bool notional = false;
    if (inForce) {
        F = inForce->Value;
        notional = inForce->Notional;
    }

    // Every amount and principal flow is converted by the exchange rate exactly here, once.
    // The face value goes out the day the first period starts, so that a leg paying its
    // notional at both ends is worth its margin and no more when it starts on a holiday.
    if (initialExchange && !notional) {
        const CTamberDate exchange = InitialExchangeDate(terms);
        if (WholeDay(s) < WholeDay(exchange)) {
            const double d0 = discountCurve.DiscountFactor(s, exchange);
            v.Value = -F * d0 * exchangeRate.Rate(exchange);
            v.PrincipalValue = -F * d0;
        }
    }

    // One coupon paid on the date given (its actual date), with the face value in force
    // from the day after; the coupon's own figures are read only where the valuation
    // gives none.
    const auto pay = [&](std::size_t position, const CCouponEvent* coupon, const CTamberDate& paid, bool isVirtual,
                         const CDealMapEvent* faceAfter) {
        const double D = discountCurve.DiscountFactor(s, paid);
        const double X = exchangeRate.Rate(paid);

        double amount = 0.0;
        if (!isVirtual) {
            const double value = figures ? figures[position].Value : coupon->Value;
            const double rateUsed = figures ? figures[position].RateUsed : coupon->RateUsed;
            const bool held = noOffset ? (inclusive ? settlementDay <= WholeDay(paid) : settlementDay < WholeDay(paid))
                                       : exDividend->IsBeforeOffsetDate(s, paid);
            if (held)
                amount = value;
            if (rateUsed != 0.0)
                v.Annuity += X * amount * D / rateUsed;
            else
                ++v.ZeroRateCoupons;
            const CFaceValueEvent* fv = static_cast<const CFaceValueEvent*>(faceAfter);
            if (fv && fv->Value != F) {
                if (!fv->Notional) {
                    amount += F - fv->Value;
                    v.PrincipalValue += (F - fv->Value) * X * D;
                }
                F = fv->Value;
            }
        }
        const double present = X * amount * D;
        v.Value += present;
        if (out) {
            TEventFigures& o = out[position];
            o.DiscountFactor = D;
            o.ExchangeRate = X;
            o.PresentValue = present;
        }
    };

    // The coupons paid in the range of actual dates, in the map's order: as the plan
    // lists them, each with its face value, else as the range walk meets them. One
    // loop pays them either way, so that the payment is worked out in line.
    std::vector<TValuationPlan::TPayment> walked;
    if (!plan) {
        map.ForEach(TEventRange::Between(after, horizon, EVENT_COUPON).ByActualDates(),
                    [&](std::size_t position, const ConstDealMapEventPtr& e) {
            const CCouponEvent& coupon = static_cast<const CCouponEvent&>(*e);
            walked.push_back({static_cast<uint32_t>(position), coupon.Virtual, 0.0, coupon.ActualEventDate.GetSerial(),
                              coupon.Virtual ? nullptr : faceValues.LastBefore(DayAfter(coupon.ActualEventDate))});
            return true;
        });
    }
    const double from = after.GetSerial(), to = horizon.GetSerial();
    for (const TValuationPlan::TPayment& p : plan ? plan->Payments : walked) {
        if (plan && p.Paid > to)
            break;
        if (plan && !(p.Paid >= from))
            continue;
        const CCouponEvent* coupon =
            figures ? nullptr : &static_cast<const CCouponEvent&>(map.At(static_cast<std::size_t>(p.Position)));
        pay(p.Position, coupon, CTamberDate(p.Paid), p.Virtual, p.FaceAfter);
    }
    return v;
}

bool CLegValuation::CanRevalue(const CBond& leg)
{
    const TValuationPlan* plan = leg.DealMap.Plan();
    return plan && plan->Coupons.Complete && plan->TermsRevision == leg.Terms().Revision;
}

CLegValuation::CLegValuation(const CBond& leg, const TValuationContext& market, const CTamberDate& valueDate,
                             const CTamberDate& settlementDate, bool initialExchange)
{
    if (!market.DiscountCurve)
        throw CNullPointerError(STR_NullPointer, "LegValuation");
    const TInstrumentTerms& terms = leg.Terms();
    const CDealMap& map = leg.DealMap;
    const std::size_t n = static_cast<std::size_t>(map.Count());
    m_Figures.resize(n);
    const bool revalue = market.ProjectionCurve || market.PastRates || market.CouponMargin;
    if (revalue && !CanRevalue(leg))
        throw CProgramFlowError("Error - the leg's stubs, or terms changed since its build, are worked out only "
                                "by a new build: it cannot be valued on other rate sources",
                                "LegValuation");
    const IRateSetSources* sources =
        market.ProjectionCurve || market.PastRates ? FindRateSetBehaviour(leg.DealMapFactory) : nullptr;
    const TCouponPlan* plan = revalue ? &map.Plan()->Coupons : nullptr;
    // The build's figures: what a valuation without rate sources keeps, and what one
    // with them starts from. The rate sets fixed again and the planned coupons worked
    // out again below are not read here.
    std::vector<double> values(n);
    const CDealMap::Position begin = map.Begin(), end = map.End();
    {
        std::size_t at = 0, planned = 0;
        const std::size_t plannedCount = plan ? plan->Coupons.size() : 0;
        for (CDealMap::Position it = begin; it != end; ++it, ++at) {
            if (sources && it->Kind == EVENT_RATESET)
                continue;
            if (plan && it->Kind == EVENT_COUPON) {
                while (planned < plannedCount && plan->Coupons[planned].Event < at)
                    ++planned;
                if (planned < plannedCount && plan->Coupons[planned].Event == at)
                    continue;
            }
            const CDealMapEvent& e = *it->second;
            TEventFigures& f = m_Figures[at];
            f.Value = values[at] = e.Value;
            if (it->Kind == EVENT_COUPON) {
                const CCouponEvent& coupon = static_cast<const CCouponEvent&>(e);
                f.RateUsed = coupon.RateUsed;
                f.Percentage = coupon.Percentage;
            }
        }
    }
    if (revalue) {
        std::vector<double>& rates = values;
        // The rate sets fixed again on the market's rate sources, the build's where it
        // gives none.
        if (sources) {
            const IRate& forward = market.ProjectionCurve ? *market.ProjectionCurve : *sources->GetForwardCurve();
            const IRate& past = market.PastRates ? *market.PastRates : *sources->GetPastRates();
            sources->RefixRateSets(map, terms, valueDate, forward, past, rates.data());
            std::size_t at = 0;
            for (CDealMap::Position it = begin; it != end; ++it, ++at)
                if (it->Kind == EVENT_RATESET)
                    m_Figures[at].Value = rates[at];
        }
        if (!terms.CouponAmountCalculator)
            throw MakeUnsupportedInterfaceError<ICouponAmountCalculator>("LegValuation");
        TCouponMarket coupons;
        coupons.RateValues = rates.data();
        coupons.CouponMargin = market.CouponMargin;
        std::vector<TCouponFigures> amounts;
        terms.CouponAmountCalculator->PlannedAmounts(terms, map, *plan, coupons, amounts);
        for (std::size_t i = 0; i < amounts.size(); ++i) {
            const TCouponPlan::TCoupon& c = plan->Coupons[i];
            TEventFigures& f = m_Figures[c.Event];
            f.RateUsed = amounts[i].Rate;
            f.Percentage = PercentageOfFace(amounts[i].Amount, amounts[i].FaceValue);
            f.Value = amounts[i].Amount * c.AmountFactor;
        }
    }
    const CRate unit(1.0);
    m_Value = ValueLegPayments(terms, map, settlementDate, initialExchange, *market.DiscountCurve,
                               market.ExchangeRate ? *market.ExchangeRate : static_cast<const IRate&>(unit),
                               m_Figures.data(), m_Figures.data());
}
