#pragma once
// Coupon-amount calculators: turn one coupon event into the amount paid and
// report the rate and face value used.
#include <cstddef>
#include <cstdint>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "framework/DealMap.h"
#include "framework/InstrumentTerms.h"
#include "framework/RateCalculationMethods.h"

struct TCouponAmountRecord;

class ICouponAmountCalculator {
public:
    virtual ~ICouponAmountCalculator() {}
    virtual double CalculateAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                                   double& faceValue) const = 0;
    virtual double CalculateAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event) const
    {
        double rate = 0.0, face = 0.0;
        return CalculateAmount(bond, map, event, rate, face);
    }
    virtual double CalculateShortFirstAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event,
                                             double& rate, double& faceValue) const = 0;
    virtual double CalculateLongFirstAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event,
                                            double& rate, double& faceValue) const = 0;
    virtual double CalculateShortLastAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event,
                                            double& rate, double& faceValue) const = 0;
    virtual double CalculateLongLastAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event,
                                           double& rate, double& faceValue) const = 0;
    virtual RateCalculationMethodPtr GetRateCalculationMethod() const = 0;
    virtual void SetRateCalculationMethod(const RateCalculationMethodPtr& method) = 0;

    // Every regular (not customised) coupon's rate, face value and amount of a map,
    // as CalculateAmount gives them in map order, left in the record's coupons
    // together with what ReplayAmounts needs; no event is touched. False, with the
    // record cleared, when the calculator cannot work that way for this map.
    virtual bool RecordAmounts(IBasicBond* bond, const CDealMap& map, TCouponAmountRecord& record) const;
    // The same figures again, on the record of an earlier RecordAmounts, for a map whose
    // rate events took new values and nothing else changed. False, with nothing
    // changed, when anything the record was made from is no longer so.
    virtual bool ReplayAmounts(IBasicBond*, const CDealMap&, TCouponAmountRecord&) const { return false; }
};

// What a calculator read to work out one build's regular coupon amounts: every event
// of the map in order with the dates an amount may depend on, and per coupon the
// counted stretches of its rate with their day counts. Rate and face values are read
// again on replay, the day counts are not.
struct TCouponAmountRecord {
    struct TEvent {
        const CDealMapEvent* Event;
        double Key;
        // A coupon's accrual start, accrual end and actual date; a rate event's actual
        // date, rate start and rate end; nothing for other kinds.
        double Dates[3];
        int32_t Kind;
        bool Virtual;
        bool Customised;
    };
    struct TStretch {
        const CDealMapEvent* Rate;
        double Days;
        double Year;
    };
    struct TCoupon {
        CCouponEvent* Event;
        const CDealMapEvent* Face;  // null: the instrument's face value
        uint32_t FirstStretch;
        uint32_t StretchCount;
        bool AnyRateEvent;
        double A, B, C;
        // The figures of the last recording or replay.
        double Rate, FaceValue, Amount;
    };

    // The objects the day counts came from, compared on replay. The method and bases
    // are held so that no other object can take their place at the same address.
    const void* Calculator = nullptr;
    const void* Instrument = nullptr;
    RateCalculationMethodPtr Method;
    boost::shared_ptr<IDaysBasis> Bases[2];
    std::vector<TEvent> Events;
    std::vector<TStretch> Stretches;
    std::vector<TCoupon> Coupons;

    void Clear();
    // Lays out the map's events; false (record cleared) unless every event is filed
    // under its nominal date, the only order the record walks.
    bool LayOut(const CDealMap& map);
    // Whether the map still holds the laid-out events in order, under the same keys,
    // with the same kinds, flags and recorded dates.
    bool StillHolds(const CDealMap& map) const;
    // Indices of the rate and rate-set events the compounded method reads over a
    // period, in its order: the one in force at the start first. The hint, zero at
    // first, carries each search's answer to the next: periods asked in order are found
    // in a step or two.
    void PeriodEvents(const CTamberDate& start, const CTamberDate& end, std::vector<uint32_t>& out,
                      std::size_t& hint) const;
    // The face-value event FaceValueAtStart reads for a coupon, or null; the hint as above.
    const CDealMapEvent* FaceAtStart(const CCouponEvent& coupon, std::size_t& hint) const;
};

typedef boost::shared_ptr<ICouponAmountCalculator> CouponAmountCalculatorPtr;

// Fixed coupons; the bond's default.
class CNormalCouponAmountCalculator : public ICouponAmountCalculator {
public:
    CNormalCouponAmountCalculator();
    using ICouponAmountCalculator::CalculateAmount;
    double CalculateAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                           double& faceValue) const override;
    double CalculateShortFirstAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                                     double& faceValue) const override;
    double CalculateLongFirstAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                                    double& faceValue) const override;
    double CalculateShortLastAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                                    double& faceValue) const override;
    double CalculateLongLastAmount(IBasicBond* bond, const CDealMap& map, CCouponEvent* event, double& rate,
                                   double& faceValue) const override;
    RateCalculationMethodPtr GetRateCalculationMethod() const override { return m_Method; }
    void SetRateCalculationMethod(const RateCalculationMethodPtr& method) override;

private:
    RateCalculationMethodPtr m_Method;
};

// Face value in force for a coupon, the three lookups the calculators share; each
// falls back on the instrument's face value when the map holds no such event.
double FaceValueOverPeriod(IBasicBond* bond, const CDealMap& map, const CCouponEvent& event);
double FaceValueBeforeEnd(IBasicBond* bond, const CDealMap& map, const CCouponEvent& event);
double FaceValueAtStart(IBasicBond* bond, const CDealMap& map, const CCouponEvent& event);

// Denominator of a stub: the basis year, or with equal coupons the days of the
// accrual period with the rate first divided by the periods per year.
double StubDenominator(IBasicBond* bond, const CCouponEvent& event, double& rate);

// Sum of the values of virtual coupons folded into a long stub.
double LongFirstStubSum(IBasicBond* bond, const CDealMap& map);
double LongLastStubSum(IBasicBond* bond, const CDealMap& map, bool& found);
