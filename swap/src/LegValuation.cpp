// Swap leg valuation: the factory and valuation steps and the shifted-curve risk.
#include "LegValuation.h"

#include <tovic/BusinessDay.h>
#include <tovic/Frequency.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include <framework/CouponAmountCalculators.h>
#include <framework/FrameworkErrors.h>
#include <framework/OffsetConventions.h>
#include <framework/RateCalculationMethods.h>
#include <framework/RegularCouponsBehaviour.h>
#include <framework/legs/LegCalculators.h>
#include <framework/legs/LegFactory.h>
#include <framework/legs/PaymentBehaviours.h>
#include <framework/legs/RateSetBehaviours.h>

namespace belmund
{

namespace
{

const char* const kSource = "SwapValueFns";

template <class T>
void RequireObject(const boost::shared_ptr<T>& p)
{
    if (!p)
        throw CInvalidParameterError(STR_NullPointer, kSource);
}

// The coupons behaviour of a valuation. No amount factor: the leg calculators convert
// every payment by the exchange rate, and a second conversion here would count it twice.
boost::shared_ptr<IDealMapBehaviour> MakeCouponsBehaviour(bool notionalFlag, int32_t businessDayCode,
                                                          bool adjustCouponDates,
                                                          const boost::shared_ptr<CDateVector>& holidays)
{
    RegularCouponsParameters parameters(notionalFlag);
    parameters.WithoutInitialRateEvent().WithoutInitialFaceValueEvent().WithBusinessDayConvention(
        GetBDC(adjustCouponDates ? businessDayCode : static_cast<int32_t>(BDC_NoAdjustment), holidays));
    return boost::shared_ptr<IDealMapBehaviour>(new CRegularCouponsBehaviour(parameters));
}

boost::shared_ptr<IDealMapBehaviour> MakeFaceValueBehaviour(const boost::shared_ptr<IRate>& notionalSchedule,
                                                            bool notionalFlag)
{
    return boost::shared_ptr<IDealMapBehaviour>(new CCouponBasedFaceValueBehaviour(notionalSchedule, notionalFlag));
}

// The rate-set behaviour of either leg kind: one rate set per coupon for legs with an
// irregular period in reach, else a reset schedule of its own.
boost::shared_ptr<IDealMapBehaviour> MakeRateSetBehaviour(CFRN& leg, const CTamberDate& periodStart,
                                                          int32_t resetFrequency, int32_t paymentFrequency,
                                                          int32_t businessDayCode, bool buildForward,
                                                          const OffsetConventionPtr& resetOffset,
                                                          const boost::shared_ptr<IRate>& forwardCurve,
                                                          const boost::shared_ptr<IRate>& pastRates,
                                                          const boost::shared_ptr<CDateVector>& holidays)
{
    const IBusinessDayConventionPtr bdc = GetBDC(businessDayCode, holidays);
    if (UsesCouponBasedRateSets(leg, periodStart))
    {
        leg.SetCompoundingFrequency(GetSwapFrequency(paymentFrequency));
        return boost::shared_ptr<IDealMapBehaviour>(
            new CCouponBasedRateSetBehaviour(bdc, resetOffset, forwardCurve, pastRates));
    }
    return boost::shared_ptr<IDealMapBehaviour>(new CPeriodicRateSetBehaviour(
        bdc, resetOffset, GetSwapFrequency(resetFrequency), forwardCurve, pastRates, buildForward));
}

// The calculator that the leg's calculation runs for the value date.
BondCalculatorPtr ValuationCalculator(CFRN& leg, double valueDate)
{
    const BondCalculatorPtr chosen =
        leg.IsInFinalPeriod(CTamberDate(valueDate)) ? leg.GetFinalPeriodCalculator() : leg.GetCalculator();
    if (!chosen)
        throw CPointerConversionFailure(kSource);
    return chosen;
}

template <class Calculator>
boost::shared_ptr<Calculator> RequireCalculator(const BondCalculatorPtr& calculator)
{
    boost::shared_ptr<Calculator> typed = boost::dynamic_pointer_cast<Calculator>(calculator);
    if (!typed)
        throw CPointerConversionFailure(kSource);
    return typed;
}

// Arms the calculator that will run and calculates in margin mode on the leg's map.
template <class Calculator>
BondPriceResult CalculateOnMap(double valueDate, double settlementDate, CFRN& leg,
                               boost::shared_ptr<Calculator>& armed, bool capture = true)
{
    armed = RequireCalculator<Calculator>(ValuationCalculator(leg, valueDate));
    if (capture)
        armed->ArmCapture();

    // The leg calculators ignore the margin, so the margin derivatives of this
    // margin-mode calculation need no revaluations: only for this calculation.
    struct TMarginFree
    {
        Calculator& Armed;
        explicit TMarginFree(Calculator& c) : Armed(c) { Armed.SetValueIgnoresMargin(true); }
        ~TMarginFree() { Armed.SetValueIgnoresMargin(false); }
    } marginFree(*armed);

    BondPriceResult result;
    leg.Calculate(result, CTamberDate(valueDate), CTamberDate(settlementDate), 0.0, 2);
    result.Yield *= 10000.0;
    return result;
}

// Steps shared by both leg kinds once the leg holds the valuation's rate sources:
// rebuild the deal map, then calculate on it.
template <class Calculator>
BondPriceResult BuildAndCalculate(const CTamberDate& periodStart, double valueDate, double settlementDate,
                                  double maturityDate, CFRN& leg, const FRNPtr& legPtr,
                                  boost::shared_ptr<Calculator>& armed)
{
    // Built aside first, so that a failed build leaves the leg's previous map.
    CDealMap built = leg.DealMapFactory.BuildDealMap(CTamberDate(valueDate), CTamberDate(settlementDate),
                                                     periodStart, CTamberDate(maturityDate), legPtr);
    leg.DealMap = std::move(built);
    return CalculateOnMap(valueDate, settlementDate, leg, armed);
}

// The checks that open either factory step, before the leg is touched.
void CheckFactoryStep(int32_t resetFrequency, int32_t paymentFrequency, int32_t businessDayCode,
                      const FRNPtr& leg, const boost::shared_ptr<IRate>& notionalSchedule,
                      const boost::shared_ptr<IRate>& discountCurve, const boost::shared_ptr<IRate>& exchangeRate)
{
    CheckEndOfMonthConvention(resetFrequency, businessDayCode);
    CheckEndOfMonthConvention(paymentFrequency, businessDayCode);
    RequireObject(leg);
    RequireObject(notionalSchedule);
    RequireObject(discountCurve);
    RequireObject(exchangeRate);
}

// The discount rate and a fresh calculator of the leg kind for each period kind.
template <class Calculator>
void ResetCalculators(CFRN& leg, const boost::shared_ptr<IRate>& discountCurve, bool initialExchange,
                      const boost::shared_ptr<IRate>& exchangeRate)
{
    leg.SetDiscountRate(discountCurve);
    leg.SetCalculator(BondCalculatorPtr(new Calculator(discountCurve, initialExchange, exchangeRate)));
    leg.SetFinalPeriodCalculator(BondCalculatorPtr(new Calculator(discountCurve, initialExchange, exchangeRate)));
}

// An empty factory and fresh calculators.
template <class Calculator>
void ResetFactory(CFRN& leg, const boost::shared_ptr<IRate>& discountCurve, bool initialExchange,
                  const boost::shared_ptr<IRate>& exchangeRate)
{
    leg.DealMapFactory = CDealMapFactory();
    ResetCalculators<Calculator>(leg, discountCurve, initialExchange, exchangeRate);
}

// The behaviours of a leg's factory step, when it has exactly the kinds that step
// makes: the coupons, one rate set and the face values.
struct TLegBehaviours
{
    CRegularCouponsBehaviour* Coupons = nullptr;
    IRateSetSources* RateSets = nullptr;
};

bool FindLegBehaviours(const CDealMapFactory& factory, TLegBehaviours& found)
{
    found = TLegBehaviours();
    for (int32_t i = 0; i < factory.BehaviourCount(); ++i)
    {
        IDealMapBehaviour* b = factory.GetBehaviour(i).get();
        if (CRegularCouponsBehaviour* coupons = dynamic_cast<CRegularCouponsBehaviour*>(b))
        {
            if (found.Coupons)
                return false;
            found.Coupons = coupons;
        }
        else if (IRateSetSources* rateSets = dynamic_cast<IRateSetSources*>(b))
        {
            if (found.RateSets)
                return false;
            found.RateSets = rateSets;
        }
        else if (!dynamic_cast<CCouponBasedFaceValueBehaviour*>(b))
            return false;
    }
    return found.Coupons && found.RateSets;
}

// Whether the leg's map can be valued again on new rate sources in place.
bool Revaluable(const FRNPtr& leg, double valueDate, TLegBehaviours& behaviours)
{
    return FindLegBehaviours(leg->DealMapFactory, behaviours) &&
           behaviours.Coupons->CanRecalculateAmounts(leg, CTamberDate(valueDate));
}

// Values the map the leg's factory built on new rate sources without building it
// again: no curve moves a date, so fixing the rate sets again from their (already
// replaced) sources and recalculating the coupon amounts gives the map a new build
// would. The face values follow the notional schedule alone. False when only a new
// build will do (a stub in play, or behaviours of other kinds); the map is then left
// for that build to replace.
bool RevalueDealMap(const FRNPtr& leg, double valueDate, const TLegBehaviours& behaviours)
{
    const CTamberDate value(valueDate);
    behaviours.RateSets->RefixRateSets(leg->DealMap, leg, value);
    return behaviours.Coupons->RecalculateAmounts(leg->DealMap, leg, value);
}

// The dirty value of a shifted valuation on the map the leg already holds, with fresh
// calculators on the shifted discounting. The coupon amounts do not read them.
template <class Calculator>
double ValueOnHeldMap(const TLegPricingTerms& terms, bool initialExchange, const boost::shared_ptr<IRate>& discount,
                      const FRNPtr& leg)
{
    ResetCalculators<Calculator>(*leg, discount, initialExchange, terms.ExchangeRate);
    boost::shared_ptr<Calculator> calculator;
    return CalculateOnMap(terms.ValueDate, terms.SettlementDate, *leg, calculator, false).DirtyAmount;
}

// Whether a fixed leg's coupon amounts read no rate event of its map: they then read
// only its coupon rate (the valuation step gives it to the leg and to the coupons' rate
// method), its face values and its dates, so a shifted curve moves only the
// discounting, and its rate sets are worth nothing to it.
bool AmountsReadNoRateEvents(const CFRN& leg)
{
    const CouponAmountCalculatorPtr coupons = leg.GetCouponAmountCalculator();
    return coupons && !coupons->ReadsRateEvents();
}

}  // namespace

void MakeFloatingLegFactory(const CTamberDate& periodStart, double /*valueDate*/, double /*settlementDate*/,
                            double /*maturityDate*/, int32_t resetFrequency, int32_t paymentFrequency,
                            int32_t businessDayCode, int32_t resetOffset, bool notionalFlag,
                            bool initialExchange, bool buildForward, bool adjustCouponDates,
                            const boost::shared_ptr<IRate>& notionalSchedule,
                            const boost::shared_ptr<IRate>& pastRates,
                            const boost::shared_ptr<IRate>& projectionCurve,
                            const boost::shared_ptr<IRate>& discountCurve,
                            const boost::shared_ptr<IRate>& exchangeRate,
                            const boost::shared_ptr<CDateVector>& holidays, const FRNPtr& leg)
{
    CheckFactoryStep(resetFrequency, paymentFrequency, businessDayCode, leg, notionalSchedule, discountCurve,
                     exchangeRate);
    ResetFactory<CFloatingLegCalculator>(*leg, discountCurve, initialExchange, exchangeRate);

    // Built also for an offset of 0, which leaves each reset on its period's start.
    const OffsetConventionPtr offset(new CBusinessDaysOffsetConvention(
        IBusinessDayConventionPtr(new CBDC_No_Adjustment(holidays)), resetOffset));

    leg->DealMapFactory.AddBehaviour(MakeRateSetBehaviour(*leg, periodStart, resetFrequency, paymentFrequency,
                                                          businessDayCode, buildForward, offset, projectionCurve,
                                                          pastRates, holidays));
    leg->DealMapFactory.AddBehaviour(MakeCouponsBehaviour(notionalFlag, businessDayCode, adjustCouponDates, holidays));
    leg->DealMapFactory.AddBehaviour(MakeFaceValueBehaviour(notionalSchedule, notionalFlag));
}

void MakeFixedLegFactory(const CTamberDate& periodStart, double /*valueDate*/, double /*settlementDate*/,
                         double /*maturityDate*/, int32_t resetFrequency, int32_t paymentFrequency,
                         int32_t businessDayCode, bool notionalFlag, bool initialExchange, bool buildForward,
                         bool adjustCouponDates, const boost::shared_ptr<IRate>& notionalSchedule,
                         const boost::shared_ptr<IRate>& couponRate, const boost::shared_ptr<IRate>& curve,
                         const boost::shared_ptr<IRate>& exchangeRate,
                         const boost::shared_ptr<CDateVector>& holidays, const FRNPtr& leg)
{
    CheckFactoryStep(resetFrequency, paymentFrequency, businessDayCode, leg, notionalSchedule, curve, exchangeRate);
    RequireObject(couponRate);
    ResetFactory<CFixedLegCalculator>(*leg, curve, initialExchange, exchangeRate);

    leg->DealMapFactory.AddBehaviour(MakeCouponsBehaviour(notionalFlag, businessDayCode, adjustCouponDates, holidays));
    leg->DealMapFactory.AddBehaviour(MakeFaceValueBehaviour(notionalSchedule, notionalFlag));
    // Last, where ValueFixedLeg looks for it. The coupon rate stands in for the past
    // rates, so every reset of a fixed leg reads the coupon rate. Coupons that read no
    // rate event need none: fixing them would cost a forward rate each for nothing.
    const boost::shared_ptr<IDealMapBehaviour> rateSets = MakeRateSetBehaviour(
        *leg, periodStart, resetFrequency, paymentFrequency, businessDayCode, buildForward,
        OffsetConventionPtr(new CNoOffsetConvention()), curve, couponRate, holidays);
    if (!AmountsReadNoRateEvents(*leg))
        leg->DealMapFactory.AddBehaviour(rateSets);
}

BondPriceResult ValueFloatingLeg(const CTamberDate& periodStart, double valueDate, double settlementDate,
                                 double maturityDate, const boost::shared_ptr<IRate>& couponMargin,
                                 double* capturedValue, const FRNPtr& leg)
{
    RequireObject(leg);
    leg->SetCouponMargin(couponMargin);

    boost::shared_ptr<CFloatingLegCalculator> calculator;
    const BondPriceResult result =
        BuildAndCalculate(periodStart, valueDate, settlementDate, maturityDate, *leg, leg, calculator);
    if (capturedValue)
        *capturedValue = calculator->GetCapturedAnnuity();
    return result;
}

BondPriceResult ValueFixedLeg(const CTamberDate& periodStart, double valueDate, double settlementDate,
                              double maturityDate, const boost::shared_ptr<IRate>& couponRate,
                              const boost::shared_ptr<IRate>& curve, double* annuity, double* ratio,
                              const FRNPtr& leg)
{
    RequireObject(leg);
    RequireObject(couponRate);
    RequireObject(curve);
    leg->SetCouponRate(couponRate);

    // The factory step puts the rate-set behaviour last, of the class the stub test
    // picks; anything else there means the leg was not prepared for this valuation.
    const CDealMapFactory& factory = leg->DealMapFactory;
    if (factory.BehaviourCount() == 0)
        throw CCollectionEmptyError(kSource);
    const boost::shared_ptr<IDealMapBehaviour> last = factory.GetBehaviour(factory.BehaviourCount() - 1);
    boost::shared_ptr<IRateSetSources> sources;
    if (UsesCouponBasedRateSets(*leg, periodStart))
        sources = boost::dynamic_pointer_cast<CCouponBasedRateSetBehaviour>(last);
    else
        sources = boost::dynamic_pointer_cast<CPeriodicRateSetBehaviour>(last);
    if (sources)
    {
        sources->SetPastRates(couponRate);
        sources->SetForwardCurve(curve);
    }
    else if (!AmountsReadNoRateEvents(*leg))
        throw CPointerConversionFailure(kSource);

    const CouponAmountCalculatorPtr coupons = leg->GetCouponAmountCalculator();
    if (coupons)
    {
        const boost::shared_ptr<CCurveRateCalculationMethod> method =
            boost::dynamic_pointer_cast<CCurveRateCalculationMethod>(coupons->GetRateCalculationMethod());
        if (method)
            method->SetCurve(couponRate);
    }

    boost::shared_ptr<CFixedLegCalculator> calculator;
    const BondPriceResult result =
        BuildAndCalculate(periodStart, valueDate, settlementDate, maturityDate, *leg, leg, calculator);
    if (annuity)
        *annuity = calculator->GetCapturedAnnuity();
    if (ratio)
        *ratio = calculator->GetCapturedRatio();
    return result;
}

TShiftRiskFigures ShiftRiskFigures(double v0, double vu, double vd)
{
    TShiftRiskFigures r;
    r.PVBP = (vd - vu) * 0.5;
    r.MacaulayDuration = r.PVBP / (v0 * 0.0001);
    r.ModifiedDuration = 0.0;
    r.Convexity = (vd - 2.0 * v0 + vu) / (v0 * 0.00000001);
    return r;
}

void ReplaceRiskFigures(BondPriceResult& result, const ShiftedLegValuer& valueShifted)
{
    const double v0 = result.DirtyAmount;
    if (v0 == 0.0)
        return;
    const double vu = valueShifted(1.0);
    const double vd = valueShifted(-1.0);
    const TShiftRiskFigures r = ShiftRiskFigures(v0, vu, vd);
    result.MacaulayDuration = r.MacaulayDuration;
    result.ModifiedDuration = r.ModifiedDuration;
    result.Convexity = r.Convexity;
    result.PVBP = r.PVBP;
}

boost::shared_ptr<IRate> ShiftedCurve(const boost::shared_ptr<IRate>& curve, double basisPoints)
{
    RequireObject(curve);
    if (basisPoints == 0.0)
        return curve;
    const boost::shared_ptr<IRate> shifted = curve->Shift(basisPoints);
    RequireObject(shifted);
    return shifted;
}

void SetLegSchedule(TLegTerms& terms, double valueDate, double settlementDate, double effectiveDate,
                    double firstCouponDate, double penultimateCouponDate, double maturityDate, bool buildForward,
                    int32_t resetFrequency, int32_t paymentFrequency, int32_t notionalPayment,
                    int32_t businessDayCode, const boost::shared_ptr<IRate>& notionalSchedule,
                    const boost::shared_ptr<CDateVector>& holidays)
{
    terms.ValueDate = valueDate;
    terms.SettlementDate = settlementDate;
    terms.EffectiveDate = effectiveDate;
    terms.FirstCouponDate = firstCouponDate;
    terms.PenultimateCouponDate = penultimateCouponDate;
    terms.MaturityDate = maturityDate;
    terms.BuildForward = buildForward;
    terms.ResetFrequency = resetFrequency;
    terms.PaymentFrequency = paymentFrequency;
    terms.NotionalPayment = notionalPayment;
    terms.BusinessDayCode = businessDayCode;
    terms.NotionalSchedule = notionalSchedule;
    terms.Holidays = holidays;
}

TLegPricingTerms PricingTermsOf(const TLegTerms& terms, const boost::shared_ptr<IRate>& exchangeRate)
{
    return TLegPricingTerms{terms.ValueDate,        terms.SettlementDate,   terms.MaturityDate,
                            terms.ResetFrequency,   terms.PaymentFrequency, terms.BusinessDayCode,
                            terms.NotionalPayment,  terms.BuildForward,     terms.NotionalSchedule,
                            exchangeRate,           terms.Holidays};
}

BondPriceResult PriceFloatingLeg(const TLegPricingTerms& terms, int32_t resetOffset,
                                 const boost::shared_ptr<IRate>& pastRates,
                                 const boost::shared_ptr<IRate>& projectionCurve,
                                 const boost::shared_ptr<IRate>& discountCurve,
                                 const boost::shared_ptr<IRate>& couponMargin, bool risk, bool shiftProjection,
                                 double* capturedValue, const FRNPtr& leg)
{
    const TNotionalPaymentFlags flags = NotionalPaymentFlags(terms.NotionalPayment);
    const CTamberDate periodStart = LegValuationPeriodStart(terms.SettlementDate, *leg, terms.ResetFrequency);

    auto valueOn = [&](const boost::shared_ptr<IRate>& projection, const boost::shared_ptr<IRate>& discount,
                       double* captured) {
        MakeFloatingLegFactory(periodStart, terms.ValueDate, terms.SettlementDate, terms.MaturityDate,
                               terms.ResetFrequency, terms.PaymentFrequency, terms.BusinessDayCode, resetOffset,
                               flags.Notional, flags.InitialExchange, terms.BuildForward, true,
                               terms.NotionalSchedule, pastRates, projection, discount, terms.ExchangeRate,
                               terms.Holidays, leg);
        return ValueFloatingLeg(periodStart, terms.ValueDate, terms.SettlementDate, terms.MaturityDate,
                                couponMargin, captured, leg);
    };

    BondPriceResult base = valueOn(projectionCurve, discountCurve, capturedValue);
    if (risk)
    {
        // The shifted valuations reuse the base valuation's dates.
        TLegBehaviours behaviours;
        bool revaluable = Revaluable(leg, terms.ValueDate, behaviours);
        ReplaceRiskFigures(base, [&](double basisPoints) {
            const boost::shared_ptr<IRate> projection =
                shiftProjection ? ShiftedCurve(projectionCurve, basisPoints) : projectionCurve;
            // One curve that both forecasts and discounts is shifted once: the copy is
            // the same, and its remembered discount factors then serve both.
            const boost::shared_ptr<IRate> discount = shiftProjection && discountCurve == projectionCurve
                                                          ? projection
                                                          : ShiftedCurve(discountCurve, basisPoints);
            if (revaluable)
            {
                behaviours.RateSets->SetForwardCurve(projection);
                if (RevalueDealMap(leg, terms.ValueDate, behaviours))
                    return ValueOnHeldMap<CFloatingLegCalculator>(terms, flags.InitialExchange, discount, leg);
                revaluable = false;
            }
            double scratch = 0.0;
            return valueOn(projection, discount, &scratch).DirtyAmount;
        });
    }
    return base;
}

BondPriceResult PriceFixedLeg(const TLegPricingTerms& terms, const boost::shared_ptr<IRate>& couponRate,
                              const boost::shared_ptr<IRate>& curve, bool risk, double* annuity, double* ratio,
                              const FRNPtr& leg)
{
    const TNotionalPaymentFlags flags = NotionalPaymentFlags(terms.NotionalPayment);
    const CTamberDate periodStart = LegValuationPeriodStart(terms.SettlementDate, *leg, terms.ResetFrequency);

    auto valueOn = [&](const boost::shared_ptr<IRate>& onCurve, double* annuityOut, double* ratioOut) {
        MakeFixedLegFactory(periodStart, terms.ValueDate, terms.SettlementDate, terms.MaturityDate,
                            terms.ResetFrequency, terms.PaymentFrequency, terms.BusinessDayCode, flags.Notional,
                            flags.InitialExchange, terms.BuildForward, true, terms.NotionalSchedule, couponRate,
                            onCurve, terms.ExchangeRate, terms.Holidays, leg);
        return ValueFixedLeg(periodStart, terms.ValueDate, terms.SettlementDate, terms.MaturityDate, couponRate,
                             onCurve, annuityOut, ratioOut, leg);
    };

    BondPriceResult base = valueOn(curve, annuity, ratio);
    if (risk)
    {
        // The shifted valuations reuse the base valuation's dates.
        TLegBehaviours behaviours;
        const bool discountingOnly = AmountsReadNoRateEvents(*leg);
        bool revaluable = !discountingOnly && Revaluable(leg, terms.ValueDate, behaviours);
        ReplaceRiskFigures(base, [&](double basisPoints) {
            const boost::shared_ptr<IRate> shifted = ShiftedCurve(curve, basisPoints);
            if (discountingOnly)
                return ValueOnHeldMap<CFixedLegCalculator>(terms, flags.InitialExchange, shifted, leg);
            if (revaluable)
            {
                // As the fixed valuation step sets them: the coupon rate stands in
                // for the past rates, the curve forecasts.
                behaviours.RateSets->SetPastRates(couponRate);
                behaviours.RateSets->SetForwardCurve(shifted);
                if (RevalueDealMap(leg, terms.ValueDate, behaviours))
                    return ValueOnHeldMap<CFixedLegCalculator>(terms, flags.InitialExchange, shifted, leg);
                revaluable = false;
            }
            double scratchAnnuity = 0.0, scratchRatio = 0.0;
            return valueOn(shifted, &scratchAnnuity, &scratchRatio).DirtyAmount;
        });
    }
    return base;
}

CTamberDate LegValuationPeriodStart(double settlementDate, CFRN& leg, int32_t resetFrequency)
{
    const boost::shared_ptr<IPeriodFrequency> payment = leg.GetCouponFrequency();
    RequireObject(payment);
    return LegPeriodStart(settlementDate, *payment, *GetSwapFrequency(resetFrequency));
}

const CFaceValueEvent* CFaceValueLookup::Before(double serial)
{
    const CDealMapEvent* event = m_Lookup.LastBefore(serial);
    if (!event)
        return nullptr;
    const CFaceValueEvent* faceValue = dynamic_cast<const CFaceValueEvent*>(event);
    if (!faceValue)
        throw CPointerConversionFailure(m_Source);
    return faceValue;
}

}  // namespace belmund
