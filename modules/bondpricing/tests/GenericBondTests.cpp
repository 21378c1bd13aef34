// Generic bonds: the spreadsheet PRICE and YIELD documentation examples, the yield and
// first-period methods against formulas written here, a long first coupon through its
// quasi periods by hand, and the terms' refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

namespace {

// A 5% semi-annual Actual/Actual bond from 15 March 2024 to 15 March 2029.
TGenericBond IcmaBond(double settlement)
{
    TGenericBond b;
    b.settlement = settlement;
    b.dated = Serial(2024, 3, 15);
    b.maturity = Serial(2029, 3, 15);
    b.couponRate = 0.05;
    b.Basis(5);
    return b;
}

// The flows of IcmaBond at x, x + 1, ... periods discounted by `discount` (a function of the
// periods); the first coupon left out when ex.
template <class Discount>
double Flows(int flows, double x, Discount&& discount, bool firstPaid = true)
{
    double p = 0.0;
    for (int k = 0; k < flows; ++k)
        p += (k == 0 && !firstPaid ? 0.0 : 2.5) * discount(x + k);
    return p + 100.0 * discount(x + flows - 1);
}

} // namespace

// The yield methods and the first-period methods on one bond mid-period and in its final
// period, each against its formula written here.
TEST(GenericBond, YieldMethodsFollowTheirFormulas)
{
    const double y = 0.047;
    const double v = 1.0 / (1.0 + y / 2.0);
    const auto compound = [v](double periods) { return std::pow(v, periods); };
    // 10 June 2027: 97 of 184 days left to 15 September, 4 flows.
    const double x = 97.0 / 184.0;
    const double years = (Serial(2029, 3, 15) - Serial(2027, 6, 10)) / 365.0;
    // 10 November 2028: 125 of 181 days left, one flow.
    const double xf = 125.0 / 181.0;
    struct TCase {
        const char* name;
        int32_t yieldMethod;
        int32_t firstPeriod;
        double mid; // dirty price on 10 June 2027
        double last; // dirty price on 10 November 2028
    } cases[] = {
        {"street", bond::YieldMethod_Street, bond::FirstPeriod_Compound, Flows(4, x, compound),
         102.5 / (1.0 + y * xf / 2.0)},
        {"compounded", bond::YieldMethod_Compound, bond::FirstPeriod_Compound, Flows(4, x, compound),
         102.5 * std::pow(v, xf)},
        {"street, simple broken period", bond::YieldMethod_Street, bond::FirstPeriod_Simple,
         Flows(4, 0.0, compound) / (1.0 + x * y / 2.0), 102.5 / (1.0 + y * xf / 2.0)},
        {"compounded, simple broken period", bond::YieldMethod_Compound, bond::FirstPeriod_Simple,
         Flows(4, 0.0, compound) / (1.0 + x * y / 2.0), 102.5 / (1.0 + y * xf / 2.0)},
        // The Japanese simple yield prices the clean price: the accrued interest comes on top.
        {"Japanese simple yield", bond::YieldMethod_JapaneseSimple, bond::FirstPeriod_Compound,
         (5.0 * years + 100.0) / (1.0 + y * years) + 2.5 * 87.0 / 184.0,
         (5.0 * ((Serial(2029, 3, 15) - Serial(2028, 11, 10)) / 365.0) + 100.0) /
                 (1.0 + y * (Serial(2029, 3, 15) - Serial(2028, 11, 10)) / 365.0) +
             2.5 * 56.0 / 181.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool final : {false, true}) {
            TGenericBond b = IcmaBond(final ? Serial(2028, 11, 10) : Serial(2027, 6, 10));
            b.yieldMethod = c.yieldMethod;
            b.firstPeriodYieldMethod = c.firstPeriod;
            const TCall<TPriceVector> p = GenericPrice(b, y);
            ASSERT_TRUE(p.ok) << p.error;
            EXPECT_NEAR(final ? c.last : c.mid, p.figures[bond::Price_Dirty], 1e-10);
            // And the yield of the clean price it gives is the yield it was given.
            const TCall<TPriceVector> back = GenericYield(b, p.figures[bond::Price_Clean]);
            ASSERT_TRUE(back.ok) << back.error;
            EXPECT_NEAR(y, back.figures[bond::Price_Yield], 1e-11);
            // The modified duration and convexity are the price's own slopes by the yield.
            const double h = 1e-5;
            const double up = GenericPrice(b, y + h).figures[bond::Price_Dirty];
            const double down = GenericPrice(b, y - h).figures[bond::Price_Dirty];
            const double dirty = p.figures[bond::Price_Dirty];
            EXPECT_NEAR((down - up) / (2 * h) / dirty, p.figures[bond::Price_ModifiedDuration], 1e-7);
            EXPECT_NEAR((up + down - 2 * dirty) / (h * h) / dirty, p.figures[bond::Price_Convexity], 1e-3);
        }
    }
}

