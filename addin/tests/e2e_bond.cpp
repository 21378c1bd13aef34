// The "Quorvane - Bond Pricing" functions through the command-line host (the category's 110,
// of which the twelve floating-rate notes have their own file, e2e_frn.cpp),
// the real add-in and the real module: each market's four functions with every output flag
// on a workbook (flag k against the rows of flag 0, the cash-flow map against the
// cash-flow data), price -> yield -> price through cells, prices on a coupon date against
// the compounded-yield formula written here, the Japanese simple yield, the spreadsheet
// PRICE and YIELD documentation examples through the generic bonds, the money-market
// formulas, and the refusals a user meets in a cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HostSession.h"

namespace {

using qvtest::At;
using qvtest::Cell;
using qvtest::Number;
using qvtest::Rows;

class BondThroughHost : public qvtest::HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    UseBuiltModules("libbondpricing.so", "Bond Pricing");
  }
};

void ExpectClose(double expected, double actual, double tolerance, const std::string& what) {
  EXPECT_NEAR(expected, actual, tolerance * std::max(1.0, std::fabs(expected))) << what;
}

struct TMarket {
  const char* code;
  bool priceHolidays;  // the price and yield functions take a HolidaySchedule
  int frequency;       // coupons a year
  double rounding;     // half a unit of the market's last quoted place (0: none)
};

// The README's table of markets: coupons a year and quote rounding.
const TMarket kMarkets[] = {
    {"AT", false, 1, 0},   {"AU", false, 2, 5e-4}, {"BE", false, 1, 0}, {"CA", false, 2, 0},
    {"CH", false, 1, 0},   {"DE", false, 1, 0},    {"DK", false, 1, 0}, {"ES", false, 1, 0},
    {"FI", false, 1, 0},   {"FR", false, 1, 0},    {"IE", false, 1, 0}, {"IT", false, 2, 0},
    {"JP", false, 2, 0},   {"NL", false, 1, 0},    {"NZ", true, 2, 5e-4}, {"PT", false, 1, 0},
    {"ZA", false, 2, 5e-6}, {"SE", true, 1, 5e-4}, {"GB", true, 2, 0},  {"US", false, 2, 0},
};

const char kFlag8[] = "Error - the value of the Output Flag parameter must be between 0 and 8, inclusive";
const char kFlag10[] = "Error - the value of the Output Flag parameter must be between 0 and 10, inclusive";
const char kFlag12[] = "Error - the value of the Output Flag parameter must be between 0 and 12, inclusive";
const char kPriceMethod[] = "Error - the PriceMethod value must be either 1 or 2";

// Where flag k of a price or yield function finds its figure in the flag-0 column
// (yield, CP, AI, DP, Macaulay, modified, convexity, PVBP); flag 1 is the main figure.
const int kPriceRowOfFlag[] = {-1, 1, 2, 3, -1, 4, 5, 6, 7};

