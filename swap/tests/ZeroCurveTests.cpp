// The zero-curve bootstrap, through the exported MakeCashSwapZC.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <tovic/Interpolation.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include <tovic/ZeroCurve.h>

#include "ZeroCurveFactory.h"
#include "ZeroCurveTestSupport.h"

using namespace zctest;

namespace
{

// Monday 4 March 2024; spot two business days later on Wednesday 6 March.
const int32_t kV = Serial(2024, 3, 4);
const int32_t kSpot = Serial(2024, 3, 6);

int32_t Adjusted(const CurveInputs& in, int32_t anchor, int32_t months)
{
    const CTamberDate d = CMonthlyFrequency().GetNthNextPeriodStartDate(Date(anchor), months);
    return in.convention->GetAdjustedBusinessDay(d).GetWholeSerial();
}

struct Deposit
{
    int32_t start;
    int32_t maturity;
    double rate;
};

// O/N, T/N, spot 1M, 3M, 6M on actual/360, a 12M deposit maturing on the one-year date
// (ignored by the bootstrap), and annual par swaps of 1 to 10 years on actual/365.
class StandardCurve : public ::testing::Test
{
protected:
    void SetUp() override
    {
        in.valueDate = kV;
        deposits = {{kV, kV + 1, 0.0500},
                    {kV + 1, kSpot, 0.0505},
                    {kSpot, Adjusted(in, kSpot, 1), 0.0510},
                    {kSpot, Adjusted(in, kSpot, 3), 0.0520},
                    {kSpot, Adjusted(in, kSpot, 6), 0.0530}};
        for (const Deposit& d : deposits)
            in.AddCash(d.start, d.maturity, d.rate, Basis_Act_360);
        in.AddCash(kSpot, Adjusted(in, kSpot, 12), 0.0540, Basis_Act_360);
        for (int k = 1; k <= 10; ++k)
        {
            swapMaturities.push_back(Adjusted(in, kSpot, 12 * k));
            swapRates.push_back(0.0540 + 0.0010 * k);
            in.AddSwap(swapMaturities.back(), swapRates.back());
        }
    }

    CurveInputs in;
    std::vector<Deposit> deposits;
    std::vector<int32_t> swapMaturities;
    std::vector<double> swapRates;
};

TEST_F(StandardCurve, EveryDepositRepricesFromItsStart)
{
    const CallResult r = RunCurve(in, 50);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.count, 15);  // 5 deposits, 10 swaps; the one-year deposit is left out

    // DF(start) / DF(maturity) = 1 + R * days / 360, with DF(V) = 1, DF(V + 1) from the
    // overnight and DF(spot) from the tomorrow-next deposit.
    const double dfStart[] = {1.0, r.points[0].discountFactor, r.points[1].discountFactor,
                              r.points[1].discountFactor, r.points[1].discountFactor};
    for (std::size_t i = 0; i < deposits.size(); ++i)
    {
        const ZeroCurvePoint& p = r.points[i];
        const Deposit& d = deposits[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(p.maturity, d.maturity);
        EXPECT_EQ(p.days, d.maturity - kV);
        EXPECT_EQ(p.status, 0);
        EXPECT_NEAR(dfStart[i] / p.discountFactor, 1.0 + d.rate * (d.maturity - d.start) / 360.0, 1e-12);
        // The rate is the annual-compounded actual/365 zero rate of the factor.
        EXPECT_NEAR(std::pow(1.0 + p.rate, -(d.maturity - kV) / 365.0), p.discountFactor, 1e-12);
    }
}

TEST_F(StandardCurve, EveryParSwapRepricesToPar)
{
    const CallResult r = RunCurve(in, 50);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.count, 15);
    const double dfSpot = r.points[1].discountFactor;  // the tomorrow-next deposit ends at spot

