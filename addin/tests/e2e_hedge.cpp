// The four "Quorvane - Hedge Analysis" functions through the command-line host, the real
// add-in and the real module: every output flag of each on a workbook of three hedges (a
// good one, unrelated noise, a perfect one), every figure against the formulas written
// here on the period changes of the fair values, the reading of the two ranges, and the
// refusals in a cell and in the Function Arguments dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "HostSession.h"

namespace {

using qvtest::Cell;
using qvtest::Number;
using qvtest::Rows;

// ---- the data: fair values by row ----------------------------------------------------------

struct THedgeData {
  const char* name;
  std::vector<double> underlying;
  std::vector<double> hedge;  // as typed; the functions multiply it by the ratio
  double ratio;
};

// A good hedge whose hedge is typed at half its size (ratio 2), unrelated noise, and a
// perfect hedge whose fair value moves exactly against the underlying's.
const THedgeData kGood = {"good",
                          {100, 100.58, 99.26, 90.59, 91.63, 91.72, 89.6, 96.32, 96.6, 94.26},
                          {-50, -50.475, -49.875, -45.635, -45.98, -45.9, -45.025, -48.18, -48.06, -46.76},
                          2.0};
const THedgeData kNoise = {"noise",
                           {48.24, 46.51, 51.51, 45.72, 50.36, 48.66, 45.58, 50.07, 45.37, 49.34},
                           {15.7, 15.91, 19.25, 23.27, 16.24, 17.23, 21.27, 24.48, 20.77, 18.97},
                           1.0};
const THedgeData kPerfect = {"perfect", {100, 101.5, 99.25, 102.25, 103, 102, 104.5}, {3, 1.5, 3.75, 0.75, 0, 1, -1.5},
                             1.0};

std::string Text(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// A column of values as an array constant.
std::string Constant(const std::vector<double>& values) {
  std::string text = "{";
  for (size_t i = 0; i < values.size(); ++i) text += (i ? ";" : "") + Text(values[i]);
  return text + "}";
}

// ---- the references: the textbook formulas on the changes ------------------------------------

struct TChanges {
  std::vector<long double> u, h;  // u_i = U_i - U_{i-1}, h_i = ratio (H_i - H_{i-1})
};
TChanges Changes(const THedgeData& d) {
  TChanges c;
  for (size_t i = 1; i < d.underlying.size(); ++i) {
    c.u.push_back(static_cast<long double>(d.underlying[i]) - d.underlying[i - 1]);
    c.h.push_back(d.ratio * static_cast<long double>(d.hedge[i]) - d.ratio * static_cast<long double>(d.hedge[i - 1]));
  }
  return c;
}

// Least squares of u on h by the raw sums: b = (n Sxy - Sx Sy) / (n Sxx - Sx^2),
// a = (Sy - b Sx) / n, s^2 = (Syy - a Sy - b Sxy) / (n - 2), se(b) = s / sqrt(Sxx - Sx^2/n),
// se(a) = s sqrt(Sxx / (n (Sxx - Sx^2/n))), R^2 = (n Sxy - Sx Sy)^2 / ((n Sxx - Sx^2)(n Syy - Sy^2)).
struct TOls {
  double slope, intercept, slopeError, interceptError, rSquared;
};
TOls Ols(const TChanges& c) {
  long double n = c.u.size(), sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (size_t i = 0; i < c.u.size(); ++i) {
    const long double x = c.h[i], y = c.u[i];
    sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y;
  }
  const long double b = (n * sxy - sx * sy) / (n * sxx - sx * sx), a = (sy - b * sx) / n;
  const long double s = std::sqrt((syy - a * sy - b * sxy) / (n - 2)), centred = sxx - sx * sx / n;
  const long double r2 = (n * sxy - sx * sy) * (n * sxy - sx * sy) / ((n * sxx - sx * sx) * (n * syy - sy * sy));
  return {double(b), double(a), double(s / std::sqrt(centred)), double(s * std::sqrt(sxx / (n * centred))),
          double(r2)};
}

// Two-sided Student's t at 95% with 7 degrees of freedom (the published table): the good
// hedge and the noise have 9 changes.
constexpr double kCriticalT7 = 2.365;

// A cell expected: a figure to a relative tolerance, or a text exactly.
struct TCell {
  bool isText;
  double figure;
  std::string text;
  double tolerance;
};
TCell Fig(double v, double tolerance = 1e-10) { return {false, v, "", tolerance}; }
TCell Verdict(bool accept) { return {true, 0.0, accept ? "ACCEPT" : "REJECT", 0.0}; }

// oHEF_OLS1 against R-squared 0.8, slope -1 and intercept 0 at 95%.
std::vector<TCell> Ols1Cells(const THedgeData& d) {
  const TOls f = Ols(Changes(d));
  const double tSlope = (f.slope + 1.0) / f.slopeError, tIntercept = f.intercept / f.interceptError;
  const bool accept = f.rSquared >= 0.8 && std::fabs(tSlope) <= kCriticalT7 && std::fabs(tIntercept) <= kCriticalT7;
  return {Fig(f.rSquared), Fig(f.slope), Fig(f.intercept), Fig(f.slopeError), Fig(f.interceptError),
          Fig(tSlope, 1e-9), Fig(tIntercept, 1e-9), Verdict(accept)};
}

// oHEF_OLS2 against R-squared 0.8, slopes -1.25 to -0.8 and intercepts -1 to 1.
std::vector<TCell> Ols2Cells(const THedgeData& d) {
  const TOls f = Ols(Changes(d));
  const bool accept = f.rSquared >= 0.8 && f.slope >= -1.25 && f.slope <= -0.8 && f.intercept >= -1 && f.intercept <= 1;
  return {Fig(f.rSquared), Fig(f.slope), Fig(f.intercept), Fig(f.slopeError), Fig(f.interceptError), Verdict(accept)};
}

// oHEF_DOR with the band 0.8 to 1.25 and a compliance level of 0.75: r = -h / u a period,
// or -(sum of h) / (sum of u) since the first date.
std::vector<TCell> DorCells(const THedgeData& d, bool cumulative) {
  const TChanges c = Changes(d);
  long double su = 0, sh = 0;
  int compliant = 0;
  for (size_t i = 0; i < c.u.size(); ++i) {
    su = cumulative ? su + c.u[i] : c.u[i];
    sh = cumulative ? sh + c.h[i] : c.h[i];
    const long double r = -sh / su;
    if (r >= 0.8L && r <= 1.25L) ++compliant;
  }
  const double share = double(compliant) / double(c.u.size());
  return {Fig(share, 1e-15), Fig(compliant, 0.0), Verdict(share >= 0.75)};
}

// oHEF_VRM against a reduction of 0.8: 1 - sum (u + h)^2 / sum u^2, and the two root mean
// squares.
std::vector<TCell> VrmCells(const THedgeData& d) {
  const TChanges c = Changes(d);
  long double uu = 0, pp = 0;
  for (size_t i = 0; i < c.u.size(); ++i) uu += c.u[i] * c.u[i], pp += (c.u[i] + c.h[i]) * (c.u[i] + c.h[i]);
  const double reduction = double(1 - pp / uu), n = c.u.size();
  return {Fig(reduction), Fig(double(std::sqrt(uu / n))), Fig(double(std::sqrt(pp / n)), 1e-9),
          Verdict(reduction >= 0.8)};
}

// ---- the host -------------------------------------------------------------------------------

class HedgeThroughHost : public qvtest::HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    UseBuiltModules("libhedgeanalysis.so", "Hedge Analysis");
  }
};

