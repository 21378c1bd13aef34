#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tovic/Frequency.h"

namespace
{
CTamberDate D(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d); }

struct StepCase
{
    int32_t kind;
    CTamberDate anchor;
    int32_t n;
    CTamberDate expected;
};

TEST(Frequency, StepsCountFromTheAnchor)
{
    const std::vector<StepCase> cases = {
        {Freq_Monthly, D(2013, 1, 31), 1, D(2013, 2, 28)},
        {Freq_Monthly, D(2013, 1, 31), 2, D(2013, 3, 31)},  // not 28 March: counted from the anchor
        {Freq_Monthly, D(2012, 1, 31), 1, D(2012, 2, 29)},
        {Freq_Monthly, D(2013, 3, 31), -1, D(2013, 2, 28)},
        {Freq_Monthly, D(2013, 1, 15), -1, D(2012, 12, 15)},
        {Freq_Monthly, D(2013, 1, 15), -13, D(2011, 12, 15)},
        {Freq_SemiAnnual, D(2013, 3, 15), -1, D(2012, 9, 15)},
        {Freq_SemiAnnual, D(2013, 1, 15), 6, D(2016, 1, 15)},
        {Freq_Quarterly, D(2013, 11, 30), 1, D(2014, 2, 28)},
        {Freq_Quarterly, D(2013, 1, 1), 4, D(2014, 1, 1)},
        {Freq_Annual, D(2012, 2, 29), 1, D(2013, 2, 28)},
        {Freq_Annual, D(2012, 2, 29), 4, D(2016, 2, 29)},
        {Freq_Annual, D(2013, 9, 30), 0, D(2013, 9, 30)},
        {Freq_Weekly, D(2013, 9, 30), 3, D(2013, 10, 21)},
        {Freq_Weekly, D(2013, 9, 30), -1, D(2013, 9, 23)},
        {Freq_Fortnightly, D(2013, 9, 30), 1, D(2013, 10, 14)},
        {Freq_Daily, D(2013, 12, 31), 1, D(2014, 1, 1)},
        {Freq_Term, D(2013, 1, 15), 1, D(2113, 1, 15)},
    };
    for (const StepCase& c : cases)
    {
        IPeriodFrequencyPtr f = GetFrequency(c.kind);
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.anchor.ToText() + " " + std::to_string(c.n));
        EXPECT_EQ(f->GetNthNextPeriodStartDate(c.anchor, c.n).ToText(), c.expected.ToText());
    }
}

TEST(Frequency, ThisPeriodStartAndEnd)
{
    IPeriodFrequencyPtr q = GetFrequency(Freq_Quarterly);
    EXPECT_EQ(q->GetThisPeriodEndDate(D(2013, 1, 1)).ToText(), "2013/04/01");
    EXPECT_EQ(q->GetThisPeriodStartDate(D(2014, 1, 1)).ToText(), "2013/10/01");
    // A fractional anchor steps from its whole day.
    EXPECT_EQ(GetFrequency(Freq_Weekly)->GetThisPeriodEndDate(CTamberDate(41547.5)).GetSerial(), 41554.0);
}

TEST(Frequency, PeriodsInYearAndKinds)
{
    struct Row
    {
        int32_t code;
        double periods;
    };
    const std::vector<Row> rows = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 12}, {5, 52}, {6, 360}, {7, 26}, {8, 0}};
    for (const Row& r : rows)
    {
        IPeriodFrequencyPtr f = GetFrequency(r.code);
        EXPECT_EQ(f->GetFrequency(), r.code);
        // Only the daily frequency takes the basis year given.
        EXPECT_DOUBLE_EQ(f->GetPeriodsInYear(360.0), r.periods) << r.code;
    }
    EXPECT_DOUBLE_EQ(GetFrequency(Freq_Daily)->GetPeriodsInYear(365.0), 365.0);
    EXPECT_DOUBLE_EQ(CMonthlyFrequency().GetPeriodsInYear(365.0), 12.0);
    EXPECT_DOUBLE_EQ(CAnnualFrequency().GetPeriodsInYear(365.0), 1.0);
    EXPECT_DOUBLE_EQ(CWeeklyFrequency().GetPeriodsInYear(365.0), 52.0);
}

TEST(Frequency, CodesOutOfRangeAreRefused)
{
    for (int32_t bad : {-1, 9, 100})
        EXPECT_THROW(GetFrequency(bad), CInvalidParameterError) << bad;
    EXPECT_THROW(GetFrequencyEx(Freq_Daily, false, true, true), CInvalidParameterError);
    EXPECT_THROW(GetFrequencyEx(Freq_Term, true, false, true), CInvalidParameterError);
    EXPECT_THROW(GetFrequencyEx(Freq_Continuous, true, true, false), CInvalidParameterError);
    EXPECT_EQ(GetFrequencyEx(Freq_Continuous, true, true, true)->GetFrequency(), Freq_Continuous);
    EXPECT_EQ(GetFrequencyEx(Freq_Monthly, false, false, false)->GetFrequency(), Freq_Monthly);
}

