// The commodity and knock-out swap functions through the command-line host, the real
// add-in and Belmund: every output flag; the commodity legs against a discounting of their
// cash-flow maps written out here and the swap at its par price worth nothing; a knock-out
// swap whose barrier is never touched against the vanilla swap on the same terms, one
// touched at the current period's fixing against the vanilla swap less that period's
// coupons, and its risk figures against the swap priced on curves shifted by hand; tables
// sized by the calling range; the argument refusals in a cell and in the dialog.
//
// The zero curve of every case: annually compounded actual/365 zero rates, linear in days
// between its rows and flat beyond them, DF(t) = (1 + r(t))^(-d/365) from the value date;
// flows are discounted to the settlement date.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "HostSession.h"
#include "tovic/Strings.h"

namespace {

using qvtest::Number;
using Rows = std::vector<std::vector<std::string>>;

// Value date 13 March 2024; the swaps run from 15 March 2024 to 15 March 2029.
constexpr double kValueDate = 45364, kSettlement = 45366;
const double kCurveDays[] = {0, 365, 1826, 3652};
const double kCurveRates[] = {0.035, 0.038, 0.041, 0.043};
// The forward price curve: (days from the value date, price).
const double kPriceDays[] = {0, 365, 1826, 3652};
const double kPrices[] = {80, 82, 86, 90};

// Linear in days between the rows, flat beyond the last.
double Linear(const double* days, const double* values, double d)
{
  if (d <= days[0]) return values[0];
  for (int i = 1; i < 4; ++i)
    if (d <= days[i]) return values[i - 1] + (values[i] - values[i - 1]) * (d - days[i - 1]) / (days[i] - days[i - 1]);
  return values[3];
}
double DiscountFromValueDate(double date)
{
  const double d = date - kValueDate;
  return std::pow(1.0 + Linear(kCurveDays, kCurveRates, d), -d / 365.0);
}
double DiscountFromSettlement(double date) { return DiscountFromValueDate(date) / DiscountFromValueDate(kSettlement); }
double ForwardPrice(double date) { return Linear(kPriceDays, kPrices, date - kValueDate); }

// The sheet's inputs: A1:A4 four dates, B1:B6 six (regular first and penultimate quarterly
// dates, 15 June 2024 and 15 December 2028), C1:D4 the curve, E1:F4 the same one basis
// point up, G1:H4 down, I1:J4 the forward prices, K1:K4 a swap in its second period
// (effective 15 December 2023, valued 18 April 2024).
const std::string kInputs = [] {
  std::string s = "[S]\nA1: 45364\nA2: 45366\nA3: 45366\nA4: 47192\n"
                  "B1: 45364\nB2: 45366\nB3: 45366\nB4: 45458\nB5: 47102\nB6: 47192\n"
                  "K1: 45400\nK2: 45402\nK3: 45275\nK4: 47192\n";
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1), date = std::to_string(kValueDate + kCurveDays[i]);
    s += "C" + n + ": " + date + "\nD" + n + ": " + std::to_string(kCurveRates[i]) + "\n";
    s += "E" + n + ": " + date + "\nF" + n + ": =D" + n + "+0.0001\n";
    s += "G" + n + ": " + date + "\nH" + n + ": =D" + n + "-0.0001\n";
    s += "I" + n + ": " + std::to_string(kValueDate + kPriceDays[i]) + "\nJ" + n + ": " + std::to_string(kPrices[i]) +
         "\n";
  }
  return s;
}();

