// The 44 "Quorvane - Vanilla Options" functions through the command-line host, the real
// add-in and the real module: every output flag of every function on a workbook (flag k
// shows figure k of the flag-0 column), arguments reaching the module as the functions
// say (a few cells held against closed forms written here, implied values against their
// price twins), and the main error paths in a cell and in the Function Arguments dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostSession.h"
#include "tovic/Strings.h"

namespace {

using qvtest::Number;

class VanillaThroughHost : public qvtest::HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The real modules beside the host; the switch offers the FX forwards too.
    UseBuiltModules("libvanillaoptions.so", "Vanilla Options", "Quorvane Functions=debug\n");
  }

  std::string Wizard(const std::string& formula) { return Eval(formula, "--wizard"); }
};

// ---- closed forms written out ----------------------------------------------------------------

double N(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }
double Density(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * M_PI); }

// Generalised Black-Scholes with continuous rates r (discounting) and b (carry).
struct TBlackScholes {
  double value, delta, gamma, theta, vega, rho;
};
TBlackScholes Gbs(bool call, double s, double k, double t, double r, double b, double sigma) {
  const double sq = sigma * std::sqrt(t);
  const double d1 = (std::log(s / k) + (b + 0.5 * sigma * sigma) * t) / sq, d2 = d1 - sq;
  const double carry = std::exp((b - r) * t), disc = std::exp(-r * t);
  TBlackScholes f{};
  if (call) {
    f.value = s * carry * N(d1) - k * disc * N(d2);
    f.delta = carry * N(d1);
  } else {
    f.value = k * disc * N(-d2) - s * carry * N(-d1);
    f.delta = -carry * N(-d1);
  }
  f.gamma = carry * Density(d1) / (s * sq);
  f.vega = s * carry * Density(d1) * std::sqrt(t) * 0.01;
  return f;
}

constexpr double kT = 1.0;  // 45000 to 45365: 365 days on Act/365
const double kR = std::log(1.05);   // RiskFree 0.05, annually compounded
const double kB = std::log(1.02);   // NetCarry 0.02 / a foreign rate of 0.02

void ExpectClose(double expected, double actual, double relative, const char* what) {
  EXPECT_NEAR(expected, actual, relative * std::max(1.0, std::fabs(expected))) << what;
}

// ---- every output flag of every function --------------------------------------------------------

struct TFlagCase {
  const char* function;
  std::string arguments;  // those before the output flag
  int figures;            // shown for flag 0; flag k shows figure k
  const char* message;    // for a flag out of range; null: the module's own refusal
  std::string inputs;     // cells the arguments name
};

const std::string kDividendCells = "D1: 45100\nE1: 1.5\nD2: 45250\nE2: 1.5\n";
const std::string kExerciseCells = "F1: 45100\nF2: 45200\nF3: 45365\n";
constexpr char kSix[] = "Invalid value for OutputFlag parameter - use a value between 0 and 6, inclusive.";
constexpr char kSeven[] = "Invalid value for OutputFlag parameter - use a value between 0 and 7, inclusive.";
// oBSw shows the module's own refusal, which begins as every module message does.
constexpr char kSevenFromTheModule[] =
    "Error - Invalid value for OutputFlag parameter - use a value between 0 and 7, inclusive.";