    for (int k = 0; k < 10; ++k)
    {
        SCOPED_TRACE(k + 1);
        const ZeroCurvePoint& p = r.points[5 + k];
        EXPECT_EQ(p.maturity, swapMaturities[k]);
        EXPECT_EQ(p.days, swapMaturities[k] - kV);
        EXPECT_EQ(p.status, 2);
        // Fixed leg with notional 1: coupons c * accrual * DF plus the final DF equal DF(spot).
        double fixedLeg = 0.0;
        int32_t start = kSpot;
        for (int j = 0; j <= k; ++j)
        {
            const ZeroCurvePoint& q = r.points[5 + j];
            const double accrual = (q.maturity - start) / 365.0;
            fixedLeg += swapRates[k] * accrual * q.discountFactor;
            start = q.maturity;
        }
        fixedLeg += p.discountFactor;
        EXPECT_NEAR(fixedLeg, dfSpot, 1e-10);
        const int32_t previous = k == 0 ? kSpot : swapMaturities[k - 1];
        EXPECT_DOUBLE_EQ(p.years, (p.maturity - previous) / 365.0);
        EXPECT_NEAR(std::pow(1.0 + p.rate, -p.days / 365.0), p.discountFactor, 1e-12);
    }
}

TEST_F(StandardCurve, RowOrderOfTheInputsDoesNotMatter)
{
    const CallResult sorted = RunCurve(in, 50);
    std::reverse(in.cash->begin(), in.cash->end());
    std::rotate(in.swaps->begin(), in.swaps->begin() + 4, in.swaps->end());
    const CallResult shuffled = RunCurve(in, 50);
    ASSERT_TRUE(sorted.ok && shuffled.ok);
    ASSERT_EQ(sorted.count, shuffled.count);
    for (int32_t i = 0; i < sorted.count; ++i)
    {
        EXPECT_EQ(sorted.points[i].maturity, shuffled.points[i].maturity);
        EXPECT_EQ(sorted.points[i].discountFactor, shuffled.points[i].discountFactor);
        EXPECT_EQ(sorted.points[i].rate, shuffled.points[i].rate);
    }
}

TEST_F(StandardCurve, PointsBeyondTheCapacityAreDroppedAndNothingIsWrittenPastIt)
{
    const CallResult full = RunCurve(in, 50);
    ASSERT_TRUE(full.ok);
    for (int32_t capacity : {10, 1, 0, -3})
    {
        SCOPED_TRACE(capacity);
        const CallResult r = RunCurve(in, capacity);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.count, std::max(capacity, 0));
        EXPECT_TRUE(r.guardUntouched);
        for (int32_t i = 0; i < r.count; ++i)
            EXPECT_EQ(r.points[i].discountFactor, full.points[i].discountFactor);
    }
}

// Semi-annual swaps: the six-month grid point comes from the deposit curve and is not
// returned; the eighteen- and thirty-month points use par rates interpolated between
// the input swaps.
TEST(ZeroCurveSemiAnnual, GridPointsRepriceWithInterpolatedParRates)
{
    CurveInputs in;
    in.valueDate = kV;
    in.frequency = GetSwapFrequency(2);
    in.AddCash(kV, kV + 1, 0.050, Basis_Act_365F);
    in.AddCash(kV + 1, kSpot, 0.050, Basis_Act_365F);
    in.AddCash(kSpot, Adjusted(in, kSpot, 3), 0.051, Basis_Act_365F);
    in.AddCash(kSpot, Adjusted(in, kSpot, 9), 0.052, Basis_Act_365F);
    const std::vector<double> rates = {0.053, 0.055, 0.058};
    for (int k = 1; k <= 3; ++k)
        in.AddSwap(Adjusted(in, kSpot, 12 * k), rates[k - 1]);

    const CallResult r = RunCurve(in, 50);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.count, 4 + 5);  // 4 deposits; grid 6M..36M less the 6M point

    std::vector<int32_t> grid;
    for (int i = 1; i <= 6; ++i)
        grid.push_back(Adjusted(in, kSpot, 6 * i));

    // The 6M factor, from the deposit zero rates interpolated linearly by days.
    const ZeroCurvePoint& d3 = r.points[2];
    const ZeroCurvePoint& d9 = r.points[3];
    const double days6 = grid[0] - kV;
    const double rate6 = d3.rate + (d9.rate - d3.rate) * (days6 - d3.days) / (d9.days - d3.days);
    std::vector<double> df = {std::pow(1.0 + rate6, -days6 / 365.0)};
    for (int i = 1; i < 6; ++i)
    {
        ASSERT_EQ(r.points[3 + i].maturity, grid[i]);
        df.push_back(r.points[3 + i].discountFactor);
    }

    auto swapRateAt = [&](int32_t maturity) {
        const int32_t d = maturity - kV;
        for (int k = 1; k < 3; ++k)
        {
            const int32_t d1 = grid[2 * k + 1] - kV;
            if (d <= d1)
            {
                const int32_t d0 = grid[2 * k - 1] - kV;
                return rates[k - 1] + (rates[k] - rates[k - 1]) * double(d - d0) / (d1 - d0);
            }
        }
        return rates[2];
    };

    const double dfSpot = r.points[1].discountFactor;
    for (int i = 1; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        const double c = i == 1 ? rates[0] : swapRateAt(grid[i]);
        double leg = df[i];
        int32_t start = kSpot;
        for (int j = 0; j <= i; ++j)
        {
            leg += c * (grid[j] - start) / 365.0 * df[j];
            start = grid[j];
        }
        EXPECT_NEAR(leg, dfSpot, 1e-10);
    }
}

