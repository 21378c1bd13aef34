// CTamberDate: the date value type shared by every library. A serial day number
// (days since 30 December 1899, so 1 January 1900 is 2) with day, month and year
// split from it on first use. Header-inline so every library compiles the same code.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>

#include "tovic/Export.h"
#include "tovic/Interfaces.h"
#include "tovic/TamberError.h"

inline bool IsLeapYear(int32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days in a month of the Gregorian calendar (28 to 31). A month outside 1..12 is a
// caller fault and is refused rather than guessed.
inline int32_t LastDayOfMonth(int32_t month, int32_t year)
{
    switch (month)
    {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    default:
        throw CInvalidParameterError(STR_InvalidMonth, "Calendar");
    }
}

// Weekday code of a whole serial: 1 Sunday to 7 Saturday. Serial 0 (30 December 1899) is
// a Saturday and the week runs on unbroken before it, so serial -1 is a Friday. The one
// place the week day of a serial is worked out: calendars, business days, offsets and
// holiday rules all ask it.
constexpr int32_t WeekDayOfSerial(int64_t wholeSerial) noexcept
{
    const int64_t r = wholeSerial % 7;  // -6 .. 6
    return static_cast<int32_t>(r <= 0 ? r + 7 : r);
}

// The whole day of a serial: the serial cut toward zero, as every comparison in whole days
// and every split of a date takes it. The one place a serial is made a day number; a serial
// outside the calendar's years 1 to 9999, or not a number, is refused (STR_DateOutOfRange),
// since cut to 32 bits it would be undefined.
inline int32_t WholeDay(double serial);

class TOVIC_API CTamberDate : public IDebuggable
{
public:
    // Years 1 to 9999; beyond them the 32-bit serial arithmetic would overflow.
    static constexpr int32_t MinYear = 1;
    static constexpr int32_t MaxYear = 9999;
    static constexpr double MinSerial = -693593.0;  // 1 January 0001
    static constexpr double MaxSerial = 2958465.0;  // 31 December 9999

    CTamberDate() : m_Serial(0.0), m_Split(0) {}
    CTamberDate(double serial) : m_Serial(serial), m_Split(0) {}
    CTamberDate(int32_t year, int32_t month, int32_t day) : m_Serial(0.0), m_Split(0)
    {
        CheckYear(year);
        if (month > 12)
            month = 12;
        const int32_t last = LastDayOfMonth(month, year);
        if (day > last)
            day = last;
        m_Serial = static_cast<double>(SerialFromYMD(year, month, day));
        if (day >= 1)
            m_Split.store(Packed(year, month, day), std::memory_order_relaxed);
        // A day below 1 counts back from the first of the month; the fields are then
        // left to the split so they always agree with the serial.
    }
    // Copies cannot throw, so that containers of dates move them.
    CTamberDate(const CTamberDate& o) noexcept
        : IDebuggable(o), m_Serial(o.m_Serial), m_Split(o.m_Split.load(std::memory_order_relaxed))
    {
    }
    CTamberDate& operator=(const CTamberDate& o) noexcept
    {
        m_Serial = o.m_Serial;
        m_Split.store(o.m_Split.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }
    ~CTamberDate() override {}

    void Dump() const override {}
    std::string DebugText() const override { return "(Date) { " + ToText() + " }"; }

    double GetSerial() const { return m_Serial; }
    // The serial cut toward zero: the whole day (WholeDay).
    int32_t GetWholeSerial() const { return WholeDay(m_Serial); }
    int32_t GetDay() const { return static_cast<int32_t>(Split() & 31u); }
    int32_t GetMonth() const { return static_cast<int32_t>((Split() >> 5) & 15u); }
    int32_t GetYear() const { return static_cast<int32_t>(Split() >> 9); }
    // True once the calendar fields are filled.
    bool IsSplit() const { return m_Split.load(std::memory_order_relaxed) != 0; }

    // Weekday code: 1 Sunday to 7 Saturday (WeekDayOfSerial of the whole serial).
    int32_t GetWeekDay() const { return WeekDayOfSerial(GetWholeSerial()); }

    static int32_t SerialFromYMD(int32_t year, int32_t month, int32_t day)
    {
        CheckYear(year);
        // Days before each month of a common year; a month past 12 counts the whole year
        // and a month below 1 counts none, as summing the months one by one would.
        static constexpr int32_t before[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
        const int32_t m = month < 1 ? 0 : (month > 12 ? 12 : month - 1);
        // 64-bit: a day far outside the month (the extremes of the 32-bit range) must be
        // refused, not wrapped round into some other date.
        const int64_t d = static_cast<int64_t>(day) + before[m] + ((m >= 2 && IsLeapYear(year)) ? 1 : 0);
        const int32_t y = year - 1;
        const int64_t serial = 365 * static_cast<int64_t>(year) + y / 4 - y / 100 + y / 400 + d - 693959;
        if (serial < INT32_MIN || serial > INT32_MAX)
            throw CInvalidParameterError(STR_DateOutOfRange, "TamberDate");
        return static_cast<int32_t>(serial);
    }

    // Fills year, month and day from the serial (the whole part of it).
    void SplitSerial() const { m_Split.store(SplitOf(m_Serial), std::memory_order_relaxed); }

    std::string ToText() const
    {
        const uint32_t split = Split();
        const int32_t year = static_cast<int32_t>(split >> 9);
        const int32_t month = static_cast<int32_t>((split >> 5) & 15u);
        const int32_t day = static_cast<int32_t>(split & 31u);
        std::string text = std::to_string(year) + "/";
        if (month < 10)
            text += "0";
        text += std::to_string(month) + "/";
        if (day < 10)
            text += "0";
        text += std::to_string(day);
        return text;
    }

    CTamberDate SubtractDays(double n) const { return CTamberDate(m_Serial - n); }
    CTamberDate AddDays(int32_t n) const { return CTamberDate(m_Serial + n); }

    bool operator<(const CTamberDate& o) const { return m_Serial < o.m_Serial; }
    bool operator>(const CTamberDate& o) const { return m_Serial > o.m_Serial; }
    bool operator<=(const CTamberDate& o) const { return m_Serial <= o.m_Serial; }
    bool operator>=(const CTamberDate& o) const { return m_Serial >= o.m_Serial; }
    bool operator==(const CTamberDate& o) const { return m_Serial == o.m_Serial; }
    bool operator!=(const CTamberDate& o) const { return m_Serial != o.m_Serial; }

private:
    // Year, month and day in one word (year << 9 | month << 5 | day), 0 while not split.
    static uint32_t Packed(int32_t year, int32_t month, int32_t day)
    {
        return static_cast<uint32_t>(year) << 9 | static_cast<uint32_t>(month) << 5 | static_cast<uint32_t>(day);
    }
    static uint32_t SplitOf(double serialValue)
    {
        const int32_t s = WholeDay(serialValue);
        // Closed-form Gregorian split (days counted from 1 March of year 0, in 400-year
        // eras): every schedule and day count splits dates, so this must not loop. The
        // checked range puts the day count at 306 or more, so the arithmetic is unsigned
        // 32-bit throughout (cheaper divisions, the same quotients).
        const uint32_t z = static_cast<uint32_t>(s + 693899);               // serial 0 is 30 December 1899
        const uint32_t era = z / 146097;
        const uint32_t doe = z - era * 146097;                              // 0 .. 146096
        const uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0 .. 399
        const uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);       // 0 .. 365, from 1 March
        const uint32_t mp = (5 * doy + 2) / 153;                            // 0 = March
        const int32_t month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
        const int32_t year = static_cast<int32_t>(yoe + era * 400) + (month <= 2 ? 1 : 0);
        return Packed(year, month, static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1));
    }
    static void CheckYear(int32_t year)
    {
        if (year < MinYear || year > MaxYear)
            throw CInvalidParameterError(STR_DateOutOfRange, "TamberDate");
    }
    uint32_t Split() const
    {
        uint32_t split = m_Split.load(std::memory_order_relaxed);
        if (split == 0)
        {
            split = SplitOf(m_Serial);
            m_Split.store(split, std::memory_order_relaxed);
        }
        return split;
    }

    double m_Serial;
    // The split cache: written also through a const date, as the split is not a change
    // of value. One word, read and written whole, so that a date read from several
    // threads at once may be split by any of them: each writes the same word.
    mutable std::atomic<uint32_t> m_Split;
};

inline int32_t WholeDay(double serial)
{
    // NaN fails both comparisons and is refused too.
    if (!(serial >= CTamberDate::MinSerial && serial < CTamberDate::MaxSerial + 1.0))
        throw CInvalidParameterError(STR_DateOutOfRange, "TamberDate");
    return static_cast<int32_t>(serial);
}

inline int32_t WholeDay(const CTamberDate& date) { return date.GetWholeSerial(); }
