// The custom interest-rate swap leg functions (stub dates, dated schedules, separate reset
// and payment frequencies, reset offsets, per-use day counts, reset-date lists) through
// the command-line host, the real add-in and Belmund: without stubs each is the vanilla
// leg function; with stubs at both ends the schedule is the one asked for, the fixed
// coupons are the hand's and every price is its cash-flow map discounted here; the risk
// figures are the leg repriced on curves moved by hand; every output flag, the tables'
// sizes, and the argument and module failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CustomSwapBook.h"
#include "HostSession.h"
#include "tovic/Strings.h"

namespace {

using namespace swapbook;

// One leg's terms and the formulas of every family on them. A floating leg is quarterly
// actual/360 unless told otherwise, a fixed one semi-annual actual/365.
struct TLeg {
  bool stubs = false;  // first and penultimate coupons on 15 June 2024 and 15 December 2028
  std::string pastRate = "0.04", margin = "10", notional = "1000000", couponRate = "0.045";
  int notionalPayment = 2, resetFrequency = 3, paymentFrequency = 3, businessDays = 1, dayCount = 3;
  int resetOffset = 0, dateGeneration = 1;
  std::string dayCounts;  // family 3's AccrualBasis; empty: dayCount
  std::string curve = "C1:D4", holidays = "";
  std::string value = "A1", settlement = "A2";

  static std::string N(int v) { return std::to_string(v); }
  std::string Tail(int output) const { return output < 0 ? "" : "," + N(output); }
  std::string SixDates() const { return value + "," + settlement + ",A3," + (stubs ? "A4,A5" : ",") + ",A6"; }
  std::string Codes3() const { return dayCounts.empty() ? N(dayCount) : dayCounts; }
  std::string Market() const { return N(dateGeneration) + ",1," + curve + "," + holidays; }

  // Family 1: no stubs.
  std::string Floating1(const char* f, int output = -1) const {
    return std::string(f) + "(" + value + "," + settlement + ",A3,A6," + pastRate + "," + margin + "," + notional + "," +
           N(notionalPayment) + "," + N(paymentFrequency) + "," + N(businessDays) + "," + N(dayCount) + "," +
           Market() + Tail(output) + ")";
  }
  std::string Fixed1(const char* f, int output = -1) const {
    return std::string(f) + "(" + value + "," + settlement + ",A3,A6," + couponRate + "," + notional + "," + N(notionalPayment) +
           "," + N(paymentFrequency) + "," + N(businessDays) + "," + N(dayCount) + "," + Market() + Tail(output) + ")";
  }
  // Family 2: six dates, one day count, the payment frequency for the resets.
  std::string Floating2(const char* f, int output = -1) const {
    return std::string(f) + "(" + SixDates() + "," + pastRate + "," + margin + "," + notional + "," +
           N(notionalPayment) + "," + N(paymentFrequency) + "," + N(businessDays) + "," + N(dayCount) + "," +
           Market() + Tail(output) + ")";
  }
  std::string Fixed2(const char* f, int output = -1) const {
    return std::string(f) + "(" + SixDates() + "," + couponRate + "," + notional + "," + N(notionalPayment) + "," +
           N(paymentFrequency) + "," + N(businessDays) + "," + N(dayCount) + "," + Market() + Tail(output) + ")";
  }
  // Family 3: the price of a floating leg takes its dates as one range.
  std::string FloatingPrice3(const char* f, int output) const {
    return std::string(f) + "(" + value + "," + settlement + "," + (stubs ? "A3:A6" : "A10:A11") + "," + pastRate + "," + margin +
           "," + notional + "," + N(notionalPayment) + "," + N(resetFrequency) + "," + N(paymentFrequency) + "," +
           N(businessDays) + "," + Codes3() + "," + N(resetOffset) + "," + Market() + "," + N(output) + ")";
  }
  std::string FloatingMap3(const char* f = "oSWPir3_CFM_FL") const {
    return std::string(f) + "(" + SixDates() + "," + pastRate + "," + margin + "," + notional + "," +
           N(notionalPayment) + "," + N(resetFrequency) + "," + N(paymentFrequency) + "," + N(businessDays) + "," +
           Codes3() + "," + N(resetOffset) + "," + Market() + ")";
  }
  std::string Fixed3(const char* f, int output = -1) const {
    return std::string(f) + "(" + SixDates() + "," + couponRate + "," + notional + "," + N(notionalPayment) + "," +
           N(paymentFrequency) + "," + N(businessDays) + "," + Codes3() + "," + Market() + Tail(output) + ")";
  }
  std::string Dates2(int output) const {
    return "oSWPir2_Dates(" + SixDates() + "," + N(paymentFrequency) + "," + N(businessDays) + "," +
           N(dateGeneration) + "," + holidays + "," + N(output) + ")";
  }
  std::string Dates3(int output) const {
    return "oSWPir3_Dates(" + SixDates() + "," + N(resetFrequency) + "," + N(paymentFrequency) + "," +
           N(businessDays) + "," + N(resetOffset) + "," + N(dateGeneration) + "," + holidays + "," + N(output) + ")";
  }
};

TLeg FixedLeg() {
  TLeg leg;
  leg.resetFrequency = leg.paymentFrequency = 2;
  leg.dayCount = 4;
  return leg;
}

class CustomLegsThroughHost : public qvtest::HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    UseBelmund(false);
  }
  Rows Calc(const std::string& lines) { return CalcCsv(Inputs() + lines); }

  // The formulas each entered over `rows` rows of one column from P on (a table over
  // `columns` columns); returns the sheet.
  Rows Beside(const std::vector<std::string>& formulas, int rows, int columns = 1) {
    std::string lines;
    for (std::size_t i = 0; i < formulas.size(); ++i) {
      const std::string top = std::to_string(1 + i * (rows + 1)), bottom = std::to_string((i + 1) * (rows + 1) - 1);
      lines += "P" + top + ":" + Column(15 + columns - 1) + bottom + ": {=" + formulas[i] + "}\n";
    }
    return Calc(lines);
  }
  static std::string Column(std::size_t c) {
    return c < 26 ? std::string(1, static_cast<char>('A' + c))
                  : std::string(1, static_cast<char>('A' + c / 26 - 1)) + static_cast<char>('A' + c % 26);
  }
};