// Without a swap at or beyond one year the one-year par rate is implied from the
// deposit curve. It shows in the result only when the grid reaches past the one-year
// point: here a monthly grid from a spot date six weeks out. Each period of the implied
// rate is weighted by its own accrual (on actual/actual, weights from the value date
// would accumulate to 1/12, 2/12, ... and understate the rate several times over).
TEST(ZeroCurveImpliedOneYear, ImpliedRateFeedsTheNextGridPoint)
{
    CurveInputs in;
    in.valueDate = kV;
    in.settlementOffset = 30;  // six weeks without holidays
    in.frequency = GetSwapFrequency(4);
    in.basis = CDaysBasisFactory::GetDaysBasis(Basis_Act_Act_ISDA);
    const int32_t S = kV + 42;
    const int32_t V2 = kV + 2;

    // O/N and T/N, then deposits from V + 2 to spot and to each of the first eleven
    // monthly grid dates, so every first-year grid point sits on a deposit.
    in.AddCash(kV, kV + 1, 0.0500, Basis_Act_365F);
    in.AddCash(kV + 1, V2, 0.0500, Basis_Act_365F);
    in.AddCash(V2, S, 0.0505, Basis_Act_365F);
    std::vector<int32_t> grid;
    for (int k = 1; k <= 13; ++k)
        grid.push_back(Adjusted(in, S, k));
    for (int k = 0; k < 11; ++k)
        in.AddCash(V2, grid[k], 0.051 + 0.0002 * k, Basis_Act_365F);
    const double c12 = 0.056;
    in.AddSwap(Serial(2025, 4, 1), c12);  // before the one-year date less a day

    const CallResult r = RunCurve(in, 50);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.count, 14 + 1);  // 14 deposits and the thirteenth grid point
    const ZeroCurvePoint& last = r.points[14];
    ASSERT_EQ(last.maturity, grid[12]);

    const double dfSpot = r.points[2].discountFactor;
    std::vector<double> df;  // grid factors 0..10: the deposits'
    for (int k = 0; k < 11; ++k)
        df.push_back(r.points[3 + k].discountFactor);
    const double dfFlat = df.back();  // the deposit curve is flat beyond its end
    std::vector<double> a;
    int32_t start = S;
    for (int k = 0; k < 13; ++k)
    {
        a.push_back(in.basis->DayCountFraction(Date(start), Date(grid[k])));
        start = grid[k];
    }

    // The implied one-year rate and the bootstrapped one-year factor.
    double annuity = 0.0;
    for (int k = 0; k < 12; ++k)
        annuity += a[k] * (k < 11 ? df[k] : dfFlat);
    const double c11 = (1.0 - dfFlat) / annuity;
    double sum = 0.0;
    for (int k = 0; k < 11; ++k)
        sum += a[k] * df[k];
    const double df11 = (dfSpot - c11 * sum) / (1.0 + c11 * a[11]);
    sum += a[11] * df11;
    const double df12 = (dfSpot - c12 * sum) / (1.0 + c12 * a[12]);
    EXPECT_NEAR(last.discountFactor, df12, 1e-12);
}

