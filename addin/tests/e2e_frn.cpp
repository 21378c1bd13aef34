// The twelve floating-rate-note functions through the command-line host, the real add-in
// and the real "Bond Pricing" module: every function and output flag on a workbook (flag k
// against the rows of flag 0, the date flags 0 and 1 alike), the discount margin back from
// the price it gives through cells, a standard note at par on a reset date, the prices
// against the discounting of their own coupon tables and cash-flow maps written here, the
// reset map against the forward rates, and the refusals a user meets in a cell.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostSession.h"
#include "tovic/TamberDate.h"

namespace {

using qvtest::At;
using qvtest::Cell;
using qvtest::Number;
using qvtest::Rows;

class FRNThroughHost : public qvtest::HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    UseBuiltModules("libbondpricing.so", "Bond Pricing");
  }
};
double Serial(int y, int m, int d) { return CTamberDate(y, m, d).GetSerial(); }

// A flat annually compounded Act/365 rate's simple forward over a to b, on Act/360.
double Forward360(double r, double a, double b) { return (std::pow(1.0 + r, (b - a) / 365.0) - 1.0) * 360.0 / (b - a); }

const char kFlag8[] = "Error - the value of the Output Flag parameter must be between 0 and 8, inclusive";
const char kTableFlag[] = "Error - the Output Flag parameter must be 0, 1 or 2";

// Where flag k of a price or margin function finds its figure in the flag-0 column (DM,
// CP, AI, DP, Macaulay, modified, convexity, PVBP); flag 1 is the main figure.
const int kRowOfFlag[] = {-1, 1, 2, 3, -1, 4, 5, 6, 7};

// Flags 1 to 8 of `function(head, ..., flag)` into column `column` from row `top` (flag 4,
// the four risk figures, as an array in the next column).
std::string FlagCells(const std::string& column, const std::string& next, int top, const std::string& call) {
  std::string book;
  for (int k = 1; k <= 8; ++k) {
    if (k == 4) continue;
    book += column + std::to_string(top + k - 1) + ": =" + call + std::to_string(k) + ")\n";
  }
  book += next + std::to_string(top) + ":" + next + std::to_string(top + 3) + ": {=" + call + "4)}\n";
  return book;
}

// Flag k of the price column at (top, column) against the flag-0 column at (top, zero).
void ExpectFlagsAgree(const Rows& rows, int top, int zero, int flags, int risk, bool margin) {
  for (int k = 1; k <= 8; ++k) {
    if (k == 4) continue;
    SCOPED_TRACE(k);
    const int row = k == 1 ? (margin ? 0 : 1) : kRowOfFlag[k];
    EXPECT_EQ(Cell(rows, top + row, zero), Cell(rows, top + k - 1, flags));
  }
  for (int r = 0; r < 4; ++r) EXPECT_EQ(Cell(rows, top + 4 + r, zero), Cell(rows, top + r, risk));
}