// The data sheet: one pair of columns a data set, and the ranges that name them.
struct TDataColumns {
  std::string underlying, hedge;
};
std::string DataSheet(const std::vector<const THedgeData*>& sets, std::vector<TDataColumns>& ranges) {
  std::string sheet = "[Data]\n";
  for (size_t k = 0; k < sets.size(); ++k) {
    const char u = static_cast<char>('A' + 2 * k), h = static_cast<char>('B' + 2 * k);
    const size_t rows = sets[k]->underlying.size();
    for (size_t r = 0; r < rows; ++r) {
      sheet += std::string(1, u) + std::to_string(r + 1) + ": " + Text(sets[k]->underlying[r]) + "\n";
      sheet += std::string(1, h) + std::to_string(r + 1) + ": " + Text(sets[k]->hedge[r]) + "\n";
    }
    ranges.push_back({"Data!" + std::string(1, u) + "1:" + std::string(1, u) + std::to_string(rows),
                      "Data!" + std::string(1, h) + "1:" + std::string(1, h) + std::to_string(rows)});
  }
  return sheet;
}

void ExpectCell(const TCell& expected, const std::string& shown, const std::string& where) {
  if (expected.isText) {
    EXPECT_EQ(expected.text, shown) << where;
  } else {
    const double v = Number(shown);
    EXPECT_NEAR(expected.figure, v, expected.tolerance * std::max(1.0, std::fabs(expected.figure))) << where;
  }
}

