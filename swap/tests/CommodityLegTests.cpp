// Commodity swap legs: values against an independent discounting of price times
// quantity, the price risk, the schedules and their row limits, and the checks.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tovic/Strings.h>

#include "CommodityLegTestSupport.h"

using namespace legtest;

namespace
{

// A two-year quarterly leg from 15 January 2024, unadjusted, built forward: its
// payments fall on the eight period starts.
struct CommodityLegTest : ::testing::Test
{
    // Value and settlement coincide and precede the effective date, so by default all eight period
    // starts count as future payments. Tests change these members before calling a helper, because
    // the helpers read them at the time of the call.
    int32_t value = Day(2024, 1, 10);
    int32_t settlement = Day(2024, 1, 10);
    int32_t effective = Day(2024, 1, 15);
    int32_t maturity = Day(2026, 1, 15);
    int32_t frequency = 3;  // quarterly
    int32_t bdc = 1;        // no adjustment
    double price = 80.0;
    double quantity = 1000.0;
    // The reference sums use z while the exports discount with curve, so the two must state the
    // same rate. A test that replaces one has to keep the other in step.
    double z = 0.05;
    BelmundRatePtr curve = Flat(0.05);

    // The dates are written out rather than derived from effective, maturity and frequency, so
    // that they do not depend on the schedule code under test. A test that changes any of those
    // three members can no longer compare against this list.
    std::vector<int32_t> PeriodStarts() const
    {
        return {Day(2024, 1, 15), Day(2024, 4, 15), Day(2024, 7, 15), Day(2024, 10, 15),
                Day(2025, 1, 15), Day(2025, 4, 15), Day(2025, 7, 15), Day(2025, 10, 15)};
    }

    // Independent reference: each payment on a period start after the settlement date,
    // discounted from the settlement date.
    double SumOfDiscountFactors() const
    {
        double sum = 0.0;
        // The comparison is strict: a payment falling on the settlement date itself adds nothing.
        // With settlement on 15 April 2024 the sum starts at 15 July and has six terms.
        for (int32_t start : PeriodStarts())
            if (start > settlement)
                sum += AnnualDF(z, settlement, start);
        return sum;
    }

    // Runs the floating leg with the fixture's current terms. The text buffer starts zeroed, so
    // error comes back empty when the export writes no message. The caller chooses the starting
    // value of recorded, which lets a test notice a figure that was not written.
    bool Floating(BondPriceResult& r, double& recorded, std::string& error)
    {
        char text[kBelmundErrorTextSize] = {};
        const bool ok = CommodityFloatingLeg(value, settlement, effective, 0, 0, maturity, frequency, bdc, true,
                                             Flat(quantity), Flat(price), curve, NoHolidays(), &recorded, &r,
                                             text);
        error = text;
        return ok;
    }

