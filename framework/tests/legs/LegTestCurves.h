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
#include <tovic/BusinessDay.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>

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

// The schedule objects of codes: a swap frequency code, a day-count enumerator (on the
// basis' own leap-year rule), a business-day code of the holidays.
inline IPeriodFrequencyPtr SwapFrequency(int32_t code) { return GetSwapFrequency(code); }
inline IDaysBasisPtr Basis(int32_t code) { return CDaysBasisFactory::GetDaysBasis(code); }
inline IBusinessDayConventionPtr Convention(int32_t code, const boost::shared_ptr<CDateVector>& holidays)
{
    return GetBDC(code, holidays);
}

// The four day counts of a leg at once.
inline void SetBases(TLegSchedule& s, int32_t reset, int32_t accrual, int32_t coupon, int32_t yield)
{
    s.ResetBasis = Basis(reset);
    s.AccrualBasis = Basis(accrual);
    s.CouponBasis = Basis(coupon);
    s.YieldBasis = Basis(yield);
}
inline CTamberDate LastOfFebruary(int32_t year) { return D(year, 2, 29 - (year % 4 != 0)); }

inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The events of one kind in a map, in map order.
template <class TEvent>
std::vector<const TEvent*> EventsOf(const CDealMap& map, int32_t kind)
{
    std::vector<const TEvent*> out;
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it)
        if (it->second->GetEventType() == kind)
            out.push_back(static_cast<const TEvent*>(it->second.get()));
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

// The dates and schedule of a leg of the shape, valued and settled on the shape's value
// date and built at once.
template <class TTerms>
TTerms ShapeTerms(const TLegShape& l)
{
    TTerms terms;
    terms.ValueDate = l.Value.GetSerial();
    terms.SettlementDate = l.Value.GetSerial();
    terms.EffectiveDate = l.Effective.GetSerial();
    terms.FirstCouponDate = l.FirstCoupon.GetSerial();
    terms.PenultimateCouponDate = l.PenultimateCoupon.GetSerial();
    terms.MaturityDate = l.Maturity.GetSerial();
    terms.BuildForward = l.BuildForward;
    terms.BuildNow = true;
    terms.ResetFrequency = SwapFrequency(l.ResetFrequency);
    terms.PaymentFrequency = SwapFrequency(l.PaymentFrequency);
    terms.NotionalPayment = l.NotionalPayment;
    terms.BusinessDayConvention = Convention(l.BusinessDay, nullptr);
    terms.ResetOffsetDays = l.ResetOffsetDays;
    return terms;
}

// The dates every leg of the valuation tests takes: valued on `value`, settled on
// `settlement`, built at once, in the home currency.
template <class TTerms>
TTerms DatedTerms(const CTamberDate& value, const CTamberDate& settlement, const CTamberDate& effective,
                  const CTamberDate& maturity, const boost::shared_ptr<IRate>& notional,
                  const boost::shared_ptr<CDateVector>& holidays)
{
    TTerms terms;
    terms.ValueDate = value.GetSerial();
    terms.SettlementDate = settlement.GetSerial();
    terms.EffectiveDate = effective.GetSerial();
    terms.MaturityDate = maturity.GetSerial();
    terms.BuildNow = true;
    terms.NotionalSchedule = notional;
    terms.Holidays = holidays;
    terms.ExchangeRate = Flat(1.0);
    return terms;
}

// The valuation tests' fixed leg: semi-annual, 30/360 US, on one curve.
inline TFixedLegTerms BaseFixedTerms(const CTamberDate& value, const CTamberDate& settlement,
                                     const CTamberDate& effective, const CTamberDate& maturity,
                                     const boost::shared_ptr<IRate>& notional, const boost::shared_ptr<IRate>& curve,
                                     const boost::shared_ptr<CDateVector>& holidays)
{
    TFixedLegTerms terms = DatedTerms<TFixedLegTerms>(value, settlement, effective, maturity, notional, holidays);
    terms.ResetFrequency = GetFrequency(2);
    terms.PaymentFrequency = GetFrequency(2);
    SetBases(terms, Basis_30_360_US, Basis_30_360_US, Basis_30_360_US, Basis_30_360_US);
    terms.BusinessDayConvention = Convention(1, holidays);
    terms.Curve = curve;
    return terms;
}

// The valuation tests' floating leg: quarterly, Act/360, reset two business days early,
// past rates at 3%, a 10bp margin, projected and discounted on one curve.
inline TFloatingLegTerms BaseFloatingTerms(const CTamberDate& value, const CTamberDate& settlement,
                                           const CTamberDate& effective, const CTamberDate& maturity,
                                           const boost::shared_ptr<IRate>& notional,
                                           const boost::shared_ptr<IRate>& curve,
                                           const boost::shared_ptr<CDateVector>& holidays)
{
    TFloatingLegTerms terms =
        DatedTerms<TFloatingLegTerms>(value, settlement, effective, maturity, notional, holidays);
    terms.ResetFrequency = SwapFrequency(3);
    terms.PaymentFrequency = SwapFrequency(3);
    SetBases(terms, Basis_Act_360, Basis_Act_360, Basis_Act_360, Basis_Act_360);
    terms.BusinessDayConvention = Convention(1, holidays);
    terms.ResetOffsetDays = 2;
    terms.PastRates = Flat(0.03);
    terms.ProjectionCurve = curve;
    terms.CouponMargin = Flat(0.001);
    terms.DiscountCurve = curve;
    return terms;
}

// A floating leg of the shape made, valued and settled on the shape's value date, its
// accrual and yield bases the coupon basis, projected and discounted on one curve.
inline FRNPtr MadeFloatingLeg(const TLegShape& l, int32_t resetBasis, int32_t couponBasis,
                              const boost::shared_ptr<IRate>& notional, const boost::shared_ptr<IRate>& pastRates,
                              const boost::shared_ptr<IRate>& curve, const boost::shared_ptr<IRate>& margin,
                              const boost::shared_ptr<IRate>& exchangeRate,
                              const boost::shared_ptr<CDateVector>& holidays, bool qdrx = false)
{
    FRNPtr leg(new CFRN());
    TFloatingLegTerms legTerms = ShapeTerms<TFloatingLegTerms>(l);
    SetBases(legTerms, resetBasis, couponBasis, couponBasis, couponBasis);
    legTerms.BusinessDayConvention = Convention(l.BusinessDay, holidays);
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

// The leg's rate sets fixed again on a new forward curve, as of the value date: the
// fixings by position, every other event's value as built.
inline std::vector<double> Refix(const FRNPtr& leg, const boost::shared_ptr<IRate>& curve, const CTamberDate& value)
{
    const boost::shared_ptr<IRateSetSources> sources = FindRateSetSources(leg->DealMapFactory);
    std::vector<double> values;
    for (CDealMap::Position it = leg->DealMap.Begin(); it != leg->DealMap.End(); ++it)
        values.push_back(it->second->Value);
    sources->RefixRateSets(leg->DealMap, leg->Terms(), value, *curve, *sources->GetPastRates(), values.data());
    return values;
}

} // namespace legtest
