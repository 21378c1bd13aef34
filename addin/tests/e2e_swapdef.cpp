// Swap leg tables and the functions on them through the command-line host, the real
// add-in and Belmund: what the tables keep of their arguments, the range addresses they
// capture (a sheet and a book named with apostrophes, an address too long for a cell), the
// reader's checks, and the four functions against a discounting written out here.
//
// Every leg runs from Monday 4 March 2024 (the value, settlement and effective date) to
// 4 March 2027 with annual periods of 365 days each on actual/365 Fixed, no date adjusted;
// its zero curve is a flat 5% (annually compounded, actual/365), given as two rows on the
// sheet named It's, so DF(d) = 1.05^(-(d - value date) / 365).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "HostSession.h"

namespace {

using qvtest::Number;
using Rows = std::vector<std::vector<std::string>>;
using Sheets = std::map<std::string, Rows>;

constexpr double kValueDate = 45355, kMaturity = 46450, kNotional = 1000000;
const double kCoupons[] = {45720, 46085, 46450};

double DF(double date) { return std::pow(1.05, -(date - kValueDate) / 365.0); }
// Sum of accrual x DF over the three coupons (each period 365/365).
double Annuity() {
  double a = 0.0;
  for (double d : kCoupons) a += DF(d);
  return a;
}

// A number as a cell takes it, to the last bit.
std::string Exact(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::string Cell(const Rows& rows, size_t r, size_t c) { return r < rows.size() && c < rows[r].size() ? rows[r][c] : ""; }

// The inputs every book starts with: the curve on It's, a few argument cells on In.
const std::string kInputs =
    "[It's]\nA1: 45355\nB1: 0.05\nA2: 48000\nB2: 0.05\n"
    "[In]\nA1: 0.05\nA2:\nA3: TRUE\nA4: #N/A\nA5: 1000000\nB1: 4\nB2: 3\n";

// The arguments of a leg table, as formula texts.
struct TLeg {
  std::string maturity = "46450";
  std::string coupon = "0.05";        // fixed leg
  std::string equalCoupons = "0";
  std::string pastReset = "0.05";     // floating leg
  std::string margin = "0";
  std::string notional = "1000000";
  std::string notionalPayment = "2";
  std::string frequency = "1";
  std::string dayCounts = "{4,4}";
  std::string curve = "'It''s'!A1:B2";
  std::string exchangeRate = "1";
  std::string holidays = "";

  std::string Fixed() const {
    return "oSWPfixedLeg(45355,,," + maturity + "," + coupon + "," + equalCoupons + "," + notional + "," +
           notionalPayment + "," + frequency + ",1,4,1,1," + curve + "," + exchangeRate + "," + holidays + ")";
  }
  std::string Floating() const {
    return "oSWPfloatingLeg(45355,,," + maturity + "," + pastReset + "," + margin + "," + notional + "," +
           notionalPayment + ",0," + frequency + "," + frequency + ",1," + dayCounts + ",1,1," + curve + "," +
           exchangeRate + "," + holidays + ")";
  }
};

class SwapDefinitionsThroughHost : public qvtest::HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (HasFatalFailure()) return;
    UseBelmund(true);
  }
  Sheets Calc(const std::string& lines, const std::string& file = "book.qvb") {
    return CalcSheets(kInputs + "[Out]\n" + lines, file);
  }
  static double Num(const Rows& rows, size_t r, size_t c) { return Number(Cell(rows, r, c)); }
};

// ---- the tables -------------------------------------------------------------------------------