TEST_F(FRNThroughHost, TheStandardNoteOnAWorkbook) {
  const double s = Serial(2026, 7, 10);
  const std::string terms = "Z1,Z2,Z3,Z4,3,40,1000000,0.0391,0.04";
  const std::string price = "oFRNstd_Price(1,25," + terms + ",0.04,3,1,,";
  const std::string margin = "oFRNstd_DM(1,A2," + terms + ",0.04,3,1,,";
  const std::string tables = "oFRNstd_CFM(1," + terms + ",3,1,,";
  std::string book = "Z1: =DATE(2026,7,10)\nZ2: =DATE(2026,7,10)\nZ3: =DATE(2024,3,15)\nZ4: =DATE(2029,3,15)\n";
  book += "A1:A8: {=" + price + "0)}\n" + FlagCells("B", "C", 1, price);
  book += "D1:D8: {=" + margin + "0)}\n" + FlagCells("E", "F", 1, margin);
  book += "G1: =" + price + "9)\nG2: =" + margin + "-1)\n";
  book += "H1:K14: {=" + tables + "0)}\nL1:O14: {=" + tables + "1)}\nP1:T14: {=" + tables + "2)}\n";
  book += "U1: =" + tables + "3)\nU2: =" + tables + "-1)\n";
  const Rows rows = CalcCsv(book);
  ASSERT_GE(rows.size(), 14u);

  ExpectFlagsAgree(rows, 0, 0, 1, 2, false);
  ExpectFlagsAgree(rows, 0, 3, 4, 5, true);
  EXPECT_EQ("25", Cell(rows, 0, 0)) << "the margin row of a price";
  EXPECT_NEAR(25.0, At(rows, 0, 3), 1e-10) << "the margin of that price";
  EXPECT_NEAR(At(rows, 1, 0), At(rows, 1, 3), 1e-10) << "its clean price";
  EXPECT_NEAR(At(rows, 3, 0) - At(rows, 2, 0), At(rows, 1, 0), 1e-12) << "clean = dirty - accrued";
  EXPECT_EQ(kFlag8, Cell(rows, 0, 6));
  EXPECT_EQ(kFlag8, Cell(rows, 1, 6));

  // The date table: the same for flags 0 and 1, the running period's reset "Required",
  // 11 coupons, then empty texts.
  for (int r = 0; r < 14; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Cell(rows, r, 7 + c), Cell(rows, r, 11 + c)) << r << "," << c;
  for (int r = 0; r < 14; ++r) {
    SCOPED_TRACE(r);
    if (r >= 11) {
      for (int c = 7; c < 20; ++c) EXPECT_EQ("", Cell(rows, r, c));
      continue;
    }
    EXPECT_EQ(std::to_string(r + 1), Cell(rows, r, 7));
    EXPECT_EQ(r == 0 ? "Required" : "Projected", Cell(rows, r, 10));
    EXPECT_EQ(Cell(rows, r, 9), Cell(rows, r, 16)) << "the coupon table's payment date";
    if (r > 0) {
      EXPECT_EQ(Cell(rows, r - 1, 9), Cell(rows, r, 8)) << "each reset on the previous payment date";
    }
  }
  EXPECT_EQ(kTableFlag, Cell(rows, 0, 20));
  EXPECT_EQ(kTableFlag, Cell(rows, 1, 20));

  // The price is the coupon table discounted at 4% plus the 25 bp margin; the coupons are
  // the running rate, then the forwards, plus 40 bp over their Act/360 days.
  double dirty = 0.0;
  for (int r = 0; r < 11; ++r) {
    const double start = r == 0 ? Serial(2026, 6, 15) : At(rows, r - 1, 16), end = At(rows, r, 16);
    const double rate = (r == 0 ? 0.0391 : Forward360(0.04, start, end)) + 0.004;
    EXPECT_NEAR(rate, At(rows, r, 17), 1e-13) << r;
    EXPECT_NEAR(rate * (end - start) / 360.0 * 1e6, At(rows, r, 18), 1e-7) << r;
    dirty += At(rows, r, 19) * std::pow(1.0425, -(end - s) / 365.0);
  }
  EXPECT_NEAR(1e6, At(rows, 10, 19) - At(rows, 10, 18), 1e-7) << "the notional repaid";
  EXPECT_NEAR(dirty / 1e4, At(rows, 3, 0), 1e-9) << "dirty price";
}

// No margins, one curve, on a reset date whose rate is the curve's forward: par, both models.
TEST_F(FRNThroughHost, TheStandardNoteIsAtParOnAResetDate) {
  const double rate = Forward360(0.04, Serial(2026, 9, 15), Serial(2026, 12, 15));
  char last[40];
  std::snprintf(last, sizeof last, "%.17g", rate);
  for (const char* model : {"1", "2"}) {
    const std::string terms = std::string(model) + ",0,DATE(2026,9,15),DATE(2026,9,15),DATE(2024,3,15)," +
                              "DATE(2029,3,15),3,0,1000000," + last + ",0.04,0.04,3,1,,";
    EXPECT_NEAR(100.0, Number(Eval("oFRNstd_Price(" + terms + "1)")), 1e-10) << model;
    EXPECT_NEAR(0.0, Number(Eval("oFRNstd_Price(" + terms + "2)")), 1e-12) << model;
    const std::string solved = "oFRNstd_DM(" + std::string(model) + ",100,DATE(2026,9,15),DATE(2026,9,15)," +
                               "DATE(2024,3,15),DATE(2029,3,15),3,0,1000000," + last + ",0.04,0.04,3,1,,1)";
    EXPECT_NEAR(0.0, Number(Eval(solved)), 1e-9) << model;
  }
}

