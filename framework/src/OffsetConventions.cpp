#include "framework/OffsetConventions.h"
#include <boost/make_shared.hpp>
#include "framework/DateUtil.h"
#include "framework/FrameworkErrors.h"
#include "framework/ScheduleDates.h"

#include <cmath>
#include <cstdlib>

using namespace qvfw;

IOffsetConvention::IOffsetConvention() : m_Inclusive(false), m_BDC(boost::make_shared<CBDC_No_Adjustment>()) {}

IOffsetConvention::IOffsetConvention(const boost::shared_ptr<IBusinessDayConvention>& bdc)
    : m_Inclusive(false), m_BDC(bdc)
{
    if (!m_BDC)
        throw CInvalidParameterError("Error - the business day convention cannot be empty", "OffsetConvention");
}

CTamberDate IOffsetConvention::Adjust(const CTamberDate& d) const
{
    return m_BDC->GetAdjustedBusinessDay(d);
}

bool IOffsetConvention::IsBeforeOffsetDate(const CTamberDate& settlementDate, const CTamberDate& couponDate) const
{
    const int32_t s = WholeDay(settlementDate);
    // No offset leaves the date as it is: valuations ask this for every coupon.
    if (IsNoOffset()) {
        const int32_t o = WholeDay(couponDate);
        return m_Inclusive ? s <= o : s < o;
    }
    CTamberDate offset(0.0);
    Apply(offset, couponDate);
    const int32_t o = WholeDay(offset);
    return m_Inclusive ? s <= o : s < o;
}

CCalendarDaysOffsetConvention::CCalendarDaysOffsetConvention(int32_t days) : m_Days(days) {}

CCalendarDaysOffsetConvention::CCalendarDaysOffsetConvention(const boost::shared_ptr<IBusinessDayConvention>& bdc,
                                                             int32_t days)
    : IOffsetConvention(bdc), m_Days(days)
{
}

CCalendarDaysOffsetConvention::CCalendarDaysOffsetConvention(int32_t days,
                                                             const boost::shared_ptr<CDateVector>& holidays)
    : IOffsetConvention(boost::shared_ptr<IBusinessDayConvention>(new CBDC_Previous(holidays))), m_Days(days)
{
}

void CCalendarDaysOffsetConvention::Apply(CTamberDate& out, const CTamberDate& date) const
{
    CTamberDate candidate(std::trunc(SerialOf(date)) - m_Days);
    out = Adjust(candidate);
}

CBusinessDaysOffsetConvention::CBusinessDaysOffsetConvention(const boost::shared_ptr<IBusinessDayConvention>& bdc,
                                                             int32_t count)
    : IOffsetConvention(bdc), m_Count(count), m_Plain(nullptr), m_Holidays(nullptr)
{
    SetPlain();
}

CBusinessDaysOffsetConvention::CBusinessDaysOffsetConvention(int32_t count,
                                                             const boost::shared_ptr<CDateVector>& holidays)
    : IOffsetConvention(boost::shared_ptr<IBusinessDayConvention>(new CBDC_Previous(holidays))), m_Count(count),
      m_Plain(nullptr), m_Holidays(nullptr)
{
    SetPlain();
}

void CBusinessDaysOffsetConvention::SetPlain()
{
    // A plain convention's business days are its week days less its holidays, and it
    // leaves a business day in the calendar as it is. (The month-end one hands most
    // dates to a plain convention of its own, whose week days and holidays may differ,
    // so it is not plain.) The convention keeps its holiday set for life, so the set's
    // address is taken once.
    m_Plain = m_BDC->AsPlain();
    if (m_Plain)
        m_Holidays = m_Plain->Holidays().get();
}

bool CBusinessDaysOffsetConvention::IsBusinessDay(const CTamberDate& date) const
{
    return m_BDC->IsBusinessDay(date);
}

namespace {

// The walk of Apply on the week days and holidays of a library convention, day by
// day as there. False, with d untouched, when a day it would test is outside the
// calendar: the general walk then raises the error the date itself would.
bool ApplyPlain(const CBusinessDayConventionBase& bdc, const CDateVector& holidays, int32_t step, int64_t moves,
                double& d)
{
    const CWeekDays& weekDays = bdc.WeekDays();
    double w = d;
    for (int64_t i = 0; i < moves; ++i) {
        w = std::trunc(w) + step;
        for (;; w += step) {
            if (!(w >= CTamberDate::MinSerial && w < CTamberDate::MaxSerial + 1.0))
                return false;
            const int32_t s = static_cast<int32_t>(w);
            if (weekDays.IsWeekDay(WeekDayOfSerial(s)) && !holidays.ExistsSerial(s))
                break;
        }
    }
    d = w;
    return true;
}

} // namespace

