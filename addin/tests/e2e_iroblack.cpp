// The Black swaption and the barrier cap and floor functions through the command-line host,
// the real add-in and Korrint: the swap map passed back to the price and the implied
// volatility (a round trip), the value per unit of annuity against Black's formula written
// here, every output flag; a barrier knock-in and its knock-out adding up to the plain cap
// of the cap functions, the barrier map; the refusals, the mended ones included (SwpnType,
// a barrier style outside the sixteen, a swap map without a calling range).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "KorrintHostSession.h"
#include "WorksheetFrame.h"
#include "tovic/Strings.h"

namespace {

using qvtest::Number;
using qvtest::At;
using qvtest::Cell;
using qvtest::Rows;

// Valued on 15 March 2024; a curve of annual zero rates in C1:D7, holidays in E1:E2.
const std::string kInputs =
    "[S]\nA1: 45366\nA2: 45370\nA3: 45733\nA4: 47559\nA5: 45729\n"
    "C1: 45366\nD1: 0.030\nC2: 45731\nD2: 0.031\nC3: 46096\nD3: 0.033\nC4: 46461\nD4: 0.035\n"
    "C5: 46827\nD5: 0.036\nC6: 47192\nD6: 0.037\nC7: 47557\nD7: 0.038\nE1: 45855\nE2: 46769\n";

// The swap map of a 5-year semi-annual swap from 17 March 2025 (A3) to 17 March 2030 (A4),
// Act/360 (code 3), modified following, built back from maturity.
const std::string kMap = "oIRswpn_Map(A1,A2,A3,,,A4,1000000,2,3,3,2,1,C1:D7,E1:E2)";

class BlackThroughHost : public qvtest::KorrintHostSession {
 protected:
  Rows Calc(const std::string& lines) { return CalcCsv(kInputs + lines); }
};

TEST_F(BlackThroughHost, RegisteredAsDescribed) {
  struct Row {
    const char* name;
    const char* type;
    const char* topic;
  } rows[] = {{"oIRswpn_Price", "RJPPBBJJBPJ", "!2171"},       {"oIRswpn_IV", "RJPPBBBJJP", "!2172"},
              {"oIRswpn_Map", "RPPPPPPRJJJJJRR", "!2173"},     {"oIRbarrier1_Price", "RJPPPBBRJJJJBJJRRRRJ", "!0"},
              {"oIRbarrier1_CFM", "RJPPPBBRJJJJBJJRRRR", "!0"}};
  for (const Row& r : rows)
    EXPECT_NE(std::string::npos, ExpectDescribed(r.name, r.type).find(std::string(r.topic) + "\n")) << r.name;
  WriteSettings("");
  const std::string functions = Run("functions");
  EXPECT_EQ(std::string::npos, functions.find("oIRswpn"));
  EXPECT_EQ(std::string::npos, functions.find("oIRbarrier"));
}

// The map entered taller than the swap ends in empty rows, which the price skips; the value
// per unit of the map's annuity is Black's formula on the par rate; every flag; the implied
// volatility of the value returns the volatility.
TEST_F(BlackThroughHost, TheMapThePriceAndTheImpliedVolatility) {
  std::string lines = "G1:I14: {=" + kMap + "}\nK1:M10: {=" + kMap + "}\n";
  const std::string price = "oIRswpn_Price(1,A1,A5,0.037,0.036,2,3,0.25,";
  for (int flag = 0; flag <= 6; ++flag) {
    const std::string col(1, static_cast<char>('A' + flag));
    lines += col + "20:" + col + "24: {=" + price + "G1:I14," + std::to_string(flag) + ")}\n";
  }
  lines += "A26: =" + price + "K1:M10,1)\n";
  lines += "A27: =oIRswpn_Price(2,A1,A5,0.037,0.036,2,3,0.25,G1:I14,1)\n";
  lines += "A30:A31: {=oIRswpn_IV(1,A1,A5,0.037,0.036,A20,2,3,G1:I14)}\n";
  lines += "B30:B31: {=oIRswpn_IV(2,A1,A5,0.037,0.036,A27,2,3,G1:I14)}\n";
  const Rows rows = Calc(lines);

  double annuity = 0.0;
  for (size_t r = 0; r < 10; ++r) {
    EXPECT_EQ(At(rows, r, 6), 1e6);
    annuity += At(rows, r, 6) * At(rows, r, 7) * At(rows, r, 8);
    EXPECT_EQ(Cell(rows, r, 6), Cell(rows, r, 10));
  }
  for (size_t r = 10; r < 14; ++r)
    for (size_t c = 6; c < 9; ++c) EXPECT_EQ(Cell(rows, r, c), "") << r;
  const double t = (45729.0 - 45366.0) / 365.0;
  EXPECT_NEAR(At(rows, 19, 0) / annuity, qvtest::BlackValue(true, 0.037, 0.036, 0.25, t), 1e-12);
  EXPECT_NEAR(At(rows, 26, 0) / annuity, qvtest::BlackValue(false, 0.037, 0.036, 0.25, t), 1e-12);
  EXPECT_NEAR(At(rows, 19, 0) - At(rows, 26, 0), annuity * (0.037 - 0.036), 1e-9 * annuity);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Cell(rows, 19, 1 + i), Cell(rows, 19 + i, 0)) << i;
  EXPECT_EQ(Cell(rows, 19, 6), "Error - The Output value must be between 0 and 5, inclusive");
  EXPECT_EQ(Cell(rows, 25, 0), Cell(rows, 19, 0));  // the exact map prices the same
  EXPECT_NEAR(At(rows, 29, 0), 0.25, 1e-8);
  EXPECT_NEAR(At(rows, 29, 1), 0.25, 1e-8);
  EXPECT_GE(At(rows, 30, 0), 0.0);  // the solver's error amount below the volatility
}

