// oZCcash_swap through the command-line host, the real add-in and Belmund: the curve
// reprices every deposit and swap it was built from, on the sheet; its discount factors
// follow the par-swap recursion written out here; its table is sized by the calling range;
// and its two input tables are read by their rules, each fault with its own message.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "HostSession.h"
#include "ZeroCurveBook.h"

namespace {

using qvtest::Number;
using zctest::TCurveInputs;
using Rows = std::vector<std::vector<std::string>>;

std::string Cell(const Rows& rows, size_t r, size_t c) { return r < rows.size() && c < rows[r].size() ? rows[r][c] : ""; }

// One row of the curve table.
struct TPoint {
  double days, maturity, rate, discountFactor;
};

std::vector<TPoint> Points(const Rows& rows) {
  std::vector<TPoint> points;
  for (size_t r = 0; r < rows.size() && !Cell(rows, r, 0).empty(); ++r)
    points.push_back({Number(Cell(rows, r, 0)), Number(Cell(rows, r, 1)), Number(Cell(rows, r, 2)),
                      Number(Cell(rows, r, 3))});
  return points;
}

class ZeroCurveThroughHost : public qvtest::HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (HasFatalFailure()) return;
    UseBelmund(false);
  }
};

// With no date adjusted, and under modified following for the curve and both legs: the
// swaps maturing on a week-end (6 March 2027, 2032, 2033, 2038, ...) pay, accrue and
// project their final period to the Monday, as the curve's grid does. Whatever the
// deposits before the spot date: the swaps start on the spot date's factor as the curve
// gives it (with only spot deposits it was the 1-month deposit's factor at its maturity).
TEST_F(ZeroCurveThroughHost, CurveRepricesEveryDepositAndSwapItWasBuiltFrom) {
  using zctest::TShortEnd;
  const std::pair<TShortEnd, const char*> shortEnds[] = {
      {TShortEnd::OvernightAndTomorrowNext, "overnight and tomorrow-next"},
      {TShortEnd::None, "every deposit from spot"},
      {TShortEnd::ValueDateToSpot, "one deposit from the value date to spot"},
      {TShortEnd::OvernightOnly, "overnight, then from spot"}};
  for (const auto& shortEnd : shortEnds)
  for (int32_t convention : {1, 3})
  for (const TCurveInputs& c : {zctest::AnnualCurve(shortEnd.first), zctest::SemiAnnualCurve(shortEnd.first)}) {
    SCOPED_TRACE(std::string(c.frequency == 1 ? "annual swaps" : "semi-annual swaps") + ", convention " +
                 std::to_string(convention) + ", " + shortEnd.second);
    auto sheets = CalcSheets(zctest::CurveBook(c, convention));
    const Rows& check = sheets["Check"];
    // 1e-10 of the notional of 1,000,000.
    for (size_t i = 0; i < c.deposits.size(); ++i) EXPECT_LE(std::fabs(Number(Cell(check, i, 0))), 1e-4) << "deposit " << i;
    for (size_t i = 0; i < c.swaps.size(); ++i) EXPECT_LE(std::fabs(Number(Cell(check, i, 1))), 1e-4) << "swap " << i + 1;
  }
}

