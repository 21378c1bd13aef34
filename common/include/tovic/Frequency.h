// Period frequencies: how coupon and reset schedules step, and how many compounding
// periods a year holds. The code tables live in common/CODES.md.
#pragma once

#include <cstdint>
#include <boost/shared_ptr.hpp>

#include "tovic/Export.h"
#include "tovic/TamberDate.h"

// Kind codes of the frequencies (the value of IPeriodFrequency::GetFrequency and the
// codes GetFrequency accepts).
enum FrequencyEnum : int32_t
{
    Freq_Term = 0,        // one period to maturity (zero coupon)
    Freq_Annual = 1,
    Freq_SemiAnnual = 2,
    Freq_Quarterly = 3,
    Freq_Monthly = 4,
    Freq_Weekly = 5,
    Freq_Daily = 6,
    Freq_Fortnightly = 7,
    Freq_Continuous = 8
};

class TOVIC_API IPeriodFrequency
{
public:
    virtual ~IPeriodFrequency() {}
    // The date n periods after the anchor (n negative: before it). Periods are always
    // counted from the anchor, so a monthly anchor of 31 January gives 28/29 February
    // and then 31 March.
    virtual CTamberDate GetNthNextPeriodStartDate(const CTamberDate& anchor, int32_t n) const = 0;
    // The start of the period that ends on the date: one period before it.
    virtual CTamberDate GetThisPeriodStartDate(const CTamberDate& date) const
    {
        return GetNthNextPeriodStartDate(date, -1);
    }
    // The end of the period that starts on the date: one period after it.
    virtual CTamberDate GetThisPeriodEndDate(const CTamberDate& date) const
    {
        return GetNthNextPeriodStartDate(date, 1);
    }
    // Compounding periods in a year; daysInYear matters only to the daily frequency.
    // Term and continuous answer 0 (no periodic compounding).
    virtual double GetPeriodsInYear(double daysInYear) const = 0;
    // The kind code (FrequencyEnum).
    virtual int32_t GetFrequency() const = 0;
};

typedef boost::shared_ptr<IPeriodFrequency> IPeriodFrequencyPtr;

// Steps whole months from the anchor; the day is the anchor's, cut to the month's end.
class TOVIC_API CMonthStepFrequency : public IPeriodFrequency
{
public:
    CMonthStepFrequency(int32_t months, int32_t kind, double periodsInYear)
        : m_Months(months), m_Kind(kind), m_PeriodsInYear(periodsInYear) {}
    CTamberDate GetNthNextPeriodStartDate(const CTamberDate& anchor, int32_t n) const override;
    // The frequency itself when it is one of the library's month-step kinds, whose
    // steps are this class's own; else null (a class derived elsewhere may step
    // otherwise).
    static const CMonthStepFrequency* LibraryMonthStep(const IPeriodFrequency& frequency);
    double GetPeriodsInYear(double) const override { return m_PeriodsInYear; }
    int32_t GetFrequency() const override { return m_Kind; }
    int32_t GetMonthsInPeriod() const { return m_Months; }

private:
    int32_t m_Months;
    int32_t m_Kind;
    double m_PeriodsInYear;
};

// The serials of steps 1, 2, 3, ... (direction 1) or -1, -2, ... (direction -1) of a
// month-step frequency from one anchor: the whole serial of GetNthNextPeriodStartDate
// (anchor, n) for each n in turn, the month arithmetic carried from step to step.
class TOVIC_API CMonthStepWalk
{
public:
    CMonthStepWalk(const CMonthStepFrequency& frequency, const CTamberDate& anchor, int32_t direction);
    // The next step's serial; a step outside the calendar's years: CInvalidParameterError.
    int32_t Next()
    {
        m_Year += m_StepYears;
        m_Month0 += m_StepMonths;
        if (m_Month0 >= 12)
        {
            m_Month0 -= 12;
            ++m_Year;
        }
        else if (m_Month0 < 0)
        {
            m_Month0 += 12;
            --m_Year;
        }
        if (m_Year < CTamberDate::MinYear || m_Year > CTamberDate::MaxYear)
            OutOfRange();
        const int32_t y = static_cast<int32_t>(m_Year);
        const int32_t last = LastDayOfMonth(m_Month0 + 1, y);
        return CTamberDate::SerialFromYMD(y, m_Month0 + 1, m_Day > last ? last : m_Day);
    }

private:
    [[noreturn]] static void OutOfRange();

