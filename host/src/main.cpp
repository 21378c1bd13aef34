// quorvane: the command-line spreadsheet host.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "qv/host/Host.h"
#include "qv/host/Questions.h"

namespace {

const char* kHelp =
    "usage: quorvane [--addin PATH] [--yes] COMMAND ...\n"
    "\n"
    "Commands:\n"
    "  eval FORMULA [--caller ROWSxCOLS | --caller none] [--wizard] [--csv]\n"
    "      Evaluates one formula (a leading '=' is optional) on an empty sheet and prints\n"
    "      the result: a number (up to 15 significant digits), a text, an error code, or an\n"
    "      array as a table. --caller sets the size of the calling range (default 1x1, at\n"
    "      most 1000000 cells; 'none' makes the host name no caller); --wizard behaves as\n"
    "      if the Function Arguments dialog were open.\n"
    "  calc BOOK [--csv]\n"
    "      Reads a workbook text file (see WORKBOOK.md), recalculates every formula in\n"
    "      dependency order and prints each sheet as a table (or as CSV). A workbook\n"
    "      whose print would pass 268435456 characters is refused before printing.\n"
    "  run COMMAND [ARG...]\n"
    "      Runs a command (a function registered as a command, such as ShowHelp or\n"
    "      ResetInterpolateRates), as a spreadsheet runs one from its macro dialog, and\n"
    "      prints what it answers. Each ARG is read as a workbook cell entry: a number,\n"
    "      TRUE or FALSE, an error such as #N/A, a \"quoted text\", or any other text.\n"
    "      Formulas cannot call commands: in eval and calc they show #NAME?.\n"
    "  functions [CATEGORY]\n"
    "      Lists the registered functions (of one category: its whole name, such as\n"
    "      \"Quorvane - Bond Pricing\", or the part after \" - \", such as \"Bond Pricing\").\n"
    "  describe NAME\n"
    "      Shows a registered function's arguments and helps.\n"
    "  --help\n"
    "      Shows this text.\n"
    "\n"
    "Options:\n"
    "  --addin PATH   the add-in to load (default: Quorvane.xll beside this program;\n"
    "                 the environment variable QUORVANE_ADDIN overrides the default).\n"
    "  --yes          answers Yes to every question a function asks (such as \"Please\n"
    "                 Confirm\" before a Monte Carlo run of more than 100000 fixing dates\n"
    "                 x simulations). Without it the question is asked on the terminal\n"
    "                 when standard input and standard error are both one (answer y or\n"
    "                 n), and answered No otherwise; a declined run shows \"Cancelled\".\n"
    "\n"
    "The environment is passed through: the add-in reads its settings file itself\n"
    "($QUORVANE_SETTINGS; else $XDG_CONFIG_HOME/quorvane/settings.ini, or\n"
    "~/.config/quorvane/settings.ini, when it exists; else the settings.ini shipped\n"
    "beside the add-in).\n"
    "\n"
    "Arguments after -- are never read as options (for a formula or an ARG that begins\n"
    "with --).\n"
    "\n"
    "Exit status: 0 success; 1 the add-in cannot be loaded, the workbook cannot be read\n"
    "(or is a folder), calculated (a circular reference) or printed (too large), or no\n"
    "such function, command or category is registered; 2 bad usage, bad formula or\n"
    "workbook syntax (a line holding a control character included), a worksheet function\n"
    "given to run, or more arguments than the command takes.\n";

// One message on standard error. It may quote the input (a formula, a file's name or
// line): control characters and bytes that are not UTF-8 show as \xNN, never raw.
void Say(const std::string& message) {
  std::cerr << "quorvane: " << qvhost::Printable(message, std::string::npos) << "\n";
}

int Usage(const std::string& message) {
  Say(message);
  std::cerr << "(see quorvane --help)\n";
  return 2;
}

std::string DefaultAddIn() {
  if (const char* env = std::getenv("QUORVANE_ADDIN"); env && *env) return env;
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "Quorvane.xll";
  buf[n] = '\0';
  std::string exe = buf;
  return exe.substr(0, exe.find_last_of('/') + 1) + "Quorvane.xll";
}

// The file's bytes, read into the text once (a workbook of many cells is large); a file
// whose size cannot be known first (a pipe) is read in pieces.
bool ReadWholeFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::error_code ec;
  const auto size = std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
  if (!ec && size > 0) text.reserve(static_cast<size_t>(size));
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) text.append(buffer, static_cast<size_t>(in.gcount()));
  return !in.bad();
}

