// The lattice functions of "IRO Pricing" and oIRoas through the command-line host, the
// real add-in, Korrint and Belmund: every function with every output flag on one workbook
// (flag 0's column against flags 1 to N), the orderings of the models' values (Bermudan at
// least European, American at least Bermudan, callable at most the bond, puttable at
// least), a cancellable swap against the swap and the swaption it holds under each model
// and its rows adding up, the spread of a bond priced at the curve by hand and of prices
// moved by the callable-bond function's own value of a basis point, the refusals, the 34
// names of the family, and the two example workbooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "KorrintHostSession.h"
#include "tovic/Strings.h"
#include "tovic/TamberDate.h"

namespace {

using qvtest::Number;
using qvtest::At;
using qvtest::Cell;
using qvtest::Rows;

// Valued on 15 January 2024 (A1). A 5% semi-annual bond on 30/360 from 15 July 2023 (A2) to
// 15 July 2030 (A3); a 4% semi-annual swap from 15 January 2025 (A4) to 15 January 2030
// (A5). Exercise schedules: B1:C1 European at 15 January 2027, B3:C8 the coupon dates from
// 15 July 2025 to 15 January 2028, all at 100; D1:E4 each July from 2026 to 2029 at 100 (a
// call); F1:G5 each January from 2025 to 2029, no fee (a swaption); the zero curve of
// annual Act/365 rates in H1:I6; volatilities in J1 (normal) and J2 (lognormal).
const std::string kInputs =
    "[S]\nA1: 45306\nA2: 45122\nA3: 47679\nA4: 45672\nA5: 47498\n"
    "B1: 46402\nC1: 100\n"
    "B3: 45853\nC3: 100\nB4: 46037\nC4: 100\nB5: 46218\nC5: 100\nB6: 46402\nC6: 100\nB7: 46583\nC7: 100\n"
    "B8: 46767\nC8: 100\n"
    "D1: 46218\nE1: 100\nD2: 46583\nE2: 100\nD3: 46949\nE3: 100\nD4: 47314\nE4: 100\n"
    "F1: 45672\nG1: 0\nF2: 46037\nG2: 0\nF3: 46402\nG3: 0\nF4: 46767\nG4: 0\nF5: 47133\nG5: 0\n"
    "H1: 45306\nI1: 0.030\nH2: 45397\nI2: 0.031\nH3: 45671\nI3: 0.034\nH4: 46036\nI4: 0.037\n"
    "H5: 47132\nI5: 0.042\nH6: 48958\nI6: 0.046\n"
    "J1: 0.01\nJ2: 0.2\n";

// The curve of H1:I6 as the zero curve reads it: rates linear in days between the rows,
// flat beyond them; DF = (1 + r)^(-d/365).
double HandDiscountFactor(double date) {
  const double days[] = {0, 91, 365, 730, 1826, 3652};
  const double rates[] = {0.030, 0.031, 0.034, 0.037, 0.042, 0.046};
  const double d = date - 45306;
  double r = rates[5];
  if (d <= 0) {
    r = rates[0];
  } else {
    for (int i = 1; i < 6; ++i)
      if (d <= days[i]) {
        r = rates[i - 1] + (rates[i] - rates[i - 1]) * (d - days[i - 1]) / (days[i] - days[i - 1]);
        break;
      }
  }
  return std::pow(1.0 + r, -d / 365.0);
}

// One lattice member and how the workbook calls it.
struct TModel {
  const char* suffix;
  bool meanReversion;
  const char* vol;
};
const TModel kModels[] = {
    {"BDT1", false, "J2"}, {"BDT2", false, "J2"}, {"HL", false, "J1"}, {"HW", true, "J1"}, {"BK", true, "J2"}};

// The arguments from ExerciseStyle to StepsPerCoupon, then the underlying's dates.
std::string Market(const TModel& m, int style, const char* schedule) {
  return std::to_string(style) + "," + schedule + "," + m.vol + (m.meanReversion ? ",0.1" : "") + ",8,";
}
std::string BondOption(const TModel& m, int type, int style, const char* schedule, int output) {
  return std::string("oIRbondOption_") + m.suffix + "(A1," + std::to_string(type) + "," + Market(m, style, schedule) +
         "A2,A3,,1000000,0.05,2,1,1,1,H1:I6,," + std::to_string(output) + ")";
}
std::string CallPutBond(const TModel& m, int type, int output, const char* schedule = "D1:E4", int style = 3) {
  return std::string("oIRcallPutBond_") + m.suffix + "(A1," + std::to_string(type) + "," +
         Market(m, style, schedule) + "A2,A3,,1000000,0.05,2,1,1,1,H1:I6,," + std::to_string(output) + ")";
}
std::string Swaption(const TModel& m, int type, int output, int style = 3, const char* schedule = "F1:G5") {
  return std::string("oIRswpn_") + m.suffix + "(A1," + std::to_string(type) + "," + Market(m, style, schedule) +
         "A4,A5,,1000000,0.04,2,1,1,1,H1:I6,," + std::to_string(output) + ")";
}
std::string Cancellable(const TModel& m, int position, int swapType, int output, int style = 3,
                        const char* schedule = "F1:G5") {
  return std::string("oIRvmswap_") + m.suffix + "(A1," + std::to_string(position) + "," + std::to_string(swapType) +
         "," + Market(m, style, schedule) + "A4,A5,,1000000,0.04,2,1,1,1,H1:I6,," + std::to_string(output) + ")";
}

// Spreadsheet column names from 0: A .. Z, AA ..
std::string Column(size_t c) {
  std::string name;
  for (size_t n = c + 1; n > 0; n = (n - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  return name;
}

class TreesThroughHost : public qvtest::KorrintHostSession {
 protected:
  Rows Calc(const std::string& lines) { return CalcCsv(kInputs + lines); }
};

TEST_F(TreesThroughHost, RegisteredAsDescribed) {
  struct Row {
    const char* name;
    const char* type;
  } rows[] = {{"oIRbondOption_BDT1", "RPJJRRJPPRBBJJJJRRJ"}, {"oIRbondOption_HW", "RPJJRRBJPPRBBJJJJRRJ"},
              {"oIRcallPutBond_HL", "RPJJRRJPPRBBJJJJRRJ"},  {"oIRcallPutBond_BK", "RPJJRRBJPPRBBJJJJRRJ"},
              {"oIRswpn_BDT2", "RPJJRRJPPRBBJJJJRRJ"},       {"oIRswpn_HW", "RPJJRRBJPPRBBJJJJRRJ"},
              {"oIRvmswap_BDT1", "RPJJJRRJPPRBBJJJJRRJ"},    {"oIRvmswap_BK", "RPJJJRRBJPPRBBJJJJRRJ"},
              {"oIRoas", "RBPPPPPBJJJJRR"}};
  for (const Row& r : rows) ExpectDescribed(r.name, r.type);
  // Without both libraries the cancellable swaps are not offered; the others need Korrint.
  WriteSettings("");
  const std::string none = Run("functions");
  EXPECT_EQ(std::string::npos, none.find("oIRbondOption_"));
  EXPECT_EQ(std::string::npos, none.find("oIRoas"));
}

// Every function, every flag: flag 0's column in rows 1 to N of a column, flags 1 to N
// below it from row N + 2; the column's rows equal the flags' figures, which are numbers.
TEST_F(TreesThroughHost, EveryFunctionEveryOutputFlag) {
  struct TFunction {
    std::string name;
    int figures;
    std::function<std::string(int)> formula;
  };
  std::vector<TFunction> functions;
  for (const TModel& m : kModels) {
    functions.push_back({std::string("bond option ") + m.suffix, 10,
                         [m](int f) { return BondOption(m, 1, 3, "B3:C8", f); }});
    functions.push_back({std::string("callable bond ") + m.suffix, 7, [m](int f) { return CallPutBond(m, 1, f); }});
    functions.push_back({std::string("swaption ") + m.suffix, 5, [m](int f) { return Swaption(m, 1, f); }});
    functions.push_back({std::string("cancellable swap ") + m.suffix, 3, [m](int f) { return Cancellable(m, 1, 1, f); }});
  }
  std::string lines;
  for (size_t i = 0; i < functions.size(); ++i) {
    const TFunction& f = functions[i];
    const std::string col = Column(11 + i);
    lines += col + "1:" + col + std::to_string(f.figures) + ": {=" + f.formula(0) + "}\n";
    for (int flag = 1; flag <= f.figures; ++flag)
      lines += col + std::to_string(f.figures + 1 + flag) + ": =" + f.formula(flag) + "\n";
    // One past the last flag: the family's message.
    lines += col + std::to_string(2 * f.figures + 2) + ": =" + f.formula(f.figures + 1) + "\n";
  }
  const Rows rows = Calc(lines);
  for (size_t i = 0; i < functions.size(); ++i) {
    const TFunction& f = functions[i];
    SCOPED_TRACE(f.name);
    const size_t col = 11 + i;
    for (int k = 0; k < f.figures; ++k) {
      SCOPED_TRACE(k + 1);
      EXPECT_TRUE(std::isfinite(At(rows, k, col))) << Cell(rows, k, col);
      EXPECT_EQ(Cell(rows, k, col), Cell(rows, f.figures + 1 + k, col));
    }
    EXPECT_EQ("Error - The Output flag must be between 0 and " + std::to_string(f.figures) + ", inclusive",
              Cell(rows, 2 * f.figures + 1, col));
  }
}

// Under each model: Bermudan at least European, American at least Bermudan (the American
// from the Bermudan schedule's first date to its last); callable at most the bond at most
// puttable (clean prices); a deep out-of-the-money call worth nothing.
TEST_F(TreesThroughHost, TheModelsValuesKeepTheirOrder) {
  std::string lines;
  for (size_t i = 0; i < 5; ++i) {
    const TModel& m = kModels[i];
    const std::string col = Column(11 + i);
    lines += col + "1: =" + BondOption(m, 1, 1, "B6:C6", 1) + "\n";  // European at 15 January 2027
    lines += col + "2: =" + BondOption(m, 1, 3, "B3:C8", 1) + "\n";
    lines += col + "3: =" + BondOption(m, 1, 2, "B3:C8", 1) + "\n";
    lines += col + "4: =" + CallPutBond(m, 1, 1) + "\n";
    lines += col + "5: =" + BondOption(m, 1, 1, "B6:C6", 8) + "\n";  // the bond's clean price
    lines += col + "6: =" + CallPutBond(m, 2, 1) + "\n";
    lines += col + "7: =" + BondOption(m, 1, 1, "X1:Y1", 1) + "\n";  // struck at 200: never in the money
  }
  lines += "X1: 46402\nY1: 200\n";
  const Rows rows = Calc(lines);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(kModels[i].suffix);
    const size_t c = 11 + i;
    const double european = At(rows, 0, c), bermudan = At(rows, 1, c), american = At(rows, 2, c);
    EXPECT_GT(european, 0.0);
    EXPECT_GE(bermudan, european - 1e-9);
    EXPECT_GE(american, bermudan - 1e-9);
    EXPECT_LE(At(rows, 3, c), At(rows, 4, c) + 1e-9);
    EXPECT_LE(At(rows, 4, c), At(rows, 5, c) + 1e-9);
    EXPECT_LT(At(rows, 3, c), At(rows, 5, c) - 0.01);  // the call is worth something
    EXPECT_NEAR(0.0, At(rows, 6, c), 1e-9);
  }
}

// A cancellable swap under each model: its swap is the vanilla swap of oSWPir1_Price on the
// same terms, its option the tree swaption the holder of the swap's reverse holds (a
// receiver for a payer swap), and its rows add up; cancellable only at the start, a payer
// swap is the payer swaption (payer less receiver is the swap).
TEST_F(TreesThroughHost, ACancellableSwapIsItsSwapAndTheSwaptionItHolds) {
  std::string lines = "L1: 45306\nL2: 45306\nL3: 45672\nL4: 47498\n";
  const std::string swap[] = {"oSWPir1_Price(1,L1:L4,0.04,2,1,1,0.03,0,2,1,1,1000000,1,1,1,H1:I6,,1)",
                              "oSWPir1_Price(2,L1:L4,0.04,2,1,1,0.03,0,2,1,1,1000000,1,1,1,H1:I6,,1)"};
  lines += "M1: =" + swap[0] + "\nM2: =" + swap[1] + "\n";
  for (size_t i = 0; i < 5; ++i) {
    const TModel& m = kModels[i];
    const std::string col = Column(13 + i);
    lines += col + "3:" + col + "5: {=" + Cancellable(m, 1, 1, 0) + "}\n";
    lines += col + "6: =" + Swaption(m, 2, 1) + "\n";
    lines += col + "7:" + col + "9: {=" + Cancellable(m, 2, 2, 0) + "}\n";
    lines += col + "10: =" + Swaption(m, 1, 1) + "\n";
    lines += col + "11: =" + Cancellable(m, 1, 1, 1, 1, "F1:G1") + "\n";
    lines += col + "12: =" + Swaption(m, 1, 1, 1, "F1:G1") + "\n";
  }
  const Rows rows = Calc(lines);
  const double payer = At(rows, 0, 12), receiver = At(rows, 1, 12);
  EXPECT_NEAR(payer, -receiver, 1e-6);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(kModels[i].suffix);
    const size_t c = 13 + i;
    // Pay fixed, holding the right to cancel: the payer swap plus the receiver swaption.
    EXPECT_NEAR(At(rows, 2, c), At(rows, 3, c) + At(rows, 4, c), 1e-6);
    EXPECT_NEAR(payer, At(rows, 3, c), 1e-6);
    EXPECT_EQ(Cell(rows, 5, c), Cell(rows, 4, c));
    EXPECT_GT(At(rows, 4, c), 0.0);
    // Receive fixed, the counterparty holding the right: the receiver swap less the payer swaption.
    EXPECT_NEAR(At(rows, 6, c), At(rows, 7, c) + At(rows, 8, c), 1e-6);
    EXPECT_NEAR(receiver, At(rows, 7, c), 1e-6);
    EXPECT_EQ(Number(Cell(rows, 9, c)), -At(rows, 8, c));
    // Payer swap and receiver swaption at the swap's start: the payer swaption, on every
    // model. Every lattice has a node on each coupon date and reprices the curve there, so
    // its fixed leg is Belmund's (the binomial lattices' even steps to the maturity put a
    // coupon on the nearest step: 978 of a million notional at 8 steps a period).
    EXPECT_NEAR(At(rows, 11, c), At(rows, 10, c), 1e-3);
  }
}

// Once its last cancellation date has passed (here the value date itself) a cancellable
// swap is the plain swap of oSWPir1_Price, its option part 0, on every model.
TEST_F(TreesThroughHost, ACancellableSwapPastItsLastCancellationDateIsThePlainSwap) {
  std::string lines = "L1: 45306\nL2: 45306\nL3: 45672\nL4: 47498\nX1: 45276\nY1: 0\nX2: 45306\nY2: 0\n";
  lines += "M1: =oSWPir1_Price(1,L1:L4,0.04,2,1,1,0.03,0,2,1,1,1000000,1,1,1,H1:I6,,1)\n";
  for (size_t i = 0; i < 5; ++i) {
    const std::string col = Column(13 + i);
    lines += col + "3:" + col + "5: {=" + Cancellable(kModels[i], 1, 1, 0, 3, "X1:Y2") + "}\n";
  }
  const Rows rows = Calc(lines);
  const double payer = At(rows, 0, 12);
  ASSERT_NE(payer, 0.0);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(kModels[i].suffix);
    const size_t c = 13 + i;
    EXPECT_NEAR(At(rows, 2, c), payer, 1e-6);
    EXPECT_NEAR(At(rows, 3, c), payer, 1e-6);
    EXPECT_EQ(At(rows, 4, c), 0.0);
  }
}

