// The vanilla interest-rate swap functions through the command-line host, the real add-in
// and Belmund: every output flag, the par swap at 0, the margin's effect on the par rate,
// the value against a discounting of the cash-flow maps written out here, the curve-shift
// figures against curves shifted by hand, table rows, argument and module failures.
//
// The zero curve of every case: annually compounded actual/365 zero rates, linear in days
// between its rows and flat beyond them, DF(t) = (1 + r(t))^(-d/365) from the value date;
// flows are discounted to the settlement date.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostSession.h"
#include "tovic/Strings.h"

namespace {

using qvtest::Number;
using Rows = std::vector<std::vector<std::string>>;

// The date-generation refusal names the argument as each function calls it.
const std::string kDateGenMessage = "Error - the DateGen must be either 1 or 2";
const std::string kDateGenerationMessage = "Error - the DateGeneration must be either 1 or 2";

// Value date 13 March 2024; the swap runs from 15 March 2024 to 15 March 2029.
constexpr double kValueDate = 45364, kSettlement = 45366, kEffective = 45366, kMaturity = 47192;
constexpr double kNotional = 1000000;
const double kCurveDays[] = {0, 365, 1095, 2191};
const double kCurveRates[] = {0.040, 0.042, 0.044, 0.046};

// The sheet's inputs: dates in A (4 cells) and B (6 cells: regular first and penultimate
// coupons, 15 September 2024 and 15 September 2028), the curve in C:D, the same curve one
// basis point up in E:F and down in G:H, a curve of zero rates in I:J.
const std::string kInputs = [] {
  std::string s = "[S]\nA1: 45364\nA2: 45366\nA3: 45366\nA4: 47192\n"
                  "B1: 45364\nB2: 45366\nB3: 45366\nB4: 45550\nB5: 47011\nB6: 47192\n";
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1), date = std::to_string(kValueDate + kCurveDays[i]);
    s += "C" + n + ": " + date + "\nD" + n + ": " + std::to_string(kCurveRates[i]) + "\n";
    s += "E" + n + ": " + date + "\nF" + n + ": =D" + n + "+0.0001\n";
    s += "G" + n + ": " + date + "\nH" + n + ": =D" + n + "-0.0001\n";
    s += "I" + n + ": " + date + "\nJ" + n + ": 0\n";
  }
  return s;
}();

double HandDiscountFactor(double date)
{
  const double d = date - kValueDate;
  double r = kCurveRates[3];
  if (d <= kCurveDays[0]) {
    r = kCurveRates[0];
  } else {
    for (int i = 1; i < 4; ++i)
      if (d <= kCurveDays[i]) {
        r = kCurveRates[i - 1] +
            (kCurveRates[i] - kCurveRates[i - 1]) * (d - kCurveDays[i - 1]) / (kCurveDays[i] - kCurveDays[i - 1]);
        break;
      }
  }
  return std::pow(1.0 + r, -d / 365.0);
}
double HandDiscountFromSettlement(double date) { return HandDiscountFactor(date) / HandDiscountFactor(kSettlement); }

// The terms of a swap formula; the fixed leg is semi-annual actual/365, the floating leg
// quarterly actual/360.
struct TSwap {
  int swapType = 1;
  std::string dates = "A1:A4";
  std::string fixedRate = "0.045";
  int businessDays = 1;
  double margin = 0;
  std::string pastRate = "0.04";
  int floatingFrequency = 3;
  int notionalPayment = 2;
  int dateGeneration = 1;
  std::string curve = "C1:D4";

  std::string Price(int output) const
  {
    return "oSWPir1_Price(" + std::to_string(swapType) + "," + dates + "," + fixedRate + ",2," +
           std::to_string(businessDays) + ",4," + pastRate + "," + std::to_string(margin) + "," + std::to_string(floatingFrequency) + "," +
           std::to_string(businessDays) + ",3,1000000," + std::to_string(notionalPayment) + "," + std::to_string(dateGeneration) + ",1," + curve +
           ",," + std::to_string(output) + ")";
  }
  std::string Fixed(const std::string& tail) const  // tail: ",Output" or ""
  {
    return "A1,A2,A3,A4," + fixedRate + ",1000000," + std::to_string(notionalPayment) + ",2," +
           std::to_string(businessDays) + ",4," + std::to_string(dateGeneration) + ",1," + curve + "," + tail;
  }
  std::string Floating(const std::string& tail) const
  {
    return "A1,A2,A3,A4," + pastRate + "," + std::to_string(margin) + ",1000000," + std::to_string(notionalPayment) +
           "," + std::to_string(floatingFrequency) + "," +
           std::to_string(businessDays) + ",3," + std::to_string(dateGeneration) + ",1," + curve + "," + tail;
  }
  std::string PriceFX(int output) const { return "oSWPir1_Price_FX(" + Fixed("," + std::to_string(output)) + ")"; }
  std::string PriceFL(int output) const { return "oSWPir1_Price_FL(" + Floating("," + std::to_string(output)) + ")"; }
  std::string MapFX() const { return "oSWPir1_CFM_FX(" + Fixed("") + ")"; }
  std::string MapFL() const { return "oSWPir1_CFM_FL(" + Floating("") + ")"; }
};

