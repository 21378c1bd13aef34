// Pricing of the swap legs the framework's leg makers make: one valuation on the leg's
// own market and, with risk, its values on the curves shifted one basis point up and
// down.
//
// A leg is made and built once, on its own market; nothing of it changes afterwards. A
// shifted valuation values the same built leg on a market of shifted curves (its rate
// sets fixed again and its coupons worked out again from the build's plan) unless a
// stub is in play, whose amounts only a build works out: the leg is then made and built
// again on the shifted curves.
//
// The exchange rate reaches the leg only through its valuation, which converts each
// payment once; the coupon amounts themselves stay in the notional's currency.
//
// Internal to Belmund.
#pragma once

#include <cstdint>
#include <functional>

#include <boost/shared_ptr.hpp>

#include <tovic/Calendar.h>
#include <tovic/Frequency.h>
#include <tovic/Rate.h>
#include <tovic/TamberDate.h>

#include <framework/Bond.h>
#include <framework/CurveShiftRisk.h>
#include <framework/LegSchedule.h>
#include <framework/legs/FRN.h>
#include <framework/legs/LegFactory.h>

namespace belmund
{

// ---------------------------------------------------------------------------------
// The schedule of a leg export's arguments.

// An interest-rate leg export's schedule arguments as they arrive: codes and numbers.
// Day counts are common-library enumerators (the worksheet code less 1), the business
// day convention the worksheet code.
struct TLegArguments
{
    double ValueDate = 0.0;
    double SettlementDate = 0.0;
    double EffectiveDate = 0.0;
    double FirstCouponDate = 0.0;
    double PenultimateCouponDate = 0.0;
    double MaturityDate = 0.0;
    bool BuildForward = false;
    int32_t ResetFrequency = 0;
    int32_t PaymentFrequency = 0;
    int32_t BusinessDayConvention = 1;
    int32_t ResetOffset = 0;
    int32_t NotionalPayment = 1;
    int32_t ResetBasis = 0;
    int32_t AccrualBasis = 0;
    int32_t CouponBasis = 0;
    int32_t YieldBasis = 0;
    boost::shared_ptr<IRate> NotionalSchedule;
    boost::shared_ptr<CDateVector> Holidays;
};

// The dates, schedule direction and holidays of a leg export's arguments, filled field by
// field, by name, in the export the macro is used in (every leg export takes them under
// these names): a date goes to its own field whatever its place in the argument list. The
// codes stay at their defaults.
#define BELMUND_FILL_LEG_SCHEDULE(a)                                                                                   \
    do                                                                                                                 \
    {                                                                                                                  \
        (a).ValueDate = valueDate;                                                                                     \
        (a).SettlementDate = settlementDate;                                                                           \
        (a).EffectiveDate = effectiveDate;                                                                             \
        (a).FirstCouponDate = firstCouponDate;                                                                         \
        (a).PenultimateCouponDate = penultimateCouponDate;                                                             \
        (a).MaturityDate = maturityDate;                                                                               \
        (a).BuildForward = buildForward;                                                                               \
        (a).Holidays = holidays;                                                                                       \
    } while (false)

// The record of the arguments: the day counts on the basis' own leap-year rule, the
// frequencies by the given maker (the swap codes of GetSwapFrequency, or the library's
// codes of GetFrequency), one convention for the payments and the coupon dates.
TLegSchedule LegScheduleOf(const TLegArguments& arguments, IPeriodFrequencyPtr (*frequencies)(int32_t));

// ---------------------------------------------------------------------------------
// Pricing of a made leg: one valuation and, with risk, its shifted-curve figures.

// A leg of one kind on given curves, made and built by its maker from the period start
// (the pricing makes it on the leg's own curves, and again on shifted ones when only a
// new build will do).
typedef std::function<FRNPtr(const boost::shared_ptr<IRate>& projection, const boost::shared_ptr<IRate>& discount)>
    LegMaker;

// What the pricing of a leg reads besides its maker.
struct TLegPricing
{
    double ValueDate = 0.0;
    double SettlementDate = 0.0;
    int32_t NotionalPayment = 1;
    boost::shared_ptr<IRate> ProjectionCurve;  // the rate sets project on it
    boost::shared_ptr<IRate> DiscountCurve;
    boost::shared_ptr<IRate> PastRates;        // the rate sets fix on it once reset
    boost::shared_ptr<IRate> ExchangeRate;
    LegMaker Make;
};

// The pricing of a leg made by make on these dates and rate sources.
TLegPricing LegPricingOf(double valueDate, double settlementDate, int32_t notionalPayment,
                         const boost::shared_ptr<IRate>& projectionCurve, const boost::shared_ptr<IRate>& discountCurve,
                         const boost::shared_ptr<IRate>& pastRates, const boost::shared_ptr<IRate>& exchangeRate,
                         LegMaker make);

// The one valuation of a built leg on its own market: the price record of the leg's
// calculation (its yield field in basis points) and the value with its annuity and
// principal value. Past maturity every figure is 0.0.
struct TLegPrice
{
    BondPriceResult Result;
    TLegValue Value;
};
TLegPrice PriceMadeLeg(const CFRN& leg, double valueDate, double settlementDate);

// A floating leg valued on its curves; with risk, the risk fields come from both curves
// shifted, the projection curve only when shiftProjection. capturedValue (may be null)
// receives the leg's value.
BondPriceResult PriceFloatingLeg(const TLegPricing& pricing, bool risk, bool shiftProjection, double* capturedValue);

// A fixed leg valued on its curve; with risk, the risk fields come from the curve
// shifted, and its coupons are worked out again on the shifted curve when they read its
// rate sets. annuity and ratio (each may be null) receive its annuity and the ratio of
// its principal value to it; unitLeg (may be empty) makes the same leg paying a coupon
// rate of 1, whose annuity stands in for the annuity of coupons paying 0.
BondPriceResult PriceFixedLeg(const TLegPricing& pricing, bool risk, const std::function<FRNPtr()>& unitLeg,
                              double* annuity, double* ratio);

// The leg's value on its curves shifted by the basis points (+1.0 up, -1.0 down).
typedef std::function<double(double basisPoints)> ShiftedLegValuer;

// Replaces the four risk fields of a base valuation by the shifted-curve figures
// (CurveShiftRisk; the modified duration 0). Nothing is valued and the fields stay
// when the base DirtyAmount is 0.0.
void ReplaceRiskFigures(BondPriceResult& result, const ShiftedLegValuer& valueShifted);

// The curve moved by the basis points, as a new object (the caller's curve is only
// read). A shift of 0 gives the curve itself.
boost::shared_ptr<IRate> ShiftedCurve(const boost::shared_ptr<IRate>& curve, double basisPoints);

// ---------------------------------------------------------------------------------
// The cash-flow maps' figures of a coupon.

// A coupon's discount factor from the settlement date to its payment and its
// conversion at the payment, for a coupon paid after the settlement date (up to twice
// the maturity serial) of a leg not yet matured; any other coupon has 0 and 1.
struct TPaymentFactors
{
    double DiscountFactor = 0.0;
    double ExchangeRate = 1.0;
};
TPaymentFactors PaymentFactors(const CCouponEvent& coupon, double settlementDate, const CTamberDate& maturityDate,
                               const IRate& discountCurve, const IRate& exchangeRate);

// ---------------------------------------------------------------------------------
// The face value in force at a payment. Dates are compared in whole days by the date
// type's WholeDay (tovic/TamberDate.h).

// The face-value events of a leg's map, asked for the one in force before each date:
// the last in the map's order whose actual date is before it, as FindPreviousActual
// finds it, without a walk back over the map for each date.
class CFaceValueLookup
{
public:
    CFaceValueLookup(const CDealMap& map, const char* source) : m_Lookup(map, EVENT_FACEVALUE), m_Source(source) {}
    // Null when no face-value event is dated before the date.
    const CFaceValueEvent* Before(double serial);

private:
    CActualDateLookup m_Lookup;
    const char* m_Source;
};

}  // namespace belmund
