#pragma once
// Coupon schedule dates and the month arithmetic they rest on.
#include <cstdint>
#include <set>
#include <boost/shared_ptr.hpp>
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

// Whole day of a period step from an anchor, rolled to the month end when asked.
int32_t ScheduleStep(const IPeriodFrequency& frequency, int32_t anchor, int32_t n, bool endOfMonth);
int32_t ScheduleStep(const IPeriodFrequency& frequency, const CTamberDate& anchor, int32_t n, bool endOfMonth);
