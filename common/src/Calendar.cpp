#include "tovic/Calendar.h"

namespace
{
// The library-wide default; Monday to Friday until the add-in changes it. Everything
// runs on the caller's one thread, so no lock guards it.
CWeekDays& DefaultWeekDays()
{
    static CWeekDays days(true, true, true, true, true, false, false);
    return days;
}
}  // namespace

CWeekDays::CWeekDays()
{
    *this = DefaultWeekDays();
}

CWeekDays::CWeekDays(bool monday, bool tuesday, bool wednesday, bool thursday, bool friday,
                     bool saturday, bool sunday)
{
    m_Flags[0] = false;
    m_Flags[1] = sunday;
    m_Flags[2] = monday;
    m_Flags[3] = tuesday;
    m_Flags[4] = wednesday;
    m_Flags[5] = thursday;
    m_Flags[6] = friday;
    m_Flags[7] = saturday;
}

void CWeekDays::SetWeekDay(int32_t code, bool on)
{
    if (code < 1 || code > 7)
        throw CInvalidParameterError("Error - the week day code must be between 1 (Sunday) and 7 (Saturday)",
                                     "WeekDays");
    m_Flags[code] = on;
}

bool CWeekDays::HasAnyWeekDay() const
{
    for (int32_t i = 1; i <= 7; ++i)
        if (m_Flags[i])
            return true;
    return false;
}

bool CWeekDays::operator==(const CWeekDays& o) const
{
    for (int32_t i = 1; i <= 7; ++i)
        if (m_Flags[i] != o.m_Flags[i])
            return false;
    return true;
}

void SetDefaultWeekDays(const CWeekDays& days)
{
    DefaultWeekDays() = days;
}

CWeekDays GetDefaultWeekDays()
{
    return DefaultWeekDays();
}