TEST_F(CustomLegsThroughHost, RegisteredAsDescribed) {
  struct Row {
    const char* name;
    const char* type;
  } rows[] = {
      {"oSWPir2_Price_FL", "RPPPPPPBRRJJJJJJRRJ"}, {"oSWPir2_Price_FX", "RPPPPPPRRJJJJJJRRJ"},
      {"oSWPir2_CFM_FL", "RPPPPPPBRRJJJJJJRR"},    {"oSWPir2_CFM_FX", "RPPPPPPRRJJJJJJRR"},
      {"oSWPir2_Dates", "RPPPPPPJJJRJ"},           {"oSWPir3_Price_FL", "RPPRRRRJJJJPJJJRRJ"},
      {"oSWPir3_Price_FL2", "RPPRRRRJJJJPJJJRRJ"}, {"oSWPir3_Price_FX", "RPPPPPPRRJJJPJJRRJ"},
      {"oSWPir3_CFM_FL", "RPPPPPPRRRJJJJPJJJRR"},  {"oSWPir3_CFM_FL2", "RPPPPPPRRRJJJJPJJJRR"},
      {"oSWPir3_CFM_FX", "RPPPPPPRRJJJPJJRR"},     {"oSWPir3_Dates", "RPPPPPPJJJJJRJ"},
      {"oSWPccy_Price", "RRRRRRRBBBRRJRRRR"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string d = Run(std::string("describe ") + r.name);
    EXPECT_NE(std::string::npos, d.find(std::string("type:       ") + r.type)) << d;
    EXPECT_NE(std::string::npos, d.find("category:   Quorvane - Swap Pricing")) << d;
  }
  WriteSettings("");
  const std::string offered = Run("functions");
  for (const char* family : {"oSWPir2_", "oSWPir3_", "oSWPccy_"}) EXPECT_EQ(std::string::npos, offered.find(family));
}

// Given no stubs, every function of both families shows what the vanilla leg function
// shows, cell for cell, building forward and backward, with principal flows, adjusted
// dates and a margin.
TEST_F(CustomLegsThroughHost, WithoutStubsEachFamilyIsTheVanillaLeg) {
  for (int dateGeneration : {1, 2}) {
    SCOPED_TRACE(dateGeneration);
    TLeg floating;
    floating.businessDays = 3;
    floating.dateGeneration = dateGeneration;
    TLeg fixed = FixedLeg();
    fixed.businessDays = 3;
    fixed.dateGeneration = dateGeneration;
    struct Case {
      int rows, columns;
      std::vector<std::string> formulas;  // the vanilla one first
    } cases[] = {
        {4, 1,
         {floating.Floating1("oSWPir1_Price_FL", 0), floating.Floating2("oSWPir2_Price_FL", 0),
          floating.FloatingPrice3("oSWPir3_Price_FL", 0), floating.FloatingPrice3("oSWPir3_Price_FL2", 0)}},
        {7, 1,
         {fixed.Fixed1("oSWPir1_Price_FX", 0), fixed.Fixed2("oSWPir2_Price_FX", 0),
          fixed.Fixed3("oSWPir3_Price_FX", 0)}},
        {22, 8,
         {floating.Floating1("oSWPir1_CFM_FL"), floating.Floating2("oSWPir2_CFM_FL"), floating.FloatingMap3(),
          floating.FloatingMap3("oSWPir3_CFM_FL2")}},
        {12, 8, {fixed.Fixed1("oSWPir1_CFM_FX"), fixed.Fixed2("oSWPir2_CFM_FX"), fixed.Fixed3("oSWPir3_CFM_FX")}},
        {22, 3,
         {"oSWPir1_Dates(A1,A2,A3,A6,3,3,0," + std::to_string(dateGeneration) + ",)", floating.Dates2(2),
          floating.Dates3(2)}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.formulas[0]);
      const Rows rows = Beside(c.formulas, c.rows, c.columns);
      EXPECT_FALSE(Cell(rows, 0, 15).empty());
      EXPECT_EQ(std::string::npos, Cell(rows, 0, 15).find("Error")) << Cell(rows, 0, 15);
      for (std::size_t f = 1; f < c.formulas.size(); ++f)
        for (int r = 0; r < c.rows; ++r)
          for (int k = 0; k < c.columns; ++k)
            EXPECT_EQ(Cell(rows, r, 15 + k), Cell(rows, f * (c.rows + 1) + r, 15 + k))
                << c.formulas[f] << " row " << r << " column " << k;
    }
  }
}

// Stubs at both ends: the schedule runs effective, first coupon, semi-annual dates to the
// penultimate coupon, maturity; every fixed coupon is notional x rate x days / 365; every
// floating coupon with its margin is notional x (DF(start) / DF(end) - 1 + margin x
// days / 360), the forward of the curve over the period (reset and accrual on one day
// count); and each leg's value is its map's flows discounted here. Both families, both
// directions of building, principal repaid.
TEST_F(CustomLegsThroughHost, StubsAtBothEndsAreTheScheduleAskedForAndItsFlowsDiscounted) {
  for (int dateGeneration : {1, 2}) {
    SCOPED_TRACE(dateGeneration);
    TLeg floating;
    floating.stubs = true;
    floating.resetFrequency = floating.paymentFrequency = 2;
    floating.dateGeneration = dateGeneration;
    TLeg fixed = FixedLeg();
    fixed.stubs = true;
    fixed.dateGeneration = dateGeneration;
    const Rows rows = Calc("P1:R13: {=" + floating.Dates2(2) + "}\nT1:V13: {=" + floating.Dates3(2) +
                           "}\nP15:W27: {=" + fixed.Fixed2("oSWPir2_CFM_FX") + "}\nY15:AF27: {=" +
                           fixed.Fixed3("oSWPir3_CFM_FX") + "}\nP29:W41: {=" + floating.Floating2("oSWPir2_CFM_FL") +
                           "}\nY29:AF41: {=" + floating.FloatingMap3() + "}\nAH1: =" +
                           fixed.Fixed2("oSWPir2_Price_FX", 1) + "\nAH2: =" + fixed.Fixed3("oSWPir3_Price_FX", 1) +
                           "\nAH3: =" + floating.Floating2("oSWPir2_Price_FL", 1) + "\nAH4: =" +
                           floating.FloatingPrice3("oSWPir3_Price_FL", 1) + "\n");
    // 15 Mar 2024, 15 Jun 2024, then every 15 December and June to 15 Dec 2028, 15 Mar 2029.
    const double schedule[] = {45366, 45458, 45641, 45823, 46006, 46188, 46371,
                               46553, 46736, 46919, 47102, 47192};
    for (std::size_t family = 0; family < 2; ++family)
      for (std::size_t i = 0; i + 1 < std::size(schedule); ++i) {
        EXPECT_EQ(std::to_string(i + 1), Cell(rows, i, 15 + 4 * family)) << family;
        EXPECT_EQ(schedule[i], Num(rows, i, 16 + 4 * family)) << family << " " << i;
        EXPECT_EQ(schedule[i + 1], Num(rows, i, 17 + 4 * family)) << family << " " << i;
      }
    for (std::size_t family = 0; family < 2; ++family) {
      SCOPED_TRACE(family == 0 ? "family 2" : "family 3");
      const std::vector<TMapRow> fx = Map(rows, 14, 15 + 9 * family), fl = Map(rows, 28, 15 + 9 * family);
      ASSERT_EQ(11u, fx.size());
      ASSERT_EQ(11u, fl.size());
      for (std::size_t i = 0; i < fx.size(); ++i) {
        EXPECT_EQ(schedule[i], fx[i].start);
        EXPECT_EQ(schedule[i + 1], fx[i].payment);
        ExpectRelative(1e6 * 0.045 * (schedule[i + 1] - schedule[i]) / 365.0, fx[i].coupon, 1e-12, "fixed coupon");
        EXPECT_EQ(schedule[i + 1], fl[i].payment);
        const double days = schedule[i + 1] - schedule[i];
        const double forward = kHomeCurve.DiscountFactor(schedule[i]) / kHomeCurve.DiscountFactor(schedule[i + 1]) - 1;
        ExpectRelative(1e6 * (forward + 0.0010 * days / 360.0), fl[i].coupon, 1e-10, "floating coupon");
      }
      ExpectRelative(1e6 + fx.back().coupon, fx.back().cashFlow, 1e-12, "principal repaid");
      ExpectRelative(Discounted(fx, kHomeCurve), Num(rows, family, 33), 1e-10, "fixed value");
      ExpectRelative(Discounted(fl, kHomeCurve), Num(rows, 2 + family, 33), 1e-10, "floating value");
    }
  }
}

// The same with adjusted dates (modified following) and principal exchanged at both ends
// (settling the day before the effective date): the value is still the map discounted at
// its payment dates.
TEST_F(CustomLegsThroughHost, AdjustedStubLegsAreTheirMapsDiscounted) {
  TLeg floating;
  floating.resetFrequency = floating.paymentFrequency = 2;
  TLeg fixed = FixedLeg();
  for (TLeg* leg : {&floating, &fixed}) {
    leg->stubs = true;
    leg->businessDays = 3;
    leg->notionalPayment = 3;
    leg->settlement = "45365";
  }
  const Rows rows = Calc("P1:W30: {=" + fixed.Fixed2("oSWPir2_CFM_FX") + "}\nY1:AF30: {=" +
                         floating.Floating2("oSWPir2_CFM_FL") + "}\nAH1: =" + fixed.Fixed2("oSWPir2_Price_FX", 1) +
                         "\nAH2: =" + floating.Floating2("oSWPir2_Price_FL", 1) + "\n");
  const std::vector<TMapRow> fx = Map(rows, 0, 15), fl = Map(rows, 0, 24);
  ASSERT_EQ(12u, fx.size());  // the initial exchange and 11 coupons
  ASSERT_EQ(12u, fl.size());
  for (const std::vector<TMapRow>* map : {&fx, &fl}) {
    EXPECT_EQ(-1e6, map->front().cashFlow);
    EXPECT_EQ(45366.0, map->front().payment);
    EXPECT_EQ(45460.0, (*map)[1].payment);  // Saturday 15 June 2024 is paid on Monday the 17th
  }
  ExpectRelative(Discounted(fx, kHomeCurve, 45365), Num(rows, 0, 33), 1e-10, "fixed");
  ExpectRelative(Discounted(fl, kHomeCurve, 45365), Num(rows, 1, 33), 1e-10, "floating");
}

// Dated schedules: the notional falls from 1,000,000 to 600,000 on 15 March 2026, paid
// then; the margin rises from 10 to 50 basis points that day; past reset rates are read
// by the reset's date; a coupon-rate schedule moves the fixed coupons.
TEST_F(CustomLegsThroughHost, NotionalMarginAndPastRateSchedules) {
  const std::string schedules =
      "BA1: 45366\nBB1: 1000000\nBA2: 46096\nBB2: 600000\nBC1: 45366\nBD1: 10\nBC2: 46096\nBD2: 50\n"
      "BE1: 45366\nBF1: 0.05\nBE2: 45458\nBF2: 0.07\n";
  TLeg floating;
  floating.notional = "BA1:BB2";
  floating.margin = "BC1:BD2";
  TLeg flat;  // the same leg without the margin
  flat.margin = "0";
  flat.notional = "BA1:BB2";
  TLeg fixed = FixedLeg();
  fixed.notional = "BA1:BB2";
  const Rows rows = Calc(schedules + "P1:W22: {=" + floating.Floating2("oSWPir2_CFM_FL") + "}\nY1:AF22: {=" +
                         flat.Floating2("oSWPir2_CFM_FL") + "}\nP24:W35: {=" + fixed.Fixed2("oSWPir2_CFM_FX") +
                         "}\n");
  const std::vector<TMapRow> fl = Map(rows, 0, 15), bare = Map(rows, 0, 24), fx = Map(rows, 23, 15);
  ASSERT_EQ(20u, fl.size());
  ASSERT_EQ(10u, fx.size());
  for (std::size_t i = 0; i < fl.size(); ++i) {
    const bool later = fl[i].start >= 46096;
    EXPECT_EQ(later ? 6e5 : 1e6, fl[i].face) << i;
    EXPECT_NEAR(later ? 0.0050 : 0.0010, fl[i].rate - bare[i].rate, 1e-15) << i;
    // The fall of the face value is paid with the coupon that ends on its date.
    ExpectRelative(fl[i].coupon + (fl[i].payment == 46096 ? 4e5 : 0.0) + (i + 1 == fl.size() ? 6e5 : 0.0),
                   fl[i].cashFlow, 1e-12, "cash flow " + std::to_string(i));
  }
  for (const TMapRow& m : fx)
    ExpectRelative((m.start >= 46096 ? 6e5 : 1e6) * 0.045 * (m.payment - m.start) / 365.0, m.coupon, 1e-12);

  // Past reset rates by date: valued on 20 March 2024 (settling on the 22nd) the first
  // quarter's rate is the one fixed on 15 March; valued on 20 June, the second's too.
  TLeg early, late;
  early.pastRate = late.pastRate = "BE1:BF2";
  early.resetFrequency = early.paymentFrequency = late.resetFrequency = late.paymentFrequency = 3;
  const Rows past = Calc(schedules + "A12: 45371\nA13: 45373\nA14: 45463\nA15: 45465\nP1:W3: {=" +
                         std::string("oSWPir3_CFM_FL(A12,A13,A3,,,A6,BE1:BF2,10,1000000,2,3,3,1,3,0,1,1,C1:D4,)") +
                         "}\nP5:W7: {=oSWPir3_CFM_FL(A14,A15,A3,,,A6,BE1:BF2,10,1000000,2,3,3,1,3,0,1,1,C1:D4,)}\n");
  EXPECT_NEAR(0.0510, Num(past, 0, 18), 1e-15);  // 5% and the 10 bp margin
  EXPECT_NE(0.0710, Num(past, 1, 18));           // projected
  EXPECT_NEAR(0.0710, Num(past, 4, 18), 1e-15);
}

// The reset-date lists: the resets of each coupon at the reset frequency, each the given
// business days before its rate period (after it when negative, weekends skipped), the
// ones on or before the value date "Required".
TEST_F(CustomLegsThroughHost, ResetDatesFollowTheResetFrequencyAndOffset) {
  TLeg leg;
  leg.resetFrequency = 4;  // monthly resets of semi-annual coupons
  leg.paymentFrequency = 2;
  leg.value = "45400";
  leg.settlement = "45402";
  auto businessDaysFrom = [](double date, int n) {
    // Weekday of a serial: 1 Sunday ... 7 Saturday (serial mod 7, 0 read as 7).
    auto weekend = [](double d) {
      const int w = static_cast<int>(d) % 7;
      return w == 1 || w == 0;
    };
    const int step = n > 0 ? -1 : 1;
    for (int k = 0; k < std::abs(n);) {
      date += step;
      if (!weekend(date)) ++k;
    }
    return date;
  };
  for (int offset : {0, 2, -3}) {
    SCOPED_TRACE(offset);
    leg.resetOffset = offset;
    const Rows rows = Calc("P1:T70: {=" + leg.Dates3(1) + "}\nV1:Z70: {=" + leg.Dates3(0) + "}\n");
    ASSERT_EQ("", Cell(rows, 60, 15));
    for (std::size_t i = 0; i < 60; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(std::to_string(1 + i / 6), Cell(rows, i, 15));  // six resets a coupon
      const double start = Num(rows, i, 17);
      EXPECT_EQ(businessDaysFrom(start, offset), Num(rows, i, 16));
      EXPECT_EQ(Num(rows, i, 16) <= 45400 ? "Required" : "Projected", Cell(rows, i, 19));
      if (i > 0) {
        EXPECT_EQ(Num(rows, i - 1, 18), start);  // the periods are contiguous
      }
      for (std::size_t c = 0; c < 5; ++c) EXPECT_EQ(Cell(rows, i, 15 + c), Cell(rows, i, 21 + c));
    }
    EXPECT_EQ("Required", Cell(rows, 0, 19));
    EXPECT_EQ(45366.0, Num(rows, 0, 17));
    EXPECT_EQ(47192.0, Num(rows, 59, 18));
  }
}

// Day counts per use: one code serves every use as four (three) cells of it do; a fixed
// leg on actual/365 for every use pays notional x rate x days / 365.
TEST_F(CustomLegsThroughHost, DayCountsOneForAllOrOnePerUse) {
  const std::string cells = "BA1: 3\nBA2: 3\nBA3: 3\nBA4: 3\nBB1: 4\nBB2: 4\nBB3: 4\n";
  TLeg one, four;
  one.stubs = four.stubs = true;
  four.dayCounts = "BA1:BA4";
  TLeg fixedOne = FixedLeg(), fixedThree = FixedLeg();
  fixedOne.stubs = fixedThree.stubs = true;
  fixedThree.dayCounts = "BB1:BB3";
  const Rows rows = Calc(cells + "P1:W22: {=" + one.FloatingMap3() + "}\nY1:AF22: {=" + four.FloatingMap3() +
                         "}\nP24:W36: {=" + fixedOne.Fixed3("oSWPir3_CFM_FX") + "}\nY24:AF36: {=" +
                         fixedThree.Fixed3("oSWPir3_CFM_FX") + "}\n");
  for (std::size_t r = 0; r < 36; ++r)
    for (std::size_t c = 0; c < 8; ++c) EXPECT_EQ(Cell(rows, r, 15 + c), Cell(rows, r, 24 + c)) << r << "," << c;
  const std::vector<TMapRow> fx = Map(rows, 23, 24);
  ASSERT_EQ(11u, fx.size());
  for (const TMapRow& m : fx) ExpectRelative(1e6 * 0.045 * (m.payment - m.start) / 365.0, m.coupon, 1e-12);
}

// Every output flag of the price functions, the figures agreeing across flags, the
// second names the same functions.
TEST_F(CustomLegsThroughHost, EveryOutputFlag) {
  TLeg floating;
  floating.stubs = true;
  floating.resetFrequency = floating.paymentFrequency = 2;
  TLeg fixed = FixedLeg();
  fixed.stubs = true;
  std::vector<std::string> formulas;
  for (int flag = 0; flag <= 5; ++flag) formulas.push_back(floating.FloatingPrice3("oSWPir3_Price_FL", flag));
  for (int flag = 0; flag <= 5; ++flag) formulas.push_back(floating.FloatingPrice3("oSWPir3_Price_FL2", flag));
  for (int flag = 0; flag <= 8; ++flag) formulas.push_back(fixed.Fixed2("oSWPir2_Price_FX", flag));
  for (int flag = 0; flag <= 8; ++flag) formulas.push_back(fixed.Fixed3("oSWPir3_Price_FX", flag));
  for (int flag = 0; flag <= 5; ++flag) formulas.push_back(floating.Floating2("oSWPir2_Price_FL", flag));
  const Rows rows = Beside(formulas, 7);
  const auto at = [&](std::size_t formula, std::size_t row) { return Cell(rows, formula * 8 + row, 15); };
  for (std::size_t base : {0u, 6u, 30u}) {  // the floating legs: value, accrued, annuity, value of a basis point
    for (std::size_t flag = 1; flag <= 4; ++flag) EXPECT_EQ(at(base, flag - 1), at(base + flag, 0)) << flag;
    EXPECT_EQ("#N/A", at(base, 4));
    EXPECT_EQ("Error - The Output Flag must be between 0 and 4, inclusive", at(base + 5, 0));
  }
  for (std::size_t i = 0; i < 6; ++i)
    for (std::size_t r = 0; r < 7; ++r) EXPECT_EQ(at(i, r), at(6 + i, r));
  for (std::size_t base : {12u, 21u}) {  // the fixed legs
    const std::size_t single[] = {0, 1, 99, 2, 3, 4};  // flags 1 to 6; 3 is the risk column
    for (std::size_t flag = 1; flag <= 6; ++flag)
      if (single[flag - 1] != 99) {
        EXPECT_EQ(at(base, single[flag - 1]), at(base + flag, 0)) << flag;
      }
    for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(at(base, 2 + r), at(base + 3, r));
    for (std::size_t r = 0; r < 2; ++r) EXPECT_EQ(at(base, 5 + r), at(base + 7, r));
    EXPECT_EQ("Error - The Output Flag must be between 0 and 7, inclusive", at(base + 8, 0));
    EXPECT_GT(qvtest::Number(at(base, 0)), 9e5);
  }
  for (std::size_t r = 0; r < 7; ++r) EXPECT_EQ(at(12, r), at(21, r));  // one day count is three of it
}

// The risk figures of the leg functions (Belmund's, the leg built again on the shifted
// curve when it has stubs) against the legs priced on curves moved by hand.
TEST_F(CustomLegsThroughHost, RiskFiguresAreTheLegRepricedOnShiftedCurves) {
  for (bool stubs : {false, true}) {
    SCOPED_TRACE(stubs);
    TLeg fixed = FixedLeg(), floating;
    fixed.stubs = floating.stubs = stubs;
    floating.resetFrequency = floating.paymentFrequency = 2;
    TLeg fixedUp = fixed, fixedDown = fixed, floatingUp = floating, floatingDown = floating;
    fixedUp.curve = floatingUp.curve = "E1:F4";
    fixedDown.curve = floatingDown.curve = "G1:H4";
    const Rows rows = Calc("P1:P3: {=" + fixed.Fixed3("oSWPir3_Price_FX", 3) + "}\nQ1: =" +
                           fixed.Fixed3("oSWPir3_Price_FX", 1) + "\nQ2: =" + fixedUp.Fixed3("oSWPir3_Price_FX", 1) +
                           "\nQ3: =" + fixedDown.Fixed3("oSWPir3_Price_FX", 1) + "\nR1: =" +
                           floating.Floating2("oSWPir2_Price_FL", 4) + "\nS2: =" +
                           floatingUp.Floating2("oSWPir2_Price_FL", 1) + "\nS3: =" +
                           floatingDown.Floating2("oSWPir2_Price_FL", 1) + "\n");
    const double v0 = Num(rows, 0, 16), up = Num(rows, 1, 16), down = Num(rows, 2, 16);
    const double x = (down - up) * 0.5;
    ExpectRelative(x / (v0 * 1e-4), Num(rows, 0, 15), 1e-8, "duration");
    ExpectRelative((down - 2 * v0 + up) / (v0 * 1e-8), Num(rows, 1, 15), 1e-5, "convexity");
    ExpectRelative(x, Num(rows, 2, 15), 1e-8, "value change");
    ExpectRelative((Num(rows, 2, 18) - Num(rows, 1, 18)) * 0.5, Num(rows, 0, 17), 1e-8, "floating value change");
    EXPECT_GT(x, 0.0);
  }
}

// The date lists: flag 0 is flag 1; 3 is refused once the calling range is known; the
// table has the calling range's rows; no calling range gives its message.
TEST_F(CustomLegsThroughHost, DateListsByFlagAndCallingRange) {
  TLeg leg;
  leg.stubs = true;
  leg.resetFrequency = leg.paymentFrequency = 2;
  const Rows rows = Calc("P1:T14: {=" + leg.Dates2(0) + "}\nV1:Z14: {=" + leg.Dates2(1) + "}\nAB1:AD3: {=" +
                         leg.Dates2(2) + "}\nAF1:AF3: {=" + leg.Dates2(3) + "}\nAG1: =" + leg.Dates3(3) +
                         "\nAH1: =" + leg.Dates2(-1) + "\n");
  for (std::size_t r = 0; r < 14; ++r)
    for (std::size_t c = 0; c < 5; ++c) EXPECT_EQ(Cell(rows, r, 15 + c), Cell(rows, r, 21 + c)) << r;
  EXPECT_EQ("11", Cell(rows, 10, 15));  // a stub quarter, nine half years, a stub quarter
  EXPECT_EQ("", Cell(rows, 11, 15));
  EXPECT_EQ("45366", Cell(rows, 0, 16));
  EXPECT_EQ("Projected", Cell(rows, 0, 19));  // the first reset is after the value date
  EXPECT_EQ("45458", Cell(rows, 0, 29));      // three rows of coupon dates shown
  EXPECT_EQ("3", Cell(rows, 2, 27));
  EXPECT_EQ("", Cell(rows, 3, 27));
  const std::string message = "Error - the Output Flag must be either 1 or 2";
  for (std::size_t r : {0u, 1u, 2u}) EXPECT_EQ(message, Cell(rows, r, 31)) << r;
  EXPECT_EQ(message, Cell(rows, 0, 32));
  EXPECT_EQ(message, Cell(rows, 0, 33));

  const std::string noCaller =
      "Error - unable to get a reference to the Excel workbook range this function was called from";
  EXPECT_EQ(noCaller, Eval("oSWPir2_Dates(45364,45366,45366,45458,47102,47192,2,1,1,,3)", "--caller none"));
  EXPECT_EQ(noCaller, Eval("oSWPir3_Dates(45364,45366,45366,,,47192,2,2,1,0,1,,1)", "--caller none --wizard"));
  EXPECT_EQ(noCaller, Eval("oSWPir3_CFM_FX(45364,45366,45366,,,47192,0.05,100,2,2,1,4,1,1,0.04,)", "--caller none"));
  EXPECT_EQ(noCaller,
            Eval("oSWPir2_CFM_FL(45364,45366,45366,,,47192,0.04,0,100,2,2,1,3,1,1,0.04,)", "--caller none"));
}

// A cash-flow map entered in fewer rows than the leg has shows its first rows; in more,
// empty texts below them.
TEST_F(CustomLegsThroughHost, MapsFollowTheCallingRange) {
  TLeg leg = FixedLeg();
  leg.stubs = true;
  const Rows rows = Calc("P1:W14: {=" + leg.Fixed3("oSWPir3_CFM_FX") + "}\nY1:AF4: {=" +
                         leg.Fixed3("oSWPir3_CFM_FX") + "}\n");
  for (std::size_t r = 0; r < 14; ++r)
    for (std::size_t c = 0; c < 8; ++c) {
      EXPECT_EQ(r < 11, !Cell(rows, r, 15 + c).empty()) << r << "," << c;
      if (r < 4) {
        EXPECT_EQ(Cell(rows, r, 15 + c), Cell(rows, r, 24 + c)) << r << "," << c;
      }
    }
}

// Messages in the families' order; required dates named; module failures shown as their
// text, #VALUE! in the Function Arguments dialog.
TEST_F(CustomLegsThroughHost, ArgumentAndModuleFailures) {
  const std::string frequency = "Error - The Frequency must be between 1 and 8, inclusive";
  const std::string notional = "Error - the NotionalPayment parameter must be either 1, 2 or 3";
  const std::string cells = "AA1: 3\nAA2: 3\nAA3: 14\nAA4: 3\nAB1: 3\nAB2: 3\nAB3: 3\nAB4: 3\n";
  struct Case {
    std::string formula, message;
  } cases[] = {
      // Family 2: NotionalPayment, the day count, the frequency, the interpolation, the
      // date generation, then the business-day code named.
      {"oSWPir2_Price_FL(A1,A2,A3,,,A6,0.04,0,100,4,9,1,14,3,3,C1:D4,,1)", notional},
      {"oSWPir2_Price_FL(A1,A2,A3,,,A6,0.04,0,100,2,9,1,14,3,3,C1:D4,,1)", STR_InvalidAccrualBasis},
      {"oSWPir2_Price_FL(A1,A2,A3,,,A6,0.04,0,100,2,9,1,3,3,3,C1:D4,,1)", frequency},
      {"oSWPir2_Price_FL(A1,A2,A3,,,A6,0.04,0,100,2,2,1,3,3,3,C1:D4,,1)", STR_InvalidInterpolationMethod},
      {"oSWPir2_Price_FL(A1,A2,A3,,,A6,0.04,0,100,2,2,1,3,3,1,C1:D4,,1)", "Error - the DateGen must be either 1 or 2"},
      {"oSWPir2_Price_FL(A1,A2,A3,,,A6,0.04,0,100,2,2,9,3,1,1,C1:D4,,1)",
       "Error - BusDayConv must be between 1 and 8, inclusive"},
      {"oSWPir2_CFM_FX(A1,A2,A3,,,A6,0.05,100,2,2,0,4,1,1,C1:D4,)",
       "Error - BusinessDayConv must be between 1 and 8, inclusive"},
      {"oSWPir2_Dates(A1,A2,A3,,,A6,9,1,3,,1)", "Error - the DateGeneration must be either 1 or 2"},
      {"oSWPir2_Dates(A1,A2,A3,,,A6,9,1,1,,1)", frequency},
      {"oSWPir2_Dates(A1,A2,A3,,,A6,2,9,1,,1)", "Error - BusinessDayConv must be between 1 and 8, inclusive"},
      // Family 3: each of the four day counts, the payment and then the reset frequency.
      {"oSWPir3_CFM_FL(A1,A2,A3,,,A6,0.04,0,100,2,9,2,1,AA1:AA4,0,1,1,C1:D4,)", STR_InvalidAccrualBasis},
      {"oSWPir3_CFM_FL(A1,A2,A3,,,A6,0.04,0,100,2,9,2,1,AB1:AB4,0,1,1,C1:D4,)", frequency},
      {"oSWPir3_CFM_FL(A1,A2,A3,,,A6,0.04,0,100,2,2,0,1,AB1:AB4,0,1,1,C1:D4,)", frequency},
      {"oSWPir3_Price_FL(A1,A2,A10:A11,0.04,0,100,2,9,2,1,3,0,1,1,C1:D4,,1)", frequency},
      {"oSWPir3_Price_FL(A1,A2,A1:A3,0.04,0,100,2,2,2,1,3,0,1,1,C1:D4,,1)",
       "Error - the Dates parameter must be a range containing either two or four cells"},
      {"oSWPir3_Price_FX(A1,A2,A3,,,A6,0.05,100,2,2,1,AB1:AB4,1,1,C1:D4,,1)",
       "Error - the basis value must contain either 1 or 3 cells"},
      {"oSWPir3_Dates(A1,A2,A3,,,A6,9,2,1,0,1,,1)", frequency},
      {"oSWPir3_Dates(A1,A2,A3,,,A6,2,2,1,0,0,,1)", "Error - the DateGeneration must be either 1 or 2"},
      // Required dates left empty, named; the stub dates may be.
      {"oSWPir2_Price_FX(,A2,A3,,,A6,0.05,100,2,2,1,4,1,1,C1:D4,,1)", "Error - the ValueDate is missing"},
      {"oSWPir2_CFM_FL(A1,,A3,,,A6,0.04,0,100,2,2,1,3,1,1,C1:D4,)", "Error - the SettlementDate is missing"},
      {"oSWPir3_CFM_FX(A1,A2,,,,A6,0.05,100,2,2,1,4,1,1,C1:D4,)", "Error - the EffectiveDate is missing"},
      {"oSWPir2_Dates(A1,A2,A3,,,,2,1,1,,1)", "Error - the MaturityDate is missing"},
      {"oSWPir3_Price_FL(A1,A2,A20:A21,0.04,0,100,2,2,2,1,3,0,1,1,C1:D4,,1)",
       "Error - the effective date in Dates is missing"},
      {"oSWPir3_Price_FL(,A2,A10:A11,0.04,0,100,2,2,2,1,3,0,1,1,C1:D4,,1)", "Error - the ValueDate is missing"},
      // Belmund's own refusals.
      {"oSWPir2_Price_FX(A1,A2,A3,A6,A4,A6,0.05,100,2,2,1,4,1,1,C1:D4,,1)",
       "Error - the First Coupon Date must be between the Effective Date and the Maturity Date"},
      {"oSWPir3_Dates(A1,A2,A3,,,A6,2,2,1,2147483647,1,,1)", "Error - the Reset Offset reaches beyond the calendar"},
  };
  std::string lines = cells;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    lines += "P" + std::to_string(i + 1) + ": =" + cases[i].formula + "\n";
  const Rows rows = Calc(lines);
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].message, Cell(rows, i, 15)) << cases[i].formula;

  EXPECT_EQ("#VALUE!", Eval("oSWPir2_Price_FX(45364,45366,45366,47192,45458,47192,0.05,100,2,2,1,4,1,1,0.04,,1)",
                            "--wizard"));
  EXPECT_EQ("#VALUE!", Eval("oSWPir3_Price_FX(45364,45366,45366,,,47192,0.05,100,0,2,1,4,1,1,0.04,,1)", "--wizard"));
  EXPECT_EQ("Error - The Output Flag must be between 0 and 7, inclusive",
            Eval("oSWPir3_Price_FX(45364,45366,45366,,,47192,0.05,100,2,2,1,4,1,1,0.04,,8)", "--wizard"));
}