// One map row as the sheet shows it.
struct TMapRow {
  double start, payment, face, cashFlow;
};

class VanillaSwapThroughHost : public qvtest::HostSession {
 protected:
  void SetUp() override
  {
    HostSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Belmund is built with the tests (a dependency by target): missing, it is a failure.
    const std::string bin = std::filesystem::path(QV_BELMUND_FILE).parent_path().string();
    ASSERT_TRUE(std::filesystem::exists(QV_BELMUND_FILE)) << "Belmund is not built: " << QV_BELMUND_FILE;
    std::ofstream(settings_) << "[Software\\Quorvane]\nModule Path=" << bin << "\n";
  }

  // Calculates the inputs and the lines given; returns the sheet.
  Rows Calc(const std::string& lines) { return CalcCsv(kInputs + lines); }

  static std::string Cell(const Rows& rows, size_t r, size_t c)
  {
    return r < rows.size() && c < rows[r].size() ? rows[r][c] : "";
  }
  static double Num(const Rows& rows, size_t r, size_t c) { return Number(Cell(rows, r, c)); }

  // The rows of a cash-flow map shown from (row, col) on, down to its first empty row.
  static std::vector<TMapRow> Map(const Rows& rows, size_t row, size_t col)
  {
    std::vector<TMapRow> out;
    for (size_t r = row; !Cell(rows, r, col).empty(); ++r)
      out.push_back({Num(rows, r, col + 1), Num(rows, r, col + 2), Num(rows, r, col + 4), Num(rows, r, col + 6)});
    return out;
  }
  static double Discounted(const std::vector<TMapRow>& map)
  {
    double pv = 0.0;
    for (const TMapRow& m : map) pv += m.cashFlow * HandDiscountFromSettlement(m.payment);
    return pv;
  }
};

void ExpectRelative(double expected, double actual, double tolerance)
{
  EXPECT_NEAR(expected, actual, tolerance * std::max(1.0, std::fabs(expected))) << "expected " << expected;
}

