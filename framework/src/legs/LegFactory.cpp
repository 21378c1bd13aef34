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

void CreateFRN(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
               double penultimateCouponDate, double maturityDate, double discountMarginBasisPoints,
               bool buildForward, bool equalCoupons, bool forceCouponBasedResets, bool addFaceValueBehaviour,
               bool noRateSets, bool notionalFlag, bool buildDealMapNow, int32_t resetFrequencyCode,
               int32_t paymentFrequencyCode, int32_t rateSetBusinessDayCode, int32_t couponBusinessDayCode,
               DaysBasisEnum resetBasis, DaysBasisEnum accrualBasis, DaysBasisEnum couponBasis,
               DaysBasisEnum yieldBasis, const boost::shared_ptr<IRate>& notionalSchedule,
               const boost::shared_ptr<IRate>& pastRates, const boost::shared_ptr<IRate>& forwardCurve,
               const boost::shared_ptr<IRate>& resetMargin, const boost::shared_ptr<IRate>& couponMargin,
               const boost::shared_ptr<IRate>& discountRate, const boost::shared_ptr<CDateVector>& holidays,
               const boost::shared_ptr<CRegularCouponsBehaviour>& couponsBehaviour,
               const FRNCalculatorPtr& calculator, const FRNCalculatorPtr& finalPeriodCalculator,
               const CouponAmountCalculatorPtr& couponAmountCalculator,
               const OffsetConventionPtr& exDividendConvention, const OffsetConventionPtr& resetOffsetConvention,
               const FRNPtr& leg, FrequencyMaker frequencyMaker, int32_t leapYearConvention,
               const IBusinessDayConventionPtr& couponBDC)
{
    CheckDates(valueDate, settlementDate, effectiveDate, firstCouponDate, penultimateCouponDate, maturityDate);
    RequireNotNull(leg);
    RequireNotNull(notionalSchedule);
    RequireNotNull(pastRates);
    RequireNotNull(forwardCurve);
    RequireNotNull(couponsBehaviour);
    RequireNotNull(resetOffsetConvention);
    if (!frequencyMaker)
        throw CInvalidParameterError(STR_NullPointer, kSource);

    const bool endOfMonth = couponBusinessDayCode >= 6 && couponBusinessDayCode <= 8;
    const IBusinessDayConventionPtr bdc = couponBDC ? couponBDC : GetBDC(couponBusinessDayCode, holidays);
    leg->SetBusinessDayConvention(bdc);
    // Off the month-end codes the maturity convention is the coupon one.
    leg->SetMaturityBDC(endOfMonth ? GetNonEOMBDC(couponBusinessDayCode, holidays) : bdc);
    leg->SetAdjustCouponsToEndOfMonth(endOfMonth);
    // The conventions and frequencies hold no state of their own, so one object serves every holder.
    const IPeriodFrequencyPtr resetFrequency = frequencyMaker(resetFrequencyCode);
    leg->SetCompoundingFrequency(resetFrequency);
    leg->SetCouponFrequency(frequencyMaker(paymentFrequencyCode));
    leg->SetAccrualBasis(CDaysBasisFactory::GetDaysBasis(accrualBasis, leapYearConvention));
    leg->SetCouponBasis(CDaysBasisFactory::GetDaysBasis(couponBasis, leapYearConvention));
    leg->SetYieldBasis(CDaysBasisFactory::GetDaysBasis(yieldBasis, leapYearConvention));
    leg->SetResetBasis(CDaysBasisFactory::GetDaysBasis(resetBasis, leapYearConvention));
    leg->SetEqualCoupons(equalCoupons);
    leg->SetExDividendConvention(exDividendConvention);
    leg->SetFaceValue(notionalSchedule->Rate(CTamberDate(valueDate)));
    leg->SetFinalPeriodRule(1);
    leg->SetDiscountMargin(discountMarginBasisPoints * 0.0001);
    leg->SetResetMargin(resetMargin);
    leg->SetCouponMargin(couponMargin);
    leg->SetDiscountRate(discountRate);
    leg->SetRiskPriceBasis(1);
    leg->SetRoundingConvention(PPHRoundingConventionPtr(
        new CGenericPPHRounding(12, 12, 12, boost::shared_ptr<IRoundingStyle>(new CSwedishRounding()))));
    leg->SetCouponAmountCalculator(couponAmountCalculator);
    leg->SetCalculator(calculator);
    leg->SetFinalPeriodCalculator(finalPeriodCalculator);

    leg->SetDates(CTamberDate(effectiveDate), CTamberDate(firstCouponDate), CTamberDate(penultimateCouponDate),
                  CTamberDate(maturityDate));
    leg->SetBuildForward(buildForward);

    const IPeriodFrequencyPtr couponFrequency = leg->GetCouponFrequency();
    const CTamberDate periodStart = LegPeriodStart(settlementDate, *couponFrequency, *resetFrequency);

    if (!noRateSets) {
        const IBusinessDayConventionPtr rateSetBDC =
            rateSetBusinessDayCode == couponBusinessDayCode ? bdc : GetBDC(rateSetBusinessDayCode, holidays);
        boost::shared_ptr<IDealMapBehaviour> rateSets;
        if (forceCouponBasedResets || UsesCouponBasedRateSets(*leg, periodStart)) {
            leg->SetCompoundingFrequency(frequencyMaker(paymentFrequencyCode));
            rateSets.reset(
                new CCouponBasedRateSetBehaviour(rateSetBDC, resetOffsetConvention, forwardCurve, pastRates));
        } else {
            rateSets.reset(new CPeriodicRateSetBehaviour(rateSetBDC, resetOffsetConvention, resetFrequency,
                                                         forwardCurve, pastRates, buildForward));
        }
        leg->DealMapFactory.AddBehaviour(rateSets);
    }
    leg->DealMapFactory.AddBehaviour(couponsBehaviour);
    if (addFaceValueBehaviour)
        leg->DealMapFactory.AddBehaviour(
            boost::shared_ptr<IDealMapBehaviour>(new CCouponBasedFaceValueBehaviour(notionalSchedule, notionalFlag)));

    if (buildDealMapNow)
        leg->DealMap = leg->DealMapFactory.BuildDealMap(CTamberDate(valueDate), CTamberDate(settlementDate),
                                                        periodStart, CTamberDate(maturityDate), leg);
}

