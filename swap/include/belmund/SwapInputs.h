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
        : m_StartDate(startDate), m_MaturityDate(maturityDate), m_Rate(rate), m_DaysBasis(daysBasis) {}

    double GetStartDate() const { return m_StartDate; }
    double GetMaturityDate() const { return m_MaturityDate; }
    double GetRate() const { return m_Rate; }                        // decimal
    const boost::shared_ptr<IDaysBasis>& GetDaysBasis() const { return m_DaysBasis; }

private:
    double m_StartDate;
    double m_MaturityDate;
    double m_Rate;
    boost::shared_ptr<IDaysBasis> m_DaysBasis;
};

// One included par-swap row of a zero-curve swap-rate range. The first column travels
// as given; the bootstrap reads only the maturity and the rate.
class CSwapRateInput
{
public:
    CSwapRateInput(double firstValue, double maturityDate, double rate)
        : m_FirstValue(firstValue), m_MaturityDate(maturityDate), m_Rate(rate) {}

    double GetFirstValue() const { return m_FirstValue; }
    double GetMaturityDate() const { return m_MaturityDate; }
    double GetRate() const { return m_Rate; }                        // decimal

private:
    double m_FirstValue;
    double m_MaturityDate;
    double m_Rate;
};

typedef std::vector<boost::shared_ptr<CCashRateInput>> CCashRateInputVector;
typedef std::vector<boost::shared_ptr<CSwapRateInput>> CSwapRateInputVector;
typedef boost::shared_ptr<CCashRateInputVector> CCashRateInputVectorPtr;
typedef boost::shared_ptr<CSwapRateInputVector> CSwapRateInputVectorPtr;
