#include "tovic/DaysBasis.h"

#include <string>
#include <boost/make_shared.hpp>

namespace
{
const char* const kSource = "DaysBasis";

bool IsLastOfFebruary(int32_t y, int32_t m, int32_t d) { return m == 2 && d == LastDayOfMonth(2, y); }

// Number of 29 Februaries in (start, end], whole serials, start <= end.
int32_t LeapDaysIn(int32_t start, int32_t end)
{
    int32_t count = 0;
    const int32_t y1 = CTamberDate(static_cast<double>(start)).GetYear();
    const int32_t y2 = CTamberDate(static_cast<double>(end)).GetYear();
    for (int32_t y = y1; y <= y2; ++y)
    {
        if (!IsLeapYear(y))
            continue;
        const int32_t feb29 = CTamberDate::SerialFromYMD(y, 2, 29);
        if (feb29 > start && feb29 <= end)
            ++count;
    }
    return count;
}

int32_t DaysInYear(int32_t y) { return IsLeapYear(y) ? 366 : 365; }

// 30/360 day counts from adjusted day numbers.
double ThirtyDays(int32_t y1, int32_t m1, int32_t d1, int32_t y2, int32_t m2, int32_t d2)
{
    return 360.0 * (y2 - y1) + 30.0 * (m2 - m1) + (d2 - d1);
}

// Days under the 30/360 US rule (with the February month-end rule).
double ThirtyUS(const CTamberDate& s, const CTamberDate& e)
{
    int32_t y1 = s.GetYear(), m1 = s.GetMonth(), d1 = s.GetDay();
    int32_t y2 = e.GetYear(), m2 = e.GetMonth(), d2 = e.GetDay();
    const bool febEnd1 = IsLastOfFebruary(y1, m1, d1);
    const bool febEnd2 = IsLastOfFebruary(y2, m2, d2);
    if (febEnd1 && febEnd2)
        d2 = 30;
    if (febEnd1)
        d1 = 30;
    if (d2 == 31 && d1 >= 30)
        d2 = 30;
    if (d1 == 31)
        d1 = 30;
    return ThirtyDays(y1, m1, d1, y2, m2, d2);
}

double ThirtyE(const CTamberDate& s, const CTamberDate& e)
{
    const int32_t d1 = s.GetDay() == 31 ? 30 : s.GetDay();
    const int32_t d2 = e.GetDay() == 31 ? 30 : e.GetDay();
    return ThirtyDays(s.GetYear(), s.GetMonth(), d1, e.GetYear(), e.GetMonth(), d2);
}

// 30E/360 ISDA: a month's last day counts as the 30th. The end date is taken not to be
// the final maturity (the basis is not told it), so a February end is moved too.
double ThirtyEISDA(const CTamberDate& s, const CTamberDate& e)
{
    const int32_t d1 = s.GetDay() == LastDayOfMonth(s.GetMonth(), s.GetYear()) ? 30 : s.GetDay();
    const int32_t d2 = e.GetDay() == LastDayOfMonth(e.GetMonth(), e.GetYear()) ? 30 : e.GetDay();
    return ThirtyDays(s.GetYear(), s.GetMonth(), d1, e.GetYear(), e.GetMonth(), d2);
}

// Actual/actual ISDA fraction, start <= end: each calendar year's days over its length.
double IsdaFraction(int32_t start, int32_t end)
{
    const int32_t y1 = CTamberDate(static_cast<double>(start)).GetYear();
    const int32_t y2 = CTamberDate(static_cast<double>(end)).GetYear();
    if (y1 == y2)
        return static_cast<double>(end - start) / DaysInYear(y1);
    double f = static_cast<double>(CTamberDate::SerialFromYMD(y1 + 1, 1, 1) - start) / DaysInYear(y1);
    f += (y2 - y1 - 1);
    f += static_cast<double>(end - CTamberDate::SerialFromYMD(y2, 1, 1)) / DaysInYear(y2);
    return f;
}

// Whole years counted back from the end: how many fit after the start, the date the
// last of them starts on (the end of the stub before them) and the date one more year
// back (the start of the reference year that holds the stub). start <= end.
struct TYearsBack
{
    int32_t years;
    int32_t stubEnd;
    int32_t stubYearStart;
};

TYearsBack WholeYearsBack(int32_t start, int32_t end)
{
    // Stepping back a year at a time only ever cuts 29 February to the 28th, which
    // then stays, so the k-th step back is the end's month and day in year Y - k:
    // jump to the last step not before the start instead of walking (a 30-year
    // bond asked this on every price).
    const CTamberDate endDate(static_cast<double>(end));
    const int32_t y = endDate.GetYear(), m = endDate.GetMonth(), d = endDate.GetDay();
    const int32_t stepDay = (m == 2 && d == 29) ? 28 : d;
    const auto stepBack = [&](int32_t k) {
        return k == 0 ? end : static_cast<int32_t>(CTamberDate(y - k, m, stepDay).GetSerial());
    };
    int32_t years = y - CTamberDate(static_cast<double>(start)).GetYear();
    if (years > 0 && stepBack(years) < start)
        --years;
    // One step further back: out-of-range years raise the date's error here.
    return TYearsBack{years, stepBack(years), stepBack(years + 1)};
}

// The actual/actual AFB rule: whole years back from the end, then the stub over 366
// when a 29 February falls in it, else 365. start <= end.
double AfbFraction(int32_t start, int32_t end)
{
    const TYearsBack back = WholeYearsBack(start, end);
    const double denominator = LeapDaysIn(start, back.stubEnd) > 0 ? 366.0 : 365.0;
    return back.years + (back.stubEnd - start) / denominator;
}

// Actual/actual ICMA without a coupon frequency: annual reference periods back from the
// end, each whole one counting 1, and the stub before them its days over the days of
// the reference year that holds it (2000-03-01 to 2000-04-30: 60 over the 366 days from
// 1999-04-30). start <= end.
double IcmaAnnualFraction(int32_t start, int32_t end)
{
    const TYearsBack back = WholeYearsBack(start, end);
    return back.years + static_cast<double>(back.stubEnd - start) / (back.stubEnd - back.stubYearStart);
}

}  // namespace

