// The currency swap through the command-line host, the real add-in and Belmund: in all
// four fixed and floating mixes and both directions its figures are its two legs, priced
// alone by the custom leg functions on each leg's own terms, curve and holidays, the
// receive leg converted at the spot rate; its risk figures are the swap repriced on both
// curves moved by hand; the pricing flags, every output flag and the argument failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "CustomSwapBook.h"
#include "HostSession.h"
#include "tovic/Strings.h"

namespace {

using namespace swapbook;

// Dates valued on 28 July 2024, after the first coupon (so both legs have accrued
// interest and a fixed past rate), in B1:B6; the pay leg's holidays in AZ (Monday 17 June
// 2024 and 15 December 2025), the receive leg's in BA.
const std::string kSheet = "B1: 45500\nB2: 45502\nB3: 45366\nB4: 45458\nB5: 47102\nB6: 47192\n"
                           "AZ1: 45460\nAZ2: 46006\nBA1: 45551\n";

// The swap's terms: the pay leg semi-annual actual/365 modified following on the home
// curve, the receive leg quarterly actual/360 following on the away curve.
struct TCurrencySwap {
  int direction = 1, payFixed = 1, receiveFixed = 0, buildForward = 2, notionalPayment = 2;
  std::string dates = "B1:B6", payCurve = "C1:D4", receiveCurve = "I1:J3", spot = "1.25";
  std::string flags;  // the PricingFlags argument; empty: a row of the fields above and the output

  std::string Price(int output) const {
    const std::string f = flags.empty() ? "{" + std::to_string(direction) + "," + std::to_string(payFixed) + "," +
                                              std::to_string(receiveFixed) + "," + std::to_string(buildForward) +
                                              "," + std::to_string(notionalPayment) + "," + std::to_string(output) +
                                              "}"
                                        : flags;
    return "oSWPccy_Price(" + f + "," + dates + ",{2,3},15,10,{1000000,800000}," + spot + ",0.05,0.03," + payCurve +
           "," + receiveCurve + ",1,{4,3},{3,2},AZ1:AZ2,BA1)";
  }
  // Each leg alone, by the custom leg functions: output 1 its value, 2 its accrued amount.
  std::string Leg(bool pay, int output) const {
    const bool fixed = pay ? payFixed == 1 : receiveFixed == 1;
    const std::string terms = pay ? ",1000000,2,2,3,4," : ",800000,2,3,2,3,";
    const std::string market = std::to_string(buildForward) + ",1," + (pay ? payCurve : receiveCurve) + "," +
                               (pay ? "AZ1:AZ2" : "BA1") + "," + std::to_string(output) + ")";
    const std::string rate = pay ? "0.05" : "0.03";
    if (fixed) return "oSWPir2_Price_FX(B1,B2,B3,B4,B5,B6," + rate + terms + market;
    return "oSWPir2_Price_FL(B1,B2,B3,B4,B5,B6," + rate + "," + (pay ? "15" : "10") + terms + market;
  }
};

class CurrencySwapThroughHost : public qvtest::HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    UseBelmund(false);
  }
  Rows Calc(const std::string& lines) { return CalcCsv(Inputs() + kSheet + lines); }
  static std::string Column(std::size_t c) {
    return c < 26 ? std::string(1, static_cast<char>('A' + c))
                  : std::string(1, static_cast<char>('A' + c / 26 - 1)) + static_cast<char>('A' + c % 26);
  }
};

TEST_F(CurrencySwapThroughHost, EveryMixIsItsLegsConvertedAtTheSpotRate) {
  for (int direction : {1, 2})
    for (int mix = 0; mix < 4; ++mix) {
      TCurrencySwap swap;
      swap.direction = direction;
      swap.payFixed = mix & 1;
      swap.receiveFixed = (mix >> 1) & 1;
      SCOPED_TRACE(swap.Price(0));
      const Rows rows = Calc("P1:P2: {=" + swap.Price(1) + "}\nQ1:Q2: {=" + swap.Price(2) + "}\nR1: =" +
                             swap.Price(3) + "\nR2: =" + swap.Price(4) + "\nS1: =" + swap.Leg(true, 1) + "\nS2: =" +
                             swap.Leg(true, 2) + "\nT1: =" + swap.Leg(false, 1) + "\nT2: =" + swap.Leg(false, 2) +
                             "\n");
      // The pay leg is paid (direction 1) or received; the receive leg the other way, in
      // the pay leg's currency.
      const double paySign = direction == 1 ? -1.0 : 1.0, receiveFactor = direction == 1 ? 1.25 : -1.25;
      for (std::size_t r = 0; r < 2; ++r) {
        const double pay = Num(rows, r, 18), receive = Num(rows, r, 19);
        EXPECT_NE(0.0, pay) << r;
        EXPECT_NE(0.0, receive) << r;
        ExpectRelative(paySign * pay, Num(rows, r, 15), 1e-13, "pay leg");
        ExpectRelative(receiveFactor * receive, Num(rows, r, 16), 1e-13, "receive leg");
        // The swap is the sum of the two as the sheet shows them (15 digits each).
        EXPECT_NEAR(paySign * pay + receiveFactor * receive, Num(rows, r, 17), 1e-13 * (std::fabs(pay) + std::fabs(receive)))
            << "swap";
      }
    }
}