TEST_F(VanillaThroughHost, EveryOutputFlagShowsItsFigureOfTheFullColumn) {
  const TFlagCase cases[] = {
      {"oBAW", "2,45000,45365,100,95,0.25,0.05,0.02", 7, kSeven, ""},
      {"oGBS", "1,45000,45365,100,95,0.25,0.05,0.02", 7, kSeven, ""},
      {"oGK", "1,45000,45365,1.1,1.05,0.1,0.05,0.03", 7, kSeven, ""},
      {"oBSdd", "1,45000,45365,100,95,0.25,0.05,D1:E2", 7, kSeven, kDividendCells},
      {"oRGW", "45000,45365,100,95,0.25,0.05,45200,2", 7, kSeven, ""},
      {"oBS", "1,45000,45365,100,95,0.25,0.05", 6, kSix, ""},
      {"oBLACK", "1,45000,45365,100,95,0.25,0.05", 6, kSix, ""},
      {"oBIN", "2,2,45000,45365,100,95,0.25,0.05,0.02,200", 6, kSix, ""},
      {"oBIN2", "2,3,45000,45365,100,95,0.25,0.05,D1:E2,F1:F3,200", 6, kSix, kDividendCells + kExerciseCells},
      {"oTRI", "2,3,45000,45365,100,95,0.25,0.05,D1:E2,200", 6,
       "Error - Invalid value for OutputFlag parameter. Use a value between 0 and 6, inclusive", kDividendCells},
      {"oBSw", "45000,45365,30,35,0.3,0.05,1000000,100000,1,D1:E2", 7, kSevenFromTheModule, kDividendCells},
      {"oFxFwd", "45000,45365,1.1,0.05,0.03,4,4", 2, nullptr, ""},
  };
  for (const TFlagCase& c : cases) {
    SCOPED_TRACE(c.function);
    const std::string call = std::string("=") + c.function + "(" + c.arguments + ",";
    std::string book = c.inputs;
    book += "A1:A" + std::to_string(c.figures) + ": {" + call + "0)}\n";
    for (int k = 1; k <= c.figures; ++k) book += "B" + std::to_string(k) + ": " + call + std::to_string(k) + ")\n";
    book += "C1: " + call + std::to_string(c.figures + 1) + ")\n";
    book += "C2: " + call + "-1)\n";
    const auto rows = CalcCsv(book);
    ASSERT_GE(rows.size(), static_cast<size_t>(c.figures));
    for (int k = 1; k <= c.figures; ++k) {
      SCOPED_TRACE(k);
      ASSERT_GE(rows[k - 1].size(), 3u);
      const double all = Number(rows[k - 1][0]);
      ExpectClose(all, Number(rows[k - 1][1]), 1e-12, "flag k against row k of flag 0");
    }
    for (const std::string& outside : {rows[0][2], rows[1][2]}) {
      if (c.message) {
        EXPECT_EQ(c.message, outside);
      } else {
        // The module's own refusal: a text, never a figure.
        char* end = nullptr;
        std::strtod(outside.c_str(), &end);
        EXPECT_TRUE(!outside.empty() && end == outside.c_str()) << outside;
      }
    }
  }
}

TEST_F(VanillaThroughHost, TheFullColumnShowsInTheDialogTooAndABadFlagIsValueError) {
  const std::string baw = "oBAW(2,45000,45365,100,95,0.25,0.05,0.02,";
  EXPECT_EQ(7u, EvalColumn(baw + "0)", "--wizard").size());
  EXPECT_EQ("#VALUE!", Wizard(baw + "8)"));
  EXPECT_EQ(kSeven, Eval(baw + "8)"));
  EXPECT_EQ("#VALUE!", Wizard("oTRI(2,2,45000,45365,100,95,0.25,0.05,0,50,7)"));
  // The collar's flags: checked after the module, #VALUE! in the dialog.
  EXPECT_EQ("#VALUE!", Wizard("oGBS_ZCC(1,45000,45365,100,95,0.25,0.05,0.02,4)"));
}

TEST_F(VanillaThroughHost, CollarLegsAndTheirFigures) {
  const std::string call = "=oGBS_ZCC(1,45000,45365,100,95,0.25,0.05,0.02,";
  const auto rows = CalcCsv("A1:B8: {" + call + "0)}\nC1: " + call + "1)\nD1:D8: {" + call + "2)}\nE1:E8: {" + call +
                            "3)}\nF1: " + call + "4)\nF2: " + call + "-1)\n");
  ASSERT_GE(rows.size(), 8u);
  const std::string message = "Invalid value for OutputFlag parameter - use a value between 0 and 3, inclusive.";
  EXPECT_EQ(message, rows[0][5]);
  EXPECT_EQ(message, rows[1][5]);
  // Flag 1 is the first of the sold leg, the left column of flag 0; 2 the bought leg on the
  // right, 3 the sold leg.
  ExpectClose(Number(rows[0][0]), Number(rows[0][2]), 1e-12, "flag 1");
  for (int r = 0; r < 8; ++r) {
    SCOPED_TRACE(r);
    ExpectClose(Number(rows[r][1]), Number(rows[r][3]), 1e-12, "bought leg");
    ExpectClose(Number(rows[r][0]), Number(rows[r][4]), 1e-12, "sold leg");
  }
  // The bought call is struck at Exercise; its value is the generalised Black-Scholes call.
  EXPECT_EQ(95.0, Number(rows[0][1]));
  ExpectClose(Gbs(true, 100, 95, kT, kR, kB, 0.25).value, Number(rows[1][1]), 1e-9, "bought value");
  // The collar costs nothing: the sold put is worth the bought call.
  ExpectClose(Number(rows[1][1]), Number(rows[1][0]), 1e-9, "zero cost");
}