    // The fixed counterpart of Floating, with the same terms, so the two forms can be compared
    // directly. It hands back two recorded figures, the annuity and the ratio, where the floating
    // form has one.
    bool Fixed(BondPriceResult& r, double& annuity, double& ratio, std::string& error)
    {
        char text[kBelmundErrorTextSize] = {};
        const bool ok = CommodityFixedLeg(value, settlement, effective, 0, 0, maturity, frequency, bdc, true,
                                          Flat(quantity), Flat(price), curve, NoHolidays(), &annuity, &ratio,
                                          &r, text);
        error = text;
        return ok;
    }
};

// Tolerance of the value checks: relative 1e-10 of the leg value (the figures differ
// only by the order of summation).
constexpr double kRelTol = 1e-10;

TEST_F(CommodityLegTest, FloatingLegValueIsPriceTimesQuantityDiscounted)
{
    BondPriceResult r{};
    // A correct value is positive, so a figure left unwritten would stay at -1 and fail the
    // comparison below.
    double recorded = -1.0;
    std::string error;
    ASSERT_TRUE(Floating(r, recorded, error)) << error;

    // Each payment is 80 * 1000 = 80000 before discounting. The first one, five days after
    // settlement, is worth 80000 * 1.05^(-5/365), about 79946.55.
    const double expected = price * quantity * SumOfDiscountFactors();
    EXPECT_NEAR(r.DirtyAmount, expected, expected * kRelTol);
    EXPECT_NEAR(recorded, expected, expected * kRelTol);
    EXPECT_DOUBLE_EQ(r.Yield, 0.0);

    // Price risk: a price one unit of the fourth decimal higher adds quantity * 1e-4
    // per payment, so PVBP = -(1e-4 * quantity * sum of DF); no rate duration.
    const double pvbp = -1e-4 * quantity * SumOfDiscountFactors();
    // The tolerance is relative 1e-6, wider than the one for values. Each payment contributes 1e-4
    // * 1000 = 0.1 before discounting, so eight of them keep the figure between -0.8 and 0.
    EXPECT_NEAR(r.PVBP, pvbp, std::fabs(pvbp) * 1e-6);
    EXPECT_EQ(r.MacaulayDuration, 0.0);
    EXPECT_EQ(r.ModifiedDuration, 0.0);
    EXPECT_EQ(r.Convexity, 0.0);
}

TEST_F(CommodityLegTest, FixedLegRecordsTheQuantityAnnuity)
{
    BondPriceResult r{};
    // Both figures start at -1, which neither expected result can equal: the annuity is positive
    // and the ratio is 0.
    double annuity = -1.0, ratio = -1.0;
    std::string error;
    ASSERT_TRUE(Fixed(r, annuity, ratio, error)) << error;

    const double sumDF = SumOfDiscountFactors();
    // The leg value is the annuity checked below times the price of 80, so the two checks together
    // tie the recorded figure to the valuation.
    EXPECT_NEAR(r.DirtyAmount, price * quantity * sumDF, price * quantity * sumDF * kRelTol);
    // The annuity is the value per unit of price; a leg without face value has no
    // principal, so its ratio is 0.
    EXPECT_NEAR(annuity, quantity * sumDF, quantity * sumDF * kRelTol);
    EXPECT_DOUBLE_EQ(ratio, 0.0);
    EXPECT_NEAR(r.PVBP, -1e-4 * quantity * sumDF, 1e-4 * quantity * sumDF * 1e-6);
    EXPECT_EQ(r.Convexity, 0.0);
}

TEST_F(CommodityLegTest, ZeroCurveDiscountsFromTheSettlementDate)
{
    // Curve based on the value date, settlement a week later: each payment is worth
    // DF(payment) / DF(settlement) at settlement.
    settlement = Day(2024, 1, 17);
    // The curve is based on the value date, not on settlement, so its factors have to be rebased.
    // Moving settlement to 17 January also drops the 15 January payment, which leaves seven.
    curve = FlatZeroCurve(value, z);
    BondPriceResult r{};
    double recorded = 0.0;
    std::string error;
    ASSERT_TRUE(Floating(r, recorded, error)) << error;

    // The sum is built here as a ratio of two factors from the value date. At a flat rate this
    // equals the direct factor from settlement: the seven days between the two dates cancel.
    double expected = 0.0;
    for (int32_t start : PeriodStarts())
        if (start > settlement)
            expected += price * quantity * AnnualDF(z, value, start) / AnnualDF(z, value, settlement);
    EXPECT_NEAR(r.DirtyAmount, expected, expected * kRelTol);
}

TEST_F(CommodityLegTest, RecordedFiguresComeFromTheValuationThatRan)
{
    // The value date lies before the final period, the settlement date inside it: the
    // two dates would choose different calculators, and only the one the note runs
    // (chosen by the value date) records figures.
    value = Day(2025, 7, 1);
    // Only the 15 October 2025 start lies after this settlement date, so the expected value has a
    // single term: 25 days of discounting, 80000 * 1.05^(-25/365), or about 79733.10.
    settlement = Day(2025, 9, 20);
    BondPriceResult r{};
    // The -1 starting values matter here: if the figures were recorded by a calculator other than
    // the one that ran, these would keep -1 or hold a value that disagrees with DirtyAmount.
    double recorded = -1.0, annuity = -1.0, ratio = -1.0;
    std::string error;
    ASSERT_TRUE(Floating(r, recorded, error)) << error;
    const double expected = price * quantity * AnnualDF(z, settlement, Day(2025, 10, 15));
    EXPECT_NEAR(r.DirtyAmount, expected, expected * kRelTol);
    EXPECT_NEAR(recorded, expected, expected * kRelTol);

    ASSERT_TRUE(Fixed(r, annuity, ratio, error)) << error;
    EXPECT_NEAR(annuity, quantity * AnnualDF(z, settlement, Day(2025, 10, 15)), quantity * kRelTol);
}

TEST_F(CommodityLegTest, CheckFailuresInTheOrderOfEachForm)
{
    // The table rows are brace-initialised by position, so reordering the members means reordering
    // every row.
    struct Case
    {
        const char* name;
        int32_t value, settlement, effective, bdc, frequency;
        const char* floatingMessage;
        const char* fixedMessage;
    };
    const char* const valueAfter = "Error - the Value Date cannot be after the Settlement Date";
    // No date before the spreadsheet's first day (0 is an empty cell): the one date rule.
    const char* const notEffective = "Error - the Effective Date is not a date of the years 1900 to 9999";
    const char* const notValue = "Error - the Value Date is not a date of the years 1900 to 9999";
    const char* const notSettlement = "Error - the Settlement Date is not a date of the years 1900 to 9999";
    const char* const eom =
        "Error - The End Of Month business day conventions cannot be used when the frequency is greater than "
        "monthly";
    // The rows read value, settlement and effective from the fixture, and the table is filled
    // before the loop overwrites those members. Building a row inside the loop would pick up the
    // previous case's dates. The negative settlement row also has its value date after settlement,
    // so its expected text shows that the date range is checked before the order of the dates.
    const Case cases[] = {
        {"value after settlement", Day(2024, 1, 11), Day(2024, 1, 10), effective, 1, 3, valueAfter, valueAfter},
        {"effective date 0", value, settlement, 0, 1, 3, notEffective, notEffective},
        {"value date 0", 0, settlement, effective, 1, 3, notValue, notValue},
        {"negative settlement", value, -5, effective, 1, 3, notSettlement, notSettlement},
        // Two faults: the floating form checks the convention first.
        {"eom weekly and value after", Day(2024, 1, 11), Day(2024, 1, 10), effective, 6, 5, eom, valueAfter},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case sets all five members that vary, so nothing carries over from the case before
        // it.
        value = c.value;
        settlement = c.settlement;
        effective = c.effective;
        bdc = c.bdc;
        frequency = c.frequency;
        BondPriceResult r{};
        double a = 0, b = 0;
        std::string error;
        EXPECT_FALSE(Floating(r, a, error));
        EXPECT_EQ(error, c.floatingMessage);
        EXPECT_FALSE(Fixed(r, a, b, error));
        // In the last row the value date is a day after settlement and the convention is also
        // refused. The same input therefore gives a different message here than from the floating
        // form, which fixes the order of the checks in both.
        EXPECT_EQ(error, c.fixedMessage);
    }
}

TEST_F(CommodityLegTest, EqualValueAndSettlementDatesAndMonthlyEndOfMonthPass)
{
    bdc = 6;        // end-of-month following
    frequency = 4;  // monthly passes the end-of-month check
    BondPriceResult r{};
    double recorded = 0.0;
    std::string error;
    // Only success is checked, because PeriodStarts describes the quarterly schedule and gives no
    // reference for a monthly one. The fixture's equal value and settlement dates are the boundary
    // that the date order check must let through.
    EXPECT_TRUE(Floating(r, recorded, error)) << error;
}

TEST_F(CommodityLegTest, MissingRateSourceIsAnErrorNotACrash)
{
    BondPriceResult r{};
    double recorded = 0.0;
    char text[kBelmundErrorTextSize] = {};
    // The price is an empty pointer here, and in the second call the result is null while every
    // rate is present, so each call isolates one missing argument.
    EXPECT_FALSE(CommodityFloatingLeg(value, settlement, effective, 0, 0, maturity, frequency, bdc, true,
                                      Flat(quantity), BelmundRatePtr(), curve, NoHolidays(), &recorded, &r,
                                      text));
    EXPECT_STRNE(text, "");
    EXPECT_FALSE(CommodityFloatingLeg(value, settlement, effective, 0, 0, maturity, frequency, bdc, true,
                                      Flat(quantity), Flat(price), curve, NoHolidays(), &recorded, nullptr,
                                      text));
}

// ---------------------------------------------------------------------------------
// Schedules.

struct CommodityScheduleTest : CommodityLegTest
{
    // Passes the buffer and the count from the same guarded object, so a test can compare the
    // reported row count with the bytes actually written. Count starts at -7, which no valid
    // result equals.
    bool FloatingMap(GuardedRows<TCommodityCashflowRow>& rows, std::string& error)
    {
        char text[kBelmundErrorTextSize] = {};
        const bool ok = CommodityFloatingLegCFM(value, settlement, effective, 0, 0, maturity, frequency, bdc, true,
                                                Flat(quantity), Flat(price), curve, NoHolidays(), &rows.Buffer,
                                                &rows.Count, text);
        error = text;
        return ok;
    }
    bool FixedMap(GuardedRows<TCommodityCashflowRow>& rows, std::string& error)
    {
        char text[kBelmundErrorTextSize] = {};
        const bool ok = CommodityFixedLegCFM(value, settlement, effective, 0, 0, maturity, frequency, bdc, true,
                                             Flat(quantity), Flat(price), curve, NoHolidays(), &rows.Buffer,
                                             &rows.Count, text);
        error = text;
        return ok;
    }
};

TEST_F(CommodityScheduleTest, RowsCarryTheDiscountedPayments)
{
    // Twenty rows exceed the eight payments, so the capacity does not cut the schedule and the
    // count reflects the leg alone.
    GuardedRows<TCommodityCashflowRow> rows(20);
    std::string error;
    ASSERT_TRUE(FloatingMap(rows, error)) << error;
    const std::vector<int32_t> starts = PeriodStarts();
    // This must stop the test on a mismatch, since the loop below indexes starts by row and a
    // larger count would read past its end.
    ASSERT_EQ(rows.Count, static_cast<int32_t>(starts.size()));
    double total = 0.0;
    for (int32_t i = 0; i < rows.Count; ++i)
    {
        SCOPED_TRACE(i);
        const TCommodityCashflowRow& row = rows[i];
        EXPECT_EQ(row.PeriodNumber, i + 1);
        EXPECT_EQ(row.PaymentDate, starts[i]);
        // A period ends where the next one starts, and the last ends at maturity: row 8 runs from
        // 15 October 2025 to 15 January 2026.
        EXPECT_EQ(row.PeriodEndDate, i + 1 < rows.Count ? starts[i + 1] : maturity);
        EXPECT_EQ(row.Price, price);
        EXPECT_EQ(row.Quantity, quantity);
        // Exact equality holds because 80, 1000 and their product are whole numbers that a double
        // represents exactly.
        EXPECT_EQ(row.Amount, price * quantity);
        EXPECT_NEAR(row.PaymentDiscountFactor, AnnualDF(z, settlement, starts[i]), 1e-12);
        EXPECT_DOUBLE_EQ(row.PresentValue, row.Amount * row.PaymentDiscountFactor);
        total += row.PresentValue;
    }
    EXPECT_NEAR(total, price * quantity * SumOfDiscountFactors(), total * kRelTol);
    // The storage has 20 + 1 + 2 = 23 rows, so rows 8 to 22 must still hold the fill pattern,
    // including those the capacity would have allowed.
    EXPECT_TRUE(rows.UntouchedFrom(static_cast<std::size_t>(rows.Count)));
}

TEST_F(CommodityScheduleTest, PaymentStartingOnSettlementIsListedOnlyByTheFixedForm)
{
    value = settlement = Day(2024, 4, 15);
    GuardedRows<TCommodityCashflowRow> floating(20), fixed(20);
    std::string error;
    ASSERT_TRUE(FloatingMap(floating, error)) << error;
    ASSERT_TRUE(FixedMap(fixed, error)) << error;
    ASSERT_EQ(floating.Count, 6);  // 15 July 2024 onward
    ASSERT_EQ(fixed.Count, 7);     // 15 April 2024 onward
    EXPECT_EQ(fixed[0].PaymentDate, Day(2024, 4, 15));
    // Numbering restarts at the first listed row: this is the leg's second period, yet it carries
    // number 1.
    EXPECT_EQ(fixed[0].PeriodNumber, 1);
    EXPECT_EQ(floating[0].PaymentDate, Day(2024, 7, 15));
    EXPECT_EQ(floating[0].PeriodNumber, 1);
}

TEST_F(CommodityScheduleTest, RowsStayWithinTheCapacity)
{
    struct Case
    {
        int32_t capacity;
        int32_t expectedRows;
    };
    // The leg has eight payments, so the expected count is the smaller of 8 and the capacity, with
    // a negative capacity treated as 0. Capacities 8 and 9 sit on either side of the point where
    // the limit stops mattering.
    const Case cases[] = {{0, 0}, {-3, 0}, {1, 1}, {3, 3}, {8, 8}, {9, 8}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.capacity);
        // Each form gets its own freshly filled buffer in every case, so a stray write by one
        // cannot be hidden by the other or by an earlier case.
        GuardedRows<TCommodityCashflowRow> floating(c.capacity), fixed(c.capacity);
        std::string error;
        // A schedule cut short by the capacity still counts as success, so a caller cannot learn
        // from the return value that rows were left out.
        ASSERT_TRUE(FloatingMap(floating, error)) << error;
        ASSERT_TRUE(FixedMap(fixed, error)) << error;
        EXPECT_EQ(floating.Count, c.expectedRows);
        EXPECT_EQ(fixed.Count, c.expectedRows);
        // Nothing at or after the capacity is written: a commodity map has no
        // notional-exchange row.
        EXPECT_TRUE(floating.UntouchedFrom(static_cast<std::size_t>(c.expectedRows)));
        EXPECT_TRUE(fixed.UntouchedFrom(static_cast<std::size_t>(c.expectedRows)));
    }
}

