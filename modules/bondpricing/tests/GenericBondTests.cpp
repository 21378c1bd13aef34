// Generic bonds: the spreadsheet PRICE and YIELD documentation examples, the yield and
// first-period methods against formulas written here, and the terms' refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "BondTestSupport.h"

using namespace bondtest;

namespace {

// The documentation examples: semi-annual, 30/360 (US), redemption 100.
TGenericBond SpreadsheetBond(double maturity)
{
    TGenericBond b;
    b.settlement = Serial(2008, 2, 15);
    b.dated = Serial(2007, 11, 15);
    b.maturity = maturity;
    b.couponRate = 0.0575;
    b.Basis(0);
    return b;
}

} // namespace

TEST(GenericBond, SpreadsheetPriceExample)
{
    const TCall<TPriceVector> p = GenericPrice(SpreadsheetBond(Serial(2017, 11, 15)), 0.065);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_NEAR(94.6343616213221, p.figures[bond::Price_Clean], 1e-10);
}

TEST(GenericBond, SpreadsheetYieldExample)
{
    const TCall<TPriceVector> y = GenericYield(SpreadsheetBond(Serial(2016, 11, 15)), 95.04287);
    ASSERT_TRUE(y.ok) << y.error;
    EXPECT_NEAR(0.0650000, y.figures[bond::Price_Yield], 1e-7);
}