// A 5% semi-annual bond priced by hand at the curve (its coupons of 2.5 on the maturity's
// anniversaries; the value date a coupon date, so nothing accrued) has a spread of 0;
// a spread of s moves the price by about -s times the callable-bond function's price
// value of a basis point (a call never exercised).
TEST_F(TreesThroughHost, TheSpreadOfABondAtItsCurvePriceIsNothingAndMovesWithThePrice) {
  double dirty = 0.0;
  const double dates[] = {45488, 45672, 45853, 46037, 46218, 46402, 46583, 46767, 46949, 47133, 47314, 47498, 47679};
  for (double d : dates) dirty += 2.5 * HandDiscountFactor(d);
  dirty += 100.0 * HandDiscountFactor(47679);
  // The value date is a coupon date: nothing has accrued (that coupon is paid).
  const double clean = dirty;
  char price[64];
  std::snprintf(price, sizeof price, "%.12f", clean);
  std::string lines = std::string("A20: =oIRoas(") + price + ",A1,A2,,,A3,0.05,2,1,1,1,H1:I6,)\n";
  const TModel hw = kModels[3];
  lines += "A21: =" + CallPutBond(hw, 1, 7, "K1:L1", 1) + "\nA22: =" + CallPutBond(hw, 1, 1, "K1:L1", 1) + "\n";
  lines += "K1: 47133\nL1: 1000\n";
  for (int k = 0; k < 4; ++k) {
    const double s[] = {-10, -2, 2, 10};
    lines += "B" + std::to_string(21 + k) + ": " + std::to_string(s[k]) + "\n";
    lines += "C" + std::to_string(21 + k) + ": =oIRoas(A22/10000-B" + std::to_string(21 + k) +
             "*A21,A1,A2,,,A3,0.05,2,1,1,1,H1:I6,)\n";
  }
  lines += "A25: =oIRoas(-1,A1,A2,,,A3,0.05,2,1,1,1,H1:I6,)\n";
  lines += "A26: =oIRoas(100,A1,A2,,,A3,0.05,7,1,1,1,H1:I6,)\n";
  lines += "A27: =oIRoas(1000000,A1,A2,,,A3,0.05,2,1,1,1,H1:I6,)\n";
  const Rows rows = Calc(lines);
  // The solve stops within 0.0001 of the price: 0.03 basis points here.
  EXPECT_NEAR(0.0, At(rows, 19, 0), 0.03) << Cell(rows, 19, 0);
  const double pvbp = At(rows, 20, 0);
  EXPECT_GT(pvbp, 0.03);
  // The lattice's bond is the hand-priced one (its clean price goes out per the face of a
  // million, the value of a basis point per 100).
  // Within what the lattice explains: its bond beyond the call date in closed form at the
  // nodes of a grid of 8 steps a period (measured 1.5e-4 per 100).
  EXPECT_NEAR(clean, At(rows, 21, 0) / 1e4, 3e-4);
  for (int k = 0; k < 4; ++k) {
    const double s = At(rows, 20 + k, 1);
    EXPECT_NEAR(s, At(rows, 20 + k, 2), 0.01 * std::fabs(s) + 0.03) << s;
  }
  EXPECT_EQ("Error - the Quoted Price must be a number greater than zero", Cell(rows, 24, 0));
  EXPECT_EQ(STR_InvalidFRNFrequency, Cell(rows, 25, 0));
  EXPECT_EQ("Error - unable to find the spread at which the bond prices at the Quoted Price", Cell(rows, 26, 0));
}