double CDaysBasis::DaysBetween(const CTamberDate& start, const CTamberDate& end) const
{
    // A reversed period counts as the forward one, negated: the month-end rules of
    // the 30/360 family would otherwise give a different size each way.
    if (WholeDay(end) < WholeDay(start))
        return -DaysBetween(end, start);
    switch (m_Basis)
    {
    case Basis_30_360_US:
    case Basis_30_365:
        return ThirtyUS(start, end);
    case Basis_30E_360:
        return ThirtyE(start, end);
    case Basis_30E_360_ISDA:
        return ThirtyEISDA(start, end);
    case Basis_NL_365:
    case Basis_NL_360:
        return static_cast<double>(WholeDay(end) - WholeDay(start) - LeapDaysIn(WholeDay(start), WholeDay(end)));
    default:
        return static_cast<double>(WholeDay(end) - WholeDay(start));
    }
}

double CDaysBasis::DayCountFraction(const CTamberDate& start, const CTamberDate& end) const
{
    const int32_t s = WholeDay(start), e = WholeDay(end);
    switch (m_Basis)
    {
    case Basis_Act_Act_ISDA:
        return s <= e ? IsdaFraction(s, e) : -IsdaFraction(e, s);
    case Basis_Act_Act_ICMA:
        return s <= e ? IcmaAnnualFraction(s, e) : -IcmaAnnualFraction(e, s);
    case Basis_Act_Act_AFB:
        return s <= e ? AfbFraction(s, e) : -AfbFraction(e, s);
    default:
        return DaysBetween(start, end) / BasisDaysInYear(start, end);
    }
}

double CDaysBasis::BasisDaysInYear(const CTamberDate& start, const CTamberDate& end) const
{
    switch (m_Basis)
    {
    case Basis_30_360_US:
    case Basis_30E_360:
    case Basis_Act_360:
    case Basis_30E_360_ISDA:
    case Basis_NL_360:
        return 360.0;
    case Basis_Act_365F:
    case Basis_NL_365:
    case Basis_30_365:
        return 365.0;
    case Basis_Act_364:
        return 364.0;
    case Basis_Act_365L:
        // The later date's year decides, whichever way the period is given.
        return IsLeapYear((WholeDay(end) < WholeDay(start) ? start : end).GetYear()) ? 366.0 : 365.0;
    default:
    {
        // Actual/actual: the year length that makes days over it the basis' year
        // fraction, so DaysBetween / BasisDaysInYear agrees with DayCountFraction.
        const int32_t s = WholeDay(start), e = WholeDay(end);
        if (s == e)
            return DaysInYear(start.GetYear());
        return static_cast<double>(e - s) / DayCountFraction(start, end);
    }
    }
}

