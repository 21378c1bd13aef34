#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tovic/DaysBasis.h"

namespace
{
CTamberDate D(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d); }

// One period and the expected day count and year fraction under one worksheet code.
struct DayCountCase
{
    int32_t code;  // worksheet code; the enumerator is code - 1
    CTamberDate start, end;
    double days;
    double fraction;
    const char* why;
};

// The expectations below are hand computations from each convention's definition.
// Periods used:
//   P1 1 Nov 2003 - 1 May 2004: 182 actual days, holds 29 Feb 2004 (the ISDA memo
//      example period). 61 days fall in 2003 and 121 in 2004.
//   P2 31 Jan 2007 - 28 Feb 2007: 28 actual days, ends on February's last day.
//   P3 28 Feb 2007 - 31 Aug 2007: 184 actual days, starts on February's last day.
//   P4 29 Feb 2008 - 28 Feb 2009: 365 actual days; 307 in 2008, 58 in 2009.
//   P5 31 Dec 2006 - 31 Jan 2008: 396 actual days; 1 in 2006, 365 in 2007, 30 in 2008.
const std::vector<DayCountCase>& Cases()
{
    static const std::vector<DayCountCase> cases = {
        // 1 30/360 US: D1 31 -> 30; D2 31 -> 30 when D1 >= 30; Feb month-end rules.
        {1, D(2003, 11, 1), D(2004, 5, 1), 180, 0.5, "360*1 + 30*(5-11) + 0 = 180"},
        {1, D(2007, 1, 31), D(2007, 2, 28), 28, 28.0 / 360, "D1 30: 30*1 + (28-30) = 28"},
        {1, D(2007, 2, 28), D(2007, 8, 31), 180, 0.5, "D1 Feb end -> 30, D2 -> 30: 30*6 = 180"},
        {1, D(2008, 2, 29), D(2009, 2, 28), 360, 1.0, "both Feb ends -> 30: 360"},
        {1, D(2006, 12, 31), D(2008, 1, 31), 390, 390.0 / 360, "720 - 330 + (30-30) = 390"},
        // 2 30E/360: any 31 -> 30, no February rule.
        {2, D(2007, 2, 28), D(2007, 8, 31), 182, 182.0 / 360, "30*6 + (30-28) = 182"},
        {2, D(2008, 2, 29), D(2009, 2, 28), 359, 359.0 / 360, "360 + (28-29) = 359"},
        {2, D(2007, 1, 31), D(2007, 2, 28), 28, 28.0 / 360, "30 + (28-30) = 28"},
        // 3 Act/360.
        {3, D(2003, 11, 1), D(2004, 5, 1), 182, 182.0 / 360, "182/360"},
        {3, D(2006, 12, 31), D(2008, 1, 31), 396, 396.0 / 360, "396/360"},
        // 4 Act/365 Fixed.
        {4, D(2003, 11, 1), D(2004, 5, 1), 182, 182.0 / 365, "182/365"},
        {4, D(2008, 2, 29), D(2009, 2, 28), 365, 1.0, "365/365"},
        // 5 Act/Act ISDA: each calendar year's days over its own length.
        {5, D(2003, 11, 1), D(2004, 5, 1), 182, 61.0 / 365 + 121.0 / 366, "61/365 + 121/366"},
        {5, D(2008, 2, 29), D(2009, 2, 28), 365, 307.0 / 366 + 58.0 / 365, "307/366 + 58/365"},
        {5, D(2006, 12, 31), D(2008, 1, 31), 396, 1.0 / 365 + 1.0 + 30.0 / 366, "1/365 + 1 + 30/366"},
        // 6 Act/Act ICMA without a frequency: annual reference periods back from the end.
        {6, D(2003, 11, 1), D(2004, 5, 1), 182, 182.0 / 366, "reference year to 1 May 2004 has 366 days"},
        {6, D(2006, 12, 31), D(2008, 1, 31), 396, 1.0 + 31.0 / 365, "one whole year, then 31/365"},
        // 7 Act/365L: 366 when the end date's year is a leap year.
        {7, D(2003, 11, 1), D(2004, 5, 1), 182, 182.0 / 366, "2004 is a leap year"},
        {7, D(2008, 2, 29), D(2009, 2, 28), 365, 1.0, "2009 is not"},
        {7, D(2006, 12, 31), D(2008, 1, 31), 396, 396.0 / 366, "2008 is"},
        // 8 30E/360 ISDA: a month's last day counts as 30 (end taken as not the maturity).
        {8, D(2007, 1, 31), D(2007, 2, 28), 30, 30.0 / 360, "D1 30, D2 Feb end 30: 30"},
        {8, D(2007, 2, 28), D(2007, 8, 31), 180, 0.5, "30*6 + 0 = 180"},
        {8, D(2008, 2, 29), D(2009, 2, 28), 360, 1.0, "360"},
        // 9 Act/364.
        {9, D(2003, 11, 1), D(2004, 5, 1), 182, 0.5, "182/364"},
        // 10 NL/365: actual days less every 29 February in (start, end].
        {10, D(2003, 11, 1), D(2004, 5, 1), 181, 181.0 / 365, "182 - 1"},
        {10, D(2008, 2, 29), D(2009, 2, 28), 365, 1.0, "29 Feb 2008 is the start, not counted"},
        {10, D(2007, 2, 28), D(2007, 8, 31), 184, 184.0 / 365, "no leap day"},
        // 11 30/365: 30/360 US days over 365.
        {11, D(2007, 2, 28), D(2007, 8, 31), 180, 180.0 / 365, "180/365"},
        // 12 NL/360.
        {12, D(2003, 11, 1), D(2004, 5, 1), 181, 181.0 / 360, "181/360"},
        // 13 Act/Act AFB: whole years back from the end, then the stub over 365 or 366.
        {13, D(2003, 11, 1), D(2004, 5, 1), 182, 182.0 / 366, "stub holds 29 Feb 2004"},
        {13, D(2006, 12, 31), D(2008, 1, 31), 396, 1.0 + 31.0 / 365, "31 Jan 2007 - 31 Jan 2008 whole; 31/365"},
        {13, D(2008, 2, 29), D(2009, 2, 28), 365, 1.0, "stub of 365 days without a 29 February"},
    };
    return cases;
}