    int64_t m_Year;
    int32_t m_Month0;  // 0 to 11
    int32_t m_Day;
    int64_t m_StepYears;  // whole years of one step, signed
    int32_t m_StepMonths;  // the remaining months, signed, -11 to 11
};

// Steps whole days from the anchor.
class TOVIC_API CDayStepFrequency : public IPeriodFrequency
{
public:
    CDayStepFrequency(int32_t days, int32_t kind, double periodsInYear)
        : m_Days(days), m_Kind(kind), m_PeriodsInYear(periodsInYear) {}
    CTamberDate GetNthNextPeriodStartDate(const CTamberDate& anchor, int32_t n) const override;
    double GetPeriodsInYear(double daysInYear) const override
    {
        // A negative periods value marks the daily frequency: one period per basis day.
        return m_PeriodsInYear < 0.0 ? daysInYear : m_PeriodsInYear;
    }
    int32_t GetFrequency() const override { return m_Kind; }
    int32_t GetDaysInPeriod() const { return m_Days; }

private:
    int32_t m_Days;
    int32_t m_Kind;
    double m_PeriodsInYear;
};

class TOVIC_API CAnnualFrequency : public CMonthStepFrequency
{ public: CAnnualFrequency() : CMonthStepFrequency(12, Freq_Annual, 1.0) {} };
class TOVIC_API CSemiAnnualFrequency : public CMonthStepFrequency
{ public: CSemiAnnualFrequency() : CMonthStepFrequency(6, Freq_SemiAnnual, 2.0) {} };
class TOVIC_API CQuarterlyFrequency : public CMonthStepFrequency
{ public: CQuarterlyFrequency() : CMonthStepFrequency(3, Freq_Quarterly, 4.0) {} };
class TOVIC_API CMonthlyFrequency : public CMonthStepFrequency
{ public: CMonthlyFrequency() : CMonthStepFrequency(1, Freq_Monthly, 12.0) {} };
// A single period: steps of 100 years, so any schedule builds one period to maturity.
class TOVIC_API CTermFrequency : public CMonthStepFrequency
{ public: CTermFrequency() : CMonthStepFrequency(1200, Freq_Term, 0.0) {} };
// Continuous compounding has no schedule of its own; it steps like the term frequency.
class TOVIC_API CContinuousFrequency : public CMonthStepFrequency
{ public: CContinuousFrequency() : CMonthStepFrequency(1200, Freq_Continuous, 0.0) {} };
class TOVIC_API CWeeklyFrequency : public CDayStepFrequency
{ public: CWeeklyFrequency() : CDayStepFrequency(7, Freq_Weekly, 52.0) {} };
class TOVIC_API CFortnightlyFrequency : public CDayStepFrequency
{ public: CFortnightlyFrequency() : CDayStepFrequency(14, Freq_Fortnightly, 26.0) {} };
class TOVIC_API CDailyFrequency : public CDayStepFrequency
{ public: CDailyFrequency() : CDayStepFrequency(1, Freq_Daily, -1.0) {} };

// The frequency of a kind code 0 to 8 (FrequencyEnum; worksheet codes 1 to 8 are the
// same numbers). Any other code: CInvalidParameterError.
TOVIC_API IPeriodFrequencyPtr GetFrequency(int32_t code);

// As GetFrequency, but the daily, term and continuous kinds are refused unless allowed.
TOVIC_API IPeriodFrequencyPtr GetFrequencyEx(int32_t code, bool allowDaily, bool allowTerm,
                                             bool allowContinuous);

// The frequency of a swap frequency code 1 to 8: 1 annual, 2 semi-annual, 3 quarterly,
// 4 monthly, 5 weekly, 6 daily, 7 fortnightly, 8 term (one period to maturity).
TOVIC_API IPeriodFrequencyPtr GetSwapFrequency(int32_t code);
