/*
 * Builds a bond's coupon dates as whole-day serial numbers, with the month arithmetic behind them.
 * GenerateCouponDateList walks forwards or backwards from an anchor through ScheduleStep, adds the
 * dates around a first or last stub, then sorts them and drops repeats. Each step is counted from
 * the anchor, not from the date before it, so a day cut short in one month does not carry into the
 * next. A TScheduleWalk can supply steps already taken; GenerateCouponDates works without one.
 */
#include "framework/ScheduleDates.h"
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"
#include "ScheduleDatesList.h"

#include <algorithm>
#include <cmath>

using namespace qvfw;

// Keeps the time of day, and cuts a day the target month lacks to its last day: 31 January plus
// one month gives 28 or 29 February.
CTamberDate AddMonths(const CTamberDate& date, int32_t n)
{
    const double fraction = SerialOf(date) - std::trunc(SerialOf(date));
    int32_t m = MonthOf(date);
    int32_t y = YearOf(date);
    const int32_t t = m + n;
    // Division truncates towards zero, so the remainder can be zero or negative and then borrows a
    // year. January 2024 with n = -14 gives t = -13, hence 2023 and month -1, corrected to
    // November 2022.
    y = y + t / 12;
    m = t % 12;
    if (m < 1) {
        m += 12;
        y -= 1;
    }
    int32_t day = DayOf(date);
    const int32_t last = LastDayOfMonth(m, y);
    if (last < day)
        day = last;
    const CTamberDate whole(y, m, day);
    if (fraction == 0.0)
        return whole;
    return CTamberDate(SerialOf(whole) + fraction);
}

// Days 1 to 14 roll back and later days roll on: 14 March gives the end of February, 15 March
// gives 31 March.
CTamberDate EndOfMonthDate(const CTamberDate& date)
{
    if (DayOf(date) < 15) {
        const CTamberDate prev = AddMonths(date, -1);
        return CTamberDate(YearOf(prev), MonthOf(prev), LastDayOfMonth(MonthOf(prev), YearOf(prev)));
    }
    return CTamberDate(YearOf(date), MonthOf(date), LastDayOfMonth(MonthOf(date), YearOf(date)));
}

// Both ends count, and a start after the end throws as well, since no day is tested.
void CheckScheduleHasBusinessDay(const IBusinessDayConvention& convention, int32_t start, int32_t end,
                                 const char* source)
{
    if (convention.AsPlain() && convention.GetCode() == BDC_NoAdjustment)
        return;
    // The walk stops at the first business day: a few days for any real calendar.
    for (int32_t d = start; d <= end; ++d)
        if (convention.IsBusinessDay(CTamberDate(static_cast<double>(d))))
            return;
    throw CInvalidParameterError("Error - the holidays and week-ends cover every day from the start of the schedule to "
                                 "its maturity: its dates have no business day to move to",
                                 source);
}

int32_t ScheduleStep(const IPeriodFrequency& frequency, int32_t anchor, int32_t n, bool endOfMonth)
{
    return ScheduleStep(frequency, CTamberDate(static_cast<double>(anchor)), n, endOfMonth);
}

int32_t ScheduleStep(const IPeriodFrequency& frequency, const CTamberDate& anchor, int32_t n, bool endOfMonth)
{
    CTamberDate d = frequency.GetNthNextPeriodStartDate(anchor, n);
    const int32_t whole = WholeDay(d);
    if (!endOfMonth)
        return whole;
    // The roll can move a step into the month before, when it lands before the 15th.
    return WholeDay(EndOfMonthDate(CTamberDate(static_cast<double>(whole))));
}

// Steps belong to one frequency, anchor, direction and month-end rule, so a new start must drop
// the old ones. The frequency is held by bare pointer, without ownership.
void TScheduleWalk::Start(const IPeriodFrequency* frequency, int32_t anchor, int32_t direction, bool endOfMonth)
{
    Frequency = frequency;
    Anchor = anchor;
    Direction = direction;
    EndOfMonth = endOfMonth;
    Steps.clear();
    // A long bond's walk in one allocation.
    if (direction != 0 && Steps.capacity() < 128)
        Steps.reserve(128);
}

namespace {

// A frequency whose steps do not move would never end a walk; no real
// schedule needs anywhere near this many periods.
const int32_t kMaxScheduleSteps = 100000;

void CheckSteps(int32_t n)
{
    if (n > kMaxScheduleSteps || n < -kMaxScheduleSteps)
        throw CInvalidParameterError(
            "Error - the schedule would hold more than 100000 coupon periods: its frequency is too short for its life",
            "CouponSchedule");
}

} // namespace