// A floating leg takes its rate as its fixed past rate and its margin; a fixed leg
// ignores the margin.
TEST_F(CurrencySwapThroughHost, AFixedLegIgnoresItsMarginAFloatingLegUsesItsRate) {
  TCurrencySwap swap;
  swap.payFixed = 1;
  swap.receiveFixed = 0;
  std::string otherMargins = swap.Price(1);
  otherMargins.replace(otherMargins.find(",15,10,"), 7, ",99,10,");
  std::string otherReceiveMargin = swap.Price(2);
  otherReceiveMargin.replace(otherReceiveMargin.find(",15,10,"), 7, ",15,30,");
  std::string otherPastRate = swap.Price(2);
  otherPastRate.replace(otherPastRate.find(",0.05,0.03,"), 11, ",0.05,0.04,");
  const Rows rows = Calc("P1:P2: {=" + swap.Price(1) + "}\nQ1:Q2: {=" + otherMargins + "}\nR1:R2: {=" +
                         swap.Price(2) + "}\nS1:S2: {=" + otherReceiveMargin + "}\nT1:T2: {=" + otherPastRate +
                         "}\n");
  EXPECT_EQ(Cell(rows, 0, 15), Cell(rows, 0, 16));
  EXPECT_NE(Cell(rows, 0, 17), Cell(rows, 0, 18));
  // The receive leg's current coupon was fixed at the past rate: 1 point more on its
  // quarter, Monday 17 June to Tuesday 17 September 2024 (Sunday the 15th, then the leg's
  // holiday on the 16th), is 800,000 x 0.01 x 92 / 360 received then.
  ExpectRelative(1.25 * 800000 * 0.01 * 92 / 360.0 * kAwayCurve.FromSettlement(45552, 45502, 45500),
                 Num(rows, 0, 19) - Num(rows, 0, 17), 1e-9, "past rate");
}

