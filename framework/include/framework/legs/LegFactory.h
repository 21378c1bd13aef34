#pragma once
// Assembly of swap legs: CreateFRN configures a CFRN from a complete leg
// definition; the four leg makers turn the terms of one kind of leg into such a
// definition. Also the checked accessors that valuation code uses to reach a
// leg's calculators and rate-set behaviour.
#include <cstdint>
#include <boost/shared_ptr.hpp>
#include <tovic/Calendar.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/Rate.h>
#include "framework/CouponAmountCalculators.h"
#include "framework/OffsetConventions.h"
#include "framework/RegularCouponsBehaviour.h"
#include "framework/legs/FRN.h"
#include "framework/legs/FRNCalculators.h"
#include "framework/legs/LegCalculators.h"
#include "framework/legs/RateSetBehaviours.h"

// GetSwapFrequency or GetFrequency of the common library.
typedef IPeriodFrequencyPtr (*FrequencyMaker)(int32_t code);

// The two flags of a NotionalPayment code: 1 (and any unknown code) no notional
// flows; 2 every fall of the face value paid; 3 as 2 plus the initial exchange.
struct TNotionalPaymentFlags {
    bool Notional;         // face-value changes are not paid
    bool InitialExchange;  // the face value is paid out on the effective date
};
TNotionalPaymentFlags NotionalPaymentFlags(int32_t notionalPayment);

// The complete definition of a leg, as CreateFRN configures a CFRN from it. Dates are
// serials; a first or penultimate coupon date of 0 is "none". BuildForward true builds
// the schedule forward from the effective date, false backward from maturity. The
// business-day codes are the common library's (1 no adjustment, 6 to 8 the month-end
// conventions).
struct TLegDefinition {
    double ValueDate = 0.0;
    double SettlementDate = 0.0;
    double EffectiveDate = 0.0;
    double FirstCouponDate = 0.0;
    double PenultimateCouponDate = 0.0;
    double MaturityDate = 0.0;
    double DiscountMarginBasisPoints = 0.0;
    bool BuildForward = false;
    bool EqualCoupons = true;
    bool ForceCouponBasedResets = false;  // coupon-based rate sets whatever the stubs
    bool AddFaceValueBehaviour = true;
    bool NoRateSets = false;
    bool NotionalFlag = true;             // face-value changes are not paid
    bool BuildDealMapNow = false;
    int32_t ResetFrequencyCode = 0;
    int32_t PaymentFrequencyCode = 0;
    int32_t RateSetBusinessDayCode = 1;
    int32_t CouponBusinessDayCode = 1;
    DaysBasisEnum ResetBasis = Basis_30_360_US;
    DaysBasisEnum AccrualBasis = Basis_30_360_US;
    DaysBasisEnum CouponBasis = Basis_30_360_US;
    DaysBasisEnum YieldBasis = Basis_30_360_US;
    boost::shared_ptr<IRate> NotionalSchedule;
    boost::shared_ptr<IRate> PastRates;
    boost::shared_ptr<IRate> ForwardCurve;
    boost::shared_ptr<IRate> ResetMargin;
    boost::shared_ptr<IRate> CouponMargin;
    boost::shared_ptr<IRate> DiscountRate;
    boost::shared_ptr<CDateVector> Holidays;
    boost::shared_ptr<CRegularCouponsBehaviour> CouponsBehaviour;
    FRNCalculatorPtr Calculator;
    FRNCalculatorPtr FinalPeriodCalculator;
    CouponAmountCalculatorPtr CouponAmountCalculator;
    OffsetConventionPtr ExDividendConvention;
    OffsetConventionPtr ResetOffsetConvention;
    FrequencyMaker Frequencies = nullptr;
    int32_t LeapYearConvention = 4;
    // When given, the convention of CouponBusinessDayCode that the coupons behaviour
    // adjusts with: the leg (and rate sets on the same code) then share that object, so
    // the coupons behaviour can reuse its adjusted ends.
    IBusinessDayConventionPtr CouponBDC;
};

// Configures `leg` (a new CFRN) in place. Errors: CInvalidParameterError, source
// FRNFactory.
void CreateFRN(const TLegDefinition& definition, const FRNPtr& leg);