// Codes at the ends of the 32-bit range and just outside their tables, in every code
// argument: each gets its message, never a crash (the sanitizer build holds the run free
// of undefined behaviour).
TEST_F(CustomLegsThroughHost, CodesOutOfRangeGetTheirMessage) {
  const std::string frequency = "Error - The Frequency must be between 1 and 8, inclusive";
  const std::string notional = "Error - the NotionalPayment parameter must be either 1, 2 or 3";
  // oSWPir3_CFM_FL's arguments in order, valid; one is replaced per case.
  const std::vector<std::string> map = {"A1", "A2", "A3", "", "", "A6", "0.04", "0", "100", "2",
                                        "2",  "2",  "1",  "3", "0", "1", "1", "C1:D4", ""};
  // oSWPir2_Price_FX: six dates, CouponRate, Notional, NotionalPayment, PaymentFreq,
  // BusinessDayConv, AccrualBasis, DateGeneration, InterpMethod, ZeroCurve, Holidays, Output.
  const std::vector<std::string> fixed = {"A1", "A2", "A3", "", "", "A6", "0.05", "100", "2",
                                          "2",  "1",  "4",  "1", "1", "C1:D4", "", "1"};
  // oSWPir3_Dates: six dates, ResetFreq, PaymentFreq, BusinessDayConv, ResetOffset,
  // DateGeneration, Holidays, OutputFlag.
  const std::vector<std::string> dates = {"A1", "A2", "A3", "", "", "A6", "2", "2", "1", "0", "1", "", "1"};
  const std::vector<std::string> basisCodes = {"-2147483648", "0", "14", "2147483647"};
  const std::vector<std::string> small = {"-2147483648", "0", "9", "2147483647"};
  const std::string busDays = "Error - BusDayConv must be between 1 and 8, inclusive";
  const std::string businessDays = "Error - BusinessDayConv must be between 1 and 8, inclusive";
  struct Family {
    const char* function;
    const std::vector<std::string>* arguments;
    std::size_t position;
    std::vector<std::string> codes;
    std::string message;
  } families[] = {
      {"oSWPir3_CFM_FL", &map, 9, {"-2147483648", "0", "4", "2147483647"}, notional},
      {"oSWPir3_CFM_FL", &map, 10, small, frequency},
      {"oSWPir3_CFM_FL", &map, 11, small, frequency},
      {"oSWPir3_CFM_FL", &map, 12, small, busDays},
      {"oSWPir3_CFM_FL", &map, 13, basisCodes, STR_InvalidAccrualBasis},
      {"oSWPir3_CFM_FL", &map, 15, {"-2147483648", "0", "3", "2147483647"}, "Error - the DateGen must be either 1 or 2"},
      {"oSWPir3_CFM_FL", &map, 16, {"-2147483648", "0", "3", "2147483647"}, STR_InvalidInterpolationMethod},
      {"oSWPir3_CFM_FL", &map, 14, {"-2147483648", "2147483647"}, "Error - the Reset Offset reaches beyond the calendar"},
      {"oSWPir2_Price_FX", &fixed, 8, {"-2147483648", "0", "4", "2147483647"}, notional},
      {"oSWPir2_Price_FX", &fixed, 9, small, frequency},
      {"oSWPir2_Price_FX", &fixed, 10, small, businessDays},
      {"oSWPir2_Price_FX", &fixed, 11, basisCodes, STR_InvalidAccrualBasis},
      {"oSWPir2_Price_FX", &fixed, 12, {"-2147483648", "0", "3", "2147483647"}, "Error - the DateGeneration must be either 1 or 2"},
      {"oSWPir3_Dates", &dates, 6, small, frequency},
      {"oSWPir3_Dates", &dates, 7, small, frequency},
      {"oSWPir3_Dates", &dates, 8, small, businessDays},
      {"oSWPir3_Dates", &dates, 10, {"-2147483648", "0", "3", "2147483647"}, "Error - the DateGeneration must be either 1 or 2"},
  };
  std::vector<std::pair<std::string, std::string>> cases;
  for (const Family& f : families)
    for (const std::string& code : f.codes) {
      std::vector<std::string> args = *f.arguments;
      args[f.position] = code;
      std::string formula = std::string(f.function) + "(";
      for (std::size_t i = 0; i < args.size(); ++i) formula += (i ? "," : "") + args[i];
      cases.push_back({formula + ")", f.message});
    }
  std::string lines;
  for (std::size_t i = 0; i < cases.size(); ++i) lines += "P" + std::to_string(i + 1) + ": =" + cases[i].first + "\n";
  const Rows rows = Calc(lines);
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].second, Cell(rows, i, 15)) << cases[i].first;
}