TEST_F(VanillaSwapThroughHost, RegisteredAsDescribed)
{
  struct Row {
    const char* name;
    const char* type;
  } rows[] = {{"oSWPir1_Price", "RJRBJJJBBJJJBJJJRRJ"}, {"oSWPir1_Price_FL", "RPPPPBBBJJJJJJRRJ"},
              {"oSWPir1_Price_FX", "RPPPPBBJJJJJJRRJ"},   {"oSWPir1_CFM_FX", "RPPPPBBJJJJJJRR"},
              {"oSWPir1_CFM_FL", "RPPPPBBBJJJJJJRR"},     {"oSWPir1_Dates", "RPPPPJJJJR"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string d = Run(std::string("describe ") + r.name);
    EXPECT_NE(std::string::npos, d.find(std::string("type:       ") + r.type)) << d;
    EXPECT_NE(std::string::npos, d.find("category:   Quorvane - Swap Pricing")) << d;
  }
  // Without the swap module the functions are not offered.
  WriteSettings("");
  EXPECT_EQ(std::string::npos, Run("functions").find("oSWPir1_"));
}

// Every flag with four and with six dates (first and penultimate coupons where the
// semi-annual legs have them anyway, so the same swap), the figures agreeing across flags
// and with the leg functions.
TEST_F(VanillaSwapThroughHost, EveryOutputFlag)
{
  std::string lines;
  for (int kind = 0; kind < 2; ++kind) {
    TSwap swap;
    swap.floatingFrequency = 2;
    swap.dates = kind == 0 ? "A1:A4" : "B1:B6";
    for (int flag = 0; flag <= 10; ++flag) {
      const std::string col(1, static_cast<char>('K' + flag));
      const int top = 1 + 8 * kind;
      lines += col + std::to_string(top) + ":" + col + std::to_string(top + 5) + ": {=" + swap.Price(flag) + "}\n";
    }
  }
  TSwap swap, fiveDates;
  swap.floatingFrequency = 2;
  fiveDates.dates = "A1:A5";
  lines += "A20: =" + swap.PriceFX(1) + "\nA21: =" + swap.PriceFL(1) + "\nA22: =" + fiveDates.Price(1) + "\n";
  const Rows rows = Calc(lines);

  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind == 0 ? "four dates" : "six dates");
    const size_t top = 8 * kind;
    auto at = [&](int flag, int i) { return Num(rows, top + i, 10 + flag); };
    const double value = at(1, 0), accrued = at(4, 0);
    const double duration = at(6, 0), convexity = at(7, 0), change = at(8, 0), par = at(9, 0);
    const double column0[] = {value, accrued, duration, convexity, change, par};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(column0[i], at(0, i)) << i;
    EXPECT_EQ(duration, at(5, 0));
    EXPECT_EQ(convexity, at(5, 1));
    EXPECT_EQ(change, at(5, 2));
    // Swap type 1: floating minus fixed.
    EXPECT_NEAR(value, at(3, 0) - at(2, 0), 1e-7);  // the sheet shows 15 digits
    EXPECT_NEAR(accrued, at(3, 1) - at(2, 1), 1e-7);
    EXPECT_EQ("#N/A", Cell(rows, top + 2, 10 + 2));  // two figures only
    EXPECT_GT(par, 0.03);
    EXPECT_LT(par, 0.06);
    EXPECT_NE(0.0, change);
    EXPECT_EQ("Error - The Output Flag must be between 0 and 9, inclusive", Cell(rows, top, 10 + 10));
    // The six-date swap is the four-date swap.
    for (int flag = 1; flag <= 9; ++flag) ExpectRelative(Num(rows, 0, 10 + flag), at(flag, 0), 1e-10);
  }
  EXPECT_EQ(Num(rows, 0, 12), Num(rows, 19, 0));  // the fixed leg alone
  EXPECT_EQ(Num(rows, 0, 13), Num(rows, 20, 0));  // the floating leg alone
  EXPECT_EQ("Error - the Dates parameter must be a range containing either four or six cells", Cell(rows, 21, 0));
}

TEST_F(VanillaSwapThroughHost, SwapTypeTurnsTheValueNotTheParRate)
{
  TSwap pay, receive;
  receive.swapType = 2;
  const Rows rows = Calc("K1:K6: {=" + pay.Price(0) + "}\nL1:L6: {=" + receive.Price(0) + "}\n");
  EXPECT_NEAR(Num(rows, 0, 10), -Num(rows, 0, 11), 1e-7);
  EXPECT_NE(0.0, Num(rows, 0, 10));
  EXPECT_EQ(Num(rows, 5, 10), Num(rows, 5, 11));
  // The duration is relative to the value, so it keeps its sign; the value change turns.
  EXPECT_NEAR(Num(rows, 2, 10), Num(rows, 2, 11), 1e-9);
  EXPECT_NEAR(Num(rows, 4, 10), -Num(rows, 4, 11), 1e-9);
}

TEST_F(VanillaSwapThroughHost, ParSwapIsWorthNothingAndTheMarginMovesTheParRate)
{
  TSwap swap;
  swap.notionalPayment = 1;
  TSwap atPar = swap;
  atPar.fixedRate = "K1";
  TSwap withMargin = swap;
  withMargin.margin = 25;
  const Rows rows = Calc("K1: =" + swap.Price(9) + "\nK2: =" + atPar.Price(1) + "\nK3: =" + withMargin.Price(9) +
                         "\nK4:K5: {=" + swap.PriceFX(7) + "}\nL1:S40: {=" + swap.MapFL() + "}\n");
  const double par = Num(rows, 0, 10);
  EXPECT_LE(std::fabs(Num(rows, 1, 10)), 1e-8 * kNotional);

  // A margin m adds m x (notional x accrual x DF) to each floating coupon: the par rate
  // moves by m x the floating annuity over the fixed annuity. The floating annuity is
  // taken from the floating map's periods (actual/360, no adjustment), the fixed one is
  // the fixed leg's own figure.
  const std::vector<TMapRow> floating = Map(rows, 0, 11);
  ASSERT_EQ(20u, floating.size());
  double floatingAnnuity = 0.0;
  for (const TMapRow& m : floating)
    floatingAnnuity += m.face * (m.payment - m.start) / 360.0 * HandDiscountFromSettlement(m.payment);
  const double fixedAnnuity = Num(rows, 3, 10);
  EXPECT_NEAR(0.0025 * floatingAnnuity / fixedAnnuity, Num(rows, 2, 10) - par, 1e-10);
}