TEST(DayCount, PublishedAndHandComputedFigures)
{
    for (const DayCountCase& c : Cases())
    {
        IDaysBasisPtr b = CDaysBasisFactory::GetDaysBasis(DaysBasisEnum(c.code - 1), LeapYearConventionEnum(4));
        SCOPED_TRACE(std::to_string(c.code) + ": " + c.start.ToText() + " - " + c.end.ToText() + " " + c.why);
        EXPECT_EQ(b->GetBasis(), c.code - 1);
        EXPECT_DOUBLE_EQ(b->DaysBetween(c.start, c.end), c.days);
        EXPECT_NEAR(b->DayCountFraction(c.start, c.end), c.fraction, 1e-12);
        // Callers form year fractions as days over the basis year; the two must agree.
        EXPECT_NEAR(b->DaysBetween(c.start, c.end) / b->BasisDaysInYear(c.start, c.end), c.fraction, 1e-12);
        // Reversed periods count negative.
        EXPECT_NEAR(b->DayCountFraction(c.end, c.start), -c.fraction, 1e-12);
    }
}

TEST(DayCount, EnumeratorThreeIsActual365)
{
    IDaysBasisPtr b = CDaysBasisFactory::GetDaysBasis(3, 4);
    EXPECT_EQ(b->GetBasis(), Basis_Act_365F);
    EXPECT_EQ(b->BasisDaysInYear(D(2012, 1, 1), D(2013, 1, 1)), 365.0);
}