// The flags as a row or a column of six; a flag cell counts as set when it truncates to
// 1; every output flag shows its figures of one pricing; 9 is refused after the pricing,
// and a pricing that fails shows its own message instead.
TEST_F(CurrencySwapThroughHost, PricingFlagsAndOutputFlags) {
  TCurrencySwap swap;
  std::vector<std::string> formulas;
  for (int flag = 0; flag <= 9; ++flag) formulas.push_back(swap.Price(flag));
  TCurrencySwap column = swap, fuzzy = swap, notSet = swap, reversed = swap;
  column.flags = "{1;1;0;2;2;0}";
  fuzzy.flags = "{1.7,1.2,0.9,2,2.9,0.4}";   // direction and the pay leg set; forward not
  notSet.flags = "{2,1,0,2,2,0}";            // direction 2 (and 0 and 5) receive the pay leg
  TCurrencySwap zero = notSet, five = notSet;
  zero.flags = "{0,1,0,2,2,0}";
  five.flags = "{5,1,0,2,2,0}";
  reversed.direction = 2;
  std::string lines;
  for (std::size_t i = 0; i < formulas.size(); ++i)
    lines += Column(15 + i) + "1:" + Column(15 + i) + "6: {=" + formulas[i] + "}\n";
  lines += "P8:P12: {=" + column.Price(0) + "}\nQ8:Q12: {=" + fuzzy.Price(0) + "}\nR8:R12: {=" + notSet.Price(0) +
           "}\nS8:S12: {=" + reversed.Price(0) + "}\nT8:T12: {=" + zero.Price(0) + "}\nU8:U12: {=" + five.Price(0) +
           "}\n";
  const Rows rows = Calc(lines);
  const auto at = [&](int flag, std::size_t r) { return Cell(rows, r, 15 + flag); };
  // 0: value, accrued, duration, convexity, value change.
  EXPECT_EQ(at(0, 0), at(3, 0));
  EXPECT_EQ(at(0, 1), at(4, 0));
  for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(at(0, 2 + r), at(5, r)) << r;
  for (int flag : {6, 7, 8}) EXPECT_EQ(at(0, 2 + static_cast<std::size_t>(flag - 6)), at(flag, 0)) << flag;
  EXPECT_EQ("#N/A", at(0, 5));
  for (std::size_t r : {0u, 1u}) {  // value, accrued: the two legs' sum
    const double pay = qvtest::Number(at(1, r)), receive = qvtest::Number(at(2, r));
    EXPECT_NEAR(pay + receive, qvtest::Number(at(3 + static_cast<int>(r), 0)),
                1e-13 * (std::fabs(pay) + std::fabs(receive)))
        << r;
  }
  EXPECT_EQ("#N/A", at(1, 2));
  EXPECT_EQ("Error - the value of the Output Flag parameter must be between 0 and 8, inclusive", at(9, 0));
  for (std::size_t r = 0; r < 5; ++r) {
    EXPECT_EQ(at(0, r), Cell(rows, 7 + r, 15)) << "a column of flags is a row";
    EXPECT_EQ(at(0, r), Cell(rows, 7 + r, 16)) << "1.7, 1.2 set; 0.9, 2 not; 2.9 is 2";
    EXPECT_EQ(Cell(rows, 7 + r, 17), Cell(rows, 7 + r, 18)) << "direction 2";
    EXPECT_EQ(Cell(rows, 7 + r, 17), Cell(rows, 7 + r, 19)) << "direction 0";
    EXPECT_EQ(Cell(rows, 7 + r, 17), Cell(rows, 7 + r, 20)) << "direction 5";
  }
  ExpectRelative(-Num(rows, 7, 15), Num(rows, 7, 17), 1e-13, "the reverse swap");

  // In the Function Arguments dialog flag 0 shows the value alone; 9 its message.
  TCurrencySwap literal;
  literal.payCurve = "0.04";
  literal.receiveCurve = "0.03";
  literal.dates = "{45364,45366,45366,47192}";
  const std::string value = Eval(literal.Price(3));
  EXPECT_EQ(std::string::npos, value.find("Error")) << value;
  EXPECT_EQ(value, Eval(literal.Price(0), "--wizard --caller 5x1"));
  EXPECT_EQ("Error - the value of the Output Flag parameter must be between 0 and 8, inclusive",
            Eval(literal.Price(9), "--wizard"));
  // Flag 9 on a swap that cannot be priced: the pricing's message.
  TCurrencySwap backwards = literal;
  backwards.dates = "{45364,45366,47192,45366}";
  const std::string failed = Eval(backwards.Price(9));
  EXPECT_EQ(0u, failed.rfind("Error - ", 0)) << failed;
  EXPECT_EQ(std::string::npos, failed.find("Output Flag")) << failed;
  EXPECT_EQ("#VALUE!", Eval(backwards.Price(3), "--wizard"));
}

// The risk figures are the swap's value on both curves moved one basis point up and down
// by hand; a curve given as one number on either leg is moved with the other.
TEST_F(CurrencySwapThroughHost, RiskFiguresAreTheSwapRepricedOnShiftedCurves) {
  for (int mix = 0; mix < 4; ++mix) {
    TCurrencySwap swap;
    swap.dates = "A1:A6";
    swap.payFixed = mix & 1;
    swap.receiveFixed = (mix >> 1) & 1;
    SCOPED_TRACE(swap.Price(0));
    // Each row: the curves as given, then one basis point up and down by hand.
    struct TCurves {
      std::string pay[3], receive[3];
      size_t risk;  // column of the risk figures (rows 1 to 3), the values beside it
      const char* what;
    } cases[] = {
        {{"C1:D4", "E1:F4", "G1:H4"}, {"I1:J3", "K1:L3", "M1:N3"}, 15, "two curves of rows"},
        {{"0.04", "0.0401", "0.0399"}, {"I1:J3", "K1:L3", "M1:N3"}, 17, "pay curve one rate"},
        {{"C1:D4", "E1:F4", "G1:H4"}, {"0.03", "0.0301", "0.0299"}, 19, "receive curve one rate"},
    };
    std::string lines;
    for (const TCurves& c : cases) {
      TCurrencySwap at[3] = {swap, swap, swap};
      for (int k = 0; k < 3; ++k) {
        at[k].payCurve = c.pay[k];
        at[k].receiveCurve = c.receive[k];
      }
      const std::string risk(1, static_cast<char>('A' + c.risk)), value(1, static_cast<char>('A' + c.risk + 1));
      lines += risk + "1:" + risk + "3: {=" + at[0].Price(5) + "}\n";
      for (int k = 0; k < 3; ++k) lines += value + std::to_string(k + 1) + ": =" + at[k].Price(3) + "\n";
    }
    lines += "V1:V5: {=" + swap.Price(0) + "}\n";
    const Rows rows = Calc(lines);
    for (const TCurves& c : cases) {
      SCOPED_TRACE(c.what);
      const double v0 = Num(rows, 0, c.risk + 1), vUp = Num(rows, 1, c.risk + 1), vDown = Num(rows, 2, c.risk + 1);
      const double x = (vDown - vUp) * 0.5;
      EXPECT_NE(0.0, x);
      ExpectRelative(x / (v0 * 1e-4), Num(rows, 0, c.risk), 1e-7, "duration");
      ExpectRelative((vDown - 2 * v0 + vUp) / (v0 * 1e-8), Num(rows, 1, c.risk), 1e-5, "convexity");
      ExpectRelative(x, Num(rows, 2, c.risk), 1e-8, "value change");
    }
    // Flag 0 gathers the same figures.
    for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(Cell(rows, r, 15), Cell(rows, 2 + r, 21)) << r;
  }
}