TEST(ZeroCurveSingleDeposit, StartsOnValueDateOrAfterIt)
{
    struct Case
    {
        int32_t start;
        const char* what;
    };
    for (const Case& k : {Case{kV, "from the value date"}, Case{kSpot, "from spot"}})
    {
        SCOPED_TRACE(k.what);
        CurveInputs in;
        in.valueDate = kV;
        const int32_t m = Adjusted(in, k.start, 3);
        const double R = 0.05;
        in.AddCash(k.start, m, R, Basis_Act_365F);
        in.AddSwap(Adjusted(in, kSpot, 12), 0.055);
        in.AddSwap(Adjusted(in, kSpot, 24), 0.056);

        const CallResult r = RunCurve(in, 10);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.count, 3);
        const ZeroCurvePoint& p = r.points[0];
        const double t = (m - k.start) / 365.0;
        EXPECT_EQ(p.days, m - k.start);  // a lone deposit keeps its own length
        EXPECT_NEAR(p.rate, std::pow(1.0 + t * R, 1.0 / t) - 1.0, 1e-14);
        EXPECT_NEAR(p.discountFactor, std::pow(1.0 + p.rate, -(m - kV) / 365.0), 1e-14);
        if (k.start == kV)
        {
            EXPECT_NEAR(p.discountFactor, 1.0 / (1.0 + t * R), 1e-14);
        }
    }
}

TEST(ZeroCurveNoDeposits, AnnualSwapsFromTheValueDateNeedNoDeposit)
{
    CurveInputs in;
    in.valueDate = kV;
    in.settlementOffset = 0;
    in.AddSwap(Adjusted(in, kV, 12), 0.05);
    in.AddSwap(Adjusted(in, kV, 24), 0.06);
    const CallResult r = RunCurve(in, 10);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.count, 2);
    const double a1 = (r.points[0].maturity - kV) / 365.0;
    EXPECT_NEAR(r.points[0].discountFactor, 1.0 / (1.0 + 0.05 * a1), 1e-14);

    in.settlementOffset = 2;  // now the spot factor needs a deposit curve
    const CallResult missing = RunCurve(in, 10);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, STR_CollectionEmpty);
    EXPECT_TRUE(missing.rowsUntouched);
    EXPECT_EQ(missing.count, kCountSentinel);
}

// ---------------------------------------------------------------------------------
// Every input prices back to its rate on the curve as the pricing functions read it: a
// zero curve of the result's (date, rate, discount factor) rows, the rate linear between
// rows by days and held flat beyond them, whatever dates the deposits start on.

// The result as a pricing function reads its table.
CZeroCurve CurveAsRead(const std::vector<ZeroCurvePoint>& points, int32_t valueDate)
{
    CZeroCurve curve(Date(valueDate), boost::make_shared<CLinearInterpolation>());
    curve.SetStartExtrapolation(boost::make_shared<CPreviousItemInterpolation>());
    curve.SetEndExtrapolation(boost::make_shared<CNextItemInterpolation>());
    for (const ZeroCurvePoint& p : points)
        curve.Add(CZeroCurveRow(p.maturity - valueDate, p.rate, p.discountFactor));
    return curve;
}

// Thursday 2 January 2025; the swaps start two business days later, on Monday 6 January.
const int32_t kV2 = 45659;
const int32_t kSpot2 = 45663;

struct DepositLayout
{
    const char* name;
    std::vector<Deposit> deposits;  // actual/360
};

const DepositLayout kLayouts[] = {
    // Each from the spot date: the spot factor was the 3-month deposit's factor at its
    // maturity (a 1-year zero of 3.99% for a 1-year swap of 3.2%, 3.9998% par on it).
    {"from the spot date", {{kSpot2, 45753, 0.031}, {kSpot2, 45844, 0.0315}}},
    {"one from the value date to spot", {{kV2, kSpot2, 0.030}, {kSpot2, 45753, 0.031}, {kSpot2, 45844, 0.0315}}},
    {"overnight, then from spot", {{kV2, kV2 + 1, 0.030}, {kSpot2, 45753, 0.031}, {kSpot2, 45844, 0.0315}}},
    {"tomorrow-next alone, then from spot",
     {{kV2 + 1, kSpot2, 0.0305}, {kSpot2, 45753, 0.031}, {kSpot2, 45844, 0.0315}}},
    {"overnight and tomorrow-next",
     {{kV2, kV2 + 1, 0.030}, {kV2 + 1, kSpot2, 0.0305}, {kSpot2, 45753, 0.031}, {kSpot2, 45844, 0.0315}}},
    {"three against six months", {{kV2, kSpot2, 0.030}, {kSpot2, 45753, 0.031}, {45753, 45844, 0.0325}}},
    {"overnight only, the spot date past it", {{kV2, kV2 + 1, 0.030}}},
};

