#include "framework/legs/LegFactory.h"

#include <tovic/BusinessDay.h>
#include <tovic/Rounding.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include "framework/DateUtil.h"
#include "framework/PriceRounding.h"
#include "framework/legs/PaymentBehaviours.h"
#include "framework/legs/FloatingCouponAmountCalculators.h"

using namespace qvfw;

namespace {

const char* const kSource = "FRNFactory";

int32_t Whole(double serial) { return static_cast<int32_t>(serial); }

template <class T>
void RequireNotNull(const boost::shared_ptr<T>& p)
{
    if (!p)
        throw CInvalidParameterError(STR_NullPointer, kSource);
}

boost::shared_ptr<CRegularCouponsBehaviour> MakeCouponsBehaviour(bool notionalFlag,
                                                                 const IBusinessDayConventionPtr& bdc)
{
    // The coupon amounts stay in the leg's currency: the leg calculators convert
    // every payment once, so the behaviour gets no amount factor.
    RegularCouponsParameters parameters(notionalFlag);
    parameters.WithoutInitialRateEvent().WithoutInitialFaceValueEvent().WithBusinessDayConvention(bdc);
    return boost::shared_ptr<CRegularCouponsBehaviour>(new CRegularCouponsBehaviour(parameters));
}

void CheckDates(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                double penultimateCouponDate, double maturityDate)
{
    if (!(valueDate > 0.0) || !(settlementDate > 0.0) || !(maturityDate > 0.0) || effectiveDate == 0.0)
        throw CInvalidParameterError(STR_InvalidDate, kSource);
    const int32_t effective = Whole(effectiveDate);
    const int32_t maturity = Whole(maturityDate);
    const int32_t first = Whole(firstCouponDate);
    const int32_t penultimate = Whole(penultimateCouponDate);
    if (firstCouponDate > 0.0) {
        if (!(first > effective && first < maturity))
            throw CInvalidParameterError(
                "Error - the First Coupon Date must be between the Dated Date and the Maturity Date", kSource);
        if (penultimateCouponDate > 0.0 && first > penultimate)
            throw CInvalidParameterError("Error - the First Coupon Date must be prior to the Penultimate Coupon Date",
                                         kSource);
    }
    if (penultimateCouponDate > 0.0 && !(penultimate > effective && penultimate < maturity))
        throw CInvalidParameterError(
            "Error - the Penultimate Coupon Date must be between the Dated Date and the Maturity Date", kSource);
    if (Whole(valueDate) > Whole(settlementDate))
        throw CInvalidParameterError("Error - the Value Date cannot be after the Settlement Date", kSource);
}

boost::shared_ptr<IRate> ZeroRate() { return boost::shared_ptr<IRate>(new CRate(0.0)); }

OffsetConventionPtr NoOffset() { return OffsetConventionPtr(new CNoOffsetConvention()); }

} // namespace

TNotionalPaymentFlags NotionalPaymentFlags(int32_t notionalPayment)
{
    TNotionalPaymentFlags f;
    f.Notional = !(notionalPayment == 2 || notionalPayment == 3);
    f.InitialExchange = notionalPayment == 3;
    return f;
}

CTamberDate LegPeriodStart(double settlementDate, const IPeriodFrequency& paymentFrequency,
                           const IPeriodFrequency& resetFrequency)
{
    const CTamberDate s(settlementDate);
    const CTamberDate a = paymentFrequency.GetNthNextPeriodStartDate(s, -1);
    const CTamberDate b = resetFrequency.GetNthNextPeriodStartDate(s, -1);
    return b < a ? b : a;
}