std::string Absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char buf[4096];
  if (!getcwd(buf, sizeof buf)) return path;
  return std::string(buf) + "/" + path;
}

}  // namespace

int main(int argc, char** argv) {
  // Large blocks are made and released for every formula that reads a whole column (its
  // cells as XLOPERs, which the platform keeps for reuse; as the host's own values, 112 MB
  // when eval shows one). Taken from the heap and kept there, they are reused; as fresh
  // mappings each would be zero-filled page by page and unmapped again.
  mallopt(M_MMAP_THRESHOLD, 512 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  std::vector<std::string> positional;
  std::string addin, caller;
  bool wizard = false, csv = false, help = false, callerGiven = false, assumeYes = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") help = true;
    else if (a == "--wizard") wizard = true;
    else if (a == "--csv") csv = true;
    else if (a == "--yes") assumeYes = true;
    else if (a == "--addin" || a == "--caller") {
      if (i + 1 >= argc) return Usage(a + " needs a value");
      (a == "--addin" ? addin : caller) = argv[++i];
      if (a == "--caller") callerGiven = true;
    } else if (a.rfind("--addin=", 0) == 0) addin = a.substr(8);
    else if (a.rfind("--caller=", 0) == 0) {
      caller = a.substr(9);
      callerGiven = true;
    } else if (a == "--") {
      for (++i; i < argc; ++i) positional.push_back(argv[i]);
    } else if (a.size() > 2 && a.rfind("--", 0) == 0) return Usage("unknown option " + a);
    else positional.push_back(a);
  }
  if (help) {
    std::cout << kHelp;
    return 0;
  }
  if (positional.empty()) return Usage("no command given");
  const std::string command = positional[0];

  qvhost::EvalOptions options;
  options.wizard = wizard;
  if (callerGiven) {
    if (caller == "none") {
      options.hasCaller = false;
    } else {
      int r = 0, c = 0;
      char x = 0, extra = 0;
      if (std::sscanf(caller.c_str(), "%d%c%d%c", &r, &x, &c, &extra) != 3 || (x != 'x' && x != 'X') || r < 1 ||
          c < 1 || r > qvhost::kSheetRows || c > qvhost::kSheetCols)
        return Usage("--caller takes ROWSxCOLS (for example 3x2) or none");
      // The calling range sizes what a function returns: no larger than an array formula's.
      if (static_cast<int64_t>(r) * c > qvhost::kMaxArrayFormulaCells)
        return Usage("--caller covers at most " + std::to_string(qvhost::kMaxArrayFormulaCells) + " cells");
      options.callerRows = r;
      options.callerCols = c;
    }
  }

  if (command != "eval" && command != "calc" && command != "functions" && command != "describe" &&
      command != "run")
    return Usage("unknown command " + command);
  if ((command == "eval" || command == "calc" || command == "describe") && positional.size() != 2)
    return Usage(command + " takes exactly one argument");
  if (command == "functions" && positional.size() > 2) return Usage("functions takes at most one category");
  if (command == "run" && positional.size() < 2) return Usage("run takes a command name and its arguments");

  // Read and parse before loading anything: syntax errors need no add-in.
  qvhost::Workbook book;
  qvhost::Formula formula;
  std::vector<qvhost::Value> commandArgs;
  if (command == "run") {
    for (size_t i = 2; i < positional.size(); ++i) {
      try {
        commandArgs.push_back(qvhost::ParseEntry(positional[i]));
      } catch (const std::invalid_argument& e) {
        return Usage("argument " + std::to_string(i - 1) + " of run: " + e.what());
      }
    }
  }
  try {
    if (command == "eval") formula = qvhost::ParseFormula(positional[1]);
    if (command == "calc") {
      std::error_code ec;
      if (std::filesystem::is_directory(positional[1], ec)) {
        Say(positional[1] + ": is a folder, not a workbook file");
        return 1;
      }
      std::string text;
      if (!ReadWholeFile(positional[1], text)) {
        Say("cannot read " + positional[1]);
        return 1;
      }
      std::string name = positional[1].substr(positional[1].find_last_of('/') + 1);
      book = qvhost::ParseWorkbook(text, name);
    }
  } catch (const qvhost::FormulaError& e) {
    Say(e.what());
    return 2;
  } catch (const qvhost::WorkbookError& e) {
    Say(positional[1] + ": " + e.what());
    return 2;
  }

  // The questions the add-in puts to its user (a Yes/No box) are answered here.
  qvhost::AnswerQuestions(qvhost::ChooseAnswer(assumeYes, isatty(STDIN_FILENO) && isatty(STDERR_FILENO)));
  qvhost::Host host;
  std::string path = Absolute(addin.empty() ? DefaultAddIn() : addin), error;
  if (!host.LoadAddIn(path, &error)) {
    Say(error);
    return 1;
  }

  try {
    if (command == "eval") {
      std::cout << qvhost::FormatValue(host.Evaluate(formula, options), csv);
    } else if (command == "calc") {
      host.Calculate(book);
      host.PrintBook(book, csv, std::cout);
    } else if (command == "run") {
      try {
        std::cout << qvhost::FormatValue(host.RunCommand(positional[1], commandArgs), csv);
      } catch (const qvhost::CommandError& e) {
        Say(e.what());
        return e.GetKind() == qvhost::CommandError::Unknown ? 1 : 2;
      }
    } else if (command == "functions") {
      const std::string category = positional.size() == 2 ? positional[1] : "";
      const std::vector<const qvhost::FunctionInfo*> functions = host.Functions(category);
      if (!category.empty() && functions.empty()) {
        const std::vector<std::string> known = host.Categories();
        Say("no registered function is of the category " + category + "; the categories are:");
        for (const std::string& c : known) std::cerr << "  " << qvhost::Printable(c, std::string::npos) << "\n";
        if (known.empty()) std::cerr << "  (none)\n";
        return 1;
      }
      std::vector<std::vector<std::string>> rows;
      for (const auto* f : functions) rows.push_back({f->worksheetName, f->category, f->functionHelp});
      std::cout << qvhost::FormatTable(rows, csv);
    } else if (command == "describe") {
      const qvhost::FunctionInfo* f = host.FindFunction(positional[1]);
      if (!f) {
        Say("no function named " + positional[1] + " is registered");
        return 1;
      }
      std::cout << f->worksheetName << "\n"
                << "  category:   " << f->category << "\n"
                << "  entry:      " << f->entry << "\n"
                << "  type:       " << f->typeText << "\n"
                << "  macro type: " << f->macroType << (f->macroType == 2 ? " (command)" : " (function)") << "\n";
      if (!f->helpReference.empty()) std::cout << "  help topic: " << f->helpReference << "\n";
      if (!f->functionHelp.empty()) std::cout << "  help:       " << f->functionHelp << "\n";
      std::vector<std::string> names;
      std::stringstream ss(f->argumentNames);
      for (std::string n; std::getline(ss, n, ',');) names.push_back(n);
      if (!names.empty()) std::cout << "  arguments:\n";
      for (size_t i = 0; i < names.size(); ++i) {
        std::string letter = i + 1 < f->typeText.size() ? f->typeText.substr(i + 1, 1) : "?";
        std::cout << "    " << names[i] << " (" << letter << ")";
        if (i < f->argumentHelps.size()) std::cout << "  " << f->argumentHelps[i];
        std::cout << "\n";
      }
    }
  } catch (const qvhost::CalcError& e) {
    Say(positional[1] + ": " + e.what());
    return 1;
  }
  return 0;
}