TEST(DayCount, IcmaCouponYearGivesTheRegularPeriodFraction)
{
    // ISDA memo: 1 Nov 2003 - 1 May 2004 semi-annual is 182 / (182 * 2) = 0.5.
    IDaysBasisPtr icma = CDaysBasisFactory::GetDaysBasis(Basis_Act_Act_ICMA);
    IPeriodFrequencyPtr semi = GetFrequency(Freq_SemiAnnual);
    const CTamberDate s = D(2003, 11, 1), e = D(2004, 5, 1);
    EXPECT_DOUBLE_EQ(icma->CouponDaysInYear(s, e, semi), 364.0);
    EXPECT_DOUBLE_EQ(icma->DaysBetween(s, e) / icma->CouponDaysInYear(s, e, semi), 0.5);
    EXPECT_DOUBLE_EQ(icma->DaysInPeriod(s, e, semi), 182.0);
    // Other bases keep their own year.
    IDaysBasisPtr a360 = CDaysBasisFactory::GetDaysBasis(Basis_Act_360);
    EXPECT_DOUBLE_EQ(a360->CouponDaysInYear(s, e, semi), 360.0);
    // Act/365L with annual coupons: 366 when the period holds a 29 February.
    IDaysBasisPtr l = CDaysBasisFactory::GetDaysBasis(Basis_Act_365L);
    EXPECT_DOUBLE_EQ(l->CouponDaysInYear(D(2003, 6, 1), D(2004, 6, 1), GetFrequency(Freq_Annual)), 366.0);
    EXPECT_DOUBLE_EQ(l->CouponDaysInYear(D(2004, 6, 1), D(2005, 6, 1), GetFrequency(Freq_Annual)), 365.0);
}

// Act/Act ICMA without a frequency against Act/Act AFB: both count whole years back
// from the end, but ICMA divides the stub by the days of the reference year that holds
// it, AFB by 366 only when the stub itself holds a 29 February. Hand-counted days.
TEST(DayCount, IcmaWithoutFrequencyDividesTheStubByItsReferenceYear)
{
    const struct
    {
        CTamberDate start, end;
        double icma, afb;
        const char* why;
    } table[] = {
        {D(2000, 3, 1), D(2000, 4, 30), 60.0 / 366, 60.0 / 365, "reference year 1999-04-30 to 2000-04-30 holds 29 Feb"},
        {D(2004, 3, 10), D(2006, 6, 30), 2 + 112.0 / 366, 2 + 112.0 / 365, "two whole years, stub in a 366-day year"},
        {D(2000, 2, 29), D(2004, 2, 29), 3 + 365.0 / 366, 4.0, "steps back from 29 Feb land on the 28th"},
        {D(2003, 5, 1), D(2004, 2, 29), 304.0 / 366, 304.0 / 366, "the stub holds 29 Feb: both 366"},
        {D(2001, 5, 1), D(2002, 4, 1), 335.0 / 365, 335.0 / 365, "no leap year near: both 365"},
        {D(2006, 12, 31), D(2008, 1, 31), 1 + 31.0 / 365, 1 + 31.0 / 365, "one whole year, then 31/365"},
    };
    const IDaysBasisPtr icma = CDaysBasisFactory::GetDaysBasis(Basis_Act_Act_ICMA);
    const IDaysBasisPtr afb = CDaysBasisFactory::GetDaysBasis(Basis_Act_Act_AFB);
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.start.ToText() + " - " + row.end.ToText() + ": " + row.why);
        EXPECT_NEAR(icma->DayCountFraction(row.start, row.end), row.icma, 1e-15);
        EXPECT_NEAR(afb->DayCountFraction(row.start, row.end), row.afb, 1e-15);
        EXPECT_NEAR(icma->DayCountFraction(row.end, row.start), -row.icma, 1e-15);
        // The basis year that oGetDIY and the forward rates divide by.
        const double days = row.end.GetSerial() - row.start.GetSerial();
        EXPECT_NEAR(icma->BasisDaysInYear(row.start, row.end), days / row.icma, 1e-9);
    }
}