void MakeFloatingLeg(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                     double penultimateCouponDate, double maturityDate, bool buildForward, bool noRateSets,
                     bool buildNow, int32_t resetFrequencyCode, int32_t paymentFrequencyCode,
                     int32_t notionalPayment, int32_t businessDayCode, int32_t resetBasis, int32_t accrualBasis,
                     int32_t couponBasis, int32_t yieldBasis, int32_t resetOffsetDays,
                     const boost::shared_ptr<IRate>& notionalSchedule, const boost::shared_ptr<IRate>& pastRates,
                     const boost::shared_ptr<IRate>& projectionCurve, const boost::shared_ptr<IRate>& couponMargin,
                     const boost::shared_ptr<IRate>& discountCurve, const boost::shared_ptr<IRate>& exchangeRate,
                     const boost::shared_ptr<CDateVector>& holidays, const FRNPtr& leg, bool qdrxCoupons,
                     int32_t leapYearConvention)
{
    RequireNotNull(discountCurve);
    RequireNotNull(exchangeRate);
    const TNotionalPaymentFlags flags = NotionalPaymentFlags(notionalPayment);
    const IBusinessDayConventionPtr couponBDC = GetBDC(businessDayCode, holidays);

    // The coupon calculator keeps its compounded rate method, so every coupon is
    // built from the leg's rate sets: the projection curve of the rate-set
    // behaviour (replaceable per valuation) drives the forecasts.
    CouponAmountCalculatorPtr coupons;
    if (qdrxCoupons)
        coupons.reset(new CQDRXCouponAmountCalculator());
    else
        coupons.reset(new CFRNCouponAmountCalculator());

    const OffsetConventionPtr resetOffset =
        resetOffsetDays > 0 ? OffsetConventionPtr(new CBusinessDaysOffsetConvention(resetOffsetDays, holidays))
                            : NoOffset();

    CreateFRN(valueDate, settlementDate, effectiveDate, firstCouponDate, penultimateCouponDate, maturityDate, 0.0,
              buildForward, true, false, true, noRateSets, flags.Notional, buildNow, resetFrequencyCode,
              paymentFrequencyCode, businessDayCode, businessDayCode, static_cast<DaysBasisEnum>(resetBasis),
              static_cast<DaysBasisEnum>(accrualBasis), static_cast<DaysBasisEnum>(couponBasis),
              static_cast<DaysBasisEnum>(yieldBasis), notionalSchedule, pastRates, projectionCurve, ZeroRate(),
              couponMargin, discountCurve, holidays, MakeCouponsBehaviour(flags.Notional, couponBDC),
              FRNCalculatorPtr(new CFloatingLegCalculator(discountCurve, flags.InitialExchange, exchangeRate)),
              FRNCalculatorPtr(new CFloatingLegCalculator(discountCurve, flags.InitialExchange, exchangeRate)),
              coupons, NoOffset(), resetOffset, leg, &GetSwapFrequency, leapYearConvention, couponBDC);
}