TEST_F(SwapDefinitionsThroughHost, TablesKeepCodesDatesAndCapturedArguments) {
  TLeg leg;
  leg.coupon = "In!A1";          // one cell: its value
  leg.notional = "In!A5";
  leg.holidays = "";             // missing: one blank
  TLeg floating = leg;
  floating.pastReset = "In!A2";  // an empty cell: ""
  floating.margin = "In!A3";     // a logical cell: its text
  floating.exchangeRate = "In!A4";  // an error cell: ""
  const Sheets s = Calc("A1:A19: {=" + leg.Fixed() + "}\nB1:B20: {=" + floating.Floating() +
                        "}\nC1:C3: {=oSWPfixedLeg(45355,,,46450,\"text\",1,{1,2},2,1,1,4,1,1,0.05,1,)}\n");
  const Rows& out = s.at("Out");
  const std::vector<std::string> fixedCells = {"1", "45355", "0", "0", "46450", "1000000", "2", "1", "1", "1",
                                               "4", "1", "1", "'[book.qvb]It''s'!A1:B2", "1", " ", "0.05", "0",
                                               "#N/A"};
  for (size_t i = 0; i < fixedCells.size(); ++i) EXPECT_EQ(fixedCells[i], Cell(out, i, 0)) << "fixed cell " << i;
  const std::vector<std::string> floatingCells = {"2", "45355", "0", "0", "46450", "1000000", "2", "1", "1", "1",
                                                  "4", "1", "1", "'[book.qvb]It''s'!A1:B2", "", " ", "", "TRUE",
                                                  "0", "4"};
  for (size_t i = 0; i < floatingCells.size(); ++i)
    EXPECT_EQ(floatingCells[i], Cell(out, i, 1)) << "floating cell " << i;
  // An array in a captured place is refused.
  EXPECT_EQ("Error - Literal array values, non-rectangular ranges and calculated ranges are not supported by this "
            "function",
            Cell(out, 0, 2));
}

TEST_F(SwapDefinitionsThroughHost, DayCountsAsAVectorOrAsNamedValues) {
  struct TCase {
    std::string dayCounts;
    std::string coupon, reset;  // cells 10 and 19, or the text shown instead of the table
  };
  const TCase cases[] = {
      {"{4,3}", "4", "3"},
      {"In!B1:B2", "4", "3"},
      {"{4.7,3.2}", "4", "3"},
      {"{\"ResetBasis\",3;\"CouponBasis\",4}", "4", "3"},
      {"{\"x\",\"CouponBasis\",\"ResetBasis\";0,4,3}", "4", "3"},
      {"4", "Error in DayCounts: expected a vector (or a list of named values) containing at least 2 values", ""},
      {"{1,2,3;4,5,6;7,8,9}",
       "Error in DayCounts: expected a vector (or a list of named values) containing at least 1 values", ""},
      {"{\"CouponBasis\",4;\"resetbasis\",3}",
       "Error in DayCounts: could not find value ResetBasis in list of named values", ""},
      {"{\"a\",3}", "Error in DayCounts: cell 1 (CouponBasis) is not numeric", ""},
      {"{4,TRUE}", "Error in DayCounts: cell 2 (ResetBasis) is not numeric", ""},
      {"In!B1:B3", "4", "3"},
      {"In!A2", "Error in DayCounts: cell 1 (CouponBasis) is empty", ""},
      {"{4,1E+10}", "Error in DayCounts: cell 2 (ResetBasis) is out of range for an integer", ""},
  };
  std::string lines;
  char col = 'A';
  for (const TCase& c : cases) {
    TLeg leg;
    leg.dayCounts = c.dayCounts;
    lines += std::string(1, col) + "1:" + std::string(1, col) + "20: {=" + leg.Floating() + "}\n";
    ++col;
  }
  const Sheets s = Calc(lines);
  const Rows& out = s.at("Out");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TCase& c = cases[i];
    if (c.reset.empty()) {
      EXPECT_EQ(c.coupon, Cell(out, 0, i)) << c.dayCounts;
    } else {
      EXPECT_EQ(c.coupon, Cell(out, 10, i)) << c.dayCounts;
      EXPECT_EQ(c.reset, Cell(out, 19, i)) << c.dayCounts;
    }
  }
}