void PrintTo(const DepositLayout& l, std::ostream* os)
{
    *os << l.name;
}

class ZeroCurveRepricesItsInputs : public ::testing::TestWithParam<std::tuple<DepositLayout, int32_t>>
{
};

TEST_P(ZeroCurveRepricesItsInputs, EveryDepositAndSwapIsWorthNothing)
{
    const DepositLayout& layout = std::get<0>(GetParam());
    const int32_t frequency = std::get<1>(GetParam());
    CurveInputs in;
    in.valueDate = kV2;
    in.convention = GetBDC(BDC_NoAdjustment, CDateVectorPtr());
    in.frequency = GetSwapFrequency(frequency);
    for (const Deposit& d : layout.deposits)
        in.AddCash(d.start, d.maturity, d.rate, Basis_Act_360);
    const double quotes[] = {0.032, 0.0328, 0.0335, 0.0339, 0.0342};
    for (int n = 1; n <= 5; ++n)
        in.AddSwap(Adjusted(in, kSpot2, 12 * n), quotes[n - 1]);

    const CallResult r = RunCurve(in, 100);
    ASSERT_TRUE(r.ok) << r.error;
    const CZeroCurve curve = CurveAsRead(r.points, kV2);
    auto df = [&](int32_t serial) { return curve.DiscountFactor(Date(serial)); };

    // Per unit of notional: the repayment discounted less the loan discounted.
    for (const Deposit& d : layout.deposits)
        EXPECT_NEAR(df(d.maturity) * (1.0 + d.rate * (d.maturity - d.start) / 360.0), df(d.start), 1e-12)
            << "deposit " << Date(d.start).ToText() << " to " << Date(d.maturity).ToText();

    // The fixed leg of each swap, paid at every grid date on actual/365 with the final
    // repayment, is worth the spot date's factor.
    const int32_t perYear = static_cast<int32_t>(in.frequency->GetPeriodsInYear(365.0));
    const int32_t months = 12 / perYear;
    for (int n = 1; n <= 5; ++n)
    {
        double leg = 0.0;
        int32_t start = kSpot2;
        for (int k = 1; k <= n * perYear; ++k)
        {
            const int32_t end = Adjusted(in, kSpot2, months * k);
            leg += quotes[n - 1] * (end - start) / 365.0 * df(end);
            start = end;
        }
        leg += df(start);
        EXPECT_NEAR(leg, df(kSpot2), 1e-12) << n << "-year swap";
    }
}

std::string LayoutCaseName(const ::testing::TestParamInfo<std::tuple<DepositLayout, int32_t>>& info)
{
    std::string n = std::get<0>(info.param).name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    const char* const frequencies[] = {"", "_annual", "_semi_annual", "_quarterly", "_monthly"};
    return n + frequencies[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Layouts, ZeroCurveRepricesItsInputs,
                         ::testing::Combine(::testing::ValuesIn(kLayouts), ::testing::Values(1, 2, 3, 4)),
                         LayoutCaseName);

// A 1-year swap of 3.2% from spot-starting deposits: the 1-year point by hand.
TEST(ZeroCurveSpotFactor, SwapsFromSpotStartOnTheFirstDepositsRate)
{
    CurveInputs in;
    in.valueDate = kV2;
    in.convention = GetBDC(BDC_NoAdjustment, CDateVectorPtr());
    in.AddCash(kSpot2, 45753, 0.031, Basis_Act_360);
    in.AddCash(kSpot2, 45844, 0.0315, Basis_Act_360);
    in.AddSwap(46028, 0.032);
    const CallResult r = RunCurve(in, 10);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.count, 3);
    // The first deposit's rate over its days, from the value date to the spot date.
    const double z0 = std::pow(1.0 + 0.031 * 90 / 360.0, 365.0 / 90) - 1.0;
    const double dfSpot = std::pow(1.0 + z0, -4 / 365.0);
    const double df1 = dfSpot / (1.0 + 0.032 * 365 / 365.0);
    EXPECT_NEAR(r.points[2].discountFactor, df1, 1e-15);
    EXPECT_NEAR(r.points[2].rate, std::pow(df1, -365.0 / 369) - 1.0, 1e-14);
    EXPECT_LT(r.points[2].rate, 0.0325);  // it was 0.0399
}

