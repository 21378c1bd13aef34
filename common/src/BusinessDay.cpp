#include "tovic/BusinessDay.h"
#include <boost/make_shared.hpp>

#include <string>

namespace
{
const char* const kSource = "BusinessDayConvention";

// The date itself when it is already a whole day (a copy keeps its split fields, so
// the caller's next month or year look-up is free), else the whole day of it.
CTamberDate SameDay(const CTamberDate& date, int32_t wholeSerial)
{
    if (date.GetSerial() == static_cast<double>(wholeSerial))
        return date;
    return CTamberDate(static_cast<double>(wholeSerial));
}

// Whether a day `offset` days from the date (whole days, either sign) is in the date's
// month: one split of the date instead of one per compared date.
bool InSameMonth(const CTamberDate& date, int32_t offset)
{
    const int32_t day = date.GetDay() + offset;
    return day >= 1 && day <= LastDayOfMonth(date.GetMonth(), date.GetYear());
}
}  // namespace

CBusinessDayConventionBase::CBusinessDayConventionBase(const CDateVectorPtr& holidays)
    : m_Holidays(holidays ? holidays : boost::make_shared<CDateVector>()), m_WeekDays()
{
}

CBusinessDayConventionBase::CBusinessDayConventionBase(const CDateVectorPtr& holidays,
                                                       const CWeekDays& weekDays)
    : m_Holidays(holidays ? holidays : boost::make_shared<CDateVector>()), m_WeekDays(weekDays)
{
}

bool CBusinessDayConventionBase::IsBusinessDay(const CTamberDate& date) const
{
    return IsBusinessSerial(date.GetWholeSerial());
}

void CBusinessDayConventionBase::CheckWeekDays() const
{
    // Without a working day in the week a walk would never end.
    if (!m_WeekDays.HasAnyWeekDay())
        throw CInvalidParameterError(STR_NoBusinessDays, kSource);
}

CTamberDate CBusinessDayConventionBase::NextBusinessDay(const CTamberDate& date) const
{
    CheckWeekDays();
    int32_t d = date.GetWholeSerial();
    // Every day of some week may be a holiday, but a holiday set is finite, so the walk
    // ends; the bound guards against a pathological set covering the rest of time.
    while (!IsBusinessSerial(d))
    {
        if (d >= CTamberDate::MaxSerial)
            throw CInvalidParameterError(STR_NoBusinessDays, kSource);
        ++d;
    }
    return SameDay(date, d);
}

CTamberDate CBusinessDayConventionBase::PreviousBusinessDay(const CTamberDate& date) const
{
    CheckWeekDays();
    int32_t d = date.GetWholeSerial();
    while (!IsBusinessSerial(d))
    {
        if (d <= CTamberDate::MinSerial)
            throw CInvalidParameterError(STR_NoBusinessDays, kSource);
        --d;
    }
    return SameDay(date, d);
}

CTamberDate CBDC_No_Adjustment::GetAdjustedBusinessDay(const CTamberDate& date) const
{
    return SameDay(date, date.GetWholeSerial());
}

CTamberDate CBDC_Following::GetAdjustedBusinessDay(const CTamberDate& date) const
{
    int32_t s = 0;
    if (IsInRangeBusinessDay(date, s))
        return SameDay(date, s);
    return NextBusinessDay(date);
}

CTamberDate CBDC_ModifiedFollowing::GetAdjustedBusinessDay(const CTamberDate& date) const
{
    int32_t s = 0;
    if (IsInRangeBusinessDay(date, s))
        return SameDay(date, s);
    const CTamberDate next = NextBusinessDay(date);
    if (!InSameMonth(date, next.GetWholeSerial() - date.GetWholeSerial()))
        return PreviousBusinessDay(date);
    return next;
}

CTamberDate CBDC_Previous::GetAdjustedBusinessDay(const CTamberDate& date) const
{
    int32_t s = 0;
    if (IsInRangeBusinessDay(date, s))
        return SameDay(date, s);
    return PreviousBusinessDay(date);
}

CTamberDate CBDC_ModifiedPrevious::GetAdjustedBusinessDay(const CTamberDate& date) const
{
    int32_t s = 0;
    if (IsInRangeBusinessDay(date, s))
        return SameDay(date, s);
    const CTamberDate previous = PreviousBusinessDay(date);
    if (!InSameMonth(date, previous.GetWholeSerial() - date.GetWholeSerial()))
        return NextBusinessDay(date);
    return previous;
}

CBDC_EndOfMonth::CBDC_EndOfMonth(const IBusinessDayConventionPtr& plain, const CDateVectorPtr& holidays,
                                 int32_t code)
    : CBusinessDayConventionBase(holidays), m_Plain(plain), m_Code(code)
{
    if (!m_Plain)
        throw CNullPointerError(kSource);
}

CTamberDate CBDC_EndOfMonth::GetAdjustedBusinessDay(const CTamberDate& date) const
{
    if (date.GetDay() == LastDayOfMonth(date.GetMonth(), date.GetYear()))
    {
        // The last business day of the month; a month without one (all holidays)
        // falls back to the next business day.
        const CTamberDate last = PreviousBusinessDay(date);
        if (InSameMonth(date, last.GetWholeSerial() - date.GetWholeSerial()))
            return last;
        return NextBusinessDay(date);
    }
    return m_Plain->GetAdjustedBusinessDay(date);
}

namespace
{
IBusinessDayConventionPtr MakePlain(int32_t code, const CDateVectorPtr& holidays)
{
    switch (code)
    {
    case BDC_NoAdjustment: return IBusinessDayConventionPtr(new CBDC_No_Adjustment(holidays));
    case BDC_Following: return IBusinessDayConventionPtr(new CBDC_Following(holidays));
    case BDC_ModifiedFollowing: return IBusinessDayConventionPtr(new CBDC_ModifiedFollowing(holidays));
    case BDC_Preceding: return IBusinessDayConventionPtr(new CBDC_Previous(holidays));
    case BDC_ModifiedPreceding: return IBusinessDayConventionPtr(new CBDC_ModifiedPrevious(holidays));
    default:
        throw CInvalidParameterError(std::string(STR_InvalidBusinessDayConvention) + " (" +
                                         std::to_string(code) + ")",
                                     kSource);
    }
}
}  // namespace

IBusinessDayConventionPtr GetBDC(int32_t code, const CDateVectorPtr& holidays)
{
    const CDateVectorPtr set = holidays ? holidays : CDateVectorPtr(new CDateVector());
    if (code >= BDC_EOMFollowing && code <= BDC_EOMPreceding)
        return IBusinessDayConventionPtr(new CBDC_EndOfMonth(MakePlain(code - 4, set), set, code));
    return MakePlain(code, set);
}

IBusinessDayConventionPtr GetNonEOMBDC(int32_t code, const CDateVectorPtr& holidays)
{
    if (code >= BDC_EOMFollowing && code <= BDC_EOMPreceding)
        code -= 4;
    return GetBDC(code, holidays);
}
