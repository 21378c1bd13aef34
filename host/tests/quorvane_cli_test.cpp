// The quorvane executable end to end, with the toy add-in.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "qvtest/Terminal.h"

namespace {

struct RunResult {
  int status = -1;
  std::string out, err;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qv_cli_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf " + Quote(dir_)).c_str()); }

  RunResult Quorvane(const std::vector<std::string>& args, bool withAddIn = true) {
    std::string cmd = Quote(QV_QUORVANE_EXE);
    if (withAddIn) cmd += " --addin " + Quote(QV_TOY_ADDIN);
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " </dev/null >" + Quote(dir_ + "/out") + " 2>" + Quote(dir_ + "/err");
    RunResult r;
    int rc = std::system(cmd.c_str());
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = Slurp(dir_ + "/out");
    r.err = Slurp(dir_ + "/err");
    return r;
  }
  std::string Book(const std::string& text) {
    std::string path = dir_ + "/book.qvb";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // The host on a terminal of its own; `typed` is typed once the question shows.
  RunResult OnTerminal(const std::vector<std::string>& args, const std::string& typed, bool errToNull = false) {
    std::vector<std::string> argv = {QV_QUORVANE_EXE, "--addin", QV_TOY_ADDIN};
    argv.insert(argv.end(), args.begin(), args.end());
    const qvtest::TTerminalRun run = qvtest::RunOnTerminal(argv, "[y/n] ", typed, errToNull);
    EXPECT_TRUE(run.finished) << "the host did not finish; the terminal shows: " << run.screen;
    return RunResult{run.status, run.screen, ""};
  }
  std::string dir_;
};

TEST_F(Cli, EvalPrintsScalarsAndTables) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"eval", "toyAdd(1,2)"}, "3\n"},
      {{"eval", "=toyAdd(0.1,0.2)"}, "0.3\n"},
      {{"eval", "toyAdd(1e20,1)"}, "1e+20\n"},
      {{"eval", "toyCaller()", "--caller", "4x2"}, "4x2\n"},  // options after the formula
      {{"--caller", "2x5", "eval", "toyCaller()"}, "2x5\n"},  // and before
      {{"eval", "toyFail(\"Error - x\")", "--wizard"}, "#VALUE!\n"},
      {{"eval", "toyTable(2,2)"}, "0   1\n10  11\n"},
      {{"eval", "toyEcho({1,\"a,b\"})", "--csv"}, "1,\"a,b\"\n"},
      {{"eval", "toyNot(FALSE)"}, "TRUE\n"},
      {{"eval", "toyError(42)"}, "#N/A\n"},
  };
  for (const auto& c : cases) {
    RunResult r = Quorvane(c.args);
    EXPECT_EQ(r.status, 0) << c.args[1] << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[1];
  }
}

TEST_F(Cli, CalcPrintsEverySheet) {
  std::string book = Book(
      "[Inputs]\n"
      "A1: 2\n"
      "A2: 3\n"
      "[Results]\n"
      "A1: =toySum(Inputs!A1:A2)\n"
      "B1:C2: {=toyTable(1,1)}\n");
  RunResult r = Quorvane({"calc", book});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "[Inputs]\n"
            "   A\n"
            "1  2\n"
            "2  3\n"
            "\n"
            "[Results]\n"
            "   A  B  C\n"
            "1  5  0  0\n"
            "2     0  0\n");
  r = Quorvane({"--csv", "calc", book});
  EXPECT_EQ(r.out, "# Inputs\n2\n3\n# Results\n5,0,0\n,0,0\n");
}