TEST_F(TreesThroughHost, RefusalsShowTheirTexts) {
  const TModel hw = kModels[3], bdt = kModels[0];
  std::string lines;
  lines += "A20: =" + CallPutBond(hw, 1, 1, "K1:L1", 3) + "\n";                // expired call
  lines += "A21: =" + BondOption(hw, 1, 1, "K1:L1", 1) + "\n";                  // expired option: 0
  lines += "A22: =" + BondOption(hw, 1, 4, "B3:C8", 1) + "\n";                  // style 4
  lines += "A23: =" + BondOption(hw, 1, 1, "M1:N1", 1) + "\n";                  // after maturity
  lines += "A24: =" + BondOption(bdt, 1, 1, "B6:C6", 1) + "\n";
  lines += "K1: 45306\nL1: 100\nM1: 47680\nN1: 100\n";
  lines += "A25: =oIRbondOption_HW(A1,1,1,B6:C6,J1,0,8,A2,A3,,1000000,0.05,2,1,1,1,H1:I6,,1)\n";
  lines += "A26: =oIRbondOption_HL(A1,1,1,B6:C6,J1,8,A2,A3,,1000000,-0.05,2,1,1,1,H1:I6,,1)\n";
  lines += "A27: =oIRvmswap_HL(A1,1,1,1,F1:G1,J1,8,A4,A5,,1000000,0.04,2,14,1,1,H1:I6,,1)\n";
  // A value date of 9999-12-31: every option has expired (the barrier cap's too, below), and
  // the cancellable swap has matured.
  auto late = [](std::string formula) { return formula.replace(formula.find("(A1,") + 1, 2, "2958465"); };
  lines += "A28: =" + late(BondOption(hw, 1, 1, "B6:C6", 9)) + "\n";
  lines += "A29: =" + late(Swaption(kModels[1], 2, 1)) + "\n";
  lines += "A30: =" + late(Swaption(hw, 2, 1)) + "\n";
  lines += "A31: =" + late(Cancellable(kModels[1], 1, 1, 0)) + "\n";
  lines += "A32: =" + late(Cancellable(hw, 1, 1, 0)) + "\n";
  // A value date of 1900 against the curve of 2024: refused before a lattice of 126 years
  // is built; and a lattice too large for one valuation names the steps that fit.
  lines += "A33: =oIRswpn_HW(1,2,3,F1:G5,J1,0.1,8,A4,A5,,1000000,0.04,2,1,1,1,H1:I6,,1)\n";
  lines += "A34: =oIRswpn_HW(A1,2,3,F1:G5,J1,0.1,200000,A4,A5,,1000000,0.04,2,1,1,1,H1:I6,,1)\n";
  // A barrier cap on the bond's dates: expired at 9999-12-31 and on its maturity, both its
  // price and its map; the day before, its last optlet is still priced.
  auto barrier = [](const std::string& function, const std::string& valueDate, const std::string& tail) {
    return "oIRbarrier1_" + function + "(1," + valueDate + ",A2,A3,1000000,0.03,0.036,3,3,3,1,0.22,2,2,0.031,H1:I6," +
           "H1:I6," + tail + ")";
  };
  lines += "A35: =" + barrier("Price", "2958465", ",1") + "\nA36: =" + barrier("CFM", "2958465", "") + "\n";
  lines += "A37: =" + barrier("Price", "A3", ",1") + "\nA38: =" + barrier("CFM", "A3", "") + "\n";
  lines += "A39: =" + barrier("Price", "47678", ",1") + "\nA40:N41: {=" + barrier("CFM", "47678", "") + "}\n";
  const Rows rows = Calc(lines);
  EXPECT_EQ("Error - The embedded option has expired (the Value Date is on or after the last exercise date).  Value "
            "this instrument as a straight bond",
            Cell(rows, 19, 0));
  EXPECT_EQ("Error - The option has expired (the Value Date is on or after the last exercise date)",
            Cell(rows, 20, 0));
  EXPECT_EQ("Error - The Exercise Style must be between 1 and 3, inclusive", Cell(rows, 21, 0));
  EXPECT_EQ("Error - All exercise dates must be earlier than the maturity date of the underlying instrument",
            Cell(rows, 22, 0));
  EXPECT_GT(At(rows, 23, 0), 0.0);
  EXPECT_EQ("Error - The selected option pricing model requires a Mean Reversion greater than zero", Cell(rows, 24, 0));
  EXPECT_EQ("Error - the Coupon Rate cannot be less than zero", Cell(rows, 25, 0));
  EXPECT_EQ(STR_InvalidAccrualBasis, Cell(rows, 26, 0));
  for (size_t r = 27; r <= 29; ++r)
    EXPECT_EQ("Error - The option has expired (the Value Date is on or after the last exercise date)",
              Cell(rows, r, 0))
        << r;
  for (size_t r = 30; r <= 31; ++r)
    EXPECT_EQ("Error - the swap has matured (the ValueDate is on or after the SwapMaturity)", Cell(rows, r, 0)) << r;
  EXPECT_EQ("Error - the Value Date (1899/12/31) is more than a year before the Zero Curve's first date (2024/01/15)",
            Cell(rows, 32, 0));
  EXPECT_EQ("Error - the lattice would hold more than the 134217728 nodes one valuation may hold: use at most 1158 "
            "steps per coupon period",
            Cell(rows, 33, 0));
  for (size_t r = 34; r <= 37; ++r)
    EXPECT_EQ("Error - The option has expired (the ValueDate is on or after the MaturityDate)", Cell(rows, r, 0))
        << r;
  // The last optlet fixed on the past rate (3.1%), below the barrier: in the money, alone in
  // the map (its second row empty), and its value the price.
  EXPECT_GT(At(rows, 38, 0), 0.0);
  EXPECT_EQ(Cell(rows, 39, 0), "1");
  EXPECT_EQ(Cell(rows, 39, 9), Cell(rows, 38, 0));
  EXPECT_EQ(Cell(rows, 40, 0), "");
}