double CDaysBasis::CouponDaysInYear(const CTamberDate& start, const CTamberDate& end,
                        const IPeriodFrequency& frequency) const
{
    const int32_t s = WholeDay(start), e = WholeDay(end);
    const double periods = frequency.GetPeriodsInYear(365.0);
    if (m_Basis == Basis_Act_Act_ICMA && periods > 0.0 && s != e)
    {
        const int32_t lo = s < e ? s : e, hi = s < e ? e : s;
        return periods * (hi - lo);
    }
    if (m_Basis == Basis_Act_365L && frequency.GetFrequency() == Freq_Annual)
    {
        const int32_t lo = s < e ? s : e, hi = s < e ? e : s;
        return LeapDaysIn(lo, hi) > 0 ? 366.0 : 365.0;
    }
    return BasisDaysInYear(start, end);
}

double CDaysBasis::DaysRemaining(const CTamberDate& date, const CTamberDate& /*start*/,
                     const CTamberDate& end) const
{
    return DaysBetween(date, end);
}

double CDaysBasis::DaysInPeriod(const CTamberDate& start, const CTamberDate& end,
                    const IPeriodFrequency& frequency) const
{
    switch (m_Basis)
    {
    case Basis_Act_Act_ISDA:
    case Basis_Act_Act_ICMA:
    case Basis_Act_Act_AFB:
        return static_cast<double>(WholeDay(end) - WholeDay(start));
    default:
    {
        // The coupon year, once: for actual/365L with annual coupons it is 366 when the
        // period holds a 29 February, not the end year's length.
        const double daysInYear = CouponDaysInYear(start, end, frequency);
        const double periods = frequency.GetPeriodsInYear(daysInYear);
        if (periods > 0.0)
            return daysInYear / periods;
        return DaysBetween(start, end);
    }
    }
}


namespace {

// A day count refused by the code the user typed (64 bits: the enumerator plus one of the
// least enumerator does not wrap), with the codes there are.
[[noreturn]] void ThrowUnknownCode(int64_t worksheetCode)
{
    throw CInvalidParameterError("Error - the day count basis code " + std::to_string(worksheetCode) +
                                     " is not recognised; the codes are 1 to 13",
                                 kSource);
}

}  // namespace

CDaysBasis::CDaysBasis(DaysBasisEnum basis) : m_Basis(basis)
{
    // Every caller's enumerator is the worksheet code less one: the message shows the code.
    if (basis < Basis_30_360_US || basis > Basis_Act_Act_AFB)
        ThrowUnknownCode(static_cast<int64_t>(static_cast<int32_t>(basis)) + 1);
}

IDaysBasisPtr CDaysBasisFactory::GetDaysBasisOfCode(int32_t worksheetCode)
{
    if (worksheetCode < 1 || worksheetCode > 13)
        ThrowUnknownCode(worksheetCode);
    return GetDaysBasis(static_cast<DaysBasisEnum>(worksheetCode - 1), LeapYear_BasisDefault);
}

IDaysBasisPtr CDaysBasisFactory::GetDaysBasis(DaysBasisEnum basis, LeapYearConventionEnum leapYear)
{
    if (leapYear != LeapYear_BasisDefault)
        throw CInvalidParameterError(std::string(STR_InvalidLeapYearConvention) + " (" +
                                         std::to_string(static_cast<int32_t>(leapYear)) +
                                         "; only 4 is supported)",
                                     kSource);
    // A basis holds nothing but its enumerator and never changes, so one shared instance
    // per enumerator serves every caller: bonds ask for several per build. The table is
    // built once (thread-safe static initialisation); an enumerator out of range still
    // reaches the constructor and its error.
    static const IDaysBasisPtr kBases[] = {
        boost::make_shared<CDaysBasis>(Basis_30_360_US),    boost::make_shared<CDaysBasis>(Basis_30E_360),
        boost::make_shared<CDaysBasis>(Basis_Act_360),      boost::make_shared<CDaysBasis>(Basis_Act_365F),
        boost::make_shared<CDaysBasis>(Basis_Act_Act_ISDA), boost::make_shared<CDaysBasis>(Basis_Act_Act_ICMA),
        boost::make_shared<CDaysBasis>(Basis_Act_365L),     boost::make_shared<CDaysBasis>(Basis_30E_360_ISDA),
        boost::make_shared<CDaysBasis>(Basis_Act_364),      boost::make_shared<CDaysBasis>(Basis_NL_365),
        boost::make_shared<CDaysBasis>(Basis_30_365),       boost::make_shared<CDaysBasis>(Basis_NL_360),
        boost::make_shared<CDaysBasis>(Basis_Act_Act_AFB)};
    static_assert(sizeof(kBases) / sizeof(kBases[0]) == Basis_Act_Act_AFB + 1, "one basis per enumerator");
    if (basis >= Basis_30_360_US && basis <= Basis_Act_Act_AFB)
        return kBases[basis];
    return boost::make_shared<CDaysBasis>(basis);
}
