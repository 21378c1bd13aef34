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

// Configures `leg` (a new CFRN) in place. Dates are serials; a coupon date of 0 is
// "none". buildForward true builds the schedule forward from the effective date,
// false backward from maturity. Errors: CInvalidParameterError, source FRNFactory.
// couponBDC, when given, is the convention of couponBusinessDayCode that the coupons
// behaviour adjusts with: the leg (and rate sets on the same code) then share that
// object, so the coupons behaviour can reuse its adjusted ends.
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
               const IBusinessDayConventionPtr& couponBDC = IBusinessDayConventionPtr());

// A floating leg. Coupons take their rates from the leg's rate sets, which the
// projection curve drives; payments are converted by the exchange rate once, in
// the leg calculators.
void MakeFloatingLeg(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                     double penultimateCouponDate, double maturityDate, bool buildForward, bool noRateSets,
                     bool buildNow, int32_t resetFrequencyCode, int32_t paymentFrequencyCode,
                     int32_t notionalPayment, int32_t businessDayCode, int32_t resetBasis, int32_t accrualBasis,
                     int32_t couponBasis, int32_t yieldBasis, int32_t resetOffsetDays,
                     const boost::shared_ptr<IRate>& notionalSchedule, const boost::shared_ptr<IRate>& pastRates,
                     const boost::shared_ptr<IRate>& projectionCurve, const boost::shared_ptr<IRate>& couponMargin,
                     const boost::shared_ptr<IRate>& discountCurve, const boost::shared_ptr<IRate>& exchangeRate,
                     const boost::shared_ptr<CDateVector>& holidays, const FRNPtr& leg, bool qdrxCoupons,
                     int32_t leapYearConvention);

// A fixed leg paying the coupon rate.
void MakeFixedLeg(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                  double penultimateCouponDate, double maturityDate, bool equalCoupons, bool buildForward,
                  bool noRateSets, bool buildNow, int32_t resetFrequencyCode, int32_t paymentFrequencyCode,
                  int32_t notionalPayment, int32_t businessDayCode, int32_t resetAndAccrualBasis,
                  int32_t couponBasis, int32_t yieldBasis, const boost::shared_ptr<IRate>& notionalSchedule,
                  const boost::shared_ptr<IRate>& couponRate, const boost::shared_ptr<IRate>& curve,
                  const boost::shared_ptr<IRate>& exchangeRate, const boost::shared_ptr<CDateVector>& holidays,
                  const FRNPtr& leg, int32_t leapYearConvention);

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
                             const boost::shared_ptr<CDateVector>& holidays, const FRNPtr& leg);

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
                          const boost::shared_ptr<CDateVector>& holidays, const FRNPtr& leg);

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