// A sheet and a book named with apostrophes: the address keeps them doubled inside its
// quotes and reads back the same range; an address longer than a cell's 255 characters is
// refused rather than cut.
TEST_F(SwapDefinitionsThroughHost, CapturedAddressesRoundTrip) {
  TLeg byNumber, byRange;
  byNumber.curve = "0.05";
  const std::string lines = "A1:A19: {=" + byRange.Fixed() + "}\nB1:B19: {=" + byNumber.Fixed() +
                            "}\nC1: =oSWPleg_value(45355,45355,A1:A19)\nD1: =oSWPleg_value(45355,45355,B1:B19)\n";
  const Sheets s = Calc(lines, "it's book.qvb");
  const Rows& out = s.at("Out");
  EXPECT_EQ("'[it''s book.qvb]It''s'!A1:B2", Cell(out, 13, 0));
  EXPECT_NEAR(Num(out, 0, 3), Num(out, 0, 2), 1e-7);
  EXPECT_GT(Num(out, 0, 2), 0.9 * kNotional);

  const std::string longName(240, 'x');
  TLeg far;
  far.curve = longName + "!A1:B2";
  const Sheets t = CalcSheets(kInputs + "[" + longName + "]\nA1: 45355\nB1: 0.05\nA2: 48000\nB2: 0.05\n[Out]\nA1:A19: {=" +
                              far.Fixed() + "}\n");
  const size_t length = std::string("'[book.qvb]").size() + longName.size() + std::string("'!A1:B2").size();
  EXPECT_EQ("Error - the address of a range argument is " + std::to_string(length) +
                " characters long, more than the 255 a table cell holds; give the workbook or the sheet a shorter name",
            Cell(t.at("Out"), 0, 0));
}

// ---- the reader ---------------------------------------------------------------------------------

TEST_F(SwapDefinitionsThroughHost, ReaderRefusesBadTables) {
  // Hand-typed 19- and 20-cell columns on sheet T: column A a good fixed leg, the others
  // each with one cell changed (row numbers from 1).
  const std::vector<std::string> fixed = {"1", "45355", "0", "0", "46450", "1000000", "2", "1", "1", "1",
                                          "4", "1", "1", "0.05", "1", "", "0.05", "0", "#N/A"};
  struct TColumn {
    int row;            // the changed cell, from 1; 0 none
    std::string value;
    int cells;          // 19 or 20
    std::string shown;  // oSWPleg_value's first cell
  };
  const std::string floatingSize =
      "Error - the swap definition should be a range 20 cells high by 1 cell wide for a floating leg, or "
      "oSWPfloatingLeg";
  const TColumn columns[] = {
      {1, "2", 19, floatingSize},
      {1, "3", 19, "Error - the Swap Leg Type parameter must be either 1 (fixed) or 2 (floating)"},
      {9, "9", 19, "Error - The Frequency must be between 1 and 8, inclusive"},  // before the leg type below
      {7, "4", 19, "Error - the NotionalPayment parameter must be either 1, 2 or 3"},
      {11, "14", 19, "Error - the Accrual Basis must be between 1 and 13, inclusive"},
      {13, "3", 19, "Error - the Interpolation Method must be either 1 or 2"},
      {1, "1", 20, "Error - the swap definition should be a range 19 cells high by 1 cell wide for a fixed leg, or "
                   "oSWPfixedLeg"},
      {15, "", 19, "Error - an invalid value was supplied for the Rate Curve.  Rate Curves can only contain dates "
                   "and numeric values"},
  };
  std::string lines = "[T]\n";
  for (size_t c = 0; c < std::size(columns); ++c) {
    const std::string col(1, static_cast<char>('A' + c));
    for (int r = 1; r <= columns[c].cells; ++r) {
      std::string v = r <= 19 ? fixed[static_cast<size_t>(r - 1)] : "4";
      if (r == columns[c].row) v = columns[c].value;
      if (c == 2 && r == 1) v = "3";  // a bad frequency is reported before a bad leg type
      lines += col + std::to_string(r) + ": " + v + "\n";
    }
  }
  lines += "[Out]\n";
  for (size_t c = 0; c < std::size(columns); ++c) {
    const std::string col(1, static_cast<char>('A' + c));
    lines += col + "1: =oSWPleg_value(45355,45355,T!" + col + "1:" + col + std::to_string(columns[c].cells) + ")\n";
  }
  // A table function entered in one cell shows the leg type only, which is no table.
  lines += "Y1: =" + TLeg().Fixed() + "\nZ1: =oSWPleg_value(45355,45355,Y1)\n";
  const Sheets s = CalcSheets(kInputs + lines);
  const Rows& out = s.at("Out");
  for (size_t c = 0; c < std::size(columns); ++c) EXPECT_EQ(columns[c].shown, Cell(out, 0, c)) << "column " << c;
  EXPECT_EQ("1", Cell(out, 0, 24));
  EXPECT_EQ("Error - the swap definition should be a range 19 (for a fixed leg) or 20 (for a floating leg) cells "
            "high by 1 cell wide, or one of oSWPfloatingLeg or oSWPfixedLeg",
            Cell(out, 0, 25));
}

