// CZeroCurve: discount factors, interpolation switch, forward rates, shifts and errors.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tovic/ZeroCurve.h"
#include "tovic/TamberError.h"

namespace {

const double kBase = 40000.0;

CTamberDate Day(int32_t d) { return CTamberDate(kBase + d); }

// Rows: 91d 4%, 182d 4.5%, 365d 5% (rate and factor 1/1.05 given), 730d factor 0.9 only.
// Flat extrapolation at both ends, as the worksheet readers set it.
class ZeroCurveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        curve.reset(new CZeroCurve(CTamberDate(kBase)));
        curve->SetInterpolateDiscountFactors(false);
        curve->Add(CZeroCurveRow(91, 0.04, true));
        curve->Add(CZeroCurveRow(182, 0.045, true));
        curve->Add(CZeroCurveRow(365, 0.05, 1.0 / 1.05));
        curve->Add(CZeroCurveRow(730, 0.9, false));
        curve->SetStartExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CPreviousItemInterpolation));
        curve->SetEndExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CNextItemInterpolation));
    }
    boost::shared_ptr<CZeroCurve> curve;
};

// DF = (1 + r)^(-d/365), r = DF^(-365/d) - 1 (annual compounding, actual/365).
// Tolerance 1e-15 on factors and rates.
TEST_F(ZeroCurveTest, RowsCarryBothFiguresByTheAnnualFormula)
{
    EXPECT_NEAR(curve->DiscountFactor(Day(91)), std::pow(1.04, -91.0 / 365.0), 1e-15);
    EXPECT_NEAR(curve->DiscountFactor(Day(365)), 0.952380952380952381, 1e-15);
    // 0.9^(-1/2) - 1
    EXPECT_NEAR(curve->Rate(Day(730)), 0.0540925533894598, 1e-15);
    EXPECT_EQ(curve->DiscountFactor(Day(730)), 0.9);
    EXPECT_EQ(curve->DiscountFactor(CTamberDate(kBase)), 1.0);
}

TEST_F(ZeroCurveTest, InterpolatesRatesLinearlyBetweenRows)
{
    // Day 273 lies 91/183 of the way from 182 (4.5%) to 365 (5%).
    const double r = 0.045 + 0.005 * 91.0 / 183.0;
    EXPECT_NEAR(curve->Rate(Day(273)), r, 1e-15);
    EXPECT_NEAR(curve->DiscountFactor(Day(273)), std::pow(1.0 + r, -273.0 / 365.0), 1e-15);
    // A fraction of a day reads the whole day.
    EXPECT_EQ(curve->Rate(CTamberDate(kBase + 273.7)), curve->Rate(Day(273)));
}

TEST_F(ZeroCurveTest, SwitchInterpolatesDiscountFactors)
{
    curve->SetInterpolateDiscountFactors(true);
    const double df182 = std::pow(1.045, -182.0 / 365.0), df365 = 1.0 / 1.05;
    const double df = df182 + (df365 - df182) * 91.0 / 183.0;
    EXPECT_NEAR(curve->DiscountFactor(Day(273)), df, 1e-15);
    EXPECT_NEAR(curve->Rate(Day(273)), std::pow(df, -365.0 / 273.0) - 1.0, 1e-15);
    // The two ways differ between rows and agree on them.
    curve->SetInterpolateDiscountFactors(false);
    EXPECT_GT(std::fabs(curve->DiscountFactor(Day(273)) - df), 1e-7);
    EXPECT_EQ(curve->DiscountFactor(Day(182)), df182);
}

TEST_F(ZeroCurveTest, ExtrapolatesRatesFlatOutsideTheRows)
{
    for (bool dfs : {false, true})
    {
        curve->SetInterpolateDiscountFactors(dfs);
        EXPECT_NEAR(curve->Rate(Day(30)), 0.04, 1e-16);
        EXPECT_NEAR(curve->DiscountFactor(Day(30)), std::pow(1.04, -30.0 / 365.0), 1e-15);
        const double r730 = std::pow(0.9, -0.5) - 1.0;
        EXPECT_NEAR(curve->DiscountFactor(Day(1095)), std::pow(1.0 + r730, -3.0), 1e-15);
    }
}