// ---------------------------------------------------------------------------------
// Refused inputs: false, a clear text, and neither the rows nor the count touched.

struct ErrorCase
{
    const char* name;
    void (*change)(CurveInputs&);
    const char* message;
};

void AnnualCurve(CurveInputs& in)
{
    in.valueDate = kV;
    in.AddCash(kV, kV + 1, 0.05, Basis_Act_360);
    in.AddCash(kSpot, kSpot + 91, 0.05, Basis_Act_360);
    in.AddSwap(Serial(2025, 3, 6), 0.05);
    in.AddSwap(Serial(2026, 3, 6), 0.05);
}

const ErrorCase kErrorCases[] = {
    {"no swap rows", [](CurveInputs& in) { in.swaps->clear(); },
     "Error - at least one swap rate is needed to build the zero curve"},
    {"null swap rows", [](CurveInputs& in) { in.swaps.reset(); },
     "Error - at least one swap rate is needed to build the zero curve"},
    {"term frequency", [](CurveInputs& in) { in.frequency = GetSwapFrequency(8); },
     "Error - the swap frequency must have at least one period a year to build the zero curve"},
    {"swaps shorter than a year",
     [](CurveInputs& in) {
         in.swaps->clear();
         in.AddSwap(kSpot + 120, 0.05);
     },
     "Error - the last swap rate must mature at least one year after the value date"},
    {"swaps shorter than a year at a higher frequency",
     [](CurveInputs& in) {
         in.frequency = GetSwapFrequency(3);
         in.swaps->clear();
         in.AddSwap(kSpot + 300, 0.05);
     },
     "Error - the last swap rate must mature at least one year after the value date"},
    {"deposit maturing before its start",
     [](CurveInputs& in) { in.AddCash(kSpot + 30, kSpot + 20, 0.05, Basis_Act_360); },
     "Error - a cash rate must mature after its start date"},
    // Where no positive curve fits the rates, the rate the bootstrap fails at is named.
    {"par rate driving a factor below zero",
     [](CurveInputs& in) { in.swaps->back() = boost::make_shared<CSwapRateInput>(0.0, Serial(2026, 3, 6), -1.5); },
     "Error - the input rates do not give a zero curve: the swap rate of -1.5 maturing 2026/03/06 gives no positive "
     "discount factor at 2026/03/06"},
    {"par rate driving an interpolated grid point below zero",
     [](CurveInputs& in) {
         in.frequency = GetSwapFrequency(2);
         in.swaps->back() = boost::make_shared<CSwapRateInput>(0.0, Serial(2026, 3, 6), -9.0);
     },
     "Error - the input rates do not give a zero curve: the swap rate of -9 maturing 2026/03/06 gives no positive "
     "discount factor at 2025/09/08"},  // 6 September 2025 is a Saturday
    {"deposit rate with no growth",
     [](CurveInputs& in) { in.AddCash(kSpot, kSpot + 30, -15.0, Basis_Act_360); },
     "Error - the input rates do not give a zero curve: the cash rate of -15 from 2024/03/06 to 2024/04/05 gives no "
     "positive discount factor at 2024/04/05"},
    {"deposit maturing on the value date",
     [](CurveInputs& in) { in.AddCash(kV - 7, kV, 0.05, Basis_Act_360); },
     "Error - the cash rate of 0.05 from 2024/02/26 to 2024/03/04 matures on or before the value date"},
    {"null frequency", [](CurveInputs& in) { in.frequency.reset(); }, STR_NullPointer},
    {"null swap row", [](CurveInputs& in) { in.swaps->push_back(nullptr); }, STR_NullPointer},
    {"null deposit basis",
     [](CurveInputs& in) {
         in.cash->push_back(boost::make_shared<CCashRateInput>(kV, kV + 7, 0.05, BelmundDaysBasisPtr()));
     },
     STR_NullPointer},
    {"no business day in the week",
     [](CurveInputs& in) {
         auto bdc = boost::make_shared<CBDC_Following>(CDateVectorPtr());
         bdc->SetWeekDays(CWeekDays(false, false, false, false, false, false, false));
         in.convention = bdc;
     },
     STR_NoBusinessDays},
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class ZeroCurveErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(ZeroCurveErrors, FailsWithItsMessageAndWritesNothing)
{
    CurveInputs in;
    AnnualCurve(in);
    ASSERT_TRUE(RunCurve(in, 10).ok);  // the unchanged inputs build
    GetParam().change(in);
    const CallResult r = RunCurve(in, 10);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, GetParam().message);
    EXPECT_EQ(r.count, kCountSentinel);
    EXPECT_TRUE(r.rowsUntouched);
    EXPECT_TRUE(r.errorTailUntouched);
}