// Act/365L: with annual coupons the coupon year is 366 when the period (start excluded,
// end included) holds a 29 February, whatever the end year; other frequencies keep the
// end-year rule. The accrued-interest example: 33 of 366 days of a 100 coupon.
TEST(DayCount, Act365LAnnualCouponPeriodHoldsTheLeapDay)
{
    const IDaysBasisPtr l = CDaysBasisFactory::GetDaysBasis(Basis_Act_365L);
    const IPeriodFrequencyPtr annual = GetFrequency(Freq_Annual), semi = GetFrequency(Freq_SemiAnnual);
    const struct
    {
        CTamberDate start, end;
        const IPeriodFrequencyPtr& frequency;
        double daysInPeriod;
        const char* why;
    } table[] = {
        {D(2024, 2, 18), D(2025, 2, 18), annual, 366, "holds 29 Feb 2024; 2025 is no leap year"},
        {D(2023, 3, 1), D(2024, 2, 28), annual, 365, "2024 is a leap year, but the period stops short of 29 Feb"},
        {D(2024, 2, 29), D(2025, 2, 28), annual, 365, "29 Feb 2024 is the start, not counted"},
        {D(2023, 3, 1), D(2024, 3, 1), annual, 366, "holds 29 Feb 2024"},
        {D(2024, 1, 15), D(2024, 7, 15), semi, 183, "semi-annual: the end year's 366 over 2"},
        {D(2024, 8, 15), D(2025, 2, 15), semi, 182.5, "semi-annual: 365 over 2"},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.start.ToText() + " - " + row.end.ToText() + ": " + row.why);
        EXPECT_DOUBLE_EQ(l->DaysInPeriod(row.start, row.end, row.frequency), row.daysInPeriod);
    }
    const double n = l->DaysBetween(D(2024, 2, 18), D(2024, 3, 22));
    EXPECT_DOUBLE_EQ(n, 33.0);
    EXPECT_NEAR(100.0 * n / l->DaysInPeriod(D(2024, 2, 18), D(2025, 2, 18), annual), 100.0 * 33 / 366, 1e-13);
}

TEST(DayCount, DaysInPeriodAndRemaining)
{
    IPeriodFrequencyPtr semi = GetFrequency(Freq_SemiAnnual);
    const CTamberDate s = D(2013, 1, 15), e = D(2013, 7, 15);  // 181 actual days
    // Fixed-year bases: the year over the periods a year.
    EXPECT_DOUBLE_EQ(CDaysBasisFactory::GetDaysBasis(Basis_Act_365F)->DaysInPeriod(s, e, semi), 182.5);
    EXPECT_DOUBLE_EQ(CDaysBasisFactory::GetDaysBasis(Basis_30_360_US)->DaysInPeriod(s, e, semi), 180.0);
    EXPECT_DOUBLE_EQ(CDaysBasisFactory::GetDaysBasis(Basis_Act_Act_ISDA)->DaysInPeriod(s, e, semi), 181.0);
    // A term frequency has no periods: the period's own days.
    EXPECT_DOUBLE_EQ(CDaysBasisFactory::GetDaysBasis(Basis_Act_365F)->DaysInPeriod(s, e, GetFrequency(Freq_Term)),
                     181.0);
    // Days from the date to the period end, in the basis' count.
    EXPECT_DOUBLE_EQ(CDaysBasisFactory::GetDaysBasis(Basis_30_360_US)->DaysRemaining(D(2013, 3, 31), s, e), 105.0);
    EXPECT_DOUBLE_EQ(CDaysBasisFactory::GetDaysBasis(Basis_Act_365F)->DaysRemaining(D(2013, 7, 1), s, e), 14.0);
}

TEST(DayCount, CodesOutOfRangeAreRefused)
{
    for (int32_t bad : {-1, 13, 99})
    {
        try
        {
            CDaysBasisFactory::GetDaysBasis(bad, 4);
            ADD_FAILURE() << bad;
        }
        catch (const CInvalidParameterError& e)
        {
            EXPECT_NE(e.GetMessage().find("Error - "), std::string::npos);
        }
    }
    for (int32_t leap : {0, 1, 3, 5})
        EXPECT_THROW(CDaysBasisFactory::GetDaysBasis(3, leap), CInvalidParameterError) << leap;
}