TEST_F(Cli, CycleAndBadSyntaxAreClearErrors) {
  RunResult r = Quorvane({"calc", Book("A1: =toyAdd(A2,1)\nA2: =toyAdd(A1,1)\n")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("circular reference"), std::string::npos) << r.err;

  r = Quorvane({"calc", Book("A1: 1\n# fine\nA2: =toyAdd(1,\n")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;

  r = Quorvane({"eval", "toyAdd(1,"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("column"), std::string::npos) << r.err;

  r = Quorvane({"eval", "1", "--caller", "3"});
  EXPECT_EQ(r.status, 2);
}

TEST_F(Cli, DeepAndLongFormulasAreAnswered) {
  std::string deep = "=" + std::string(10000, '(') + "1" + std::string(10000, ')');
  RunResult r = Quorvane({"eval", deep});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("formula error at column 66: parentheses, function calls and array constants nest more than 64 deep"),
            std::string::npos) << r.err;
  r = Quorvane({"calc", Book("A1: 1\nA2: " + deep + "\n")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 2: formula error at column 66"), std::string::npos) << r.err;

  std::string sum = "=1";
  for (int i = 1; i < 10000; ++i) sum += "+toyAdd(1,0)";
  r = Quorvane({"eval", sum});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "10000\n");
}

TEST_F(Cli, HugeSheetsAndRangesAreBounded) {
  std::string far = Book("[Data]\nA1: 1\n[Far]\nXFD1048576: 2\n");
  RunResult r = Quorvane({"calc", far});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4 + 2 + 1048576);  // [Data], its header, row, blank line; [Far], its header
  r = Quorvane({"--csv", "calc", far});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");  // nothing printed, not even the first sheet
  EXPECT_NE(r.err.find("too large to print: sheet 'Far' (A1 to XFD1048576)"), std::string::npos) << r.err;

  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {{"eval", "toySum(B1:B1048576)"}, 0, "0\n", ""},
      {{"eval", "A1:B1048576"}, 0, "#REF!\n", ""},  // more than the host shows
      {{"eval", "1", "--caller", "1000x1000"}, 0, "1\n", ""},
      {{"eval", "1", "--caller", "1048576x16384"}, 2, "", "--caller covers at most 1000000 cells"},
  };
  for (const auto& c : cases) {
    r = Quorvane(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1] << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[1];
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args[1] << ": " << r.err;
  }
}

TEST_F(Cli, FunctionsDescribeAndHelp) {
  RunResult r = Quorvane({"functions", "Toy - Tests"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("toyAdd"), std::string::npos);
  // A category by the part after its maker's " - ", in any case, as by its whole name.
  for (const char* category : {"Tests", "toy - tests"}) {
    RunResult shortName = Quorvane({"functions", category});
    EXPECT_EQ(shortName.status, 0) << category;
    EXPECT_EQ(shortName.out, r.out) << category;
  }
  // An unknown category is an error that names the categories there are.
  RunResult unknown = Quorvane({"functions", "Nothing"});
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err,
            "quorvane: no registered function is of the category Nothing; the categories are:\n  Toy - Tests\n");

  r = Quorvane({"describe", "toyAdd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("x (B)  first number"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("help topic: /opt/toy/toy.chm!7"), std::string::npos) << r.out;
  EXPECT_EQ(Quorvane({"describe", "nothing"}).status, 1);

  r = Quorvane({"--help"}, false);
  EXPECT_EQ(r.status, 0);
  for (const char* word : {"eval", "calc", "run", "functions", "describe", "--addin", "--caller", "--wizard", "--csv",
                           "--yes"})
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

// The format's own example runs as WORKBOOK.md shows it: the first block is the workbook,
// the block after it the command and what it prints.
TEST_F(Cli, TheFormatsExampleRunsAsShown) {
  const std::string text = Slurp(QV_WORKBOOK_TEXT);
  std::vector<std::string> blocks;
  for (size_t at = text.find("```\n"); at != std::string::npos && blocks.size() < 2;) {
    const size_t end = text.find("```\n", at + 4);
    ASSERT_NE(end, std::string::npos);
    blocks.push_back(text.substr(at + 4, end - at - 4));
    at = text.find("```\n", end + 4);
  }
  ASSERT_EQ(blocks.size(), 2u);
  const std::string command = "$ build/bin/quorvane --addin build/bin/Toy.xll calc example.qvb\n";
  ASSERT_EQ(blocks[1].rfind(command, 0), 0u) << blocks[1];
  const std::string book = dir_ + "/example.qvb";
  std::ofstream(book, std::ios::binary) << blocks[0];
  RunResult r = Quorvane({"calc", book});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, blocks[1].substr(command.size()));
}

TEST_F(Cli, RunIsTheOnlyWayToACommand) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {{"run", "toyCommand"}, 0, "TRUE\n", ""},
      {{"run", "toySay", "hello world", "3"}, 0, "hello world|3.000000|no caller\n", ""},
      {{"run", "toySay", "\"'quoted\"", "TRUE"}, 0, "'quoted|1.000000|no caller\n", ""},
      {{"run", "toySay", "x", "#N/A"}, 0, "#N/A\n", ""},  // an error argument of a B is not passed
      {{"eval", "toySay(\"x\", 1)"}, 0, "#NAME?\n", ""},
      {{"run", "toyAdd", "1", "2"}, 2, "", "worksheet function, not a command"},
      {{"run", "toySay", "a", "1", "extra"}, 2, "", "takes 2 arguments"},
      {{"run", "nothing"}, 1, "", "no command named nothing"},
      {{"run", "toySay", "\"open"}, 2, "", "unterminated text"},
      {{"run"}, 2, "", "run takes a command name"},
  };
  for (const auto& c : cases) {
    RunResult r = Quorvane(c.args);
    std::string what = c.args.size() > 1 ? c.args[1] : c.args[0];
    EXPECT_EQ(r.status, c.status) << what << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << what;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << what << ": " << r.err;
  }
  std::string book = Book("A1: =toyCommand()\nA2: =toyAdd(1, 2)\n");
  EXPECT_EQ(Quorvane({"--csv", "calc", book}).out, "# Sheet1\n#NAME?\n3\n");
}

TEST_F(Cli, AddInSelection) {
  RunResult r = Quorvane({"--addin", "/nonexistent/None.xll", "eval", "1"}, false);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot load add-in"), std::string::npos) << r.err;

  std::string cmd = "QUORVANE_ADDIN=" + Quote(QV_TOY_ADDIN) + " " + Quote(QV_QUORVANE_EXE) +
                    " eval 'toyTwice(4)' >" + Quote(dir_ + "/o") + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(Slurp(dir_ + "/o"), "8\n");
}

// A reference into another workbook names no cell of this one: it is #REF!, never a
// dependency (nor a cycle) on the same-named sheet here. This book's own name still
// reaches its cells, and orders and closes cycles as a plain reference does.
TEST_F(Cli, AnotherWorkbookIsRefNotACycle) {
  struct Case {
    std::string book;
    int status;
    std::string out, err;
  } cases[] = {
      {"[S]\nA1: ='[other.qvb]S'!A1\n", 0, "# S\n#REF!\n", ""},
      {"[S]\nA1: =toyAdd('[other.qvb]S'!A1:A3, 1)\nA2: 5\n", 0, "# S\n#REF!\n5\n", ""},
      {"[S]\nA1: =INDIRECT(\"'[other.qvb]S'!A1\")\n", 0, "# S\n#REF!\n", ""},
      {"[S]\nA1: ='[book.qvb]S'!A2\nA2: =toyAdd(1, 1)\n", 0, "# S\n2\n2\n", ""},
      {"[S]\nA1: ='[BOOK.QVB]s'!A1\n", 1, "", "circular reference: S!A1 -> S!A1"},
  };
  for (const auto& c : cases) {
    RunResult r = Quorvane({"--csv", "calc", Book(c.book)});
    EXPECT_EQ(r.status, c.status) << c.book << r.err;
    EXPECT_EQ(r.out, c.out) << c.book;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.book << r.err;
  }
}

TEST_F(Cli, AFolderIsNoWorkbook) {
  RunResult r = Quorvane({"calc", dir_});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quorvane: " + dir_ + ": is a folder, not a workbook file\n");
}

// Editors on Windows start UTF-8 files with a byte-order mark; it is not content. Windows
// line ends are read as line ends.
TEST_F(Cli, ByteOrderMarkAndWindowsLineEndsAreRead) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string book, out;
  } cases[] = {
      {bom + "A1: 1\nA2: =toyAdd(A1, 1)\n", "# Sheet1\n1\n2\n"},
      {bom + "[Inputs]\r\nA1: 2\r\nA2: =toyAdd(A1, 1)\r\n", "# Inputs\n2\n3\n"},
      {bom + "# a comment first\nA1: caf\xC3\xA9\n", "# Sheet1\ncaf\xC3\xA9\n"},
  };
  for (const auto& c : cases) {
    RunResult r = Quorvane({"--csv", "calc", Book(c.book)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

// A file that is not a workbook text is named with its line; what the host says of it
// holds no control character and no byte that is not UTF-8, whatever the file holds.
TEST_F(Cli, NonTextIsNamedNeverEchoed) {
  using namespace std::string_literals;
  struct Case {
    std::string book, err;
  } cases[] = {
      {"\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0"s,
       "line 1: not workbook text: a control character (U+007F) at byte 1 of the line"},
      {"A1: 1\nA2: 2\nA3: a\0b\n"s, "line 3: not workbook text: a control character (U+0000) at byte 6 of the line"},
      {"A1: \x1B[2J\x1B]0;owned\x07\n", "line 1: not workbook text: a control character (U+001B) at byte 5 of the line"},
      {"A1: \xC2\x9B" "31m\n", "line 1: not workbook text: a control character (U+009B) at byte 5 of the line"},
      {"A1: 1\rA2: 2\n", "line 1: not workbook text: a control character (U+000D) at byte 6 of the line"},
      {"\xFF\xFE\x9B: 1\n", "line 1: bad cell address '\\xFF\\xFE\\x9B'"},
      {"A1: =toyAdd(1, \xFF)\n", "line 1: formula error at column 12: unexpected '\\xFF'"},
      {"[S\xE9]\n[s\xE9]\n", "line 2: sheet 's\\xE9' is defined twice"},
  };
  for (const auto& c : cases) {
    const std::string book = Book(c.book);
    RunResult r = Quorvane({"calc", book});
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quorvane: " + book + ": " + c.err + "\n");
    for (size_t i = 0; i + 1 < r.err.size(); ++i) {
      const unsigned char b = static_cast<unsigned char>(r.err[i]);
      EXPECT_TRUE(b >= 0x20 && b < 0x7F) << "byte " << i << " of " << r.err;
    }
  }
  // Wherever else a message quotes the input: a cycle through a sheet whose name is not
  // UTF-8, a formula given on the command line.
  struct Quoted {
    std::vector<std::string> args;
    int status;
    std::string err;
  } quoted[] = {
      {{"calc", Book("[S\x9B]\nA1: =A1\n")}, 1, "circular reference: S\\x9B!A1 -> S\\x9B!A1"},
      {{"eval", "\x1B[2J"}, 2, "formula error at column 1: unexpected '\\x1B'"},
  };
  for (const auto& q : quoted) {
    RunResult r = Quorvane(q.args);
    EXPECT_EQ(r.status, q.status) << r.err;
    EXPECT_NE(r.err.find(q.err), std::string::npos) << r.err;
    for (size_t i = 0; i + 1 < r.err.size(); ++i) {
      const unsigned char b = static_cast<unsigned char>(r.err[i]);
      EXPECT_TRUE(b >= 0x20 && b < 0x7F) << "byte " << i << " of " << r.err;
    }
  }
  // A tab is text.
  RunResult r = Quorvane({"--csv", "calc", Book("A1:\t\"a\tb\"\n")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "# Sheet1\na\tb\n");
}

// A question an add-in asks (a Yes/No box) is answered No when nobody can see it, Yes when
// the command line says so beforehand; either way standard error shows it with its answer.
TEST_F(Cli, QuestionsWithoutATerminal) {
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
  } cases[] = {
      {{"eval", "toyAsk(\"Go on?\")"}, "No\n", "Toy Question: Go on? No (no terminal to ask on; --yes answers Yes)\n"},
      {{"--yes", "eval", "toyAsk(\"Go on?\")"}, "Yes\n", "Toy Question: Go on? Yes (--yes)\n"},
      {{"--csv", "calc", "BOOK"}, "# Sheet1\nNo\nNo\n", ""},
      {{"--yes", "--csv", "calc", "BOOK"}, "# Sheet1\nYes\nYes\n", ""},
  };
  const std::string book = Book("A1: =toyAsk(\"First?\")\nA2: =toyAsk(\"Second?\")\n");
  for (auto& c : cases) {
    std::replace(c.args.begin(), c.args.end(), std::string("BOOK"), book);
    RunResult r = Quorvane(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, c.err);
    }
  }
}

// On a terminal the question is asked there and waits for y or n; anything else asks
// again, and the end of input is No. With standard error elsewhere nobody would see the
// question: it is not asked.
TEST_F(Cli, QuestionsOnATerminal) {
  const std::string question = "Toy Question: Go on? [y/n] ";
  struct Case {
    std::vector<std::string> args;
    std::string typed;
    bool errToNull;
    std::string answer;
    int prompts;
  } cases[] = {
      {{"eval", "toyAsk(\"Go on?\")"}, "y\n", false, "Yes", 1},
      {{"eval", "toyAsk(\"Go on?\")"}, " YES \n", false, "Yes", 1},
      {{"eval", "toyAsk(\"Go on?\")"}, "n\n", false, "No", 1},
      {{"eval", "toyAsk(\"Go on?\")"}, "maybe\n\nno\n", false, "No", 1},
      {{"eval", "toyAsk(\"Go on?\")"}, "\x04", false, "No", 1},  // the end of input
      {{"--yes", "eval", "toyAsk(\"Go on?\")"}, "", false, "Yes", 0},
      {{"eval", "toyAsk(\"Go on?\")"}, "", true, "No", 0},
  };
  for (const auto& c : cases) {
    RunResult r = OnTerminal(c.args, c.typed, c.errToNull);
    SCOPED_TRACE(c.typed + " / " + r.out);
    EXPECT_EQ(r.status, 0);
    size_t prompts = 0;
    for (size_t at = r.out.find(question); at != std::string::npos; at = r.out.find(question, at + 1)) ++prompts;
    EXPECT_EQ(prompts, static_cast<size_t>(c.prompts));
    EXPECT_EQ(r.out.find("Please answer y or n") != std::string::npos, c.typed.rfind("maybe", 0) == 0);
    ASSERT_GE(r.out.size(), c.answer.size() + 2);
    EXPECT_EQ(r.out.substr(r.out.size() - c.answer.size() - 2), c.answer + "\r\n");  // the terminal's line end
  }
}

}  // namespace
