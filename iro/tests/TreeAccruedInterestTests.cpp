// The accrued interest a tree valuation reads of its bond is the bond's own: in a short
// first stub it runs from the dated date, never from a period before the bond existed.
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

} // namespace