// Legs whose figures were wrong, each through the host as a user types it, against the
// figure worked out by hand. On a flat curve z: DF(d) = (1 + z)^(-(d - value date)/365).
TEST_F(CustomLegsThroughHost, ReportedLegsGiveTheirSoundFigures) {
  const auto df = [](double z, double from, double to) { return std::pow(1.0 + z, -(to - from) / 365.0); };
  const Rows rows = CalcCsv(
      "[S]\nJ1: 45364\nK1: 0.04\nJ2: 45729\nK2: 0.042\nJ3: 46459\nK3: 0.044\nJ4: 47555\nK4: 0.046\n"
      // A long last stub, 25 September 2025 to 12 March 2026, its first quarter fixed at 2%.
      "A1:H1: {=oSWPir2_CFM_FL(45987,45987,45285,0,45925,46093,0.02,0,1000000,1,3,1,3,1,1,0.03,)}\n"
      // The last annual date of a forward schedule, Saturday 7 February 2026, moves onto
      // the maturity, Monday the 9th: one period of 367 days and the notional repaid.
      "A3: =oSWPir1_Price_FX(45695,45695,45695,46062,0.05,1000000,2,1,2,4,1,1,0.05,,1)\n"
      "A4:H5: {=oSWPir1_CFM_FX(45695,45695,45695,46062,0.05,1000000,2,1,2,4,1,1,0.05,)}\n"
      // Effective Saturday 11 May 2024, built backward: the first row from Monday the 13th.
      "A7:H7: {=oSWPir1_CFM_FX(45423,45423,45423,46174,0.05,1000000,1,3,2,3,2,1,0.04,)}\n"
      // An 8-day first stub on Act/Act AFB in a notional year holding 29 February, which
      // the stub does not: 8/365 of a year, as oGetDIY counts the stub.
      "A9:H9: {=oSWPir1_CFM_FX(45593,45593,45593,56558,0.034476,10000000,2,1,1,13,2,1,0.03,)}\n"
      "A10:H10: {=oSWPir2_CFM_FX(45593,45593,45593,45601,0,56558,0.034476,10000000,2,1,1,13,2,1,0.03,)}\n"
      "A11: =oGetDIY(45593,45601,13)\n"
      // A floating leg paying its notional at both ends, no margin, valued before it
      // starts on Saturday 16 March 2024 (a short front stub, semi-annual, preceding,
      // 30E/360, built forward): worth nothing, and so is a basis point of it; the same
      // without a stub, following, Act/360, built backward.
      "A13: =oSWPir2_Price_FL(45364,45364,45367,45463,,47197,0.04,0,1000000,3,2,4,2,1,1,J1:K4,,1)\n"
      "A14: =oSWPir2_Price_FL(45364,45364,45367,45463,,47197,0.04,0,1000000,3,2,4,2,1,1,J1:K4,,4)\n"
      "A15: =oSWPir2_Price_FL(45364,45364,45367,0,,47197,0.04,0,1000000,3,2,2,3,2,1,J1:K4,,1)\n"
      "A16: =oSWPir2_Price_FL(45364,45364,45367,0,,47197,0.04,0,1000000,3,2,2,3,2,1,J1:K4,,4)\n");

  // The long last stub: its first quarter (91 days) at the fixing, the rest (77 days) at
  // the curve's forward; the row shows the rate it pays over its 168 days.
  const double forward = (df(0.03, 45987, 46016) / df(0.03, 45987, 46093) - 1.0) * 360.0 / 77.0;
  const double coupon = 1e6 * (0.02 * 91.0 / 360.0 + forward * 77.0 / 360.0);
  EXPECT_EQ(45925, Num(rows, 0, 1));
  EXPECT_EQ(46093, Num(rows, 0, 2));
  ExpectRelative(coupon, Num(rows, 0, 5), 1e-10, "long last stub coupon");
  ExpectRelative(coupon / (1e6 * 168.0 / 360.0), Num(rows, 0, 3), 1e-10, "long last stub rate");

  const double repaid = (1e6 + 1e6 * 0.05 * 367.0 / 365.0) * df(0.05, 45695, 46062);
  ExpectRelative(repaid, Num(rows, 2, 0), 1e-10, "price with the repayment");
  EXPECT_EQ(45695, Num(rows, 3, 1));
  EXPECT_EQ(46062, Num(rows, 3, 2));
  ExpectRelative(1e6 + 1e6 * 0.05 * 367.0 / 365.0, Num(rows, 3, 6), 1e-12, "cash flow with the repayment");
  EXPECT_EQ("", Cell(rows, 4, 0));

  EXPECT_EQ(45425, Num(rows, 6, 1));
  ExpectRelative(1e6 * 0.05 * 21.0 / 360.0, Num(rows, 6, 5), 1e-12, "first stub from the adjusted start");

  for (std::size_t r : {8u, 9u}) {
    EXPECT_EQ(45601, Num(rows, r, 2));
    ExpectRelative(1e7 * 0.034476 * 8.0 / 365.0, Num(rows, r, 5), 1e-12, "AFB stub");
  }
  EXPECT_EQ(365, Num(rows, 10, 0));

  for (std::size_t r : {12u, 13u, 14u, 15u}) EXPECT_NEAR(0.0, Num(rows, r, 0), 1e-6) << "row " << r + 1;
}

// The shipped example workbook calculates without a message or an error value anywhere;
// its custom leg without stubs is the vanilla leg.
TEST_F(CustomLegsThroughHost, ExampleWorkbookCalculates) {
  const std::string book = (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                            "examples" / "swaps3.qvb").string();
  int status = -1;
  const std::string out = Run("calc " + qvtest::Quote(book) + " --csv", &status);
  EXPECT_EQ(0, status);
  for (const char* bad : {"Error", "#N/A", "#VALUE!", "#NUM!", "#REF!", "#NAME?"})
    EXPECT_EQ(std::string::npos, out.find(bad)) << bad << "\n" << out;
  const std::string label = "custom fixed leg without stubs less the vanilla one,";
  const std::size_t at = out.find(label);
  ASSERT_NE(std::string::npos, at) << out;
  EXPECT_EQ("0", out.substr(at + label.size(), out.find('\n', at) - at - label.size()));
}

}  // namespace
