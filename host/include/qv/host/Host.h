// The spreadsheet host: loads add-ins, answers their Excel4 calls, calls their registered
// functions through libffi, evaluates formulas and workbooks.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "qv/host/Formula.h"
#include "qv/host/Value.h"

struct xloper;

namespace qvhost {

// What an add-in registered (the texts as it passed them).
struct FunctionInfo {
  std::string worksheetName;
  std::string entry;
  std::string typeText;
  std::string argumentNames;
  int32_t macroType = 1;
  std::string category;
  std::string shortcut;
  std::string helpReference;
  std::string functionHelp;
  std::vector<std::string> argumentHelps;
  std::string addInPath;
  double registrationId = 0;
};

// What the host holds and reads at most. Workbooks are stored cell by cell as written and
// printed from what they hold, so a lone cell at XFD1048576 costs one cell; what must be
// dense is bounded:
//   - the cells of all array formulas of a workbook together (each one is filed per cell);
inline constexpr int64_t kMaxArrayFormulaCells = 1000000;
//   - the cells of one reference whose values an add-in reads (its coercion of a
//     reference, a value argument): four whole columns;
inline constexpr int64_t kMaxReadCells = 4 * 1048576;
//   - the cells of an array the host holds as a value (a function's result, the values
//     of a reference that eval shows or an array formula takes): one whole column;
inline constexpr int64_t kMaxValueCells = 1048576;
//   - the text that calc prints for a workbook (table or CSV).
inline constexpr uint64_t kMaxPrintedChars = uint64_t(1) << 28;

// A workbook: sheets of constant cells, formulas and array formulas over ranges.
struct Workbook {
  struct Formulaic {
    Formula formula;
    int32_t sheet = 0;
    Rect range;          // one cell, or the range an array formula is entered over
    bool array = false;
    int line = 0;        // where it was written
    // After calculation: the value (for an array formula, its result cut to the range;
    // Shown fits it to the range as a spreadsheet does).
    Value result;
    int state = 0;       // 0 not calculated, 1 calculating, 2 done
    // What the formula shows in one cell of its range (row and column are the sheet's).
    Value Shown(int32_t row, int32_t col) const;
  };
  struct Sheet {
    std::string name;
    std::map<std::pair<int32_t, int32_t>, Value> constants;   // (row, col) -> value
    std::map<std::pair<int32_t, int32_t>, size_t> formulaAt;  // (row, col) -> formula index
    int32_t maxRow = -1, maxCol = -1;
  };
  std::string name = "Book1";
  std::vector<Sheet> sheets;
  std::vector<Formulaic> formulas;

  // -1 when absent (case-insensitive; the first of equal names). Sheets are only ever
  // appended: the index of names catches up with them on each call.
  int32_t FindSheet(const std::string& name) const;

 private:
  mutable std::unordered_map<std::string, int32_t> sheetIndex_;  // upper-case name -> index
  mutable size_t indexedSheets_ = 0;
};

class WorkbookError : public std::runtime_error {
 public:
  WorkbookError(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

// Parses the workbook text format (see host/WORKBOOK.md). Throws WorkbookError.
Workbook ParseWorkbook(const std::string& text, const std::string& bookName = "Book1");
// One typed entry as a workbook cell reads it: a number, TRUE/FALSE, an error literal, a
// quoted text, a text after ', any other text, or nothing. Throws std::invalid_argument
// for a quoted text that is not closed or has characters after its closing quote.
Value ParseEntry(const std::string& text);

class CalcError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Why a command could not be run.
class CommandError : public std::runtime_error {
 public:
  enum Kind { Unknown, NotACommand, TooManyArguments };
  CommandError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind GetKind() const { return kind_; }

 private:
  Kind kind_;
};

struct EvalOptions {
  bool hasCaller = true;  // false: the host names no caller
  int32_t callerRows = 1, callerCols = 1;
  bool wizard = false;    // the Function Arguments dialog is open
};

struct RegisteredFunction;
struct AddIn;

class Host {
 public:
  // Installs this host as the Excel4 dispatcher (one host at a time).
  Host();
  // Closes every add-in (xlAutoClose, then unload) and removes the dispatcher.
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Loads the add-in by full path and opens it (xlAutoOpen). False with error set when
  // it cannot be loaded, lacks xlAutoOpen, or its open fails.
  bool LoadAddIn(const std::string& path, std::string* error = nullptr);
  void CloseAll();

  // Evaluates one formula on an empty scratch sheet; the caller is the range of the given
  // size whose top-left cell is A1. Throws FormulaError on bad syntax.
  Value Evaluate(const std::string& formula, const EvalOptions& options = {});
  Value Evaluate(const Formula& formula, const EvalOptions& options = {});
  std::string EvaluateToText(const std::string& formula, const EvalOptions& options = {},
                             bool csv = false);

  // Runs a command (a function registered with macro type 2) as a spreadsheet runs one
  // from its macro dialog: with no calling cell, on the given argument values. Formulas
  // cannot call commands (they show #NAME?). Throws CommandError when the name is not
  // registered, names a worksheet function, or is given more arguments than it takes.
  Value RunCommand(const std::string& name, const std::vector<Value>& args);

  // Recalculates every formula in dependency order. Throws CalcError on a cycle.
  void Calculate(Workbook& book);
  // The shown values of one sheet (rows from 1 to its last used row, columns A to last).
  // Throws CalcError when that grid holds more than kMaxValueCells cells.
  std::vector<std::vector<std::string>> SheetTable(const Workbook& book, int32_t sheet) const;
  // Prints every sheet as calc shows it: a table headed by [NAME] with column letters and
  // row numbers, sheets separated by a blank line; or, with csv, "# NAME" and the rows as
  // CSV. Written line by line from the cells the sheet holds. Throws CalcError, before
  // writing anything, when the whole would be longer than kMaxPrintedChars.
  void PrintBook(const Workbook& book, bool csv, std::ostream& out) const;

  // The registered functions (of one category: its whole name or the part after " - ",
  // in any case), by category and name.
  std::vector<const FunctionInfo*> Functions(const std::string& category = "") const;
  // Every category a registered function names, sorted.
  std::vector<std::string> Categories() const;
  const FunctionInfo* FindFunction(const std::string& name) const;  // case-insensitive

  // Implementation of Excel4 (public for the dispatcher trampoline).
  int32_t Dispatch(int32_t xlfn, ::xloper* result, int32_t count, ::xloper** args);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace qvhost