bool UsesCouponBasedRateSets(CFRN& leg, const CTamberDate& periodStart)
{
    return (leg.HasFirstStub() && WholeDay(periodStart) < WholeDay(leg.GetDatedDate())) || leg.HasLastStub();
}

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
    if (!d.Frequencies)
        throw CInvalidParameterError(STR_NullPointer, kSource);

    const int32_t couponCode = d.CouponBusinessDayCode;
    const bool endOfMonth = couponCode >= 6 && couponCode <= 8;
    const IBusinessDayConventionPtr bdc = d.CouponBDC ? d.CouponBDC : GetBDC(couponCode, d.Holidays);
    leg->SetBusinessDayConvention(bdc);
    // Off the month-end codes the maturity convention is the coupon one.
    leg->SetMaturityBDC(endOfMonth ? GetNonEOMBDC(couponCode, d.Holidays) : bdc);
    leg->SetAdjustCouponsToEndOfMonth(endOfMonth);
    // The conventions and frequencies hold no state of their own, so one object serves every holder.
    const IPeriodFrequencyPtr resetFrequency = d.Frequencies(d.ResetFrequencyCode);
    leg->SetCompoundingFrequency(resetFrequency);
    leg->SetCouponFrequency(d.Frequencies(d.PaymentFrequencyCode));
    const LeapYearConventionEnum leap = static_cast<LeapYearConventionEnum>(d.LeapYearConvention);
    leg->SetAccrualBasis(CDaysBasisFactory::GetDaysBasis(d.AccrualBasis, leap));
    leg->SetCouponBasis(CDaysBasisFactory::GetDaysBasis(d.CouponBasis, leap));
    leg->SetYieldBasis(CDaysBasisFactory::GetDaysBasis(d.YieldBasis, leap));
    leg->SetResetBasis(CDaysBasisFactory::GetDaysBasis(d.ResetBasis, leap));
    leg->SetEqualCoupons(d.EqualCoupons);
    leg->SetExDividendConvention(d.ExDividendConvention);
    leg->SetFaceValue(d.NotionalSchedule->Rate(CTamberDate(d.ValueDate)));
    leg->SetFinalPeriodRule(1);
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

    leg->SetDates(CTamberDate(d.EffectiveDate), CTamberDate(d.FirstCouponDate), CTamberDate(d.PenultimateCouponDate),
                  CTamberDate(d.MaturityDate));
    leg->SetBuildForward(d.BuildForward);

    const IPeriodFrequencyPtr couponFrequency = leg->GetCouponFrequency();
    const CTamberDate periodStart = LegPeriodStart(d.SettlementDate, *couponFrequency, *resetFrequency);

    if (!d.NoRateSets) {
        const IBusinessDayConventionPtr rateSetBDC =
            d.RateSetBusinessDayCode == couponCode ? bdc : GetBDC(d.RateSetBusinessDayCode, d.Holidays);
        boost::shared_ptr<IDealMapBehaviour> rateSets;
        if (d.ForceCouponBasedResets || UsesCouponBasedRateSets(*leg, periodStart)) {
            leg->SetCompoundingFrequency(d.Frequencies(d.PaymentFrequencyCode));
            rateSets.reset(
                new CCouponBasedRateSetBehaviour(rateSetBDC, d.ResetOffsetConvention, d.ForwardCurve, d.PastRates));
        } else {
            rateSets.reset(new CPeriodicRateSetBehaviour(rateSetBDC, d.ResetOffsetConvention, resetFrequency,
                                                         d.ForwardCurve, d.PastRates, d.BuildForward));
        }
        leg->DealMapFactory.AddBehaviour(rateSets);
    }
    leg->DealMapFactory.AddBehaviour(d.CouponsBehaviour);
    if (d.AddFaceValueBehaviour)
        leg->DealMapFactory.AddBehaviour(boost::shared_ptr<IDealMapBehaviour>(
            new CCouponBasedFaceValueBehaviour(d.NotionalSchedule, d.NotionalFlag)));

    if (d.BuildDealMapNow)
        leg->DealMap = leg->DealMapFactory.BuildDealMap(CTamberDate(d.ValueDate), CTamberDate(d.SettlementDate),
                                                        periodStart, CTamberDate(d.MaturityDate), leg);
}

