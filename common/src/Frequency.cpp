#include "tovic/Frequency.h"

#include <string>
#include <typeinfo>

namespace
{
const char* const kSource = "Frequency";

// Serial of (year, month, day) with the day cut to the month's end.
CTamberDate ClampedDate(int64_t year, int32_t month, int32_t day)
{
    if (year < CTamberDate::MinYear || year > CTamberDate::MaxYear)
        throw CInvalidParameterError(STR_DateOutOfRange, kSource);
    // The calendar constructor cuts the day to the month's end the same way and keeps
    // the fields, so a schedule that reads the new date's month or day does not split it.
    return CTamberDate(static_cast<int32_t>(year), month, day);
}
}  // namespace

CTamberDate CMonthStepFrequency::GetNthNextPeriodStartDate(const CTamberDate& anchor, int32_t n) const
{
    // 64-bit month arithmetic: n times the step may exceed 32 bits for long steps.
    const int64_t months = static_cast<int64_t>(anchor.GetYear()) * 12 + (anchor.GetMonth() - 1) +
                           static_cast<int64_t>(n) * m_Months;
    int64_t year = months / 12;
    int64_t month0 = months % 12;
    if (month0 < 0)
    {
        month0 += 12;
        --year;
    }
    return ClampedDate(year, static_cast<int32_t>(month0) + 1, anchor.GetDay());
}

CMonthStepWalk::CMonthStepWalk(const CMonthStepFrequency& frequency, const CTamberDate& anchor, int32_t direction)
    : m_Year(anchor.GetYear()), m_Month0(anchor.GetMonth() - 1), m_Day(anchor.GetDay()),
      m_StepYears(static_cast<int64_t>(direction) * (frequency.GetMonthsInPeriod() / 12)),
      m_StepMonths(direction * (frequency.GetMonthsInPeriod() % 12))
{
}

void CMonthStepWalk::OutOfRange() { throw CInvalidParameterError(STR_DateOutOfRange, kSource); }

const CMonthStepFrequency* CMonthStepFrequency::LibraryMonthStep(const IPeriodFrequency& frequency)
{
    const std::type_info& t = typeid(frequency);
    if (t == typeid(CSemiAnnualFrequency) || t == typeid(CAnnualFrequency) || t == typeid(CQuarterlyFrequency) ||
        t == typeid(CMonthlyFrequency) || t == typeid(CTermFrequency) || t == typeid(CContinuousFrequency) ||
        t == typeid(CMonthStepFrequency))
        return static_cast<const CMonthStepFrequency*>(&frequency);
    return nullptr;
}

CTamberDate CDayStepFrequency::GetNthNextPeriodStartDate(const CTamberDate& anchor, int32_t n) const
{
    const double serial = static_cast<double>(anchor.GetWholeSerial()) + static_cast<double>(n) * m_Days;
    if (serial < CTamberDate::MinSerial || serial > CTamberDate::MaxSerial)
        throw CInvalidParameterError(STR_DateOutOfRange, kSource);
    return CTamberDate(serial);
}

IPeriodFrequencyPtr GetFrequencyEx(int32_t code, bool allowDaily, bool allowTerm, bool allowContinuous)
{
    switch (code)
    {
    case Freq_Annual: return IPeriodFrequencyPtr(new CAnnualFrequency());
    case Freq_SemiAnnual: return IPeriodFrequencyPtr(new CSemiAnnualFrequency());
    case Freq_Quarterly: return IPeriodFrequencyPtr(new CQuarterlyFrequency());
    case Freq_Monthly: return IPeriodFrequencyPtr(new CMonthlyFrequency());
    case Freq_Weekly: return IPeriodFrequencyPtr(new CWeeklyFrequency());
    case Freq_Fortnightly: return IPeriodFrequencyPtr(new CFortnightlyFrequency());
    case Freq_Daily:
        if (allowDaily)
            return IPeriodFrequencyPtr(new CDailyFrequency());
        break;
    case Freq_Term:
        if (allowTerm)
            return IPeriodFrequencyPtr(new CTermFrequency());
        break;
    case Freq_Continuous:
        if (allowContinuous)
            return IPeriodFrequencyPtr(new CContinuousFrequency());
        break;
    default:
        break;
    }
    throw CInvalidParameterError(std::string(STR_InvalidFrequency) + " (" + std::to_string(code) + ")",
                                 kSource);
}

IPeriodFrequencyPtr GetFrequency(int32_t code)
{
    return GetFrequencyEx(code, true, true, true);
}

IPeriodFrequencyPtr GetSwapFrequency(int32_t code)
{
    switch (code)
    {
    case 1: return IPeriodFrequencyPtr(new CAnnualFrequency());
    case 2: return IPeriodFrequencyPtr(new CSemiAnnualFrequency());
    case 3: return IPeriodFrequencyPtr(new CQuarterlyFrequency());
    case 4: return IPeriodFrequencyPtr(new CMonthlyFrequency());
    case 5: return IPeriodFrequencyPtr(new CWeeklyFrequency());
    case 6: return IPeriodFrequencyPtr(new CDailyFrequency());
    case 7: return IPeriodFrequencyPtr(new CFortnightlyFrequency());
    case 8: return IPeriodFrequencyPtr(new CTermFrequency());
    default:
        throw CInvalidParameterError(STR_InvalidSwapFrequency, kSource);
    }
}
