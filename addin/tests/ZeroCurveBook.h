// The deposits and par swaps of the zero-curve tests, and the workbook that bootstraps
// them with oZCcash_swap and prices every input on the returned curve.
//
// Value date Monday 4 March 2024, spot two business days later (Wednesday 6 March).
// Deposits on actual/360: overnight, tomorrow-next, and 1, 3 and 6 months from spot. Par
// swaps from spot to each anniversary, fixed leg on actual/365 Fixed. Unless a book asks
// for another convention no date is adjusted (business-day convention 1), so every
// payment date is a pillar of the curve.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tovic/TamberDate.h"

namespace zctest {

struct TDeposit {
  int32_t start;
  int32_t maturity;
  double rate;  // actual/360
};

struct TSwapQuote {
  int32_t maturity;
  double rate;  // par, fixed leg actual/365 Fixed
};

struct TCurveInputs {
  int32_t valueDate = 0;
  int32_t spot = 0;
  int32_t frequency = 1;  // swap frequency code of the fixed leg (1 annual, 2 semi-annual)
  std::vector<TDeposit> deposits;
  std::vector<TSwapQuote> swaps;
};

inline int32_t Ymd(int32_t y, int32_t m, int32_t d) { return CTamberDate::SerialFromYMD(y, m, d); }
// Spot (6 March 2024) plus a whole number of months; the 6th exists in every month.
inline int32_t SpotPlusMonths(int32_t months) { return Ymd(2024 + (2 + months) / 12, (2 + months) % 12 + 1, 6); }

// The deposits before the spot date: an overnight and a tomorrow-next one, none (every
// deposit starts on the spot date), one from the value date to the spot date, or an
// overnight one alone.
enum class TShortEnd { OvernightAndTomorrowNext, None, ValueDateToSpot, OvernightOnly };

inline TCurveInputs Inputs(int32_t frequency, int32_t years, TShortEnd shortEnd = TShortEnd::OvernightAndTomorrowNext) {
  TCurveInputs c;
  c.valueDate = Ymd(2024, 3, 4);
  c.spot = Ymd(2024, 3, 6);
  c.frequency = frequency;
  switch (shortEnd) {
    case TShortEnd::OvernightAndTomorrowNext:
      c.deposits = {{c.valueDate, c.valueDate + 1, 0.0530}, {c.valueDate + 1, c.spot, 0.0531}};
      break;
    case TShortEnd::None:
      break;
    case TShortEnd::ValueDateToSpot:
      c.deposits = {{c.valueDate, c.spot, 0.0531}};
      break;
    case TShortEnd::OvernightOnly:
      c.deposits = {{c.valueDate, c.valueDate + 1, 0.0530}};
      break;
  }
  for (const TDeposit& d : {TDeposit{c.spot, SpotPlusMonths(1), 0.0532}, TDeposit{c.spot, SpotPlusMonths(3), 0.0535},
                            TDeposit{c.spot, SpotPlusMonths(6), 0.0530}})
    c.deposits.push_back(d);
  for (int32_t n = 1; n <= years; ++n)
    c.swaps.push_back({SpotPlusMonths(12 * n), 0.0520 - 0.0110 * (1.0 - std::exp(-n / 6.0)) + 0.0002 * n});
  return c;
}

// 5 deposits and 30 annual swaps (the curve QuantLib bootstraps beside ours), and 5
// deposits and 10 semi-annual swaps (whose 6-month grid point comes from the deposits).
inline TCurveInputs AnnualCurve(TShortEnd shortEnd = TShortEnd::OvernightAndTomorrowNext) {
  return Inputs(1, 30, shortEnd);
}
inline TCurveInputs SemiAnnualCurve(TShortEnd shortEnd = TShortEnd::OvernightAndTomorrowNext) {
  return Inputs(2, 10, shortEnd);
}

inline std::string Num(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Sheet In: the cash table in A:E, the swap table in G:J (both with include cells TRUE).
// Sheet Curve: the curve in A1:D60 (days, maturity, zero rate, discount factor); its zero
// curve for the other functions is Curve!B1:D60.
// Sheet Check: column A prices deposit i (its value per 1,000,000 of notional on the
// curve: the discounted repayment less the discounted loan); column B prices swap i with
// oSWPir1_Price at its quoted rate, both legs on the curve, settled on the value date.
// `convention` is the business-day convention of the curve's swap dates and of both
// legs of the priced swaps (1: no date adjusted).
inline std::string CurveBook(const TCurveInputs& c, int32_t convention = 1) {
  std::string s = "[In]\n";
  for (size_t i = 0; i < c.deposits.size(); ++i) {
    const std::string r = std::to_string(i + 1);
    const TDeposit& d = c.deposits[i];
    s += "A" + r + ": " + std::to_string(d.start) + "\nB" + r + ": " + std::to_string(d.maturity) + "\nC" + r +
         ": " + Num(d.rate) + "\nD" + r + ": 3\nE" + r + ": TRUE\n";
  }
  for (size_t i = 0; i < c.swaps.size(); ++i) {
    const std::string r = std::to_string(i + 1);
    s += "G" + r + ": " + std::to_string(i + 1) + "\nH" + r + ": " + std::to_string(c.swaps[i].maturity) + "\nI" + r +
         ": " + Num(c.swaps[i].rate) + "\nJ" + r + ": TRUE\n";
  }
  const std::string v = std::to_string(c.valueDate);
  const std::string cashRows = std::to_string(c.deposits.size()), swapRows = std::to_string(c.swaps.size());
  const std::string freq = std::to_string(c.frequency);
  const std::string bdc = std::to_string(convention);
  s += "[Curve]\nA1:D60: {=oZCcash_swap(" + v + ",In!A1:E" + cashRows + ",In!G1:J" + swapRows + ",2," + bdc + ",4," +
       freq + ",)}\n[Check]\n";
  for (size_t i = 0; i < c.deposits.size(); ++i) {
    const std::string r = std::to_string(i + 1);
    s += "A" + r + ": =1000000*(oGetDiscountFactor(" + v + ",In!B" + r + ",Curve!B1:D60,1)*(1+In!C" + r +
         "*(In!B" + r + "-In!A" + r + ")/360)-oGetDiscountFactor(" + v + ",In!A" + r + ",Curve!B1:D60,1))\n";
  }
  for (size_t i = 0; i < c.swaps.size(); ++i) {
    const std::string r = std::to_string(i + 1);
    s += "C" + r + ": " + v + "\nD" + r + ": " + v + "\nE" + r + ": " + std::to_string(c.spot) + "\nF" + r +
         ": =In!H" + r + "\n";
    s += "B" + r + ": =oSWPir1_Price(1,C" + r + ":F" + r + ",In!I" + r + "," + freq + "," + bdc + ",4,0,0," + freq +
         "," + bdc + ",4,1000000,2,1,1,Curve!B1:D60,,1)\n";
  }
  return s;
}

}  // namespace zctest
