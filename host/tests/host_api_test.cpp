// The host engine against the toy add-in, in process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "qv/host/Host.h"
#include "qv/xl/XlCall.h"

namespace {

using qvhost::Value;

class HostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host_ = new qvhost::Host;
    std::string error;
    ASSERT_TRUE(host_->LoadAddIn(QV_TOY_ADDIN, &error)) << error;
  }
  static void TearDownTestSuite() {
    delete host_;
    host_ = nullptr;
  }
  static std::string Text(const std::string& formula, const qvhost::EvalOptions& o = {}) {
    return qvhost::FormatScalar(host_->Evaluate(formula, o));
  }
  static double Frees() { return host_->Evaluate("toyFrees(0)").num; }
  static qvhost::Host* host_;
};
qvhost::Host* HostTest::host_ = nullptr;

TEST_F(HostTest, EveryTypeLetterCrossesTheCall) {
  struct Case {
    const char* formula;
    const char* shown;
  } cases[] = {
      {"toyAdd(1.5, 2)", "3.5"},        // B B -> B
      {"toyAdd(\"2\", TRUE)", "3"},     // texts and booleans read as numbers for B
      {"toyTwice(21)", "42"},           // J -> J
      {"toyTwice(-2.9)", "-4"},         // J truncates toward zero
      {"toyNot(TRUE)", "FALSE"},        // A -> A
      {"toyNot(0)", "TRUE"},
      {"toyUpper(\"abc\")", "ABC"},     // C -> C
      {"toyUpper(12.5)", "12.5"},
      {"toyKind(A1:B2)", "reference"},  // R keeps a reference
      {"toyKind(7)", "number"},
      {"toyKind()", "missing"},
      {"toyKind(,)", "#VALUE!"},        // more arguments than registered
      {"toyEcho(A1)", ""},              // P receives the (empty) cell's value
      {"toyVolatile()", "42"},          // a trailing ! is accepted
      {"toyMany(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21)", "231"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.formula), c.shown) << c.formula;
}

TEST_F(HostTest, ErrorsAndUnknownNames) {
  EXPECT_EQ(Text("toyAdd(#N/A, 1)"), "#N/A");   // an error argument of a B is not passed
  EXPECT_EQ(Text("toyAdd(\"x\", 1)"), "#VALUE!");
  EXPECT_EQ(Text("toyTwice(1e12)"), "#NUM!");   // outside 32 bits
  EXPECT_EQ(Text("toyError(7)"), "#DIV/0!");
  EXPECT_EQ(Text("toyEcho(#REF!)"), "#REF!");   // a P argument receives the error itself
  EXPECT_EQ(Text("noSuchFunction(1)"), "#NAME?");
  EXPECT_EQ(Text("toyRemoved()"), "#NAME?");    // withdrawn by the open hook
  EXPECT_THROW(host_->Evaluate("toyAdd(1"), qvhost::FormulaError);
}

TEST_F(HostTest, ArraysTravelBothWays) {
  Value v = host_->Evaluate("toyEcho({1,\"a\";TRUE,#N/A})");
  ASSERT_EQ(v.kind, Value::Array);
  ASSERT_EQ(v.rows, 2);
  ASSERT_EQ(v.cols, 2);
  EXPECT_EQ(v.At(0, 0).num, 1);
  EXPECT_EQ(v.At(0, 1).text, "a");
  EXPECT_TRUE(v.At(1, 0).flag);
  EXPECT_EQ(v.At(1, 1).err, xlerrNA);
  EXPECT_EQ(qvhost::FormatValue(host_->Evaluate("toyTable(2,3)")), "0   1   2\n10  11  12\n");
}

TEST_F(HostTest, LongTextIsCutAt255) {
  Value v = host_->Evaluate("toyRepeat(\"ab\", 200)");
  ASSERT_EQ(v.kind, Value::Text);
  EXPECT_EQ(v.text.size(), 255u);
  EXPECT_EQ(v.text.substr(0, 4), "abab");
  EXPECT_EQ(v.text.back(), 'a');
}