TEST_F(ZeroCurveTest, ForwardDiscountFactorsChain)
{
    const int32_t points[] = {0, 30, 91, 150, 273, 400, 730, 900};
    for (bool dfs : {false, true})
    {
        curve->SetInterpolateDiscountFactors(dfs);
        for (int32_t a : points)
            for (int32_t b : points)
                for (int32_t c : points)
                {
                    const double whole = curve->DiscountFactor(Day(a), Day(c));
                    const double chained = curve->DiscountFactor(Day(a), Day(b)) *
                                           curve->DiscountFactor(Day(b), Day(c));
                    EXPECT_NEAR(whole, chained, 1e-14) << a << " " << b << " " << c;
                }
    }
}

TEST_F(ZeroCurveTest, ForwardRateIsSimpleRateFromTheFactors)
{
    const double df182 = std::pow(1.045, -182.0 / 365.0), df365 = 1.0 / 1.05;
    const double simple = (df182 / df365 - 1.0) * 365.0 / 183.0;
    EXPECT_NEAR(curve->ForwardRate(Day(182), Day(365), 365.0), simple, 1e-15);
    EXPECT_NEAR(curve->ForwardRate(Day(0), Day(182), Day(365), 365.0), simple, 1e-15);
    // With a 30/360-style count of 180 days in a 360-day year.
    EXPECT_NEAR(curve->ForwardRate(Day(0), Day(182), Day(365), 180.0, 360.0),
                (df182 / df365 - 1.0) * 2.0, 1e-15);
}

TEST_F(ZeroCurveTest, RestatesTheZeroRate)
{
    // Continuous on actual/365 over 365 days: ln(1.05); over 730 days: -ln(0.9)/2.
    const IDaysBasisPtr act365 = CDaysBasisFactory::GetDaysBasis(Basis_Act_365F);
    const IPeriodFrequencyPtr continuous = GetFrequency(Freq_Continuous);
    EXPECT_NEAR(curve->Rate(Day(365), continuous, act365), std::log(1.05), 1e-15);
    EXPECT_NEAR(curve->Rate(Day(730), continuous, act365), -std::log(0.9) / 2.0, 1e-15);
    // Semi-annual on actual/360 over 365 days: the same growth 1.05.
    const IDaysBasisPtr act360 = CDaysBasisFactory::GetDaysBasis(Basis_Act_360);
    const double t = 365.0 / 360.0;
    EXPECT_NEAR(curve->Rate(Day(365), GetFrequency(Freq_SemiAnnual), act360),
                2.0 * (std::pow(1.05, 1.0 / (2.0 * t)) - 1.0), 1e-15);
}

TEST_F(ZeroCurveTest, WalksItsRows)
{
    EXPECT_EQ(curve->Count(), 4);
    CZeroCurveRow row = curve->First();
    EXPECT_EQ(row.GetDayIndex(), 91);
    row = curve->Next(Day(row.GetDayIndex()));
    EXPECT_EQ(row.GetDayIndex(), 182);
    row = curve->Next(Day(200));
    EXPECT_EQ(row.GetDayIndex(), 365);
    EXPECT_EQ(curve->Last().GetDayIndex(), 730);
    EXPECT_THROW(curve->Next(Day(730)), CZeroCurveError);
    EXPECT_THROW(curve->GetRow(4), CInvalidIndexError);
}

TEST_F(ZeroCurveTest, ShiftMakesAnIndependentShiftedCopy)
{
    const boost::shared_ptr<IRate> shifted = curve->Shift(10.0);
    const boost::shared_ptr<CZeroCurve> up = boost::dynamic_pointer_cast<CZeroCurve>(shifted);
    ASSERT_TRUE(up);
    EXPECT_NE(up.get(), curve.get());
    for (int32_t i = 0; i < curve->Count(); ++i)
    {
        const CZeroCurveRow a = curve->GetRow(i), b = up->GetRow(i);
        EXPECT_NEAR(b.GetRate(), a.GetRate() + 0.001, 1e-15);
        EXPECT_NEAR(b.GetDiscountFactor(), std::pow(1.0 + b.GetRate(), -a.GetDayIndex() / 365.0),
                    1e-15);
    }
    // The source is unchanged, and moving it leaves the copy alone.
    EXPECT_NEAR(curve->Rate(Day(91)), 0.04, 1e-17);
    curve->ShiftCurve(-50.0);
    EXPECT_NEAR(up->Rate(Day(91)), 0.041, 1e-15);
    // The shifting constructor gives the same copy.
    const CZeroCurve down(curve, 50.0);
    EXPECT_NEAR(down.Rate(Day(91)), 0.04, 1e-15);
    EXPECT_THROW(CZeroCurve(boost::shared_ptr<CZeroCurve>(), 1.0), CInvalidParameterError);
}