// The value is the two maps' flows discounted here; principal flows and adjusted payment
// dates included.
TEST_F(VanillaSwapThroughHost, ValueIsTheDiscountedFlowsOfBothMaps)
{
  for (int notionalPayment : {1, 2, 3}) {
    SCOPED_TRACE(notionalPayment);
    TSwap swap;
    swap.businessDays = 3;
    swap.margin = 10;
    swap.notionalPayment = notionalPayment;
    const Rows rows = Calc("K1: =" + swap.Price(1) + "\nL1:S40: {=" + swap.MapFL() + "}\nU1:AB40: {=" +
                           swap.MapFX() + "}\n");
    const std::vector<TMapRow> floating = Map(rows, 0, 11), fixed = Map(rows, 0, 20);
    ASSERT_GE(floating.size(), 20u);
    ASSERT_GE(fixed.size(), 10u);
    ExpectRelative(Discounted(floating) - Discounted(fixed), Num(rows, 0, 10), 1e-8);
  }
}

// Risk figures against the swap and the legs priced on curves shifted by hand.
TEST_F(VanillaSwapThroughHost, CurveShiftFiguresMatchHandShiftedCurves)
{
  TSwap base, up, down;
  up.curve = "E1:F4";
  down.curve = "G1:H4";
  const Rows rows = Calc("K1:K3: {=" + base.Price(5) + "}\nL1: =" + base.Price(1) + "\nL2: =" + up.Price(1) +
                         "\nL3: =" + down.Price(1) + "\nM1:M3: {=" + base.PriceFX(3) + "}\nN1: =" + base.PriceFX(1) +
                         "\nN2: =" + up.PriceFX(1) + "\nN3: =" + down.PriceFX(1) + "\nO1: =" + base.PriceFL(4) +
                         "\nP2: =" + up.PriceFL(1) + "\nP3: =" + down.PriceFL(1) + "\n");
  struct Figures {
    const char* what;
    size_t risk, value;  // columns: risk figures, the values on the three curves
  } cases[] = {{"swap", 10, 11}, {"fixed leg", 12, 13}};
  for (const Figures& f : cases) {
    SCOPED_TRACE(f.what);
    const double v0 = Num(rows, 0, f.value), vUp = Num(rows, 1, f.value), vDown = Num(rows, 2, f.value);
    const double x = (vDown - vUp) * 0.5;
    ExpectRelative(x / (v0 * 0.0001), Num(rows, 0, f.risk), 1e-7);
    ExpectRelative((vDown - 2.0 * v0 + vUp) / (v0 * 1e-8), Num(rows, 1, f.risk), 1e-6);
    ExpectRelative(x, Num(rows, 2, f.risk), 1e-7);
  }
  ExpectRelative((Num(rows, 2, 15) - Num(rows, 1, 15)) * 0.5, Num(rows, 0, 14), 1e-7);
}

// A swap worth exactly 0 (zero rates, zero coupon: a par swap) has no finite duration or
// convexity: they show #NUM!, never a number.
TEST_F(VanillaSwapThroughHost, ParSwapDurationIsNotANumber)
{
  TSwap swap;
  swap.curve = "I1:J4";
  swap.fixedRate = "0";
  swap.pastRate = "0";
  const Rows rows = Calc("K1:K6: {=" + swap.Price(0) + "}\nL1: =" + swap.Price(6) + "\nL2: =" + swap.Price(7) +
                         "\nL3: =" + swap.Price(1) + "\n");
  EXPECT_EQ("0", Cell(rows, 2, 11));
  EXPECT_EQ("#NUM!", Cell(rows, 0, 11));
  EXPECT_EQ("#NUM!", Cell(rows, 1, 11));
  EXPECT_EQ("#NUM!", Cell(rows, 2, 10));
  EXPECT_EQ("#NUM!", Cell(rows, 3, 10));
  EXPECT_NE(0.0, Num(rows, 4, 10));  // the value change is finite
}