// The reset day count reaches the leg's rate sets: a code without a basis is refused by
// name; the leg type's cells are read only for its own kind.
TEST_F(SwapDefinitionsThroughHost, ResetBasisIsChecked) {
  std::string lines;
  const std::string codes[] = {"{4,0}", "{4,14}", "{4,13}"};
  for (size_t i = 0; i < 3; ++i) {
    TLeg leg;
    leg.dayCounts = codes[i];
    const std::string col(1, static_cast<char>('A' + 2 * i)), next(1, static_cast<char>('B' + 2 * i));
    lines += col + "1:" + col + "20: {=" + leg.Floating() + "}\n" + next + "1: =oSWPleg_value(45355,45355," + col +
             "1:" + col + "20)\n";
  }
  const Sheets s = Calc(lines);
  const Rows& out = s.at("Out");
  const std::string refused =
      "Error - the ResetBasis (cell 20 of the floating leg table) must be between 1 and 13, inclusive";
  EXPECT_EQ(refused, Cell(out, 0, 1));
  EXPECT_EQ(refused, Cell(out, 0, 3));
  EXPECT_GT(Num(out, 0, 5), 0.9 * kNotional);  // 13, Act/Act AFB, is a code
}

// ---- the functions ------------------------------------------------------------------------------

// The fixed leg: coupons R x N on each date and the notional at maturity, discounted; the
// floating leg at no margin is worth its notional (its rates are the curve's forwards, the
// first fixed at 5% too), and a margin m adds m x N x annuity.
TEST_F(SwapDefinitionsThroughHost, LegValueIsTheDiscountedFlows) {
  TLeg fixed, floating, withMargin;
  fixed.coupon = "0.06";
  withMargin.margin = "25";
  const Sheets s = Calc("A1:A19: {=" + fixed.Fixed() + "}\nB1:B20: {=" + floating.Floating() + "}\nC1:C20: {=" +
                        withMargin.Floating() + "}\nD1:D5: {=oSWPleg_value(45355,45355,A1:A19)}\n" +
                        "E1:E5: {=oSWPleg_value(45355,45355,B1:B20)}\nF1:F5: {=oSWPleg_value(45355,45355,C1:C20)}\n");
  const Rows& out = s.at("Out");
  const double fixedValue = 0.06 * kNotional * Annuity() + kNotional * DF(kMaturity);
  EXPECT_NEAR(fixedValue, Num(out, 0, 3), 1e-6);  // clean
  EXPECT_NEAR(0.0, Num(out, 1, 3), 1e-9);         // accrued: settled on the effective date
  EXPECT_NEAR(fixedValue, Num(out, 2, 3), 1e-6);  // dirty
  EXPECT_NEAR(kNotional * Annuity(), Num(out, 3, 3), 1e-6);
  EXPECT_NEAR(kNotional, Num(out, 2, 4), 1e-6);
  EXPECT_EQ("0", Cell(out, 4, 4));  // a floating leg's fifth figure
  EXPECT_NEAR(kNotional + 0.0025 * kNotional * Annuity(), Num(out, 2, 5), 1e-6);
}

// The solved coupon rate makes the unknown leg's value the known value plus the target
// (known leg paid); the solved margin, in basis points, makes it the known value less the
// target (known leg received).
TEST_F(SwapDefinitionsThroughHost, FindLegSolvesTheUnknownLeg) {
  TLeg fixed, floating;
  const double known = 1010000, target = 2500;
  const Sheets s = Calc("A1:A19: {=" + fixed.Fixed() + "}\nB1:B20: {=" + floating.Floating() +
                        "}\nC1: =oSWPfindLeg(45355,45355,A1:A19,1010000,1,2500)\n"
                        "C2: =oSWPfindLeg(45355,45355,B1:B20,1010000,2,2500)\n"
                        "C3: =oSWPfindLeg(45355,45355,B1:B20,1010000,0,2500)\n");
  const Rows& out = s.at("Out");
  EXPECT_NEAR((known + target - kNotional * DF(kMaturity)) / (kNotional * Annuity()), Num(out, 0, 2), 1e-9);
  const double margin = (known - target - kNotional) / (kNotional * Annuity()) * 10000.0;
  EXPECT_NEAR(margin, Num(out, 1, 2), 1e-5);
  EXPECT_EQ(Cell(out, 1, 2), Cell(out, 2, 2));  // any flag but 1 is "received"
}

