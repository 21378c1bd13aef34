/*
 * Builds the strip of optlets for a cap or floor and adds up its figures. Both builders follow one
 * path: MakeParts creates the rate instrument and the option on it, a behaviour object is set up
 * around that option, and Build has the factory turn them into a deal map. The priced strip uses
 * the caller's market objects, the dates strip uses placeholders. Neither builder calls
 * CheckStripDates, so callers run it first. The sums then go through CheckFiniteFigures and
 * FillResults.
 */
#include "exports/CapFloorDeal.h"

#include <boost/make_shared.hpp>

#include <framework/FrameworkErrors.h>
#include <framework/OffsetConventions.h>
#include <tovic/BusinessDay.h>
#include <tovic/DaysBasis.h>
#include <tovic/ExerciseStyle.h>
#include <tovic/Frequency.h>
#include <tovic/TamberError.h>

#include "black/BlackModel.h"
#include "core/Option.h"
#include "exports/ExportFrame.h"
#include "optlets/RegularOptletsBehaviour.h"
#include "rates/RateInstrument.h"

namespace korrint {

namespace {

const char kSource[] = "FuncIRO";

// A null holiday pointer becomes an empty list, which is why CheckPricingInputs does not ask for
// holidays.
KorrintHolidaysPtr HolidaysOf(const TCapFloorTerms& t)
{
    return t.Holidays ? t.Holidays : boost::make_shared<CDateVector>();
}

OffsetConventionPtr ResetOffsetOf(const TCapFloorTerms& t, const KorrintHolidaysPtr& holidays)
{
    if (t.ResetOffset == 0)
        return boost::make_shared<CNoOffsetConvention>();
    return boost::make_shared<CBusinessDaysOffsetConvention>(t.ResetOffset, holidays);
}

// Option is built on this same Instrument. Both are kept because the behaviour takes the option
// while the factory takes the instrument.
struct TStripParts {
    boost::shared_ptr<IInstrument> Instrument;
    IOptionPtr Option;
};

// The market objects and the day count come in as arguments instead of being read from t, so that
// BuildDatesStrip can pass placeholders. From t itself only the call flag, dates, frequency and
// convention are used.
TStripParts MakeParts(const TCapFloorTerms& t, const KorrintRatePtr& forecast, const KorrintRatePtr& pastFixings,
                      const KorrintRatePtr& volatility, const KorrintRatePtr& discount, int32_t basisCode,
                      const IModelPtr& model, const KorrintHolidaysPtr& holidays)
{
    CheckEndOfMonthConvention(t.ResetFrequency, t.BusinessDayConvention);
    const IDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(basisCode, LeapYear_BasisDefault);
    TStripParts parts;
    parts.Instrument.reset(new CRateInstrument(1.0, forecast, pastFixings, volatility, CTamberDate(t.EffectiveDate),
                                               CTamberDate(t.FirstCouponDate), CTamberDate(t.PenultimateDate),
                                               CTamberDate(t.MaturityDate), GetFrequency(t.ResetFrequency), basis,
                                               GetBDC(t.BusinessDayConvention, holidays)));
    const CTamberDate maturity(t.MaturityDate);
    const IExerciseStylePtr style(new CEuropeanExercise(CTamberDate(), maturity, 0.0));
    const CVanillaOptionParameterSet set(t.Cap, maturity, model, parts.Instrument, style, discount, basis);
    parts.Option.reset(new CVanillaOption(set));
    return parts;
}

CDealMap Build(const TCapFloorTerms& t, const TStripParts& parts,
               const boost::shared_ptr<CRegularOptletsBehaviour>& behaviour)
{
    CDealMapFactory factory;
    // BuildDealMap is not given the behaviour, so it has to be registered with the factory
    // beforehand.
    factory.AddBehaviour(behaviour);
    const CTamberDate value(t.ValueDate);
    return factory.BuildDealMap(value, CTamberDate(t.SettlementDate), value, CTamberDate(t.MaturityDate),
                                parts.Instrument);
}

} // namespace

void CheckStripDates(const TCapFloorTerms& t, const char* source)
{
    // All six dates are plain doubles, so a swapped pair would still compile; keep the order in
    // step with the overload.
    CheckStripDates(t.ValueDate, t.SettlementDate, t.EffectiveDate, t.FirstCouponDate, t.PenultimateDate,
                    t.MaturityDate, source);
}

// The order decides which missing object is reported when several are absent.
void CheckPricingInputs(const TCapFloorTerms& t, const char* source)
{
    Required(t.Notional, "Notional list", source);
    Required(t.Strike, "Strike list", source);
    Required(t.Volatility, "Volatility", source);
    Required(t.PastFixings, "Past Reset Rates", source);
    Required(t.ForecastCurve, "Reset Curve", source);
    Required(t.DiscountCurve, "Discounting Curve", source);
}

CDealMap BuildPricedStrip(const TCapFloorTerms& t, const IIROModelPtr& model)
{
    // Has to come first: the code below hands these objects on, and the catch block dereferences
    // both lists.
    CheckPricingInputs(t, kSource);
    const KorrintHolidaysPtr holidays = HolidaysOf(t);
    const TStripParts parts
        = MakeParts(t, t.ForecastCurve, t.PastFixings, t.Volatility, t.DiscountCurve, t.Basis, model, holidays);
    const boost::shared_ptr<CRegularOptletsBehaviour> behaviour(new CRegularOptletsBehaviour(
        t.PaymentAtPeriodEnd, t.ForwardGeneration, t.ForecastCurve, t.DiscountCurve, t.Notional, t.Strike,
        t.Volatility, parts.Option, ResetOffsetOf(t, holidays), false));
    try {
        // Only the schedule walk sits inside the try. Three strikes for eight periods end in the
        // message about the lists; if neither list holds more than one value, the index error has
        // another cause and is rethrown unchanged.
        return Build(t, parts, behaviour);
    } catch (const CInvalidIndexError&) {
        // The schedule reads one notional and one strike per optlet; a one-value list
        // serves them all, so only a longer list can run short.
        if (t.Notional->Count() > 1 || t.Strike->Count() > 1)
            throw CInvalidParameterError("Error - the Notional and Strike lists must each hold one value, or at least "
                                         "one value for every period of the schedule",
                                         kSource);
        throw;
    }
}

// CheckPricingInputs is skipped on purpose, as the terms may hold null market objects here. Only
// the dates of the resulting optlets mean anything, since the rest is built on a zero rate, empty
// lists and a fixed day count.
CDealMap BuildDatesStrip(const TCapFloorTerms& t)
{
    const KorrintHolidaysPtr holidays = HolidaysOf(t);
    // The dates read none of the pricing inputs: placeholders stand in for them.
    const KorrintRatePtr flat = boost::make_shared<CRate>(0.0);
    const KorrintRateListPtr none = boost::make_shared<CRateList>();
    const TStripParts parts
        = MakeParts(t, flat, flat, flat, flat, Basis_Act_365F, boost::make_shared<CBlackModel>(), holidays);
    const boost::shared_ptr<CRegularOptletsBehaviour> behaviour(
        new CRegularOptletsBehaviour(t.PaymentAtPeriodEnd, t.ForwardGeneration, flat, flat, none, none, flat,
                                     parts.Option, ResetOffsetOf(t, holidays), true));
    return Build(t, parts, behaviour);
}

namespace {

// Running total for the ForEach helpers. They take it by reference, so the totals remain in the
// caller's object; a strip without optlets leaves kNoOptionFigures. Rho is not added.
struct TOptletSum {
    TOptionFigures Sum = kNoOptionFigures;
    void operator()(const COptletEvent& e)
    {
        Sum.Value += e.Value;
        Sum.Delta += e.Delta;
        Sum.Gamma += e.Gamma;
        Sum.Theta += e.Theta;
        Sum.Vega += e.Vega;
    }
};

} // namespace

TOptionFigures SumOptlets(const CDealMap& strip)
{
    TOptletSum sum;
    ForEachOptlet(strip, sum);
    return sum.Sum;
}

// The comparison is strict and in whole days: with settlement on day 45000, an optlet whose period
// ends on 45000 is left out and one ending on 45001 is counted.
TOptionFigures SumOptletsAfter(const CDealMap& strip, double settlementDate)
{
    TOptletSum sum;
    ForEachShownOptlet(strip, settlementDate, sum);
    return sum.Sum;
}

// Checking the sums is enough to catch a bad optlet, because a NaN or an infinity carries through
// addition, and opposite infinities add up to NaN. Rho is left out as it is never summed.
void CheckFiniteFigures(const TOptionFigures& f, const char* source)
{
    CheckFinite(f.Value, "Value", source);
    CheckFinite(f.Delta, "Delta", source);
    CheckFinite(f.Gamma, "Gamma", source);
    CheckFinite(f.Theta, "Theta", source);
    CheckFinite(f.Vega, "Vega", source);
}

void FillResults(COptionResultSet& results, const TOptionFigures& figures)
{
    SetFigures(results, figures, false);
}

} // namespace korrint