TEST_F(HostTest, CallingRangeAndDialog) {
  qvhost::EvalOptions o;
  o.callerRows = 3;
  o.callerCols = 2;
  EXPECT_EQ(Text("toyCaller()", o), "3x2");
  o.hasCaller = false;
  EXPECT_EQ(Text("toyCaller()", o),
            "Error - unable to get a reference to the Excel workbook range this function was called from");
  EXPECT_EQ(Text("toyFail(\"Error - boom\")"), "Error - boom");
  qvhost::EvalOptions wizard;
  wizard.wizard = true;
  EXPECT_EQ(Text("toyFail(\"Error - boom\")", wizard), "#VALUE!");
}

TEST_F(HostTest, XlAutoFreeOncePerDllFreeResult) {
  double before = Frees();
  host_->Evaluate("toyEcho(1)");
  host_->Evaluate("toyRepeat(\"x\", 3)");
  host_->Evaluate("toyTable(2,2)");
  host_->Evaluate("toyAdd(1,2)");  // a double result carries no free bit
  EXPECT_EQ(Frees() - before, 3);
}

TEST_F(HostTest, DatesThroughExcel4) {
  EXPECT_EQ(qvhost::FormatValue(host_->Evaluate("toyDate(\"31-Jan-2024\")")), "45322  31  1  2024\n");
  EXPECT_EQ(Text("toyDate(\"2023-02-29\")"), "Error - An invalid date value was supplied");
  EXPECT_EQ(Text("toyDate(45322)"), "Error - An invalid date value was supplied");  // DATEVALUE takes texts only
  EXPECT_EQ(Text("DATE(2024,1,31)"), "45322");
  EXPECT_EQ(Text("DAY(\"1900-02-29\")"), "29");
  EXPECT_EQ(Text("DATEVALUE(\"bad\")"), "#VALUE!");
}

TEST_F(HostTest, RegistrationAsPassed) {
  const qvhost::FunctionInfo* many = host_->FindFunction("TOYMANY");  // names are case-insensitive
  ASSERT_NE(many, nullptr);
  EXPECT_EQ(many->helpReference, "/opt/toy/toy.chm!7");
  EXPECT_EQ(many->functionHelp, "Sums 21 numbers ");
  ASSERT_EQ(many->argumentHelps.size(), 20u);
  EXPECT_EQ(many->argumentHelps[0], "h1 ");
  EXPECT_EQ(many->argumentHelps[18], "h19 ");
  EXPECT_EQ(many->argumentHelps[19], "No description available");
  EXPECT_EQ(many->addInPath, QV_TOY_ADDIN);

  const qvhost::FunctionInfo* command = host_->FindFunction("toyCommand");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->macroType, 2);
  EXPECT_TRUE(command->helpReference.empty());  // no arguments: the first eight items only
  EXPECT_TRUE(command->argumentHelps.empty());
  EXPECT_EQ(host_->FindFunction("toyRemoved"), nullptr);
  EXPECT_EQ(host_->Functions("toy - tests").size(), 22u);
  EXPECT_TRUE(host_->Functions("Other").empty());
}

