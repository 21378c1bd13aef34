#pragma once
// Coupon schedule dates and the month arithmetic they rest on.
#include <cstdint>
#include <set>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <tovic/BusinessDay.h>
#include <tovic/TamberDate.h>
#include <tovic/Frequency.h>

// An ordered set of whole-day serials without duplicates.
typedef std::set<int32_t> TCouponSchedule;

// The date n months later (n may be negative), day clamped to the month's end,
// time of day kept.
CTamberDate AddMonths(const CTamberDate& date, int32_t n);

// Before the 15th: the last day of the previous month; otherwise the last day of
// the date's own month.
CTamberDate EndOfMonthDate(const CTamberDate& date);

// The schedule of a coupon stream: regular dates stepped from an anchor, the
// quasi-coupon dates around irregular first and last periods, and only as much
// history as the window start needs when building backward.
TCouponSchedule GenerateCouponDates(int32_t windowStart, int32_t datedDate, int32_t firstCouponDate,
                                    int32_t penultimateDate, int32_t maturityDate, bool buildForward,
                                    bool hasFirstStub, bool hasLastStub, bool endOfMonth,
                                    const boost::shared_ptr<IPeriodFrequency>& frequency);

// Refuses (CInvalidParameterError, the given source) a schedule from start to end (whole
// days) whose dates the convention would move when none of those days is a business day
// of its calendar: every date would leave the schedule for the one business day beyond
// it. A convention that leaves dates as they are moves none.
void CheckScheduleHasBusinessDay(const IBusinessDayConvention& convention, int32_t start, int32_t end,
                                 const char* source);

// Whole day of a period step from an anchor, rolled to the month end when asked.
int32_t ScheduleStep(const IPeriodFrequency& frequency, int32_t anchor, int32_t n, bool endOfMonth);
int32_t ScheduleStep(const IPeriodFrequency& frequency, const CTamberDate& anchor, int32_t n, bool endOfMonth);

// The steps of one walk from an anchor, kept by the instrument that walked them: the
// bond checks its dates with the same steps its schedule is then laid from, and the
// schedule reads them back rather than stepping the dates a second time.
struct TScheduleWalk {
    const IPeriodFrequency* Frequency;
    int32_t Anchor;
    int32_t Direction;  // 1 forward, -1 backward, 0 nothing kept
    bool EndOfMonth;
    // Steps[k] is ScheduleStep(*Frequency, Anchor, Direction * (k + 1), EndOfMonth).
    std::vector<int32_t> Steps;

    TScheduleWalk() : Frequency(nullptr), Anchor(0), Direction(0), EndOfMonth(false) {}
    void Start(const IPeriodFrequency* frequency, int32_t anchor, int32_t direction, bool endOfMonth);
    void Clear() { Start(nullptr, 0, 0, false); }
    // The kept steps when this walk is the one asked for, else null.
    const std::vector<int32_t>* StepsOf(const IPeriodFrequency& frequency, int32_t anchor, int32_t direction,
                                        bool endOfMonth) const
    {
        return Direction != 0 && &frequency == Frequency && anchor == Anchor && direction == Direction &&
                       endOfMonth == EndOfMonth
                   ? &Steps
                   : nullptr;
    }
};

// ScheduleStep(frequency, anchorDate, n, endOfMonth), read from the kept steps of the
// walk in n's direction (Direction * (k + 1) at index k) while they last.
inline int32_t KeptOrScheduleStep(const std::vector<int32_t>* kept, const IPeriodFrequency& frequency,
                                  const CTamberDate& anchorDate, int32_t n, bool endOfMonth)
{
    const std::size_t k = static_cast<std::size_t>(n > 0 ? n : -n) - 1;
    if (kept && k < kept->size())
        return (*kept)[k];
    return ScheduleStep(frequency, anchorDate, n, endOfMonth);
}
