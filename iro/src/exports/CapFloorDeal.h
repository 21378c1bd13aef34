// The strip of optlets behind the cap, floor, collar and barrier exports: the terms as the
// exports take them, their checks, and the deal map of one optlet per reset period, built
// on a rate instrument and priced as of the settlement date by the model given.
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include <framework/DealMap.h>
#include <tovic/Calendar.h>
#include <tovic/Rate.h>
#include <tovic/RateList.h>

#include "black/BlackFormula.h"
#include "core/Model.h"
#include "korrint/KorrintExports.h"
#include "optlets/OptletEvent.h"

namespace korrint {

struct TCapFloorTerms {
    bool Cap = true; // the option's call flag: a cap (the barrier strips pass false)
    double ValueDate = 0.0;
    double SettlementDate = 0.0;
    double EffectiveDate = 0.0;
    double FirstCouponDate = 0.0; // 0: derived from the schedule
    double PenultimateDate = 0.0; // 0: derived from the schedule
    double MaturityDate = 0.0;
    int32_t Basis = 0; // 0-based day count (the worksheet code less one)
    int32_t BusinessDayConvention = 0; // worksheet code
    int32_t ResetFrequency = 0; // worksheet code
    int32_t ResetOffset = 0; // business days before the period start
    bool ForwardGeneration = false;
    bool PaymentAtPeriodEnd = false;
    KorrintRateListPtr Notional;
    KorrintRateListPtr Strike;
    KorrintRatePtr Volatility;
    KorrintRatePtr PastFixings;
    KorrintRatePtr ForecastCurve;
    KorrintRatePtr DiscountCurve;
    KorrintHolidaysPtr Holidays;
};

// A strip's terms filled field by field, by name, from the arguments of the strip export
// the macro is used in (every strip export takes them under these names): a term goes to
// its own field whatever its place in the export's argument list. The schedule: the dates,
// conventions and holidays.
#define KORRINT_FILL_STRIP_SCHEDULE(t)                                                                                 \
    do {                                                                                                               \
        (t).ValueDate = valueDate;                                                                                     \
        (t).SettlementDate = settlementDate;                                                                           \
        (t).EffectiveDate = effectiveDate;                                                                             \
        (t).FirstCouponDate = firstCouponDate;                                                                         \
        (t).PenultimateDate = penultimateDate;                                                                         \
        (t).MaturityDate = maturityDate;                                                                               \
        (t).BusinessDayConvention = businessDayConvention;                                                             \
        (t).ResetFrequency = resetFrequency;                                                                           \
        (t).ResetOffset = resetOffset;                                                                                 \
        (t).ForwardGeneration = forwardGeneration;                                                                     \
        (t).PaymentAtPeriodEnd = paymentAtPeriodEnd;                                                                   \
        (t).Holidays = holidays;                                                                                       \
    } while (false)
// The market of a priced strip: its day count, notionals, volatility, fixings and curves
// (the strike is each export's own: the zero-cost collar's is its known leg's).
#define KORRINT_FILL_STRIP_MARKET(t)                                                                                   \
    do {                                                                                                               \
        (t).Basis = basis;                                                                                             \
        (t).Notional = notional;                                                                                       \
        (t).Volatility = volatility;                                                                                   \
        (t).PastFixings = pastFixings;                                                                                 \
        (t).ForecastCurve = forecastCurve;                                                                             \
        (t).DiscountCurve = discountCurve;                                                                             \
    } while (false)

// The checks of every strip export, in order (source FuncIRO unless told): value,
// settlement, effective and maturity dates at least 1 and within the calendar, the first
// and penultimate dates 0 or dates; the value date not after the settlement date.
void CheckStripDates(const TCapFloorTerms& terms, const char* source);
// What a priced strip needs besides its dates: every object present.
void CheckPricingInputs(const TCapFloorTerms& terms, const char* source);

// The priced strip: the end-of-month rule of the frequency and convention, the rate
// instrument, the option on it with the model, and the optlet schedule, built as of the
// settlement date. A notional or strike list that holds more than one value but fewer
// than the strip has periods is refused with a message naming the lists.
CDealMap BuildPricedStrip(const TCapFloorTerms& terms, const IIROModelPtr& model);
// The strip's dates alone; the pricing inputs of the terms are not read.
CDealMap BuildDatesStrip(const TCapFloorTerms& terms);

// Value and greeks summed over every optlet of the strip (rho is not summed).
TOptionFigures SumOptlets(const CDealMap& strip);
// Likewise over the optlets whose unadjusted period end is after the settlement date.
TOptionFigures SumOptletsAfter(const CDealMap& strip, double settlementDate);

// Calls f(event) for each optlet of the strip in date order.
template <class F>
void ForEachOptlet(const CDealMap& strip, F&& f)
{
    for (CDealMap::Position p = strip.Begin(); p != strip.End(); ++p)
        if (const COptletEvent* event = qvfw::EventAs<COptletEvent>(p->second.get()))
            f(*event);
}

// The same for each optlet whose unadjusted period end is after the settlement date (whole
// days): the optlets the cash-flow and date tables show.
template <class F>
void ForEachShownOptlet(const CDealMap& strip, double settlementDate, F&& f)
{
    const int32_t settlement = CTamberDate(settlementDate).GetWholeSerial();
    ForEachOptlet(strip, [&](const COptletEvent& event) {
        if (event.EndDate.GetWholeSerial() > settlement)
            f(event);
    });
}

// The value and greeks of a strip, checked to be finite (named as figures of the export).
void CheckFiniteFigures(const TOptionFigures& figures, const char* source);

// Ids 0 value, 1 delta, 2 gamma, 4 theta, 5 vega, in this order, replacing the set's items.
void FillResults(COptionResultSet& results, const TOptionFigures& figures);

} // namespace korrint