// Deposits from spot to 3 and 6 months, one 1-year swap of 3.2% from spot four days after
// the value date: the curve's 1-year zero rate was 3.99%, and the swap 3.9998% par on it
// (worth 76,878 on 10 million); with a deposit from the value date to spot, 3.2000%.
TEST_F(ZeroCurveThroughHost, SwapsFromSpotPriceAtParWithOrWithoutADepositToSpot) {
  const std::string book = "[In]\nA1: 45663\nB1: 45753\nC1: 0.031\nD1: 3\nE1: TRUE\n"
                           "A2: 45663\nB2: 45844\nC2: 0.0315\nD2: 3\nE2: TRUE\n"
                           "A3: 45659\nB3: 45663\nC3: 0.0305\nD3: 3\nE3: TRUE\n"
                           "G1: 1\nH1: 46028\nI1: 0.032\nJ1: TRUE\n"
                           "L1: 45659\nL2: 45659\nL3: 45663\nL4: 46028\n"
                           "[Curve]\nA1:D5: {=oZCcash_swap(45659,In!A1:E2,In!G1:J1,2,1,4,1,)}\n"
                           "F1:I5: {=oZCcash_swap(45659,In!A1:E3,In!G1:J1,2,1,4,1,)}\n"
                           "[Check]\n"
                           "A1: =oSWPir1_Price(1,In!L1:L4,0.032,1,1,4,0,0,1,1,4,10000000,2,1,1,Curve!B1:D5,,1)\n"
                           "A2: =oSWPir1_Price(1,In!L1:L4,0.032,1,1,4,0,0,1,1,4,10000000,2,1,1,Curve!B1:D5,,9)\n"
                           "B1: =oSWPir1_Price(1,In!L1:L4,0.032,1,1,4,0,0,1,1,4,10000000,2,1,1,Curve!G1:I5,,1)\n"
                           "B2: =oSWPir1_Price(1,In!L1:L4,0.032,1,1,4,0,0,1,1,4,10000000,2,1,1,Curve!G1:I5,,9)\n";
  auto sheets = CalcSheets(book);
  const Rows& curve = sheets["Curve"];
  const Rows& check = sheets["Check"];
  // The 1-year point of the spot deposits: the 3-month deposit's rate from the value date
  // to spot, then the swap's par equation.
  const double z0 = std::pow(1.0 + 0.031 * 90 / 360.0, 365.0 / 90) - 1.0;
  const double df1 = std::pow(1.0 + z0, -4 / 365.0) / (1.0 + 0.032 * 365 / 365.0);
  EXPECT_EQ("46028", Cell(curve, 2, 1));
  EXPECT_NEAR(df1, Number(Cell(curve, 2, 3)), 1e-15);
  EXPECT_NEAR(0.0319978825, Number(Cell(curve, 2, 2)), 1e-10);
  // The same rate from the par equation's factor: annual compounding on Act/365 over the
  // row's 369 days.
  EXPECT_NEAR(std::pow(df1, -365.0 / 369) - 1.0, Number(Cell(curve, 2, 2)), 1e-13);
  for (size_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(c == 0 ? "deposits from spot" : "with a deposit to spot");
    EXPECT_LE(std::fabs(Number(Cell(check, 0, c))), 1e-3);  // 1e-10 of 10 million
    EXPECT_NEAR(0.032, Number(Cell(check, 1, c)), 1e-12);
  }
}

// DF(spot) from the two short deposits; each spot deposit DF(spot) / (1 + R t); each swap
// maturity T_n: DF(T_n) = (DF(spot) - S_n sum_{k<n} tau_k DF(T_k)) / (1 + S_n tau_n) over
// the fixed leg's grid T_k = spot + k periods, tau_k = (T_k - T_(k-1)) / 365. The
// semi-annual grid's half-year points carry no quote of their own; their discount factors
// are taken from the table (the first is the 6-month deposit's pillar).
TEST_F(ZeroCurveThroughHost, DiscountFactorsFollowTheParSwapRecursion) {
  for (const TCurveInputs& c : {zctest::AnnualCurve(), zctest::SemiAnnualCurve()}) {
    SCOPED_TRACE(c.frequency == 1 ? "annual swaps" : "semi-annual swaps");
    auto sheets = CalcSheets(zctest::CurveBook(c));
    const std::vector<TPoint> points = Points(sheets["Curve"]);
    const size_t swapPoints = c.frequency == 1 ? c.swaps.size() : 2 * c.swaps.size() - 1;
    ASSERT_EQ(c.deposits.size() + swapPoints, points.size());
    std::map<double, double> df;  // maturity -> discount factor of the table
    for (const TPoint& p : points) {
      df[p.maturity] = p.discountFactor;
      EXPECT_EQ(p.maturity - c.valueDate, p.days);
      EXPECT_NEAR(std::pow(p.discountFactor, -365.0 / p.days) - 1.0, p.rate, 1e-12);
    }

    const zctest::TDeposit& on = c.deposits[0];
    const zctest::TDeposit& tn = c.deposits[1];
    const double dfSpot = 1.0 / ((1.0 + on.rate * (on.maturity - on.start) / 360.0) *
                                 (1.0 + tn.rate * (tn.maturity - tn.start) / 360.0));
    EXPECT_NEAR(dfSpot, df.at(c.spot), 1e-12);
    for (size_t i = 2; i < c.deposits.size(); ++i) {
      const zctest::TDeposit& d = c.deposits[i];
      EXPECT_NEAR(dfSpot / (1.0 + d.rate * (d.maturity - d.start) / 360.0), df.at(d.maturity), 1e-12) << i;
    }

    const int32_t monthsPerPeriod = c.frequency == 1 ? 12 : 6;
    const int32_t periodsPerSwap = 12 / monthsPerPeriod;
    double annuity = 0.0;  // sum of tau_k DF(T_k) over the grid so far
    int32_t previous = c.spot;
    for (int32_t k = 1; k <= periodsPerSwap * static_cast<int32_t>(c.swaps.size()); ++k) {
      const int32_t t = zctest::SpotPlusMonths(monthsPerPeriod * k);
      const double tau = (t - previous) / 365.0;
      double expected = df.at(t);
      if (k % periodsPerSwap == 0) {
        const zctest::TSwapQuote& q = c.swaps[static_cast<size_t>(k / periodsPerSwap - 1)];
        ASSERT_EQ(q.maturity, t);
        expected = (dfSpot - q.rate * annuity) / (1.0 + q.rate * tau);
        EXPECT_NEAR(expected, df.at(t), 1e-12) << "swap maturing " << t;
      }
      annuity += tau * expected;
      previous = t;
    }
  }
}