// The partially customised note (a first stub, semi-annual coupons on quarterly resets, an
// amortising notional, margin schedules), and the fully customised one with the same
// constants, on one workbook.
TEST_F(FRNThroughHost, ThePartiallyCustomisedNoteOnAWorkbook) {
  const double s = Serial(2025, 7, 10);
  const std::string terms = "BA1:BA6,3,2,10,BB1:BC2,BD1:BE2,1,0.041,0.042,3,1,0,,1";
  const std::string price = "oFRNctm_Price(35," + terms + ",";
  const std::string margin = "oFRNctm_DM(A2," + terms + ",";
  std::string book =
      "BA1: =DATE(2025,7,10)\nBA2: =DATE(2025,7,10)\nBA3: =DATE(2024,5,1)\nBA4: =DATE(2024,9,15)\nBA5: 0\n"
      "BA6: =DATE(2029,3,15)\nBB1: =DATE(2024,1,1)\nBC1: 50\nBB2: =DATE(2027,1,1)\nBC2: 60\n"
      "BD1: =DATE(2024,1,1)\nBE1: 1000000\nBD2: =DATE(2026,3,15)\nBE2: 600000\n";
  book += "A1:A8: {=" + price + "0)}\n" + FlagCells("B", "C", 1, price);
  book += "D1:D8: {=" + margin + "0)}\n" + FlagCells("E", "F", 1, margin);
  book += "G1: =" + price + "9)\nG2: =oFRNctm2_Price(35," + terms + ",0,1,1,1)\n";
  book += "H1:N12: {=oFRNctm_CFM(35," + terms + ")}\n";
  book += "O1:S20: {=oFRNctm_Dates(BA1:BA6,3,2,1,0,,0)}\nT1:X20: {=oFRNctm_Dates(BA1:BA6,3,2,1,0,,1)}\n";
  book += "Y1:AA12: {=oFRNctm_Dates(BA1:BA6,3,2,1,0,,2)}\nAB1: =oFRNctm_Dates(BA1:BA6,3,2,1,0,,3)\n";
  book += "AC1:AI20: {=oFRNctm_Resets(BA1:BA6,3,10,0.041,0.042,3,1,0,,1)}\n";
  book += "AJ1: =oFRNctm_Resets(BA1:BA6,3,10,0.041,0.042,3,1,0,,3)\n";
  const Rows rows = CalcCsv(book);
  ASSERT_GE(rows.size(), 20u);

  ExpectFlagsAgree(rows, 0, 0, 1, 2, false);
  ExpectFlagsAgree(rows, 0, 3, 4, 5, true);
  EXPECT_NEAR(35.0, At(rows, 0, 3), 1e-10) << "the margin of the price";
  EXPECT_EQ(kFlag8, Cell(rows, 0, 6));
  EXPECT_EQ(Cell(rows, 1, 0), Cell(rows, 1, 6)) << "oFRNctm2 with ExCpnDays 0, ExCpnType 1, ResetCycle 1";

  // The map: eight flows (row, payment, accrual start and end, rate, coupon, principal),
  // then empty texts; the price is the flows discounted from their accrual ends at the
  // zero rate plus the margin, over the notional at settlement.
  double dirty = 0.0;
  for (int r = 0; r < 12; ++r) {
    SCOPED_TRACE(r);
    if (r >= 8) {
      for (int c = 7; c < 14; ++c) EXPECT_EQ("", Cell(rows, r, c));
      continue;
    }
    EXPECT_EQ(std::to_string(r + 1), Cell(rows, r, 7));
    dirty += (At(rows, r, 12) + At(rows, r, 13)) * std::pow(1.0 + 0.042 + 0.0035, -(At(rows, r, 10) - s) / 365.0);
  }
  EXPECT_EQ("400000", Cell(rows, 1, 13)) << "the fall of 15 March 2026 repaid";
  EXPECT_EQ("600000", Cell(rows, 7, 13)) << "the rest at maturity";
  EXPECT_NEAR(dirty / 1e4, At(rows, 3, 0), 1e-9);

  // Reset dates: flags 0 and 1 alike; the resets on or before the valuation date
  // "Required". The reset map, of a note paying at its reset frequency, starts with the
  // reset period running at settlement, the second of the semi-annual coupon's two: from
  // there it holds the same dates and the past rate or the forward plus the reset margin;
  // its last two columns stay empty.
  int resets = 0;
  for (int r = 0; r < 20; ++r) {
    SCOPED_TRACE(r);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(Cell(rows, r, 14 + c), Cell(rows, r, 19 + c));
    if (Cell(rows, r, 14).empty()) continue;
    ++resets;
    const bool required = At(rows, r, 15) <= s;
    EXPECT_EQ(required ? "Required" : "Projected", Cell(rows, r, 18));
    if (r == 0) continue;
    for (int c = 0; c < 3; ++c) EXPECT_EQ(Cell(rows, r, 15 + c), Cell(rows, r - 1, 29 + c));
    const double expected = (required ? 0.041 : Forward360(0.042, At(rows, r, 16), At(rows, r, 17))) + 0.001;
    EXPECT_NEAR(expected, At(rows, r - 1, 32), 1e-13);
    EXPECT_EQ("", Cell(rows, r - 1, 33));
    EXPECT_EQ("", Cell(rows, r - 1, 34));
  }
  EXPECT_EQ("", Cell(rows, 16, 28)) << "the reset map has one reset fewer";
  // Built forward, the resets keep the effective date's quarterly cycle (the 1st of
  // February, May, August and November) from the one running at the coupon's start, 15
  // March 2025, to maturity.
  EXPECT_EQ(17, resets);
  EXPECT_EQ(std::to_string(static_cast<int>(Serial(2025, 2, 1))), Cell(rows, 0, 16));
  EXPECT_EQ(std::to_string(static_cast<int>(Serial(2029, 3, 15))), Cell(rows, 16, 17));
  EXPECT_EQ("Required", Cell(rows, 1, 18)) << "1 May 2025, the running reset period";
  EXPECT_EQ("Projected", Cell(rows, 2, 18));
  // Coupon dates: the eight coupons' starts and payment dates, then empty texts.
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(Cell(rows, r, 8), Cell(rows, r, 26)) << r;
    EXPECT_EQ(Cell(rows, r, 9), Cell(rows, r, 25)) << r;
  }
  EXPECT_EQ("", Cell(rows, 8, 24));
  EXPECT_EQ(kTableFlag, Cell(rows, 0, 27));
  EXPECT_EQ(0u, Cell(rows, 0, 35).find("Error - ")) << Cell(rows, 0, 35);
}