// The header calls W, D, C, P and M window start, dated date, first coupon, penultimate date and
// maturity. An empty frequency throws before s is cleared.
void GenerateCouponDateList(std::vector<int32_t>& s, int32_t W, int32_t D, int32_t C, int32_t P, int32_t M,
                            bool buildForward, bool hasFirstStub, bool hasLastStub, bool endOfMonth,
                            const boost::shared_ptr<IPeriodFrequency>& frequencyPtr, const TScheduleWalk* walk)
{
    if (!frequencyPtr)
        throw CInvalidParameterError("Error - the coupon frequency cannot be empty", "CouponSchedule");
    const IPeriodFrequency& f = *frequencyPtr;
    s.clear();
    s.reserve(128);
    int32_t start = D;
    int32_t end = M;

    if (hasFirstStub) {
        // A backward build whose window opens after C needs no dates from the first stub, so it
        // only has to reach W.
        if (!buildForward && W > C) {
            start = W;
        } else {
            start = C;
            s.push_back(C);
            const CTamberDate cDate(static_cast<double>(C));
            const std::vector<int32_t>* kept = walk ? walk->StepsOf(f, C, -1, endOfMonth) : nullptr;
            if (C >= D) {
                for (int32_t n = -1;; --n) {
                    CheckSteps(n);
                    const int32_t x = KeptOrScheduleStep(kept, f, cDate, n, endOfMonth);
                    s.push_back(x);
                    // The first step before D is stored too. The test is strict, so a step exactly
                    // on D is followed by one more.
                    if (x < D)
                        break;
                }
            }
        }
    } else if (!buildForward) {
        start = W;
    }

    if (hasLastStub) {
        end = P;
        s.push_back(P);
        const CTamberDate pDate(static_cast<double>(P));
        const std::vector<int32_t>* kept = walk ? walk->StepsOf(f, P, 1, endOfMonth) : nullptr;
        if (P <= M) {
            for (int32_t n = 1;; ++n) {
                CheckSteps(n);
                const int32_t x = KeptOrScheduleStep(kept, f, pDate, n, endOfMonth);
                s.push_back(x);
                // A quasi date on maturity ends the stub: stepping on past it made the
                // period from maturity the final coupon, whose face value then hid the
                // repayment at maturity.
                if (x >= M)
                    break;
            }
        }
    }

    if (buildForward) {
        if (start <= end) {
            s.push_back(start);
            const CTamberDate startDate(static_cast<double>(start));
            const std::vector<int32_t>* kept = walk ? walk->StepsOf(f, start, 1, endOfMonth) : nullptr;
            // The kept steps first, read straight (no more of them than the step limit
            // allows), then fresh steps once they have run out.
            int32_t n = 1;
            bool done = false;
            if (kept) {
                // n counts the kept steps as they are read: after three of them, fresh steps go on
                // at n = 4.
                for (const int32_t x : *kept) {
                    if (x > end) {
                        done = true;
                        break;
                    }
                    s.push_back(x);
                    ++n;
                }
            }
            for (; !done; ++n) {
                CheckSteps(n);
                const int32_t x = ScheduleStep(f, startDate, n, endOfMonth);
                if (x > end)
                    break;
                s.push_back(x);
            }
        }
    } else {
        // Unlike the forward build, which leaves out the first date past its end, this one stores
        // the first date at or before start. Yearly steps from 15 June 2030 with start 1 March
        // 2028 store 15 June of 2030, 2029, 2028 and 2027.
        s.push_back(end);
        const CTamberDate endDate(static_cast<double>(end));
        const std::vector<int32_t>* kept = walk ? walk->StepsOf(f, end, -1, endOfMonth) : nullptr;
        if (end > start) {
            int32_t n = -1;
            bool done = false;
            if (kept) {
                for (const int32_t x : *kept) {
                    s.push_back(x);
                    --n;
                    if (x <= start) {
                        done = true;
                        break;
                    }
                }
            }
            for (; !done; --n) {
                CheckSteps(n);
                const int32_t x = ScheduleStep(f, endDate, n, endOfMonth);
                s.push_back(x);
                if (x <= start)
                    break;
            }
        }
    }
    // Gathered unordered, with repeats, as a set would take them; a plain backward
    // build comes out descending and only needs turning round.
    if (std::is_sorted(s.rbegin(), s.rend()))
        std::reverse(s.begin(), s.end());
    else
        std::sort(s.begin(), s.end());
    // Only neighbouring repeats are removed, so the sort must come first. C, for one, is stored
    // twice when a forward walk starts from it.
    s.erase(std::unique(s.begin(), s.end()), s.end());
}

TCouponSchedule GenerateCouponDates(int32_t W, int32_t D, int32_t C, int32_t P, int32_t M, bool buildForward,
                                    bool hasFirstStub, bool hasLastStub, bool endOfMonth,
                                    const boost::shared_ptr<IPeriodFrequency>& frequency)
{
    std::vector<int32_t> dates;
    GenerateCouponDateList(dates, W, D, C, P, M, buildForward, hasFirstStub, hasLastStub, endOfMonth, frequency);
    return TCouponSchedule(dates.begin(), dates.end());
}