// One row per coupon: its period, the rate, the face value, the coupon and the flow (the
// notional repaid with the last), the flow discounted; empty texts below the map.
TEST_F(SwapDefinitionsThroughHost, CashflowMapOfALeg) {
  TLeg fixed;
  fixed.coupon = "0.06";
  const Sheets s = Calc("A1:A19: {=" + fixed.Fixed() + "}\nB1:J5: {=oSWPxccy_CFM(45355,45355,A1:A19)}\n");
  const Rows& out = s.at("Out");
  double start = kValueDate;
  for (size_t r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    const double flow = 0.06 * kNotional + (r == 2 ? kNotional : 0.0);
    EXPECT_EQ(std::to_string(r + 1), Cell(out, r, 1));
    EXPECT_EQ(start, Num(out, r, 2));
    EXPECT_EQ(kCoupons[r], Num(out, r, 3));
    EXPECT_NEAR(0.06, Num(out, r, 4), 1e-15);
    EXPECT_EQ(kNotional, Num(out, r, 5));
    EXPECT_NEAR(0.06 * kNotional, Num(out, r, 6), 1e-8);
    EXPECT_EQ(1.0, Num(out, r, 7));
    EXPECT_NEAR(flow, Num(out, r, 8), 1e-8);
    EXPECT_NEAR(flow * DF(kCoupons[r]), Num(out, r, 9), 1e-7);
    start = kCoupons[r];
  }
  for (size_t c = 1; c <= 9; ++c) EXPECT_EQ("", Cell(out, 3, c)) << c;
}

// A fixed leg that pays the par rate of the floating leg's periods swapped for the
// floating leg at par: no spread; every basis point above par is a basis point of spread,
// and a premium P% of the average notional M adds M P / 100 over the floating annuity.
TEST_F(SwapDefinitionsThroughHost, AssetSwapSpreadOfAnAsset) {
  const double par = (1.0 - DF(kMaturity)) / Annuity();
  TLeg atPar, above, floating, zeroNotional;
  atPar.coupon = "In!C1";
  above.coupon = "In!C2";
  const std::string spread = "oSWPcalculateSpread(45355,45355,";
  const Sheets s = CalcSheets(
      kInputs + "C1: " + Exact(par) + "\nC2: " + Exact(par + 0.004) +
      "\n[Out]\nA1:A19: {=" + atPar.Fixed() + "}\nB1:B19: {=" + above.Fixed() + "}\nC1:C20: {=" + floating.Floating() +
      "}\nD1: =" + spread + "A1:A19,C1:C20,1000000,1000000,1000000,1,0)\n" + "D2: =" + spread +
      "B1:B19,C1:C20,1000000,1000000,1000000,1,0)\n" + "D3: =" + spread +
      "A1:A19,C1:C20,1000000,500000,1000000,1,2)\n" + "D4: =" + spread + "C1:C20,C1:C20,1000000,1000000,1000000,1,0)\n" +
      "D5: =" + spread + "A1:A19,A1:A19,1000000,1000000,1000000,1,0)\n" + "D6: =" + spread +
      "C1:C20,A1:A19,1000000,1000000,1000000,1,0)\n" + "D7: =" + spread +
      "A1:A19,C1:C20,0,1000000,1000000,1,0)\n");
  const Rows& out = s.at("Out");
  EXPECT_NEAR(0.0, Num(out, 0, 3), 1e-9);
  EXPECT_NEAR(40.0, Num(out, 1, 3), 1e-9);
  EXPECT_NEAR(10000.0 * 500000 * 0.02 / (kNotional * Annuity()), Num(out, 2, 3), 1e-9);
  // Each place refuses the other kind of table; the floating leg is read first.
  EXPECT_EQ("Error - the FixedLeg must be a fixed leg table (oSWPfixedLeg), not a floating one", Cell(out, 3, 3));
  EXPECT_EQ("Error - the FloatingLeg must be a floating leg table (oSWPfloatingLeg), not a fixed one", Cell(out, 4, 3));
  EXPECT_EQ("Error - the FloatingLeg must be a floating leg table (oSWPfloatingLeg), not a fixed one", Cell(out, 5, 3));
  // A notional of 0 has no spread (it showed 0).
  EXPECT_EQ("Error - the Notional must be greater than zero", Cell(out, 6, 3));
}

