// The cap, floor and collar functions through the command-line host, the real add-in and
// Korrint: each optlet of a family-1 cap against Black's formula on terms worked out here
// (so every argument reaches Korrint in its place and code), every output flag of both
// price functions, a collar as cap less floor, the zero-cost collar's strike repricing
// the collar, the maps and dates sized by the calling range, and the refusals.
//
// The zero curve: annually compounded actual/365 zero rates, linear in days between its
// rows and flat beyond them, DF(t) = (1 + r(t))^(-d/365) from the value date.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "KorrintHostSession.h"
#include "tovic/Strings.h"

namespace {

using qvtest::Number;
using qvtest::At;
using qvtest::Cell;
using qvtest::Rows;

// Valued on Friday 15 March 2024.
constexpr double kValueDate = 45366;
const double kCurveDays[] = {0, 365, 730, 1095, 1461, 1826, 2191};
const double kCurveRates[] = {0.030, 0.031, 0.033, 0.035, 0.036, 0.037, 0.038};
constexpr int kCurveRows = 7;
// 16 October 2024 (the day before a period start), 17 July 2025 (a period start),
// 17 January 2028 (a Monday start).
const int kHolidays[] = {45581, 45855, 46769};

// The inputs: the value date in A1, the curve in C1:D7, the holidays in E1:E3; family 2's
// dates in F1:F4 (1 April 2024, a first payment on 17 July 2024, a penultimate one on
// 17 January 2029, maturity 2 April 2029: a stub at each end), twenty notionals stepping
// down in G1:G20, twenty cap and floor strikes in H1:I20, a volatility curve in J1:K3.
const std::string kInputs = [] {
  std::string s = "[S]\nA1: 45366\nF1: 45383\nF2: 45490\nF3: 47135\nF4: 47210\n";
  for (int i = 0; i < kCurveRows; ++i) {
    const std::string n = std::to_string(i + 1);
    s += "C" + n + ": " + std::to_string(kValueDate + kCurveDays[i]) + "\nD" + n + ": " +
         std::to_string(kCurveRates[i]) + "\n";
  }
  for (int i = 0; i < 3; ++i) s += "E" + std::to_string(i + 1) + ": " + std::to_string(kHolidays[i]) + "\n";
  for (int i = 0; i < 20; ++i) {
    const std::string n = std::to_string(i + 1);
    s += "G" + n + ": " + std::to_string(1000000 - 25000 * i) + "\nH" + n + ": " + std::to_string(0.033 + 0.0002 * i) +
         "\nI" + n + ": " + std::to_string(0.029 + 0.0001 * i) + "\n";
  }
  s += "J1: 45366\nK1: 0.24\nJ2: 46096\nK2: 0.21\nJ3: 47210\nK3: 0.19\n";
  return s;
}();

double HandDiscountFactor(double date) {
  const double d = date - kValueDate;
  double r = kCurveRates[kCurveRows - 1];
  if (d <= kCurveDays[0]) {
    r = kCurveRates[0];
  } else {
    for (int i = 1; i < kCurveRows; ++i)
      if (d <= kCurveDays[i]) {
        r = kCurveRates[i - 1] +
            (kCurveRates[i] - kCurveRates[i - 1]) * (d - kCurveDays[i - 1]) / (kCurveDays[i] - kCurveDays[i - 1]);
        break;
      }
  }
  return std::pow(1.0 + r, -d / 365.0);
}

bool IsBusinessDay(int serial) {
  const int weekDay = serial % 7;  // 0 Saturday, 1 Sunday
  return weekDay != 0 && weekDay != 1 && std::find(std::begin(kHolidays), std::end(kHolidays), serial) == std::end(kHolidays);
}
int BusinessDaysBefore(int serial, int n) {
  for (int k = 0; k < n; ++k)
    do --serial;
    while (!IsBusinessDay(serial));
  return serial;
}

// A family-1 deal: a 5-year quarterly cap from 17 April 2024, Act/360 (code 3), modified
// following, paid at period end, built back from maturity, on the curve with holidays.
struct TCap1 {
  int optionType = 1;
  std::string strike = "0.032";
  int accrual = 3;
  int busDay = 3;
  int timing = 2;
  std::string Arguments() const {
    return std::to_string(optionType) + ",A1,45399,47225,1000000," + strike + ",3," + std::to_string(accrual) + "," +
           std::to_string(busDay) + ",1,0.22,2," + std::to_string(timing) + ",0.031,C1:D7,C1:D7,E1:E3";
  }
  std::string Price(int output) const { return "oIRcap1_Price(" + Arguments() + "," + std::to_string(output) + ")"; }
  std::string Map() const { return "oIRcap1_CFM(" + Arguments() + ")"; }
};

// A family-2 deal on the inputs' dates, notionals, strikes and volatility curve, with a
// 2-day reset offset.
struct TCap2 {
  int optionType = 1;
  std::string strike = "H1:I20";
  std::string Arguments() const {
    return std::to_string(optionType) + ",A1,F1:F4,G1:G20," + strike + ",2,3,3,3,2,J1:K3,2,2,0.031,C1:D7,C1:D7,E1:E3";
  }
  std::string Price(int output) const { return "oIRcap2_Price(" + Arguments() + "," + std::to_string(output) + ")"; }
  std::string Map() const { return "oIRcap2_CFM(" + Arguments() + ")"; }
};

class CapFloorThroughHost : public qvtest::KorrintHostSession {
 protected:
  Rows Calc(const std::string& lines) { return CalcCsv(kInputs + lines); }
};

void ExpectRelative(double expected, double actual, double tolerance) {
  EXPECT_NEAR(expected, actual, tolerance * std::max(1.0, std::fabs(expected))) << "expected " << expected;
}

TEST_F(CapFloorThroughHost, RegisteredAsDescribed) {
  struct Row {
    const char* name;
    const char* type;
  } rows[] = {{"oIRcap1_Price", "RJPPPBRJJJJBJJRRRRJ"}, {"oIRcap1_ZCC", "RJBPPPBBJJJJBJBRRRR"},
              {"oIRcap2_Price", "RJPRRRJJJJJRJJRRRRJ"}, {"oIRcap2_ZCC", "RJBPRRRJJJJJRJJRRRR"},
              {"oIRcap1_CFM", "RJPPPBRJJJJBJJRRRR"},    {"oIRcap2_CFM", "RJPRRRJJJJJRJJRRRR"},
              {"oIRcap2_Dates", "RPPPPPJJJJJR"}};
  for (const Row& r : rows) ExpectDescribed(r.name, r.type);
  // Without the IRO module the functions are not offered.
  WriteSettings("");
  EXPECT_EQ(std::string::npos, Run("functions").find("oIRcap"));
}

// Every optlet of the map, each figure Black's formula on the optlet's forward from its
// reset to its period end (Act/360), its accrual, its time to reset and its discount
// factor, all worked out here from the curve's rows and the calendar; the price is their
// sum.
TEST_F(CapFloorThroughHost, EachOptletIsBlacksFormulaOnTheSheetsCurve) {
  for (int type : {1, 2}) {
    SCOPED_TRACE(type == 1 ? "cap" : "floor");
    TCap1 cap;
    cap.optionType = type;
    const Rows rows = Calc("A40:O60: {=" + cap.Map() + "}\nA62: =" + cap.Price(1) + "\n");
    double sum = 0.0;
    for (size_t i = 0; i < 20; ++i) {
      SCOPED_TRACE(i);
      const size_t r = 39 + i;
      EXPECT_EQ(Cell(rows, r, 0), std::to_string(i + 1));
      const double reset = At(rows, r, 1), end = At(rows, r, 2), days = At(rows, r, 3);
      const double start = end - days;
      EXPECT_EQ(reset, start);  // no reset offset in family 1
      EXPECT_EQ(At(rows, r, 4), reset - kValueDate);
      EXPECT_EQ(At(rows, r, 5), 0.032);
      const double forward = (HandDiscountFactor(reset) / HandDiscountFactor(end) - 1.0) * 360.0 / (end - reset);
      ExpectRelative(forward, At(rows, r, 6), 1e-12);
      EXPECT_EQ(At(rows, r, 7), 1e6);
      ExpectRelative(HandDiscountFactor(end), At(rows, r, 8), 1e-13);
      const double value =
          1e6 * days / 360.0 * HandDiscountFactor(end) * qvtest::BlackValue(type == 1, forward, 0.032, 0.22, (reset - kValueDate) / 365.0);
      EXPECT_NEAR(At(rows, r, 9), value, 1e-9 * 1e6 * days / 360.0);
      EXPECT_EQ(Cell(rows, r, 14), type == 1 ? "CAP" : "FLOOR");
      sum += At(rows, r, 9);
    }
    // The 21st row of the range is beyond the strip: empty texts.
    for (size_t c = 0; c < 15; ++c) EXPECT_EQ(Cell(rows, 59, c), "") << c;
    ExpectRelative(sum, At(rows, 61, 0), 1e-12);
  }
}

// Flags 0 to 5 of both price functions, for a cap, a floor and a collar: flag 0 is the
// column of the five, a collar is the cap less the floor figure by figure, and flag 6 is
// the message.
TEST_F(CapFloorThroughHost, EveryOutputFlagAndTheCollarAsCapLessFloor) {
  std::string lines;
  for (int family = 0; family < 2; ++family) {
    for (int type = 1; type <= 3; ++type) {
      for (int flag = 0; flag <= 6; ++flag) {
        const std::string col(1, static_cast<char>('A' + flag));
        const int top = 40 + 6 * (3 * family + type - 1);
        std::string formula;
        if (family == 0) {
          TCap1 c;
          c.optionType = type;
          c.strike = "{0.034,0.029}";
          formula = c.Price(flag);
        } else {
          TCap2 c;
          c.optionType = type;
          formula = c.Price(flag);
        }
        lines += col + std::to_string(top) + ":" + col + std::to_string(top + 4) + ": {=" + formula + "}\n";
      }
    }
  }
  const Rows rows = Calc(lines);
  for (int family = 0; family < 2; ++family) {
    SCOPED_TRACE(family == 0 ? "family 1" : "family 2");
    double figures[3][5];
    for (int type = 1; type <= 3; ++type) {
      SCOPED_TRACE(type);
      const size_t top = 39 + 6 * (3 * family + type - 1);
      for (int i = 0; i < 5; ++i) {
        figures[type - 1][i] = At(rows, top + i, 0);
        EXPECT_EQ(Cell(rows, top, 1 + i), Cell(rows, top + i, 0)) << "flag " << i + 1;
      }
      EXPECT_EQ(Cell(rows, top, 6), "Error - the Output value must be between 0 and 5, inclusive");
      EXPECT_GT(figures[type - 1][0], 0.0);
    }
    for (int i = 0; i < 5; ++i)
      ExpectRelative(figures[0][i] - figures[1][i], figures[2][i], 1e-12);
  }
}

// The map of family 2 (its stubs, a 2-day reset offset on the holidays, the notional and
// strikes of each period) sums to its price; a collar map alternates a cap and a floor row,
// the floor's figures negated, as many of each as the calling range has room for.
TEST_F(CapFloorThroughHost, MapsAreSizedByTheCallingRangeAndSumToThePrice) {
  TCap2 cap, floor, collar;
  floor.optionType = 2;
  collar.optionType = 3;
  TCap1 collar1;
  collar1.optionType = 3;
  collar1.strike = "{0.034,0.029}";
  const Rows rows = Calc("A40:P62: {=" + cap.Map() + "}\nA64: =" + cap.Price(1) + "\nA65: =" + floor.Price(1) +
                         "\nA70:P76: {=" + collar.Map() + "}\nA80:P84: {=" + floor.Map() + "}\nA90:O95: {=" +
                         collar1.Map() + "}\n");
  double sum = 0.0;
  for (size_t i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    const size_t r = 39 + i;
    EXPECT_EQ(At(rows, r, 8), 1000000 - 25000 * static_cast<double>(i));          // face value
    EXPECT_NEAR(At(rows, r, 6), 0.033 + 0.0002 * static_cast<double>(i), 1e-12);  // strike
    // The reset two business days before the period start, weekends and holidays skipped.
    EXPECT_EQ(At(rows, r, 1), BusinessDaysBefore(static_cast<int>(At(rows, r, 2)), 2));
    sum += At(rows, r, 10);
  }
  EXPECT_EQ(At(rows, 39, 2), 45383);   // the first stub starts on the effective date
  EXPECT_EQ(At(rows, 39, 3), 45490);   // and pays on the first payment date
  EXPECT_EQ(At(rows, 58, 3), 47210);   // the last stub pays at maturity
  for (size_t r = 59; r < 62; ++r)
    for (size_t c = 0; c < 16; ++c) EXPECT_EQ(Cell(rows, r, c), "") << r << "," << c;
  ExpectRelative(sum, At(rows, 63, 0), 1e-12);

  // Seven rows: four cap rows and three floor rows, in turn, each leg numbered from 1.
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const size_t r = 69 + i, leg = i / 2;
    const bool capRow = i % 2 == 0;
    EXPECT_EQ(Cell(rows, r, 0), std::to_string(leg + 1));
    EXPECT_EQ(Cell(rows, r, 15), capRow ? "CAP" : "FLOOR");
    if (capRow) {
      EXPECT_EQ(Cell(rows, r, 10), Cell(rows, 39 + leg, 10));
    } else {
      EXPECT_EQ(At(rows, r, 10), -At(rows, 79 + leg, 10));
      EXPECT_EQ(At(rows, r, 9), At(rows, 79 + leg, 9));  // the discount factor as written
    }
  }
  // A floor map entered in five rows shows its first five optlets.
  EXPECT_EQ(Cell(rows, 83, 0), "5");
  // Family 1's collar map shows the payment date in its third column for both legs.
  for (size_t r = 89; r < 95; ++r) EXPECT_GT(At(rows, r, 2), At(rows, r, 1));
  EXPECT_EQ(Cell(rows, 89, 2), Cell(rows, 90, 2));
}