// Spot rate 0: the receive leg counts for nothing.
TEST_F(CurrencySwapThroughHost, ASpotRateOfZeroLeavesThePayLeg) {
  TCurrencySwap swap;
  swap.spot = "0";
  const Rows rows = Calc("P1:P2: {=" + swap.Price(1) + "}\nQ1:Q2: {=" + swap.Price(2) + "}\nR1: =" + swap.Price(3) +
                         "\n");
  EXPECT_EQ(0.0, Num(rows, 0, 16));
  EXPECT_EQ(0.0, Num(rows, 1, 16));
  EXPECT_EQ(Num(rows, 0, 15), Num(rows, 0, 17));
}

// Argument messages in the function's order; required dates named; a business-day code
// out of range named by its leg.
TEST_F(CurrencySwapThroughHost, ArgumentFailures) {
  const std::string base = TCurrencySwap().Price(3);
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string f = base;
    const std::size_t at = f.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    return at == std::string::npos ? f : f.replace(at, from.size(), to);
  };
  const std::string flags = "Error - the PricingFlags parameter must be a row or a column of six cells";
  struct Case {
    std::string formula, message;
  } cases[] = {
      {with("{1,1,0,2,2,3}", "{1,1,0,2}"), flags},
      {with("{1,1,0,2,2,3}", "{1,1,0;2,2,3}"), flags},
      {with("{1,1,0,2,2,3}", "5"), flags},
      {with("B1:B6", "B1:B5"), "Error - the Dates parameter must be a range containing either four or six cells"},
      {with("B1:B6", "B7:B12"), "Error - the value date in Dates is missing"},
      {with("B1:B6", "{45500,45502,45366,0}"), "Error - the maturity date in Dates is missing"},
      {with("{1000000,800000}", "{1,2,3}"), "Error - the FaceValues parameter must be a single value, or a pair of cells"},
      {with("{4,3}", "{4,3,2}"), "Error - the Accrual Basis parameter must be a single value, or a pair of cells"},
      {with("{2,3}", "{2,3,4}"), "Error - the Payment Frequency parameter must be a single value, or a pair of cells"},
      {with("{3,2}", "{3,2,1}"),
       "Error - the Business Day Convention parameter must be a single value, or a pair of cells"},
      // The checks: NotionalPayment, the pay and receive day counts, frequencies (1 to 6),
      // InterpMethod, then the business-day codes.
      {with("{1,1,0,2,2,3}", "{1,1,0,2,4,3}"), "Error - the NotionalPayment parameter must be either 1, 2 or 3"},
      {with("{1,1,0,2,2,3}", "{1,1,0,2,1e12,3}"), "Error - the NotionalPayment parameter must be either 1, 2 or 3"},
      {with("{4,3}", "{14,3}"), STR_InvalidAccrualBasis},
      {with("{4,3}", "{4,0}"), STR_InvalidAccrualBasis},
      {with("{2,3}", "{7,3}"), STR_InvalidFRNFrequency},
      {with("{2,3}", "{2,8}"), STR_InvalidFRNFrequency},
      {with("{2,3}", "1e12"), "Error - the Payment Frequency parameter must be a single value, or a pair of cells"},
      {with(",1,{4,3}", ",3,{4,3}"), STR_InvalidInterpolationMethod},
      {with("{3,2}", "{9,2}"), "Error - BusinessDayConv (pay leg) must be between 1 and 8, inclusive"},
      {with("{3,2}", "{3,0}"), "Error - BusinessDayConv (receive leg) must be between 1 and 8, inclusive"},
  };
  std::string lines;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    lines += "P" + std::to_string(i + 1) + ": =" + cases[i].formula + "\n";
  const Rows rows = Calc(lines);
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].message, Cell(rows, i, 15)) << cases[i].formula;
  // Thrown, so #VALUE! in the Function Arguments dialog.
  EXPECT_EQ("#VALUE!", Eval(cases[0].formula, "--wizard"));
}

}  // namespace
