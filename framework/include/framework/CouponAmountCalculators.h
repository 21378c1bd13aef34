#pragma once
// Coupon-amount calculators: turn one coupon event into the amount paid and report the
// rate and face value used. The maths reads the instrument's terms record; the forms
// that take the instrument read it into its terms first.
#include <cstddef>
#include <cstdint>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "framework/DealMap.h"
#include "framework/InstrumentTerms.h"
#include "framework/RateCalculationMethods.h"
#include "framework/ValuationPlan.h"

// A coupon's regular figures.
struct TCouponFigures {
    double Rate;
    double FaceValue;
    double Amount;
};

// An amount as a percentage of the face value it pays on (0 on no face value).
inline double PercentageOfFace(double amount, double face) { return face != 0.0 ? amount / face * 100.0 : 0.0; }

// What a valuation of a plan reads besides the plan and the map: the figures of the
// map's rate events (the events' own where none are given) and the margin the floating
// coupons pay (the instrument's where none is given).
struct TCouponMarket {
    const double* RateValues = nullptr;
    const IRate* CouponMargin = nullptr;
};

class ICouponAmountCalculator {
public:
    virtual ~ICouponAmountCalculator() {}

    // The regular amount of a coupon, and the stubs', on the instrument's terms.
    virtual double Amount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                          double& faceValue) const = 0;
    virtual double ShortFirstAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event,
                                    double& rate, double& faceValue) const = 0;
    virtual double LongFirstAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event,
                                   double& rate, double& faceValue) const = 0;
    virtual double ShortLastAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event,
                                   double& rate, double& faceValue) const = 0;
    virtual double LongLastAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event,
                                  double& rate, double& faceValue) const = 0;
    virtual RateCalculationMethodPtr GetRateCalculationMethod() const = 0;
    virtual void SetRateCalculationMethod(const RateCalculationMethodPtr& method) = 0;

    // Puts into the plan, in order, what the regular amount of each coupon (its position
    // in the map) reads, worked out once from the frozen map. A calculator that keeps no
    // terms of its own plans only the coupons, and PlannedAmounts then asks Amount.
    virtual void PlanAmounts(const TInstrumentTerms& terms, const CDealMap& map, const std::vector<uint32_t>& coupons,
                             TCouponPlan& plan) const;
    // The regular amount, rate and face value of every coupon of the plan on a market,
    // in the plan's order: what Amount gives for each on the events' own rate figures.
    virtual void PlannedAmounts(const TInstrumentTerms& terms, const CDealMap& map, const TCouponPlan& plan,
                                const TCouponMarket& market, std::vector<TCouponFigures>& figures) const;
    // Whether any amount reads the map's rate events (its rate method compounds them).
    virtual bool ReadsRateEvents() const;
    // Whether the regular amount is the rate over the periods a year, the same for every
    // period, rather than the rate over the period's own days.
    virtual bool PaysEqualCoupons(const TInstrumentTerms&) const { return false; }

    // The same of an instrument ("Error - the coupon calculation needs an instrument and a
    // coupon event" for none).
    double CalculateAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event, double& rate,
                           double& faceValue) const;
    double CalculateAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event) const;
    double CalculateShortFirstAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event, double& rate,
                                     double& faceValue) const;
    double CalculateLongFirstAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event, double& rate,
                                    double& faceValue) const;
    double CalculateShortLastAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event, double& rate,
                                    double& faceValue) const;
    double CalculateLongLastAmount(IBasicBond* bond, const CDealMap& map, const CCouponEvent* event, double& rate,
                                   double& faceValue) const;
};

typedef boost::shared_ptr<ICouponAmountCalculator> CouponAmountCalculatorPtr;

// Fixed coupons; the bond's default.
class CNormalCouponAmountCalculator : public ICouponAmountCalculator {
public:
    CNormalCouponAmountCalculator();
    double Amount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                  double& faceValue) const final;
    // Equal coupons are one amount, worked out once for the plan.
    void PlannedAmounts(const TInstrumentTerms& terms, const CDealMap& map, const TCouponPlan& plan,
                        const TCouponMarket& market, std::vector<TCouponFigures>& figures) const final;
    double ShortFirstAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                            double& faceValue) const override;
    double LongFirstAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                           double& faceValue) const override;
    double ShortLastAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                           double& faceValue) const override;
    double LongLastAmount(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event, double& rate,
                          double& faceValue) const override;
    RateCalculationMethodPtr GetRateCalculationMethod() const override { return m_Method; }
    void SetRateCalculationMethod(const RateCalculationMethodPtr& method) override;
    bool PaysEqualCoupons(const TInstrumentTerms& terms) const override { return terms.EqualCoupons; }

private:
    RateCalculationMethodPtr m_Method;
};

// Face value in force for a coupon, the two lookups the calculators share; each falls
// back on the instrument's face value when the map holds no such event.
double FaceValueOverPeriod(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event);
double FaceValueBeforeEnd(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& event);

// The year a coupon period's days are divided by: the basis's coupon-period year at the
// instrument's coupon frequency (Act/365L with annual coupons: 366 when the period holds
// 29 February; Act/Act ICMA: the periods a year times the period's days), the basis year
// without a frequency. Every other basis gives its basis year either way.
double CouponPeriodYear(const IDaysBasis& basis, const IPeriodFrequency* frequency, const CTamberDate& start,
                        const CTamberDate& end);
// The same of a basis as the stretches ask it: the same year.
double CouponPeriodYear(const CStretchBasis& basis, const IPeriodFrequency* frequency, const CTamberDate& start,
                        const CTamberDate& end);

// Denominator of a stub from start to end: the coupon-period year, or with equal coupons
// the days of the accrual period with the rate first divided by the periods per year.
// Act/Act AFB counts every period over the year of its own dates, a stub too: its basis
// year from start to end, the rate undivided.
double StubDenominator(const TInstrumentTerms& terms, const CCouponEvent& event, const CTamberDate& start,
                       const CTamberDate& end, double& rate);

// The year a stub from start to end pays its rate over, as StubDenominator divides by
// it: the coupon-period year, or with equal coupons the periods per year times the
// accrual period's days; on Act/Act AFB the basis year of the stub's own dates.
double StubYear(const TInstrumentTerms& terms, const CCouponEvent& event, const CTamberDate& start,
                const CTamberDate& end);

// Where a first stub accrues from, read off its earliest coupon: the dated date as the
// coupon dates' convention adjusts it, or the dated date where the coupon does not say.
inline const CTamberDate& FirstStubStart(const TInstrumentTerms& terms, const CCouponEvent& earliest)
{
    return earliest.StubStartDate.GetSerial() > 0.0 ? earliest.StubStartDate : terms.DatedDate;
}

// Where the final coupon of a last stub accrues to: the maturity date as the coupons'
// convention adjusts it, which the coupons behaviour puts in the coupon's discount date
// (the final regular period accrues there alike).
inline const CTamberDate& LastStubEnd(const CCouponEvent& event) { return event.DiscountDate; }

// The days a coupon's amount covers, as a table shows them: from the start of the
// quasi-coupon periods folded into it (a first stub from the dated date) to where it
// accrues to (a last stub to its end at maturity).
struct TAccruedPeriod {
    CTamberDate Start;
    CTamberDate End;
};
TAccruedPeriod AccruedPeriodOf(const TInstrumentTerms& terms, const CDealMap& map, const CCouponEvent& coupon);

// Sum of the values of virtual coupons folded into a long stub.
double LongFirstStubSum(const TInstrumentTerms& terms, const CDealMap& map);
double LongLastStubSum(const TInstrumentTerms& terms, const CDealMap& map, bool& found);