TEST_F(CapFloorThroughHost, TheZeroCostCollarsStrikeRepricesTheCollar) {
  // A known cap strike and a premium: the floor strike; a known floor strike: the cap's.
  const Rows rows = Calc(
      "A40: =oIRcap1_ZCC(1,0,A1,45399,47225,1000000,0.036,3,3,3,1,0.22,2,2,0.031,C1:D7,C1:D7,E1:E3)\n"
      "B40: 0.036\nC40: =A40\n"
      "A41: =oIRcap1_Price(3,A1,45399,47225,1000000,B40:C40,3,3,3,1,0.22,2,2,0.031,C1:D7,C1:D7,E1:E3,1)\n"
      "A42: =oIRcap2_ZCC(2,-1500,A1,F1:F4,G1:G20,0.03,2,3,3,3,2,J1:K3,2,2,0.031,C1:D7,C1:D7,E1:E3)\n"
      "B42: =A42\nC42: 0.03\n"
      "A43: =oIRcap2_Price(3,A1,F1:F4,G1:G20,B42:C42,2,3,3,3,2,J1:K3,2,2,0.031,C1:D7,C1:D7,E1:E3,1)\n"
      "A44: =oIRcap1_ZCC(1,1e9,A1,45399,47225,1000000,0.036,3,3,3,1,0.22,2,2,0.031,C1:D7,C1:D7,E1:E3)\n");
  EXPECT_GT(At(rows, 39, 0), 0.0);
  EXPECT_NEAR(At(rows, 40, 0), 0.0, 1e-6);
  EXPECT_GT(At(rows, 41, 0), 0.0);
  EXPECT_NEAR(At(rows, 42, 0), -1500.0, 1e-6);
  EXPECT_EQ(Cell(rows, 43, 0), "Error - no floor strike between 0.000001 and 100000 gives the collar the target premium");
}