// A shifted row's factor is DF * ((1 + r) / (1 + r + x))^(d/365), the same bits however
// it is read: at the row's day, from its row, on a copy, once factors are interpolated,
// and after a row is added.
TEST_F(ZeroCurveTest, ShiftedRowFactorsAgreeHoweverRead)
{
    const CZeroCurve up(*curve, -7.0);
    CZeroCurve interpolatingFactors(*curve, -7.0);
    interpolatingFactors.SetInterpolateDiscountFactors(true);
    CZeroCurve added(*curve, -7.0);
    added.Add(CZeroCurveRow(1095, 0.055, true));
    for (int32_t i = 0; i < curve->Count(); ++i)
    {
        const CZeroCurveRow a = curve->GetRow(i);
        const double rs = a.GetRate() - 0.0007;
        const double expected =
            a.GetDiscountFactor() * std::pow((1.0 + a.GetRate()) / (1.0 + rs), a.GetDayIndex() / 365.0);
        const CTamberDate day = Day(a.GetDayIndex());
        EXPECT_EQ(up.DiscountFactor(day), expected) << i;
        EXPECT_EQ(up.GetRow(i).GetDiscountFactor(), expected) << i;
        EXPECT_EQ(CZeroCurve(up).DiscountFactor(day), expected) << i;
        EXPECT_EQ(interpolatingFactors.DiscountFactor(day), expected) << i;
        EXPECT_EQ(interpolatingFactors.GetRow(i).GetDiscountFactor(), expected) << i;
        EXPECT_EQ(added.DiscountFactor(day), expected) << i;
    }
    EXPECT_EQ(up.First().GetDiscountFactor(), interpolatingFactors.First().GetDiscountFactor());
    EXPECT_EQ(up.Last().GetDiscountFactor(), interpolatingFactors.Last().GetDiscountFactor());
    EXPECT_EQ(up.Next(Day(100)).GetDiscountFactor(), interpolatingFactors.Next(Day(100)).GetDiscountFactor());
}

// A shift whose row factor would not be a finite number is refused when it is made,
// and leaves the curve as it was: over 164 years a rate taken to -98.99% grows a
// factor past the largest double.
TEST(ZeroCurve, ShiftOverflowingARowFactorIsRefused)
{
    CZeroCurve curve{CTamberDate(kBase)};
    curve.SetInterpolateDiscountFactors(false);
    curve.Add(CZeroCurveRow(365, 0.01, true));
    curve.Add(CZeroCurveRow(60000, 0.01, true));
    const auto refused = [](const std::function<void()>& shift) {
        try
        {
            shift();
        }
        catch (const CZeroCurveError& e)
        {
            return std::string(e.what()).find("shifted discount factor is not a finite number") !=
                   std::string::npos;
        }
        return false;
    };
    EXPECT_TRUE(refused([&] { curve.ShiftCurve(-9999.0); }));
    EXPECT_TRUE(refused([&] { curve.Shift(-9999.0); }));
    EXPECT_TRUE(refused([&] { CZeroCurve copy(curve, -9999.0); }));
    EXPECT_EQ(curve.GetShift(), 0.0);
    EXPECT_EQ(curve.DiscountFactor(Day(60000)), std::pow(1.01, -60000.0 / 365.0));
    // Short of the overflow the shift is made.
    EXPECT_NO_THROW(curve.ShiftCurve(-9000.0));
    EXPECT_TRUE(std::isfinite(curve.DiscountFactor(Day(60000))));
}

