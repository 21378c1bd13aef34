// The export frame every pricing library shares: the one date rule, the figure check, the
// row writer's bounds and counts, and the service texts on the module table's rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "qvshared/ExportFrame.h"
#include "tovic/TamberDate.h"

namespace {

std::string MessageOf(void (*f)())
{
    try
    {
        f();
    }
    catch (const CTamberError& e)
    {
        return e.GetMessage();
    }
    return "";
}

TEST(ExportFrameDates, OneRuleFromTheSpreadsheetsFirstDayTo9999)
{
    struct TCase
    {
        double serial;
        bool optional;
        double whole;  // the whole day returned; NaN: refused
    };
    const double refused = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const TCase cases[] = {
        {1.0, false, 1.0},  // the spreadsheet's 1 January 1900
        {45000.75, false, 45000.0},
        {CTamberDate::MaxSerial, false, CTamberDate::MaxSerial},
        {CTamberDate::MaxSerial + 0.5, false, CTamberDate::MaxSerial},
        {0.0, true, 0.0},  // an absent coupon date
        {0.0, false, refused},  // an empty cell where a date must be
        {0.5, false, refused},
        {0.5, true, refused},
        {-1.0, false, refused},
        {-1.0, true, refused},
        {CTamberDate::MinSerial, false, refused},
        {CTamberDate::MaxSerial + 1.0, false, refused},
        {1e300, true, refused},
        {inf, false, refused},
        {-inf, false, refused},
        {std::nan(""), false, refused},
        {std::nan(""), true, refused},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.serial) + (c.optional ? " (optional)" : ""));
        std::string message;
        double whole = refused;
        try
        {
            whole = c.optional ? qvshared::CheckOptionalDate(c.serial, "Maturity Date", "Test")
                               : qvshared::CheckDate(c.serial, "Maturity Date", "Test");
        }
        catch (const CInvalidParameterError& e)
        {
            message = e.GetMessage();
        }
        if (std::isnan(c.whole))
            EXPECT_EQ(message, "Error - the Maturity Date is not a date of the years 1900 to 9999");
        else
        {
            EXPECT_EQ(message, "");
            EXPECT_EQ(whole, c.whole);
        }
    }
}

TEST(ExportFrameDates, AScheduleIsCheckedInItsArgumentOrder)
{
    const double v = 45000.0, m = 46000.0;
    EXPECT_NO_THROW(qvshared::CheckScheduleDates(v, v, v, 0.0, 0.0, m));
    // The first date that is no date is the one named.
    EXPECT_EQ(MessageOf([] { qvshared::CheckScheduleDates(45000.0, 0.0, -1.0, 0.0, 0.0, 46000.0); }),
              "Error - the Settlement Date is not a date of the years 1900 to 9999");
    EXPECT_EQ(MessageOf([] { qvshared::CheckScheduleDates(45000.0, 45000.0, 45000.0, -2.0, 0.0, 0.0); }),
              "Error - the First Coupon Date is not a date of the years 1900 to 9999");
    EXPECT_EQ(MessageOf([] { qvshared::CheckScheduleDates(45000.0, 45000.0, 45000.0, 0.0, 1e7, 0.0); }),
              "Error - the Penultimate Coupon Date is not a date of the years 1900 to 9999");
    EXPECT_EQ(MessageOf([] { qvshared::CheckScheduleDates(45000.0, 45000.0, 45000.0, 0.0, 0.0, 0.0); }),
              "Error - the Maturity Date is not a date of the years 1900 to 9999");
}

TEST(ExportFrameFigures, OnlyFiniteFiguresPass)
{
    EXPECT_EQ(qvshared::CheckFinite(-1e308, "Spread"), -1e308);
    for (double x : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
    {
        try
        {
            qvshared::CheckFinite(x, "Spread");
            ADD_FAILURE() << x << " passed";
        }
        catch (const CInvalidParameterError& e)
        {
            EXPECT_EQ(e.GetMessage(), "Error - the Spread is not a finite number");
        }
    }
}

// A row of the writer's tests: a number and a figure that may be refused.
struct TTestRow
{
    int32_t Number;
    double Figure;
};

void RefuseNegativeFigures(const TTestRow& row, int32_t number)
{
    if (row.Figure < 0.0)
        throw CInvalidParameterError("Error - row " + std::to_string(number) + " is negative", "Test");
}

TEST(ExportFrameRows, TheWriterStaysWithinTheCapacityAndNeverTouchesTheSpareRow)
{
    struct TCase
    {
        int32_t capacity;
        int offered;
        int32_t written;
    };
    const TCase cases[] = {{0, 3, 0}, {-5, 3, 0}, {2, 5, 2}, {4, 3, 3}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.capacity);
        // One row more than the capacity, as the add-in allocates, and more after it.
        std::vector<TTestRow> rows(8, TTestRow{-1, -1.0});
        TRowBuffer buffer{rows.data(), c.capacity};
        int32_t count = 99;
        qvshared::CRowWriter<TTestRow> writer(&buffer, &count);
        EXPECT_EQ(count, 0);
        int accepted = 0;
        for (int i = 0; i < c.offered; ++i)
            accepted += writer.Append(TTestRow{i + 1, 1.0}) ? 1 : 0;
        EXPECT_EQ(accepted, c.written);
        EXPECT_EQ(count, c.written);
        EXPECT_EQ(writer.Count(), c.written);
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].Number, static_cast<int32_t>(i) < c.written ? static_cast<int32_t>(i) + 1 : -1) << i;
    }
}

