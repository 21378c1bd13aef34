// Calendar helpers: week-day sets and holiday sets.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "tovic/Export.h"
#include "tovic/TamberDate.h"  // LastDayOfMonth, IsLeapYear, CTamberDate

// Which days of the week are working days. Codes 1 Sunday to 7 Saturday. A default
// set copies the library-wide default (Monday to Friday until SetDefaultWeekDays
// changes it).
class TOVIC_API CWeekDays
{
public:
    CWeekDays();
    CWeekDays(bool monday, bool tuesday, bool wednesday, bool thursday, bool friday,
              bool saturday, bool sunday);

    // Inline: every business-day check of every schedule asks it.
    bool IsWeekDay(int32_t code) const { return code >= 1 && code <= 7 && m_Flags[code]; }  // false outside 1..7
    void SetWeekDay(int32_t code, bool on);  // refuses a code outside 1..7
    bool HasAnyWeekDay() const;

    void Monday(bool on) { m_Flags[2] = on; }
    void Tuesday(bool on) { m_Flags[3] = on; }
    void Wednesday(bool on) { m_Flags[4] = on; }
    void Thursday(bool on) { m_Flags[5] = on; }
    void Friday(bool on) { m_Flags[6] = on; }
    void Saturday(bool on) { m_Flags[7] = on; }
    void Sunday(bool on) { m_Flags[1] = on; }

    bool operator==(const CWeekDays& o) const;

private:
    bool m_Flags[8];  // index 1..7; 0 unused
};

// Replaces the week days that default-built sets (and so every convention built
// afterwards) start with. Conventions already built keep theirs.
TOVIC_API void SetDefaultWeekDays(const CWeekDays& days);
TOVIC_API CWeekDays GetDefaultWeekDays();

// A set of dates compared as whole days (the serial cut toward zero): every holiday set.
class TOVIC_API CDateVector
{
public:
    CDateVector() {}
    virtual ~CDateVector() {}

    void Add(const CTamberDate& date) { m_Days.insert(date.GetWholeSerial()); }
    void Add(double serial) { Add(CTamberDate(serial)); }
    void Erase(const CTamberDate& date) { m_Days.erase(date.GetWholeSerial()); }
    bool Exists(const CTamberDate& date) const { return ExistsSerial(date.GetWholeSerial()); }
    // The same for a whole serial already cut and checked; most sets are empty.
    bool ExistsSerial(int32_t wholeSerial) const
    {
        return !m_Days.empty() && m_Days.find(wholeSerial) != m_Days.end();
    }
    bool IsEmpty() const { return m_Days.empty(); }
    void Clear() { m_Days.clear(); }
    int32_t Count() const { return static_cast<int32_t>(m_Days.size()); }
    // The dates in ascending order.
    std::vector<CTamberDate> GetDates() const
    {
        return std::vector<CTamberDate>(m_Days.begin(), m_Days.end());
    }
    typedef std::set<int32_t>::const_iterator const_iterator;
    const_iterator begin() const { return m_Days.begin(); }
    const_iterator end() const { return m_Days.end(); }

private:
    std::set<int32_t> m_Days;
};
