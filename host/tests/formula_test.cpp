#include <gtest/gtest.h>

#include "qv/host/Host.h"

namespace {

using qvhost::Expr;

TEST(Formula, ParsesReferencesCallsAndArrays) {
  auto f = qvhost::ParseFormula("=f(1, , 'My Sheet'!$B$2:A1, {1,2;-3,\"x\"}, TRUE, #N/A)");
  const Expr* e = f.Root();
  ASSERT_EQ(e->kind, Expr::Call);
  ASSERT_EQ(e->args.size(), 6u);
  EXPECT_EQ(e->args[1]->literal.kind, qvhost::Value::Missing);
  const Expr& ref = *e->args[2];
  ASSERT_EQ(ref.kind, Expr::Reference);
  EXPECT_EQ(ref.sheetName, "My Sheet");
  EXPECT_EQ(ref.rect.row0, 0);
  EXPECT_EQ(ref.rect.row1, 1);
  EXPECT_EQ(ref.rect.col0, 0);
  EXPECT_EQ(ref.rect.col1, 1);
  const Expr& arr = *e->args[3];
  ASSERT_EQ(arr.kind, Expr::ArrayLiteral);
  EXPECT_EQ(arr.rows, 2);
  EXPECT_EQ(arr.cols, 2);
  EXPECT_EQ(arr.args[2]->literal.num, -3);
  EXPECT_EQ(e->args[5]->literal.err, 42);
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