// ---- every output flag, every figure ------------------------------------------------------------

TEST_F(HedgeThroughHost, EveryOutputFlagShowsItsCellOfTheColumnAndEveryFigureItsFormula) {
  const std::vector<const THedgeData*> sets = {&kGood, &kNoise, &kPerfect};
  std::vector<TDataColumns> ranges;
  std::string book = DataSheet(sets, ranges);

  // One case: a formula with its output flag last, and the cells it shows for flag 0.
  struct TCase {
    std::string name, formula;  // formula without its closing "flag)"
    std::vector<TCell> cells;
  };
  std::vector<TCase> cases;
  for (size_t k = 0; k < sets.size(); ++k) {
    const THedgeData& d = *sets[k];
    const std::string data = ranges[k].underlying + "," + ranges[k].hedge + ",";
    const std::string ratio = Text(d.ratio) + ",";
    cases.push_back({std::string("oHEF_OLS1 ") + d.name, "oHEF_OLS1(" + data + "0.8,-1,0,0.95," + ratio, Ols1Cells(d)});
    cases.push_back({std::string("oHEF_OLS2 ") + d.name, "oHEF_OLS2(" + data + "0.8,{-1.25,-0.8},{-1;1}," + ratio,
                     Ols2Cells(d)});
    cases.push_back({std::string("oHEF_DOR ") + d.name, "oHEF_DOR(" + data + "0.8,1.25,0.75," + ratio + "0,",
                     DorCells(d, false)});
    cases.push_back({std::string("oHEF_DOR cumulative ") + d.name, "oHEF_DOR(" + data + "0.8,1.25,0.75," + ratio + "1,",
                     DorCells(d, true)});
    cases.push_back({std::string("oHEF_VRM ") + d.name, "oHEF_VRM(" + data + "0.8," + ratio, VrmCells(d)});
  }
  // The perfect hedge in the words of its figures: slope -1, intercept 0, no residual,
  // R-squared 1, every t 0, ACCEPT; every period offset exactly; no volatility left.
  const std::vector<TCell> perfectOls1 = {Fig(1), Fig(-1), Fig(0), Fig(0), Fig(0), Fig(0), Fig(0), Verdict(true)};
  const std::vector<TCell> perfectOls2 = {Fig(1), Fig(-1), Fig(0), Fig(0), Fig(0), Verdict(true)};
  const std::vector<TCell> perfectDor = {Fig(1), Fig(6), Verdict(true)};
  const std::vector<TCell> perfectVrm = {Fig(1), Fig(VrmCells(kPerfect)[1].figure), Fig(0), Verdict(true)};
  const size_t perfectAt = 2 * 5;
  cases[perfectAt + 0].cells = perfectOls1;
  cases[perfectAt + 1].cells = perfectOls2;
  cases[perfectAt + 2].cells = perfectDor;
  cases[perfectAt + 3].cells = perfectDor;
  cases[perfectAt + 4].cells = perfectVrm;

  // Each case on rows of its own: flag 0 entered over column A, flag k in column B, row k.
  book += "[Out]\n";
  std::vector<size_t> firstRow;
  size_t row = 1;
  for (const TCase& c : cases) {
    firstRow.push_back(row);
    const size_t n = c.cells.size();
    book += "A" + std::to_string(row) + ":A" + std::to_string(row + n - 1) + ": {=" + c.formula + "0)}\n";
    for (size_t k = 1; k <= n; ++k)
      book += "B" + std::to_string(row + k - 1) + ": =" + c.formula + std::to_string(k) + ")\n";
    row += n;
  }
  const std::map<std::string, Rows> sheets = CalcSheets(book);
  ASSERT_EQ(1u, sheets.count("Out"));
  const Rows& out = sheets.at("Out");
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    for (size_t k = 0; k < cases[i].cells.size(); ++k) {
      const std::string all = Cell(out, firstRow[i] + k - 1, 0), one = Cell(out, firstRow[i] + k - 1, 1);
      ExpectCell(cases[i].cells[k], all, "flag 0, cell " + std::to_string(k + 1));
      EXPECT_EQ(all, one) << "flag " << k + 1 << " against cell " << k + 1 << " of flag 0";
    }
  }
  // The data sets show what they are meant to: the good hedge passes the regressions and
  // the volatility test but not the period-by-period offset, which the cumulative one
  // passes; the noise passes nothing.
  auto verdict = [&](size_t i) { return Cell(out, firstRow[i] + cases[i].cells.size() - 2, 0); };
  EXPECT_EQ("ACCEPT", verdict(0));
  EXPECT_EQ("ACCEPT", verdict(1));
  EXPECT_EQ("REJECT", verdict(2));
  EXPECT_EQ("ACCEPT", verdict(3));
  EXPECT_EQ("ACCEPT", verdict(4));
  for (size_t i = 5; i < 10; ++i) EXPECT_EQ("REJECT", verdict(i)) << cases[i].name;
}

