/*
 * Turns the terms of a swap-style leg into a configured floating rate note, ready for the leg
 * calculators. Each maker fills a TLegDefinition, starting from the part common to all legs, then
 * adds its own rate sources, calculators and coupon amount calculator. CreateFRN validates that
 * definition, sets the note's terms, chooses how its rate sets are generated and, if asked, builds
 * the deal map. The order matters there, because the choice of rate sets reads the stubs that
 * setting the dates produces. The remaining functions fetch a leg's calculators and rate sources
 * as their concrete types, and throw when the type does not match.
 */
#include "framework/legs/LegFactory.h"

#include <cmath>

#include <tovic/BusinessDay.h>
#include <tovic/Rounding.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include "framework/DateUtil.h"
#include "framework/PriceRounding.h"
#include "framework/legs/FloatingCouponAmountCalculators.h"
#include "framework/legs/PaymentBehaviours.h"

using namespace qvfw;

namespace {

const char* const kSource = "FRNFactory";

template <class T>
void RequireNotNull(const boost::shared_ptr<T>& p)
{
    // Reports a missing input under the factory's name while the leg is being made, rather than
    // leaving it to fail when the leg is valued.
    if (!p)
        throw CInvalidParameterError(STR_NullPointer, kSource);
}

// Rejects inconsistent dates before the leg is touched. A first or penultimate coupon date of zero
// means that none was given, and its checks are skipped.
void CheckDates(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                double penultimateCouponDate, double maturityDate)
{
    // The negated comparisons also reject NaN, which a plain test for zero or less would let
    // through.
    if (!(valueDate > 0.0) || !(settlementDate > 0.0) || !(maturityDate > 0.0) || effectiveDate == 0.0)
        throw CInvalidParameterError(STR_InvalidDate, kSource);
    // Dates are compared as whole days, so two times on the same day count as equal.
    const int32_t effective = WholeDay(effectiveDate);
    const int32_t maturity = WholeDay(maturityDate);
    const int32_t first = WholeDay(firstCouponDate);
    const int32_t penultimate = WholeDay(penultimateCouponDate);
    // A leg's terms are named as its callers name them: the bond's dated date is the
    // leg's effective date.
    if (!(effective < maturity))
        throw CInvalidParameterError("Error - the Maturity Date must be after the Effective Date", kSource);
    if (firstCouponDate > 0.0) {
        // Both ends are excluded: a first coupon on the effective date or on the maturity date is
        // refused.
        if (!(first > effective && first < maturity))
            throw CInvalidParameterError(
                "Error - the First Coupon Date must be between the Effective Date and the Maturity Date", kSource);
        // Equal dates pass, so a leg may have a single regular coupon date between its two ends.
        if (penultimateCouponDate > 0.0 && first > penultimate)
            throw CInvalidParameterError("Error - the First Coupon Date must be prior to the Penultimate Coupon Date",
                                         kSource);
    }
    if (penultimateCouponDate > 0.0 && !(penultimate > effective && penultimate < maturity))
        throw CInvalidParameterError(
            "Error - the Penultimate Coupon Date must be between the Effective Date and the Maturity Date", kSource);
    // Settling on the value date itself is accepted.
    if (WholeDay(valueDate) > WholeDay(settlementDate))
        throw CInvalidParameterError("Error - the Value Date cannot be after the Settlement Date", kSource);
}

boost::shared_ptr<IRate> ZeroRate() { return boost::shared_ptr<IRate>(new CRate(0.0)); }

OffsetConventionPtr NoOffset() { return OffsetConventionPtr(new CNoOffsetConvention()); }

// Whether a code is one of the month-end conventions, which also roll the coupon dates.
bool IsEndOfMonthCode(int32_t code) { return code >= 6 && code <= 8; }

} // namespace

// Splits the payment code into two flags. Notional set means that changes in face value are not
// paid out as principal. Code 2 clears it, so principal is paid with the coupons; code 3 does the
// same and also pays the face value out at the start. Other codes leave the notional as a pure
// reference amount.
TNotionalPaymentFlags NotionalPaymentFlags(int32_t notionalPayment)
{
    TNotionalPaymentFlags f;
    f.Notional = !(notionalPayment == 2 || notionalPayment == 3);
    f.InitialExchange = notionalPayment == 3;
    return f;
}