namespace {

// The part of a leg definition every maker fills alike from its terms.
TLegDefinition DefinitionOf(const TLegTerms& t, const IBusinessDayConventionPtr& couponBDC)
{
    const TNotionalPaymentFlags flags = NotionalPaymentFlags(t.NotionalPayment);
    TLegDefinition d;
    d.ValueDate = t.ValueDate;
    d.SettlementDate = t.SettlementDate;
    d.EffectiveDate = t.EffectiveDate;
    d.FirstCouponDate = t.FirstCouponDate;
    d.PenultimateCouponDate = t.PenultimateCouponDate;
    d.MaturityDate = t.MaturityDate;
    d.BuildForward = t.BuildForward;
    d.NoRateSets = t.NoRateSets;
    d.NotionalFlag = flags.Notional;
    d.BuildDealMapNow = t.BuildNow;
    d.ResetFrequencyCode = t.ResetFrequency;
    d.PaymentFrequencyCode = t.PaymentFrequency;
    d.RateSetBusinessDayCode = t.BusinessDayCode;
    d.CouponBusinessDayCode = t.BusinessDayCode;
    d.NotionalSchedule = t.NotionalSchedule;
    d.Holidays = t.Holidays;
    d.CouponsBehaviour = MakeCouponsBehaviour(flags.Notional, couponBDC);
    d.ExDividendConvention = NoOffset();
    d.ResetOffsetConvention = NoOffset();
    d.CouponBDC = couponBDC;
    return d;
}

DaysBasisEnum Basis(int32_t code) { return static_cast<DaysBasisEnum>(code); }

} // namespace

void MakeFloatingLeg(const TFloatingLegTerms& t, const FRNPtr& leg)
{
    RequireNotNull(t.DiscountCurve);
    RequireNotNull(t.ExchangeRate);
    const bool initialExchange = NotionalPaymentFlags(t.NotionalPayment).InitialExchange;
    TLegDefinition d = DefinitionOf(t, GetBDC(t.BusinessDayCode, t.Holidays));
    d.ResetBasis = Basis(t.ResetBasis);
    d.AccrualBasis = Basis(t.AccrualBasis);
    d.CouponBasis = Basis(t.CouponBasis);
    d.YieldBasis = Basis(t.YieldBasis);
    d.PastRates = t.PastRates;
    d.ForwardCurve = t.ProjectionCurve;
    d.ResetMargin = ZeroRate();
    d.CouponMargin = t.CouponMargin;
    d.DiscountRate = t.DiscountCurve;
    d.Calculator.reset(new CFloatingLegCalculator(t.DiscountCurve, initialExchange, t.ExchangeRate));
    d.FinalPeriodCalculator.reset(new CFloatingLegCalculator(t.DiscountCurve, initialExchange, t.ExchangeRate));
    // The coupon calculator keeps its compounded rate method, so every coupon is built
    // from the leg's rate sets: the projection curve of the rate-set behaviour
    // (replaceable per valuation) drives the forecasts.
    if (t.QDRXCoupons)
        d.CouponAmountCalculator.reset(new CQDRXCouponAmountCalculator());
    else
        d.CouponAmountCalculator.reset(new CFRNCouponAmountCalculator());
    if (t.ResetOffsetDays > 0)
        d.ResetOffsetConvention.reset(new CBusinessDaysOffsetConvention(t.ResetOffsetDays, t.Holidays));
    d.Frequencies = &GetSwapFrequency;
    d.LeapYearConvention = t.LeapYearConvention;
    CreateFRN(d, leg);
}