// ---- reading the two ranges ------------------------------------------------------------------

TEST_F(HedgeThroughHost, OnlyRowsHoldingTwoNumbersArePaired) {
  // The good hedge again, with rows between its own that hold blanks, texts and logical
  // values in one or both columns: the same pairs, so the same cells.
  std::string book = "[Data]\n";
  int r = 1;
  auto put = [&](const std::string& u, const std::string& h) {
    if (!u.empty()) book += "A" + std::to_string(r) + ": " + u + "\n";
    if (!h.empty()) book += "B" + std::to_string(r) + ": " + h + "\n";
    ++r;
  };
  for (size_t i = 0; i < kGood.underlying.size(); ++i) {
    put(Text(kGood.underlying[i]), Text(kGood.hedge[i]));
    if (i == 1) put("\"n/a\"", Text(7));
    if (i == 4) put(Text(7), "");
    if (i == 5) put("", "");
    if (i == 7) put("TRUE", "'12");
  }
  const std::string gaps = "Data!A1:A" + std::to_string(r - 1) + ",Data!B1:B" + std::to_string(r - 1);
  // The same values as array constants, the hedge alone as a constant beside a range.
  const std::string hedgeConstant = Constant(kGood.hedge), underlyingConstant = Constant(kGood.underlying);
  for (size_t i = 0; i < kGood.underlying.size(); ++i)
    book += "C" + std::to_string(i + 1) + ": " + Text(kGood.underlying[i]) + "\n";
  const std::string range = "Data!C1:C" + std::to_string(kGood.underlying.size());

  book += "[Out]\n";
  const std::vector<std::string> sources = {gaps, underlyingConstant + "," + hedgeConstant, range + "," + hedgeConstant};
  for (size_t s = 0; s < sources.size(); ++s) {
    const std::string col(1, static_cast<char>('A' + s));
    book += col + "1:" + col + "8: {=oHEF_OLS1(" + sources[s] + ",0.8,-1,0,0.95,2,0)}\n";
    book += col + "9:" + col + "11: {=oHEF_DOR(" + sources[s] + ",0.8,1.25,0.75,2,1,0)}\n";
    book += col + "12:" + col + "15: {=oHEF_VRM(" + sources[s] + ",0.8,2,0)}\n";
  }
  const std::map<std::string, Rows> sheets = CalcSheets(book);
  ASSERT_EQ(1u, sheets.count("Out"));
  const Rows& out = sheets.at("Out");
  std::vector<TCell> expected = Ols1Cells(kGood);
  for (const TCell& c : DorCells(kGood, true)) expected.push_back(c);
  for (const TCell& c : VrmCells(kGood)) expected.push_back(c);
  for (size_t s = 0; s < sources.size(); ++s) {
    SCOPED_TRACE(sources[s]);
    for (size_t k = 0; k < expected.size(); ++k) ExpectCell(expected[k], Cell(out, k, s), "cell " + std::to_string(k));
  }
}

// ---- refusals ----------------------------------------------------------------------------------

const char kFourPairs[] = "{100;101;99;103}";
const char kFourHedges[] = "{-100;-101.5;-98;-103}";

