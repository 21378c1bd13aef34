// The quorvane executable end to end, with the toy add-in.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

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
    cmd += " >" + Quote(dir_ + "/out") + " 2>" + Quote(dir_ + "/err");
    RunResult r;
    int rc = std::system(cmd.c_str());
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = Slurp(dir_ + "/out");
    r.err = Slurp(dir_ + "/err");
    return r;
  }
  std::string Book(const std::string& text) {
    std::string path = dir_ + "/book.qvb";
    std::ofstream(path) << text;
    return path;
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
  EXPECT_EQ(Quorvane({"functions", "Nothing"}).out, "");

  r = Quorvane({"describe", "toyAdd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("x (B)  first number"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("help topic: /opt/toy/toy.chm!7"), std::string::npos) << r.out;
  EXPECT_EQ(Quorvane({"describe", "nothing"}).status, 1);

  r = Quorvane({"--help"}, false);
  EXPECT_EQ(r.status, 0);
  for (const char* word : {"eval", "calc", "run", "functions", "describe", "--addin", "--caller", "--wizard", "--csv"})
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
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

}  // namespace