void MakeFixedLeg(const TFixedLegTerms& t, const FRNPtr& leg)
{
    RequireNotNull(t.CouponRate);
    RequireNotNull(t.Curve);
    RequireNotNull(t.ExchangeRate);
    RequireNotNull(leg);
    const bool initialExchange = NotionalPaymentFlags(t.NotionalPayment).InitialExchange;
    TLegDefinition d = DefinitionOf(t, GetBDC(t.BusinessDayCode, t.Holidays));
    d.ResetBasis = Basis(t.ResetAndAccrualBasis);
    d.AccrualBasis = Basis(t.ResetAndAccrualBasis);
    d.CouponBasis = Basis(t.CouponBasis);
    d.YieldBasis = Basis(t.YieldBasis);
    d.PastRates = t.CouponRate;
    d.ForwardCurve = t.Curve;
    d.ResetMargin = ZeroRate();
    d.CouponMargin = d.ResetMargin;
    d.DiscountRate = t.Curve;
    d.Calculator.reset(new CFixedLegCalculator(t.Curve, initialExchange, t.ExchangeRate));
    d.FinalPeriodCalculator.reset(new CFixedLegCalculator(t.Curve, initialExchange, t.ExchangeRate));
    if (t.EqualCoupons)
        d.CouponAmountCalculator.reset(new CNormalCouponAmountCalculator());
    else
        d.CouponAmountCalculator.reset(new CFRNCouponAmountCalculator());
    d.CouponAmountCalculator->SetRateCalculationMethod(
        RateCalculationMethodPtr(new CCurveRateCalculationMethod(t.CouponRate)));
    d.Frequencies = &GetFrequency;
    d.LeapYearConvention = t.LeapYearConvention;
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
    const bool initialExchange = NotionalPaymentFlags(t.NotionalPayment).InitialExchange;
    TLegDefinition d = DefinitionOf(t, GetBDC(t.BusinessDayCode, t.Holidays));
    d.ResetBasis = d.AccrualBasis = d.CouponBasis = d.YieldBasis = Basis(t.Basis);
    d.PastRates = t.PastRates;
    d.ForwardCurve = t.ProjectionCurve;
    d.ResetMargin = ZeroRate();
    d.CouponMargin = t.CouponMargin;
    d.DiscountRate = t.DiscountCurve;
    d.Calculator.reset(new TLegCalculator(t.DiscountCurve, initialExchange));
    d.FinalPeriodCalculator.reset(new TLegCalculator(t.DiscountCurve, initialExchange));
    d.CouponAmountCalculator.reset(new CKnockoutCouponCalculator(t.KnockoutLevel, paidRate));
    d.Frequencies = &GetSwapFrequency;
    d.LeapYearConvention = 4;
    CreateFRN(d, leg);
}

} // namespace

void MakeKnockoutFloatingLeg(const TKnockoutLegTerms& t, const FRNPtr& leg)
{
    RequireNotNull(t.DiscountCurve);
    CreateKnockoutLeg<CFloatingLegCalculator>(t, boost::shared_ptr<IRate>(), leg);
}

void MakeKnockoutFixedLeg(const TKnockoutLegTerms& t, const FRNPtr& leg)
{
    RequireNotNull(t.DiscountCurve);
    RequireNotNull(t.FixedRate);
    CreateKnockoutLeg<CFixedLegCalculator>(t, t.FixedRate, leg);
}

// ---------------------------------------------------------------------------

namespace {

template <class T, class U>
boost::shared_ptr<T> RequireCast(const boost::shared_ptr<U>& p)
{
    boost::shared_ptr<T> cast = boost::dynamic_pointer_cast<T>(p);
    if (!cast)
        throw CPointerConversionFailure(kSource);
    return cast;
}

void RequireBehaviours(const CDealMapFactory& factory)
{
    if (factory.BehaviourCount() == 0)
        throw CCollectionEmptyError(kSource);
}

} // namespace

FRNCalculatorPtr GetValuationCalculator(CFRN& leg, const CTamberDate& valueDate)
{
    return RequireCast<IFRNCalculator>(leg.IsInFinalPeriod(valueDate) ? leg.GetFinalPeriodCalculator()
                                                                      : leg.GetCalculator());
}

FixedLegCalculatorPtr RequireFixedLegCalculator(const BondCalculatorPtr& calculator)
{
    return RequireCast<CFixedLegCalculator>(calculator);
}

FloatingLegCalculatorPtr RequireFloatingLegCalculator(const BondCalculatorPtr& calculator)
{
    return RequireCast<CFloatingLegCalculator>(calculator);
}

boost::shared_ptr<IRateSetSources> GetLastRateSetSources(const CDealMapFactory& factory)
{
    RequireBehaviours(factory);
    return RequireCast<IRateSetSources>(factory.GetBehaviour(factory.BehaviourCount() - 1));
}

boost::shared_ptr<IRateSetSources> FindRateSetSources(const CDealMapFactory& factory)
{
    RequireBehaviours(factory);
    for (int32_t i = 0; i < factory.BehaviourCount(); ++i)
        if (boost::shared_ptr<IRateSetSources> sources =
                boost::dynamic_pointer_cast<IRateSetSources>(factory.GetBehaviour(i)))
            return sources;
    throw CPointerConversionFailure(kSource);
}