TEST_F(HedgeThroughHost, ArgumentsAreCheckedInOrderAndModuleRefusalsShowInTheDialogToo) {
  const std::string four = std::string(kFourPairs) + "," + kFourHedges;
  const std::string ten = "{1;2;3;4;5;6;7;8;9;10}", eleven = "{1;2;3;4;5;6;7;8;9;10;11}";
  struct TCase {
    std::string formula;
    std::string cell;    // what the cell shows
    std::string dialog;  // and in the Function Arguments dialog
  };
  const std::string v = "#VALUE!";
  const std::string ratio = "Error - the Hedge Ratio parameter must be greater than zero";
  const std::string size = "Error - The Underlying and Hedge ranges must be the same size";
  const std::string width = "Error - Invalid vector size.  A vector must be exactly 1 column wide";
  const std::string none =
      "Error - You must specify at least one pair of values for the Underlying and Hedge value ranges";
  const std::string r2 = "Error - The TargetRSquared value must be between 0 and 1, inclusive";
  const std::string fewer = "Error - the least squares tests need at least 4 pairs of values (3 changes in value); ";
  const std::string flat = "Error - the changes in the Hedge values are all equal: no slope can be fitted to them";
  const TCase cases[] = {
      // The output flag before anything else, then the hedge ratio before the ranges.
      {"oHEF_OLS1(" + ten + "," + eleven + ",0.8,-1,0,0,0,9)", "Error - Output must be between 0 and 8, inclusive", v},
      {"oHEF_OLS2(" + ten + "," + eleven + ",2,{5,3},1,0,-1)", "Error - Output must be between 0 and 6, inclusive", v},
      {"oHEF_DOR(" + four + ",0.8,1.25,0.8,1,1,4)", "Error - Output must be between 0 and 3, inclusive", v},
      {"oHEF_VRM(" + four + ",0.8,1,5)", "Error - Output must be between 0 and 4, inclusive", v},
      {"oHEF_OLS1(" + ten + "," + eleven + ",0.8,-1,0,0.95,0,0)", ratio, v},
      {"oHEF_VRM(" + ten + "," + eleven + ",0.8,-0.5,0)", ratio, v},
      {"oHEF_DOR(" + ten + "," + ten + ",0.8,1.25,0.8,,,1)", ratio, v},  // an omitted ratio is 0
      // 10 rows against 11 (before the width), two columns, nothing to pair.
      {"oHEF_OLS1(" + ten + "," + eleven + ",0.8,-1,0,0.95,1,0)", size, v},
      {"oHEF_DOR({1,2;3,4;5,6}," + std::string("{1;2}") + ",0.8,1.25,0.8,1,1,0)", size, v},
      {"oHEF_VRM({1,2;3,4},{1;2},0.8,1,0)", width, v},
      {"oHEF_VRM({1;2},{1,2;3,4},0.8,1,0)", width, v},
      {"oHEF_VRM({\"a\";2;\"c\"},{1;\"b\";3},0.8,1,0)", none, v},
      {"oHEF_VRM(\"a\",\"b\",0.8,1,0)", none, v},
      {"oHEF_VRM(4,#N/A,0.8,1,0)", "Error - the HedgeFV range holds the error value #N/A in row 1", v},
      // oHEF_OLS1 checks its Confidence and TargetRSquared after the ranges.
      {"oHEF_OLS1(" + four + ",0.8,-1,0,0,1,1)", "Error - the Confidence parameter must be between 0.0 and 1.0", v},
      {"oHEF_OLS1(" + four + ",0.8,-1,0,1,1,1)", "Error - the Confidence parameter must be between 0.0 and 1.0", v},
      {"oHEF_OLS1(" + four + ",1.01,-1,0,0.95,1,1)", r2, v},
      {"oHEF_OLS1(" + ten + "," + eleven + ",1.01,-1,0,0,1,1)", size, v},
      // oHEF_OLS2 checks its ranges of slope and intercept and TargetRSquared before them.
      {"oHEF_OLS2(" + ten + "," + eleven + ",0.8,{5,3},1,1,0)",
       "Error - The RangeSlope minimum value is greater than the maximum value", v},
      {"oHEF_OLS2(" + ten + "," + eleven + ",0.8,{1,2,3},1,1,0)",
       "Error - The RangeSlope parameter must be either 1 or 2 cells in size", v},
      {"oHEF_OLS2(" + ten + "," + eleven + ",0.8,1,{1;0},1,0)",
       "Error - The RangeIntercept minimum value is greater than the maximum value", v},
      {"oHEF_OLS2(" + ten + "," + eleven + ",0.8,1,{1,2;3,4},1,0)",
       "Error - The RangeIntercept parameter must be either 1 or 2 cells in size", v},
      {"oHEF_OLS2(" + ten + "," + eleven + ",-0.1,1,1,1,0)", r2, v},
      // The module's own refusals: its text, in the dialog too.
      {"oHEF_OLS1({1;2;3},{-1;-2;-3},0.8,-1,0,0.95,1,0)", fewer + "3 were given", fewer + "3 were given"},
      {"oHEF_OLS2({1;2;3},{-1;-2;-3},0.8,-1,0,1,1)", fewer + "3 were given", fewer + "3 were given"},
      {"oHEF_OLS1(" + std::string(kFourPairs) + ",{5;5;5;5},0.8,-1,0,0.95,1,0)", flat, flat},
      {"oHEF_OLS2(" + std::string(kFourPairs) + ",{5;5;5;5},0.8,-1,0,1,2)", flat, flat},
      {"oHEF_DOR({1},{-1},0.8,1.25,0.8,1,1,0)",
       "Error - the dollar offset test needs at least 2 pairs of values (1 change in value); 1 was given",
       "Error - the dollar offset test needs at least 2 pairs of values (1 change in value); 1 was given"},
      {"oHEF_DOR(" + four + ",1.25,0.8,0.8,1,1,0)", "Error - the Lower Threshold is greater than the Upper Threshold",
       "Error - the Lower Threshold is greater than the Upper Threshold"},
      {"oHEF_VRM({3;3;3},{1;2;4},0.8,1,0)", "Error - the Underlying values do not change: there is no volatility to reduce",
       "Error - the Underlying values do not change: there is no volatility to reduce"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_EQ(c.cell, Eval(c.formula));
    EXPECT_EQ(c.dialog, Eval(c.formula, "--wizard"));
  }
}

TEST_F(HedgeThroughHost, BoundsThatTheChecksAdmit) {
  const std::string perfect = Constant(kPerfect.underlying) + "," + Constant(kPerfect.hedge);
  const std::string good = Constant(kGood.underlying) + "," + Constant(kGood.hedge);
  // TargetRSquared 0 and 1 are admitted: a perfect hedge meets 1, a good one only 0.
  EXPECT_EQ("ACCEPT", Eval("oHEF_OLS1(" + perfect + ",1,-1,0,0.95,1,8)"));
  EXPECT_EQ("ACCEPT", Eval("oHEF_OLS2(" + perfect + ",1,-1,0,1,6)"));
  EXPECT_EQ("REJECT", Eval("oHEF_OLS2(" + good + ",1,{-2,0},{-1,1},2,6)"));
  EXPECT_EQ("ACCEPT", Eval("oHEF_OLS2(" + good + ",0,{-2,0},{-1,1},2,6)"));
  // One cell of RangeSlope is both its minimum and its maximum: -1 holds the perfect
  // slope, -0.99 does not.
  EXPECT_EQ("ACCEPT", Eval("oHEF_OLS2(" + perfect + ",0.8,-1,0,1,6)"));
  EXPECT_EQ("REJECT", Eval("oHEF_OLS2(" + perfect + ",0.8,-0.99,0,1,6)"));
  // CumFlag: only 1 is cumulative; 0, 2 and 7 are period by period.
  const std::string dor = "oHEF_DOR(" + good + ",0.8,1.25,0.5,2,";
  const std::string periodByPeriod = Eval(dor + "0,1)"), cumulative = Eval(dor + "1,1)");
  EXPECT_NE(periodByPeriod, cumulative);
  for (const char* flag : {"2", "7", "-1"}) EXPECT_EQ(periodByPeriod, Eval(dor + flag + ",1)")) << flag;
  EXPECT_NEAR(5.0 / 9.0, Number(periodByPeriod), 1e-14);
  EXPECT_NEAR(7.0 / 9.0, Number(cumulative), 1e-14);
  // The whole number shows as a number, in a single cell too.
  EXPECT_EQ(5.0, Number(Eval(dor + "0,2)")));
}

// The shipped example workbook calculates without a message or an error value anywhere,
// and shows both verdicts.
TEST_F(HedgeThroughHost, ExampleWorkbookCalculates) {
  const std::string book =
      (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "examples" / "hedge.qvb").string();
  int status = -1;
  const std::string out = Run("calc " + qvtest::Quote(book) + " --csv", &status);
  EXPECT_EQ(0, status);
  for (const char* bad : {"Error", "#N/A", "#VALUE!", "#NUM!", "#REF!"}) EXPECT_EQ(std::string::npos, out.find(bad)) << out;
  EXPECT_NE(std::string::npos, out.find("ACCEPT")) << out;
  EXPECT_NE(std::string::npos, out.find("REJECT")) << out;
}

}  // namespace