TEST_F(VanillaSwapThroughHost, LegFunctionsFlags)
{
  TSwap swap;
  const Rows rows = Calc("K1:K7: {=" + swap.PriceFX(0) + "}\nL1:L4: {=" + swap.PriceFL(0) + "}\nM1: =" +
                         swap.PriceFX(8) + "\nM2: =" + swap.PriceFL(5) + "\nN1:N3: {=" + swap.PriceFX(3) +
                         "}\nO1:O2: {=" + swap.PriceFX(7) + "}\nP1: =" + swap.PriceFL(3) + "\n");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Num(rows, 2 + i, 10), Num(rows, i, 13)) << i;
  EXPECT_EQ(Num(rows, 5, 10), Num(rows, 0, 14));
  EXPECT_EQ(Num(rows, 6, 10), Num(rows, 1, 14));
  EXPECT_EQ(Num(rows, 2, 11), Num(rows, 0, 15));
  EXPECT_EQ("Error - The Output Flag must be between 0 and 7, inclusive", Cell(rows, 0, 12));
  EXPECT_EQ("Error - The Output Flag must be between 0 and 4, inclusive", Cell(rows, 1, 12));
}

TEST_F(VanillaSwapThroughHost, TablesFollowTheCallingRange)
{
  TSwap swap;
  const std::string dates = "oSWPir1_Dates(A1,A2,A3,A4,2,1,0,1,)";
  const Rows rows = Calc("K1:R14: {=" + swap.MapFX() + "}\nT1:AA4: {=" + swap.MapFX() + "}\nAC1:AE12: {=" + dates +
                         "}\nAG1:AI3: {=" + dates + "}\n");
  // The fixed leg has 10 coupons.
  for (size_t r = 0; r < 14; ++r)
    for (size_t c = 0; c < 8; ++c) {
      if (r < 10)
        EXPECT_FALSE(Cell(rows, r, 10 + c).empty()) << r << "," << c;
      else
        EXPECT_EQ("", Cell(rows, r, 10 + c)) << r << "," << c;
    }
  for (size_t r = 0; r < 4; ++r)
    for (size_t c = 0; c < 8; ++c) EXPECT_EQ(Cell(rows, r, 10 + c), Cell(rows, r, 19 + c)) << r << "," << c;
  EXPECT_EQ("1", Cell(rows, 0, 10));
  EXPECT_EQ("10", Cell(rows, 9, 10));
  EXPECT_EQ("10", Cell(rows, 9, 28));
  EXPECT_EQ("", Cell(rows, 10, 28));
  EXPECT_EQ("47192", Cell(rows, 9, 30));
  for (size_t r = 0; r < 3; ++r)
    for (size_t c = 0; c < 3; ++c) EXPECT_EQ(Cell(rows, r, 28 + c), Cell(rows, r, 32 + c));

  // No calling range: the message, also in the dialog.
  EXPECT_EQ("Error - unable to get a reference to the Excel workbook range this function was called from",
            Eval("oSWPir1_CFM_FL(45364,45366,45366,47192,0.04,0,100,2,3,1,3,1,1,0.04,)", "--caller none"));
  EXPECT_EQ("Error - unable to get a reference to the Excel workbook range this function was called from",
            Eval("oSWPir1_Dates(45364,45366,45366,47192,2,1,0,1,)", "--caller none --wizard"));
}

// DateGeneration 1 builds forward (a short last period), 2 backward (a short first one).
TEST_F(VanillaSwapThroughHost, DateGenerationDirection)
{
  const Rows rows = Calc("K1:M12: {=oSWPir1_Dates(A1,A2,A3,47283,2,1,0,1,)}\n"
                         "O1:Q12: {=oSWPir1_Dates(A1,A2,A3,47283,2,1,0,2,)}\n");
  EXPECT_EQ("45550", Cell(rows, 0, 12));  // 15 September 2024
  EXPECT_EQ("47192", Cell(rows, 10, 11));
  EXPECT_EQ("47283", Cell(rows, 10, 12));
  EXPECT_EQ("45457", Cell(rows, 0, 16));  // 15 June 2024
  EXPECT_EQ("47101", Cell(rows, 10, 15));
  EXPECT_EQ("47283", Cell(rows, 10, 16));
  EXPECT_EQ("", Cell(rows, 11, 14));
}