TEST(ExportFrameRows, ACountIsResetOrContinuedAndTheLeadingRowComesFirst)
{
    std::vector<TTestRow> rows(4, TTestRow{-1, -1.0});
    TRowBuffer buffer{rows.data(), 3};
    int32_t count = 1;
    qvshared::CRowWriter<TTestRow> more(&buffer, &count, "Test", qvshared::ERowCount::Continue);
    EXPECT_TRUE(more.Append(TTestRow{2, 1.0}));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(rows[0].Number, -1);  // the caller's row is left as it was
    EXPECT_EQ(rows[1].Number, 2);
    EXPECT_THROW(more.AppendLeadingRow(TTestRow{0, 1.0}), CProgramFlowError);

    count = -1;
    EXPECT_THROW(qvshared::CRowWriter<TTestRow>(&buffer, &count, "Test", qvshared::ERowCount::Continue),
                 CInvalidParameterError);
    qvshared::CRowWriter<TTestRow> fresh(&buffer, &count);
    EXPECT_TRUE(fresh.AppendLeadingRow(TTestRow{7, 1.0}));
    EXPECT_EQ(rows[0].Number, 7);

    TRowBuffer none{rows.data(), 0};
    qvshared::CRowWriter<TTestRow> full(&none, &count);
    EXPECT_FALSE(full.AppendLeadingRow(TTestRow{8, 1.0}));
    EXPECT_EQ(rows[0].Number, 7);
}

TEST(ExportFrameRows, ALibrarysCheckSeesEachRowWithItsNumberBeforeItIsWritten)
{
    std::vector<TTestRow> rows(3, TTestRow{-1, -1.0});
    TRowBuffer buffer{rows.data(), 2};
    int32_t count = 0;
    qvshared::CRowWriter<TTestRow> writer(&buffer, &count, "Test", qvshared::ERowCount::Reset,
                                          &RefuseNegativeFigures);
    EXPECT_TRUE(writer.Append(TTestRow{1, 0.5}));
    try
    {
        writer.Append(TTestRow{2, -0.5});
        ADD_FAILURE() << "a refused row was written";
    }
    catch (const CInvalidParameterError& e)
    {
        EXPECT_EQ(e.GetMessage(), "Error - row 2 is negative");
    }
    EXPECT_EQ(count, 1);
    EXPECT_EQ(rows[1].Number, -1);
    // A row beyond the capacity is dropped unchecked.
    EXPECT_TRUE(writer.Append(TTestRow{2, 0.5}));
    EXPECT_FALSE(writer.Append(TTestRow{3, -0.5}));
}

TEST(ExportFrameRows, MissingStorageIsRefusedByName)
{
    std::vector<TTestRow> rows(1);
    TRowBuffer buffer{rows.data(), 1};
    TRowBuffer noRows{nullptr, 3};
    TRowBuffer empty{nullptr, 0};
    int32_t count = 0;
    const auto message = [](TRowBuffer* b, int32_t* n) {
        try
        {
            qvshared::CRowWriter<TTestRow> writer(b, n);
        }
        catch (const CInvalidParameterError& e)
        {
            return e.GetMessage();
        }
        return std::string();
    };
    EXPECT_EQ(message(nullptr, &count), "Error - no row buffer was supplied for the results");
    EXPECT_EQ(message(&buffer, nullptr), "Error - no row count was supplied for the results");
    EXPECT_EQ(message(&noRows, &count), "Error - the row buffer has a capacity but no rows");
    EXPECT_EQ(message(&empty, &count), "");
}

TEST(ExportFrameServiceTexts, EachModulesTitleIsItsRowsAndStaysInTheBuffer)
{
    for (std::size_t i = 0; i < kPricingModuleCount; ++i)
    {
        const EPricingModule module = static_cast<EPricingModule>(i);
        std::vector<char> title(kServiceTextSize + 8, 'x');
        qvshared::CopyModuleTitle(title.data(), module);
        EXPECT_STREQ(title.data(), kPricingModules[i].title);
        for (std::size_t k = kServiceTextSize; k < title.size(); ++k)
            ASSERT_EQ(title[k], 'x') << kPricingModules[i].title;
    }
    EXPECT_STREQ(PricingModule(EPricingModule::SwapPricing).title, "Swap Pricing");
    EXPECT_STREQ(PricingModule(EPricingModule::IROPricing).title, "IRO Pricing");

    static constexpr char kBuildDate[] = "30 September 2013";
    char text[kServiceTextSize];
    qvshared::CopyServiceText(text, kBuildDate);
    EXPECT_STREQ(text, kBuildDate);
}

}  // namespace
