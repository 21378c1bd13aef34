// Construction of a zero curve from deposits and par swaps: deposits up to one year are
// converted directly, each from its start's factor on the curve so far, and beyond that
// the curve is bootstrapped from par swaps on a regular grid of coupon dates from the
// spot date, whose factor is read from the deposits as the finished curve gives it.
// Internal to Belmund.
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "belmund/SwapInputs.h"
#include "ZCLinearInterpolation.h"

class IBusinessDayConvention;
class IDaysBasis;
class IPeriodFrequency;

namespace belmund
{

class IBootStrapMethod
{
public:
    virtual ~IBootStrapMethod() {}
    // Fills output[periodsPerYear - 1 .. grid size - 1] from the grid's par rates; the
    // earlier output points (the first-year points) must already be filled.
    virtual void Bootstrap(int32_t valueDate, int32_t spotDate, int32_t periodsPerYear,
                           IZCInputInterpolationMethod& interpolation,
                           const CZeroCurvePoints& depositPoints, const CZeroCurvePoints& grid,
                           CZeroCurvePoints& output) const = 0;
};

// Par swaps starting at the spot date and paying at every grid date.
class CStandardBootStrapMethod : public IBootStrapMethod
{
public:
    void Bootstrap(int32_t valueDate, int32_t spotDate, int32_t periodsPerYear,
                   IZCInputInterpolationMethod& interpolation,
                   const CZeroCurvePoints& depositPoints, const CZeroCurvePoints& grid,
                   CZeroCurvePoints& output) const override;
};

class CZeroCurveFactory
{
public:
    CZeroCurveFactory(const boost::shared_ptr<IBootStrapMethod>& bootstrap,
                      const boost::shared_ptr<IZCInputInterpolationMethod>& interpolation);

    // The curve's points: the deposit points followed by the swap points.
    CZeroCurvePoints BuildZeroCurvePoints(int32_t valueDate, const CCashRateInputVector& cashRows,
                                          const CSwapRateInputVector& swapRows,
                                          int32_t settlementOffset,
                                          const IBusinessDayConvention& convention,
                                          const IDaysBasis& dayBasis,
                                          const IPeriodFrequency& frequency) const;

    // The deposits maturing before the one-year date, each a point from the value date
    // that prices the deposit from its start's factor on the finished curve.
    CZeroCurvePoints ConvertCashRates(int32_t valueDate, int32_t oneYearDate,
                                      const CCashRateInputVector& cashRows) const;

    CZeroCurvePoints BuildSwapGrid(int32_t valueDate, int32_t spotDate, int32_t periodsPerYear,
                                   int32_t gridPoints, bool oneYearFound, double oneYearRate,
                                   const CZeroCurvePoints& depositPoints,
                                   const CSwapRateInputVector& sortedSwapRows,
                                   const IBusinessDayConvention& convention,
                                   const IPeriodFrequency& frequency,
                                   const IDaysBasis& dayBasis) const;

    // Each swap's quote at its maturity as the convention adjusts it: the grid date its
    // own last payment falls on.
    static CZeroCurvePoints MakeSwapInputPoints(int32_t valueDate,
                                                const CSwapRateInputVector& sortedSwapRows,
                                                const IBusinessDayConvention& convention);

    double ImplyOneYearSwapRate(int32_t valueDate, int32_t spotDate, int32_t periodsPerYear,
                                const CZeroCurvePoints& depositPoints,
                                const CZeroCurvePoints& grid, const IPeriodFrequency& frequency,
                                const IDaysBasis& dayBasis) const;

    void FillFirstYearPoints(int32_t spotDate, int32_t periodsPerYear,
                             const CZeroCurvePoints& depositPoints, const CZeroCurvePoints& grid,
                             CZeroCurvePoints& output) const;

    // The deposit points, then the swap points: the first year's grid points (and the
    // one-year point unless its rate came from an input swap) are dropped where the
    // deposits give the curve their factors; past the last deposit they stay, with the
    // spot date's factor when the spot date is past it too.
    CZeroCurvePoints MergeCashAndSwapPoints(int32_t valueDate, int32_t spotDate,
                                            const CZeroCurvePoints& depositPoints,
                                            const CZeroCurvePoints& output, int32_t periodsPerYear,
                                            bool oneYearFound) const;

    // The date the given number of business days after the start (0: the start).
    static int32_t AddBusinessDays(int32_t start, int64_t businessDays,
                                   const IBusinessDayConvention& convention);

private:
    boost::shared_ptr<IBootStrapMethod> m_Bootstrap;
    boost::shared_ptr<IZCInputInterpolationMethod> m_Interpolation;
};

}  // namespace belmund