TEST_F(BlackThroughHost, SwaptionRefusals) {
  const std::string map = "{1000000,0.5,0.98;1000000,0.5,0.96}";
  // SwpnType is 1 or 2; the map's shape; Korrint's text in the dialog too.
  EXPECT_EQ("Error - SwpnType must be either 1 or 2", Eval("oIRswpn_Price(3,45366,45729,0.037,0.036,2,3,0.25," + map + ",1)"));
  EXPECT_EQ("Error - SwpnType must be either 1 or 2", Eval("oIRswpn_IV(0,45366,45729,0.037,0.036,100,2,3," + map + ")"));
  EXPECT_EQ("Error - the Swap Map must be exactly 3 cells wide, and one or more rows",
            Eval("oIRswpn_Price(1,45366,45729,0.037,0.036,2,3,0.25,{1,2;3,4},1)"));
  EXPECT_EQ("Error - you must specify at least one row in the Swap Map",
            Eval("oIRswpn_Price(1,45366,45729,0.037,0.036,2,3,0.25,{\"a\",1,2},1)"));
  EXPECT_EQ(STR_NegativeFixedRate, Eval("oIRswpn_Price(1,45366,45729,0.037,0,2,3,0.25," + map + ",1)", "--wizard"));
  EXPECT_EQ(STR_InvalidAccrualBasis, Eval("oIRswpn_Price(1,45366,45729,0.037,0.036,2,14,0.25," + map + ",1)"));
  // In the dialog the implied volatility alone; flag 0 the value alone.
  const std::string iv = Eval("oIRswpn_IV(1,45366,45729,0.037,0.036,2000,2,3," + map + ")", "--wizard");
  EXPECT_EQ(std::string::npos, iv.find('\n')) << iv;
  EXPECT_EQ(Eval("oIRswpn_Price(1,45366,45729,0.037,0.036,2,3,0.25," + map + ",1)"),
            Eval("oIRswpn_Price(1,45366,45729,0.037,0.036,2,3,0.25," + map + ",0)", "--wizard"));
  // A map row that would make the option worth less than nothing, an expired swaption, a
  // volatility whose variance is not a finite number: each refused by name.
  EXPECT_EQ("Error - the discount factor in row 1 of the Swap Map must be greater than zero",
            Eval("oIRswpn_Price(1,45366,45729,0.037,0.036,2,3,0.25,{1000000,0.5,-1;-1000000,0.5,0.96},1)"));
  EXPECT_EQ("Error - the notional in row 2 of the Swap Map must not be negative",
            Eval("oIRswpn_Price(1,45366,45729,0.037,0.036,2,3,0.25,{1000000,0.5,0.98;-1000000,0.5,0.96},1)"));
  EXPECT_EQ("Error - the swaption has expired: its MaturityDate is before the ValueDate",
            Eval("oIRswpn_Price(1,45366,45365,0.037,0.036,2,3,0.25," + map + ",0)"));
  EXPECT_EQ("0", Eval("oIRswpn_Price(1,45366,45366,0.037,0.036,2,3,0.25," + map + ",1)"));
  EXPECT_EQ("Error - the Volatility is too large: its variance to the expiry is not a finite number",
            Eval("oIRswpn_Price(1,45366,45729,0.037,0.036,2,3,1e308," + map + ",1)"));
  // The map without a calling range: the frame's message, in the dialog too.
  EXPECT_EQ(quorvane::kNoCallerRangeText, Eval(kMap, "--caller none"));
  EXPECT_EQ(quorvane::kNoCallerRangeText, Eval(kMap, "--caller none --wizard"));
}