// Finds where the deal map window must start: one payment period or one reset period before
// settlement, whichever reaches further back. With quarterly payments and half-yearly resets, a
// settlement on 15 June gives 15 March and 15 December, and December is used, so the window covers
// the longer period.
CTamberDate LegPeriodStart(double settlementDate, const IPeriodFrequency& paymentFrequency,
                           const IPeriodFrequency& resetFrequency)
{
    const CTamberDate s(settlementDate);
    const CTamberDate a = paymentFrequency.GetNthNextPeriodStartDate(s, -1);
    const CTamberDate b = resetFrequency.GetNthNextPeriodStartDate(s, -1);
    return b < a ? b : a;
}

// Decides whether resets must follow the coupon periods rather than a regular reset cycle. Take a
// quarterly leg dated 1 January with a long first coupon on 1 October. Settling on 15 August
// starts the window on 15 May, after the dated date, yet the first coupon is still to come, so the
// stub counts. Settling on 15 November no longer counts it, but a last stub gives true whatever
// the settlement date.
bool UsesCouponBasedRateSets(const CFRN& leg, const CTamberDate& periodStart, const CTamberDate& settlementDate)
{
    // A first stub is in play from before the window, or while its coupon is still to
    // come: the earlier parts of a long one end long before the window starts.
    const bool firstStubInPlay = leg.HasFirstStub() && (WholeDay(periodStart) < WholeDay(leg.GetDatedDate()) ||
                                                        WholeDay(settlementDate) < WholeDay(leg.GetFirstCouponDate()));
    return firstStubInPlay || leg.HasLastStub();
}

// Fills the leg's deal map from the behaviours already added to its factory, so it must run after
// CreateFRN. A caller that postponed the build should pass the period start that LegPeriodStart
// gives for the same settlement date and frequencies.
void BuildLegDealMap(const TLegSchedule& s, const CTamberDate& periodStart, const FRNPtr& leg)
{
    RequireNotNull(leg);
    leg->DealMap = leg->DealMapFactory.BuildDealMap(CTamberDate(s.ValueDate), CTamberDate(s.SettlementDate),
                                                    periodStart, CTamberDate(s.MaturityDate), leg);
}