// Worksheet codes are refused before they are shifted to enumerators, the extremes of the
// 32-bit range too, with a message naming the code as the user gave it.
TEST(DayCount, WorksheetCodesAreCheckedBeforeTheShift)
{
    for (int32_t code = 1; code <= 13; ++code)
        EXPECT_EQ(CDaysBasisFactory::GetDaysBasisOfCode(code).get(), CDaysBasisFactory::GetDaysBasis(code - 1, 4).get());
    const struct
    {
        int32_t code;
        const char* message;
    } refused[] = {
        {INT32_MIN, "Error - the day count basis code -2147483648 is not recognised; the codes are 1 to 13"},
        {0, "Error - the day count basis code 0 is not recognised; the codes are 1 to 13"},
        {14, "Error - the day count basis code 14 is not recognised; the codes are 1 to 13"},
        {INT32_MAX, "Error - the day count basis code 2147483647 is not recognised; the codes are 1 to 13"},
    };
    for (const auto& row : refused)
    {
        try
        {
            CDaysBasisFactory::GetDaysBasisOfCode(row.code);
            ADD_FAILURE() << row.code;
        }
        catch (const CInvalidParameterError& e)
        {
            EXPECT_EQ(row.message, e.GetMessage());
        }
    }
}
}  // namespace

namespace
{
TEST(DayCount, Actual365ClassMatchesTheFactory)
{
    CDB_ACT_365 b;
    EXPECT_EQ(b.GetBasis(), Basis_Act_365F);
    EXPECT_DOUBLE_EQ(b.DayCountFraction(CTamberDate(2013, 1, 1), CTamberDate(2014, 1, 1)), 1.0);
    EXPECT_THROW(CDaysBasis(static_cast<DaysBasisEnum>(13)), CInvalidParameterError);
}
}  // namespace

namespace
{
// The factory hands out one shared instance per enumerator; each must count exactly as
// a basis of its own would, on periods over month ends, leap days and reversed dates.
TEST(DayCount, SharedFactoryBasesMatchOwnInstances)
{
    const struct
    {
        CTamberDate start, end;
    } periods[] = {
        {CTamberDate(2013, 1, 15), CTamberDate(2013, 7, 15)}, {CTamberDate(2012, 2, 29), CTamberDate(2013, 2, 28)},
        {CTamberDate(2011, 8, 31), CTamberDate(2012, 2, 29)}, {CTamberDate(2016, 12, 31), CTamberDate(2017, 3, 31)},
        {CTamberDate(2020, 3, 1), CTamberDate(2020, 3, 1)},   {CTamberDate(2014, 7, 15), CTamberDate(2014, 1, 15)},
    };
    const IPeriodFrequencyPtr semi = GetFrequency(Freq_SemiAnnual);
    for (int32_t e = Basis_30_360_US; e <= Basis_Act_Act_AFB; ++e)
    {
        SCOPED_TRACE(e);
        const IDaysBasisPtr shared = CDaysBasisFactory::GetDaysBasis(e, 4);
        ASSERT_TRUE(shared);
        EXPECT_EQ(shared->GetBasis(), e);
        EXPECT_EQ(shared.get(), CDaysBasisFactory::GetDaysBasis(static_cast<DaysBasisEnum>(e)).get());
        const CDaysBasis own(static_cast<DaysBasisEnum>(e));
        for (const auto& p : periods)
        {
            EXPECT_EQ(shared->DayCountFraction(p.start, p.end), own.DayCountFraction(p.start, p.end));
            EXPECT_EQ(shared->DaysBetween(p.start, p.end), own.DaysBetween(p.start, p.end));
            EXPECT_EQ(shared->BasisDaysInYear(p.start, p.end), own.BasisDaysInYear(p.start, p.end));
            EXPECT_EQ(shared->DaysInPeriod(p.start, p.end, *semi), own.DaysInPeriod(p.start, p.end, *semi));
            EXPECT_EQ(shared->CouponDaysInYear(p.start, p.end, *semi), own.CouponDaysInYear(p.start, p.end, *semi));
        }
    }
}

TEST(DayCount, SharedFactoryBasesAreTheSameAcrossThreads)
{
    std::vector<const IDaysBasis*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = CDaysBasisFactory::GetDaysBasis(Basis_NL_360).get(); });
    for (std::thread& t : threads)
        t.join();
    for (const IDaysBasis* b : seen)
    {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b, seen[0]);
        EXPECT_EQ(b->GetBasis(), Basis_NL_360);
    }
}
}  // namespace