// A barrier cap's terms: 5 years quarterly from 17 April 2024, Act/360, modified following,
// paid at the end, strike 3%, 22% volatility, on the sheet's curve and holidays.
std::string Barrier(int optionType, const std::string& barrier, int output) {
  return "oIRbarrier1_Price(" + std::to_string(optionType) + ",A1,45399,47225,1000000,0.03," + barrier +
         ",3,3,3,1,0.22,2,2,0.031,C1:D7,C1:D7,E1:E2" + (output < 0 ? "" : "," + std::to_string(output)) + ")";
}

TEST_F(BlackThroughHost, AKnockInAndItsKnockOutAreThePlainCap) {
  std::string lines = "A40: =" + Barrier(1, "0.036", 1) + "\nA41: =" + Barrier(3, "0.036", 1) +
                      "\nA42: =oIRcap1_Price(1,A1,45399,47225,1000000,0.03,3,3,3,1,0.22,2,2,0.031,C1:D7,C1:D7,E1:E2,1)"
                      "\nA43: =" + Barrier(12, "{0.04,0.032}", 1) + "\nA44: =" + Barrier(9, "{0.04,0.032}", 1) +
                      "\nA50:N72: {=oIRbarrier1_CFM(1,A1,45399,47225,1000000,0.03,0.036,3,3,3,1,0.22,2,2,0.031,"
                      "C1:D7,C1:D7,E1:E2)}\n";
  for (int flag = 0; flag <= 6; ++flag) {
    const std::string col(1, static_cast<char>('C' + flag));
    lines += col + "40:" + col + "44: {=" + Barrier(1, "0.036", flag) + "}\n";
  }
  const Rows rows = Calc(lines);
  const double plain = At(rows, 41, 0);
  EXPECT_NEAR(At(rows, 39, 0) + At(rows, 40, 0), plain, 1e-9 * plain);
  // Styles 12 (in below 3.2% or above 4%) and 9 (out of both) on the pair of levels.
  EXPECT_NEAR(At(rows, 42, 0) + At(rows, 43, 0), plain, 1e-9 * plain);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Cell(rows, 39, 3 + i), Cell(rows, 39 + i, 2)) << i;
  EXPECT_EQ(Cell(rows, 39, 8), "Error - the Output value must be between 0 and 5, inclusive");
  double sum = 0.0;
  for (size_t r = 49; r < 69; ++r) {
    EXPECT_EQ(Cell(rows, r, 0), std::to_string(r - 48));
    sum += At(rows, r, 9);
  }
  for (size_t r = 69; r < 72; ++r)
    for (size_t c = 0; c < 14; ++c) EXPECT_EQ(Cell(rows, r, c), "") << r;
  EXPECT_NEAR(sum, At(rows, 39, 0), 1e-9 * sum);
}