TEST_F(HostTest, CommandsRunOnlyAsCommands) {
  // From a formula a command is an unknown name, as in a spreadsheet: it does not run.
  double before = Frees();
  for (const char* formula : {"toyCommand()", "toySay(\"x\", 1)", "TOYSAY(\"x\")", "toyAdd(toySay(\"x\",1),1)"})
    EXPECT_EQ(Text(formula), "#NAME?") << formula;
  EXPECT_EQ(Frees(), before);  // toySay never ran, so nothing came back to free
  auto book = qvhost::ParseWorkbook("A1: =toySay(\"x\", 1)\nA2: =toyCommand()\n");
  host_->Calculate(book);
  EXPECT_EQ(qvhost::FormatTable(host_->SheetTable(book, 0), true), "#NAME?\n#NAME?\n");

  // Run as a command: no calling cell, the arguments converted by their type letters.
  EXPECT_EQ(qvhost::FormatScalar(host_->RunCommand("toyCommand", {})), "TRUE");
  EXPECT_EQ(qvhost::FormatScalar(host_->RunCommand("toysay", {Value::Str("hi"), Value::Str("2.5")})),
            "hi|2.500000|no caller");
  EXPECT_EQ(qvhost::FormatScalar(host_->RunCommand("toySay", {})), "|0.000000|no caller");

  struct Refused {
    const char* name;
    size_t args;
    qvhost::CommandError::Kind kind;
  } refused[] = {
      {"noSuchCommand", 0, qvhost::CommandError::Unknown},
      {"toyRemoved", 0, qvhost::CommandError::Unknown},
      {"toyAdd", 2, qvhost::CommandError::NotACommand},
      {"toySay", 3, qvhost::CommandError::TooManyArguments},
  };
  for (const auto& r : refused) {
    try {
      host_->RunCommand(r.name, std::vector<Value>(r.args, Value::Num(1)));
      ADD_FAILURE() << r.name;
    } catch (const qvhost::CommandError& e) {
      EXPECT_EQ(e.GetKind(), r.kind) << r.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(r.name), std::string::npos) << e.what();
    }
  }
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Long formulas evaluate without deep recursion, with the values of their short forms.
TEST_F(HostTest, LongFormulasEvaluateFlat) {
  struct Case {
    std::string formula;
    std::string shown;
  } cases[] = {
      {Repeat("1+", 9999) + "1", "10000"},
      {"0" + Repeat("-1+2", 5000), "5000"},
      {"2^2^3", "64"},                              // from the left, as before
      {"1+2*3-4/2", "5"},
      {Repeat("toyAdd(1,", 60) + "0" + Repeat(")", 60), "60"},
      {Repeat("toyAdd(1,1)+", 9999) + "0", "19998"},
      {"1=1=TRUE", "TRUE"},
      {Repeat("-", 100001) + "2", "-2"},
      {Repeat("-", 100000) + "\"3\"", "3"},        // signs still read a text as a number
      {Repeat("-", 7) + "\"x\"", "#VALUE!"},
      {"1+#N/A+toyAdd(1,1)", "#N/A"},
      {Repeat("\"ab\"&", 9999) + "\"ab\"", Repeat("ab", 10000)},
      {Repeat("toyRepeat(\"ab\",100)&", 200) + "\"\"", "#VALUE!"},  // past a cell's 32767 characters
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.formula), c.shown) << c.formula.substr(0, 60);
}

// ---- workbooks ----

std::string Shown(qvhost::Host& host, const qvhost::Workbook& book, int sheet) {
  return qvhost::FormatTable(host.SheetTable(book, sheet), true);
}

TEST_F(HostTest, WorkbookWithCrossSheetReferencesAndRanges) {
  auto book = qvhost::ParseWorkbook(
      "[Out]\n"
      "A1: =toySum(In!A1:A3)\n"
      "A2: =toyAdd(In!A1, A1)\n"
      "A3: =toyRefText(In!A1:B2)\n"
      "A4: =toyIndirect(\"In!A2\")\n"
      "A5: =toySum(toyIndirect(\"'[b.qvb]In'!A1:A3\"))\n"
      "[In]\n"
      "A1: 1\n"
      "A2: 2\n"
      "A3: =toyAdd(A1, A2)\n",
      "b.qvb");
  host_->Calculate(book);
  EXPECT_EQ(Shown(*host_, book, 0), "6\n7\n[b.qvb]In!$A$1:$B$2 on [b.qvb]In\n2\n6\n");
}

// A sheet (and a book) named with apostrophes: a reference doubles them inside its quotes,
// a reference text names the sheet as it is, and INDIRECT reads the quoted text back.
TEST_F(HostTest, ApostrophesInSheetAndBookNames) {
  auto book = qvhost::ParseWorkbook(
      "[Out]\n"
      "A1: =toySum('O''Neil''s'!A1:A2)\n"
      "A2: =toyRefText('O''Neil''s'!A1:A2)\n"
      "A3: =toySum(toyIndirect(\"'[it''s.qvb]O''Neil''s'!A1:A2\"))\n"
      "A4: =toySum(INDIRECT(\"'O''Neil''s'!A2\"))\n"
      "A5: =toyIndirect(\"'[other.qvb]O''Neil''s'!A1\")\n"  // no other book is open
      "[O'Neil's]\n"
      "A1: 1\n"
      "A2: 2\n",
      "it's.qvb");
  host_->Calculate(book);
  EXPECT_EQ(Shown(*host_, book, 0), "3\n[it's.qvb]O'Neil's!$A$1:$A$2 on [it's.qvb]O'Neil's\n3\n2\n#REF!\n");
}

