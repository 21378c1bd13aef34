// Records that the add-in's swap and zero-curve front-ends build from worksheet ranges
// and hand to Belmund. Both sides include this header; Belmund only reads the records
// and keeps no reference to them after a call.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

class IRate;
class IDaysBasis;
class CDateVector;

// Terms shared by both leg types of a leg table.
struct CommonParameters
{
    bool DateGenerationFromStart = true;   // the table's DateGeneration is 1
    bool AdjustCouponDates = false;        // always false from the add-in
    int32_t EffectiveDate = 0;             // whole serials
    int32_t FirstCouponDate = 0;           // 0 when not given
    int32_t PenultimateCouponDate = 0;     // 0 when not given
    int32_t MaturityDate = 0;
    int32_t ResetFrequency = 0;            // swap frequency code; a fixed leg repeats its payment frequency
    int32_t PaymentFrequency = 0;          // swap frequency code
    int32_t NotionalPayment = 1;           // 1 to 3
    int32_t AccrualBasis = 0;              // worksheet day-count code minus 1
    int32_t BusinessDayConvention = 0;     // worksheet code unchanged
    boost::shared_ptr<IRate> NotionalSchedule;
    boost::shared_ptr<IRate> ZeroCurve;
    boost::shared_ptr<IRate> ExchangeRateCurve;
    boost::shared_ptr<CDateVector> Holidays;
};

struct FixedLegParameters
{
    bool EqualCoupons = false;             // the table's EqualCoupons is 1
    boost::shared_ptr<IRate> CouponRate;
};

struct FloatingLegParameters
{
    int32_t ResetBasis = 0;                // the table's ResetBasis code minus 1
    int32_t ResetOffset = 0;               // business days, as on the worksheet
    boost::shared_ptr<IRate> Margins;
    boost::shared_ptr<IRate> PastResetRates;
    boost::shared_ptr<IRate> ForecastCurve;
};

// One swap leg: exactly one of FixedLeg and FloatingLeg is set, as IsFixed says.
struct SwapDefinition
{
    boost::shared_ptr<CommonParameters> Common;
    boost::shared_ptr<FixedLegParameters> FixedLeg;
    boost::shared_ptr<FloatingLegParameters> FloatingLeg;
    bool IsFixed = false;
};

typedef boost::shared_ptr<SwapDefinition> SwapDefinitionPtr;

// One included deposit row of a zero-curve cash-rate range.
class CCashRateInput
{
public:
    CCashRateInput(double startDate, double maturityDate, double rate,
                   const boost::shared_ptr<IDaysBasis>& daysBasis)
        : startDate(startDate), maturityDate(maturityDate), rate(rate), daysBasis(daysBasis) {}

    double GetStartDate() const { return startDate; }
    double GetMaturityDate() const { return maturityDate; }
    double GetRate() const { return rate; }                          // decimal
    const boost::shared_ptr<IDaysBasis>& GetDaysBasis() const { return daysBasis; }

private:
    double startDate;
    double maturityDate;
    double rate;
    boost::shared_ptr<IDaysBasis> daysBasis;
};

// One included par-swap row of a zero-curve swap-rate range. The first column travels
// as given; the bootstrap reads only the maturity and the rate.
class CSwapRateInput
{
public:
    CSwapRateInput(double firstValue, double maturityDate, double rate)
        : firstValue(firstValue), maturityDate(maturityDate), rate(rate) {}

    double GetFirstValue() const { return firstValue; }
    double GetMaturityDate() const { return maturityDate; }
    double GetRate() const { return rate; }                          // decimal

private:
    double firstValue;
    double maturityDate;
    double rate;
};

typedef std::vector<boost::shared_ptr<CCashRateInput>> CCashRateInputVector;
typedef std::vector<boost::shared_ptr<CSwapRateInput>> CSwapRateInputVector;
typedef boost::shared_ptr<CCashRateInputVector> CCashRateInputVectorPtr;
typedef boost::shared_ptr<CSwapRateInputVector> CSwapRateInputVectorPtr;