// Applies a complete definition to a leg. The required inputs are checked before the first setter
// runs, but the notional is checked midway, so an exception there leaves the leg partly set and it
// should be discarded.
void CreateFRN(const TLegDefinition& d, const FRNPtr& leg)
{
    CheckDates(d.ValueDate, d.SettlementDate, d.EffectiveDate, d.FirstCouponDate, d.PenultimateCouponDate,
               d.MaturityDate);
    RequireNotNull(leg);
    RequireNotNull(d.NotionalSchedule);
    RequireNotNull(d.PastRates);
    RequireNotNull(d.ForwardCurve);
    RequireNotNull(d.CouponsBehaviour);
    RequireNotNull(d.ResetOffsetConvention);
    RequireNotNull(d.PaymentFrequency);
    RequireNotNull(d.ResetFrequency);
    RequireNotNull(d.BusinessDayConvention);
    RequireNotNull(d.ResetBasis);
    RequireNotNull(d.AccrualBasis);
    RequireNotNull(d.CouponBasis);
    RequireNotNull(d.YieldBasis);

    const IBusinessDayConventionPtr& bdc = d.BusinessDayConvention;
    const int32_t couponCode = bdc->GetCode();
    const bool endOfMonth = IsEndOfMonthCode(couponCode);
    leg->SetBusinessDayConvention(bdc);
    // Off the month-end codes the maturity convention is the coupon one.
    leg->SetMaturityBDC(endOfMonth ? GetNonEOMBDC(couponCode, d.Holidays) : bdc);
    leg->SetAdjustCouponsToEndOfMonth(endOfMonth);
    // The conventions and frequencies hold no state of their own, so one object serves every holder.
    leg->SetCompoundingFrequency(d.ResetFrequency);
    leg->SetCouponFrequency(d.PaymentFrequency);
    leg->SetAccrualBasis(d.AccrualBasis);
    leg->SetCouponBasis(d.CouponBasis);
    leg->SetYieldBasis(d.YieldBasis);
    leg->SetResetBasis(d.ResetBasis);
    leg->SetEqualCoupons(d.EqualCoupons);
    leg->SetExDividendConvention(d.ExDividendConvention);
    // The schedule is read at the value date. This is only the starting face value: the valuation
    // replaces it with the face value event in force after settlement when the deal map has one.
    const double faceValue = d.NotionalSchedule->Rate(CTamberDate(d.ValueDate));
    // This test has to be separate, because NaN compares false with everything and would slip past
    // the negative check below. A notional of zero is accepted.
    if (!std::isfinite(faceValue))
        throw CInvalidParameterError("Error - the Notional is not a finite number", kSource);
    if (faceValue < 0.0)
        throw CInvalidParameterError("Error - the Notional cannot be less than zero", kSource);
    leg->SetFaceValue(faceValue);
    leg->SetFinalPeriodRule(1);
    // The margin arrives in basis points and is stored as a fraction, so 25 becomes 0.0025.
    leg->SetDiscountMargin(d.DiscountMarginBasisPoints * 0.0001);
    leg->SetResetMargin(d.ResetMargin);
    leg->SetCouponMargin(d.CouponMargin);
    leg->SetDiscountRate(d.DiscountRate);
    leg->SetRiskPriceBasis(1);
    leg->SetRoundingConvention(PPHRoundingConventionPtr(
        new CGenericPPHRounding(12, 12, 12, boost::shared_ptr<IRoundingStyle>(new CSwedishRounding()))));
    leg->SetCouponAmountCalculator(d.CouponAmountCalculator);
    leg->SetCalculator(d.Calculator);
    leg->SetFinalPeriodCalculator(d.FinalPeriodCalculator);

    // The direction before the dates, so that the stubs are derived once.
    leg->SetBuildForward(d.BuildForward);
    leg->SetDates(CTamberDate(d.EffectiveDate), CTamberDate(d.FirstCouponDate), CTamberDate(d.PenultimateCouponDate),
                  CTamberDate(d.MaturityDate));

    // Computed once and used twice, for choosing the rate sets and for building the map, so that
    // both see the same window.
    const CTamberDate periodStart = LegPeriodStart(d.SettlementDate, *d.PaymentFrequency, *d.ResetFrequency);

    // Coupons that read no rate set have no use for one.
    if (!d.NoRateSets && d.CouponAmountCalculator && d.CouponAmountCalculator->ReadsRateEvents()) {
        boost::shared_ptr<IDealMapBehaviour> rateSets;
        // This must come after SetDates, since the stub tests read the dates and stubs set on the
        // leg.
        if (d.ForceCouponBasedResets || UsesCouponBasedRateSets(*leg, periodStart, CTamberDate(d.SettlementDate))) {
            // Replaces the reset frequency set earlier: with one rate set schedule tied to the
            // coupons, compounding has to follow the payment periods.
            leg->SetCompoundingFrequency(d.PaymentFrequency);
            rateSets.reset(new CCouponBasedRateSetBehaviour(bdc, d.ResetOffsetConvention, d.ForwardCurve, d.PastRates));
        } else {
            rateSets.reset(new CPeriodicRateSetBehaviour(bdc, d.ResetOffsetConvention, d.ResetFrequency,
                                                         d.ForwardCurve, d.PastRates, d.BuildForward));
        }
        leg->DealMapFactory.AddBehaviour(rateSets);
    }
    // The coupon behaviour is added even when there are no rate sets, as coupons may take their
    // rate from elsewhere.
    leg->DealMapFactory.AddBehaviour(d.CouponsBehaviour);
    if (d.AddFaceValueBehaviour)
        leg->DealMapFactory.AddBehaviour(boost::shared_ptr<IDealMapBehaviour>(
            new CCouponBasedFaceValueBehaviour(d.NotionalSchedule, NotionalPaymentFlags(d.NotionalPayment).Notional)));

    // When the build is postponed the leg has its terms and behaviours but this call has generated
    // no events, so it cannot be valued until BuildLegDealMap has run.
    if (d.BuildDealMapNow)
        BuildLegDealMap(d, periodStart, leg);
}

namespace {

// The part of a leg definition every maker fills alike from its terms.
TLegDefinition DefinitionOf(const TLegTerms& t)
{
    // Checked here as well as in CreateFRN because the convention may be used below, as the
    // fallback for the coupon dates.
    RequireNotNull(t.BusinessDayConvention);
    const TNotionalPaymentFlags flags = NotionalPaymentFlags(t.NotionalPayment);
    TLegDefinition d;
    // Copies only the schedule part that the terms and the definition share. Everything else in
    // the definition keeps its default until it is set explicitly, here or in the maker.
    static_cast<TLegSchedule&>(d) = t;
    d.NoRateSets = t.NoRateSets;
    d.BuildDealMapNow = t.BuildNow;
    // The coupon amounts stay in the leg's currency: the leg calculators convert every
    // payment once, so the behaviour gets no amount factor.
    RegularCouponsParameters parameters(flags.Notional);
    // A separate convention for the coupon dates takes precedence when given; the leg itself still
    // keeps the general one.
    parameters.WithoutInitialRateEvent().WithoutInitialFaceValueEvent().WithBusinessDayConvention(
        t.CouponDatesConvention ? t.CouponDatesConvention : t.BusinessDayConvention);
    d.CouponsBehaviour.reset(new CRegularCouponsBehaviour(parameters));
    d.ExDividendConvention = NoOffset();
    // Built also for an offset of 0, which leaves each reset on its period's start.
    d.ResetOffsetConvention.reset(new CBusinessDaysOffsetConvention(
        IBusinessDayConventionPtr(new CBDC_No_Adjustment(t.Holidays)), t.ResetOffsetDays));
    return d;
}

} // namespace

