// Hostile workbooks and formulas through the command-line host and the real add-in: each
// answers a clear message or an error value, never a crash, a hang or a number.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "HostSession.h"
#include "tovic/TamberDate.h"

namespace {

using qvtest::Quote;

class HostLimits : public qvtest::HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (HasFatalFailure()) return;
    WriteSettings("credit");  // the utility functions need any one module
  }
  std::string Book(const std::string& text) {
    const std::string path = (dir_ / "book.qvb").string();
    std::ofstream(path) << text;
    return path;
  }
  static std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  }
};

TEST_F(HostLimits, DeepFormulasAreFormulaErrorsLongOnesAreAnswered) {
  struct TCase {
    std::string formula;
    int status;
    std::string out, err;
  };
  const std::string tooDeep = "parentheses, function calls and array constants nest more than 64 deep\n";
  const TCase cases[] = {
      {Repeat("(", 10000) + "oCumNorm(0)" + Repeat(")", 10000), 2, "",
       "quorvane: formula error at column 65: " + tooDeep},
      {Repeat("oCumNorm(", 100) + "0" + Repeat(")", 100), 2, "",
       "quorvane: formula error at column 585: " + tooDeep},
      {Repeat("oCumNorm(0)+", 9999) + "oCumNorm(0)", 0, "5000\n", ""},
      {"=" + Repeat("-", 10001) + "oCumNorm(0)", 0, "-0.5\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula.substr(0, 30));
    const qvtest::THostRun run = RunHost("eval " + Quote(c.formula), qvtest::TErrors::Capture);
    EXPECT_EQ(c.status, run.status);
    EXPECT_EQ(c.out, run.out);
    if (!c.err.empty()) {
      EXPECT_EQ(c.err, run.err);
    }
  }
}

TEST_F(HostLimits, RunTimeChainsAndWholeColumns) {
  // 10,000 formulas that only INDIRECT links, each adding oCumNorm(0) to the next.
  std::string chain = "[Chain]\n";
  for (int i = 1; i < 10000; ++i)
    chain += "A" + std::to_string(i) + ": =INDIRECT(\"A" + std::to_string(i + 1) + "\")+oCumNorm(0)\n";
  chain += "A10000: 1\n";
  const auto rows = CalcCsv(chain);
  ASSERT_EQ(10000u, rows.size());
  EXPECT_EQ("5000.5", rows[0][0]);

  // A holiday list read from a whole column, and one of five whole columns: too many
  // cells to read, said by the add-in's reader.
  const std::string saturday = std::to_string(CTamberDate::SerialFromYMD(2024, 1, 6));
  const std::string monday = std::to_string(CTamberDate::SerialFromYMD(2024, 1, 8));
  const std::string tuesday = std::to_string(CTamberDate::SerialFromYMD(2024, 1, 9));
  const auto adjusted = CalcCsv("[Out]\nA1: =oBusDayAdjust(" + saturday + ", 2, Hol!A1:A1048576)\n"
                                "A2: =oBusDayAdjust(" + saturday + ", 2, Hol!A1:E1048576)\n"
                                "A3: =oBusDayAdjust(Hol!A1:A1048576, 1, )\n"
                                "[Hol]\nA1: " + monday + "\nA1048576: 1\n");
  ASSERT_LE(3u, adjusted.size());
  EXPECT_EQ(tuesday, adjusted[0][0]);
  EXPECT_EQ("Error - the values of a referenced range could not be read", adjusted[1][0]);
  // A value argument receives the column's values: no date.
  EXPECT_EQ("Error - An invalid date value was supplied for the StartDate: it must be a date serial number or a valid "
            "date text",
            adjusted[2][0]);
}

TEST_F(HostLimits, AFarCellPrintsAsATableAndIsRefusedAsCsv) {
  const std::string book = Book("A1: =oCumNorm(0)\nXFD1048576: =oCumNorm(0)\n");
  int status = -1;
  const std::string table = Run("calc " + Quote(book), &status);
  EXPECT_EQ(0, status);
  EXPECT_EQ(0u, table.find("[Sheet1]\n         A    B  C"));
  EXPECT_NE(std::string::npos, table.find("\n1        0.5\n2\n"));
  const qvtest::THostRun csv = RunHost("calc --csv " + Quote(book), qvtest::TErrors::Capture);
  EXPECT_EQ(1, csv.status);
  EXPECT_EQ("", csv.out);
  EXPECT_NE(std::string::npos, csv.err.find("too large to print: sheet 'Sheet1' (A1 to XFD1048576)")) << csv.err;
}

}  // namespace
