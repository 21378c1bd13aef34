#include <gtest/gtest.h>

#include "qv/host/Host.h"

namespace {

using qvhost::Expr;

TEST(Formula, ParsesReferencesCallsAndArrays) {
  auto f = qvhost::ParseFormula("=f(1, , 'My Sheet'!$B$2:A1, {1,2;-3,\"x\"}, TRUE, #N/A)");
  const Expr e = f.Root();
  ASSERT_EQ(e.Kind(), Expr::Call);
  EXPECT_EQ(e.Name(), "f");
  ASSERT_EQ(e.ArgCount(), 6u);
  EXPECT_EQ(e.Arg(1).LiteralValue().kind, qvhost::Value::Missing);
  const Expr ref = e.Arg(2);
  ASSERT_EQ(ref.Kind(), Expr::Reference);
  EXPECT_EQ(ref.SheetName(), "My Sheet");
  EXPECT_EQ(ref.Cells().row0, 0);
  EXPECT_EQ(ref.Cells().row1, 1);
  EXPECT_EQ(ref.Cells().col0, 0);
  EXPECT_EQ(ref.Cells().col1, 1);
  const Expr arr = e.Arg(3);
  ASSERT_EQ(arr.Kind(), Expr::ArrayLiteral);
  EXPECT_EQ(arr.Rows(), 2);
  EXPECT_EQ(arr.Cols(), 2);
  EXPECT_EQ(arr.Arg(2).LiteralValue().num, -3);
  EXPECT_EQ(arr.Arg(3).LiteralValue().text, "x");
  EXPECT_TRUE(e.Arg(4).LiteralValue().flag);
  EXPECT_EQ(e.Arg(5).LiteralValue().err, 42);
}

// A macro dialog's call: constants only, in order, as the host passes them.
TEST(Formula, CallsOnConstants) {
  using qvhost::Value;
  const qvhost::Formula f = qvhost::CallFormula("Cmd", {Value::Num(1.5), Value::Str("a b"), Value(), Value::Miss()});
  const Expr e = f.Root();
  ASSERT_EQ(e.Kind(), Expr::Call);
  EXPECT_EQ(e.Name(), "Cmd");
  ASSERT_EQ(e.ArgCount(), 4u);
  EXPECT_EQ(e.Arg(0).LiteralValue().num, 1.5);
  EXPECT_EQ(e.Arg(1).LiteralValue().text, "a b");
  EXPECT_EQ(e.Arg(2).LiteralValue().kind, Value::Nil);
  EXPECT_EQ(e.Arg(3).LiteralValue().kind, Value::Missing);
  EXPECT_THROW(qvhost::CallFormula("Cmd", {Value::Table(1, 1)}), std::invalid_argument);
}

TEST(Formula, SyntaxErrorsNameTheColumn) {
  const char* bad[] = {"f(1", "{1,2;3}", "1 +", "\"open", "f(1))", "Sheet1!", "#WHAT", "x"};
  for (const char* text : bad) {
    try {
      qvhost::ParseFormula(text);
      ADD_FAILURE() << text;
    } catch (const qvhost::FormulaError& e) {
      EXPECT_NE(std::string(e.what()).find("column"), std::string::npos) << text;
    }
  }
}

TEST(Formula, CellNames) {
  EXPECT_EQ(qvhost::CellName(0, 0), "A1");
  EXPECT_EQ(qvhost::CellName(9, 26), "AA10");
  EXPECT_EQ(qvhost::ColumnName(16383), "XFD");
  int32_t r, c;
  EXPECT_TRUE(qvhost::ParseCellName("$XFD$1048576", r, c));
  EXPECT_EQ(r, 1048575);
  EXPECT_EQ(c, 16383);
  EXPECT_FALSE(qvhost::ParseCellName("XFE1", r, c));
  EXPECT_FALSE(qvhost::ParseCellName("A0", r, c));
}

TEST(Workbook, ParsesSheetsConstantsAndFormulas) {
  auto book = qvhost::ParseWorkbook(
      "# a comment\n"
      "[Inputs]\n"
      "A1: 5\n"
      "A2: \"quoted \"\"text\"\"\"\n"
      "A3: plain text\n"
      "A4: '42\n"
      "A5: TRUE\n"
      "[Out]\n"
      "B1:C2: {=toyTable(2,2)}\n"
      "A1: =Inputs!A1*2\n",
      "b.qvb");
  ASSERT_EQ(book.sheets.size(), 2u);
  const auto& in = book.sheets[0];
  EXPECT_EQ(in.constants.at({0, 0}).num, 5);
  EXPECT_EQ(in.constants.at({1, 0}).text, "quoted \"text\"");
  EXPECT_EQ(in.constants.at({2, 0}).text, "plain text");
  EXPECT_EQ(in.constants.at({3, 0}).text, "42");
  EXPECT_TRUE(in.constants.at({4, 0}).flag);
  ASSERT_EQ(book.formulas.size(), 2u);
  EXPECT_TRUE(book.formulas[0].array);
  EXPECT_EQ(book.sheets[1].formulaAt.at({1, 2}), 0u);
}

TEST(Workbook, BadSyntaxNamesTheLine) {
  struct Case {
    const char* text;
    int line;
  } cases[] = {
      {"A1: 1\nA2 2\n", 2},
      {"[S]\nA1: 1\nA1: 2\n", 3},
      {"A1: =f(\n", 1},
      {"\n\nA1:B2: =f()\n", 3},
      {"[S\n", 1},
      {"[S]\n[s]\n", 2},
      {"Q0: 1\n", 1},
      {"A1:B2: {=f()}\nB2: 3\n", 2},
      {"[S]\n['S]\n", 2},  // an apostrophe may not begin or end a sheet name
      {"[S']\n", 1},
      {"[S!]\n", 1},
  };
  for (const auto& c : cases) {
    try {
      qvhost::ParseWorkbook(c.text);
      ADD_FAILURE() << c.text;
    } catch (const qvhost::WorkbookError& e) {
      EXPECT_EQ(e.Line(), c.line) << c.text;
      EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ":", 0), 0u) << e.what();
    }
  }
}

}  // namespace

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Nesting is bounded with a formula error that names where it went too deep; nothing
// else (long operator chains, runs of signs) deepens the tree at all.
TEST(Formula, NestingIsBoundedAndNamesTheColumn) {
  const int limit = qvhost::kMaxFormulaNesting;
  struct Case {
    std::string text;
    size_t column;  // 0: parses
  } cases[] = {
      {"=" + Repeat("(", limit) + "1" + Repeat(")", limit), 0},
      {"=" + Repeat("(", limit + 1) + "1" + Repeat(")", limit + 1), static_cast<size_t>(limit) + 2},
      {"=" + Repeat("(", 10000) + "1" + Repeat(")", 10000), static_cast<size_t>(limit) + 2},
      {"=" + Repeat("f(", limit) + "1" + Repeat(")", limit), 0},
      {"=" + Repeat("f(1,", limit + 1) + "1" + Repeat(")", limit + 1), 4 * static_cast<size_t>(limit) + 3},
      {"=" + Repeat("{", 100000), static_cast<size_t>(limit) + 2},
      {"=" + Repeat("(f(", limit / 2) + "(1" + Repeat("))", limit / 2) + ")", 3 * static_cast<size_t>(limit) / 2 + 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    if (c.column == 0) {
      EXPECT_NO_THROW(qvhost::ParseFormula(c.text));
      continue;
    }
    try {
      qvhost::ParseFormula(c.text);
      ADD_FAILURE() << "parsed";
    } catch (const qvhost::FormulaError& e) {
      EXPECT_EQ(e.Position() + 1, c.column) << e.what();
      EXPECT_NE(std::string(e.what()).find("nest more than 64 deep"), std::string::npos) << e.what();
    }
  }
}

TEST(Formula, LongChainsStayFlat) {
  auto sum = qvhost::ParseFormula("=" + Repeat("1+", 9999) + "1");
  ASSERT_EQ(sum.Root().Kind(), Expr::Binary);
  EXPECT_EQ(sum.Root().ArgCount(), 10000u);
  EXPECT_EQ(sum.Root().Ops(), std::string(9999, '+'));
  // Each precedence is its own chain: 1+2*3-4 is (+ 1 (* 2 3) 4) with "+-".
  auto mixed = qvhost::ParseFormula("1+2*3-4");
  ASSERT_EQ(mixed.Root().ArgCount(), 3u);
  EXPECT_EQ(mixed.Root().Ops(), "+-");
  EXPECT_EQ(mixed.Root().Arg(1).Ops(), "*");
  auto signs = qvhost::ParseFormula("=" + Repeat("-+", 50000) + "1");
  ASSERT_EQ(signs.Root().Kind(), Expr::Negate);
  EXPECT_EQ(signs.Root().Negations(), 50000);
  EXPECT_EQ(signs.Root().Arg(0).Kind(), Expr::Literal);
}

}  // namespace
