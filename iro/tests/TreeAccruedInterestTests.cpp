// The accrued interest a tree valuation reads of its bond is the bond's own: in a short
// first stub it runs from the dated date, never from a period before the bond existed; in
// a long one it runs on through every quasi-coupon period.
#include <gtest/gtest.h>

#include "TreeExportSupport.h"

namespace {

using namespace treeexport;

TEST(TreeAccruedInterest, AShortFirstStubAccruesFromTheDatedDate)
{
    struct TCase {
        int32_t model;
        int32_t kind;
        int32_t valueDate;
        int32_t daysSinceDated;
    };
    const int32_t dated = Serial(2019, 7, 15);
    const TCase cases[] = {
        {kHW, kTriBondOption, Serial(2019, 8, 1), 17},
        {kBK, kTriBondOption, Serial(2019, 9, 15), 62},
        {kBDT, kBondOption, Serial(2019, 8, 1), 17},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(ModelName(c.model)) + ", " + std::to_string(c.daysSinceDated) + " days");
        TTreeCall call = TTreeCall::On(c.model, c.kind);
        call.dated = dated;
        call.first = Serial(2019, 10, 1); // a stub of 78 days
        call.valueDate = c.valueDate;
        call.curve = treetest::SlopedCurve(c.valueDate);
        call.schedule = Schedule(c.valueDate, {{c.valueDate + 400, 100.0}});
        // 5% a year on Act/365 Fixed, over the days since the dated date.
        const double expected = 100.0 * call.coupon * c.daysSinceDated / 365.0;
        EXPECT_NEAR(expected, call.Value(ResultId_AccruedInterest), 1e-12);
        // The clean price is the dirty price less that accrual.
        EXPECT_NEAR(call.Value(ResultId_DirtyPrice) - expected, call.Value(ResultId_CleanPrice), 1e-9);
    }
}

// A long first stub of about two and a third periods (15 July 2019 to 20 September 2020,
// quasi-coupon dates 20 September 2019 and 20 March 2020): the part to the first quasi
// date accrues 5% a year from the dated date and pays that share, every later quasi period
// half the coupon over 182.5 days. The quasi period after the first accrued nothing.
TEST(TreeAccruedInterest, ALongFirstStubAccruesThroughEachQuasiPeriod)
{
    const int32_t dated = Serial(2019, 7, 15);
    const double e0 = 5.0 * 67.0 / 365.0;
    struct TCase {
        int32_t model;
        int32_t valueDate;
        double accrued;
    } const cases[] = {
        {kHW, Serial(2019, 8, 1), 5.0 * 17.0 / 365.0},
        {kHW, Serial(2019, 10, 26), e0 + 2.5 * 36.0 / 182.5},
        {kBDT, Serial(2020, 3, 10), e0 + 2.5 * 172.0 / 182.5},
        {kBK, Serial(2020, 5, 1), e0 + 2.5 + 2.5 * 42.0 / 182.5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(ModelName(c.model)) + ", " + CTamberDate(c.valueDate).ToText());
        TTreeCall call = TTreeCall::On(c.model, c.model == kBDT ? kBondOption : kTriBondOption);
        call.dated = dated;
        call.first = Serial(2020, 9, 20);
        call.valueDate = c.valueDate;
        call.curve = treetest::SlopedCurve(c.valueDate);
        call.schedule = Schedule(c.valueDate, {{c.valueDate + 400, 100.0}});
        EXPECT_NEAR(c.accrued, call.Value(ResultId_AccruedInterest), 1e-12);
        EXPECT_NEAR(call.Value(ResultId_DirtyPrice) - c.accrued, call.Value(ResultId_CleanPrice), 1e-9);
    }
}

} // namespace