// What every leg maker takes: the dates, the schedule and the notional.
struct TLegTerms {
    double ValueDate = 0.0;
    double SettlementDate = 0.0;
    double EffectiveDate = 0.0;
    double FirstCouponDate = 0.0;        // 0: a regular first period
    double PenultimateCouponDate = 0.0;  // 0: a regular last period
    double MaturityDate = 0.0;
    bool BuildForward = false;           // true: forward from the effective date
    bool NoRateSets = false;             // only the schedule is laid
    bool BuildNow = false;               // the deal map is built at once
    int32_t ResetFrequency = 0;
    int32_t PaymentFrequency = 0;
    int32_t NotionalPayment = 1;         // 1, 2 or 3 (NotionalPaymentFlags)
    int32_t BusinessDayCode = 1;
    boost::shared_ptr<IRate> NotionalSchedule;
    boost::shared_ptr<CDateVector> Holidays;
};

// A floating leg. Coupons take their rates from the leg's rate sets, which the
// projection curve drives; payments are converted by the exchange rate once, in the leg
// calculators. The four day counts are common-library enumerators.
struct TFloatingLegTerms : TLegTerms {
    int32_t ResetBasis = 0;
    int32_t AccrualBasis = 0;
    int32_t CouponBasis = 0;
    int32_t YieldBasis = 0;
    int32_t ResetOffsetDays = 0;  // business days; 0 leaves each reset on its period's start
    bool QDRXCoupons = false;     // coupons accrued from payment date to payment date
    int32_t LeapYearConvention = 4;
    boost::shared_ptr<IRate> PastRates;
    boost::shared_ptr<IRate> ProjectionCurve;
    boost::shared_ptr<IRate> CouponMargin;
    boost::shared_ptr<IRate> DiscountCurve;
    boost::shared_ptr<IRate> ExchangeRate;
};
void MakeFloatingLeg(const TFloatingLegTerms& terms, const FRNPtr& leg);

// A fixed leg paying the coupon rate, on one curve that discounts and projects.
struct TFixedLegTerms : TLegTerms {
    bool EqualCoupons = true;
    int32_t ResetAndAccrualBasis = 0;
    int32_t CouponBasis = 0;
    int32_t YieldBasis = 0;
    int32_t LeapYearConvention = 4;
    boost::shared_ptr<IRate> CouponRate;
    boost::shared_ptr<IRate> Curve;
    boost::shared_ptr<IRate> ExchangeRate;
};
void MakeFixedLeg(const TFixedLegTerms& terms, const FRNPtr& leg);

// The knock-out legs: a coupon vanishes when its rate reaches the level; the fixed one
// pays its fixed rate in every other period. One day count serves all four.
struct TKnockoutLegTerms : TLegTerms {
    int32_t Basis = 0;
    boost::shared_ptr<IRate> PastRates;
    boost::shared_ptr<IRate> ProjectionCurve;
    boost::shared_ptr<IRate> CouponMargin;
    boost::shared_ptr<IRate> DiscountCurve;
    boost::shared_ptr<IRate> KnockoutLevel;
    boost::shared_ptr<IRate> FixedRate;  // the knock-out fixed leg's coupon rate
};
void MakeKnockoutFloatingLeg(const TKnockoutLegTerms& terms, const FRNPtr& leg);
void MakeKnockoutFixedLeg(const TKnockoutLegTerms& terms, const FRNPtr& leg);

// The earlier of the dates one payment period and one reset period before the
// settlement date: the start of a leg's valuation window.
CTamberDate LegPeriodStart(double settlementDate, const IPeriodFrequency& paymentFrequency,
                           const IPeriodFrequency& resetFrequency);

// True when a leg takes its rate sets per coupon rather than on a reset schedule.
bool UsesCouponBasedRateSets(CFRN& leg, const CTamberDate& periodStart);

// Checked accessors (source FRNFactory). A missing or mistyped object raises
// CPointerConversionFailure; an empty behaviour list CCollectionEmptyError.
// The calculator that CFRN::Calculate will run for the value date.
FRNCalculatorPtr GetValuationCalculator(CFRN& leg, const CTamberDate& valueDate);
FixedLegCalculatorPtr RequireFixedLegCalculator(const BondCalculatorPtr& calculator);
FloatingLegCalculatorPtr RequireFloatingLegCalculator(const BondCalculatorPtr& calculator);
// The rate sources of the last behaviour of a factory, which must be a rate-set
// behaviour.
boost::shared_ptr<IRateSetSources> GetLastRateSetSources(const CDealMapFactory& factory);
// The rate sources of the first rate-set behaviour of a factory, wherever it stands.
boost::shared_ptr<IRateSetSources> FindRateSetSources(const CDealMapFactory& factory);
