// The rate and curve functions through the command-line host and the real add-in:
// registration, figures against hand computations (zero rates annually compounded
// actual/365, DF = (1 + r)^(-d/365); simple forward rates), tables sized by the calling
// range, and the failure rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HostSession.h"

namespace {

using qvtest::Number;

class RateFunctionsThroughHost : public qvtest::HostSession {
 protected:
  void SetUp() override
  {
    HostSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Utility functions need a bound module; oFRA needs IRO Pricing and, with oExtrapFx,
    // the "Quorvane Functions" switch.
    WriteSettings("swapiro", "Quorvane Functions=debug\n");
  }

  std::vector<std::vector<std::string>> Calc(const std::string& book) { return CalcCsv(book); }
  static std::string Cell(const std::vector<std::vector<std::string>>& rows, size_t r, size_t c)
  {
    return r < rows.size() && c < rows[r].size() ? rows[r][c] : "<none>";
  }
};

// A two-point zero curve from 45000: day 182 at 4%, day 547 at 5% (rates linear in days
// between, flat outside).
const char kCurve[] = "A1: 45182\nB1: 0.04\nA2: 45547\nB2: 0.05\n";
double HandDf(double day)
{
  const double r = day <= 182 ? 0.04 : day >= 547 ? 0.05 : 0.04 + 0.01 * (day - 182) / 365.0;
  return std::pow(1.0 + r, -day / 365.0);
}

TEST_F(RateFunctionsThroughHost, RegistrationAsDescribed)
{
  struct Row {
    const char* name;
    const char* type;
    const char* category;
    const char* topic;
    const char* firstArgument;
  } rows[] = {
      {"oShiftZC", "RPBR", "Quorvane - Utility", "!2184", "ValueDate (P)  The base date for the zero curve"},
      {"oGetDiscountFactor", "RPPRJ", "Quorvane - Utility", "!3605", "ValueDate (P)  The date to discount back to"},
      {"oGetFwdRate", "RPPPJRJ", "Quorvane - Utility", "!3627", "InterpMethod (J)  Interpolate rates or discount factors?"},
      {"oGetRate", "RRR", "Quorvane - Utility", "!1125", "RateCurve (R)  - the rate curve"},
      {"oConvertRate", "RBJJJJ", "Quorvane - Utility", "!4000",
       "BasisOut (J)  - the day count convention in which the output rate is quoted"},
      {"oFRA", "RPPBBJ", "Quorvane - IRO Pricing", "!3499", "RiskfreeRate (B)  The riskless rate"},
      {"oExtrapFx", "RPRJJ", "Quorvane - Utility", "!3499", "Frequency (J)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string d = Run(std::string("describe ") + r.name);
    EXPECT_NE(std::string::npos, d.find(std::string("type:       ") + r.type)) << d;
    EXPECT_NE(std::string::npos, d.find(std::string("category:   ") + r.category)) << d;
    EXPECT_NE(std::string::npos, d.find(r.topic)) << d;
    EXPECT_NE(std::string::npos, d.find(r.firstArgument)) << d;
  }
}

TEST_F(RateFunctionsThroughHost, DiscountFactorForwardRateAndRateOnASheet)
{
  const auto rows = Calc(std::string(kCurve) +
                         "D1: =oGetDiscountFactor(45000,45365,A1:B2,1)\n"
                         "D2: =oGetDiscountFactor(45000,45365,A1:B2,2)\n"
                         "D3: =oGetFwdRate(45000,45200,45500,4,A1:B2,1)\n"
                         "D4: =oGetDiscountFactor(45000,45200,A1:B2,1)\n"
                         "D5: =oGetDiscountFactor(45000,45500,A1:B2,1)\n"
                         "D6: =oGetRate(45300,A1:B2)\n"
                         "D7: =oGetFwdRate(45000,45200,45548,4,A1:B2,1)\n"
                         "D8: =oGetDiscountFactor(45000,45365,0.05,1)\n");
  // Rates interpolated: DF at day 365 from the interpolated rate; factors interpolated:
  // linear between the rows' factors. Tolerance: 15 printed digits.
  EXPECT_NEAR(HandDf(365), Number(Cell(rows, 0, 3)), 1e-14);
  const double df1 = std::pow(1.04, -182.0 / 365.0), df2 = std::pow(1.05, -547.0 / 365.0);
  EXPECT_NEAR(df1 + (df2 - df1) * 183.0 / 365.0, Number(Cell(rows, 1, 3)), 1e-14);
  // Forward over 300 days Act/365, consistent with the two discount factors.
  const double fwd = Number(Cell(rows, 2, 3));
  EXPECT_NEAR((HandDf(200) / HandDf(500) - 1.0) * 365.0 / 300.0, fwd, 1e-13);
  EXPECT_NEAR((Number(Cell(rows, 3, 3)) / Number(Cell(rows, 4, 3)) - 1.0) * 365.0 / 300.0, fwd, 1e-12);
  EXPECT_NEAR(0.04 + 0.01 * (45300 - 45182) / 365.0, Number(Cell(rows, 5, 3)), 1e-15);
  EXPECT_EQ("Error - The rate period occurs after the last rate in the curve", Cell(rows, 6, 3));
  EXPECT_EQ("Error - an invalid value was supplied for the ZeroCurve: this function takes a range of rows of date and "
            "rate, not a single rate",
            Cell(rows, 7, 3));
}

TEST_F(RateFunctionsThroughHost, ShiftedCurveFillsTheCallingRange)
{
  // Four rows shown in a range of ten; the value date's fraction is cut.
  const auto rows = Calc(
      "A1: 45000\nB1: 0.03\nA2: 45182\nB2: 0.04\nA3: 45547\nB3: 0.05\nA4: 45912\nB4: 0.055\n"
      "D1:F10: {=oShiftZC(45000.6,100,A1:B4)}\n"
      "H1: =oShiftZC(45000,25,0.05)\n");
  const double days[] = {0, 182, 547, 912}, rates[] = {0.03, 0.04, 0.05, 0.055};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(45000 + days[i], Number(Cell(rows, i, 3)));
    // +100bp; the factor moves with its rate: (1 + r + 0.01)^(-d/365).
    EXPECT_NEAR(rates[i] + 0.01, Number(Cell(rows, i, 4)), 1e-15);
    EXPECT_NEAR(std::pow(1.0 + rates[i] + 0.01, -days[i] / 365.0), Number(Cell(rows, i, 5)), 1e-14);
  }
  for (size_t i = 4; i < 10; ++i)
    for (size_t c = 3; c < 6; ++c) EXPECT_EQ("", Cell(rows, i, c)) << i << "," << c;
  EXPECT_NEAR(0.0525, Number(Cell(rows, 0, 7)), 1e-15);
  // Without a calling range the curve cannot be shown.
  EXPECT_EQ("Error - unable to get a reference to the Excel workbook range this function was called from",
            Eval("oShiftZC(45000,1,A1:B2)", "--caller none"));
}

TEST_F(RateFunctionsThroughHost, ConvertRate)
{
  EXPECT_NEAR(1.025 * 1.025 - 1.0, Number(Eval("oConvertRate(0.05,2,4,1,3)")), 1e-15);
  EXPECT_NEAR(0.05, Number(Eval("oConvertRate(oConvertRate(0.05,2,4,1,3),1,3,2,4)")), 1e-14);
  EXPECT_NEAR(std::log(1.05), Number(Eval("oConvertRate(0.05,1,4,8,4)")), 1e-15);
  EXPECT_EQ("0.05", Eval("oConvertRate(0.05,3,2,3,2)"));
  // The library's refusal of a code shows, in the dialog too.
  const std::string bad = Eval("oConvertRate(0.05,1,0,1,4)");
  EXPECT_EQ(0u, bad.find("Error - ")) << bad;
  EXPECT_EQ(bad, Eval("oConvertRate(0.05,1,0,1,4)", "--wizard"));
}

TEST_F(RateFunctionsThroughHost, ForwardRateAgreement)
{
  // 182 days Act/360; continuous equivalents ln(1.06) and ln(1.05).
  const double r = std::log(1.06), c = std::log(1.05), t = 182.0 / 360.0;
  EXPECT_NEAR((r - c) * t / (1.0 + r * t), Number(Eval("oFRA(45000,45182,0.05,0.06,3)")), 1e-15);
  EXPECT_EQ("0", Eval("oFRA(45000,45182,0.05,0.05,3)"));
  EXPECT_EQ("Error - the Riskfree Rate cannot be less than zero", Eval("oFRA(45000,45182,0.05,-0.01,3)"));
  EXPECT_EQ("Error - the MaturityDate must be after the SettlementDate", Eval("oFRA(45917,45826,0.04,0.035,3)"));
  EXPECT_EQ("Error - the MaturityDate must be after the SettlementDate", Eval("oFRA(45826,45826,0.04,0.035,3)"));
  EXPECT_EQ("Error - the Accrual Basis must be between 1 and 13, inclusive",
            Eval("oFRA(45000,45182,0.05,0.05,14)", "--wizard"));
}

TEST_F(RateFunctionsThroughHost, ExtrapolatedFxPoints)
{
  // FX rates rising 0.0001 a day: the fitted line continues them.
  const auto rows = Calc("A1: 45000\nB1: 1.2\nA2: 45730\nB2: 1.273\n"
                         "D1:E3: {=oExtrapFx(45000,A1:B2,4,3)}\n"
                         "G1: =oExtrapFx(45000,1.2,4,3)\n"
                         "G2: =oExtrapFx(45000,A1:B2,4,0)\n");
  double previous = 45730;
  for (size_t k = 0; k < 3; ++k) {
    const double date = Number(Cell(rows, k, 3));
    EXPECT_GT(date, previous);
    EXPECT_LE(date - previous, 31.0);
    EXPECT_NEAR(1.2 + 0.0001 * (date - 45000), Number(Cell(rows, k, 4)), 1e-12);
    previous = date;
  }
  EXPECT_EQ("Error - the FX Curve must be a range of dates and rates two columns wide", Cell(rows, 0, 6));
  EXPECT_EQ("Error - Count must be between 1 and 1048576, inclusive", Cell(rows, 1, 6));
}

TEST_F(RateFunctionsThroughHost, DialogRules)
{
  // The common rule: #VALUE! while the dialog is open.
  EXPECT_EQ("#VALUE!", Eval("oGetFwdRate(45000,45000,45000,4,0.05,1)", "--wizard"));
  EXPECT_EQ("Error - The Period End date must be greater than the Period Start date",
            Eval("oGetFwdRate(45000,45000,45000,4,0.05,1)"));
  EXPECT_EQ("#VALUE!", Eval("oShiftZC(\"abc\",1,0.05)", "--wizard"));
  EXPECT_EQ("Error - An invalid date value was supplied for the ValueDate: it must be a date serial number or a valid "
            "date text",
            Eval("oShiftZC(\"abc\",1,0.05)"));
  // oGetRate shows its message there too.
  EXPECT_EQ("Error - an invalid value was supplied for the RateCurve: enter one rate, or a range of rows of date and rate",
            Eval("oGetRate(45000,\"x\")", "--wizard"));
}

}  // namespace
