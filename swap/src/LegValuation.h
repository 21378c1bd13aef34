// Valuation of a swap leg made by a leg maker, for one set of rate sources at a time.
//
// A valuation has two steps. The factory step refills the leg's deal-map factory with
// fresh behaviours that hold the valuation's curves and replaces the leg's discount
// rate and its two calculators. The valuation step builds the deal map with that
// factory, arms the capture of the calculator that the leg's own calculation will run,
// and calculates. One factory step may serve several valuation steps with the same
// rate sources (a solve over trial rates); every valuation step needs a factory step
// on the same leg first. Both steps of one valuation take the same period start and
// dates (LegPeriodStart of the leg's frequencies).
//
// buildForward carries one meaning throughout: true builds the schedule forward from
// the effective date, false backward from maturity.
//
// The exchange rate reaches the leg only through its calculators, which convert each
// payment once; the coupon amounts themselves stay in the notional's currency.
//
// Internal to Belmund.
#pragma once

#include <cstdint>
#include <functional>

#include <boost/shared_ptr.hpp>

#include <tovic/Calendar.h>
#include <tovic/Rate.h>
#include <tovic/TamberDate.h>

#include <framework/Bond.h>
#include <framework/legs/FRN.h>
#include <framework/legs/LegFactory.h>

namespace belmund
{

// Factory step of a floating leg. The rate sets read the projection curve (and the
// past rates for resets on or before the value date); the calculators discount on the
// discount curve and convert by the exchange rate. The reset offset counts business
// days of the holidays (0 leaves each reset on its period's start).
// adjustCouponDates false lays the coupon dates unadjusted (business-day code 1).
void MakeFloatingLegFactory(const CTamberDate& periodStart, double valueDate, double settlementDate,
                            double maturityDate, int32_t resetFrequency, int32_t paymentFrequency,
                            int32_t businessDayCode, int32_t resetOffset, bool notionalFlag,
                            bool initialExchange, bool buildForward, bool adjustCouponDates,
                            const boost::shared_ptr<IRate>& notionalSchedule,
                            const boost::shared_ptr<IRate>& pastRates,
                            const boost::shared_ptr<IRate>& projectionCurve,
                            const boost::shared_ptr<IRate>& discountCurve,
                            const boost::shared_ptr<IRate>& exchangeRate,
                            const boost::shared_ptr<CDateVector>& holidays, const FRNPtr& leg);

// Factory step of a fixed leg: one curve discounts and projects; every reset of the
// leg reads the coupon rate. The rate-set behaviour is the last of the list, where
// ValueFixedLeg looks for it.
void MakeFixedLegFactory(const CTamberDate& periodStart, double valueDate, double settlementDate,
                         double maturityDate, int32_t resetFrequency, int32_t paymentFrequency,
                         int32_t businessDayCode, bool notionalFlag, bool initialExchange, bool buildForward,
                         bool adjustCouponDates, const boost::shared_ptr<IRate>& notionalSchedule,
                         const boost::shared_ptr<IRate>& couponRate, const boost::shared_ptr<IRate>& curve,
                         const boost::shared_ptr<IRate>& exchangeRate,
                         const boost::shared_ptr<CDateVector>& holidays, const FRNPtr& leg);

// Valuation step of a floating leg. capturedValue (may be null) receives the leg
// calculator's captured value of this valuation.
BondPriceResult ValueFloatingLeg(const CTamberDate& periodStart, double valueDate, double settlementDate,
                                 double maturityDate, const boost::shared_ptr<IRate>& couponMargin,
                                 double* capturedValue, const FRNPtr& leg);

// Valuation step of a fixed leg on the coupon rate and curve given (they replace the
// factory step's). annuity and ratio (each may be null) receive the captured figures.
BondPriceResult ValueFixedLeg(const CTamberDate& periodStart, double valueDate, double settlementDate,
                              double maturityDate, const boost::shared_ptr<IRate>& couponRate,
                              const boost::shared_ptr<IRate>& curve, double* annuity, double* ratio,
                              const FRNPtr& leg);

// ---------------------------------------------------------------------------------
// Risk figures by curve shifts of one basis point.

struct TShiftRiskFigures
{
    double MacaulayDuration;
    double ModifiedDuration;
    double Convexity;
    double PVBP;
};

// The figures of a base value and its values one basis point up and down:
// PVBP = (vd - vu) / 2, MacaulayDuration = PVBP / (v0 * 1e-4), ModifiedDuration 0,
// Convexity = (vd - 2 v0 + vu) / (v0 * 1e-8). v0 must not be 0.
TShiftRiskFigures ShiftRiskFigures(double v0, double vu, double vd);

// The leg's value (DirtyAmount) on its curves shifted by the basis points (+1.0 up,
// -1.0 down).
typedef std::function<double(double basisPoints)> ShiftedLegValuer;

// Replaces the four risk fields of a base valuation by the shifted-curve figures.
// Nothing is valued and the fields stay when the base DirtyAmount is 0.0.
void ReplaceRiskFigures(BondPriceResult& result, const ShiftedLegValuer& valueShifted);

// The curve moved by the basis points, as a new object (the caller's curve is only
// read). A shift of 0 gives the curve itself.
boost::shared_ptr<IRate> ShiftedCurve(const boost::shared_ptr<IRate>& curve, double basisPoints);

// ---------------------------------------------------------------------------------
// Pricing of a made leg: one valuation and, with risk, its shifted-curve figures.

// The terms that every valuation of one made leg shares. The coupon dates are laid
// adjusted; the notional payment code gives the factory step's two flags.
struct TLegPricingTerms
{
    double ValueDate;
    double SettlementDate;
    double MaturityDate;
    int32_t ResetFrequency;
    int32_t PaymentFrequency;
    int32_t BusinessDayCode;
    int32_t NotionalPayment;
    bool BuildForward;
    boost::shared_ptr<IRate> NotionalSchedule;
    boost::shared_ptr<IRate> ExchangeRate;
    boost::shared_ptr<CDateVector> Holidays;
};

// The schedule part of a leg maker's terms, from the arguments every leg export
// takes: the six dates, the build direction, the two frequencies, the notional
// payment code, the business-day code, the notional and the holidays. The build flags
// (NoRateSets, BuildNow) and the leg kind's own fields are left to the caller.
void SetLegSchedule(TLegTerms& terms, double valueDate, double settlementDate, double effectiveDate,
                    double firstCouponDate, double penultimateCouponDate, double maturityDate, bool buildForward,
                    int32_t resetFrequency, int32_t paymentFrequency, int32_t notionalPayment,
                    int32_t businessDayCode, const boost::shared_ptr<IRate>& notionalSchedule,
                    const boost::shared_ptr<CDateVector>& holidays);

// The pricing terms of a leg made from these terms, paid in the exchange rate given.
TLegPricingTerms PricingTermsOf(const TLegTerms& terms, const boost::shared_ptr<IRate>& exchangeRate);

// A floating leg valued on its curves (capturedValue, may be null, receives the
// captured value); with risk, the risk fields come from both curves shifted, the
// projection curve only when shiftProjection.
BondPriceResult PriceFloatingLeg(const TLegPricingTerms& terms, int32_t resetOffset,
                                 const boost::shared_ptr<IRate>& pastRates,
                                 const boost::shared_ptr<IRate>& projectionCurve,
                                 const boost::shared_ptr<IRate>& discountCurve,
                                 const boost::shared_ptr<IRate>& couponMargin, bool risk, bool shiftProjection,
                                 double* capturedValue, const FRNPtr& leg);

// A fixed leg valued on its curve (annuity and ratio, each may be null, receive the
// captured figures); with risk, the risk fields come from the curve shifted.
BondPriceResult PriceFixedLeg(const TLegPricingTerms& terms, const boost::shared_ptr<IRate>& couponRate,
                              const boost::shared_ptr<IRate>& curve, bool risk, double* annuity, double* ratio,
                              const FRNPtr& leg);

// ---------------------------------------------------------------------------------
// Whole-day helpers of the leg exports.

inline int32_t WholeDays(double serial) { return static_cast<int32_t>(serial); }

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

// The leg's valuation window start for the payment frequency of the leg and the swap
// frequency of the reset code.
CTamberDate LegValuationPeriodStart(double settlementDate, CFRN& leg, int32_t resetFrequency);

}  // namespace belmund
