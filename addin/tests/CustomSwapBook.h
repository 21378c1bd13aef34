// The sheet the custom-leg and currency swap tests calculate on, and what they read back:
// the deal's dates, two zero curves written into cells (each also one basis point up and
// down), an independent discount factor of each curve written out here, and the rows of
// a cash-flow map as the sheet shows them.
//
// A curve is annually compounded actual/365 zero rates on dated rows (written here as days
// from 13 March 2024), linear in days between its rows and flat beyond them:
// DF(t) = (1 + r(t))^(-days/365) counting the days from the value date the curve is read
// on. The leg functions discount to the settlement date.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "HostSession.h"

namespace swapbook {

using Rows = std::vector<std::vector<std::string>>;

// 13 March 2024; the legs run from 15 March 2024 to 15 March 2029. Stubs at both ends:
// a first coupon on 15 June 2024 and a penultimate one on 15 December 2028, semi-annual
// in between.
constexpr double kValueDate = 45364, kSettlement = 45366, kEffective = 45366, kMaturity = 47192;
constexpr double kFirstCoupon = 45458, kPenultimate = 47102;

struct TCurve {
  std::vector<double> days;   // from the value date
  std::vector<double> rates;  // annually compounded, actual/365

  double Rate(double d) const {
    if (d <= days.front()) return rates.front();
    if (d >= days.back()) return rates.back();
    const std::size_t i = static_cast<std::size_t>(std::upper_bound(days.begin(), days.end(), d) - days.begin());
    const double w = (d - days[i - 1]) / (days[i] - days[i - 1]);
    return rates[i - 1] + w * (rates[i] - rates[i - 1]);
  }
  // From the value date the curve is read on (a curve's rows are dated; its discount
  // factors count the days from that date).
  double DiscountFactor(double date, double valueDate = kValueDate) const {
    const double d = date - valueDate;
    return std::pow(1.0 + Rate(date - kValueDate), -d / 365.0);
  }
  // From the settlement date, as the legs discount.
  double FromSettlement(double date, double settlement = kSettlement, double valueDate = kValueDate) const {
    return DiscountFactor(date, valueDate) / DiscountFactor(settlement, valueDate);
  }
};

inline const TCurve kHomeCurve{{0, 365, 1095, 2191}, {0.040, 0.042, 0.044, 0.046}};
inline const TCurve kAwayCurve{{0, 730, 2191}, {0.025, 0.027, 0.031}};

// Cells of a curve from row 1 down: dates in column `dates`, rates moved by `shift`
// basis points in column `rates`.
inline std::string CurveCells(const TCurve& c, const std::string& dates, const std::string& rates,
                              double shift = 0.0) {
  std::string s;
  for (std::size_t i = 0; i < c.days.size(); ++i) {
    const std::string row = std::to_string(i + 1);
    s += dates + row + ": " + std::to_string(kValueDate + c.days[i]) + "\n" + rates + row + ": " +
         std::to_string(c.rates[i] + shift * 1e-4) + "\n";
  }
  return s;
}

// The deal's dates in A1:A6 (value, settlement, effective, first coupon, penultimate
// coupon, maturity) and A8:A11 (the four without stubs); the home curve in C:D, up one
// basis point in E:F and down in G:H; the away curve in I:J, up in K:L and down in M:N.
inline std::string Inputs() {
  std::string s = "[S]\nA1: 45364\nA2: 45366\nA3: 45366\nA4: 45458\nA5: 47102\nA6: 47192\n"
                  "A8: 45364\nA9: 45366\nA10: 45366\nA11: 47192\n";
  s += CurveCells(kHomeCurve, "C", "D") + CurveCells(kHomeCurve, "E", "F", 1) + CurveCells(kHomeCurve, "G", "H", -1);
  s += CurveCells(kAwayCurve, "I", "J") + CurveCells(kAwayCurve, "K", "L", 1) + CurveCells(kAwayCurve, "M", "N", -1);
  return s;
}

inline std::string Cell(const Rows& rows, std::size_t r, std::size_t c) {
  return r < rows.size() && c < rows[r].size() ? rows[r][c] : "";
}
inline double Num(const Rows& rows, std::size_t r, std::size_t c) { return qvtest::Number(Cell(rows, r, c)); }

// One row of a cash-flow map.
struct TMapRow {
  int period;
  double start, payment, rate, face, coupon, cashFlow, presentValue;
};

// The map shown from (row, col) on, down to its first empty row.
inline std::vector<TMapRow> Map(const Rows& rows, std::size_t row, std::size_t col) {
  std::vector<TMapRow> out;
  for (std::size_t r = row; !Cell(rows, r, col).empty(); ++r)
    out.push_back({static_cast<int>(Num(rows, r, col)), Num(rows, r, col + 1), Num(rows, r, col + 2),
                   Num(rows, r, col + 3), Num(rows, r, col + 4), Num(rows, r, col + 5), Num(rows, r, col + 6),
                   Num(rows, r, col + 7)});
  return out;
}

// The map's cash flows discounted on the curve written out here to the settlement date.
inline double Discounted(const std::vector<TMapRow>& map, const TCurve& curve, double settlement = kSettlement,
                         double valueDate = kValueDate) {
  double pv = 0.0;
  for (const TMapRow& m : map) pv += m.cashFlow * curve.FromSettlement(m.payment, settlement, valueDate);
  return pv;
}

inline void ExpectRelative(double expected, double actual, double tolerance, const std::string& what = "") {
  EXPECT_NEAR(expected, actual, tolerance * std::max(1.0, std::fabs(expected))) << what << ": expected " << expected;
}

}  // namespace swapbook