// The table has the calling range's rows: the curve's points, then empty texts; a shorter
// range shows the first points.
TEST_F(ZeroCurveThroughHost, TableIsSizedByTheCallingRange) {
  TCurveInputs c = zctest::AnnualCurve();
  c.swaps.resize(3);  // 5 deposits and 3 swaps: 8 points
  std::string book = zctest::CurveBook(c);
  book += "[Sizes]\nA1:D10: {=oZCcash_swap(In!A1,In!A1:E5,In!G1:J3,2,1,4,1,)}\n"
          "F1:I3: {=oZCcash_swap(In!A1,In!A1:E5,In!G1:J3,2,1,4,1,)}\n"
          "K1: =oZCcash_swap(In!A1,In!A1:E5,In!G1:J3,2,1,4,1,)\n";
  auto sheets = CalcSheets(book);
  const Rows& curve = sheets["Curve"];
  const Rows& sizes = sheets["Sizes"];
  for (size_t r = 0; r < 10; ++r)
    for (size_t col = 0; col < 4; ++col) {
      if (r < 8)
        EXPECT_EQ(Cell(curve, r, col), Cell(sizes, r, col)) << r << "," << col;
      else
        EXPECT_EQ("", Cell(sizes, r, col)) << r << "," << col;
    }
  for (size_t r = 0; r < 3; ++r)
    for (size_t col = 0; col < 4; ++col) EXPECT_EQ(Cell(curve, r, col), Cell(sizes, r, 5 + col));
  EXPECT_EQ("1", Cell(sizes, 0, 10));  // one cell: the first point's days
}

// Only the logical TRUE includes a row; a day count is truncated; a time of day on the
// value date is dropped: each of these gives the curve of the plain tables exactly.
TEST_F(ZeroCurveThroughHost, IncludedRowsDayCountsAndValueDate) {
  const TCurveInputs c = zctest::AnnualCurve();
  std::string book = zctest::CurveBook(c);
  // Copies of the tables with an extra row (a 2-month deposit, a 35-year swap) whose
  // include cell holds 1 or the text TRUE, and one deposit's day count 3.9 for 3.
  book += "[Rows]\n";
  for (int r = 1; r <= 5; ++r) {
    const std::string n = std::to_string(r);
    for (const char* col : {"A", "B", "C"}) book += std::string(col) + n + ": =In!" + col + n + "\n";
    book += "D" + n + ": " + (r == 3 ? "3.9" : "3") + "\nE" + n + ": TRUE\n";
  }
  book += "A6: 45357\nB6: 45418\nC6: 0.09\nD6: 3\nE6: 1\n";
  for (int r = 1; r <= 30; ++r) {
    const std::string n = std::to_string(r);
    for (const char* col : {"G", "H", "I"}) book += std::string(col) + n + ": =In!" + col + n + "\n";
    book += "J" + n + ": TRUE\n";
  }
  book += "G31: 35\nH31: 58140\nI31: 0.2\nJ31: \"TRUE\"\n";
  book += "L1:O60: {=oZCcash_swap(In!A1,A1:E6,G1:J31,2,1,4,1,)}\n"
          "Q1:T60: {=oZCcash_swap(In!A1+0.75,In!A1:E5,In!G1:J30,2,1,4,1,)}\n";
  auto sheets = CalcSheets(book);
  const Rows& curve = sheets["Curve"];
  const Rows& rows = sheets["Rows"];
  ASSERT_EQ(35u, Points(curve).size());
  for (size_t r = 0; r < 40; ++r)
    for (size_t col = 0; col < 4; ++col) {
      EXPECT_EQ(Cell(curve, r, col), Cell(rows, r, 11 + col)) << "included rows, " << r << "," << col;
      EXPECT_EQ(Cell(curve, r, col), Cell(rows, r, 16 + col)) << "time of day, " << r << "," << col;
    }
}