// OptionType 10 (style 9) lives while the fixing is at or below the lower level and below
// the upper one, 14 (style 13) is its floor: priced on the lower level, unlike OptionType 1
// (5) on the upper, and moving with it. With 11 (alive at or above the upper level) and 12
// (between the two), or 15 and 16 for the floors, they make the plain cap or floor.
TEST_F(BlackThroughHost, TheStylesAliveAtOrBelowTheLowerLevelKnockOnIt) {
  const std::string floor =
      "oIRcap1_Price(2,A1,45399,47225,1000000,0.045,3,3,3,1,0.22,2,2,0.031,C1:D7,C1:D7,E1:E2,1)";
  auto put = [](int optionType, const std::string& barrier) {
    return "oIRbarrier1_Price(" + std::to_string(optionType) + ",A1,45399,47225,1000000,0.045," + barrier +
           ",3,3,3,1,0.22,2,2,0.031,C1:D7,C1:D7,E1:E2,1)";
  };
  const std::string lines = "A40: =" + Barrier(10, "{0.04,0.032}", 1) + "\nA41: =" + Barrier(10, "{0.04,0.034}", 1) +
                            "\nA42: =" + Barrier(1, "0.04", 1) + "\nA43: =" + Barrier(11, "{0.04,0.032}", 1) +
                            "\nA44: =" + Barrier(12, "{0.04,0.032}", 1) +
                            "\nA45: =oIRcap1_Price(1,A1,45399,47225,1000000,0.03,3,3,3,1,0.22,2,2,0.031,C1:D7,C1:D7,"
                            "E1:E2,1)\nA50: =" + put(14, "{0.04,0.032}") + "\nA51: =" + put(5, "0.04") +
                            "\nA52: =" + put(15, "{0.04,0.032}") + "\nA53: =" + put(16, "{0.04,0.032}") +
                            "\nA54: =" + floor + "\nA55: =" + Barrier(10, "{0.04,0.03}", 1) +
                            "\nA46: =" + Barrier(1, "0.032", 1) + "\nA56: =" + put(5, "0.032") + "\n";
  const Rows rows = Calc(lines);
  // 10 is 1 on the lower level, far below 1 on the upper; a higher lower level keeps more alive.
  EXPECT_EQ(Cell(rows, 39, 0), Cell(rows, 45, 0));
  EXPECT_LT(At(rows, 39, 0), 0.5 * At(rows, 41, 0));
  EXPECT_LT(At(rows, 39, 0), At(rows, 40, 0));
  const double cap = At(rows, 44, 0), floorValue = At(rows, 53, 0);
  EXPECT_NEAR(At(rows, 39, 0) + At(rows, 42, 0) + At(rows, 43, 0), cap, 1e-9 * cap);
  // 14 is 5 on the lower level, below 5 on the upper.
  EXPECT_EQ(Cell(rows, 49, 0), Cell(rows, 55, 0));
  EXPECT_LT(At(rows, 49, 0), At(rows, 50, 0));
  EXPECT_NEAR(At(rows, 49, 0) + At(rows, 51, 0) + At(rows, 52, 0), floorValue, 1e-9 * floorValue);
  // Its strike must lie below the lower level, where alone it pays.
  EXPECT_EQ(Cell(rows, 54, 0), "Error - The Strike must be less than the Lower Barrier");
}

TEST_F(BlackThroughHost, BarrierRefusals) {
  const Rows rows = Calc("A40: =" + Barrier(0, "0.036", 1) + "\nA41: =" + Barrier(17, "0.036", 1) +
                         "\nA42: =" + Barrier(1, "{0.04,0.035,0.03}", 1) + "\nA43: =" + Barrier(1, "0.02", 1) +
                         "\nA44: =" + Barrier(9, "0.036", 1) + "\n");
  EXPECT_EQ(Cell(rows, 39, 0), "Error - OptionType must be between 1 and 16, inclusive");
  EXPECT_EQ(Cell(rows, 40, 0), "Error - OptionType must be between 1 and 16, inclusive");
  EXPECT_EQ(Cell(rows, 41, 0),
            "Error - The Barrier should be either a single value, or a pair of values with the upper barrier rate "
            "first and the lower barrier rate second");
  // Korrint's range checks: a strike above an up barrier, a double barrier whose levels meet.
  EXPECT_EQ(Cell(rows, 42, 0), "Error - The Strike must be less than the Barrier");
  EXPECT_EQ(Cell(rows, 43, 0), "Error - The Upper Barrier must be greater than the Lower Barrier");
  EXPECT_EQ(STR_PointerConversionFailure,
            Eval("oIRbarrier1_CFM(1,45366,45399,47225,1000000,0.03,0.036,3,3,3,1,0.22,2,2,0.031,C1:D7,C1:D7,)",
                 "--caller none"));
}

}  // namespace