// The table holds addresses, not values: a new calculation after an edit of the range a
// table names, or of a table's own cell, changes every result that reads the table.
TEST_F(SwapDefinitionsThroughHost, EditingATableCellChangesEveryResultThatReadsIt) {
  TLeg fixed, floating;
  fixed.coupon = "0.06";
  const std::string formulas = "[Legs]\nA1:A19: {=" + fixed.Fixed() + "}\nB1:B20: {=" + floating.Floating() +
                               "}\n[T]\nA1: 1\nA2: 45355\nA3: 0\nA4: 0\nA5: 46450\nA6: 1000000\nA7: 2\nA8: 1\n"
                               "A9: 1\nA10: 1\nA11: 4\nA12: 1\nA13: 1\nA14: \"'[book.qvb]It''s'!A1:B2\"\nA15: 1\n"
                               "A16:\nA17: 0.06\nA18: 0\nA19: #N/A\n"
                               "[Out]\nA1: =oSWPleg_value(45355,45355,Legs!A1:A19)\n"
                               "A2: =oSWPleg_value(45355,45355,Legs!B1:B20)\n"
                               "A3: =oSWPfindLeg(45355,45355,Legs!A1:A19,1000000,1,0)\n"
                               "A4: =oSWPcalculateSpread(45355,45355,Legs!A1:A19,Legs!B1:B20,1000000,1000000,1000000,1,1)\n"
                               "B1:J3: {=oSWPxccy_CFM(45355,45355,Legs!A1:A19)}\n"
                               "A5: =oSWPleg_value(45355,45355,T!A1:A19)\n";
  auto results = [&](const std::string& curveRate, const std::string& notional) {
    const std::string inputs = "[It's]\nA1: 45355\nB1: " + curveRate + "\nA2: 48000\nB2: " + curveRate + "\n";
    std::string book = inputs + formulas;
    book.replace(book.find("A6: 1000000"), 11, "A6: " + notional);
    const Rows out = CalcSheets(book).at("Out");
    return std::vector<std::string>{Cell(out, 0, 0), Cell(out, 1, 0), Cell(out, 2, 0), Cell(out, 3, 0),
                                    Cell(out, 2, 9), Cell(out, 4, 0)};
  };
  const std::vector<std::string> before = results("0.05", "1000000");
  for (const std::string& v : before) EXPECT_FALSE(v.empty() || v.rfind("Error", 0) == 0) << v;
  const std::vector<std::string> curveEdited = results("0.055", "1000000");
  for (size_t i = 0; i < before.size(); ++i) EXPECT_NE(before[i], curveEdited[i]) << "result " << i;
  const std::vector<std::string> cellEdited = results("0.05", "2000000");
  EXPECT_NEAR(2.0 * Number(before[5]), Number(cellEdited[5]), 1e-6);
}

// The six functions are offered with the swap library and the QDRX switch only.
TEST_F(SwapDefinitionsThroughHost, OfferedWithTheQdrxSwitchOnly) {
  const char* names[] = {"oSWPfloatingLeg", "oSWPfixedLeg", "oSWPfindLeg", "oSWPxccy_CFM", "oSWPleg_value",
                         "oSWPcalculateSpread"};
  const std::string on = Run("functions \"Quorvane - Swap Pricing\"");
  UseBelmund(false);
  const std::string off = Run("functions \"Quorvane - Swap Pricing\"");
  for (const char* name : names) {
    EXPECT_NE(std::string::npos, on.find(std::string(name) + " ")) << name;
    EXPECT_EQ(std::string::npos, off.find(std::string(name) + " ")) << name;
  }
  EXPECT_NE(std::string::npos, off.find("oZCcash_swap"));
  EXPECT_NE(std::string::npos, off.find("oSWPir1_Price"));
}

// In the Function Arguments dialog a table fault and a module fault are #VALUE!.
TEST_F(SwapDefinitionsThroughHost, FaultsInTheDialog) {
  EXPECT_EQ("#VALUE!", Eval("oSWPleg_value(45355,45355,1)", "--wizard"));
  EXPECT_NE(std::string::npos, Eval("oSWPleg_value(45355,45355,1)").find("Error - the swap definition should be"));
}

}  // namespace