TEST_F(ZeroCurveTest, ShiftCurveUpThenDownRestores)
{
    const int32_t days[] = {30, 91, 273, 365, 600, 730, 1000};
    double rates[7], dfs[7];
    for (int i = 0; i < 7; ++i)
    {
        rates[i] = curve->Rate(Day(days[i]));
        dfs[i] = curve->DiscountFactor(Day(days[i]));
    }
    for (double x : {1.0, -1.0, 2.0, 10.0, 0.5})
    {
        curve->ShiftCurve(x);
        EXPECT_NEAR(curve->Rate(Day(91)), 0.04 + x * 1e-4, 1e-15);
        curve->ShiftCurve(-x);
        for (int i = 0; i < 7; ++i)
        {
            EXPECT_NEAR(curve->Rate(Day(days[i])), rates[i], 1e-15);
            EXPECT_NEAR(curve->DiscountFactor(Day(days[i])), dfs[i], 1e-15);
        }
    }
}

TEST(ZeroCurve, RefusesBadRows)
{
    CZeroCurve curve{CTamberDate(kBase)};
    EXPECT_THROW(curve.Add(CZeroCurveRow(10, 0.0, false)), CZeroCurveError);   // DF 0
    EXPECT_THROW(curve.Add(CZeroCurveRow(10, -0.2, false)), CZeroCurveError);  // DF < 0
    EXPECT_THROW(curve.Add(CZeroCurveRow(0, 0.99, false)), CZeroCurveError);   // DF-only at 0
    EXPECT_THROW(curve.Add(CZeroCurveRow(10, -1.0, true)), CZeroCurveError);   // -100%
    EXPECT_THROW(curve.Add(CZeroCurveRow(10, std::nan(""), true)), CZeroCurveError);
    EXPECT_THROW(curve.Add(static_cast<CZeroCurveRow*>(nullptr)), CInvalidParameterError);
    curve.Add(new CZeroCurveRow(10, 0.03, true));  // the curve takes the heap row
    EXPECT_THROW(curve.Add(CZeroCurveRow(10, 0.03, true)), CZeroCurveError);  // repeat
    EXPECT_THROW(curve.Add(CZeroCurveRow(5, 0.03, true)), CZeroCurveError);   // earlier
    EXPECT_EQ(curve.Count(), 1);
    // A shift to or below -100% is refused and leaves the curve as it was.
    EXPECT_THROW(curve.ShiftCurve(-10300.0), CZeroCurveError);
    EXPECT_NEAR(curve.Rate(Day(10)), 0.03, 1e-17);
}

TEST(ZeroCurve, EmptyOrOutOfRangeIsAnError)
{
    CZeroCurve curve{CTamberDate(kBase)};
    EXPECT_THROW(curve.Rate(Day(10)), CZeroCurveError);
    EXPECT_THROW(curve.DiscountFactor(Day(10)), CZeroCurveError);
    EXPECT_THROW(curve.First(), CZeroCurveError);
    EXPECT_THROW(curve.Last(), CZeroCurveError);
    curve.Add(CZeroCurveRow(30, 0.03, true));
    curve.Add(CZeroCurveRow(60, 0.035, true));
    // No extrapolation set: dates outside the rows are refused, never guessed.
    EXPECT_THROW(curve.Rate(Day(10)), CZeroCurveError);
    EXPECT_THROW(curve.DiscountFactor(Day(61)), CZeroCurveError);
    EXPECT_EQ(curve.DiscountFactor(Day(0)), 1.0);  // nothing to discount over
    EXPECT_NO_THROW(curve.Rate(Day(45)));
    EXPECT_THROW(curve.SetEndExtrapolation(boost::shared_ptr<IInterpolationMethod>()),
                 CInvalidParameterError);
}

TEST(ZeroCurve, RowsBeforeTheBaseDate)
{
    CZeroCurve curve{CTamberDate(kBase)};
    curve.SetInterpolateDiscountFactors(false);
    curve.Add(CZeroCurveRow(-30, 0.03, true));
    curve.Add(CZeroCurveRow(30, 0.03, true));
    // A past date's factor from the base is above 1: (1.03)^(30/365).
    EXPECT_NEAR(curve.DiscountFactor(Day(-30)), std::pow(1.03, 30.0 / 365.0), 1e-15);
    EXPECT_EQ(curve.DiscountFactor(Day(0)), 1.0);
    EXPECT_NEAR(curve.Rate(Day(0)), 0.03, 1e-16);
}