void MakeFixedLeg(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                  double penultimateCouponDate, double maturityDate, bool equalCoupons, bool buildForward,
                  bool noRateSets, bool buildNow, int32_t resetFrequencyCode, int32_t paymentFrequencyCode,
                  int32_t notionalPayment, int32_t businessDayCode, int32_t resetAndAccrualBasis,
                  int32_t couponBasis, int32_t yieldBasis, const boost::shared_ptr<IRate>& notionalSchedule,
                  const boost::shared_ptr<IRate>& couponRate, const boost::shared_ptr<IRate>& curve,
                  const boost::shared_ptr<IRate>& exchangeRate, const boost::shared_ptr<CDateVector>& holidays,
                  const FRNPtr& leg, int32_t leapYearConvention)
{
    RequireNotNull(couponRate);
    RequireNotNull(curve);
    RequireNotNull(exchangeRate);
    RequireNotNull(leg);
    const TNotionalPaymentFlags flags = NotionalPaymentFlags(notionalPayment);
    const IBusinessDayConventionPtr couponBDC = GetBDC(businessDayCode, holidays);

    CouponAmountCalculatorPtr coupons;
    if (equalCoupons)
        coupons.reset(new CNormalCouponAmountCalculator());
    else
        coupons.reset(new CFRNCouponAmountCalculator());
    coupons->SetRateCalculationMethod(RateCalculationMethodPtr(new CCurveRateCalculationMethod(couponRate)));
    // Equal coupons pay the leg's own coupon rate, so the leg must carry it.
    leg->SetCouponRate(couponRate);

    const boost::shared_ptr<IRate> zero = ZeroRate();
    CreateFRN(valueDate, settlementDate, effectiveDate, firstCouponDate, penultimateCouponDate, maturityDate, 0.0,
              buildForward, true, false, true, noRateSets, flags.Notional, buildNow, resetFrequencyCode,
              paymentFrequencyCode, businessDayCode, businessDayCode,
              static_cast<DaysBasisEnum>(resetAndAccrualBasis), static_cast<DaysBasisEnum>(resetAndAccrualBasis),
              static_cast<DaysBasisEnum>(couponBasis), static_cast<DaysBasisEnum>(yieldBasis), notionalSchedule,
              couponRate, curve, zero, zero, curve, holidays,
              MakeCouponsBehaviour(flags.Notional, couponBDC),
              FRNCalculatorPtr(new CFixedLegCalculator(curve, flags.InitialExchange, exchangeRate)),
              FRNCalculatorPtr(new CFixedLegCalculator(curve, flags.InitialExchange, exchangeRate)), coupons,
              NoOffset(), NoOffset(), leg, &GetFrequency, leapYearConvention, couponBDC);
}

