#pragma once
// What rate applies to a period of an instrument: compounded from the deal map's
// rate events, read from a curve, or projected from a forward curve.
#include <boost/shared_ptr.hpp>
#include <tovic/TamberDate.h>
#include <tovic/DaysBasis.h>
#include <tovic/Rate.h>
#include "framework/DealMap.h"

class IRateCalculationMethod {
public:
    virtual ~IRateCalculationMethod() {}
    virtual double CalculateRate(const CTamberDate& start, const CTamberDate& end, const CDealMap& map) const = 0;
    virtual double CalculateRate(const CTamberDate& start, const CTamberDate& end, const CDealMap& map,
                                 const boost::shared_ptr<IDaysBasis>& basis, double& days) const = 0;
};

typedef boost::shared_ptr<IRateCalculationMethod> RateCalculationMethodPtr;

class CCompoundedRateCalculationMethod : public IRateCalculationMethod {
public:
    double CalculateRate(const CTamberDate& start, const CTamberDate& end, const CDealMap& map) const override;
    double CalculateRate(const CTamberDate& start, const CTamberDate& end, const CDealMap& map,
                         const boost::shared_ptr<IDaysBasis>& basis, double& days) const override;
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