std::string N(double v)
{
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

// A commodity swap's formulas: quarterly payments of 1,000 units on both legs.
struct TCommodity {
  int swapType = 1;
  std::string swapDates = "A1:A4";
  std::string legDates = "A1,A2,A3,A4";
  std::string fixedPrice = "80";
  std::string forwardPrices = "I1:J4";
  int frequency = 3, businessDays = 1, dateGeneration = 1, interp = 1;
  std::string quantity = "1000";
  std::string curve = "C1:D4";
  std::string holidays = "";

  std::string Terms() const
  {
    return std::to_string(frequency) + "," + quantity + "," + std::to_string(businessDays) + "," +
           std::to_string(dateGeneration) + "," + std::to_string(interp) + "," + curve + "," + holidays;
  }
  std::string Price(int output) const
  {
    return "oSWPcmd1_Price(" + std::to_string(swapType) + "," + swapDates + "," + fixedPrice + "," +
           std::to_string(frequency) + "," + std::to_string(businessDays) + "," + forwardPrices + "," +
           std::to_string(frequency) + "," + std::to_string(businessDays) + "," + quantity + "," +
           std::to_string(dateGeneration) + "," + std::to_string(interp) + "," + curve + "," + holidays + "," +
           std::to_string(output) + ")";
  }
  std::string PriceFL(int output) const
  {
    return "oSWPcmd1_Price_FL(" + legDates + "," + forwardPrices + "," + Terms() + "," + std::to_string(output) + ")";
  }
  std::string PriceFX(int output) const
  {
    return "oSWPcmd1_Price_FX(" + legDates + "," + fixedPrice + "," + Terms() + "," + std::to_string(output) + ")";
  }
  std::string MapFL() const { return "oSWPcmd1_CFM_FL(" + legDates + "," + forwardPrices + "," + Terms() + ")"; }
  std::string MapFX() const { return "oSWPcmd1_CFM_FX(" + legDates + "," + fixedPrice + "," + Terms() + ")"; }
};

// A knock-out swap's formulas, and the vanilla swap on the same terms: both legs quarterly
// Act/360, no adjustment.
struct TKnockout {
  int swapType = 1;
  std::string swapDates = "A1:A4";
  std::string legDates = "A1,A2,A3,A4";
  std::string fixedRate = "0.04";
  std::string pastRate = "0.037";
  double margin = 10;
  std::string knockout = "1";
  int frequency = 3, businessDays = 1, accrual = 3, notionalPayment = 2, dateGeneration = 1;
  std::string curve = "C1:D4";

  std::string Codes() const
  {
    return std::to_string(frequency) + "," + std::to_string(businessDays) + "," + std::to_string(accrual) + "," +
           std::to_string(dateGeneration) + ",1," + curve + ",";
  }
  std::string Price(int output) const
  {
    return "oSWPknockout1_Price(" + std::to_string(swapType) + "," + swapDates + "," + fixedRate + "," +
           std::to_string(frequency) + "," + std::to_string(businessDays) + "," + std::to_string(accrual) + "," +
           pastRate + "," + N(margin) + "," + knockout + ",1000000," + std::to_string(notionalPayment) + "," +
           std::to_string(dateGeneration) + ",1," + curve + ",," + std::to_string(output) + ")";
  }
  std::string Plain(int output) const
  {
    const std::string leg = std::to_string(frequency) + "," + std::to_string(businessDays) + "," + std::to_string(accrual);
    return "oSWPir1_Price(" + std::to_string(swapType) + "," + swapDates + "," + fixedRate + "," + leg + "," +
           pastRate + "," + N(margin) + "," + leg + ",1000000," + std::to_string(notionalPayment) + "," +
           std::to_string(dateGeneration) + ",1," + curve + ",," + std::to_string(output) + ")";
  }
  std::string FloatingArgs() const
  {
    return legDates + "," + pastRate + "," + N(margin) + "," + knockout + ",1000000," + std::to_string(notionalPayment) +
           "," + Codes();
  }
  std::string FixedArgs() const
  {
    return legDates + "," + fixedRate + "," + pastRate + "," + N(margin) + "," + knockout + ",1000000," +
           std::to_string(notionalPayment) + "," + Codes();
  }
  std::string PlainFloatingArgs() const
  {
    return legDates + "," + pastRate + "," + N(margin) + ",1000000," + std::to_string(notionalPayment) + "," + Codes();
  }
  std::string PlainFixedArgs() const
  {
    return legDates + "," + fixedRate + ",1000000," + std::to_string(notionalPayment) + "," + Codes();
  }
  std::string PriceFL(int o) const { return "oSWPknockout1_Price_FL(" + FloatingArgs() + "," + std::to_string(o) + ")"; }
  std::string PriceFX(int o) const { return "oSWPknockout1_Price_FX(" + FixedArgs() + "," + std::to_string(o) + ")"; }
  std::string MapFL() const { return "oSWPknockout1_CFM_FL(" + FloatingArgs() + ")"; }
  std::string MapFX() const { return "oSWPknockout1_CFM_FX(" + FixedArgs() + ")"; }
  std::string PlainFL(int o) const { return "oSWPir1_Price_FL(" + PlainFloatingArgs() + "," + std::to_string(o) + ")"; }
  std::string PlainFX(int o) const { return "oSWPir1_Price_FX(" + PlainFixedArgs() + "," + std::to_string(o) + ")"; }
  std::string PlainMapFL() const { return "oSWPir1_CFM_FL(" + PlainFloatingArgs() + ")"; }
  std::string PlainMapFX() const { return "oSWPir1_CFM_FX(" + PlainFixedArgs() + ")"; }
};

// The swap of K1:K4 in its second period, whose current period was fixed at 6% on
// 15 March 2024, against a barrier of 5.5% that no forward rate of the curve reaches.
TKnockout TouchedAtTheFixing()
{
  TKnockout swap;
  swap.swapDates = "K1:K4";
  swap.legDates = "K1,K2,K3,K4";
  swap.pastRate = "0.06";
  swap.knockout = "0.055";
  return swap;
}

class CommodityAndKnockoutSwapsThroughHost : public qvtest::HostSession {
 protected:
  void SetUp() override
  {
    HostSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    UseBelmund(false);
  }

  // Calculates the inputs and the lines given; returns the sheet.
  Rows Calc(const std::string& lines) { return CalcCsv(kInputs + lines); }

  static std::string Cell(const Rows& rows, size_t r, size_t c)
  {
    return r < rows.size() && c < rows[r].size() ? rows[r][c] : "";
  }
  static double Num(const Rows& rows, size_t r, size_t c) { return Number(Cell(rows, r, c)); }

  // The eight numbers of each row of a table shown from (row, col) on, down to its first
  // empty row.
  static std::vector<std::vector<double>> Table(const Rows& rows, size_t row, size_t col)
  {
    std::vector<std::vector<double>> out;
    for (size_t r = row; !Cell(rows, r, col).empty(); ++r) {
      out.emplace_back();
      for (size_t c = 0; c < 8; ++c) out.back().push_back(Num(rows, r, col + c));
    }
    return out;
  }
};

void ExpectRelative(double expected, double actual, double tolerance, const std::string& what = "")
{
  EXPECT_NEAR(expected, actual, tolerance * std::max(1.0, std::fabs(expected))) << what << ": expected " << expected;
}

// Formula lines for a column of cells from `cell` down (an array formula for more than one).
std::string At(const std::string& column, int row, int height, const std::string& formula)
{
  const std::string top = column + std::to_string(row);
  if (height == 1) return top + ": =" + formula + "\n";
  return top + ":" + column + std::to_string(row + height - 1) + ": {=" + formula + "}\n";
}

TEST_F(CommodityAndKnockoutSwapsThroughHost, RegisteredAsDescribed)
{
  struct Row {
    const char* name;
    const char* type;
  } rows[] = {{"oSWPcmd1_Price", "RJRBJJRJJBJJRRJ"},          {"oSWPcmd1_Price_FL", "RPPPPRJBJJJRRJ"},
              {"oSWPcmd1_CFM_FL", "RPPPPRJBJJJRR"},           {"oSWPcmd1_Price_FX", "RPPPPBJBJJJRRJ"},
              {"oSWPcmd1_CFM_FX", "RPPPPBJBJJJRR"},           {"oSWPknockout1_Price", "RJRBJJJBBBBJJJRRJ"},
              {"oSWPknockout1_Price_FL", "RPPPPBBBBJJJJJJRRJ"}, {"oSWPknockout1_CFM_FL", "RPPPPBBBBJJJJJJRR"},
              {"oSWPknockout1_Price_FX", "RPPPPBBBBBJJJJJJRRJ"}, {"oSWPknockout1_CFM_FX", "RPPPPBBBBBJJJJJJRR"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string d = Run(std::string("describe ") + r.name);
    EXPECT_NE(std::string::npos, d.find(std::string("type:       ") + r.type)) << d;
    EXPECT_NE(std::string::npos, d.find("category:   Quorvane - Swap Pricing")) << d;
  }
  // Without the swap module none of them is offered.
  WriteSettings("");
  const std::string offered = Run("functions");
  EXPECT_EQ(std::string::npos, offered.find("oSWPcmd1_"));
  EXPECT_EQ(std::string::npos, offered.find("oSWPknockout1_"));
}

// ---- commodity swaps ------------------------------------------------------------------------

// Every flag with four and with six dates (the six naming the regular first and penultimate
// dates, so the same swap), the figures agreeing across flags and with the leg functions;
// the swap type turns the value, not the par price.
TEST_F(CommodityAndKnockoutSwapsThroughHost, CommodityEveryOutputFlag)
{
  std::string lines;
  TCommodity four, six, receive, zeroType, sevenType;
  six.swapDates = "B1:B6";
  receive.swapType = 2;
  zeroType.swapType = 0;
  sevenType.swapType = 7;
  for (int flag = 0; flag <= 5; ++flag) {
    const std::string col(1, static_cast<char>('L' + flag));
    lines += At(col, 1, 4, four.Price(flag)) + At(col, 6, 4, six.Price(flag));
  }
  lines += At("S", 1, 4, receive.Price(0)) + At("T", 1, 4, zeroType.Price(0)) + At("U", 1, 4, sevenType.Price(0));
  for (int flag = 0; flag <= 3; ++flag) {
    const std::string col(1, static_cast<char>('W' + flag));
    lines += At(col, 1, 3, four.PriceFL(flag)) + At(col, 6, 3, four.PriceFX(flag));
  }
  const Rows rows = Calc(lines);

  for (size_t top : {0u, 5u}) {
    SCOPED_TRACE(top == 0 ? "four dates" : "six dates");
    auto at = [&](int flag, int i) { return Num(rows, top + i, 11 + flag); };
    const double value = at(1, 0), fixed = at(2, 0), floating = at(3, 0), par = at(4, 0);
    const double column0[] = {value, fixed, floating, par};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(column0[i], at(0, i)) << i;
    EXPECT_NEAR(value, floating - fixed, 1e-6);  // swap type 1: floating minus fixed
    EXPECT_GT(par, 80.0);
    EXPECT_LT(par, 90.0);
    EXPECT_EQ("Error - the value of the Output parameter must be between 0 and 4, inclusive", Cell(rows, top, 11 + 5));
    for (int flag = 1; flag <= 4; ++flag) ExpectRelative(Num(rows, 0, 11 + flag), at(flag, 0), 1e-12);
  }
  for (size_t col : {18u, 19u, 20u}) {
    EXPECT_NEAR(Num(rows, 0, 11), -Num(rows, 0, col), 1e-6) << col;
    EXPECT_EQ(Num(rows, 3, 11), Num(rows, 3, col)) << col;
  }
  // The leg functions: the floating leg's value and annuity figure, the fixed leg's value,
  // annuity and ratio figures.
  EXPECT_EQ(Num(rows, 0, 14), Num(rows, 0, 22));
  EXPECT_EQ(Num(rows, 0, 22), Num(rows, 0, 23));
  EXPECT_EQ(Num(rows, 1, 22), Num(rows, 0, 24));
  EXPECT_EQ(Num(rows, 0, 13), Num(rows, 5, 22));
  EXPECT_EQ(Num(rows, 5, 22), Num(rows, 5, 23));
  EXPECT_EQ(Num(rows, 6, 22), Num(rows, 5, 24));
  EXPECT_EQ(Num(rows, 7, 22), Num(rows, 6, 24));
  const std::string legFlag = "Error - the value of the Output Flag parameter must be between 0 and 2, inclusive";
  EXPECT_EQ(legFlag, Cell(rows, 0, 25));
  EXPECT_EQ(legFlag, Cell(rows, 5, 25));
  // The par price is the floating annuity figure over the fixed one, less the fixed ratio.
  ExpectRelative(Num(rows, 1, 22) / Num(rows, 6, 22) - Num(rows, 7, 22), Num(rows, 3, 11), 1e-12);
}

// Each leg is its cash-flow map discounted here: one payment a period at the period's
// adjusted start, the price of that date times the quantity; a payment on the settlement
// date is listed by the fixed map (worth nothing: it is paid) and not by the floating one.
// A swap at its par price is worth nothing.
TEST_F(CommodityAndKnockoutSwapsThroughHost, CommodityLegsAreTheirDiscountedMaps)
{
  for (const char* prices : {"I1:J4", "85"}) {
    SCOPED_TRACE(prices);
    TCommodity swap;
    swap.forwardPrices = prices;
    swap.businessDays = 3;  // some payments move off week-ends
    TCommodity atPar = swap;
    atPar.fixedPrice = "L6";
    const Rows rows = Calc(At("L", 1, 2, swap.PriceFL(0)) + At("L", 3, 3, swap.PriceFX(0)) + At("L", 6, 1, swap.Price(4)) +
                           At("L", 7, 1, atPar.Price(1)) + "N1:U30: {=" + swap.MapFL() + "}\nW1:AD30: {=" +
                           swap.MapFX() + "}\n");
    const auto floating = Table(rows, 0, 13), fixed = Table(rows, 0, 22);
    ASSERT_EQ(19u, floating.size());
    ASSERT_EQ(20u, fixed.size());
    const bool curve = std::string(prices) != "85";

    double floatingValue = 0.0, fixedValue = 0.0, fixedAnnuity = 0.0;
    for (size_t i = 0; i < floating.size(); ++i) {
      const std::vector<double>& m = floating[i];
      SCOPED_TRACE("floating row " + std::to_string(i + 1));
      EXPECT_EQ(static_cast<double>(i + 1), m[0]);
      EXPECT_GT(m[1], kSettlement);
      EXPECT_NEAR(curve ? ForwardPrice(m[1]) : 85.0, m[3], 1e-12 * m[3]);
      EXPECT_EQ(1000.0, m[4]);
      ExpectRelative(m[3] * m[4], m[5], 1e-13);
      EXPECT_NEAR(DiscountFromSettlement(m[1]), m[6], 1e-12);
      floatingValue += m[5] * DiscountFromSettlement(m[1]);
    }
    for (size_t i = 0; i < fixed.size(); ++i) {
      const std::vector<double>& m = fixed[i];
      SCOPED_TRACE("fixed row " + std::to_string(i + 1));
      EXPECT_EQ(static_cast<double>(i + 1), m[0]);
      EXPECT_EQ(80.0, m[3]);
      ExpectRelative(80000.0, m[5], 1e-13);
      if (m[1] == kSettlement) {
        EXPECT_EQ(0, static_cast<int>(i));
        EXPECT_EQ(0.0, m[7]);
        continue;
      }
      EXPECT_NEAR(DiscountFromSettlement(m[1]), m[6], 1e-12);
      fixedValue += m[5] * DiscountFromSettlement(m[1]);
      fixedAnnuity += m[4] * DiscountFromSettlement(m[1]);
    }
    EXPECT_EQ(kSettlement, fixed[0][1]);
    EXPECT_EQ(fixed[1][1], floating[0][1]);
    ExpectRelative(floatingValue, Num(rows, 0, 11), 1e-11, "floating value");
    ExpectRelative(fixedValue, Num(rows, 2, 11), 1e-11, "fixed value");
    ExpectRelative(fixedAnnuity, Num(rows, 3, 11), 1e-11, "fixed annuity");
    EXPECT_EQ(0.0, Num(rows, 4, 11));  // no principal: no ratio
    EXPECT_LE(std::fabs(Num(rows, 6, 11)), 1e-9 * floatingValue) << "the swap at its par price";
  }
}

// ---- knock-out swaps ------------------------------------------------------------------------

// A barrier the floating rate never reaches: every figure of every function is the vanilla
// swap's on the same terms, for each notional payment.
TEST_F(CommodityAndKnockoutSwapsThroughHost, KnockoutNeverTouchedIsThePlainSwap)
{
  for (int notionalPayment : {1, 3}) {
    SCOPED_TRACE(notionalPayment);
    TKnockout swap;
    swap.notionalPayment = notionalPayment;
    swap.swapDates = "B1:B6";
    swap.businessDays = 3;
    std::string lines;
    for (int flag = 0; flag <= 10; ++flag) {
      const std::string col(1, static_cast<char>('L' + flag));
      lines += At(col, 1, 6, swap.Price(flag)) + At(col, 8, 6, swap.Plain(flag));
    }
    lines += At("L", 15, 4, swap.PriceFL(0)) + At("M", 15, 4, swap.PlainFL(0)) + At("N", 15, 7, swap.PriceFX(0)) +
             At("O", 15, 7, swap.PlainFX(0)) + "L23:S50: {=" + swap.MapFL() + "}\nU23:AB50: {=" + swap.PlainMapFL() +
             "}\nL52:S80: {=" + swap.MapFX() + "}\nU52:AB80: {=" + swap.PlainMapFX() + "}\n";
    const Rows rows = Calc(lines);
    for (size_t r = 0; r < 6; ++r)
      for (size_t c = 11; c <= 21; ++c) {
        const std::string knockout = Cell(rows, r, c), plain = Cell(rows, r + 7, c);
        if (plain.empty() || plain[0] == '#' || plain[0] == 'E')
          EXPECT_EQ(plain, knockout) << r << "," << c;
        else
          ExpectRelative(Number(plain), Number(knockout), 1e-12, "swap " + std::to_string(r) + "," + std::to_string(c));
      }
    for (size_t r = 0; r < 7; ++r) {
      if (r < 4) ExpectRelative(Num(rows, 14 + r, 12), Num(rows, 14 + r, 11), 1e-12, "floating leg");
      ExpectRelative(Num(rows, 14 + r, 14), Num(rows, 14 + r, 13), 1e-12, "fixed leg");
    }
    for (size_t top : {22u, 51u}) {
      const auto knockout = Table(rows, top, 11), plain = Table(rows, top, 20);
      ASSERT_EQ(plain.size(), knockout.size());
      ASSERT_GE(plain.size(), 20u);
      for (size_t i = 0; i < plain.size(); ++i)
        for (size_t c = 0; c < 8; ++c)
          ExpectRelative(plain[i][c], knockout[i][c], 1e-12, "map row " + std::to_string(i));
    }
  }
}

// A barrier reached by the current period's fixing and by no forward rate of the curve:
// that period's coupon, on both legs, is knocked out and nothing else moves.
// A barrier below every rate knocks out every coupon.
TEST_F(CommodityAndKnockoutSwapsThroughHost, KnockoutTouchedAtTheFirstFixing)
{
  TKnockout swap = TouchedAtTheFixing();
  swap.fixedRate = "0.06";
  swap.margin = 0;
  swap.notionalPayment = 1;
  TKnockout everything = swap;
  everything.knockout = "0.01";
  const Rows rows =
      Calc(At("L", 1, 1, swap.Price(1)) + At("L", 2, 1, swap.Plain(1)) + At("L", 3, 1, swap.PriceFL(1)) +
           At("L", 4, 1, swap.PlainFL(1)) + At("L", 5, 1, swap.PriceFX(1)) + At("L", 6, 1, swap.PlainFX(1)) +
           At("L", 7, 1, everything.Price(1)) + At("L", 8, 1, everything.PriceFL(1)) +
           At("L", 9, 1, everything.PriceFX(1)) + "N1:U30: {=" + swap.MapFL() + "}\nW1:AD30: {=" +
           swap.PlainMapFL() + "}\nN31:U60: {=" + swap.MapFX() + "}\nW31:AD60: {=" + swap.PlainMapFX() + "}\n");
  const auto knockedFloating = Table(rows, 0, 13), plainFloating = Table(rows, 0, 22);
  const auto knockedFixed = Table(rows, 30, 13), plainFixed = Table(rows, 30, 22);
  ASSERT_EQ(20u, plainFloating.size());
  ASSERT_EQ(20u, plainFixed.size());
  ASSERT_EQ(20u, knockedFloating.size());
  ASSERT_EQ(20u, knockedFixed.size());

  // The current period (15 March to 15 June 2024) was fixed at 6% on 15 March.
  EXPECT_EQ(45366.0, plainFloating[0][1]);
  EXPECT_NEAR(0.06, plainFloating[0][3], 1e-12);
  for (const auto* legs : {&knockedFloating, &knockedFixed}) {
    EXPECT_EQ(0.0, (*legs)[0][5]);
    EXPECT_EQ(0.0, (*legs)[0][7]);
  }
  for (size_t i = 1; i < 20; ++i) {
    ExpectRelative(plainFloating[i][5], knockedFloating[i][5], 1e-12, "floating coupon " + std::to_string(i));
    ExpectRelative(plainFixed[i][5], knockedFixed[i][5], 1e-12, "fixed coupon " + std::to_string(i));
  }
  const double floatingCoupon = plainFloating[0][7], fixedCoupon = plainFixed[0][7];
  EXPECT_GT(floatingCoupon, 10000.0);
  ExpectRelative(Num(rows, 3, 11) - floatingCoupon, Num(rows, 2, 11), 1e-10, "floating leg");
  ExpectRelative(Num(rows, 5, 11) - fixedCoupon, Num(rows, 4, 11), 1e-10, "fixed leg");
  ExpectRelative(Num(rows, 1, 11) - (floatingCoupon - fixedCoupon), Num(rows, 0, 11), 1e-10, "swap");
  // No coupon paid, no notional flow: nothing left.
  for (size_t r = 6; r < 9; ++r) EXPECT_EQ(0.0, Num(rows, r, 11)) << r;
}

// The fixed leg is knocked out on the floating fixing plus margin, never on its own rate: its
// price is its map's present values, and its current coupon goes with the floating one.
TEST_F(CommodityAndKnockoutSwapsThroughHost, KnockoutFixedLegFollowsTheFloatingFixing)
{
  struct Case {
    const char* name;
    const char* fixedRate;
    const char* pastRate;
    bool currentPaid;
  } cases[] = {{"fixing at the barrier, fixed rate below it", "0.045", "0.06", false},
               {"fixed rate above the barrier, fixing below it", "0.06", "0.045", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKnockout swap = TouchedAtTheFixing();
    swap.fixedRate = c.fixedRate;
    swap.pastRate = c.pastRate;
    swap.margin = 0;
    swap.notionalPayment = 1;
    const Rows rows = Calc(At("L", 1, 1, swap.PriceFX(1)) + At("L", 2, 1, swap.PlainFX(1)) +
                           "N1:U30: {=" + swap.MapFX() + "}\nW1:AD30: {=" + swap.PlainMapFX() + "}\n" +
                           At("L", 3, 1, swap.PriceFL(1)) + "N31:U60: {=" + swap.MapFL() + "}\n");
    const auto knocked = Table(rows, 0, 13), plain = Table(rows, 0, 22), floating = Table(rows, 30, 13);
    ASSERT_EQ(20u, knocked.size());
    ASSERT_EQ(20u, plain.size());
    ASSERT_EQ(20u, floating.size());
    EXPECT_EQ(c.currentPaid, knocked[0][5] > 0.0);
    EXPECT_EQ(c.currentPaid, floating[0][5] > 0.0);
    double mapped = 0.0;
    for (const auto& row : knocked) mapped += row[7];
    ExpectRelative(mapped, Num(rows, 0, 11), 1e-10, "fixed leg against its map");
    ExpectRelative(Num(rows, 1, 11) - (c.currentPaid ? 0.0 : plain[0][7]), Num(rows, 0, 11), 1e-10,
                   "fixed leg against the plain leg");
  }
}

// The swap's risk figures are the swap priced on the curves one basis point up and down, and
// each leg's are the leg's; a curve given as one number is moved the same way.
TEST_F(CommodityAndKnockoutSwapsThroughHost, KnockoutRiskFiguresMatchHandShiftedCurves)
{
  const TKnockout base = TouchedAtTheFixing();
  TKnockout up = base, down = base, flat = base, flatUp = base, flatDown = base;
  up.curve = "E1:F4";
  down.curve = "G1:H4";
  flat.curve = "0.04";
  flatUp.curve = "0.0401";
  flatDown.curve = "0.0399";
  const Rows rows = Calc(At("L", 1, 3, base.Price(5)) + At("M", 1, 1, base.Price(1)) + At("M", 2, 1, up.Price(1)) +
                         At("M", 3, 1, down.Price(1)) + At("N", 1, 3, base.PriceFX(3)) + At("O", 1, 1, base.PriceFX(1)) +
                         At("O", 2, 1, up.PriceFX(1)) + At("O", 3, 1, down.PriceFX(1)) + At("P", 1, 1, base.PriceFL(4)) +
                         At("Q", 2, 1, up.PriceFL(1)) + At("Q", 3, 1, down.PriceFL(1)) + At("R", 1, 3, flat.Price(5)) +
                         At("S", 1, 6, base.Price(0)) + At("T", 1, 1, flat.Price(1)) + At("T", 2, 1, flatUp.Price(1)) +
                         At("T", 3, 1, flatDown.Price(1)));
  struct Figures {
    const char* what;
    size_t risk, value;  // columns: risk figures, the values on the three curves
  } cases[] = {{"swap", 11, 12}, {"fixed leg", 13, 14}, {"swap on one rate", 17, 19}};
  for (const Figures& f : cases) {
    SCOPED_TRACE(f.what);
    const double v0 = Num(rows, 0, f.value), vUp = Num(rows, 1, f.value), vDown = Num(rows, 2, f.value);
    const double x = (vDown - vUp) * 0.5;
    EXPECT_NE(0.0, x);
    ExpectRelative(x / (v0 * 0.0001), Num(rows, 0, f.risk), 1e-7, "duration");
    ExpectRelative((vDown - 2.0 * v0 + vUp) / (v0 * 1e-8), Num(rows, 1, f.risk), 1e-5, "convexity");
    ExpectRelative(x, Num(rows, 2, f.risk), 1e-7, "value change");
  }
  ExpectRelative((Num(rows, 2, 16) - Num(rows, 1, 16)) * 0.5, Num(rows, 0, 15), 1e-7, "floating leg");
  // Flag 0 gathers the same figures.
  for (size_t r = 0; r < 3; ++r) EXPECT_EQ(Num(rows, r, 11), Num(rows, 2 + r, 18)) << r;
  EXPECT_EQ(Num(rows, 0, 12), Num(rows, 0, 18));
}

// ---- both families --------------------------------------------------------------------------

TEST_F(CommodityAndKnockoutSwapsThroughHost, TablesFollowTheCallingRange)
{
  TCommodity commodity;
  TKnockout knockout;
  const Rows rows = Calc("L1:S24: {=" + commodity.MapFL() + "}\nU1:AB3: {=" + commodity.MapFL() + "}\nL30:S52: {=" +
                         knockout.MapFX() + "}\nU30:AB32: {=" + knockout.MapFX() + "}\n");
  // 19 floating payments, 20 fixed coupons.
  for (size_t r = 0; r < 24; ++r)
    for (size_t c = 0; c < 8; ++c) {
      if (r < 19)
        EXPECT_FALSE(Cell(rows, r, 11 + c).empty()) << r << "," << c;
      else
        EXPECT_EQ("", Cell(rows, r, 11 + c)) << r << "," << c;
      if (r < 23) {
        EXPECT_EQ(r < 20, !Cell(rows, 29 + r, 11 + c).empty()) << r << "," << c;
      }
    }
  for (size_t r = 0; r < 3; ++r)
    for (size_t c = 0; c < 8; ++c) {
      EXPECT_EQ(Cell(rows, r, 11 + c), Cell(rows, r, 20 + c)) << r << "," << c;
      EXPECT_EQ(Cell(rows, 29 + r, 11 + c), Cell(rows, 29 + r, 20 + c)) << r << "," << c;
    }
  EXPECT_EQ("1", Cell(rows, 0, 11));
  EXPECT_EQ("19", Cell(rows, 18, 11));
  EXPECT_EQ("20", Cell(rows, 48, 11));
  EXPECT_EQ("", Cell(rows, 3, 20));

  // No calling range: the message, in the dialog too, and no pricing.
  const std::string noRange =
      "Error - unable to get a reference to the Excel workbook range this function was called from";
  EXPECT_EQ(noRange, Eval("oSWPcmd1_CFM_FX(45364,45366,45366,47192,80,3,1000,1,1,1,0.04,)", "--caller none"));
  EXPECT_EQ(noRange, Eval("oSWPknockout1_CFM_FL(45364,45366,45366,47192,0.04,0,1,1e6,2,3,1,3,1,1,0.04,)",
                          "--caller none --wizard"));
}

// Argument refusals in the family's order, in a cell; in the Function Arguments dialog
// every one of them, and a module's failure, is #VALUE!, the output flag messages still show.
TEST_F(CommodityAndKnockoutSwapsThroughHost, ArgumentAndModuleFailures)
{
  const std::string commodityFrequency = STR_InvalidFRNFrequency;
  const std::string swapFrequency = "Error - The Frequency must be between 1 and 8, inclusive";
  const std::string notional = "Error - the NotionalPayment parameter must be either 1, 2 or 3";
  const std::string afterMaturity = "Error - The Settlement Date is after the Maturity Date";
  // The holidays refused by the argument's own name.
  auto holidaysText = [](const std::string& name) {
    return "Error - the " + name + " must be a range 1 cell wide or a single date, not a text, a logical value or an "
           "error value";
  };
  // Valid arguments of each function; a case replaces one.
  const std::vector<std::string> cmdSwap = {"1", "A1:A4", "80", "3", "1", "I1:J4", "3", "1", "1000", "1", "1", "C1:D4", "", "1"};
  const std::vector<std::string> cmdFL = {"A1", "A2", "A3", "A4", "I1:J4", "3", "1000", "1", "1", "1", "C1:D4", "", "1"};
  const std::vector<std::string> cmdMapFX = {"A1", "A2", "A3", "A4", "80", "3", "1000", "1", "1", "1", "C1:D4", ""};
  const std::vector<std::string> koSwap = {"1", "A1:A4", "0.04", "3", "1", "3", "0.037", "10", "1",
                                           "1000000", "2", "1", "1", "C1:D4", "", "1"};
  const std::vector<std::string> koFX = {"A1", "A2", "A3", "A4", "0.04", "0.037", "10", "1", "1000000",
                                         "2",  "3",  "1",  "3",  "1",    "1",     "C1:D4", "", "1"};
  const std::vector<std::string> koMapFL = {"A1", "A2", "A3", "A4", "0.037", "10", "1", "1000000", "2",
                                            "3",  "1",  "3",  "1",  "1",     "C1:D4", ""};
  struct Case {
    const char* function;
    const std::vector<std::string>* arguments;
    std::vector<std::pair<size_t, std::string>> changes;
    std::string message;
  };
  const std::vector<Case> cases = {
      // Dates: each one a function cannot do without, and a settlement after the maturity.
      {"oSWPcmd1_Price", &cmdSwap, {{1, "B1:B5"}}, "Error - the Dates parameter must be a range containing either four or six cells"},
      {"oSWPcmd1_Price", &cmdSwap, {{1, "X1:X4"}}, "Error - the value date (cell 1 of Dates) is missing"},
      {"oSWPcmd1_Price", &cmdSwap, {{1, "{45364;45366;45366;45300}"}}, afterMaturity},
      {"oSWPcmd1_Price_FL", &cmdFL, {{0, ""}}, "Error - the ValueDate is missing"},
      {"oSWPcmd1_Price_FL", &cmdFL, {{2, ""}}, "Error - the EffectiveDate is missing"},
      {"oSWPcmd1_CFM_FX", &cmdMapFX, {{1, ""}}, "Error - the SettlementDate is missing"},
      {"oSWPcmd1_CFM_FX", &cmdMapFX, {{1, "47193"}}, afterMaturity},
      {"oSWPknockout1_Price", &koSwap, {{1, "Y1:Y4"}}, "Error - the effective date (cell 3 of Dates) is missing"},
      {"oSWPknockout1_Price", &koSwap, {{1, "Z1:Z6"}}, "Error - the maturity date (the last cell of Dates) is missing"},
      {"oSWPknockout1_Price_FX", &koFX, {{3, ""}}, "Error - the MaturityDate is missing"},
      {"oSWPknockout1_CFM_FL", &koMapFL, {{1, "47300"}}, afterMaturity},
      // Codes, in the order they are checked; business-day codes by name.
      {"oSWPcmd1_Price", &cmdSwap, {{3, "7"}, {6, "0"}, {9, "3"}, {4, "9"}}, commodityFrequency},
      {"oSWPcmd1_Price", &cmdSwap, {{6, "-2147483648"}, {9, "3"}, {4, "9"}}, commodityFrequency},
      {"oSWPcmd1_Price", &cmdSwap, {{9, "3"}, {4, "9"}}, "Error - the DateGen must be either 1 or 2"},
      {"oSWPcmd1_Price", &cmdSwap, {{4, "9"}, {7, "0"}}, "Error - FX_BusDayConv must be between 1 and 8, inclusive"},
      {"oSWPcmd1_Price", &cmdSwap, {{7, "-2147483648"}}, "Error - FL_BusDayConv must be between 1 and 8, inclusive"},
      {"oSWPcmd1_Price_FL", &cmdFL, {{7, "2147483647"}}, "Error - BusinessDayConv must be between 1 and 8, inclusive"},
      {"oSWPcmd1_CFM_FX", &cmdMapFX, {{5, "8"}}, commodityFrequency},
      {"oSWPknockout1_Price", &koSwap, {{10, "4"}, {5, "14"}, {3, "9"}, {12, "3"}, {11, "3"}, {4, "0"}}, notional},
      {"oSWPknockout1_Price", &koSwap, {{5, "14"}, {3, "9"}, {12, "3"}, {11, "3"}, {4, "0"}}, STR_InvalidAccrualBasis},
      {"oSWPknockout1_Price", &koSwap, {{3, "9"}, {12, "3"}, {11, "3"}, {4, "0"}}, swapFrequency},
      {"oSWPknockout1_Price", &koSwap, {{12, "3"}, {11, "3"}, {4, "0"}}, STR_InvalidInterpolationMethod},
      {"oSWPknockout1_Price", &koSwap, {{11, "3"}, {4, "0"}}, "Error - the DateGen must be either 1 or 2"},
      {"oSWPknockout1_Price", &koSwap, {{4, "0"}}, "Error - BusDayConv must be between 1 and 8, inclusive"},
      {"oSWPknockout1_Price_FX", &koFX, {{11, "-2147483648"}}, "Error - BusinessDayConv must be between 1 and 8, inclusive"},
      {"oSWPknockout1_Price_FX", &koFX, {{12, "0"}}, STR_InvalidAccrualBasis},
      {"oSWPknockout1_CFM_FL", &koMapFL, {{9, "2147483647"}}, swapFrequency},
      {"oSWPknockout1_CFM_FL", &koMapFL, {{8, "-2147483648"}}, notional},
      // A term frequency passes the add-in; Belmund has no coupon period for it.
      {"oSWPknockout1_CFM_FL", &koMapFL, {{9, "8"}}, "Error - a term Payment Frequency has no coupon periods"},
      // Holidays given as a text.
      {"oSWPcmd1_Price_FL", &cmdFL, {{11, "\"none\""}}, holidaysText("HolidaySchedule")},
      {"oSWPknockout1_Price", &koSwap, {{14, "\"none\""}}, holidaysText("Holidays")},
      // Belmund's own refusals.
      {"oSWPcmd1_Price_FL", &cmdFL, {{0, "45367"}}, "Error - the Value Date cannot be after the Settlement Date"},
      {"oSWPknockout1_Price_FX", &koFX, {{0, "45367"}}, "Error - the Value Date cannot be after the Settlement Date"},
      // Output flags, shown after the pricing.
      {"oSWPcmd1_Price", &cmdSwap, {{13, "5"}}, "Error - the value of the Output parameter must be between 0 and 4, inclusive"},
      {"oSWPcmd1_Price_FL", &cmdFL, {{12, "-1"}}, "Error - the value of the Output Flag parameter must be between 0 and 2, inclusive"},
      {"oSWPknockout1_Price", &koSwap, {{15, "10"}}, "Error - The Output Flag must be between 0 and 9, inclusive"},
      {"oSWPknockout1_Price_FX", &koFX, {{17, "8"}}, "Error - The Output Flag must be between 0 and 7, inclusive"},
  };
  auto formulaOf = [](const Case& c) {
    std::vector<std::string> args = *c.arguments;
    for (const auto& change : c.changes) args[change.first] = change.second;
    std::string formula = std::string(c.function) + "(";
    for (size_t i = 0; i < args.size(); ++i) formula += (i ? "," : "") + args[i];
    return formula + ")";
  };
  // X1:X4 empty; Y1:Y4 without its effective date; Z1:Z6 without its maturity date.
  std::string lines = "Y1: 45364\nY2: 45366\nY4: 47192\nZ1: 45364\nZ2: 45366\nZ3: 45366\nZ4: 45458\nZ5: 47102\n";
  for (size_t i = 0; i < cases.size(); ++i) lines += "L" + std::to_string(i + 1) + ": =" + formulaOf(cases[i]) + "\n";
  const Rows rows = Calc(lines);
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].message, Cell(rows, i, 11)) << formulaOf(cases[i]);

  // InterpMethod is not checked by the commodity functions: 3 is accepted.
  EXPECT_EQ(Eval("oSWPcmd1_Price_FX(45364,45366,45366,47192,80,3,1000,1,1,1,0.04,,1)"),
            Eval("oSWPcmd1_Price_FX(45364,45366,45366,47192,80,3,1000,1,1,3,0.04,,1)"));
  // In the dialog: #VALUE! for a refusal and for Belmund's failure, flag 0 the value alone,
  // the output flag's message as it is.
  EXPECT_EQ("#VALUE!", Eval("oSWPcmd1_Price_FX(45364,45366,45366,,80,3,1000,1,1,1,0.04,,1)", "--wizard"));
  EXPECT_EQ("#VALUE!", Eval("oSWPknockout1_Price_FL(45367,45366,45366,47192,0.04,0,1,1e6,2,3,1,3,1,1,0.04,,1)",
                            "--wizard"));
  const std::string koDates = "{45364;45366;45366;47192}";
  const std::string value = Eval("oSWPknockout1_Price(1," + koDates + ",0.04,3,1,3,0.037,10,1,1e6,2,1,1,0.04,,1)");
  EXPECT_EQ(value, Eval("oSWPknockout1_Price(1," + koDates + ",0.04,3,1,3,0.037,10,1,1e6,2,1,1,0.04,,0)",
                        "--wizard --caller 6x1"));
  const std::string cmdValue = Eval("oSWPcmd1_Price(1," + koDates + ",80,3,1,85,3,1,1000,1,1,0.04,,1)");
  EXPECT_EQ(cmdValue, Eval("oSWPcmd1_Price(1," + koDates + ",80,3,1,85,3,1,1000,1,1,0.04,,0)", "--wizard --caller 4x1"));
  EXPECT_EQ("Error - the value of the Output parameter must be between 0 and 4, inclusive",
            Eval("oSWPcmd1_Price(1," + koDates + ",80,3,1,85,3,1,1000,1,1,0.04,,9)", "--wizard"));
}

// The shipped example workbook calculates without a message or an error value anywhere,
// and its swaps at their par price and par rate are worth nothing.
TEST_F(CommodityAndKnockoutSwapsThroughHost, ExampleWorkbookCalculates)
{
  const std::string book = (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                            "examples" / "swaps2.qvb").string();
  int status = -1;
  const std::string out = Run("calc " + qvtest::Quote(book) + " --csv", &status);
  EXPECT_EQ(0, status);
  for (const char* bad : {"Error", "#N/A", "#VALUE!", "#NUM!", "#REF!", "#NAME?"})
    EXPECT_EQ(std::string::npos, out.find(bad)) << bad << " in\n" << out;
  for (const std::string label : {"commodity swap at the par price,", "knock-out swap at the par rate,"}) {
    const size_t at = out.find(label);
    ASSERT_NE(std::string::npos, at) << label << " in\n" << out;
    const size_t from = at + label.size();
    const std::string value = out.substr(from, out.find_first_of(",\n", from) - from);
    EXPECT_LE(std::fabs(Number(value)), 1e-6) << label << value;
  }
}

}  // namespace