TEST_F(HostTest, ArrayFormulasFitTheirRange) {
  auto book = qvhost::ParseWorkbook(
      "A1:C3: {=toyTable(2,2)}\n"   // larger range: #N/A beyond the result
      "E1:E1: {=toyTable(2,2)}\n"   // smaller range: cut
      "G1:H2: {=toyTable(1,1)}\n"   // a single value fills the range
      "J1:K2: {=toyTable(2,1)}\n"   // a single column repeats across
      "M1:N3: {=toyColumn(2)}\n"    // sized by the calling range
      "A5: =toyTable(2,2)\n");      // one cell shows the first value
  host_->Calculate(book);
  EXPECT_EQ(Shown(*host_, book, 0),
            "0,1,#N/A,,0,,0,0,,0,0,,r0c0,r0c1\n"
            "10,11,#N/A,,,,0,0,,10,10,,r1c0,r1c1\n"
            "#N/A,#N/A,#N/A,,,,,,,,,,r2c0,r2c1\n"
            ",,,,,,,,,,,,,\n"
            "0,,,,,,,,,,,,,\n");
}

TEST_F(HostTest, CycleIsAnError) {
  auto book = qvhost::ParseWorkbook("A1: =toyAdd(B1, 1)\nB1: =toyAdd(C1, 1)\nC1: =toyAdd(A1, 1)\nD1: 5\n");
  try {
    host_->Calculate(book);
    FAIL() << "no cycle reported";
  } catch (const qvhost::CalcError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("circular reference"), std::string::npos) << what;
    EXPECT_NE(what.find("Sheet1!A1"), std::string::npos) << what;
    EXPECT_NE(what.find("Sheet1!C1"), std::string::npos) << what;
  }
  // A cycle through a reference the host only learns at run time is caught as well.
  auto dynamic = qvhost::ParseWorkbook("A1: =toySum(toyIndirect(\"A1\"))\n");
  EXPECT_THROW(host_->Calculate(dynamic), qvhost::CalcError);
}

// A chain of formulas that only INDIRECT reveals, longer than any stack would hold in
// recursion: each formula is set aside until the one it reads is calculated.
void CalculateRunTimeChain(qvhost::Host& host, const char* form, int n) {
  std::string text;
  char line[80];
  for (int i = 1; i < n; ++i) {
    std::snprintf(line, sizeof line, "A%d: ", i);
    text += line;
    std::snprintf(line, sizeof line, form, i + 1);
    text += std::string(line) + "\n";
  }
  text += "A" + std::to_string(n) + ": 1\n";
  auto book = qvhost::ParseWorkbook(text);
  host.Calculate(book);
  auto rows = host.SheetTable(book, 0);
  ASSERT_EQ(rows.size(), static_cast<size_t>(n));
  EXPECT_EQ(rows[0][0], std::to_string(n));
  EXPECT_EQ(rows[n / 2][0], std::to_string(n - n / 2));
}

TEST_F(HostTest, LongChainThroughIndirectNeedsNoStack) {
  CalculateRunTimeChain(*host_, "=INDIRECT(\"A%d\")+1", 10000);
  // A cycle through such a chain is still a cycle.
  auto cycle = qvhost::ParseWorkbook("A1: =INDIRECT(\"A2\")\nA2: =INDIRECT(\"A3\")\nA3: =INDIRECT(\"A1\")\n");
  EXPECT_THROW(host_->Calculate(cycle), qvhost::CalcError);
}

TEST_F(HostTest, LongChainThroughTheAddInsReadsNeedsNoStack) {
  double before = Frees();
  CalculateRunTimeChain(*host_, "=toySum(toyIndirect(\"A%d\"))+1", 10000);
  // Every answer the add-in gave was handed back, those set aside as well.
  EXPECT_GE(Frees() - before, 2.0 * 9999);
  auto cycle = qvhost::ParseWorkbook("A1: =INDIRECT(\"A2\")\nA2: =toySum(toyIndirect(\"A1\"))\n");
  EXPECT_THROW(host_->Calculate(cycle), qvhost::CalcError);
}

