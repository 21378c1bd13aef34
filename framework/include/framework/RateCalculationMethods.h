#pragma once
// What rate applies to a period of an instrument: compounded from the deal map's
// rate events, read from a curve, or projected from a forward curve.
#include <boost/shared_ptr.hpp>
#include <tovic/TamberDate.h>
#include <tovic/DaysBasis.h>
#include <tovic/Rate.h>
#include "framework/DealMap.h"
#include "framework/ValuationPlan.h"

// A basis as the compounded stretches ask it. A basis that counts actual days over a
// year of fixed length (it says so) counts a stretch's days as the difference of its
// whole days and its year as that length: those figures are worked out here, with the
// same checks of the dates, rather than asked of the basis per stretch.
class CStretchBasis {
public:
    explicit CStretchBasis(const IDaysBasis& basis);
    double DaysBetween(const CTamberDate& start, const CTamberDate& end) const;
    double CouponDaysInYear(const CTamberDate& start, const CTamberDate& end, const IPeriodFrequency& frequency) const;
    double BasisDaysInYear(const CTamberDate& start, const CTamberDate& end) const
    {
        return m_Basis.BasisDaysInYear(start, end);
    }

private:
    const IDaysBasis& m_Basis;
    double m_FixedYear;  // 0: every figure is asked of the basis
};

class IRateCalculationMethod {
public:
    virtual ~IRateCalculationMethod() {}
    virtual double CalculateRate(const CTamberDate& start, const CTamberDate& end, const CDealMap& map) const = 0;
    virtual double CalculateRate(const CTamberDate& start, const CTamberDate& end, const CDealMap& map,
                                 const boost::shared_ptr<IDaysBasis>& basis, double& days) const = 0;
    // Whether the rate is read off the map's rate events.
    virtual bool ReadsRateEvents() const { return false; }
    // For a method that compounds the map's rate events: the stretches of the period
    // on the basis go into the plan and the coupon, and the answer is true. Any other
    // method answers false and is asked CalculateRate at each valuation.
    virtual bool PlanRate(const CTamberDate&, const CTamberDate&, const CDealMap&, const IDaysBasis&, TCouponPlan&,
                          TCouponPlan::TCoupon&) const
    {
        return false;
    }
    // The same from the map's rate events alone (kRateEvents), for a plan of many coupons.
    virtual bool PlanRate(const CTamberDate&, const CTamberDate&, const CEventsOfKind&, const CStretchBasis&,
                          TCouponPlan&, TCouponPlan::TCoupon&) const
    {
        return false;
    }
};

// The kinds a compounded rate reads: rates and rate sets.
constexpr int32_t kRateEvents = EVENT_RATE | EVENT_RATESET;

// The figures a valuation reads of a map's rate events: its own, a value by position,
// where it has them, else the events' own.
class CRateValues {
public:
    explicit CRateValues(const CDealMap& map, const double* values = nullptr) : m_Map(map), m_Values(values) {}
    double At(uint32_t position) const { return m_Values ? m_Values[position] : m_Map.At(position).Value; }

private:
    const CDealMap& m_Map;
    const double* m_Values;
};

// The compounded rate of a planned coupon on its rate events' values, and the days it
// counted: what the compounded method's CalculateRate gives on the basis.
double PlannedCompoundedRate(const TCouponPlan& plan, const TCouponPlan::TCoupon& coupon, const CRateValues& values,
                             double& days);

typedef boost::shared_ptr<IRateCalculationMethod> RateCalculationMethodPtr;

// The compounding of one period at day counts of a basis: each stretch that counts
// days at a positive year adds its days and multiplies in its growth.
class CCompounding {
public:
    // The days counted go to days, which the first event of the period zeroes.
    explicit CCompounding(double& days) : m_Days(days) {}
    void Start()
    {
        m_Any = true;
        m_Days = 0.0;
    }
    static bool Counts(double stretchDays, double year) { return stretchDays > 0.0 && year > 0.0; }
    void Add(double stretchDays, double year, double rate)
    {
        if (Counts(stretchDays, year)) {
            m_Days += stretchDays;
            const double f = stretchDays / year;
            m_Fraction += f;
            m_Product *= 1.0 + f * rate;
        }
    }
    double Rate() const
    {
        if (!m_Any)
            return 0.0;
        return m_Fraction > 0.0 ? (m_Product - 1.0) / m_Fraction : 0.0;
    }

private:
    double& m_Days;
    bool m_Any = false;
    double m_Product = 1.0;
    double m_Fraction = 0.0;
};


// The stretch of a period from start to end (serials start and end of the dates)
// that the rate event e covers, next being the event after it (null for the last):
// false when it counts no days, else its days and year on the basis.
bool CompoundedStretch(double start, double end, const CTamberDate& endDate, const CDealMapEvent& e,
                       const CDealMapEvent* next, const CStretchBasis& basis, double& stretchDays, double& year);

class CCompoundedRateCalculationMethod : public IRateCalculationMethod {
public:
    double CalculateRate(const CTamberDate& start, const CTamberDate& end, const CDealMap& map) const override;
    double CalculateRate(const CTamberDate& start, const CTamberDate& end, const CDealMap& map,
                         const boost::shared_ptr<IDaysBasis>& basis, double& days) const override;
    bool ReadsRateEvents() const override { return true; }
    bool PlanRate(const CTamberDate& start, const CTamberDate& end, const CDealMap& map, const IDaysBasis& basis,
                  TCouponPlan& plan, TCouponPlan::TCoupon& coupon) const override;
    bool PlanRate(const CTamberDate& start, const CTamberDate& end, const CEventsOfKind& rateEvents,
                  const CStretchBasis& basis, TCouponPlan& plan, TCouponPlan::TCoupon& coupon) const override;
};

class CCurveRateCalculationMethod : public IRateCalculationMethod {
public:
    explicit CCurveRateCalculationMethod(const boost::shared_ptr<IRate>& curve);
    void SetCurve(const boost::shared_ptr<IRate>& curve);
    const boost::shared_ptr<IRate>& GetCurve() const { return m_Curve; }
    double CalculateRate(const CTamberDate& start, const CTamberDate& end, const CDealMap& map) const override;
    double CalculateRate(const CTamberDate& start, const CTamberDate& end, const CDealMap& map,
                         const boost::shared_ptr<IDaysBasis>& basis, double& days) const override;

private:
    boost::shared_ptr<IRate> m_Curve;
};

class CForwardCurveRateCalculationMethod : public IRateCalculationMethod {
public:
    CForwardCurveRateCalculationMethod(const CTamberDate& cutOffDate, const boost::shared_ptr<IRate>& pastRates,
                                       const boost::shared_ptr<IRate>& forwardCurve);
    double CalculateRate(const CTamberDate& start, const CTamberDate& end, const CDealMap& map) const override;
    double CalculateRate(const CTamberDate& start, const CTamberDate& end, const CDealMap& map,
                         const boost::shared_ptr<IDaysBasis>& basis, double& days) const override;

private:
    CTamberDate m_CutOffDate;
    boost::shared_ptr<IRate> m_PastRates;
    boost::shared_ptr<IRate> m_ForwardCurve;
};