// A short first coupon period: accrued interest from the dated date over the quasi period,
// and a first coupon of its share of a full one.
TEST(GenericBond, ShortFirstCouponPeriod)
{
    TGenericBond b = IcmaBond(Serial(2024, 7, 1));
    b.dated = Serial(2024, 5, 1);
    b.firstCoupon = Serial(2024, 9, 15);
    // The quasi period 15 March to 15 September 2024 has 184 days; 61 have run, 137 in all.
    const TCall<TPriceVector> p = GenericPrice(b, 0.05);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_NEAR(2.5 * 61.0 / 184.0, p.figures[bond::Price_Accrued], 1e-12);
    const TRows rows = GenericCashflows(b, 20);
    ASSERT_TRUE(rows.ok) << rows.error;
    ASSERT_EQ(10, rows.count);
    EXPECT_NEAR(2.5 * 137.0 / 184.0, rows.rows[0].Coupon, 1e-12);
    EXPECT_EQ(Serial(2024, 9, 15), rows.rows[0].AccrualEnd);
    EXPECT_NEAR(2.5, rows.rows[1].Coupon, 1e-12);
}

// A long first coupon on Act/365 Fixed (semi-annual, 5%, first coupon 20 September 2020,
// maturing 20 September 2025) over about one and a half, two and a third and three and a
// half periods, worked out here: the part of the stub before the first quasi-coupon date
// accrues 5% a year from the dated date and pays that share (E0), every later quasi
// period half the coupon, accrued over its 182.5 days; the first coupon pays them all.
// The street price discounts the first coupon over the quasi periods between, from the
// fraction of 182.5 days left to the next quasi-coupon date. At every seventh day through
// the stub, to 1e-12 per 100 for the accrued interest and 1e-10 for the price, and the
// accrued days of the part running. The later quasi periods accrued nothing (and counted
// no days), and before the last two quasi periods of a stub of more than two the price
// paid a quasi period's coupon and every later coupon as the stub's.
TEST(GenericBond, LongFirstCouponThroughItsQuasiPeriods)
{
    const double firstCoupon = Serial(2020, 9, 20), maturity = Serial(2025, 9, 20);
    const double y = 0.041;
    const double v = 1.0 / (1.0 + y / 2.0);
    // The quasi-coupon dates back from the first coupon date.
    const double quasi[] = {Serial(2020, 3, 20), Serial(2019, 9, 20), Serial(2019, 3, 20), Serial(2018, 9, 20),
                            Serial(2018, 3, 20)};
    for (const double dated : {Serial(2019, 12, 5), Serial(2019, 7, 15), Serial(2018, 12, 5)}) {
        SCOPED_TRACE(CTamberDate(dated).ToText());
        // The quasi-coupon dates inside the stub, earliest first, then the first coupon date.
        std::vector<double> dates;
        for (const double q : quasi)
            if (q > dated)
                dates.insert(dates.begin(), q);
        dates.push_back(firstCoupon);
        const double e0 = 5.0 * (dates.front() - dated) / 365.0;
        const double stubCoupon = e0 + 2.5 * static_cast<double>(dates.size() - 1);
        for (double s = dated; s < firstCoupon; s += 7.0) {
            SCOPED_TRACE(CTamberDate(s).ToText());
            std::size_t part = 0; // the part of the stub s lies in: it ends on dates[part]
            while (s >= dates[part])
                ++part;
            const double accrued = part == 0
                ? 5.0 * (s - dated) / 365.0
                : e0 + 2.5 * static_cast<double>(part - 1) + 2.5 * std::min((s - dates[part - 1]) / 182.5, 1.0);
            const double x = (dates[part] - s) / 182.5;
            const double ahead = static_cast<double>(dates.size() - 1 - part); // quasi periods before the coupon
            double dirty = stubCoupon * std::pow(v, x + ahead);
            for (int k = 1; k <= 10; ++k)
                dirty += (k == 10 ? 102.5 : 2.5) * std::pow(v, x + ahead + k);

            TGenericBond b;
            b.settlement = s;
            b.dated = dated;
            b.firstCoupon = firstCoupon;
            b.maturity = maturity;
            b.Basis(3); // Actual/365 Fixed
            const TCall<TPriceVector> p = GenericPrice(b, y);
            ASSERT_TRUE(p.ok) << p.error;
            EXPECT_NEAR(accrued, p.figures[bond::Price_Accrued], 1e-12);
            EXPECT_NEAR(dirty, p.figures[bond::Price_Dirty], 1e-10);
            EXPECT_NEAR(dirty - accrued, p.figures[bond::Price_Clean], 1e-10);
            // The accrued days are those of the part running, as the final part's are.
            TBondCashflowInfo info = {};
            char error[qvmod::kModuleErrorTextSize] = {};
            ASSERT_TRUE(GenericBond_CashflowInfo(QV_TEST_GENERIC_TERMS(b), &info, error)) << error;
            EXPECT_EQ(s - (part == 0 ? dated : dates[part - 1]), info.D3);
        }
    }
}