// Each fault names itself, in the order the tables are read: the codes first, the cash
// table before the swap table, the settlement offset last.
TEST_F(ZeroCurveThroughHost, FaultsAreNamedInTheirOrder) {
  const std::string inputs = zctest::CurveBook(zctest::AnnualCurve());
  const std::string cash = "In!A1:E5", swaps = "In!G1:J30";
  auto formula = [&](const std::string& c, const std::string& s, const std::string& offset, const std::string& codes) {
    return "oZCcash_swap(In!A1," + c + "," + s + "," + offset + ",1," + codes + ",)";
  };
  struct TCase {
    std::string formula;
    std::string shown;
  };
  const TCase cases[] = {
      {formula("0.05", swaps, "2", "4,1"), "Error - invalid Zero Curve input rate range"},
      {formula("{1,2,3,3,TRUE}", swaps, "2", "4,1"), "Error - invalid Zero Curve input rate range"},
      {formula("In!A1:D5", swaps, "2", "4,1"),
       "Error - The Zero Curve Cash Rate range must be exactly 5 columns wide, and 1 or more rows high"},
      {formula(cash, "0.05", "2", "4,1"), "Error - Invalid Zero Curve input rate range"},
      {formula(cash, "In!G1:K30", "2", "4,1"),
       "Error - The Zero Curve Swap Rate range must be exactly 4 columns wide, and 1 or more rows high"},
      {formula("In!A1:D5", "0.05", "2", "4,9"), "Error - The Frequency must be between 1 and 8, inclusive"},
      {formula("In!A1:D5", "0.05", "2", "14,1"), "Error - the Accrual Basis must be between 1 and 13, inclusive"},
      {formula(cash, "0.05", "-1", "4,1"), "Error - Invalid Zero Curve input rate range"},
      {formula(cash, swaps, "-1", "4,1"), "Error - The Settlement Offset cannot be less than zero"},
      // An included deposit's day count without a basis is refused, naming its row; a row
      // not included is not read (rows 2 and 3 of Rows!A4:E6 hold the codes 0 and 0.5).
      {"oZCcash_swap(In!A1,Rows!A1:E3,In!G1:J30,2,1,4,1,)",
       "Error - the day count of row 2 of the CashCurve must be a code from 1 to 13"},
      {"oZCcash_swap(In!A1,Rows!A4:E6,In!G1:J30,2,1,4,1,)",
       "Error - the day count of row 3 of the CashCurve must be a code from 1 to 13"},
  };
  std::string book = inputs +
                     "[Rows]\nA1: 45355\nB1: 45356\nC1: 0.053\nD1: 3\nE1: TRUE\n"
                     "A2: 45356\nB2: 45357\nC2: 0.053\nD2: 14\nE2: TRUE\n"
                     "A3: 45357\nB3: 45449\nC3: 0.053\nD3: 14\nE3: FALSE\n"
                     "A4: 45355\nB4: 45356\nC4: 0.053\nD4: 3\nE4: TRUE\n"
                     "A5: 45356\nB5: 45357\nC5: 0.053\nD5: 0\nE5: 1\n"
                     "A6: 45357\nB6: 45449\nC6: 0.053\nD6: 0.5\nE6: TRUE\n"
                     "[Out]\n";
  int row = 1;
  for (const TCase& c : cases) book += "A" + std::to_string(row++) + ": =" + c.formula + "\n";
  auto sheets = CalcSheets(book);
  const Rows& out = sheets["Out"];
  row = 0;
  for (const TCase& c : cases) {
    EXPECT_EQ(c.shown, Cell(out, static_cast<size_t>(row), 0)) << c.formula;
    ++row;
  }
}

// Belmund's own refusals show its text, also in the Function Arguments dialog. Empty
// tables on the scratch sheet include no row.
TEST_F(ZeroCurveThroughHost, ModuleTextShowsInTheDialogToo) {
  for (const char* options : {"", "--wizard"})
    EXPECT_EQ("Error - at least one swap rate is needed to build the zero curve",
              Eval("oZCcash_swap(45355,A1:E2,A3:D4,2,1,4,1,)", options))
        << options;
  // An argument's fault is #VALUE! there, as everywhere.
  EXPECT_EQ("#VALUE!", Eval("oZCcash_swap(45355,A1:E2,A3:D4,-1,1,4,1,)", "--wizard"));
  // Without a calling range nothing is bootstrapped.
  EXPECT_EQ("Error - unable to get a reference to the Excel workbook range this function was called from",
            Eval("oZCcash_swap(45355,A1:E2,A3:D4,2,1,4,1,)", "--caller none"));
}

}  // namespace