TEST_F(CapFloorThroughHost, DatesAreTwoColumnsSizedByTheCallingRange) {
  const Rows rows = Calc("A40:D45: {=oIRcap2_Dates(A1,45383,45490,47135,47210,2,3,3,2,2,E1:E3)}\n"
                         "A50:B73: {=oIRcap2_Dates(A1,45383,45490,47135,47210,2,3,3,2,2,E1:E3)}\n"
                         "A80:P101: {=" + TCap2().Map() + "}\n");
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(Cell(rows, 39 + i, 0), Cell(rows, 79 + i, 1));
    EXPECT_EQ(Cell(rows, 39 + i, 1), Cell(rows, 79 + i, 3));
    EXPECT_EQ(Cell(rows, 39 + i, 2), "#N/A");  // two columns, whatever the range's width
  }
  for (size_t i = 0; i < 24; ++i) EXPECT_EQ(Cell(rows, 49 + i, 0) == "", i >= 20) << i;
}

// Built forward (ResetCycle 1) from a month's end, every period starts where the last one
// ended: from 31 May 2024 monthly the dates roll 30 June, 31 July, 31 August, ... With no
// reset offset each row's reset is its period start, so it must be the last row's end;
// the map of a monthly forward cap likewise, its optlets summing to the price.
TEST_F(CapFloorThroughHost, PeriodsBuiltForwardFromAMonthsEndLeaveNoDayUncovered) {
  const std::string cap = "1,A1,45443,47999,1000000,0.02644,4,2,3,1,0.6968,1,2,0.029621,C1:D7,C1:D7,";
  const Rows rows = Calc("A40:B123: {=oIRcap2_Dates(45390,45443,,,47999,0,4,3,1,2,)}\n"
                         "A130:O213: {=oIRcap1_CFM(" + cap + ")}\nA215: =oIRcap1_Price(" + cap + ",1)\n");
  EXPECT_EQ(At(rows, 39, 0), 45443);  // 31 May 2024
  EXPECT_EQ(At(rows, 40, 0), 45471);  // 30 June, a Sunday, modified following: 28 June
  EXPECT_EQ(At(rows, 40, 1), 45504);  // 31 July, where the next period starts
  double sum = 0.0;
  for (size_t i = 0; i < 84; ++i) {
    SCOPED_TRACE(i);
    const size_t r = 129 + i;
    if (i > 0) {
      EXPECT_EQ(At(rows, 39 + i, 0), At(rows, 38 + i, 1));
      EXPECT_EQ(At(rows, r, 2) - At(rows, r, 3), At(rows, r - 1, 2));  // start = the last end
    }
    sum += At(rows, r, 9);
  }
  EXPECT_EQ(At(rows, 122, 1), 47998);  // Saturday 31 May 2031, modified following: 30 May
  ExpectRelative(sum, At(rows, 214, 0), 1e-12);
}