// ---- arguments reach the module as the functions say ----------------------------------------

TEST_F(VanillaThroughHost, PriceFiguresMatchTheClosedForms) {
  const std::vector<double> bs = EvalColumn("oBS(1,45000,45365,100,95,0.25,0.05,0)");
  ASSERT_EQ(6u, bs.size());
  const TBlackScholes call = Gbs(true, 100, 95, kT, kR, kR, 0.25);
  ExpectClose(call.value, bs[0], 1e-10, "value");
  ExpectClose(call.delta, bs[1], 1e-10, "delta");
  ExpectClose(call.gamma, bs[2], 1e-10, "gamma");
  ExpectClose(call.vega, bs[4], 1e-10, "vega");
  // CallPut 2 is a put; parity holds between the two.
  const double put = EvalNumber("oBS(2,45000,45365,100,95,0.25,0.05,1)");
  ExpectClose(Gbs(false, 100, 95, kT, kR, kR, 0.25).value, put, 1e-10, "put");
  ExpectClose(bs[0] - put, 100 - 95 * std::exp(-kR * kT), 1e-10, "parity");

  // NetCarry is the carry; the foreign rate is the carry's complement; Black's forward.
  ExpectClose(Gbs(true, 100, 95, kT, kR, kB, 0.25).value, EvalNumber("oGBS(1,45000,45365,100,95,0.25,0.05,0.02,1)"),
              1e-10, "oGBS");
  ExpectClose(Gbs(true, 1.1, 1.05, kT, kR, kR - kB, 0.1).value,
              EvalNumber("oGK(1,45000,45365,1.1,1.05,0.1,0.05,0.02,1)"), 1e-10, "oGK");
  ExpectClose(Gbs(true, 100, 95, kT, kR, 0.0, 0.25).value, EvalNumber("oBLACK(1,45000,45365,100,95,0.25,0.05,1)"),
              1e-10, "oBLACK");

  // Cash dividends as a curve: the spot less their present values.
  const double escrowed = 100 - 1.5 * std::exp(-kR * 100 / 365.0) - 1.5 * std::exp(-kR * 250 / 365.0);
  const auto rows = CalcCsv(kDividendCells + "A1: =oBSdd(1,45000,45365,100,95,0.25,0.05,D1:E2,1)\n");
  ASSERT_FALSE(rows.empty());
  ExpectClose(Gbs(true, escrowed, 95, kT, kR, kR, 0.25).value, Number(rows[0][0]), 1e-10, "oBSdd");

  // The forward's fair value: each currency's annual rate over Act/365 (basis code 4).
  const std::vector<double> fx = EvalColumn("oFxFwd(45000,45365,1.1,0.05,0.03,4,4,0)");
  ASSERT_EQ(2u, fx.size());
  const double forward = 1.1 * 1.05 / 1.03;
  ExpectClose(forward, fx[0], 1e-12, "forward");
  ExpectClose((forward - 1.1) * 10000, fx[1], 1e-9, "points");
}

