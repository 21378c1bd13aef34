// Amounts the swap functions cannot price with the wrong sign, through the command-line
// host, the real add-in and Belmund: a notional of 0 or less (one number, a schedule, a
// leg table's cell, the asset swap's notional and face value) and a negative exchange rate
// (the currency swap's and the asset swap's spot rate, a leg table's rate or rates) are
// refused naming the argument, where they were priced (a spread of -2.3e10 for a notional
// of -1, 0 for a notional of 0, a currency swap on a spot rate of -1.25, a leg converted at
// -1); so is a knock-out rate of -100% or below, which knocks every period out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostSession.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string Cell(const Rows& rows, size_t r, size_t c) { return r < rows.size() && c < rows[r].size() ? rows[r][c] : ""; }

// Sheet In: a flat 4% curve in A1:B2; notional schedules with a negative amount (D1:E2)
// and with nothing but zeros (D4:E5); exchange rates falling below zero (H1:I2).
const std::string kInputs =
    "[In]\nA1: 45364\nB1: 0.04\nA2: 48000\nB2: 0.04\n"
    "D1: 45366\nE1: 1000000\nD2: 46000\nE2: -5\nD4: 45366\nE4: 0\nD5: 46000\nE5: 0\n"
    "H1: 45366\nI1: 1.1\nH2: 46500\nI2: -0.2\n";

const std::string kDates = "{45364;45366;45366;47192}";

std::string Swap(const std::string& notional) {
  return "oSWPir1_Price(1," + kDates + ",0.05,2,1,4,0.04,0,2,1,3," + notional + ",2,1,1,In!A1:B2,,1)";
}
std::string Knockout(const std::string& notional, const std::string& knockoutRate) {
  return "oSWPknockout1_Price(1," + kDates + ",0.05,2,1,4,0.04,0," + knockoutRate + "," + notional +
         ",2,1,1,In!A1:B2,,1)";
}
std::string CurrencySwap(const std::string& notional, const std::string& spot) {
  return "oSWPccy_Price({1,1,0,2,2,3}," + kDates + ",{2,3},15,10," + notional + "," + spot +
         ",0.05,0.03,In!A1:B2,In!A1:B2,1,{4,3},{3,2},,)";
}
std::string FixedLegTable(const std::string& notional, const std::string& exchangeRate) {
  return "oSWPfixedLeg(45364,,,46459,0.05,0," + notional + ",2,1,1,4,1,1,In!A1:B2," + exchangeRate + ",)";
}
std::string Spread(const std::string& notional, const std::string& average, const std::string& face,
                   const std::string& spot) {
  return "oSWPcalculateSpread(45364,45364,Legs!A1:A19,Legs!B1:B20," + notional + "," + average + "," + face + "," +
         spot + ",1)";
}

class SwapAmountsThroughHost : public qvtest::HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (HasFatalFailure()) return;
    UseBelmund(true);
  }
};