TEST(Frequency, SwapCodes)
{
    const int32_t kinds[] = {Freq_Annual, Freq_SemiAnnual, Freq_Quarterly, Freq_Monthly,
                             Freq_Weekly, Freq_Daily, Freq_Fortnightly, Freq_Term};
    for (int32_t code = 1; code <= 8; ++code)
        EXPECT_EQ(GetSwapFrequency(code)->GetFrequency(), kinds[code - 1]) << code;
    for (int32_t bad : {0, 9})
    {
        try
        {
            GetSwapFrequency(bad);
            ADD_FAILURE() << bad;
        }
        catch (const CInvalidParameterError& e)
        {
            EXPECT_EQ(e.GetMessage(), "Error - The Frequency must be between 1 and 8, inclusive");
        }
    }
}

TEST(Frequency, SteppingOutOfTheCalendarIsAnError)
{
    EXPECT_THROW(GetFrequency(Freq_Term)->GetNthNextPeriodStartDate(D(2013, 1, 1), 100), CInvalidParameterError);
    EXPECT_THROW(GetFrequency(Freq_Daily)->GetNthNextPeriodStartDate(D(9999, 12, 31), 1), CInvalidParameterError);
    EXPECT_THROW(GetFrequency(Freq_Annual)->GetNthNextPeriodStartDate(D(2013, 1, 1), INT32_MIN),
                 CInvalidParameterError);
}
}  // namespace

namespace
{
class CStretchedSemiAnnual : public CSemiAnnualFrequency
{
public:
    CTamberDate GetNthNextPeriodStartDate(const CTamberDate& anchor, int32_t n) const override
    {
        return CSemiAnnualFrequency::GetNthNextPeriodStartDate(anchor, 2 * n);
    }
};

// The library's month-step kinds are recognised as such, and only they: their steps are
// then taken by the month-step walk.
TEST(Frequency, LibraryMonthStepsAreRecognised)
{
    for (int32_t code : {Freq_Annual, Freq_SemiAnnual, Freq_Quarterly, Freq_Monthly, Freq_Term, Freq_Continuous})
    {
        const IPeriodFrequencyPtr f = GetFrequency(code);
        EXPECT_EQ(CMonthStepFrequency::LibraryMonthStep(*f), f.get()) << code;
    }
    // Only the library's own month-step kinds step by the class's arithmetic.
    CStretchedSemiAnnual stretched;
    EXPECT_EQ(nullptr, CMonthStepFrequency::LibraryMonthStep(stretched));
    EXPECT_EQ(nullptr, CMonthStepFrequency::LibraryMonthStep(*GetFrequency(Freq_Weekly)));
    EXPECT_EQ(nullptr, CMonthStepFrequency::LibraryMonthStep(*GetFrequency(Freq_Daily)));
    const CMonthStepFrequency plain(5, Freq_Term, 0.0);
    EXPECT_EQ(&plain, CMonthStepFrequency::LibraryMonthStep(plain));
}
}  // namespace

namespace
{
// A walk carried from step to step must give each step's serial as the frequency's own
// step from the anchor does, and fail at the same step.
TEST(Frequency, MonthStepWalkMatchesTheDatedSteps)
{
    const CTamberDate anchors[] = {CTamberDate(2043, 1, 15), CTamberDate(2012, 2, 29), CTamberDate(2011, 8, 31),
                                   CTamberDate(2016, 12, 31), CTamberDate(2013, 11, 30), CTamberDate(1, 3, 31),
                                   CTamberDate(9999, 10, 30), CTamberDate(1900, 2, 28)};
    const CMonthStepFrequency odd5(5, Freq_Term, 0.0), odd13(13, Freq_Term, 0.0), odd25(25, Freq_Term, 0.0);
    std::vector<const CMonthStepFrequency*> kinds = {&odd5, &odd13, &odd25};
    std::vector<IPeriodFrequencyPtr> keep;
    for (int32_t code : {Freq_Annual, Freq_SemiAnnual, Freq_Quarterly, Freq_Monthly, Freq_Term, Freq_Continuous})
    {
        keep.push_back(GetFrequency(code));
        kinds.push_back(CMonthStepFrequency::LibraryMonthStep(*keep.back()));
        ASSERT_NE(nullptr, kinds.back()) << code;
    }
    for (const CMonthStepFrequency* f : kinds)
        for (const CTamberDate& a : anchors)
            for (int32_t direction : {1, -1})
            {
                CMonthStepWalk walk(*f, CTamberDate(a.GetSerial()), direction);
                for (int32_t k = 1; k <= 400; ++k)
                {
                    const int32_t n = direction * k;
                    bool datedThrew = false, walkThrew = false;
                    double dated = 0.0;
                    int32_t serial = 0;
                    try { dated = f->GetNthNextPeriodStartDate(a, n).GetSerial(); }
                    catch (const CInvalidParameterError&) { datedThrew = true; }
                    try { serial = walk.Next(); }
                    catch (const CInvalidParameterError&) { walkThrew = true; }
                    ASSERT_EQ(datedThrew, walkThrew) << f->GetMonthsInPeriod() << " " << a.ToText() << " " << n;
                    if (datedThrew)
                        break;
                    ASSERT_EQ(dated, static_cast<double>(serial))
                        << f->GetMonthsInPeriod() << " " << a.ToText() << " " << n;
                }
            }
}
}  // namespace