// A lattice no longer holds its nodes, only its steps and a few rows: a 10-year 5%
// semi-annual bond callable each January from 2027, Hull-White at 500 steps a coupon
// period (10,000 steps and tens of millions of nodes a valuation, which the bound of a
// lattice that kept every node refused), is priced, and within a basis point of the price
// a lattice of half the steps gives.
TEST_F(TreesThroughHost, AFineCallableLatticePricesWithinItsBound) {
  std::string lines = "K1: 48959\n";  // 15 January 2034
  for (int year = 2027; year <= 2033; ++year)
    lines += "L" + std::to_string(year - 2026) + ": " + std::to_string(CTamberDate::SerialFromYMD(year, 1, 15)) + "\nM" +
             std::to_string(year - 2026) + ": 100\n";
  for (int steps : {500, 250})
    lines += std::string(steps == 500 ? "A40" : "A41") + ": =oIRcallPutBond_HW(A1,1,3,L1:M7,J1,0.1," +
             std::to_string(steps) + ",A1,K1,,100,0.05,2,1,1,1,H1:I6,,1)\n";
  const Rows rows = Calc(lines);
  const double fine = At(rows, 39, 0), coarse = At(rows, 40, 0);
  EXPECT_GT(fine, 90.0);
  EXPECT_LT(fine, 110.0);
  EXPECT_NEAR(fine, coarse, 1e-4 * coarse);
}