// Coupons on their day count's share of the year (coupon type 2) rather than equal ones.
TEST(GenericBond, CouponsByTheirDayCount)
{
    TGenericBond b = IcmaBond(Serial(2027, 6, 10));
    b.couponType = false;
    b.couponBasis = 2; // Actual/360
    const TRows rows = GenericCashflows(b, 3);
    ASSERT_TRUE(rows.ok) << rows.error;
    ASSERT_EQ(3, rows.count);
    EXPECT_NEAR(5.0 * 184.0 / 360.0, rows.rows[0].Coupon, 1e-12); // 15 Mar to 15 Sep 2027
    EXPECT_NEAR(5.0 * 182.0 / 360.0, rows.rows[1].Coupon, 1e-12); // 15 Sep 2027 to 15 Mar 2028
}

// Rounding to (3, 3, 3) places: every quoted figure on the grid, the dirty price their sum.
TEST(GenericBond, PriceRoundingKeepsTheFiguresConsistent)
{
    TGenericBond b = IcmaBond(Serial(2027, 6, 10));
    b.rounding = {3, 3, 3};
    const TCall<TPriceVector> p = GenericPrice(b, 0.0431);
    ASSERT_TRUE(p.ok) << p.error;
    for (int32_t k : {bond::Price_Clean, bond::Price_Accrued, bond::Price_Dirty})
        EXPECT_NEAR(std::round(p.figures[k] * 1000.0) / 1000.0, p.figures[k], 1e-12);
    EXPECT_NEAR(p.figures[bond::Price_Clean] + p.figures[bond::Price_Accrued], p.figures[bond::Price_Dirty], 1e-12);
    b.rounding = {-1, 3, 3};
    const TCall<TPriceVector> bad = GenericPrice(b, 0.0431);
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(std::string::npos, bad.error.find("rounding setting")) << bad.error;
}

// The ex-date conventions: seven calendar days before the coupon makes a settlement three
// days before it ex (negative accrued); with a final period that starts at the ex date of
// the last coupon but one, the last flow is then on simple interest.
TEST(GenericBond, ExDateConventionAndFinalPeriodStart)
{
    // 12 September 2028, three days before the last coupon but one (15 Sep 2028).
    TGenericBond b = IcmaBond(Serial(2028, 9, 12));
    b.exDateConvention = 2;
    b.exDayUnit = 7;
    const double y = 0.05;
    const double x = 3.0 / 184.0;
    const TCall<TPriceVector> compounded = GenericPrice(b, y);
    ASSERT_TRUE(compounded.ok) << compounded.error;
    EXPECT_NEAR(-2.5 * 3.0 / 184.0, compounded.figures[bond::Price_Accrued], 1e-12);
    const double v = 1.0 / (1.0 + y / 2.0);
    EXPECT_NEAR(102.5 * std::pow(v, x + 1.0), compounded.figures[bond::Price_Dirty], 1e-10);

    b.finalPeriodStart = 0;
    const TCall<TPriceVector> simple = GenericPrice(b, y);
    ASSERT_TRUE(simple.ok) << simple.error;
    EXPECT_NEAR(102.5 / (1.0 + y * (x + 1.0) / 2.0), simple.figures[bond::Price_Dirty], 1e-10);

    b.exDateConvention = 1;
    const TCall<TPriceVector> cum = GenericPrice(b, y);
    ASSERT_TRUE(cum.ok) << cum.error;
    EXPECT_NEAR(2.5 * 181.0 / 184.0, cum.figures[bond::Price_Accrued], 1e-12);
}

// A payment convention and a holiday move payment dates, never the accrual dates.
TEST(GenericBond, PaymentsFollowTheBusinessDayConvention)
{
    TGenericBond b = IcmaBond(Serial(2027, 6, 10));
    b.holidays->Add(Serial(2027, 9, 15));
    b.businessDayConvention = 4; // preceding
    const TRows rows = GenericCashflows(b, 1);
    ASSERT_TRUE(rows.ok) << rows.error;
    ASSERT_EQ(1, rows.count);
    EXPECT_EQ(Serial(2027, 9, 14), rows.rows[0].PaymentDate);
    EXPECT_EQ(Serial(2027, 9, 15), rows.rows[0].AccrualEnd);
}