// Every cap, floor, collar and barrier function refuses a notional of 0 or below by its
// argument's name (none can say the strip is sold); a zero-cost collar with no optlet left
// to pay has no strike to give.
TEST_F(CapFloorThroughHost, ANotionalOfZeroOrBelowIsRefusedByItsName) {
  const std::string tail = ",0.032,3,3,3,1,0.22,2,2,0.031,C1:D7,C1:D7,E1:E3";
  const std::string family2 = ",H1:I20,2,3,3,3,2,J1:K3,2,2,0.031,C1:D7,C1:D7,E1:E3";
  struct TCase {
    std::string formula;
    const char* text;
  } const cases[] = {
      {"oIRcap1_Price(1,A1,45399,47225,-1e7" + tail + ",1)", "Error - the NotionalPrincipal must be greater than zero"},
      {"oIRcap1_Price(3,A1,45399,47225,0" + tail + ",1)", "Error - the NotionalPrincipal must be greater than zero"},
      {"oIRcap1_CFM(2,A1,45399,47225,-1" + tail + ")", "Error - the NotionalPrincipal must be greater than zero"},
      {"oIRcap1_ZCC(1,0,A1,45399,47225,0" + tail + ")", "Error - the Notional must be greater than zero"},
      {"oIRcap2_Price(1,A1,F1:F4,-5" + family2 + ",1)", "Error - the NotionalPrincipal must be greater than zero"},
      {"oIRcap2_Price(1,A1,F1:F4,L1:L20" + family2 + ",1)",
       "Error - the NotionalPrincipal must be greater than zero: value 7 is not"},
      {"oIRcap2_CFM(3,A1,F1:F4,L1:L20" + family2 + ")",
       "Error - the NotionalPrincipal must be greater than zero: value 7 is not"},
      {"oIRcap2_ZCC(1,0,A1,F1:F4,0,0.03,2,3,3,3,2,J1:K3,2,2,0.031,C1:D7,C1:D7,E1:E3)",
       "Error - the NotionalPrincipal must be greater than zero"},
      {"oIRbarrier1_Price(1,A1,45399,47225,-1e6,0.03,0.036,3,3,3,1,0.22,2,2,0.031,C1:D7,C1:D7,E1:E3,1)",
       "Error - the NotionalPrincipal must be greater than zero"},
      {"oIRbarrier1_CFM(10,A1,45399,47225,0,0.02,{0.04,0.03},3,3,3,1,0.22,2,2,0.031,C1:D7,C1:D7,E1:E3)",
       "Error - the NotionalPrincipal must be greater than zero"},
      // Valued after maturity: no optlet is left to give the collar its premium.
      {"oIRcap1_ZCC(1,0,47300,45399,47225,1000000" + tail + ")",
       "Error - the collar has no optlet left to pay after the Value Date, so no strike gives it the target premium"},
  };
  std::string book;
  for (int i = 0; i < 20; ++i) book += "L" + std::to_string(i + 1) + ": " + (i == 6 ? "0" : "1000000") + "\n";
  for (size_t i = 0; i < std::size(cases); ++i) book += "A" + std::to_string(40 + i) + ": =" + cases[i].formula + "\n";
  const Rows rows = Calc(book);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Cell(rows, 39 + i, 0), cases[i].text) << cases[i].formula;
}