INSTANTIATE_TEST_SUITE_P(Inputs, ZeroCurveErrors, ::testing::ValuesIn(kErrorCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(ZeroCurveOutput, MissingBufferOrCountIsRefused)
{
    CurveInputs in;
    AnnualCurve(in);
    char error[kBelmundErrorTextSize];
    int32_t count = kCountSentinel;
    TRowBuffer noRows{nullptr, 5};
    EXPECT_FALSE(MakeCashSwapZC(in.valueDate, in.cash, in.swaps, 2, in.convention, in.basis,
                                in.frequency, &noRows, &count, error));
    EXPECT_STREQ(error, "Error - the row buffer has a capacity but no rows");
    EXPECT_EQ(count, kCountSentinel);

    ZeroCurvePoint rows[4];
    TRowBuffer buffer{rows, 4};
    EXPECT_FALSE(MakeCashSwapZC(in.valueDate, in.cash, in.swaps, 2, in.convention, in.basis,
                                in.frequency, &buffer, nullptr, error));
    EXPECT_STREQ(error, "Error - no row count was supplied for the results");
    EXPECT_FALSE(MakeCashSwapZC(in.valueDate, in.cash, in.swaps, 2, in.convention, in.basis,
                                in.frequency, nullptr, &count, error));
    EXPECT_STREQ(error, "Error - no row buffer was supplied for the results");

    TRowBuffer empty{nullptr, 0};  // no rows wanted: fine
    EXPECT_TRUE(MakeCashSwapZC(in.valueDate, in.cash, in.swaps, 2, in.convention, in.basis,
                               in.frequency, &empty, &count, nullptr));
    EXPECT_EQ(count, 0);
}

}  // namespace

// Annual swaps on actual/365L from a spot date on the value date, unadjusted. A
// period's year is its coupon year: 366 when it holds 29 February, else 365, whatever
// its end year; the end-year rule gave 366/365 to 18 Feb 2024 - 18 Feb 2025 and 365/366
// to 18 Feb 2023 - 18 Feb 2024. The first swap at or after one year (the two-year rate
// c2) is the one-year rate. By hand, each t the period's fraction: F1 = 1 / (1 + c2 t1),
// F2 = (1 - c2 t1 F1) / (1 + c2 t2), F3 = (1 - c3 (t1 F1 + t2 F2)) / (1 + c3 t3).
// Act/365F keeps its actual days over 365.
struct CouponYearCase
{
    const char* name;
    DaysBasisEnum basis;
    int32_t spot;
    double t[3];  // the fractions of the three annual periods from the spot date
    double w;     // the first period's weight in the implied one-year rate
};

const double kIsdaFirstYear = (Serial(2025, 1, 1) - Serial(2024, 2, 18)) / 366.0 +
                              (Serial(2025, 2, 18) - Serial(2025, 1, 1)) / 365.0;

const CouponYearCase kCouponYearCases[] = {
    {"365L first period holding 29 Feb, ending in a common year", Basis_Act_365L, Serial(2024, 2, 18),
     {1.0, 1.0, 1.0}, 1.0},
    {"365L first period without 29 Feb, ending in a leap year", Basis_Act_365L, Serial(2023, 2, 18),
     {1.0, 1.0, 1.0}, 1.0},
    {"365L first period holding 29 Feb, ending in a leap year", Basis_Act_365L, Serial(2023, 3, 1),
     {1.0, 1.0, 1.0}, 1.0},
    {"365L third period holding 29 Feb, ending in a leap year", Basis_Act_365L, Serial(2021, 3, 1),
     {1.0, 1.0, 1.0}, 1.0},
    {"Act/365F first period holding 29 Feb", Basis_Act_365F, Serial(2024, 2, 18), {366.0 / 365.0, 1.0, 1.0}, 1.0},
    {"actual/actual ISDA first period holding 29 Feb", Basis_Act_Act_ISDA, Serial(2024, 2, 18),
     {kIsdaFirstYear, 1.0, 1.0}, kIsdaFirstYear},
};

int32_t MonthsAfter(int32_t serial, int32_t months)
{
    const CTamberDate d = Date(serial);
    const int32_t m = d.GetMonth() - 1 + months;
    return Serial(d.GetYear() + m / 12, m % 12 + 1, d.GetDay());
}

TEST(ZeroCurveCouponYear, AnnualSwapPeriodsCountTheirCouponYear)
{
    for (const CouponYearCase& c : kCouponYearCases)
    {
        SCOPED_TRACE(c.name);
        CurveInputs in;
        in.valueDate = c.spot;
        in.settlementOffset = 0;
        in.convention = GetBDC(BDC_NoAdjustment, CDateVectorPtr());
        in.basis = CDaysBasisFactory::GetDaysBasis(c.basis);
        in.frequency = GetSwapFrequency(1);
        in.AddCash(c.spot, MonthsAfter(c.spot, 3), 0.040, Basis_Act_365F);
        in.AddCash(c.spot, MonthsAfter(c.spot, 6), 0.041, Basis_Act_365F);
        const double c2 = 0.045, c3 = 0.047;
        in.AddSwap(MonthsAfter(c.spot, 24), c2);
        in.AddSwap(MonthsAfter(c.spot, 36), c3);

        const CallResult r = RunCurve(in, 20);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.count, 5);  // two deposits, the one-, two- and three-year points
        const double F1 = 1.0 / (1.0 + c2 * c.t[0]);
        const double F2 = (1.0 - c2 * c.t[0] * F1) / (1.0 + c2 * c.t[1]);
        const double F3 = (1.0 - c3 * (c.t[0] * F1 + c.t[1] * F2)) / (1.0 + c3 * c.t[2]);
        const double expected[3] = {F1, F2, F3};
        for (int k = 0; k < 3; ++k)
        {
            const ZeroCurvePoint& p = r.points[static_cast<std::size_t>(2 + k)];
            EXPECT_EQ(p.maturity, MonthsAfter(c.spot, 12 * (k + 1)));
            EXPECT_NEAR(p.years, c.t[k], 1e-15) << "year " << k + 1;
            EXPECT_NEAR(p.discountFactor, expected[k], 1e-13) << "year " << k + 1;
        }
    }
}