// Makes a leg whose coupons are forecast from the projection curve and discounted on the discount
// curve. The past rates and the projection curve are not tested here because CreateFRN refuses
// them when null.
void MakeFloatingLeg(const TFloatingLegTerms& t, const FRNPtr& leg)
{
    RequireNotNull(t.DiscountCurve);
    RequireNotNull(t.ExchangeRate);
    const bool initialExchange = NotionalPaymentFlags(t.NotionalPayment).InitialExchange;
    TLegDefinition d = DefinitionOf(t);
    d.PastRates = t.PastRates;
    d.ForwardCurve = t.ProjectionCurve;
    d.ResetMargin = ZeroRate();
    d.CouponMargin = t.CouponMargin;
    d.DiscountRate = t.DiscountCurve;
    d.Calculator.reset(new CFloatingLegCalculator(t.DiscountCurve, initialExchange, t.ExchangeRate));
    d.FinalPeriodCalculator.reset(new CFloatingLegCalculator(t.DiscountCurve, initialExchange, t.ExchangeRate));
    // The coupon calculator keeps its compounded rate method, so every coupon is built
    // from the leg's rate sets: the projection curve of the rate-set behaviour drives
    // the forecasts.
    if (t.QDRXCoupons)
        d.CouponAmountCalculator.reset(new CQDRXCouponAmountCalculator());
    else
        d.CouponAmountCalculator.reset(new CFRNCouponAmountCalculator());
    CreateFRN(d, leg);
}

// Makes a leg that pays the given coupon rate, with one curve serving both as forward curve and
// for discounting. It still goes through the floating rate note machinery, with both margins set
// to zero.
void MakeFixedLeg(const TFixedLegTerms& t, const FRNPtr& leg)
{
    RequireNotNull(t.CouponRate);
    RequireNotNull(t.Curve);
    RequireNotNull(t.ExchangeRate);
    // CreateFRN checks the leg too, but the coupon rate is set on it before that call.
    RequireNotNull(leg);
    const bool initialExchange = NotionalPaymentFlags(t.NotionalPayment).InitialExchange;
    TLegDefinition d = DefinitionOf(t);
    d.EqualCoupons = t.EqualCoupons;
    // The coupon rate also stands in for the past fixings, so a rate set already fixed shows the
    // contractual rate.
    d.PastRates = t.CouponRate;
    d.ForwardCurve = t.Curve;
    d.ResetMargin = ZeroRate();
    // Both margins share one zero rate object.
    d.CouponMargin = d.ResetMargin;
    d.DiscountRate = t.Curve;
    d.Calculator.reset(new CFixedLegCalculator(t.Curve, initialExchange, t.ExchangeRate));
    d.FinalPeriodCalculator.reset(new CFixedLegCalculator(t.Curve, initialExchange, t.ExchangeRate));
    if (t.EqualCoupons)
        d.CouponAmountCalculator.reset(new CNormalCouponAmountCalculator());
    else
        d.CouponAmountCalculator.reset(new CFRNCouponAmountCalculator());
    // Makes the coupon amounts read the coupon rate directly instead of compounding the rate sets,
    // which would otherwise bring in forward rates from the discount curve.
    d.CouponAmountCalculator->SetRateCalculationMethod(
        RateCalculationMethodPtr(new CCurveRateCalculationMethod(t.CouponRate)));
    // Equal coupons pay the leg's own coupon rate, so the leg must carry it.
    leg->SetCouponRate(t.CouponRate);
    CreateFRN(d, leg);
}