// OptionType outside 1 to 3 (the strike functions: 1 or 2), a day count or business-day
// code out of range are refused by the argument's name before Korrint is called; Korrint's
// own message shows for what it refuses; a map without a calling range shows the
// pointer-conversion text.
TEST_F(CapFloorThroughHost, RefusalsNameTheArgument) {
  TCap1 type0, type4, accrual, busDay, lateEffective;
  type0.optionType = 0;
  type4.optionType = 4;
  accrual.accrual = 14;
  busDay.busDay = 9;
  const std::string book = "A40: =" + type0.Price(1) + "\nA41: =" + type4.Price(1) + "\nA42: =" + accrual.Price(1) +
                           "\nA43: =" + busDay.Price(1) + "\nA44: =" + type4.Map() +
                           "\nA45: =oIRcap1_ZCC(3,0,A1,45399,47225,1000000,0.036,3,3,3,1,0.22,2,2,0.031,C1:D7,C1:D7,)"
                           "\nA46: =oIRcap1_Price(1,A1,47225,45399,1000000,0.03,3,3,3,1,0.22,2,2,0.031,C1:D7,C1:D7,,1)"
                           "\nA47: =oIRcap2_Price(1,A1,F1:F3,G1:G20,H1:I20,2,3,3,3,2,J1:K3,2,2,0.031,C1:D7,C1:D7,,1)"
                           "\nA48: =oIRcap1_Price(1,A1,45399,47225,1000000,0.03,3,3,3,1,-0.2,2,2,0.031,C1:D7,C1:D7,,1)"
                           "\nA49: =oIRcap2_Dates(A1,45383,45490,47135,47210,2,3,0,2,2,)\n";
  const Rows rows = Calc(book);
  EXPECT_EQ(Cell(rows, 39, 0), "Error - OptionType must be between 1 and 3, inclusive");
  EXPECT_EQ(Cell(rows, 40, 0), "Error - OptionType must be between 1 and 3, inclusive");
  EXPECT_EQ(Cell(rows, 41, 0), STR_InvalidAccrualBasis);
  EXPECT_EQ(Cell(rows, 42, 0), "Error - BusDayConv must be between 1 and 8, inclusive");
  EXPECT_EQ(Cell(rows, 43, 0), "Error - OptionType must be between 1 and 3, inclusive");
  EXPECT_EQ(Cell(rows, 44, 0), "Error - OptionType must be either 1 or 2");
  // Named as the function calls the dates, not as the rate instrument Korrint builds of them.
  EXPECT_EQ(Cell(rows, 45, 0), "Error - the MaturityDate must not be before the EffectiveDate");
  EXPECT_EQ(Cell(rows, 46, 0), "Error - the Dates parameter must be a range containing either two or four cells");
  EXPECT_EQ(Cell(rows, 47, 0), STR_NegativeVolatilityError);
  EXPECT_EQ(Cell(rows, 48, 0), "Error - BusDayConv must be between 1 and 8, inclusive");

  EXPECT_EQ(STR_PointerConversionFailure, Eval(TCap1().Map(), "--caller none"));
  EXPECT_EQ("#VALUE!", Eval(TCap1().Map(), "--caller none --wizard"));
  EXPECT_EQ(STR_PointerConversionFailure,
            Eval("oIRcap2_Dates(45366,45383,45490,47135,47210,2,3,3,2,2,)", "--caller none"));
}

}  // namespace