// ---- sizes: a workbook costs what it holds ----

// calc's print as it was made before, from every cell of each sheet's grid.
std::string DenseReference(qvhost::Host& host, const qvhost::Workbook& book, bool csv) {
  std::string out;
  for (size_t s = 0; s < book.sheets.size(); ++s) {
    auto rows = host.SheetTable(book, static_cast<int32_t>(s));
    if (csv) {
      out += "# " + book.sheets[s].name + "\n" + qvhost::FormatTable(rows, true);
      continue;
    }
    std::vector<std::vector<std::string>> table{{""}};
    for (size_t c = 0; c < (rows.empty() ? 0 : rows[0].size()); ++c)
      table[0].push_back(qvhost::ColumnName(static_cast<int32_t>(c)));
    for (size_t r = 0; r < rows.size(); ++r) {
      table.push_back({std::to_string(r + 1)});
      table.back().insert(table.back().end(), rows[r].begin(), rows[r].end());
    }
    out += "[" + book.sheets[s].name + "]\n" + qvhost::FormatTable(table, false);
    if (s + 1 < book.sheets.size()) out += "\n";
  }
  return out;
}

std::string Printed(qvhost::Host& host, const qvhost::Workbook& book, bool csv) {
  std::ostringstream out;
  host.PrintBook(book, csv, out);
  return out.str();
}

TEST_F(HostTest, PrintedFromTheCellsAsFromTheWholeGrid) {
  const char* books[] = {
      "A1: 1\n",
      "",
      "[Empty]\n[Also empty]\n",
      "[In]\nA1: 2\nA2: 3\nB5: \"  blanks  \"\nC2: 'x\nD3: \"a,\"\"b\"\"\"\n"
      "[Out]\nA1: =toySum(In!A1:A2)\nB1:C2: {=toyTable(1,1)}\nD4: =toyRepeat(\"é\", 3)\n"
      "A3:C5: {=toyTable(2,2)}\nF9: =In!B5\nZ12: #N/A\n",
      "C3: =toyTable(2,2)\nE1:F3: {=toyColumn(1)}\nH8:   \nAA30: \"   \"\nAB30: x\n",
      "J20: 1\n[Second]\nB2:B3: {=toyError(7)}\n[Third]\nXX1: wide text in a far column\n",
  };
  for (const char* text : books) {
    SCOPED_TRACE(text);
    auto book = qvhost::ParseWorkbook(text, "b.qvb");
    host_->Calculate(book);
    for (bool csv : {false, true}) EXPECT_EQ(Printed(*host_, book, csv), DenseReference(*host_, book, csv)) << csv;
  }
}

TEST_F(HostTest, OneFarCellIsOneCell) {
  auto book = qvhost::ParseWorkbook("XFD1048576: 7\n");
  host_->Calculate(book);
  // The table prints every row and column of the sheet, from the one cell it holds.
  const std::string table = Printed(*host_, book, false);
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1 + 1 + 1048576);
  EXPECT_EQ(table.substr(0, 25), "[Sheet1]\n         A  B  C");
  size_t blanks = 2;  // before the 7: every empty column A to XFC, each with its "  "
  for (int32_t c = 0; c < 16383; ++c) blanks += 2 + qvhost::ColumnName(c).size();
  EXPECT_EQ(table.substr(table.find("\n1048575\n")), "\n1048575\n1048576" + std::string(blanks, ' ') + "7\n");
  // As CSV it would be 17 billion commas: refused before anything is written.
  std::ostringstream out;
  try {
    host_->PrintBook(book, true, out);
    ADD_FAILURE() << "printed";
  } catch (const qvhost::CalcError& e) {
    EXPECT_NE(std::string(e.what()).find("sheet 'Sheet1' (A1 to XFD1048576)"), std::string::npos) << e.what();
  }
  EXPECT_EQ(out.str(), "");
  EXPECT_THROW(host_->SheetTable(book, 0), qvhost::CalcError);
}