// Figures that hold whatever the model, through the host: a European receiver less payer
// swaption is the forward swap on the curve (oGetDiscountFactor's), at 20 steps a period;
// a 15-year zero-coupon bond's dirty price under Hull-White is 100 times the curve's
// discount factor; a falling yield-volatility curve fits the volatility-curve model at 5,
// 20 and 50 steps; a long European payer's gamma is positive and the same at 20, 50 and 100
// steps; a payer swaption a day from its expiry converges from 1 step to 320.
TEST_F(TreesThroughHost, FiguresThatHoldOnEveryModel) {
  std::string lines =
      "P1: 45520\nP2: 47347\nP3: 47712\nAD1: 47347\nAE1: 0\n"  // 2024-08-16, 2029-08-17, 2030-08-17
      "Q1: 45520\nR1: 0.040\nQ2: 45885\nR2: 0.042\nQ3: 47346\nR3: 0.045\nQ4: 49172\nR4: 0.047\n"
      "S1: 45672\nT1: 0.20\nS2: 46402\nT2: 0.18\nS3: 47498\nT3: 0.16\n"              // yield volatilities
      "U1: 45659\nV1: 0.035\nU2: 52964\nV2: 0.035\nW1: 46024\nX1: 0\n";            // flat 3.5%, 2026-01-02
  const char* vols[] = {"0.135", "0.135", "0.01", "0.01", "0.135"};
  for (size_t i = 0; i < 5; ++i) {
    const TModel& m = kModels[i];
    const std::string args = std::string(",1,AD1:AE1,") + vols[i] + (m.meanReversion ? ",0.1" : "") +
                             ",20,P2,P3,,100,0.0503,1,4,1,1,Q1:R4,,1)";
    lines += Column(11 + i) + "40: =oIRswpn_" + m.suffix + "(P1,2" + args.substr(0) + "-oIRswpn_" + m.suffix +
             "(P1,1" + args + "\n";
  }
  lines += "K40: =105.03*oGetDiscountFactor(P1,P3,Q1:R4,1)-100*oGetDiscountFactor(P1,P2,Q1:R4,1)\n";
  lines += "K41: =oIRbondOption_HW(P1,1,1,Z1:AA1,0.01,0.1,20,P1,Z2,,100,0,2,1,1,1,Q1:R4,,9)\n"
           "K42: =100*oGetDiscountFactor(P1,Z2,Q1:R4,1)\nZ1: 47346\nAA1: 95\nZ2: 50997\n";
  for (int k = 0; k < 3; ++k) {
    const char* steps[] = {"5", "20", "50"};
    lines += "L" + std::to_string(41 + k) + ": =oIRswpn_BDT2(A1,2,3,F1:G5,S1:T3," + steps[k] +
             ",A4,A5,,1000000,0.04,2,1,1,1,H1:I6,,1)\n";
    const char* gammaSteps[] = {"20", "50", "100"};
    lines += "M" + std::to_string(41 + k) + ": =oIRswpn_HW(U1,1,1,W1:X1,0.01,0.05," + gammaSteps[k] +
             ",W1,52964,,10000000,0.04,2,1,1,1,U1:V2,,3)\n";
  }
  lines += "N41: =oIRswpn_HW(45365,1,1,AF1:AG1,0.00719,0.0532,1,45366,49018,,100,0.01883,1,4,1,1,AB1:AC2,,1)\n"
           "N42: =oIRswpn_HW(45365,1,1,AF1:AG1,0.00719,0.0532,320,45366,49018,,100,0.01883,1,4,1,1,AB1:AC2,,1)\n"
           "AF1: 45366\nAG1: 0\nAB1: 45365\nAC1: 0.01883\nAB2: 52000\nAC2: 0.01883\n";
  const Rows rows = Calc(lines);
  const double forward = At(rows, 39, 10);
  ASSERT_GT(forward, 0.1);
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(At(rows, 39, 11 + i), forward, 1e-9 * 100) << kModels[i].suffix;
  EXPECT_NEAR(At(rows, 40, 10), At(rows, 41, 10), 1e-12 * 100) << "zero-coupon bond";
  for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(At(rows, 40 + k, 11), At(rows, 41, 11), 0.01 * At(rows, 41, 11)) << k;
  const double gammas[] = {At(rows, 40, 12), At(rows, 41, 12), At(rows, 42, 12)};
  EXPECT_GT(*std::min_element(gammas, gammas + 3), 0.0);
  EXPECT_LT(*std::max_element(gammas, gammas + 3), 1.1 * *std::min_element(gammas, gammas + 3));
  EXPECT_GT(At(rows, 41, 13), 0.1);
  EXPECT_NEAR(At(rows, 40, 13), At(rows, 41, 13), 1e-3 * At(rows, 41, 13));
}