// Terms the module cannot use are refused by name; nothing is written.
TEST(GenericBond, BadTermsAreRefusedWithAMessage)
{
    struct TCase {
        const char* name;
        void (*change)(TGenericBond&);
        const char* message;
    } cases[] = {
        {"term frequency", [](TGenericBond& b) { b.couponFrequency = 0; }, "Coupon Frequency must be 1"},
        {"weekly coupons", [](TGenericBond& b) { b.couponFrequency = 5; }, "Coupon Frequency must be 1"},
        {"continuous compounding", [](TGenericBond& b) { b.compoundingFrequency = 8; },
         "Compounding Frequency must be 1"},
        {"yield method 4", [](TGenericBond& b) { b.yieldMethod = 4; }, "Yield Method must be"},
        {"first-period method 0", [](TGenericBond& b) { b.firstPeriodYieldMethod = 0; },
         "First Period Yield Method must be"},
        {"final period start 2", [](TGenericBond& b) { b.finalPeriodStart = 2; }, "Final Period Start must be"},
        {"day count 13", [](TGenericBond& b) { b.yieldBasis = 13; }, "Error - "},
        {"business-day code 9", [](TGenericBond& b) { b.businessDayConvention = 9; }, "Error - "},
        {"ex-date convention 7", [](TGenericBond& b) { b.exDateConvention = 7; }, "Ex-Dividend Type"},
        {"ex-day unit -1", [](TGenericBond& b) { b.exDayUnit = -1; }, "Ex-Date Unit cannot be negative"},
        {"first coupon before the dated date", [](TGenericBond& b) { b.firstCoupon = b.dated - 10; },
         "First Coupon Date must be after the Dated Date"},
        {"penultimate before the first coupon",
         [](TGenericBond& b) {
             b.firstCoupon = Serial(2025, 3, 15);
             b.penultimateCoupon = Serial(2024, 9, 15);
         },
         "First Coupon Date must be prior to the Penultimate Coupon Date"},
        {"settlement after maturity", [](TGenericBond& b) { b.settlement = b.maturity + 1; },
         "Settlement Date must be before the Maturity Date"},
        {"face value 0", [](TGenericBond& b) { b.faceValue = 0.0; }, "Face Value must be"},
        {"coupon infinite", [](TGenericBond& b) { b.couponRate = INFINITY; }, "Coupon Rate is not a finite number"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TGenericBond b = IcmaBond(Serial(2027, 6, 10));
        c.change(b);
        const TCall<TPriceVector> p = GenericPrice(b, 0.05);
        EXPECT_FALSE(p.ok);
        EXPECT_NE(std::string::npos, p.error.find(c.message)) << p.error;
        for (double f : p.figures)
            EXPECT_EQ(0.0, f);
    }
}

// A bond settling before its dated date has no coupon period to discount over: refused.
TEST(GenericBond, SettlementBeforeTheDatedDateIsRefused)
{
    const TCall<TPriceVector> p = GenericPrice(IcmaBond(Serial(2024, 3, 1)), 0.05);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ("Error - the Settlement Date cannot be before the Dated Date", p.error);
    // On the dated date it accrues nothing.
    const TCall<TPriceVector> on = GenericPrice(IcmaBond(Serial(2024, 3, 15)), 0.05);
    ASSERT_TRUE(on.ok) << on.error;
    EXPECT_EQ(0.0, on.figures[bond::Price_Accrued]);
    EXPECT_NEAR(100.0, on.figures[bond::Price_Clean], 1e-10); // at its coupon, on a coupon date
}

// The cash-flow information of the spreadsheet bond on 15 February 2008: 92 days into the
// period from 15 November 2007 (30/360: 90 of 180), 20 coupons left (May and November 2008
// to 2017).
TEST(GenericBond, CashflowInformation)
{
    const TGenericBond b = SpreadsheetBond(Serial(2017, 11, 15));
    TBondCashflowInfo info {};
    char error[qvmod::kModuleErrorTextSize] = {};
    ASSERT_TRUE(GenericBond_CashflowInfo(QV_TEST_GENERIC_TERMS(b), &info, error)) << error;
    EXPECT_EQ(Serial(2008, 5, 15), info.D0);
    EXPECT_EQ(Serial(2007, 11, 15), info.D1);
    EXPECT_EQ(Serial(2008, 5, 15), info.D2); // no ex-dividend period
    EXPECT_EQ(90.0, info.D3);
    EXPECT_EQ(180.0, info.D4);
    EXPECT_EQ(20, info.N0);
    EXPECT_EQ(2, info.N1);
    EXPECT_EQ(Serial(2008, 5, 15) - Serial(2008, 2, 15), info.D5);
    EXPECT_NEAR(90.0 / 180.0, info.D6, 1e-15);
    EXPECT_NEAR((Serial(2017, 11, 15) - Serial(2008, 2, 15)) / 365.0, info.D7, 1e-15);
    EXPECT_TRUE(info.Cum);
}