// A zero curve given as one number is the flat curve of that rate: the curve-shift figures
// of the swaps (flag 5: duration, convexity, value change) are those of the same rate given
// as two rows, for the vanilla, knock-out and currency swaps (one number gave 0, 0, 0).
TEST_F(VanillaSwapThroughHost, ACurveOfOneNumberIsShiftedAsTheSameRateInRows)
{
  const std::string dates = "{45364;45366;45366;47192}";
  const auto swaps = [&](const std::string& curve, const std::string& receiveCurve) {
    return std::vector<std::string>{
        "oSWPir1_Price(1," + dates + ",0.05,2,1,4,0.04,0,2,1,3,1000000,2,1,1," + curve + ",,5)",
        "oSWPknockout1_Price(1," + dates + ",0.05,2,1,4,0.04,0,0.06,1000000,2,1,1," + curve + ",,5)",
        "oSWPccy_Price({1,1,0,2,2,5}," + dates + ",{2,3},15,10,{1000000,800000},1.25,0.05,0.03," + curve + "," +
            receiveCurve + ",1,{4,3},{3,2},,)"};
  };
  const std::vector<std::string> number = swaps("0.04", "0.03"), rows = swaps("X1:Y2", "X4:Y5");
  std::string book = "[S]\nX1: 45364\nY1: 0.04\nX2: 47500\nY2: 0.04\nX4: 45364\nY4: 0.03\nX5: 47500\nY5: 0.03\n";
  for (size_t i = 0; i < number.size(); ++i) {
    const std::string n = std::string(1, static_cast<char>('A' + 2 * i)), r(1, static_cast<char>('B' + 2 * i));
    book += n + "1:" + n + "3: {=" + number[i] + "}\n" + r + "1:" + r + "3: {=" + rows[i] + "}\n";
  }
  const Rows out = CalcCsv(book);
  // The two curves' factors differ in the last bits, which a second difference over 1bp
  // (the convexity) magnifies 1e8 times.
  const char* const what[] = {"duration", "convexity", "value change"};
  const double tolerance[] = {1e-9, 1e-7, 1e-9};
  for (size_t i = 0; i < number.size(); ++i)
    for (size_t f = 0; f < 3; ++f) {
      SCOPED_TRACE(number[i] + ", " + what[f]);
      EXPECT_NE(0.0, Num(out, f, 2 * i));
      EXPECT_NEAR(Num(out, f, 2 * i + 1), Num(out, f, 2 * i), tolerance[f] * std::fabs(Num(out, f, 2 * i + 1)));
    }
}

