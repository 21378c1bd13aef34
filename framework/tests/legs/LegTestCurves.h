#pragma once
// What the leg tests build their legs from (curves, yearly schedules, leg shapes and
// the floating leg maker) and check them with (refixing, event lists, bit-for-bit
// comparison).
#include <cstdint>
#include <cstring>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <tovic/Interpolation.h>
#include <tovic/Rate.h>
#include <tovic/RateCurve.h>
#include <tovic/TamberDate.h>
#include <tovic/ZeroCurve.h>
#include "framework/DealMap.h"
#include "framework/legs/FRN.h"
#include "framework/legs/LegFactory.h"
#include "framework/legs/RateSetBehaviours.h"

namespace legtest {

inline CTamberDate D(int y, int m, int d) { return CTamberDate(y, m, d); }
// A date left out (no first or penultimate coupon date).
const CTamberDate kNone(0.0);
inline boost::shared_ptr<IRate> Flat(double r) { return boost::shared_ptr<IRate>(new CRate(r)); }

// A zero curve with a point a year for `years` years, r(y) = level + slope y + bend y²,
// its rates interpolated and extrapolated linearly.
inline boost::shared_ptr<IRate> YearlyZeroCurve(const CTamberDate& base, int32_t years, double level,
                                                double slope = 0.002, double bend = 0.0)
{
    boost::shared_ptr<CZeroCurve> c(
        new CZeroCurve(base, boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation())));
    c->SetInterpolateDiscountFactors(false);
    c->Add(CZeroCurveRow(0, level, true));
    for (int32_t year = 1; year <= years; ++year)
        c->Add(CZeroCurveRow(365 * year, level + slope * year + bend * year * year, true));
    c->SetEndExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    return c;
}

// A figure that steps once a year, on dayOf(year), from `first` by `step`, read as the
// step in force (an amortising notional, a stepped margin).
inline boost::shared_ptr<IRate> YearlySteps(const CTamberDate& base, int32_t firstYear, int32_t lastYear,
                                            double first, double step, CTamberDate (*dayOf)(int32_t))
{
    boost::shared_ptr<CRateCurve> c(
        new CRateCurve(base, boost::shared_ptr<IInterpolationMethod>(new CPreviousItemInterpolation())));
    for (int32_t year = firstYear; year <= lastYear; ++year)
        c->Add(dayOf(year), first + step * (year - firstYear));
    return c;
}

inline CTamberDate FifteenthOfMarch(int32_t year) { return D(year, 3, 15); }
inline CTamberDate LastOfFebruary(int32_t year) { return D(year, 2, 29 - (year % 4 != 0)); }

inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The events of one kind in a map, in map order.
template <class TEvent>
std::vector<TEvent*> EventsOf(const CDealMap& map, int32_t kind)
{
    std::vector<TEvent*> out;
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it)
        if (it->second->GetEventType() == kind)
            out.push_back(static_cast<TEvent*>(it->second.get()));
    return out;
}

// The dates and conventions of a leg as the leg makers take them.
struct TLegShape {
    CTamberDate Value;
    CTamberDate Effective;
    CTamberDate FirstCoupon;        // kNone: none
    CTamberDate PenultimateCoupon;  // kNone: none
    CTamberDate Maturity;
    int32_t ResetFrequency;
    int32_t PaymentFrequency;
    int32_t BusinessDay;
    int32_t ResetOffsetDays;
    bool BuildForward;
    bool Holidays;    // the test's holiday set, else none
    bool Amortising;  // the notional steps down every 15 March
    int32_t NotionalPayment;
};

// A floating leg of the shape made, valued and settled on the shape's value date, its
// accrual and yield bases the coupon basis, projected and discounted on one curve.
inline FRNPtr MadeFloatingLeg(const TLegShape& l, int32_t resetBasis, int32_t couponBasis,
                              const boost::shared_ptr<IRate>& notional, const boost::shared_ptr<IRate>& pastRates,
                              const boost::shared_ptr<IRate>& curve, const boost::shared_ptr<IRate>& margin,
                              const boost::shared_ptr<IRate>& exchangeRate,
                              const boost::shared_ptr<CDateVector>& holidays, bool qdrx = false)
{
    FRNPtr leg(new CFRN());
    TFloatingLegTerms legTerms;
    legTerms.ValueDate = l.Value.GetSerial();
    legTerms.SettlementDate = l.Value.GetSerial();
    legTerms.EffectiveDate = l.Effective.GetSerial();
    legTerms.FirstCouponDate = l.FirstCoupon.GetSerial();
    legTerms.PenultimateCouponDate = l.PenultimateCoupon.GetSerial();
    legTerms.MaturityDate = l.Maturity.GetSerial();
    legTerms.BuildForward = l.BuildForward;
    legTerms.BuildNow = true;
    legTerms.ResetFrequency = l.ResetFrequency;
    legTerms.PaymentFrequency = l.PaymentFrequency;
    legTerms.NotionalPayment = l.NotionalPayment;
    legTerms.BusinessDayCode = l.BusinessDay;
    legTerms.ResetBasis = resetBasis;
    legTerms.AccrualBasis = couponBasis;
    legTerms.CouponBasis = couponBasis;
    legTerms.YieldBasis = couponBasis;
    legTerms.ResetOffsetDays = l.ResetOffsetDays;
    legTerms.NotionalSchedule = notional;
    legTerms.PastRates = pastRates;
    legTerms.ProjectionCurve = curve;
    legTerms.CouponMargin = margin;
    legTerms.DiscountCurve = curve;
    legTerms.ExchangeRate = exchangeRate;
    legTerms.Holidays = holidays;
    legTerms.QDRXCoupons = qdrx;
    MakeFloatingLeg(legTerms, leg);
    return leg;
}

// The leg's rate sets fixed again on a new forward curve, as of the value date.
inline void Refix(const FRNPtr& leg, const boost::shared_ptr<IRate>& curve, const CTamberDate& value)
{
    const boost::shared_ptr<IRateSetSources> sources = FindRateSetSources(leg->DealMapFactory);
    sources->SetForwardCurve(curve);
    sources->RefixRateSets(leg->DealMap, leg, value);
}

} // namespace legtest