// A curve remembers the discount factors it has worked out. After each change below,
// a curve that had answered before the change must give exactly what a curve built
// afresh in the new state gives. Each sweep asks for fewer days than the curve keeps,
// at a step that lands on row days and between them, so most answers after a change
// could come from memory; the last change sweeps densely, where days displace one
// another in memory.
TEST(ZeroCurve, RememberedDiscountFactorsFollowEveryChange)
{
    typedef std::function<void(CZeroCurve&)> TChange;
    const boost::shared_ptr<IInterpolationMethod> previous(new CPreviousItemInterpolation);
    const boost::shared_ptr<IInterpolationMethod> next(new CNextItemInterpolation);
    const boost::shared_ptr<IInterpolationMethod> linear(new CLinearInterpolation);
    const std::vector<TChange> changes = {
        [](CZeroCurve& c) {
            c.SetInterpolateDiscountFactors(false);
            c.Add(CZeroCurveRow(91, 0.04, true));
            c.Add(CZeroCurveRow(365, 0.05, true));
        },
        [&](CZeroCurve& c) { c.SetEndExtrapolation(next); },
        [&](CZeroCurve& c) { c.SetStartExtrapolation(previous); },
        [](CZeroCurve& c) { c.Add(CZeroCurveRow(730, 0.9, false)); },  // moves the end
        [](CZeroCurve& c) { c.SetInterpolateDiscountFactors(true); },
        [&](CZeroCurve& c) { c.SetInterpolation(previous); },
        [](CZeroCurve& c) { c.ShiftCurve(25.0); },
        [](CZeroCurve& c) { c.SetInterpolateDiscountFactors(false); },
        [&](CZeroCurve& c) { c.SetInterpolation(linear); },
        [&](CZeroCurve& c) { c.SetEndExtrapolation(linear); },
        [](CZeroCurve& c) { c.ShiftCurve(-25.0); },
    };
    int32_t step = 13;
    const auto sweep = [&step](const CZeroCurve& c, std::vector<double>& out) {
        out.clear();
        for (int32_t d = -39; d <= 1200; d += step)
        {
            double df = -1.0;  // stands for a refused day
            try
            {
                df = c.DiscountFactor(Day(d));
            }
            catch (const CZeroCurveError&)
            {
            }
            out.push_back(df);
        }
    };
    CZeroCurve warm{CTamberDate(kBase)};
    std::vector<double> seen, again, expected;
    for (std::size_t k = 0; k < changes.size(); ++k)
    {
        if (k + 1 == changes.size())
            step = 1;
        changes[k](warm);
        CZeroCurve fresh{CTamberDate(kBase)};
        for (std::size_t j = 0; j <= k; ++j)
            changes[j](fresh);
        sweep(fresh, expected);
        sweep(warm, seen);
        sweep(warm, again);  // now every answer comes from memory
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            ASSERT_EQ(seen[i], expected[i]) << "change " << k << ", day " << -39 + step * static_cast<int>(i);
            ASSERT_EQ(again[i], expected[i]) << "change " << k << ", day " << -39 + step * static_cast<int>(i);
        }
        // A copy carries what was remembered, and it still holds for the copy.
        const CZeroCurve copy(warm);
        sweep(copy, seen);
        EXPECT_EQ(seen, expected) << "copy after change " << k;
        // The shifting copy starts afresh.
        const CZeroCurve up(warm, 10.0);
        CZeroCurve upFresh{CTamberDate(kBase)};
        for (std::size_t j = 0; j <= k; ++j)
            changes[j](upFresh);
        upFresh.ShiftCurve(10.0);
        std::vector<double> upSeen, upExpected;
        sweep(up, upSeen);
        sweep(upFresh, upExpected);
        EXPECT_EQ(upSeen, upExpected) << "shifted copy after change " << k;
    }
}

// A day the curve cannot answer is refused every time it is asked, not remembered.
TEST(ZeroCurve, RefusedDayStaysRefused)
{
    CZeroCurve curve{CTamberDate(kBase)};
    curve.SetInterpolateDiscountFactors(false);
    curve.Add(CZeroCurveRow(30, 0.03, true));
    curve.Add(CZeroCurveRow(60, 0.03, true));
    EXPECT_THROW(curve.DiscountFactor(Day(90)), CZeroCurveError);
    EXPECT_THROW(curve.DiscountFactor(Day(90)), CZeroCurveError);
    curve.SetEndExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CNextItemInterpolation));
    EXPECT_EQ(curve.DiscountFactor(Day(90)), std::pow(1.03, -90.0 / 365.0));
}

}  // namespace