namespace {

// The knockout legs differ only in their leg calculator and in the paid rate, which
// replaces the floating one when set.
template <class TLegCalculator>
void CreateKnockoutLeg(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                       double penultimateCouponDate, double maturityDate, bool buildForward, bool noRateSets,
                       bool buildNow, int32_t resetFrequencyCode, int32_t paymentFrequencyCode,
                       int32_t notionalPayment, int32_t businessDayCode, int32_t basis,
                       const boost::shared_ptr<IRate>& notionalSchedule, const boost::shared_ptr<IRate>& pastRates,
                       const boost::shared_ptr<IRate>& projectionCurve, const boost::shared_ptr<IRate>& couponMargin,
                       const boost::shared_ptr<IRate>& discountCurve, const boost::shared_ptr<IRate>& knockoutLevel,
                       const boost::shared_ptr<IRate>& paidRate, const boost::shared_ptr<CDateVector>& holidays,
                       const FRNPtr& leg)
{
    const TNotionalPaymentFlags flags = NotionalPaymentFlags(notionalPayment);
    const IBusinessDayConventionPtr couponBDC = GetBDC(businessDayCode, holidays);
    const DaysBasisEnum b = static_cast<DaysBasisEnum>(basis);
    CreateFRN(valueDate, settlementDate, effectiveDate, firstCouponDate, penultimateCouponDate, maturityDate, 0.0,
              buildForward, true, false, true, noRateSets, flags.Notional, buildNow, resetFrequencyCode,
              paymentFrequencyCode, businessDayCode, businessDayCode, b, b, b, b, notionalSchedule, pastRates,
              projectionCurve, ZeroRate(), couponMargin, discountCurve, holidays,
              MakeCouponsBehaviour(flags.Notional, couponBDC),
              FRNCalculatorPtr(new TLegCalculator(discountCurve, flags.InitialExchange)),
              FRNCalculatorPtr(new TLegCalculator(discountCurve, flags.InitialExchange)),
              CouponAmountCalculatorPtr(new CKnockoutCouponCalculator(knockoutLevel, paidRate)), NoOffset(),
              NoOffset(), leg, &GetSwapFrequency, 4, couponBDC);
}

} // namespace

void MakeKnockoutFloatingLeg(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                             double penultimateCouponDate, double maturityDate, bool buildForward,
                             bool noRateSets, bool buildNow, int32_t resetFrequencyCode,
                             int32_t paymentFrequencyCode, int32_t notionalPayment, int32_t businessDayCode,
                             int32_t basis, const boost::shared_ptr<IRate>& notionalSchedule,
                             const boost::shared_ptr<IRate>& pastRates,
                             const boost::shared_ptr<IRate>& projectionCurve,
                             const boost::shared_ptr<IRate>& couponMargin,
                             const boost::shared_ptr<IRate>& discountCurve,
                             const boost::shared_ptr<IRate>& knockoutLevel,
                             const boost::shared_ptr<CDateVector>& holidays, const FRNPtr& leg)
{
    RequireNotNull(discountCurve);
    CreateKnockoutLeg<CFloatingLegCalculator>(
        valueDate, settlementDate, effectiveDate, firstCouponDate, penultimateCouponDate, maturityDate, buildForward,
        noRateSets, buildNow, resetFrequencyCode, paymentFrequencyCode, notionalPayment, businessDayCode, basis,
        notionalSchedule, pastRates, projectionCurve, couponMargin, discountCurve, knockoutLevel,
        boost::shared_ptr<IRate>(), holidays, leg);
}

void MakeKnockoutFixedLeg(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                          double penultimateCouponDate, double maturityDate, bool buildForward, bool noRateSets,
                          bool buildNow, int32_t resetFrequencyCode, int32_t paymentFrequencyCode,
                          int32_t notionalPayment, int32_t businessDayCode, int32_t basis,
                          const boost::shared_ptr<IRate>& notionalSchedule,
                          const boost::shared_ptr<IRate>& fixedRate, const boost::shared_ptr<IRate>& pastRates,
                          const boost::shared_ptr<IRate>& projectionCurve,
                          const boost::shared_ptr<IRate>& couponMargin,
                          const boost::shared_ptr<IRate>& discountCurve,
                          const boost::shared_ptr<IRate>& knockoutLevel,
                          const boost::shared_ptr<CDateVector>& holidays, const FRNPtr& leg)
{
    RequireNotNull(discountCurve);
    RequireNotNull(fixedRate);
    CreateKnockoutLeg<CFixedLegCalculator>(
        valueDate, settlementDate, effectiveDate, firstCouponDate, penultimateCouponDate, maturityDate, buildForward,
        noRateSets, buildNow, resetFrequencyCode, paymentFrequencyCode, notionalPayment, businessDayCode, basis,
        notionalSchedule, pastRates, projectionCurve, couponMargin, discountCurve, knockoutLevel, fixedRate,
        holidays, leg);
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