// Argument messages in the family's order, and a module failure: the text in the cell,
// #VALUE! in the Function Arguments dialog.
TEST_F(VanillaSwapThroughHost, ArgumentAndModuleFailures)
{
  struct Case {
    std::string formula;
    std::string message;
  } cases[] = {
      // NotionalPayment is checked before the day counts, the fixed day count before the
      // floating one, then the frequencies, the interpolation and the date generation.
      {"oSWPir1_Price(1,A1:A4,0.05,9,1,14,0.04,0,9,1,15,100,4,3,3,C1:D4,,1)",
       "Error - the NotionalPayment parameter must be either 1, 2 or 3"},
      {"oSWPir1_Price(1,A1:A4,0.05,9,1,14,0.04,0,9,1,15,100,2,3,3,C1:D4,,1)", STR_InvalidAccrualBasis},
      {"oSWPir1_Price(1,A1:A4,0.05,9,1,4,0.04,0,9,1,15,100,2,3,3,C1:D4,,1)", STR_InvalidAccrualBasis},
      {"oSWPir1_Price(1,A1:A4,0.05,9,1,4,0.04,0,2,1,3,100,2,3,3,C1:D4,,1)",
       "Error - The Frequency must be between 1 and 8, inclusive"},
      {"oSWPir1_Price(1,A1:A4,0.05,2,1,4,0.04,0,0,1,3,100,2,3,3,C1:D4,,1)",
       "Error - The Frequency must be between 1 and 8, inclusive"},
      {"oSWPir1_Price(1,A1:A4,0.05,2,1,4,0.04,0,2,1,3,100,2,3,3,C1:D4,,1)", STR_InvalidInterpolationMethod},
      {"oSWPir1_Price(1,A1:A4,0.05,2,1,4,0.04,0,2,1,3,100,2,3,1,C1:D4,,1)", kDateGenMessage},
      {"oSWPir1_Price_FX(A1,A2,A3,A4,0.05,100,2,2,1,0,1,1,C1:D4,,1)", STR_InvalidAccrualBasis},
      {"oSWPir1_Price_FL(A1,A2,A3,A4,0.04,0,100,2,3,1,3,1,3,C1:D4,,1)", STR_InvalidInterpolationMethod},
      {"oSWPir1_Dates(A1,A2,A3,A4,9,1,0,3,)", kDateGenerationMessage},
      {"oSWPir1_Dates(A1,A2,A3,A4,9,1,0,2,)", "Error - The Frequency must be between 1 and 8, inclusive"},
      // Belmund's own refusal: end-of-month conventions need monthly or longer periods.
      {"oSWPir1_Price(1,A1:A4,0.05,5,7,4,0.04,0,2,1,3,100,2,1,1,C1:D4,,1)",
       "Error - The End Of Month business day conventions cannot be used when the frequency is greater than "
       "monthly"},
      {"oSWPir1_CFM_FX(A1,A2,A3,A4,0.05,100,2,5,7,4,1,1,C1:D4,)",
       "Error - The End Of Month business day conventions cannot be used when the frequency is greater than "
       "monthly"},
  };
  std::string lines;
  for (size_t i = 0; i < std::size(cases); ++i) lines += "K" + std::to_string(i + 1) + ": =" + cases[i].formula + "\n";
  const Rows rows = Calc(lines);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].message, Cell(rows, i, 10)) << cases[i].formula;

  // In the dialog every one of them is #VALUE!; flag 0 there shows the value alone, and
  // the flag message still shows.
  const std::string dates = "{45364;45366;45366;47192}";
  const std::string curve = "0.04";
  EXPECT_EQ("#VALUE!", Eval("oSWPir1_Price(1," + dates + ",0.05,5,7,4,0.04,0,2,1,3,100,2,1,1," + curve + ",,1)",
                            "--wizard"));
  EXPECT_EQ("#VALUE!", Eval("oSWPir1_Price(1," + dates + ",0.05,9,1,4,0.04,0,2,1,3,100,2,1,1," + curve + ",,1)",
                            "--wizard"));
  const std::string value = Eval("oSWPir1_Price(1," + dates + ",0.05,2,1,4,0.04,0,2,1,3,100,2,1,1," + curve + ",,1)");
  EXPECT_EQ(value, Eval("oSWPir1_Price(1," + dates + ",0.05,2,1,4,0.04,0,2,1,3,100,2,1,1," + curve + ",,0)",
                        "--wizard --caller 6x1"));
  EXPECT_EQ("Error - The Output Flag must be between 0 and 9, inclusive",
            Eval("oSWPir1_Price(1," + dates + ",0.05,2,1,4,0.04,0,2,1,3,100,2,1,1," + curve + ",,10)", "--wizard"));
  // A curve given as one number is shifted like any other: its figures are those of the
  // swap priced at the number one basis point up and down.
  const auto swapAt = [&](const std::string& rate, int output, const char* options = "") {
    return Eval("oSWPir1_Price(1," + dates + ",0.05,2,1,4,0.04,0,2,1,3,100,2,1,1," + rate + ",," +
                    std::to_string(output) + ")",
                options);
  };
  const double v0 = Number(swapAt(curve, 1)), vUp = Number(swapAt("0.0401", 1)), vDown = Number(swapAt("0.0399", 1));
  const double x = (vDown - vUp) * 0.5;
  EXPECT_NE(0.0, x);
  std::istringstream figures(swapAt(curve, 5, "--caller 3x1"));
  std::string duration, convexity, change;
  std::getline(figures, duration);
  std::getline(figures, convexity);
  std::getline(figures, change);
  EXPECT_NEAR(x / (v0 * 1e-4), Number(duration), 1e-6 * std::fabs(x / (v0 * 1e-4)));
  EXPECT_NEAR((vDown - 2 * v0 + vUp) / (v0 * 1e-8), Number(convexity), 1e-4 * std::fabs(Number(convexity)));
  EXPECT_NEAR(x, Number(change), 1e-9 * std::fabs(x));
  EXPECT_EQ("#VALUE!", Eval("oSWPir1_CFM_FX(45364,45366,45366,47192,0.05,100,2,5,7,4,1,1,0.04,)",
                            "--wizard --caller 4x8"));
}

