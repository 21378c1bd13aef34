#pragma once
// The maths of a bond's accrued interest, last period and compound-yield price: plain
// functions of the bond's terms record and its deal map, which the calculator classes
// and the bond's own operations call. Nothing here keeps a figure between calls.
#include <cstdint>
#include <tovic/TamberDate.h>
#include "framework/DealMap.h"
#include "framework/InstrumentTerms.h"
#include "framework/PriceRecords.h"

namespace qvfw {

// A bond as the maths reads it.
struct TBondView {
    const TInstrumentTerms& Terms;
    const CDealMap& Map;
};

// ---- accrued interest

enum EAccrualFigure { ACCRUED_AMOUNT, ACCRUED_INTEREST, ACCRUED_DAYS };

// Regular periods (the bond's default accrual calculator).
double NormalAccrued(const TBondView& bond, const CTamberDate& date, EAccrualFigure figure);
// A date inside an irregular first period.
double FirstStubAccrued(const TBondView& bond, const CTamberDate& date, EAccrualFigure figure);
// A date inside an irregular last period.
double LastStubAccrued(const TBondView& bond, const CTamberDate& date, EAccrualFigure figure);
// The figure of whichever period holds the date: the first stub's, the last stub's,
// else the bond's accrual calculator's. reported asks that calculator for the
// reported interest rather than its own.
double AccruedFigure(const TBondView& bond, const CTamberDate& date, EAccrualFigure figure, bool reported = false);

// ---- last period

// How the final coupon period enters the compound-yield price; a regular final
// period contributes nothing.
struct TLastPeriodTerms {
    double Count;           // the last period's count of quasi-coupon periods
    double FinalCoupon;     // the final coupon per 100 of face
    double PriceShift;      // the shift of the final discount exponent in the price
    double DerivativeShift; // and in the derivatives
};
double LastPeriodFraction(const TBondView& bond, const CTamberDate& settlementDate);
double LastPeriodCount(const TBondView& bond, const CTamberDate& settlementDate);
double FinalCoupon(const TBondView& bond);
double PriceExponentShift(const TBondView& bond, const CTamberDate& settlementDate);
double DerivativeExponentShift(const TBondView& bond, const CTamberDate& settlementDate);
TLastPeriodTerms LastPeriodTermsOf(const TBondView& bond, const CTamberDate& settlementDate);

// ---- compound-yield price

// Per-period factor of a yield with c compounding and p coupon periods a year.
double PerPeriodDiscountFactor(double yield, double c, double p);
// The compounding periods a year the factor discounts at: c, or p where c is 0. At a yield
// of minus that (-100% a period) and below, the factor has no value.
double CompoundingPeriods(double c, double p);
// Its first and second derivatives by the yield (a fraction).
void PerPeriodDiscountSlopes(double yield, double c, double p, double v, double& dv, double& d2v);
// Face value in force at the settlement date.
double FaceValueAtSettlement(const TBondView& bond, const CTamberDate& settlementDate);

// The first period: the fraction of a period from the settlement date to the next
// coupon's discount date, its discount factor, and the quasi coupons before the first
// coupon date.
double FirstPeriodFraction(const TBondView& bond, const CTamberDate& settlementDate);
double FirstPeriodDiscount(const TBondView& bond, const CTamberDate& settlementDate, double yield);
double QuasiCouponCount(const TBondView& bond, const CTamberDate& settlementDate);

// The coupon terms of the compound-yield price at a settlement date: the number n
// of regular periods still to discount and the first, second and later coupons; before
// a long first stub's coupon, the quasi periods ahead passed over (all but the last),
// which the first-period fraction adds as whole periods.
struct TCouponTerms {
    int32_t N;
    double C1, C2, C3;
    double F;
    int32_t Lead = 0;
};
TCouponTerms CollectCouponTerms(const TBondView& bond, const CTamberDate& settlementDate, double lastPeriodCount);

// Everything of the compound-yield price that does not depend on the yield, so a
// solve reads the deal map once.
struct TPriceSetup {
    TCouponTerms terms;
    double c, p, x;
    double L3, L4, L5;
};
TPriceSetup MakePriceSetup(const TBondView& bond, const CTamberDate& settlementDate);
double PriceFromSetup(const TPriceSetup& setup, double yield);
TPriceDerivatives DerivativesFromSetup(const TPriceSetup& setup, double yield, double dirtyPrice);

// The compound yield that reproduces a clean price with its accrued interest.
double CompoundYield(const TBondView& bond, double cleanPrice, double accruedInterest,
                     const CTamberDate& settlementDate);
// The risk measures from the derivatives at a dirty price and yield.
TRiskMeasures CompoundRiskMeasures(const TBondView& bond, const CTamberDate& settlementDate, double dirtyPrice,
                                   double yield, const TPriceDerivatives& derivatives);

} // namespace qvfw
