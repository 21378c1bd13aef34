#pragma once
// Rounding of quoted bond figures, keeping clean, dirty and accrued consistent.
#include <cstdint>
#include <boost/shared_ptr.hpp>
#include <tovic/Rounding.h>

class IPPHRoundingConvention {
public:
    virtual ~IPPHRoundingConvention() {}
    virtual double RoundCleanPrice(double x) const = 0;
    virtual double RoundDirtyPrice(double x) const = 0;
    virtual double RoundAccruedInterest(double x) const = 0;
    virtual double CleanFromDirty(double dirty, double accrued) const = 0;
    virtual double DirtyFromClean(double clean, double accrued) const = 0;
    virtual double AccruedFromPrices(double clean, double dirty) const = 0;
};

typedef boost::shared_ptr<IPPHRoundingConvention> PPHRoundingConventionPtr;

class CGenericPPHRounding : public IPPHRoundingConvention {
public:
    CGenericPPHRounding();
    CGenericPPHRounding(int32_t cleanPrecision, int32_t dirtyPrecision, int32_t accruedPrecision,
                        const boost::shared_ptr<IRoundingStyle>& style);
    // The sum or difference is formed first and rounded once.
    double RoundCleanPrice(double x) const override { return m_Style->Round(x, m_CleanPrecision); }
    double RoundDirtyPrice(double x) const override { return m_Style->Round(x, m_DirtyPrecision); }
    double RoundAccruedInterest(double x) const override { return m_Style->Round(x, m_AccruedPrecision); }
    double CleanFromDirty(double dirty, double accrued) const override
    {
        return m_Style->Round(dirty - accrued, m_CleanPrecision);
    }
    double DirtyFromClean(double clean, double accrued) const override
    {
        return m_Style->Round(clean + accrued, m_DirtyPrecision);
    }
    double AccruedFromPrices(double clean, double dirty) const override
    {
        return m_Style->Round(dirty - clean, m_AccruedPrecision);
    }

private:
    int32_t m_CleanPrecision;
    int32_t m_DirtyPrecision;
    int32_t m_AccruedPrecision;
    boost::shared_ptr<IRoundingStyle> m_Style;
};
