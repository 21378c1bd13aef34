#pragma once
// Assembly of swap legs: CreateFRN configures a CFRN from a complete leg definition;
// the four leg makers turn the schedule record and the rate sources of one kind of leg
// into such a definition and, when asked, build its deal map. Also the checked accessors
// that valuation code uses to reach a leg's calculators and rate-set behaviour.
#include <cstdint>
#include <boost/shared_ptr.hpp>
#include <tovic/Calendar.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/Rate.h>
#include "framework/CouponAmountCalculators.h"
#include "framework/LegSchedule.h"
#include "framework/OffsetConventions.h"
#include "framework/RegularCouponsBehaviour.h"
#include "framework/legs/FRN.h"
#include "framework/legs/FRNCalculators.h"
#include "framework/legs/LegCalculators.h"
#include "framework/legs/RateSetBehaviours.h"

// The two flags of a NotionalPayment code: 1 (and any unknown code) no notional
// flows; 2 every fall of the face value paid; 3 as 2 plus the initial exchange.
struct TNotionalPaymentFlags {
    bool Notional;         // face-value changes are not paid
    bool InitialExchange;  // the face value is paid out on the effective date
};
TNotionalPaymentFlags NotionalPaymentFlags(int32_t notionalPayment);

// The complete definition of a leg, as CreateFRN configures a CFRN from it: the
// schedule record, the rate sources and the objects the leg is made of.
struct TLegDefinition : TLegSchedule {
    double DiscountMarginBasisPoints = 0.0;
    bool EqualCoupons = true;
    bool ForceCouponBasedResets = false;  // coupon-based rate sets whatever the stubs
    bool AddFaceValueBehaviour = true;
    bool NoRateSets = false;
    bool BuildDealMapNow = false;
    // The rate sets fix on these; a fixed leg's past rates are its coupon rate.
    boost::shared_ptr<IRate> PastRates;
    boost::shared_ptr<IRate> ForwardCurve;
    boost::shared_ptr<IRate> ResetMargin;
    boost::shared_ptr<IRate> CouponMargin;
    boost::shared_ptr<IRate> DiscountRate;
    boost::shared_ptr<CRegularCouponsBehaviour> CouponsBehaviour;
    FRNCalculatorPtr Calculator;
    FRNCalculatorPtr FinalPeriodCalculator;
    CouponAmountCalculatorPtr CouponAmountCalculator;
    OffsetConventionPtr ExDividendConvention;
    OffsetConventionPtr ResetOffsetConvention;
};

// Configures `leg` (a new CFRN) in place. Errors: CInvalidParameterError, source
// FRNFactory.
void CreateFRN(const TLegDefinition& definition, const FRNPtr& leg);

// What the leg makers take besides the schedule: whether the leg lays rate sets and
// whether its deal map is built at once.
struct TLegTerms : TLegSchedule {
    bool NoRateSets = false;  // only the schedule is laid
    bool BuildNow = false;    // the deal map is built at once, with the period start of LegPeriodStart
};

// A floating leg. Coupons take their rates from the leg's rate sets, which the
// projection curve drives; payments are converted by the exchange rate once, in the leg
// calculators.
struct TFloatingLegTerms : TLegTerms {
    bool QDRXCoupons = false;  // coupons accrued from payment date to payment date
    boost::shared_ptr<IRate> PastRates;
    boost::shared_ptr<IRate> ProjectionCurve;
    boost::shared_ptr<IRate> CouponMargin;
    boost::shared_ptr<IRate> DiscountCurve;
    boost::shared_ptr<IRate> ExchangeRate;
};
void MakeFloatingLeg(const TFloatingLegTerms& terms, const FRNPtr& leg);

// A fixed leg paying the coupon rate, on one curve that discounts and projects. Its
// coupons read no rate set, so it lays none.
struct TFixedLegTerms : TLegTerms {
    bool EqualCoupons = true;
    boost::shared_ptr<IRate> CouponRate;
    boost::shared_ptr<IRate> Curve;
    boost::shared_ptr<IRate> ExchangeRate;
};
void MakeFixedLeg(const TFixedLegTerms& terms, const FRNPtr& leg);

// The knock-out legs: a coupon vanishes when its rate reaches the level; the fixed one
// pays its fixed rate in every other period.
struct TKnockoutLegTerms : TLegTerms {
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

// Builds a made leg's deal map for its schedule's dates, from the period start given.
void BuildLegDealMap(const TLegSchedule& schedule, const CTamberDate& periodStart, const FRNPtr& leg);

// True when a leg takes its rate sets per coupon rather than on a reset schedule: while a
// stub is in play at the settlement date.
bool UsesCouponBasedRateSets(const CFRN& leg, const CTamberDate& periodStart, const CTamberDate& settlementDate);

// Checked accessors (source FRNFactory). A missing or mistyped object raises
// CPointerConversionFailure; an empty behaviour list CCollectionEmptyError.
// The calculator that CFRN::Calculate will run for the value date.
FRNCalculatorPtr GetValuationCalculator(const CFRN& leg, const CTamberDate& valueDate);
LegCalculatorPtr RequireLegCalculator(const BondCalculatorPtr& calculator);
FixedLegCalculatorPtr RequireFixedLegCalculator(const BondCalculatorPtr& calculator);
FloatingLegCalculatorPtr RequireFloatingLegCalculator(const BondCalculatorPtr& calculator);
// The rate sources of the last behaviour of a factory, which must be a rate-set
// behaviour.
boost::shared_ptr<IRateSetSources> GetLastRateSetSources(const CDealMapFactory& factory);
// The rate sources of the first rate-set behaviour of a factory, wherever it stands.
boost::shared_ptr<IRateSetSources> FindRateSetSources(const CDealMapFactory& factory);
