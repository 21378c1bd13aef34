// A business-day calendar worked out in the tests day by day, independent of the library's
// conventions: Monday to Friday less the holidays given.
#pragma once

#include <initializer_list>
#include <set>

#include <boost/make_shared.hpp>

#include <tovic/BusinessDay.h>
#include <tovic/Calendar.h>
#include <tovic/TamberDate.h>

namespace calendartest {

inline double D(int y, int m, int d) { return CTamberDate(y, m, d).GetSerial(); }

struct TCalendar {
    std::set<int> holidays;

    TCalendar(std::initializer_list<double> days)
    {
        for (double d : days)
            holidays.insert(static_cast<int>(d));
    }
    bool IsBusiness(int day) const
    {
        const int weekDay = WeekDayOfSerial(day); // 1 Sunday to 7 Saturday
        return weekDay != 1 && weekDay != 7 && holidays.count(day) == 0;
    }
    int ModifiedFollowing(int day) const
    {
        int d = day;
        while (!IsBusiness(d))
            ++d;
        if (CTamberDate(static_cast<double>(d)).GetMonth() != CTamberDate(static_cast<double>(day)).GetMonth()) {
            d = day;
            while (!IsBusiness(d))
                --d;
        }
        return d;
    }
    int BusinessDaysBefore(int day, int n) const
    {
        int d = day;
        for (int k = 0; k < n; ++k)
            do
                --d;
            while (!IsBusiness(d));
        return d;
    }
    CDateVectorPtr Vector() const
    {
        CDateVectorPtr v = boost::make_shared<CDateVector>();
        for (int h : holidays)
            v->Add(static_cast<double>(h));
        return v;
    }
};

} // namespace calendartest