// The fully customised note: a short first stub, an ex-coupon period of 7 calendar days,
// resets 2 business days early, the schedule built backward from maturity (ResetCycle 2)
// or forward from the effective date (1).
TEST_F(FRNThroughHost, TheFullyCustomisedNoteOnAWorkbook) {
  const double s = Serial(2026, 10, 28);
  const std::string terms = "BA1:BA6,3,3,0,0,1000000,1,0.0385,0.041,3,1,2,,1,7,2,2";
  const std::string price = "oFRNctm2_Price(-15," + terms + ",";
  const std::string margin = "oFRNctm2_DM(A2," + terms + ",";
  std::string book = "BA1: =DATE(2026,10,28)\nBA2: =DATE(2026,10,28)\nBA3: =DATE(2024,3,1)\nBA6: =DATE(2029,2,1)\n";
  book += "A1:A8: {=" + price + "0)}\n" + FlagCells("B", "C", 1, price);
  book += "D1:D8: {=" + margin + "0)}\n" + FlagCells("E", "F", 1, margin);
  book += "H1:N12: {=oFRNctm2_CFM(-15," + terms + ")}\n";
  book += "O1:S14: {=oFRNctm2_Dates(BA1:BA6,3,3,1,2,,2,0)}\nT1:X14: {=oFRNctm2_Dates(BA1:BA6,3,3,1,2,,2,1)}\n";
  book += "Y1:AA14: {=oFRNctm2_Dates(BA1:BA6,3,3,1,2,,2,2)}\n";
  book += "AB1: =oFRNctm2_Price(-15,BA1:BA6,3,3,0,0,1000000,1,0.0385,0.041,3,1,2,,1,7,2,3,1)\n";
  book += "AB2: =oFRNctm2_Dates(BA1:BA6,3,3,1,2,,2,-1)\n";
  book += "AC1:AE3: {=oFRNctm2_Dates(BA1:BA6,3,3,1,2,,1,2)}\n";
  const Rows rows = CalcCsv(book);
  ASSERT_GE(rows.size(), 14u);

  ExpectFlagsAgree(rows, 0, 0, 1, 2, false);
  ExpectFlagsAgree(rows, 0, 3, 4, 5, true);
  EXPECT_NEAR(-15.0, At(rows, 0, 3), 1e-10);
  // Four days before 1 November 2026 the coupon is the seller's: accrued interest is
  // negative, and the map starts with the next coupon.
  EXPECT_LT(At(rows, 2, 0), 0.0);
  EXPECT_EQ(std::to_string(static_cast<int>(Serial(2027, 2, 1))), Cell(rows, 0, 8));
  double dirty = 0.0;
  int flows = 0;
  for (int r = 0; r < 12 && !Cell(rows, r, 7).empty(); ++r, ++flows)
    dirty += (At(rows, r, 12) + At(rows, r, 13)) * std::pow(1.041 - 0.0015, -(At(rows, r, 10) - s) / 365.0);
  EXPECT_EQ(9, flows);
  EXPECT_EQ("1000000", Cell(rows, 8, 13)) << "repaid at maturity";
  EXPECT_NEAR(dirty / 1e4, At(rows, 3, 0), 1e-9);
  // Backward from 1 February 2029, the running period is 1 August to 1 November 2026; its
  // reset two business days before the Saturday it starts on, a Thursday.
  for (int r = 0; r < 14; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(Cell(rows, r, 14 + c), Cell(rows, r, 19 + c)) << r << "," << c;
  EXPECT_EQ(std::to_string(static_cast<int>(Serial(2026, 7, 30))), Cell(rows, 0, 15));
  EXPECT_EQ(std::to_string(static_cast<int>(Serial(2026, 8, 1))), Cell(rows, 0, 16));
  EXPECT_EQ("Required", Cell(rows, 0, 18));
  EXPECT_EQ("Projected", Cell(rows, 1, 18));
  EXPECT_EQ(std::to_string(static_cast<int>(Serial(2026, 11, 1))), Cell(rows, 0, 26));
  // Forward from 1 March 2024 the running period ends on 1 December 2026.
  EXPECT_EQ(std::to_string(static_cast<int>(Serial(2026, 12, 1))), Cell(rows, 0, 30));
  EXPECT_NE(std::string::npos, Cell(rows, 0, 27).find("Reset")) << Cell(rows, 0, 27);
  EXPECT_EQ(kTableFlag, Cell(rows, 1, 27));
}

// What a user meets in a cell and in the Function Arguments dialog.
TEST_F(FRNThroughHost, RefusalsAndTheDialog) {
  const std::string terms = "DATE(2026,7,10),DATE(2026,7,10),DATE(2024,3,15),DATE(2029,3,15),3,40,1000000,0.0391,0.04";
  EXPECT_EQ("Error - the SettlementDate is missing",
            Eval("oFRNstd_Price(1,25,DATE(2026,7,10),,DATE(2024,3,15),DATE(2029,3,15),3,40,1000000,0.0391,0.04,0.04,3,"
                 "1,,1)"));
  EXPECT_EQ("Error - the maturity date (the last cell of Dates) is missing",
            Eval("oFRNctm_Price(35,{45848,45848,45413,0},3,2,10,0,1000000,1,0.041,0.042,3,1,0,,1,1)"));
  EXPECT_EQ("Error - the Dates parameter must be a range containing either four or six cells",
            Eval("oFRNctm_DM(99,{45848,45848,45413},3,2,10,0,1000000,1,0.041,0.042,3,1,0,,1,1)"));
  // The module's own refusals: a model it has not, a price no margin reaches.
  EXPECT_EQ(0u, Eval("oFRNstd_Price(3,25," + terms + ",0.04,3,1,,1)").find("Error - the Model must be 1"));
  EXPECT_EQ(0u, Eval("oFRNstd_DM(1,0.000001," + terms + ",0.04,3,1,,1)")
                    .find("Error - the discount margin solve did not converge"));
  // Annual Act/360 at 0%: at -99% a period's growth factor is below zero, so no price.
  EXPECT_EQ(0u, Eval("oFRNstd_Price(2,-9900,45364,45366,45366,46827,1,0,100,0,0,0,3,1,,1)")
                    .find("Error - the discount margin is beyond what the note's rates can discount"));
  // The dialog: flag 0 is the main figure; a refusal is #VALUE!; a flag message shows.
  EXPECT_EQ(Eval("oFRNstd_Price(1,25," + terms + ",0.04,3,1,,1)"),
            Eval("oFRNstd_Price(1,25," + terms + ",0.04,3,1,,0)", "--wizard"));
  EXPECT_EQ("#VALUE!", Eval("oFRNstd_Price(3,25," + terms + ",0.04,3,1,,1)", "--wizard"));
  EXPECT_EQ(kFlag8, Eval("oFRNstd_DM(1,100," + terms + ",0.04,3,1,,9)", "--wizard"));
  // A table with no calling range shows nothing.
  EXPECT_EQ("", Eval("oFRNstd_CFM(1," + terms + ",3,1,,0)", "--caller none"));
}

}  // namespace