// Each implied function given its price twin's value gives back the input it solves for.
TEST_F(VanillaThroughHost, ImpliedValuesRoundTripThroughTheirPriceTwins) {
  struct Case {
    const char* price;    // the twin, the observed value in A
    const char* implied;  // with A<row> as the observed value
    double solved;
  } cases[] = {
      {"oBAW(2,45000,45365,100,95,0.25,0.05,0.02,1)", "oBAW_IS(2,@,45000,45365,95,0.25,0.05,0.02)", 100},
      {"oBAW(2,45000,45365,100,95,0.25,0.05,0.02,1)", "oBAW_IV(2,@,45000,45365,100,95,0.05,0.02)", 0.25},
      {"oBAW(2,45000,45365,100,95,0.25,0.05,0.02,1)", "oBAW_IX(2,@,45000,45365,100,0.25,0.05,0.02)", 95},
      {"oBIN(2,2,45000,45365,100,95,0.25,0.05,0.02,100,1)", "oBIN_IS(2,2,@,45000,45365,95,0.25,0.05,0.02,100)", 100},
      {"oBIN(2,2,45000,45365,100,95,0.25,0.05,0.02,100,1)", "oBIN_IV(2,2,@,45000,45365,100,95,0.05,0.02,100)", 0.25},
      {"oBIN(2,2,45000,45365,100,95,0.25,0.05,0.02,100,1)", "oBIN_IX(2,2,@,45000,45365,100,0.25,0.05,0.02,100)", 95},
      {"oBIN2(2,3,45000,45365,100,95,0.25,0.05,D1:E2,F1:F3,100,1)",
       "oBIN2_IS(2,3,@,45000,45365,95,0.25,0.05,D1:E2,F1:F3,100)", 100},
      {"oBIN2(2,3,45000,45365,100,95,0.25,0.05,D1:E2,F1:F3,100,1)",
       "oBIN2_IV(2,3,@,45000,45365,100,95,0.05,D1:E2,F1:F3,100)", 0.25},
      {"oBIN2(2,3,45000,45365,100,95,0.25,0.05,D1:E2,F1:F3,100,1)",
       "oBIN2_IX(2,3,@,45000,45365,100,0.25,0.05,D1:E2,F1:F3,100)", 95},
      {"oBLACK(1,45000,45365,100,95,0.25,0.05,1)", "oBLACK_IV(1,@,45000,45365,100,95,0.05)", 0.25},
      {"oBLACK(1,45000,45365,100,95,0.25,0.05,1)", "oBLACK_IF(1,@,45000,45365,95,0.25,0.05)", 100},
      {"oBLACK(1,45000,45365,100,95,0.25,0.05,1)", "oBLACK_IX(1,@,45000,45365,100,0.25,0.05)", 95},
      {"oBS(1,45000,45365,100,95,0.25,0.05,1)", "oBS_IS(1,@,45000,45365,95,0.25,0.05)", 100},
      {"oBS(1,45000,45365,100,95,0.25,0.05,1)", "oBS_IV(1,@,45000,45365,100,95,0.05)", 0.25},
      {"oBS(1,45000,45365,100,95,0.25,0.05,1)", "oBS_IX(1,@,45000,45365,100,0.25,0.05)", 95},
      {"oBSdd(1,45000,45365,100,95,0.25,0.05,D1:E2,1)", "oBSdd_IS(1,@,45000,45365,95,0.25,0.05,D1:E2)", 100},
      {"oBSdd(1,45000,45365,100,95,0.25,0.05,D1:E2,1)", "oBSdd_IV(1,@,45000,45365,100,95,0.05,D1:E2)", 0.25},
      {"oBSdd(1,45000,45365,100,95,0.25,0.05,D1:E2,1)", "oBSdd_IX(1,@,45000,45365,100,0.25,0.05,D1:E2)", 95},
      {"oBSw(45000,45365,30,35,0.3,0.05,1000000,100000,1,D1:E2,1)",
       "oBSw_IS(@,45000,45365,35,0.3,0.05,1000000,100000,1,D1:E2)", 30},
      {"oBSw(45000,45365,30,35,0.3,0.05,1000000,100000,1,D1:E2,1)",
       "oBSw_IV(@,45000,45365,30,35,0.05,1000000,100000,1,D1:E2)", 0.3},
      {"oBSw(45000,45365,30,35,0.3,0.05,1000000,100000,1,D1:E2,1)",
       "oBSw_IX(@,45000,45365,30,0.3,0.05,1000000,100000,1,D1:E2)", 35},
      {"oGK(1,45000,45365,1.1,1.05,0.1,0.05,0.03,1)", "oGK_IS(1,@,45000,45365,1.05,0.1,0.05,0.03)", 1.1},
      {"oGK(1,45000,45365,1.1,1.05,0.1,0.05,0.03,1)", "oGK_IV(1,@,45000,45365,1.1,1.05,0.05,0.03)", 0.1},
      {"oGK(1,45000,45365,1.1,1.05,0.1,0.05,0.03,1)", "oGK_IX(1,@,45000,45365,1.1,0.1,0.05,0.03)", 1.05},
      {"oGBS(1,45000,45365,100,95,0.25,0.05,0.02,1)", "oGBS_IS(1,@,45000,45365,95,0.25,0.05,0.02)", 100},
      {"oGBS(1,45000,45365,100,95,0.25,0.05,0.02,1)", "oGBS_IV(1,@,45000,45365,100,95,0.05,0.02)", 0.25},
      {"oGBS(1,45000,45365,100,95,0.25,0.05,0.02,1)", "oGBS_IX(1,@,45000,45365,100,0.25,0.05,0.02)", 95},
      {"oRGW(45000,45365,100,95,0.25,0.05,45200,2,1)", "oRGW_IS(@,45000,45365,95,0.25,0.05,45200,2)", 100},
      {"oRGW(45000,45365,100,95,0.25,0.05,45200,2,1)", "oRGW_IV(@,45000,45365,100,95,0.05,45200,2)", 0.25},
      {"oRGW(45000,45365,100,95,0.25,0.05,45200,2,1)", "oRGW_IX(@,45000,45365,100,0.25,0.05,45200,2)", 95},
  };
  std::string book = kDividendCells + kExerciseCells;
  int row = 1;
  for (const Case& c : cases) {
    std::string implied = c.implied;
    implied.replace(implied.find('@'), 1, "A" + std::to_string(row));
    book += "A" + std::to_string(row) + ": =" + c.price + "\n";
    book += "B" + std::to_string(row) + ":B" + std::to_string(row + 1) + ": {=" + implied + "}\n";
    row += 2;
  }
  const auto rows = CalcCsv(book);
  ASSERT_GE(rows.size(), 2 * (sizeof cases / sizeof cases[0]));
  row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.implied);
    const double observed = Number(rows[row][0]);
    EXPECT_NEAR(c.solved, Number(rows[row][1]), 1e-6 * c.solved);
    EXPECT_NEAR(observed, Number(rows[row + 1][1]), 1e-8 * std::max(1.0, observed));
    row += 2;
  }
}

