// The statistical worksheet functions through the command-line host and the real add-in:
// figures, messages, the dialog rule, and the readers' messages reached through them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "HostSession.h"

namespace {

// Pins the worksheet functions to closed forms, hand-worked numbers and exact message texts.
// Single formulas go through Eval or EvalNumber; formulas that read cell ranges are written as a
// small sheet and go through Calc, whose cells come back as text. The fixture writes the module
// settings before each test body, so a formula must not be evaluated ahead of SetUp. Registration
// instead reads the host's describe output and compares the declared signature, category and help
// topic.
class StatThroughHost : public qvtest::HostSession {
 protected:
  void SetUp() override
  {
    HostSession::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // tested here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    // The utility functions need any one pricing module.
    WriteSettings("all");
  }

  using HostSession::Eval;
  // Declaring this overload would hide the base class's Eval; the using declaration above keeps
  // both callable.
  std::string Eval(const std::string& formula, bool wizard)
  {
    // The qualified name keeps the call in the base class: unqualified, the const char* could
    // convert to bool and come back here.
    return HostSession::Eval(formula, wizard ? "--wizard" : "");
  }
  // Cells are indexed from zero as [row][column], so rows[1][2] is C2.
  std::vector<std::vector<std::string>> Calc(const std::string& book) { return CalcCsv(book); }
};

// Reference value independent of the add-in; erfc keeps its precision in the lower tail, where 1 +
// erf would cancel.
double Phi(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

TEST_F(StatThroughHost, CumulativeNormal)
{
  EXPECT_NEAR(EvalNumber("oCumNorm(0)"), 0.5, 1e-9);
  EXPECT_NEAR(EvalNumber("oCumNorm(-1.96)"), Phi(-1.96), 1e-7);
  EXPECT_NEAR(EvalNumber("oCumNorm(2.5)"), Phi(2.5), 1e-7);
}

TEST_F(StatThroughHost, BivariateNormal)
{
  EXPECT_NEAR(EvalNumber("oCumBiNorm(0,0,0)"), 0.25, 1e-12);
  // asin(0.5) is pi/6, so the sum is 1/4 + 1/12 = 1/3.
  EXPECT_NEAR(EvalNumber("oCumBiNorm(0,0,0.5)"), 1.0 / 3.0, 1e-12);  // 1/4 + asin(rho)/(2 pi)
  // At a correlation of -1 the second variable is minus the first, so both limits hold only
  // between -0.5 and 1. This end of the range is computed, while exactly 1 is refused below.
  EXPECT_NEAR(EvalNumber("oCumBiNorm(1,0.5,-1)"), Phi(1) - Phi(-0.5), 1e-12);
  EXPECT_EQ(Eval("oCumBiNorm(0,0,1)"), "Error - Rho must be between 1.0 and -1.0");
  EXPECT_EQ(Eval("oCumBiNorm(0,0,-1.01)"), "Error - Rho must be between 1.0 and -1.0");
}

TEST_F(StatThroughHost, CriticalT)
{
  // The result is positive on either side of one half: 0.975 gives the point with 97.5% below it,
  // 0.05 the point with 5% above it.
  EXPECT_NEAR(EvalNumber("oCriticalT(10,0.975)"), 2.228138852, 1e-6);
  EXPECT_NEAR(EvalNumber("oCriticalT(10,0.05)"), 1.812461123, 1e-6);
  EXPECT_EQ(Eval("oCriticalT(0,0.05)"), "Error - the number of degrees of freedom must be greater than zero");
  EXPECT_EQ(Eval("oCriticalT(10,1)"), "Error - the significance level must be between 0.0 and 1.0");
}

TEST_F(StatThroughHost, EwmaVolatilityOnAPriceColumn)
{
  const std::string prices = "A1: 100\nA2: 110\nA3: 99\nA4: 103.95\n";
  const auto rows = Calc(prices +
                         "B1:B2: {=oVol_EWMA(A1:A4,250,0.94,0)}\n"
                         "C1: =oVol_EWMA(A1:A4,250,0.94,2)\n"
                         "C2: =oVol_EWMA(A1:A4,250,,2)\n"
                         "C3: =oVol_EWMA(A1:A1,250,0.94,1)\n");
  ASSERT_GE(rows.size(), 3u);
  ASSERT_GE(rows[0].size(), 3u);
  // Hand computation: returns 0.1, -0.1, 0.05 give the variance 0.00955.
  EXPECT_NEAR(std::stod(rows[0][1]), std::sqrt(0.00955 * 250.0), 1e-12);
  // The variance starts at 0.1 squared = 0.01, stays there after -0.1, then becomes 0.94 * 0.01 +
  // 0.06 * 0.0025 = 0.00955. The array's second cell and output 2 both show this daily figure; the
  // first cell scales it by 250 days.
  EXPECT_NEAR(std::stod(rows[1][1]), std::sqrt(0.00955), 1e-12);
  EXPECT_NEAR(std::stod(rows[0][2]), std::sqrt(0.00955), 1e-12);
  EXPECT_NEAR(std::stod(rows[1][2]), 0.05, 1e-12);  // no decay: the last return alone
  // One price: no return, so no volatility (its 0 read as a riskless asset).
  EXPECT_EQ(rows[2][2], "Error - the Prices vector must hold at least two prices: a volatility is estimated from the "
                        "returns between them");
}

TEST_F(StatThroughHost, EwmaMessagesIncludingTheReaders)
{
  // A1:A3 holds a zero price in every one of the first four formulas, so C1, C2 and C4 also fix
  // the order of checks: Output, trading days and Decay are refused before the zero price is
  // reported.
  const auto rows = Calc(
      "A1: 100\nA2: 0\nA3: 110\nB1: \"Prices\"\nB2: 100\nD1: 100\nD2: 110\nD3: 0\n"
      "C1: =oVol_EWMA(A1:A3,250,0.94,3)\n"
      "C2: =oVol_EWMA(A1:A3,0,0.94,1)\n"
      "C3: =oVol_EWMA(A1:A3,250,0.94,1)\n"
      "C4: =oVol_EWMA(A1:A3,250,1.5,1)\n"
      "C5: =oVol_EWMA(A1:B3,250,0.94,1)\n"
      "C6: =oVol_EWMA(B1:B2,250,0.94,1)\n"
      "C7: =oVol_EWMA(\"x\",250,0.94,1)\n"
      "C8: =oVol_EWMA(D1:D3,250,0.94,2)\n");
  ASSERT_GE(rows.size(), 8u);
  // Entry i belongs to cell C(i+1), so the order must follow the formulas above. C8 yields a
  // number and is checked after the loop.
  const char* expected[] = {
      "Error - Output must be between 0 and 2, inclusive",
      "Error - the number of trading days in a year must be greater than zero",
      "Error - the vector of prices cannot contain any zero values",
      "Error - the Decay must be between zero and one, inclusive",
      "Error - the Prices vector must be a range of values 1 cell wide and 1 or more cells high",
      "Error - you must specify at least one value for the Prices vector",
      "Error - only numbers may be included in the Prices vector",
  };
  for (size_t i = 0; i < 7; ++i) {
    ASSERT_GE(rows[i].size(), 3u) << i;
    EXPECT_EQ(rows[i][2], expected[i]) << i;
  }
  // A last price of 0 divides nothing: returns 0.1 and -1 give 0.94 * 0.01 + 0.06 * 1.
  EXPECT_NEAR(std::stod(rows[7][2]), std::sqrt(0.0694), 1e-12);
}

TEST_F(StatThroughHost, Probabilities)
{
  // Price on the target, zero rates, 20% over one year: d = -/+ 0.1.
  EXPECT_NEAR(EvalNumber("oProbAtMat(100,100,0,0,0.2,365,1)"), Phi(-0.1), 1e-7);
  // Outputs 1 and 2 are complementary: the chance of ending above the target and below it.
  EXPECT_NEAR(EvalNumber("oProbAtMat(100,100,0,0,0.2,365,2)"), Phi(0.1), 1e-7);
  // An unlisted output code falls back to output 1 here, whereas oVol_EWMA refuses one.
  EXPECT_EQ(Eval("oProbAtMat(100,100,0,0,0.2,365,7)"), Eval("oProbAtMat(100,100,0,0,0.2,365,1)"));
  // An annual 5% is ln(1.05) continuously: d = (ln(100/90) + (ln 1.05 - 0.02) 0.5) / (0.2 sqrt 0.5).
  const double t = 182.5 / 365.0;
  // With these inputs d is about 0.1198 / 0.1414 = 0.847.
  const double d = (std::log(100.0 / 90.0) + (std::log(1.05) - 0.02) * t) / (0.2 * std::sqrt(t));
  EXPECT_NEAR(EvalNumber("oProbAtMat(100,90,0.05,0,0.2,182.5,1)"), Phi(d), 1e-7);
  // The price already stands on the target, so reaching it is certain.
  EXPECT_NEAR(EvalNumber("oProbBeforeMat(100,100,0,0,0.2,365)"), 1.0, 1e-7);
  const char* messages[][2] = {
      {"oProbAtMat(0,100,0,0,0.2,365,1)", "Error - the Price must be greater than zero"},
      {"oProbAtMat(100,-1,0,0,0.2,365,1)", "Error - the Target Price must be greater than zero"},
      {"oProbBeforeMat(100,90,0,0,0,365)", "Error - the Volatility must be greater than zero"},
      {"oProbBeforeMat(100,90,0,0,0.2,0)", "Error - the Days To Maturity must be greater than zero"},
  };
  for (const auto& m : messages) EXPECT_EQ(Eval(m[0]), m[1]) << m[0];
}

TEST_F(StatThroughHost, MessagesStayInTheFunctionArgumentsDialog)
{
  // These functions make no dialog test: their messages show there too.
  EXPECT_EQ(Eval("oCumBiNorm(0,0,1)", true), "Error - Rho must be between 1.0 and -1.0");
  EXPECT_EQ(Eval("oVol_EWMA(\"x\",250,0.94,1)", true), "Error - only numbers may be included in the Prices vector");
  EXPECT_EQ(Eval("oProbAtMat(0,100,0,0,0.2,365,1)", true), "Error - the Price must be greater than zero");
  // A message in place of the number would make stod throw, which also fails the test.
  EXPECT_NEAR(std::stod(Eval("oCriticalT(10,0.975)", true)), 2.228138852, 1e-6);
}

TEST_F(StatThroughHost, Registration)
{
  // In the type text the first letter is the result and the rest are the arguments: B a double, J
  // a 32-bit integer, R a general cell value. Functions returning R can show a message or a
  // number.
  struct Row { const char* name; const char* entry; const char* type; const char* topic; };
  const Row rows[] = {
      {"oCumNorm", "oCumNorm", "BB", "!413"},        {"oCumBiNorm", "oCumBiNormEx", "RBBB", "!1124"},
      {"oCriticalT", "oCriticalT", "RJB", "!3599"},  {"oVol_EWMA", "oVol_EWMA", "RRBBJ", "!3603"},
      {"oProbAtMat", "oProbAtMat", "RBBBBBBJ", "!3600"},
      {"oProbBeforeMat", "oProbBeforeMat", "RBBBBBB", "!3601"},
  };
  for (const Row& r : rows) {
    const std::string text = Run(std::string("describe ") + r.name);
    EXPECT_NE(text.find("category:   Quorvane - Utility"), std::string::npos) << r.name;
    EXPECT_NE(text.find(std::string("entry:      ") + r.entry + "\n"), std::string::npos) << text;
    // The closing newline stops a longer signature from passing: RBBB must not match RBBBB.
    EXPECT_NE(text.find(std::string("type:       ") + r.type + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(r.topic) + "\n"), std::string::npos) << text;
  }
  const std::string t = Run("describe oCriticalT");
  EXPECT_NE(t.find("DF (J)  Degrees of freedom"), std::string::npos) << t;
  EXPECT_NE(t.find("SigLevel (B)  Level of significance for 1-tailed test"), std::string::npos) << t;
  EXPECT_NE(Run("describe oProbAtMat").find("Output (J)   1 - Prob(S>X)  2 - Prob(S<X)"), std::string::npos);
}

}  // namespace