// With Korrint bound and the "Quorvane Functions" switch on, the family lists its 34 names.
TEST_F(TreesThroughHost, TheFamilyListsItsThirtyFourNames) {
  std::ofstream(settings_, std::ios::app) << "Quorvane Functions=debug\n";
  const std::string listing = Run("functions \"Quorvane - IRO Pricing\"");
  const char* names[] = {"oIRcap1_Price", "oIRcap1_CFM", "oIRcap1_ZCC", "oIRcap2_Price", "oIRcap2_CFM",
                         "oIRcap2_ZCC", "oIRcap2_Dates", "oIRswpn_Price", "oIRswpn_IV", "oIRswpn_Map",
                         "oIRswpn_BDT1", "oIRswpn_BDT2", "oIRswpn_HL", "oIRswpn_HW", "oIRswpn_BK",
                         "oIRbondOption_BDT1", "oIRbondOption_BDT2", "oIRbondOption_HL", "oIRbondOption_HW",
                         "oIRbondOption_BK", "oIRcallPutBond_BDT1", "oIRcallPutBond_BDT2", "oIRcallPutBond_HL",
                         "oIRcallPutBond_HW", "oIRcallPutBond_BK", "oIRbarrier1_CFM", "oIRbarrier1_Price", "oIRoas",
                         "oIRvmswap_BDT1", "oIRvmswap_BDT2", "oIRvmswap_HL", "oIRvmswap_HW", "oIRvmswap_BK", "oFRA"};
  int lines = 0;
  for (const std::string& line : qvtest::Lines(listing))
    if (!line.empty()) ++lines;
  EXPECT_EQ(34, lines) << listing;
  for (const char* name : names) EXPECT_NE(std::string::npos, listing.find(std::string(name) + " ")) << name;
}

// The two example workbooks calculate with no cell in error.
TEST_F(TreesThroughHost, ExampleWorkbooksCalculate) {
  for (const char* book : {"trees.qvb", "swaptions.qvb"}) {
    SCOPED_TRACE(book);
    const std::string path =
        (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "examples" / book).string();
    int status = -1;
    const std::string out = Run("calc " + qvtest::Quote(path) + " --csv", &status);
    EXPECT_EQ(0, status);
    EXPECT_FALSE(out.empty());
    for (const char* bad : {"#VALUE!", "#NUM!", "#NAME?", "#REF!", "Error - "})
      EXPECT_EQ(std::string::npos, out.find(bad)) << bad << "\n" << out;
  }
}

}  // namespace