// Codes at the ends of the 32-bit range and just outside their tables, in every code
// argument of the swap functions: each gets its family's message (Belmund's for the
// business-day codes, which the add-in passes through), never a crash; the sanitizer
// build holds this run free of undefined behaviour.
TEST_F(VanillaSwapThroughHost, CodesOutOfRangeGetTheirMessage)
{
  const std::string frequency = "Error - The Frequency must be between 1 and 8, inclusive";
  const std::string notional = "Error - the NotionalPayment parameter must be either 1, 2 or 3";
  // The arguments of oSWPir1_Price in order, valid; one is replaced per case.
  const std::vector<std::string> price = {"1", "A1:A4", "0.05", "2", "1", "4", "0.04", "0", "3",
                                          "1", "3", "1000000", "2", "1", "1", "C1:D4", "", "1"};
  // oSWPir1_Price_FX: ..., Notional, NotionalPayment, PaymentFreq, BusinessDayConv,
  // AccrualBasis, DateGeneration, InterpMethod, ZeroCurve, Holidays, Output.
  const std::vector<std::string> fixed = {"A1", "A2", "A3", "A4", "0.05", "1000000", "2",
                                          "2",  "1",  "4",  "1",  "1",    "C1:D4",   "", "1"};
  // oSWPir1_Dates: four dates, PaymentFreq, BusinessDayConv, ResetOffset, DateGeneration, Holidays.
  const std::vector<std::string> dates = {"A1", "A2", "A3", "A4", "3", "1", "0", "1", ""};
  struct Family {
    const char* function;
    const std::vector<std::string>* arguments;
    size_t position;
    std::vector<std::string> codes;
    std::string message;  // empty: any text that starts "Error - "
  };
  const std::vector<std::string> basisCodes = {"-2147483648", "0", "14", "2147483647"};
  const Family families[] = {
      {"oSWPir1_Price", &price, 5, basisCodes, STR_InvalidAccrualBasis},
      {"oSWPir1_Price", &price, 10, basisCodes, STR_InvalidAccrualBasis},
      {"oSWPir1_Price", &price, 3, {"-2147483648", "0", "9"}, frequency},
      {"oSWPir1_Price", &price, 8, {"-2147483648", "0", "9"}, frequency},
      {"oSWPir1_Price", &price, 12, {"-2147483648", "0", "4"}, notional},
      {"oSWPir1_Price", &price, 13, {"-2147483648", "0", "3"}, kDateGenMessage},
      {"oSWPir1_Price", &price, 14, {"-2147483648", "0", "3"}, STR_InvalidInterpolationMethod},
      {"oSWPir1_Price", &price, 4, {"-2147483648", "0", "14"}, ""},
      {"oSWPir1_Price", &price, 9, {"-2147483648", "0", "14"}, ""},
      {"oSWPir1_Price_FX", &fixed, 9, basisCodes, STR_InvalidAccrualBasis},
      {"oSWPir1_Price_FX", &fixed, 7, {"-2147483648", "0", "9"}, frequency},
      {"oSWPir1_Price_FX", &fixed, 6, {"-2147483648", "0", "4"}, notional},
      {"oSWPir1_Price_FX", &fixed, 10, {"-2147483648", "0", "3"}, kDateGenerationMessage},
      {"oSWPir1_Price_FX", &fixed, 8, {"-2147483648", "0", "14"}, ""},
      {"oSWPir1_Dates", &dates, 4, {"-2147483648", "0", "9"}, frequency},
      {"oSWPir1_Dates", &dates, 7, {"-2147483648", "0", "3"}, kDateGenerationMessage},
      {"oSWPir1_Dates", &dates, 5, {"-2147483648", "0", "14"}, ""},
  };
  std::vector<std::pair<std::string, std::string>> cases;
  for (const Family& f : families)
    for (const std::string& code : f.codes) {
      std::vector<std::string> args = *f.arguments;
      args[f.position] = code;
      std::string formula = std::string(f.function) + "(";
      for (size_t i = 0; i < args.size(); ++i) formula += (i ? "," : "") + args[i];
      cases.push_back({formula + ")", f.message});
    }
  std::string lines;
  for (size_t i = 0; i < cases.size(); ++i) lines += "K" + std::to_string(i + 1) + ": =" + cases[i].first + "\n";
  const Rows rows = Calc(lines);
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string shown = Cell(rows, i, 10);
    if (cases[i].second.empty())
      EXPECT_EQ(0u, shown.rfind("Error - ", 0)) << cases[i].first << " shows " << shown;
    else
      EXPECT_EQ(cases[i].second, shown) << cases[i].first;
  }
}

// The shipped example workbook calculates without a message or an error value anywhere.
TEST_F(VanillaSwapThroughHost, ExampleWorkbookCalculates)
{
  const std::string book = (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                            "examples" / "swap.qvb").string();
  int status = -1;
  const std::string out = Run("calc " + qvtest::Quote(book) + " --csv", &status);
  EXPECT_EQ(0, status);
  EXPECT_EQ(std::string::npos, out.find("Error")) << out;
  EXPECT_EQ(std::string::npos, out.find('#' + std::string("N/A"))) << out;
  EXPECT_EQ(std::string::npos, out.find("#VALUE!")) << out;
  EXPECT_EQ(std::string::npos, out.find("#NUM!")) << out;
  const std::string label = "swap at the par rate,";
  const size_t at = out.find(label);
  ASSERT_NE(std::string::npos, at) << out;
  const std::string value = out.substr(at + label.size(), out.find('\n', at) - at - label.size());
  EXPECT_LE(std::fabs(Number(value)), 1e-8 * 10000000) << value;
}

}  // namespace