// The implied one-year rate of an annual grid from a deposit curve: (1 - D) / (w D),
// with D the deposit factor at one year and w the period's coupon-year fraction.
TEST(ZeroCurveCouponYear, ImpliedOneYearRateWeighsTheCouponYear)
{
    const belmund::CZeroCurveFactory factory(boost::make_shared<belmund::CStandardBootStrapMethod>(),
                                             boost::make_shared<belmund::CZCLinearInputInterpolation>());
    const BelmundFrequencyPtr annual = GetSwapFrequency(1);
    for (const CouponYearCase& c : kCouponYearCases)
    {
        SCOPED_TRACE(c.name);
        const int32_t m = MonthsAfter(c.spot, 12);
        const double D = 0.95;
        belmund::CZeroCurvePoints deposits(1);
        deposits[0].maturity = m;
        deposits[0].days = m - c.spot;
        deposits[0].discountFactor = D;
        deposits[0].rate = std::pow(D, -365.0 / (m - c.spot)) - 1.0;
        belmund::CZeroCurvePoints grid = deposits;
        const BelmundDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(c.basis);
        const double rate = factory.ImplyOneYearSwapRate(c.spot, c.spot, 1, deposits, grid, *annual, *basis);
        EXPECT_NEAR(rate, (1.0 - D) / (c.w * D), 1e-15);
    }
}