TEST_F(BondThroughHost, TheCategoryListsItsHundredAndTenFunctions) {
  std::set<std::string> expected;
  for (const TMarket& m : kMarkets)
    for (const char* shape : {"_Price", "_Yield", "_CFM", "_EYield"})
      expected.insert(std::string("oBond") + m.code + shape);
  for (const char* v : {"1", "2", "3"})
    for (const char* shape : {"_Price", "_Yield", "_CFM", "_EYield"}) expected.insert(std::string("oBond") + v + shape);
  for (const char* f : {"oMMcpn_Price", "oMMcpn_Yield", "oMMdisc_Price", "oMMdisc_Yield", "oMM_ConvertYld",
                        "oMM_ConvertDR"})
    expected.insert(f);
  for (const char* f : {"oFRNstd_Price", "oFRNstd_DM", "oFRNstd_CFM", "oFRNctm_Price", "oFRNctm_DM", "oFRNctm_Dates",
                        "oFRNctm_CFM", "oFRNctm_Resets", "oFRNctm2_Price", "oFRNctm2_DM", "oFRNctm2_Dates",
                        "oFRNctm2_CFM"})
    expected.insert(f);
  ASSERT_EQ(110u, expected.size());
  std::set<std::string> listed;
  std::istringstream lines(Output("functions 'Quorvane - Bond Pricing'"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string name;
    if (words >> name) listed.insert(name);
  }
  EXPECT_EQ(expected, listed);
}

// Each market's four functions, every flag, on one sheet: a bond mid-period (settlement 20
// May 2024, dated 15 February 2023, maturity 15 February 2033, 4.5%, yield 5%).
TEST_F(BondThroughHost, EveryMarketFunctionAndFlagOnAWorkbook) {
  for (const TMarket& m : kMarkets) {
    SCOPED_TRACE(m.code);
    const std::string code = m.code;
    const std::string terms = "Z1,Z2,0,Z3,100,0.045";
    const std::string hol = m.priceHolidays ? "Z5:Z6," : "";
    auto price = [&](const std::string& y, int flag) {
      return "=oBond" + code + "_Price(" + y + "," + terms + "," + hol + std::to_string(flag) + ")";
    };
    auto yield = [&](const std::string& p, int flag) {
      return "=oBond" + code + "_Yield(" + p + "," + terms + "," + hol + std::to_string(flag) + ")";
    };
    auto cfm = [&](int flag) { return "=oBond" + code + "_CFM(" + terms + ",Z5:Z6," + std::to_string(flag) + ")"; };
    auto eyield = [&](int method, const std::string& v, int flag) {
      return "=oBond" + code + "_EYield(" + std::to_string(method) + "," + v + "," + terms + ",Z5:Z6," +
             std::to_string(flag) + ")";
    };
    std::string book = "Z1: =DATE(2024,5,20)\nZ2: =DATE(2023,2,15)\nZ3: =DATE(2033,2,15)\nZ5: =DATE(2024,12,25)\n"
                       "Z6: =DATE(2025,12,25)\n";
    book += "A1:A8: {" + price("0.05", 0) + "}\n";                // price figures
    book += "D1:D8: {" + yield("A2", 0) + "}\n";                  // yield of that clean price
    for (int k = 1; k <= 8; ++k) {
      if (k == 4) continue;
      book += "B" + std::to_string(k) + ": " + price("0.05", k) + "\n";
      book += "E" + std::to_string(k) + ": " + yield("A2", k) + "\n";
    }
    book += "C1:C4: {" + price("0.05", 4) + "}\nF1:F4: {" + yield("A2", 4) + "}\n";
    book += "G1: " + price("E1", 1) + "\n";                      // and the price of that yield
    book += "G2: " + price("0.05", 9) + "\nG3: " + yield("A2", -1) + "\n";
    book += "H1:M24: {" + cfm(0) + "}\n";                         // the map, over 24 rows
    book += "N1:N11: {" + cfm(1) + "}\n";
    for (int k = 2; k <= 12; ++k) book += "O" + std::to_string(k - 1) + ": " + cfm(k) + "\n";
    book += "O12: " + cfm(13) + "\n";
    book += "P1:P11: {" + eyield(1, "A2", 0) + "}\n";
    for (int k = 1; k <= 10; ++k) book += "Q" + std::to_string(k) + ": " + eyield(1, "A2", k) + "\n";
    book += "R1:R11: {" + eyield(2, "0.05", 0) + "}\n";
    book += "S1: " + eyield(2, "0.05", 11) + "\nS2: " + eyield(3, "0.05", 0) + "\n";
    const Rows rows = CalcCsv(book);
    ASSERT_GE(rows.size(), 24u);

    // Price and yield: flag k is row k of flag 0; flag 4 the four risk figures.
    for (int k = 1; k <= 8; ++k) {
      if (k == 4) continue;
      SCOPED_TRACE(k);
      EXPECT_EQ(Cell(rows, kPriceRowOfFlag[k], 0), Cell(rows, k - 1, 1)) << "price flag";
      EXPECT_EQ(Cell(rows, k == 1 ? 0 : kPriceRowOfFlag[k], 3), Cell(rows, k - 1, 4)) << "yield flag";
    }
    for (int r = 0; r < 4; ++r) {
      EXPECT_EQ(Cell(rows, 4 + r, 0), Cell(rows, r, 2));
      EXPECT_EQ(Cell(rows, 4 + r, 3), Cell(rows, r, 5));
    }
    EXPECT_EQ("0.05", Cell(rows, 0, 0)) << "the yield row of a price";
    // Price -> yield -> price through the cells, to 1e-10 per 100. Where the market quotes
    // its price to fewer places, the yield of the quoted price is the yield of a price up
    // to half a unit of that place away.
    const bool rounds = m.rounding > 0;
    ExpectClose(0.05, At(rows, 0, 3), rounds ? 2e-6 : 1e-10, "the yield of the price at 5%");
    ExpectClose(At(rows, 1, 0), At(rows, 0, 6), 1e-10, "the price of that yield");
    // The clean price is the dirty price less the accrued interest; the risk figures agree.
    ExpectClose(At(rows, 3, 0) - At(rows, 2, 0), At(rows, 1, 0), 1e-12, "clean = dirty - accrued");
    for (int r = 2; r < 8; ++r) ExpectClose(At(rows, r, 0), At(rows, r, 3), rounds ? 2e-5 : 1e-8, "the yield's figures");
    EXPECT_EQ(kFlag8, Cell(rows, 1, 6));
    EXPECT_EQ(kFlag8, Cell(rows, 2, 6));

    // Cash-flow data: flag k is row k - 1 of flag 1; a flag beyond 12 the message.
    for (int k = 2; k <= 12; ++k) EXPECT_EQ(Cell(rows, k - 2, 13), Cell(rows, k - 2, 14)) << "data flag " << k;
    EXPECT_EQ(kFlag12, Cell(rows, 11, 14));
    EXPECT_EQ("CUM", Cell(rows, 10, 13));
    const int coupons = static_cast<int>(At(rows, 5, 13));  // N0
    EXPECT_EQ(m.frequency, static_cast<int>(At(rows, 6, 13))) << "N1: coupons a year";
    // The map: a row per coupon still to be received, date-ordered, the face at the end,
    // and empty texts below.
    ASSERT_GT(coupons, 0);
    ASSERT_LT(coupons, 24);
    for (int r = 0; r < 24; ++r) {
      SCOPED_TRACE(r);
      if (r >= coupons) {
        for (int c = 7; c < 13; ++c) EXPECT_EQ("", Cell(rows, r, c));
        continue;
      }
      const double coupon = At(rows, r, 10), principal = At(rows, r, 11);
      ExpectClose(coupon + principal, At(rows, r, 12), 1e-12, "total");
      EXPECT_EQ(r + 1 == coupons ? 100.0 : 0.0, principal);
      EXPECT_GE(At(rows, r, 7), At(rows, r, 9)) << "paid on or after its scheduled date";
      if (r > 0) {
        EXPECT_GT(At(rows, r, 9), At(rows, r - 1, 9));
      }
    }
    EXPECT_EQ(At(rows, 1, 13), At(rows, 0, 9)) << "the next coupon date ends the first row";

    // Equivalent yields: flag k is row k of flag 0; the price method 2 at the yield gives
    // what method 1 gives at the clean price of that yield.
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(Cell(rows, k, 15), Cell(rows, k - 1, 16)) << "yield flag " << k;
    for (int r = 0; r <= 10; ++r)
      ExpectClose(At(rows, r, 15), At(rows, r, 17), rounds ? 2e-6 : 1e-9, "method 1 against 2");
    ExpectClose(0.05, At(rows, 0, 17), 1e-12, "the quoted yield");
    EXPECT_EQ(kFlag10, Cell(rows, 0, 18));
    EXPECT_EQ(kPriceMethod, Cell(rows, 1, 18));
  }
}

// On a coupon date (15 May 2024, ten years to run) every market that compounds its yield at
// its coupon frequency prices the bond at sum c/f (1 + y/f)^-k + 100 (1 + y/f)^-n, rounded
// where the market quotes to fewer places.
TEST_F(BondThroughHost, PricesOnACouponDateAgainstTheCompoundedYieldFormula) {
  const double y = 0.05, c = 4.0;
  for (const TMarket& m : kMarkets) {
    const std::string code = m.code;
    if (code == "IT" || code == "JP") continue;  // compounded annually on semi-annual coupons; simple yield
    SCOPED_TRACE(code);
    const int f = m.frequency, n = 10 * f;
    double expected = 100.0 * std::pow(1 + y / f, -n);
    for (int k = 1; k <= n; ++k) expected += c / f * std::pow(1 + y / f, -k);
    const std::string hol = m.priceHolidays ? "," : "";
    const std::string formula = "oBond" + code + "_Price(0.05,DATE(2024,5,15),DATE(2024,5,15),0,DATE(2034,5,15),100,0.04," +
                                hol + "1)";
    EXPECT_NEAR(expected, EvalNumber(formula), m.rounding > 0 ? m.rounding : 1e-10);
  }
}

// JGB: the simple yield (C + (100 - P) / T) / P on the clean price P, T the actual days to
// maturity over 365.
TEST_F(BondThroughHost, TheJapaneseSimpleYield) {
  const double settlement = 45432, maturity = 48625;  // 20 May 2024, 15 February 2033
  const double p = 98.25, years = (maturity - settlement) / 365.0;
  const double expected = (4.5 + (100 - p) / years) / p;
  EXPECT_NEAR(expected, EvalNumber("oBondJP_Yield(98.25,45432,44972,0,48625,100,0.045,1)"), 1e-12);
}

// A gilt inside its ex-dividend period (seven business days before 31 July 2024): negative
// accrued interest, the next coupon not in the map, the data marked EX.
TEST_F(BondThroughHost, AGiltExDividend) {
  const std::string terms = "DATE(2024,7,26),DATE(2023,1,31),0,DATE(2030,1,31),100,0.04";
  const std::vector<double> figures = EvalColumn("oBondGB_Price(0.05," + terms + ",,0)");
  ASSERT_EQ(8u, figures.size());
  EXPECT_LT(figures[2], 0.0) << "accrued interest";
  // 5 days to the coupon of 2 per 100 on 181 days (Act/Act ICMA).
  EXPECT_NEAR(-2.0 * 5 / 182, figures[2], 1e-12);
  EXPECT_EQ("EX", Eval("oBondGB_CFM(" + terms + ",,12)"));
  const auto first = qvtest::SplitCsv(qvtest::Lines(Eval("oBondGB_CFM(" + terms + ",,0)", "--caller 12x6 --csv"))[0]);
  EXPECT_EQ(Eval("DATE(2025,1,31)"), first[2]) << "the first row is the coupon of 31 January 2025";
}

// Figures users met in cells: yields near and below zero (refused, or -1.943 for 0.00141),
// the Italian Macaulay duration on the yield's annual compounding, and short first periods
// whose coupon day February clips, each against its reference (the price the module gives
// at the yield, QuantLib's BondFunctions, the spreadsheet's PRICE, the time to the one flow).
TEST_F(BondThroughHost, LowYieldsItalianDurationsAndClippedFirstPeriods) {
  struct TCase {
    const char* formula;
    double expected, tolerance;
  } cases[] = {
      {"oBondDE_Yield(145.82524927184656,45378,45351,0,52656,100,0.02179,1)", -0.000974, 1e-12},
      {"oBondCH_Yield(127.39536331141531,45448,44625,0,46909,1000,0.07014,1)", 0.00141, 1e-12},
      {"oBondAT_Yield(102.46748686929791,43878,43147,0,49356,100,0,1)", -0.001624, 1e-12},
      {"oBondIT_Price(0.022316,50276,46467,0,50625,1000,0.051,5)", 0.944259, 1e-6},
      {"oBondIT_Price(0.11689,47255,47200,0,47384,100,0.00101,5)", 129.0 / 184.0 / 2.0, 1e-12},
      {"oBondUS_Price(0.05,45811,45777,0,47360,100,0.05,2)", 2.5 * 34.0 / 183.0, 1e-12},
      {"oBondIT_Price(0.0442,44772,44681,0,51012,1000000,0.11724,1)", 187.83474, 5e-6},
      {"oBond1_Price(0.098733,45964,45900,47087,100,0,3,2,1)", 74.08793, 5e-6},
  };
  for (const TCase& c : cases) EXPECT_NEAR(c.expected, EvalNumber(c.formula), c.tolerance) << c.formula;
  // The US bond's map: no coupon on 28 August 2025, the first paid on Monday 1 September for
  // the period from 28 February to 30 August.
  const auto first =
      qvtest::SplitCsv(qvtest::Lines(Eval("oBondUS_CFM(45811,45777,0,47360,100,0.05,,0)", "--caller 12x6 --csv"))[0]);
  EXPECT_EQ("45901", first[0]);
  EXPECT_EQ("45716", first[1]);
  EXPECT_EQ("45899", first[2]);
}

// The Function Arguments dialog: the price's flag 0 is the main figure alone; equivalent
// yields keep their column; a flag out of range shows its message there too.
TEST_F(BondThroughHost, TheDialog) {
  const std::string terms = "45432,44972,0,48625,100,0.045";
  EXPECT_EQ(Eval("oBondDE_Price(0.05," + terms + ",1)"), Eval("oBondDE_Price(0.05," + terms + ",0)", "--wizard"));
  EXPECT_EQ("0.05", Eval("oBondDE_Yield(" + Eval("oBondDE_Price(0.05," + terms + ",1)") + "," + terms + ",0)",
                         "--wizard").substr(0, 4));
  EXPECT_EQ(11u, EvalColumn("oBondDE_EYield(2,0.05," + terms + ",,0)", "--wizard").size());
  EXPECT_EQ(kFlag8, Eval("oBondDE_Price(0.05," + terms + ",9)", "--wizard"));
  EXPECT_EQ("#VALUE!", Eval("oBondDE_Price(0.05,45432,0,0,48625,100,0.045,1)", "--wizard"));
  EXPECT_EQ("#VALUE!", Eval("oBondDE_CFM(" + terms + ",,1)", "--caller none"));
}

// ---- generic bonds -----------------------------------------------------------------------------

// The spreadsheet's PRICE and YIELD examples: settlement 15 February 2008, maturity 15
// November 2017, 5.75%, 6.5%, semi-annual on 30/360 (code 1), price 94.6343616213221; and
// maturity 15 November 2016 at 95.04287 giving a yield of 6.5%.
TEST_F(BondThroughHost, GenericBondsReproduceThePriceAndYieldExamples) {
  const double price = 94.6343616213221;
  EXPECT_NEAR(price, EvalNumber("oBond1_Price(0.065,DATE(2008,2,15),DATE(2007,11,15),DATE(2017,11,15),100,0.0575,2,1,1)"),
              1e-10);
  EXPECT_NEAR(price, EvalNumber("oBond2_Price(0.065,\"2008/02/15\",DATE(2007,11,15),,,DATE(2017,11,15),100,0.0575,2,1,1)"),
              1e-10);
  EXPECT_NEAR(price, EvalNumber("oBond3_Price(0.065,{39493,39401,0,0,43054},100,0.0575,2,2,1,1,1,1,1,0,1,12,2,1,,1)"),
              1e-10);
  EXPECT_NEAR(0.065, EvalNumber("oBond1_Yield(95.04287,DATE(2008,2,15),DATE(2007,11,15),DATE(2016,11,15),100,0.0575,2,1,1)"),
              1e-7);
  // Through cells: price -> yield -> price, and the other shapes on the same bond.
  const std::string terms = "B1,B2,B3,100,0.0575,2,1";
  const Rows rows = CalcCsv("B1: 39493\nB2: 39401\nB3: 43054\nA1: =oBond1_Price(0.065," + terms +
                            ",1)\nA2: =oBond1_Yield(A1," + terms + ",1)\nA3: =oBond1_Price(A2," + terms +
                            ",1)\nA4: =oBond1_EYield(1,A1,B1,B2,B3,100,0.0575,2,1,1,2)\nA5: =oBond1_CFM(" +
                            terms + ",7)\nC1:H21: {=oBond1_CFM(" + terms + ",0)}\nA6: =oBond2_EYield(2,0.065," +
                            "B1,B2,,,B3,100,0.0575,2,1,1,2)\nA7: =oBond3_EYield(2,0.065,{39493,39401,0,0,43054}," +
                            "100,0.0575,2,2,1,1,1,1,1,0,1,12,2,1,,2)\nA8: =oBond2_CFM(B1,B2,,,B3,100,0.0575,2,1,12)");
  ASSERT_GE(rows.size(), 21u);
  ExpectClose(0.065, At(rows, 1, 0), 1e-10, "yield of the price");
  ExpectClose(price, At(rows, 2, 0), 1e-10, "price of that yield");
  ExpectClose(0.065, At(rows, 3, 0), 1e-10, "the semi-annual equivalent of the price");
  EXPECT_EQ(20.0, At(rows, 4, 0)) << "20 coupons to 15 November 2017";
  for (int r = 0; r < 20; ++r) EXPECT_EQ(r == 19 ? 102.875 : 2.875, At(rows, r, 7)) << r;
  EXPECT_EQ("", Cell(rows, 20, 2));
  // The yield compounded semi-annually is the bond's own 6.5%; the three shapes agree.
  ExpectClose(0.065, At(rows, 5, 0), 1e-10, "semi-annual equivalent");
  ExpectClose(At(rows, 5, 0), At(rows, 6, 0), 1e-12, "oBond3 against oBond2");
  EXPECT_EQ("CUM", Cell(rows, 7, 0));
}

// A long first coupon through the generic bonds: dated 15 July 2019, first coupon 20
// September 2020 (quasi-coupon dates 20 September 2019 and 20 March 2020), maturing 15 July
// 2025, semi-annual 5% on Act/365 Fixed. The part to the first quasi date accrues 5% a
// year from the dated date and pays that share, each later quasi period half the coupon
// over 182.5 days; from 26 October 2019 to 10 March 2020 the accrued interest showed 0.
TEST_F(BondThroughHost, ALongFirstCouponAccruesThroughEachQuasiPeriod) {
  const double e0 = 5.0 * 67.0 / 365.0;
  const struct {
    int settlement;
    double accrued;
  } cases[] = {
      {43678, 5.0 * 17.0 / 365.0},             // 1 August 2019
      {43764, e0 + 2.5 * 36.0 / 182.5},        // 26 October 2019
      {43845, e0 + 2.5 * 117.0 / 182.5},       // 15 January 2020
      {43900, e0 + 2.5 * 172.0 / 182.5},       // 10 March 2020
      {43952, e0 + 2.5 + 2.5 * 42.0 / 182.5},  // 1 May 2020
  };
  for (const auto& c : cases) {
    const std::string s = std::to_string(c.settlement);
    SCOPED_TRACE(s);
    EXPECT_NEAR(c.accrued, EvalNumber("oBond2_Price(0.045," + s + ",43661,44094,,45853,100,0.05,2,4,2)"), 1e-12);
    EXPECT_NEAR(c.accrued,
                EvalNumber("oBond3_Price(0.045,{" + s + ",43661,44094,0,45853},100,0.05,2,2,1,1,1,4,1,0,1,12,2,1,,2)"),
                1e-12);
    const double clean = EvalNumber("oBond2_Price(0.045," + s + ",43661,44094,,45853,100,0.05,2,4,1)");
    const double dirty = EvalNumber("oBond2_Price(0.045," + s + ",43661,44094,,45853,100,0.05,2,4,3)");
    EXPECT_NEAR(dirty - c.accrued, clean, 1e-10);
  }
}

// ---- money market ------------------------------------------------------------------------------

// Simple interest over Act/360, Act/365 and 30/360: a discount instrument's fair value
// P = 100 / (1 + y t) x Principal / 100 and its dollar discount, a coupon instrument's dirty
// price 100 (1 + c t_DM) / (1 + y t_SM), and the conversions y = d / (1 - d t),
// d = y / (1 + y t).
TEST_F(BondThroughHost, MoneyMarketAgainstSimpleInterest) {
  // Settlement 45000, maturity 91 days on, dated 91 days before.
  struct TBasis {
    int code;
    double years, sinceDated, life;  // settlement to maturity, dated to settlement, dated to maturity
  } bases[] = {{1, 91 / 360.0, 91 / 360.0, 182 / 360.0}, {2, 91 / 365.0, 91 / 365.0, 182 / 365.0}};
  for (const TBasis& b : bases) {
    SCOPED_TRACE(b.code);
    const std::string tail = std::to_string(b.code);
    const std::vector<double> disc = EvalColumn("oMMdisc_Price(0.05,1,45000,45091,1000000," + tail + ",0)");
    ASSERT_EQ(7u, disc.size());
    const double fair = 1e6 / (1 + 0.05 * b.years);
    ExpectClose(fair, disc[0], 1e-12, "fair value");
    ExpectClose(1e6 - fair, disc[1], 1e-9, "dollar discount");
    EXPECT_EQ(91.0, disc[2]);
    // Discount rate 5%: price 100 (1 - d t); the yield of that price is the converted rate.
    const double d = 0.05, y = d / (1 - d * b.years);
    ExpectClose(1e6 * (1 - d * b.years), EvalNumber("oMMdisc_Price(0.05,2,45000,45091,1000000," + tail + ",1)"), 1e-12,
                "from a discount rate");
    ExpectClose(y, EvalNumber("oMM_ConvertYld(0.05,45000,45091," + tail + ")"), 1e-13, "converted yield");
    char discounted[40];
    std::snprintf(discounted, sizeof discounted, "%.17g", 100 * (1 - d * b.years));
    ExpectClose(y, EvalNumber(std::string("oMMdisc_Yield(") + discounted + ",1,45000,45091,100," + tail + ",1)"), 1e-12,
                "yield of the price");
    ExpectClose(d, EvalNumber("oMM_ConvertDR(" + Eval("oMM_ConvertYld(0.05,45000,45091," + tail + ")") + ",45000,45091," +
                              tail + ")"),
                1e-12, "round trip");
    // Coupon instrument: 4% from the dated date, yield 5%.
    const std::vector<double> cpn = EvalColumn("oMMcpn_Price(0.05,45000,44909,45091,1000000,0.04," + tail + ",0)");
    ASSERT_EQ(9u, cpn.size());
    const double dirty = 100 * (1 + 0.04 * b.life) / (1 + 0.05 * b.years), accrued = 100 * 0.04 * b.sinceDated;
    ExpectClose(0.05, cpn[0], 1e-15, "yield");
    ExpectClose(dirty - accrued, cpn[1], 1e-12, "clean");
    ExpectClose(accrued, cpn[2], 1e-12, "accrued");
    ExpectClose(dirty, cpn[3], 1e-12, "dirty");
    ExpectClose(1e6 * 0.04 * b.life, cpn[4], 1e-9, "coupon amount");
    // Clean price -> yield -> the same figures.
    const std::vector<double> back =
        EvalColumn("oMMcpn_Yield(" + Eval("oMMcpn_Price(0.05,45000,44909,45091,1000000,0.04," + tail + ",1)") +
                   ",45000,44909,45091,1000000,0.04," + tail + ",0)");
    ASSERT_EQ(9u, back.size());
    for (size_t i = 0; i < 9; ++i) ExpectClose(cpn[i], back[i], 1e-12, "round trip " + std::to_string(i));
  }
  EXPECT_EQ("Error - the Accrual Convention must be 1 (Actual/360), 2 (Actual/365) or 3 (30/360)",
            Eval("oMMdisc_Price(0.05,1,45000,45091,100,4,1)"));
  EXPECT_EQ("Error - the value of the Output Flag parameter must be between 0 and 9, inclusive",
            Eval("oMMcpn_Yield(99,45000,44909,45091,100,0.04,1,10)", "--wizard"));
}

// ---- what a user meets in a cell ---------------------------------------------------------------

TEST_F(BondThroughHost, BadTermsAreRefusedWithClearMessages) {
  struct TCase {
    const char* formula;
    const char* message;
  } cases[] = {
      {"oBondUS_Price(0.05,48625,44972,0,48625,100,0.045,1)",
       "Error - the Settlement Date must be before the Maturity Date: the bond has nothing left to pay"},
      {"oBondUS_Yield(99,48700,44972,0,48625,100,0.045,1)",
       "Error - the Settlement Date must be before the Maturity Date: the bond has nothing left to pay"},
      {"oBondFR_Price(0.05,45432,44972,44900,48625,100,0.045,1)", "Error - the First Coupon Date must be after the Dated Date"},
      {"oBondDE_Price(0.05,45432,44972,0,48625,0,0.045,1)", "Error - the FaceValue must be greater than zero"},
      {"oBondDE_CFM(45432,44972,0,48625,-5,0.045,,1)", "Error - the FaceValue must be greater than zero"},
      {"oBondIT_Price(0.05,,44972,0,48625,100,0.045,1)", "Error - the SettlementDate is missing"},
      {"oBond1_Price(0.05,45432,44972,48625,100,0.045,5,1,1)", nullptr},  // weekly coupons: the module's text
      {"oBond1_Price(0.05,45432,44972,,100,0.045,2,1,1)", "Error - the MaturityDate is missing"},
      {"oBond3_CFM({45432,44972,0,0},100,0.045,2,2,1,1,1,1,1,0,1,12,2,1,,1)",
       "Error - the Dates parameter must be a row or column of 5 cells"},
      {"oBond1_Yield(-3,45432,44972,48625,100,0.045,2,1,1)", nullptr},  // no yield for a negative price
      {"oMMcpn_Price(0.05,45000,44909,45000,100,0.04,1,1)", "Error - the Settlement Date must be before the Maturity Date"},
      {"oMMcpn_Price(0.05,1,45734,45917,1000000,0.04,2,1)", "Error - the Settlement Date cannot be before the Dated Date"},
      {"oMMcpn_Yield(99,45733,45734,45917,1000000,0.04,2,1)", "Error - the Settlement Date cannot be before the Dated Date"},
      {"oMMdisc_Yield(99,1,45000,45091,0,1,1)", "Error - the Principal must be greater than zero"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.formula);
    const std::string shown = Eval(c.formula);
    if (c.message)
      EXPECT_EQ(c.message, shown);
    else
      EXPECT_EQ("Error - ", shown.substr(0, 8)) << "a message, never a figure: " << shown;
  }
}

}  // namespace