TEST_F(VanillaThroughHost, TheDialogCapsLatticeStepsAndSolvesInFull) {
  const std::string bin = "oBIN(2,2,45000,45365,100,95,0.25,0.05,0.02,";
  EXPECT_EQ(Eval(bin + "200,1)"), Wizard(bin + "1000,1)"));
  EXPECT_NE(Eval(bin + "200,1)"), Eval(bin + "1000,1)"));
  EXPECT_EQ(Eval(bin + "150,1)"), Wizard(bin + "150,1)"));
  const std::string tri = "oTRI(2,2,45000,45365,100,95,0.25,0.05,0,";
  EXPECT_EQ(Eval(tri + "100,1)"), Wizard(tri + "300,1)"));
  EXPECT_EQ(Eval(tri + "80,1)"), Wizard(tri + "80,1)"));
  const std::string binIS = "oBIN_IS(2,2,5.5,45000,45365,95,0.25,0.05,0.02,";
  EXPECT_EQ(Eval(binIS + "200)"), Wizard(binIS + "400)"));
  // The implied members solve in full in the dialog: the same two rows as in a cell.
  EXPECT_EQ(Eval("oBS_IV(1,12,45000,45365,100,95,0.05)"), Wizard("oBS_IV(1,12,45000,45365,100,95,0.05)"));
}

// ---- error paths ------------------------------------------------------------------------------