TEST_F(SwapAmountsThroughHost, AmountsOfTheWrongSignAreRefusedByName) {
  const std::string positive = "Error - the Notional must be greater than zero";
  struct TCase {
    std::string formula, message;
  } cases[] = {
      // One notional, as a number: 0, and below 0 (which the leg refused without saying
      // what is required).
      {Swap("0"), positive},
      {Swap("-1000000"), positive},
      {"oSWPir1_Price_FX(45364,45366,45366,47192,0.05,0,2,2,1,4,1,1,In!A1:B2,,1)", positive},
      {"oSWPir1_CFM_FL(45364,45366,45366,47192,0.04,0,0,2,2,1,4,1,1,In!A1:B2,)", positive},
      {"oSWPir3_Price_FX(45364,45366,45366,,,47192,0.05,0,2,2,1,4,1,1,In!A1:B2,,1)", positive},
      // A schedule: no amount below 0, one above it.
      {"oSWPir2_Price_FX(45364,45366,45366,,,47192,0.05,In!D1:E2,2,2,1,4,1,1,In!A1:B2,,1)",
       "Error - the Notional must not be negative: its amount from 2025/12/09 is -5"},
      {"oSWPir2_Price_FL(45364,45366,45366,,,47192,0.04,0,In!D4:E5,2,2,1,4,1,1,In!A1:B2,,1)", positive},
      {Knockout("0", "0.06"), positive},
      {"oSWPknockout1_Price_FX(45364,45366,45366,47192,0.05,0.04,0,0.06,0,2,2,1,4,1,1,In!A1:B2,,1)", positive},
      // A knock-out rate no rate can stay below.
      {Knockout("1000000", "-1"), "Error - the FL_KnockoutRate must be greater than -1 (-100%)"},
      {"oSWPknockout1_Price_FL(45364,45366,45366,47192,0.04,0,-1.5,1000000,2,2,1,4,1,1,In!A1:B2,,1)",
       "Error - the KnockoutRate must be greater than -1 (-100%)"},
      // The currency swap: each leg's notional, named when the two differ, and its spot rate.
      {CurrencySwap("0", "1.25"), positive},
      {CurrencySwap("{0,800000}", "1.25"), "Error - the Notional (pay leg) must be greater than zero"},
      {CurrencySwap("{1000000,-800000}", "1.25"), "Error - the Notional (receive leg) must be greater than zero"},
      {CurrencySwap("{1000000,800000}", "-1.25"), "Error - the SpotRate must not be negative"},
      // A leg table's notional and exchange rate, named by their cells.
      {"oSWPleg_value(45364,45364,Legs!C1:C19)",
       "Error - the Notional (cell 6 of the leg table) must be greater than zero"},
      {"oSWPleg_value(45364,45364,Legs!D1:D19)",
       "Error - the ExchangeRate (cell 15 of the leg table) must not be negative"},
      {"oSWPxccy_CFM(45364,45364,Legs!E1:E19)",
       "Error - the ExchangeRate (cell 15 of the leg table) must not be negative: its rate from 2027/04/23 is -0.2"},
      // The asset swap, which has no other way to say which side is held.
      {Spread("-1", "1000000", "1000000", "1"), positive},
      {Spread("0", "1000000", "1000000", "1"), positive},
      {Spread("1000000", "1000000", "0", "1"), "Error - the FaceValue must be greater than zero"},
      {Spread("1000000", "-1", "1000000", "1"), "Error - the AvgNotional must not be negative"},
      {Spread("1000000", "1000000", "1000000", "-1"), "Error - the SpotRate must not be negative"},
  };
  std::string book = kInputs + "[Legs]\nA1:A19: {=" + FixedLegTable("1000000", "1") +
                     "}\nB1:B20: {=oSWPfloatingLeg(45364,,,46459,0.04,0,1000000,2,0,1,1,1,{4,4},1,1,In!A1:B2,1,)}\n" +
                     "C1:C19: {=" + FixedLegTable("0", "1") + "}\nD1:D19: {=" + FixedLegTable("1000000", "-1") +
                     "}\nE1:E19: {=" + FixedLegTable("1000000", "In!H1:I2") + "}\n[Out]\n";
  for (size_t i = 0; i < std::size(cases); ++i) book += "A" + std::to_string(i + 1) + ": =" + cases[i].formula + "\n";
  // Beside them, what stays accepted: a spot rate of 0 (the receive leg counts for
  // nothing), no premium on an average notional of 0, a notional schedule stepping to 0.
  book += "B1: =" + CurrencySwap("{1000000,800000}", "0") + "\nB2: =" + Spread("1000000", "0", "1000000", "1") +
          "\nB3: =oSWPir2_Price_FX(45364,45366,45366,,,47192,0.05,F1:G2,2,2,1,4,1,1,In!A1:B2,,1)\n"
          "F1: 45366\nG1: 1000000\nF2: 46000\nG2: 0\n";
  const Rows out = CalcSheets(book).at("Out");
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].message, Cell(out, i, 0)) << cases[i].formula;
  for (size_t r = 0; r < 3; ++r) {
    const std::string shown = Cell(out, r, 1);
    EXPECT_FALSE(shown.empty() || shown.rfind("Error", 0) == 0 || shown[0] == '#') << r << ": " << shown;
  }
}

}  // namespace