TEST_F(CommodityScheduleTest, SettlementOnOrAfterMaturityListsNothing)
{
    // Covers the boundary itself and a date beyond it. Both must give an empty schedule and a true
    // result, not an error.
    for (int32_t s : {maturity, maturity + 10})
    {
        value = settlement = s;
        GuardedRows<TCommodityCashflowRow> rows(5);
        std::string error;
        ASSERT_TRUE(FloatingMap(rows, error)) << error;
        EXPECT_EQ(rows.Count, 0);
        ASSERT_TRUE(FixedMap(rows, error)) << error;
        EXPECT_EQ(rows.Count, 0);
    }
}

TEST_F(CommodityScheduleTest, MissingRowsAreRefused)
{
    std::string error;
    GuardedRows<TCommodityCashflowRow> rows(3);
    // Only the exported pointer is cleared. The vector inside the helper still owns the storage,
    // and the capacity stays at 3, so the null pointer is the sole fault.
    rows.Buffer.Rows = nullptr;
    EXPECT_FALSE(FloatingMap(rows, error));
    EXPECT_FALSE(error.empty());

    char text[kBelmundErrorTextSize] = {};
    // Here the buffer structure and the count are both null, one level above the null row pointer
    // tested before.
    EXPECT_FALSE(CommodityFixedLegCFM(value, settlement, effective, 0, 0, maturity, frequency, bdc, true,
                                      Flat(quantity), Flat(price), curve, NoHolidays(), nullptr, nullptr, text));
    EXPECT_STRNE(text, "");
}

}  // namespace