TEST_F(VanillaThroughHost, BadArgumentsGiveTheReadersMessageAndValueErrorInTheDialog) {
  struct Case {
    std::string formula;
    std::string message;
  } cases[] = {
      {"oFxFwd(45000,45365,1.1,0.05,0.03,14,4,0)", STR_InvalidAccrualBasis},
      {"oTRI(1,4,45000,45365,100,100,0.2,0.05,0,50,0)", "Error - The Exercise Style parameter must be 1, 2 or 3"},
      {"oBSw(45000,45365,30,35,0.3,0.05,1000000,100000,1,0,0)", "Error - The Dividends parameter must be a curve"},
      {"oBIN(1,2,45000,45365,100,95,0.25,0.05,0.02,0,0)", STR_StepsLessThanOne},
      {"oTRI(1,2,45001,45000,100,100,0.2,0.05,0,50,0)", "Error - the Maturity Date must not be before the Value Date"},
      {"oBS(1,45000,45365,\"abc\",95,0.25,0.05,1)",
       "Error - an invalid value was supplied for the Spot.  Enter a number, or a range of dates and numbers two "
       "columns wide"},
      {"oBS(1,45000,45365,100,95,0.25,{1,2,3,4},0)",
       "Error - an invalid value was supplied for the RiskFree: an array constant is not read as a zero curve; enter "
       "one rate, or a range of rows of date and rate on the sheet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_EQ(c.message, Eval(c.formula));
    EXPECT_EQ("#VALUE!", Wizard(c.formula));
  }
  // Too many steps for any lattice; in the dialog the cap comes first and the option is valued.
  const std::string huge = "oBIN(1,2,45000,45365,100,95,0.25,0.05,0.02,20000,1)";
  EXPECT_EQ("Error - the number of Steps must be at most 10000", Eval(huge));
  EXPECT_EQ(Eval("oBIN(1,2,45000,45365,100,95,0.25,0.05,0.02,200,1)"), Wizard(huge));
  // Before or on the expiry day the trinomial needs no module: six zeros.
  EXPECT_EQ(std::vector<double>(6, 0.0), EvalColumn("oTRI(1,7,45000,45000,100,100,0.2,0.05,0,50,0)"));
  EXPECT_EQ("Not yet implemented", Eval("oFxFwd2(\"x\",1)"));
}

TEST_F(VanillaThroughHost, TheModulesRefusalsAreShownAsItsText) {
  struct Case {
    std::string formula;
    std::string names;  // a word the module's message holds
  } cases[] = {
      {"oBS(1,45000,45365,100,95,-0.25,0.05,1)", "Volatility"},
      {"oBS(1,45000,45365,100,95,0,0.05,1)", "Volatility"},
      {"oBS(1,45000,45365,0,95,0.25,0.05,1)", "Spot"},
      {"oBS(1,45000,45365,-100,95,0.25,0.05,1)", "Spot"},
      {"oBAW(1,45000,45365,100,0,0.25,0.05,0.02,1)", "Exercise"},
      {"oBS(1,45365,45000,100,95,0.25,0.05,1)", "Maturity"},
      {"oGBS_ZCC(1,45365,45000,100,95,0.25,0.05,0.02,0)", "Maturity"},
      {"oBS_IV(1,200,45000,45365,100,95,0.05)", "volatility"},
      {"oFxFwd(45000,45365,1.1,0.05,0.03,4,4,3)", "Output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    const std::string text = Eval(c.formula);
    EXPECT_EQ(0u, text.rfind("Error - ", 0)) << text;
    EXPECT_NE(std::string::npos, text.find(c.names)) << text;
    EXPECT_EQ("#VALUE!", Wizard(c.formula));
  }
}

// Faults of the module seen through the host: oBSw_IV of oBSw's own price with an empty
// dividend range gives the standard deviation back (its fixed point was not found), the
// lattice gives no advice that cannot help, the collar says its bought option has no
// value instead of speaking of an observed value, and oBSw refuses a flag in the module's
// words.
TEST_F(VanillaThroughHost, TheMendedWarrantLatticeAndCollarFaultsShowThroughTheHost) {
  const std::vector<double> implied = EvalColumn(
      "oBSw_IV(oBSw(45000,45365,30,35,0.3,0.05,1000000,100000,1,Z90:AA91,1),45000,45365,30,35,0.05,1000000,100000,1,"
      "Z90:AA91)",
      "--caller 2x1");
  ASSERT_EQ(2u, implied.size());
  ExpectClose(0.3, implied[0], 1e-9, "the standard deviation back");
  ExpectClose(Number(Eval("oBSw(45000,45365,30,35,0.3,0.05,1000000,100000,1,Z90:AA91,1)")), implied[1], 1e-9,
              "its warrant price");
  EXPECT_EQ(7u, EvalColumn("oBSw(45000,45365,30,35,0.3,0.05,1000000,100000,1,Z90:AA91,0)").size());
  EXPECT_EQ(0u, Eval("oBIN(1,1,45000,45365,100,95,1e308,0.05,0.03,100,1)")
                    .rfind("Error - the lattice's branch probabilities fall outside 0 to 1 for these inputs at any "
                           "number of Steps up to 10000",
                           0));
  EXPECT_EQ("Error - the option bought has no finite value for these inputs",
            Eval("oGBS_ZCC(1,45000,45365,100,95,0.25,0.05,1e308,0)"));
  EXPECT_EQ(kSevenFromTheModule, Eval("oBSw(45000,45365,30,35,0.3,0.05,1000000,100000,1,Z90:AA91,8)"));
}

// oBS with RiskFree a zero curve that ends before maturity: the curve's rate beyond its
// last row discounts, and the carry is that same rate (the range was read a second time
// as a rate curve, whose fitted line beyond the last row gave another carry: 31.675 here
// where 22.086 is right). Against the closed form at r = -ln(DF) / T, DF the curve's own
// discount factor read by oGetDiscountFactor, b = r, to 1e-10.
TEST_F(VanillaThroughHost, BlackScholesOnAShortZeroCurveReadsOneRate) {
  const std::string book =
      "D5: 45030\nE5: 0.04\nD6: 45200\nE6: 0.06\n"
      "A1: =oBS(1,45000,45730,100,95,0.25,D5:E6,1)\nA2: =oGetDiscountFactor(45000,45730,D5:E6,1)\n"
      "A3: =oBS(2,45000,45730,100,95,0.25,D5:E6,1)\n";
  const auto rows = CalcCsv(book);
  ASSERT_GE(rows.size(), 3u);
  const double t = 2.0, r = -std::log(Number(rows[1][0])) / t;
  ExpectClose(Gbs(true, 100, 95, t, r, r, 0.25).value, Number(rows[0][0]), 1e-10, "the call");
  ExpectClose(Gbs(false, 100, 95, t, r, r, 0.25).value, Number(rows[2][0]), 1e-10, "the put");
  ExpectClose(std::log(1.06), r, 1e-12, "the curve held flat at its last rate");
}

// The example workbook calculates to figures throughout.
TEST_F(VanillaThroughHost, TheExampleWorkbookHasNoErrors) {
  const std::filesystem::path book =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "examples" / "options.qvb";
  std::ifstream in(book);
  ASSERT_TRUE(in) << book;
  std::stringstream text;
  text << in.rdbuf();
  int figures = 0;
  for (const auto& row : CalcCsv(text.str()))
    for (const std::string& cell : row) {
      EXPECT_NE(0u, cell.rfind("Error", 0)) << cell;
      EXPECT_NE(0u, cell.rfind("Invalid", 0)) << cell;
      EXPECT_NE(0u, cell.rfind("#", 0)) << cell;
      char* end = nullptr;
      std::strtod(cell.c_str(), &end);
      if (!cell.empty() && *end == '\0') ++figures;
    }
  EXPECT_GT(figures, 40);
}

TEST_F(VanillaThroughHost, AllFortyFourAreOffered) {
  std::istringstream lines(Output("functions 'Quorvane - Vanilla Options'"));
  int count = 0;
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("o", 0) == 0) ++count;
  EXPECT_EQ(44, count);
}

}  // namespace