void CBusinessDaysOffsetConvention::Apply(CTamberDate& out, const CTamberDate& date) const
{
    // A calendar with no business day at all would never end the walk.
    if (m_Count != 0 && !m_BDC->WeekDays().HasAnyWeekDay())
        throw CInvalidParameterError("Error - the business day calendar has no week days", "OffsetConvention");

    double d = SerialOf(date);
    const int32_t step = m_Count > 0 ? -1 : 1;
    // Counted in 64 bits: the count's negation must be defined for every count.
    const int64_t moves = m_Count > 0 ? static_cast<int64_t>(m_Count) : -static_cast<int64_t>(m_Count);
    if (m_Plain && moves > 0 && ApplyPlain(*m_Plain, *m_Holidays, step, moves, d)) {
        // The walk ends on a business day in the calendar, which the library's
        // conventions give back as it is.
        out = CTamberDate(d);
        return;
    }
    for (int64_t i = 0; i < moves; ++i) {
        d = std::trunc(d) + step;
        while (!IsBusinessDay(CTamberDate(d)))
            d += step;
    }
    out = Adjust(CTamberDate(d));
}

void CNoOffsetConvention::Apply(CTamberDate& out, const CTamberDate& date) const
{
    out = date;
}

namespace {

// The stored day of the month before d's when d's day is on or before it,
// otherwise of d's own month; clamped to the month's length.
CTamberDate DayOfMonthRule(const CTamberDate& d, int32_t day)
{
    if (DayOf(d) <= day) {
        const CTamberDate prev = AddMonths(d, -1);
        return CTamberDate(YearOf(prev), MonthOf(prev), day);
    }
    return CTamberDate(YearOf(d), MonthOf(d), day);
}

} // namespace

CDayOfMonthOffsetConvention::CDayOfMonthOffsetConvention(int32_t day, const boost::shared_ptr<CDateVector>&)
    : m_Day(day)
{
}

void CDayOfMonthOffsetConvention::Apply(CTamberDate& out, const CTamberDate& date) const
{
    out = Adjust(DayOfMonthRule(date, m_Day));
}

CDayOfPreviousMonthOffsetConvention::CDayOfPreviousMonthOffsetConvention(
    int32_t day, int32_t months, const boost::shared_ptr<CDateVector>& holidays)
    : IOffsetConvention(boost::shared_ptr<IBusinessDayConvention>(new CBDC_No_Adjustment(holidays))), m_Day(day),
      m_Months(months)
{
}

void CDayOfPreviousMonthOffsetConvention::Apply(CTamberDate& out, const CTamberDate& date) const
{
    out = Adjust(DayOfMonthRule(AddMonths(date, -m_Months), m_Day));
}

CMonthsPriorOffsetConvention::CMonthsPriorOffsetConvention(int32_t months,
                                                           const boost::shared_ptr<CDateVector>& holidays)
    : IOffsetConvention(boost::shared_ptr<IBusinessDayConvention>(new CBDC_No_Adjustment(holidays))),
      m_Months(months)
{
}

void CMonthsPriorOffsetConvention::Apply(CTamberDate& out, const CTamberDate& date) const
{
    CTamberDate m = AddMonths(date, -m_Months);
    if (DayOf(date) == LastDayOfMonth(MonthOf(date), YearOf(date)))
        m = CTamberDate(YearOf(m), MonthOf(m), LastDayOfMonth(MonthOf(m), YearOf(m)));
    out = Adjust(m);
}

OffsetConventionPtr MakeExDividendConvention(int32_t exDividendType, int32_t exDateUnit,
                                             const boost::shared_ptr<CDateVector>& holidays)
{
    if (exDateUnit < 0)
        throw CInvalidParameterError("Error - the Ex-Date Unit cannot be negative", "BondHelperFunctions");
    switch (exDividendType) {
    case 1: return OffsetConventionPtr(new CNoOffsetConvention());
    case 2: return OffsetConventionPtr(new CCalendarDaysOffsetConvention(exDateUnit, holidays));
    case 3: return OffsetConventionPtr(new CBusinessDaysOffsetConvention(exDateUnit, holidays));
    case 4: return OffsetConventionPtr(new CDayOfMonthOffsetConvention(exDateUnit, holidays));
    case 5: return OffsetConventionPtr(new CDayOfPreviousMonthOffsetConvention(exDateUnit, 1, holidays));
    case 6: return OffsetConventionPtr(new CMonthsPriorOffsetConvention(exDateUnit, holidays));
    default:
        throw CInvalidParameterError("Error - the Ex-Dividend Type parameter must be between 1 and 5, inclusive",
                                     "BondHelperFunctions");
    }
}