TEST_F(HostTest, WholeColumnsAreReadFromWhatTheyHold) {
  auto book = qvhost::ParseWorkbook(
      "[Data]\nB1: 1\nB2: 2\nB1048576: =toyAdd(Out!A1, 100)\n"
      "[Out]\nA1: 5\n"
      "A2: =toySum(Data!B1:B1048576)\n"      // read by the add-in: the whole column
      "A3: =Data!B1:B1048576+1\n"           // a scalar context reads the top-left cell
      "A4: =toyAdd(Data!B1:B1048576, 1)\n"
      "A5: =toyKind(Data!A1:XFD1048576)\n"  // passed as a reference: nothing read
      "A6: =toySum(Data!A1:E1048576)\n"     // five whole columns: more than the host reads
      "A7: =toyEcho(Data!A1:E1048576)\n"
      "B1:B3: {=Data!B1:B1048576}\n");      // cut to the range it shows
  host_->Calculate(book);
  const auto rows = host_->SheetTable(book, 1);
  std::vector<std::string> column;
  for (size_t r = 0; r < 7; ++r) column.push_back(rows[r][0]);
  EXPECT_EQ(column, (std::vector<std::string>{"5", "108", "2", "2", "reference", "#VALUE!", "#REF!"}));
  EXPECT_EQ(rows[0][1] + rows[1][1] + rows[2][1], "12");
  EXPECT_EQ(book.formulas.back().result.rows, 3);

  // What the host holds as a value is at most one whole column.
  EXPECT_EQ(Text("toyTable(1025,1024)"), "#VALUE!");
  EXPECT_EQ(Text("A1:B1048576"), "#REF!");
  qvhost::EvalOptions caller;
  caller.callerRows = 1000;
  caller.callerCols = 1000;
  EXPECT_EQ(Text("toyColumn(1)", caller), "r0c0");
}

TEST_F(HostTest, ManySheetsCostLinearTime) {
  std::string text;
  const int n = 20000;
  for (int i = 0; i < n; ++i)
    text += "[S" + std::to_string(i) + "]\nA1: " + std::to_string(i) + "\nB1: ='s" +
            std::to_string((i * 7919) % n) + "'!A1+1\n";
  auto book = qvhost::ParseWorkbook(text);
  host_->Calculate(book);
  EXPECT_EQ(host_->SheetTable(book, 1)[0][1], std::to_string(7919 + 1));
  EXPECT_EQ(book.FindSheet("s19999"), n - 1);
  EXPECT_EQ(book.FindSheet("S20000"), -1);
}

TEST_F(HostTest, ArrayFormulasAreBoundedInAll) {
  // A formula over a tall range keeps its single value once; it shows in every cell.
  auto book = qvhost::ParseWorkbook("A1:A100000: {=toyTable(1,1)}\nB1:C100000: {=toyTable(2,1)}\n");
  host_->Calculate(book);
  EXPECT_EQ(book.formulas[0].result.cells.size(), 1u);
  EXPECT_EQ(book.formulas[1].result.cells.size(), 2u);
  EXPECT_EQ(qvhost::FormatScalar(book.formulas[0].Shown(99999, 0)), "0");
  EXPECT_EQ(qvhost::FormatScalar(book.formulas[1].Shown(1, 2)), "10");
  EXPECT_EQ(qvhost::FormatScalar(book.formulas[1].Shown(2, 2)), "#N/A");
  struct Case {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"A1:A1000000: {=toyTable(1,1)}\nB1:B2: {=toyTable(1,1)}\n", 2,
       "array formulas cover at most 1000000 cells in all; B1:B2 would bring them to 1000002"},
      {"A1:B500001: {=toyTable(1,1)}\n", 1, "range too large: an array formula covers at most 1000000 cells"},
      {"A1:XFD1048576: {=toyTable(1,1)}\n", 1, "range too large"},
  };
  for (const auto& c : cases) {
    try {
      qvhost::ParseWorkbook(c.text);
      ADD_FAILURE() << c.text;
    } catch (const qvhost::WorkbookError& e) {
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST_F(HostTest, WorkbookFreesEachResultOnce) {
  double before = Frees();
  auto book = qvhost::ParseWorkbook("A1: =toyEcho(1)\nA2: =toyEcho(\"t\")\nB1:C2: {=toyTable(2,2)}\n"
                                    "D1: =toyFrees(A1:C2)\n");
  host_->Calculate(book);
  EXPECT_EQ(book.formulas[3].result.num - before, 3);
}

}  // namespace