namespace {

// The knockout legs differ only in their leg calculator and in the paid rate, which
// replaces the floating one when set.
template <class TLegCalculator>
void CreateKnockoutLeg(const TKnockoutLegTerms& t, const boost::shared_ptr<IRate>& paidRate, const FRNPtr& leg)
{
    // Both calculators below must get the same initial exchange choice, or the leg's value would
    // jump as it enters its final period.
    const bool initialExchange = NotionalPaymentFlags(t.NotionalPayment).InitialExchange;
    TLegDefinition d = DefinitionOf(t);
    d.PastRates = t.PastRates;
    d.ForwardCurve = t.ProjectionCurve;
    d.ResetMargin = ZeroRate();
    d.CouponMargin = t.CouponMargin;
    d.DiscountRate = t.DiscountCurve;
    // The constructor without an exchange rate is used, so knockout legs are valued unconverted,
    // in their own currency.
    d.Calculator.reset(new TLegCalculator(t.DiscountCurve, initialExchange));
    d.FinalPeriodCalculator.reset(new TLegCalculator(t.DiscountCurve, initialExchange));
    d.CouponAmountCalculator.reset(new CKnockoutCouponCalculator(t.KnockoutLevel, paidRate));
    CreateFRN(d, leg);
}

} // namespace

// The empty paid rate tells the coupon calculator to keep paying the floating rate.
void MakeKnockoutFloatingLeg(const TKnockoutLegTerms& t, const FRNPtr& leg)
{
    RequireNotNull(t.DiscountCurve);
    CreateKnockoutLeg<CFloatingLegCalculator>(t, boost::shared_ptr<IRate>(), leg);
}

// The fixed rate is required here because a null one would silently produce a knockout leg that
// pays floating. The projection curve and past rates are still needed by the leg's definition.
void MakeKnockoutFixedLeg(const TKnockoutLegTerms& t, const FRNPtr& leg)
{
    RequireNotNull(t.DiscountCurve);
    RequireNotNull(t.FixedRate);
    CreateKnockoutLeg<CFixedLegCalculator>(t, t.FixedRate, leg);
}

// ---------------------------------------------------------------------------

namespace {

// A null pointer casts to null, so an absent object and one of the wrong type raise the same
// conversion error.
template <class T, class U>
boost::shared_ptr<T> RequireCast(const boost::shared_ptr<U>& p)
{
    boost::shared_ptr<T> cast = boost::dynamic_pointer_cast<T>(p);
    if (!cast)
        throw CPointerConversionFailure(kSource);
    return cast;
}

// Separates a leg that was never configured from one that merely lacks the wanted behaviour, and
// keeps the last index from becoming -1.
void RequireBehaviours(const CDealMapFactory& factory)
{
    if (factory.BehaviourCount() == 0)
        throw CCollectionEmptyError(kSource);
}

} // namespace

// Picks the calculator by whether the value date falls in the final period. The makers install the
// same kind with the same curves for both cases.
FRNCalculatorPtr GetValuationCalculator(const CFRN& leg, const CTamberDate& valueDate)
{
    return RequireCast<IFRNCalculator>(leg.IsInFinalPeriod(valueDate) ? leg.GetFinalPeriodCalculator()
                                                                      : leg.GetCalculator());
}

LegCalculatorPtr RequireLegCalculator(const BondCalculatorPtr& calculator)
{
    return RequireCast<CLegCalculatorBase>(calculator);
}

FixedLegCalculatorPtr RequireFixedLegCalculator(const BondCalculatorPtr& calculator)
{
    return RequireCast<CFixedLegCalculator>(calculator);
}

FloatingLegCalculatorPtr RequireFloatingLegCalculator(const BondCalculatorPtr& calculator)
{
    return RequireCast<CFloatingLegCalculator>(calculator);
}

// Looks only at the behaviour added last and throws if that one holds no rate sources, even when
// an earlier one does. Use FindRateSetSources when the position is not known.
boost::shared_ptr<IRateSetSources> GetLastRateSetSources(const CDealMapFactory& factory)
{
    RequireBehaviours(factory);
    return RequireCast<IRateSetSources>(factory.GetBehaviour(factory.BehaviourCount() - 1));
}

// Returns the first behaviour that supplies rate sources, in the order of the factory's list. A
// leg made without rate sets has none, so the search ends in the exception.
boost::shared_ptr<IRateSetSources> FindRateSetSources(const CDealMapFactory& factory)
{
    RequireBehaviours(factory);
    for (int32_t i = 0; i < factory.BehaviourCount(); ++i)
        if (boost::shared_ptr<IRateSetSources> sources =
                boost::dynamic_pointer_cast<IRateSetSources>(factory.GetBehaviour(i)))
            return sources;
    throw CPointerConversionFailure(kSource);
}
