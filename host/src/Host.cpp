// The host's engine: add-in loading, the Excel4 dispatcher, calls of registered
// functions through libffi, formula evaluation and workbook recalculation.
#include "qv/host/Host.h"

#include <ffi.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <unordered_map>

#include "CellScan.h"
#include "qv/host/DateText.h"
#include "qv/platform/Module.h"
#include "qv/xl/XlCall.h"

namespace qvhost {

namespace {

// Runs spreadsheet formulas by walking expression trees, calls add-in functions through libffi,
// and answers the requests those functions send back while they run. LoadAddIn opens a module,
// whose xlAutoOpen registers functions through the dispatcher; Evaluate, RunCommand and Calculate
// then reach them through CallRegistered. One Frame holds the current workbook, sheet, caller and
// add-in, and code that changes it saves it first and puts it back. Exceptions stop at Dispatch: a
// read of an uncalculated formula is noted in pendingNeed and thrown again once the add-in
// returns. Calculate orders formulas by the references they name and handles those found only
// during evaluation by setting the reader aside. Values own their data, while XLOPER contents are
// malloc blocks released by FreeXl.
constexpr size_t kNoAddIn = static_cast<size_t>(-1);
// Register refuses longer type texts, which is what lets CallRegistered use fixed arrays of this
// size without checking an index.
constexpr int32_t kMaxFunctionArgs = 30;
constexpr int32_t kCommandMacroType = 2;  // xlfRegister's macro type of a command
constexpr size_t kMaxCellText = 32767;     // the longest text a cell holds

// Works byte by byte. The cast to unsigned char matters: toupper is undefined for the negative
// values a plain char may hold.
std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// ---- host-owned XLOPER contents (malloc, released by FreeXl) ----

char* XlText(const std::string& s) {
  // The layout is one count byte, the text and a closing zero, hence n + 2 bytes: "abc" takes
  // five. The count has a single byte, so a text longer than xlMaxText is cut without an error.
  size_t n = std::min<size_t>(s.size(), xlMaxText);
  char* p = static_cast<char*>(std::malloc(n + 2));
  if (!p) throw std::bad_alloc();
  p[0] = static_cast<char>(static_cast<unsigned char>(n));
  std::memcpy(p + 1, s.data(), n);
  p[n + 1] = '\0';
  return p;
}

// Frees what x points to, not x itself. The kind is masked first because the flag bits for
// host-owned or add-in-owned memory may be set in the same field.
void FreeXl(XLOPER& x) {
  uint32_t kind = x.xltype & xltypeKindMask;
  if (kind == xltypeStr) {
    std::free(x.val.str);
  } else if (kind == xltypeMulti && x.val.array.lparray) {
    // Only texts and arrays hold memory: the empty cells of a whole column are only looked at.
    int64_t n = static_cast<int64_t>(x.val.array.rows) * x.val.array.columns;
    // The texts inside go first, since the block released afterwards holds the only pointers to
    // them.
    XLOPER* cells = x.val.array.lparray;
    for (int64_t i = 0; i < n; ++i) {
      const uint32_t k = cells[i].xltype & xltypeKindMask;
      if (k == xltypeStr || k == xltypeMulti) FreeXl(cells[i]);
    }
    QvXlReleaseCells(cells, static_cast<size_t>(n > 0 ? n : 0));
  }
  // Leaving an empty value behind makes a second FreeXl on the same XLOPER do nothing.
  x.xltype = xltypeNil;
  std::memset(&x.val, 0, sizeof x.val);
}

// n empty cells (n of at least 1), released with free by FreeXl or the add-in.
XLOPER* EmptyCells(size_t n) {
  // Asks for at least one cell, so that an empty table still gets a block and a null answer can
  // only mean that memory ran out.
  XLOPER* cells = QvXlAllocateCells(n ? n : 1);
  if (!cells) throw std::bad_alloc();
  XLOPER empty;
  std::memset(&empty, 0, sizeof empty);
  empty.xltype = xltypeNil;
  // Cells start as nil, not as raw memory, so FreeXl can walk an array that was only partly filled
  // when something threw.
  std::fill(cells, cells + (n ? n : 1), empty);
  return cells;
}

void ToXl(const Value& v, XLOPER& x) {
  // Old contents are overwritten, not freed: x must hold no memory of its own when it comes in.
  std::memset(&x.val, 0, sizeof x.val);
  switch (v.kind) {
    case Value::Nil: x.xltype = xltypeNil; break;
    case Value::Missing: x.xltype = xltypeMissing; break;
    case Value::Number: x.xltype = xltypeNum; x.val.num = v.num; break;
    case Value::Bool: x.xltype = xltypeBool; x.val.xbool = v.flag ? 1 : 0; break;
    case Value::Error: x.xltype = xltypeErr; x.val.err = v.err; break;
    // The text is allocated before the kind is set, so a failed allocation never leaves x claiming
    // to be a text with no memory behind it.
    case Value::Text: x.val.str = XlText(v.text); x.xltype = xltypeStr; break;
    case Value::Ref:
      x.xltype = xltypeRef;
      // Sheet indexes travel one higher than the host counts them: sheet 0 goes out as 1, and
      // FromXl takes the one off again.
      x.val.mref.idSheet = static_cast<uint64_t>(v.sheet) + 1;
      x.val.mref.ref = {v.rect.row0, v.rect.row1, v.rect.col0, v.rect.col1};
      break;
    case Value::Array: {
      size_t n = v.cells.size();
      // The block is attached to x before its cells are converted. If a text inside cannot be
      // allocated, whoever owns x can still release the whole array with FreeXl.
      XLOPER* cells = EmptyCells(n);
      x.val.array.lparray = cells;
      x.val.array.rows = v.rows;
      x.val.array.columns = v.cols;
      x.xltype = xltypeMulti;
      for (size_t i = 0; i < n; ++i) ToXl(v.cells[i], cells[i]);
      break;
    }
  }
}

// Copies the contents into a Value, so the XLOPER may be freed right afterwards. A reference stays
// a reference: its cells are not read here.
Value FromXl(const XLOPER& x, int32_t callerSheet) {
  switch (x.xltype & xltypeKindMask) {
    // Infinities and NaN become #NUM! on the way in, so they do not reach comparisons or cell
    // texts as numbers.
    case xltypeNum: return std::isfinite(x.val.num) ? Value::Num(x.val.num) : Value::Err(xlerrNum);
    case xltypeInt: return Value::Num(x.val.w);
    case xltypeBool: return Value::Boolean(x.val.xbool != 0);
    case xltypeErr: return Value::Err(x.val.err);
    case xltypeMissing: return Value::Miss();
    case xltypeNil: return Value();
    case xltypeStr:
      if (!x.val.str) return Value::Str("");
      // The count byte is read as unsigned; as a signed char, a text of 200 characters would get a
      // negative length.
      return Value::Str(std::string(x.val.str + 1, static_cast<unsigned char>(x.val.str[0])));
    case xltypeRef: {
      const XLRECT& r = x.val.mref.ref;
      // An idSheet of 0 becomes sheet -1, which SheetAt refuses, so such a reference later reads
      // as #REF! and never as the first sheet.
      return Value::Reference(static_cast<int32_t>(x.val.mref.idSheet) - 1, {r.rwFirst, r.rwLast, r.colFirst, r.colLast});
    }
    case xltypeSRef: {
      const XLRECT& r = x.val.sref.ref;
      // This kind of reference carries no sheet, so it takes the one being calculated.
      return Value::Reference(callerSheet, {r.rwFirst, r.rwLast, r.colFirst, r.colLast});
    }
    case xltypeMulti: {
      int32_t rows = x.val.array.rows, cols = x.val.array.columns;
      // The product is taken in 64 bits: 100000 rows by 100000 columns would overflow 32 bits and
      // could slip past the limit.
      if (rows < 1 || cols < 1 || !x.val.array.lparray || static_cast<int64_t>(rows) * cols > kMaxValueCells)
        return Value::Err(xlerrValue);
      Value a = Value::Table(rows, cols);
      for (size_t i = 0; i < a.cells.size(); ++i) {
        const XLOPER& c = x.val.array.lparray[i];
        uint32_t k = c.xltype & xltypeKindMask;
        // A cell that is itself an array or a reference turns into #VALUE!. That keeps the
        // recursion one level deep, whatever an add-in nests.
        a.cells[i] = (k == xltypeMulti || k == xltypeRef || k == xltypeSRef) ? Value::Err(xlerrValue)
                                                                            : FromXl(c, callerSheet);
      }
      return a;
    }
    default:
      return Value::Err(xlerrValue);
  }
}

// An argument of another kind reads as an empty text, so Register cannot tell it from a text that
// is empty.
std::string TextOf(const XLOPER& x) {
  if ((x.xltype & xltypeKindMask) != xltypeStr || !x.val.str) return "";
  return std::string(x.val.str + 1, static_cast<unsigned char>(x.val.str[0]));
}

// Text to number the way a sheet reads a typed entry: a whole decimal number, or a date text.
bool TextToNumber(const std::string& s, double& out) {
  // Blanks and tabs at both ends are ignored; a text of nothing else is not a number.
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  if (b == std::string::npos) return false;
  std::string t = s.substr(b, e - b + 1);
  char* stop = nullptr;
  double v = std::strtod(t.c_str(), &stop);
  // The whole text must be used up, so "12abc" fails while "1e3" gives 1000. strtod also reads
  // hexadecimal, "inf" and "nan"; the ban on the letters x and n keeps those out.
  if (stop && *stop == '\0' && stop != t.c_str() && std::isfinite(v) &&
      t.find_first_of("xXnN") == std::string::npos) {
    out = v;
    return true;
  }
  // Dates are tried only after the plain number, so a text such as "2024" is the number 2024 and
  // is never offered to the date reader.
  if (auto ymd = ParseDateText(t)) {
    if (auto serial = SerialFromYmd(*ymd)) {
      out = *serial;
      return true;
    }
  }
  return false;
}

// A scalar as a number; false with err set when it is none.
bool ScalarNumber(const Value& v, double& out, int32_t& err) {
  // Empty and missing values count as 0. References and arrays fall to the default and give
  // #VALUE!, so callers reduce them with DerefTopLeft first. On failure err is set, and the result
  // must not be used.
  switch (v.kind) {
    case Value::Number: out = v.num; return true;
    case Value::Bool: out = v.flag ? 1 : 0; return true;
    case Value::Nil:
    case Value::Missing: out = 0; return true;
    case Value::Error: err = v.err; return false;
    case Value::Text:
      if (TextToNumber(v.text, out)) return true;
      err = xlerrValue;
      return false;
    default: err = xlerrValue; return false;
  }
}

// Returns a reference into v, or to a shared empty value for an array without cells. The result
// lives no longer than v, so copy it if v is about to change.
const Value& TopLeft(const Value& v) {
  static const Value empty;
  if (v.kind != Value::Array) return v;
  return v.cells.empty() ? empty : v.cells[0];
}

// The null for an unknown letter is how Register recognises a type text it cannot call. The three
// pointer letters differ only in what CallRegistered puts behind the pointer.
ffi_type* FfiType(char letter) {
  switch (letter) {
    case 'A': return &ffi_type_sint16;
    case 'B': return &ffi_type_double;
    case 'J': return &ffi_type_sint32;
    case 'C':
    case 'P':
    case 'R': return &ffi_type_pointer;
    default: return nullptr;
  }
}

bool SingleCell(const Rect& r) { return r.row0 == r.row1 && r.col0 == r.col1; }

// Calls fn(row, col, text) for every cell a sheet holds, in row order, with the text the
// cell shows (a formula not calculated shows nothing).
template <class Fn>
void ForEachShown(const Workbook& book, const Workbook::Sheet& sheet, Fn&& fn) {
  // Merges two maps that are both ordered by row, then column, taking the smaller key at each
  // step. With constants in rows 0 and 2 and a formula in row 1, the visits come as 0, 1, 2. The
  // table and CSV writers depend on this order, since they write forward and cannot go back.
  auto c = sheet.constants.begin();
  auto f = sheet.formulaAt.begin();
  while (c != sheet.constants.end() || f != sheet.formulaAt.end()) {
    if (c == sheet.constants.end() || (f != sheet.formulaAt.end() && f->first < c->first)) {
      const Workbook::Formulaic& formula = book.formulas[f->second];
      // An array formula turns up once for each of its cells in the map, and Shown picks the
      // element that belongs to that cell.
      fn(f->first.first, f->first.second,
         formula.state == 2 ? FormatScalar(formula.Shown(f->first.first, f->first.second)) : std::string());
      ++f;
    } else {
      fn(c->first.first, c->first.second, FormatScalar(c->second));
      ++c;
    }
  }
}

// An array cut to at most rows x cols (what a range of that size can show of it).
Value CutTo(Value v, int32_t rows, int32_t cols) {
  // An array that already fits, and anything that is not an array, passes through untouched;
  // otherwise the kept elements are moved into a smaller table.
  if (v.kind != Value::Array || (v.rows <= rows && v.cols <= cols)) return v;
  Value out = Value::Table(std::min(v.rows, rows), std::min(v.cols, cols));
  for (int32_t r = 0; r < out.rows; ++r)
    for (int32_t c = 0; c < out.cols; ++c) out.At(r, c) = std::move(v.At(r, c));
  return out;
}

// Counts decimal digits, with 0 counting as one: 9 gives 1, 10 gives 2 and 1048576 gives 7.
size_t Digits(uint64_t n) {
  size_t d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

// The order carries meaning twice: the names below follow it, and BDay, BMonth and BYear must stay
// next to each other because EvaluateBuiltin turns them into parts 0, 1 and 2 by subtracting BDay.
enum Builtin { BDate, BDatevalue, BDay, BMonth, BYear, BIndirect, BCount };
const char* kBuiltinNames[BCount] = {"DATE", "DATEVALUE", "DAY", "MONTH", "YEAR", "INDIRECT"};

// Thrown when a formula is read while it is itself on the path being calculated. The index is used
// to name it in the error text.
struct CycleDetected {
  size_t formula;
};

// A formula read a formula cell that is not calculated yet: the reader is set aside and
// calculated again after it (what a spreadsheet's xlretUncalced asks for).
struct NeedFormula {
  size_t formula;
};

}  // namespace

// The index grows on demand: a call adds only the sheets appended since the last one. A sheet
// already indexed must therefore keep its name and position. When two names differ only in case,
// emplace keeps the first.
int32_t Workbook::FindSheet(const std::string& n) const {
  for (; indexedSheets_ < sheets.size(); ++indexedSheets_)
    sheetIndex_.emplace(Upper(sheets[indexedSheets_].name), static_cast<int32_t>(indexedSheets_));
  auto it = sheetIndex_.find(Upper(n));
  return it == sheetIndex_.end() ? -1 : it->second;
}

Value Workbook::Formulaic::Shown(int32_t row, int32_t col) const {
  // A formula with a single value shows it in whichever of its cells is asked for.
  if (!array || result.kind != Value::Array) return result;  // a single value fills the range
  // A single row or column repeats across the range, as a spreadsheet does; beyond the
  // result, #N/A.
  const int32_t r = result.rows == 1 ? 0 : row - range.row0;
  const int32_t c = result.cols == 1 ? 0 : col - range.col0;
  // Take an array formula over five rows whose result is 3 x 1: rows 0 to 2 show their own
  // elements, rows 3 and 4 show #N/A. A 1 x 1 result maps to element 0, 0 throughout.
  return r < result.rows && c < result.cols ? result.At(r, c) : Value::Err(xlerrNA);
}

// The functions an add-in registers point into its module, so handle must stay loaded for as long
// as one of them can be called. autoFree and autoClose stay null when the module does not export
// them.
struct AddIn {
  std::string path;
  qvplat::ModuleHandle handle = nullptr;
  QvXlAutoFreeFn autoFree = nullptr;
  QvXlAutoFn autoClose = nullptr;
  // True only after xlAutoOpen reported success; CloseAll calls xlAutoClose for no other add-in.
  bool open = false;
};

// What a call needs, worked out once at registration so that CallRegistered only has to fill in
// the arguments.
struct RegisteredFunction {
  FunctionInfo info;
  void* fn = nullptr;
  char ret = 'R';
  std::string args;  // one letter per argument
  ffi_cif cif;
  // cif keeps a pointer to this vector's elements, so it must not grow or be replaced once
  // ffi_prep_cif has run.
  std::vector<ffi_type*> types;
  size_t addin = kNoAddIn;
};

// The setting in which the current code runs. It is plain data with a borrowed book pointer, so
// saving and restoring it is a simple copy.
struct Frame {
  Workbook* book = nullptr;
  int32_t sheet = 0;
  bool hasCaller = false;
  Rect caller;
  bool wizard = false;
  // The add-in whose code is running, or kNoAddIn. Register and xlGetName need it to know who is
  // asking.
  size_t addin = kNoAddIn;
};

struct Host::Impl {
  Host* self = nullptr;
  std::vector<std::unique_ptr<AddIn>> addins;
  // An unregistered function leaves a null slot here, because byName holds positions that must not
  // shift. Loops over this list have to skip nulls.
  std::vector<std::unique_ptr<RegisteredFunction>> functions;
  std::unordered_map<std::string, size_t> byName;  // upper-case name -> index
  uint64_t generation = 1;                          // bumped when the function list changes
  // Handed out by Register and never reused. Real ids start at 1, which leaves -1 free to mean no
  // id in Unregister.
  double nextId = 1;
  Frame frame;
  // The one-sheet workbook that stands behind formulas and commands run outside a workbook, so
  // their references have a sheet to resolve to.
  Workbook scratch;
  QvXlDispatcher previous = nullptr;
  void* previousContext = nullptr;
  // A cycle met inside an add-in's callback cannot be thrown through the add-in. It is written
  // here instead, and CalculateBook raises it at the end even if the add-in ignored the failed
  // call.
  std::string cycleError;
  static constexpr size_t kNoFormula = static_cast<size_t>(-1);
  size_t pendingNeed = kNoFormula;  // set while an add-in call read an uncalculated formula

  // ---- cells ----
  const Workbook::Sheet* SheetAt(int32_t s) const {
    // Null covers three cases: no workbook in the frame, a negative index and one past the last
    // sheet. Code that dereferences the result directly relies on an earlier ValidRef.
    if (!frame.book || s < 0 || static_cast<size_t>(s) >= frame.book->sheets.size()) return nullptr;
    return &frame.book->sheets[static_cast<size_t>(s)];
  }

  std::string Describe(size_t formula) const {
    // Gives texts such as "Sheet1!A1" or "Sheet1!A1:B2". It reads the workbook from the frame, so
    // it must run before the frame is restored.
    const Workbook::Formulaic& f = frame.book->formulas[formula];
    std::string s = frame.book->sheets[static_cast<size_t>(f.sheet)].name + "!" + CellName(f.range.row0, f.range.col0);
    if (f.array) s += ":" + CellName(f.range.row1, f.range.col1);
    return s;
  }

  // A formula being read: calculated, or it throws for the caller to deal with.
  void RequireCalculated(size_t index) const {
    // The states are 0 for not calculated, 1 for on the path and 2 for done. Meeting a 1 means the
    // read leads back to a formula that is still waiting, which is a cycle; meeting a 0 only means
    // it has to come first.
    const Workbook::Formulaic& f = frame.book->formulas[index];
    if (f.state == 2) return;
    if (f.state == 1) throw CycleDetected{index};
    throw NeedFormula{index};
  }

  // Calculates a formula and, before it, every uncalculated formula it turns out to read.
  // A reader that meets one is set aside (its state stays 1, on the path) and calculated
  // again once that one is done: no recursion, so a chain of formulas that only INDIRECT
  // reveals may be as long as the workbook.
  void CalculateWithDependencies(size_t start) {
    std::vector<Workbook::Formulaic>& formulas = frame.book->formulas;
    if (formulas[start].state != 0) return;
    // If A reads B through INDIRECT, the list goes from [A] to [A, B], back to [A] once B is done,
    // and A is then evaluated from its start. A formula, with the add-in functions in it, can thus
    // run more than once in one calculation.
    std::vector<size_t> pending{start};
    formulas[start].state = 1;
    while (!pending.empty()) {
      try {
        CalculateFormula(pending.back());
        pending.pop_back();
      } catch (const NeedFormula& need) {
        // Marked before it runs, so that a read leading back to it is seen as a cycle instead of
        // being queued a second time. NeedFormula is raised only for state 0, so the formula is
        // not on the list yet.
        formulas[need.formula].state = 1;
        pending.push_back(need.formula);
      }
    }
  }

  // A formula takes precedence over a constant at the same position. A cell in neither map is
  // empty, not an error.
  Value CellValue(int32_t sheet, int32_t row, int32_t col) {
    const Workbook::Sheet* sh = SheetAt(sheet);
    if (!sh) return Value::Err(xlerrRef);
    auto key = std::make_pair(row, col);
    auto fit = sh->formulaAt.find(key);
    if (fit != sh->formulaAt.end()) {
      return FormulaValue(fit->second, row, col);
    }
    auto cit = sh->constants.find(key);
    return cit == sh->constants.end() ? Value() : cit->second;
  }

  Value FormulaValue(size_t index, int32_t row, int32_t col) {
    RequireCalculated(index);
    return frame.book->formulas[index].Shown(row, col);
  }

  // A reference the host can read: on a sheet of the workbook and inside the grid.
  bool ValidRef(const Value& v) const {
    // The grid limits matter as much as the sheet: references also come from add-ins, which may
    // put any numbers into them.
    return SheetAt(v.sheet) && v.rect.row0 >= 0 && v.rect.col0 >= 0 && v.rect.row1 >= v.rect.row0 &&
           v.rect.col1 >= v.rect.col0 && v.rect.row1 < kSheetRows && v.rect.col1 < kSheetCols;
  }

  // The value of a reference's top-left cell, or of an array's first value: what a
  // scalar context reads, without touching the rest of a range.
  Value DerefTopLeft(const Value& v) {
    // Only one cell is looked up, so the rest of a range need not be calculated yet and cannot
    // cause a cycle through this read.
    if (v.kind != Value::Ref) return TopLeft(v);
    return ValidRef(v) ? CellValue(v.sheet, v.rect.row0, v.rect.col0) : Value::Err(xlerrRef);
  }

  // A reference's values: one value for one cell, else an array of at most maxRows x
  // maxCols (from the top left), filled from the cells the sheet holds; #REF! when the
  // reference is not valid or the array would hold more than kMaxValueCells cells.
  Value Deref(const Value& v, int32_t maxRows = kSheetRows, int32_t maxCols = kSheetCols) {
    // May throw NeedFormula or CycleDetected when a formula in the range is not done.
    if (v.kind != Value::Ref) return v;
    if (!ValidRef(v)) return Value::Err(xlerrRef);
    if (SingleCell(v.rect)) return CellValue(v.sheet, v.rect.row0, v.rect.col0);
    Rect r = v.rect;
    // Cuts the range before its size is checked. For A1:A1000 shown in three rows, row1 becomes
    // min(999, 0 + 3 - 1) = 2, so just three cells are read and later formulas are not needed.
    r.row1 = std::min(r.row1, r.row0 + std::max(maxRows, 1) - 1);
    r.col1 = std::min(r.col1, r.col0 + std::max(maxCols, 1) - 1);
    if (static_cast<int64_t>(r.Rows()) * r.Cols() > kMaxValueCells) return Value::Err(xlerrRef);
    Value a = Value::Table(r.Rows(), r.Cols());
    const Workbook::Sheet& sh = *SheetAt(v.sheet);
    // Only cells the sheet holds are visited; the others keep the empty value that the table
    // starts with.
    ScanRect(sh.constants, r, [&](int32_t row, int32_t col, const Value& c) { a.At(row - r.row0, col - r.col0) = c; });
    ScanRect(sh.formulaAt, r, [&](int32_t row, int32_t col, size_t f) {
      a.At(row - r.row0, col - r.col0) = FormulaValue(f, row, col);
    });
    return a;
  }

  // A reference's values straight into an XLOPER (no copy of the empty cells but their
  // type); false when the reference is not valid or holds more than kMaxReadCells cells.
  bool ReferenceToXl(const Value& v, XLOPER& out) {
    // Differs from Deref in filling the add-in's array directly and in having its own, separate
    // limit. out is written only on success.
    if (!ValidRef(v)) return false;
    if (SingleCell(v.rect)) {
      // A single cell goes out as a plain value, not as a 1 x 1 array.
      ToXl(CellValue(v.sheet, v.rect.row0, v.rect.col0), out);
      return true;
    }
    const Rect& r = v.rect;
    const int64_t n = static_cast<int64_t>(r.Rows()) * r.Cols();
    if (n > kMaxReadCells) return false;
    // The array is built in a local because FormulaValue can throw halfway. The guard then frees
    // the cells filled so far, and out is left as it was.
    XLOPER built;
    built.xltype = xltypeNil;
    std::memset(&built.val, 0, sizeof built.val);
    struct Release {
      XLOPER* x;
      ~Release() {
        if (x) FreeXl(*x);
      }
    } release{&built};
    XLOPER* cells = EmptyCells(static_cast<size_t>(n));
    built.val.array.lparray = cells;
    built.val.array.rows = r.Rows();
    built.val.array.columns = r.Cols();
    built.xltype = xltypeMulti;
    const Workbook::Sheet& sh = *SheetAt(v.sheet);
    auto at = [&](int32_t row, int32_t col) -> XLOPER& {
      // Cells lie row after row. In B2:D4, which is three columns wide, C3 is at (2 - 1) * 3 + (2
      // - 1) = 4.
      return cells[static_cast<int64_t>(row - r.row0) * r.Cols() + (col - r.col0)];
    };
    ScanRect(sh.constants, r, [&](int32_t row, int32_t col, const Value& c) { ToXl(c, at(row, col)); });
    ScanRect(sh.formulaAt, r, [&](int32_t row, int32_t col, size_t f) { ToXl(FormulaValue(f, row, col), at(row, col)); });
    // Ownership moves to out with this copy; clearing the guard keeps the same block from being
    // freed twice.
    out = built;
    release.x = nullptr;
    return true;
  }

  // ---- reference texts ----
  std::string SheetFullName(int32_t sheet) const {
    const Workbook::Sheet* sh = SheetAt(sheet);
    return "[" + (frame.book ? frame.book->name : std::string()) + "]" + (sh ? sh->name : std::string());
  }

  // "A1 style" reference text with an optional sheet part: the caller's sheet when none.
  bool ParseReferenceText(const std::string& text, Value& out) {
    std::string t = text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    while (!t.empty() && t.front() == ' ') t.erase(t.begin());
    // A text without a sheet part refers to the sheet of the formula being calculated.
    int32_t sheet = frame.sheet;
    std::string cells = t;
    size_t bang = t.rfind('!');
    // The last "!" is the divider, since a quoted sheet name may contain one and a cell name
    // cannot.
    if (bang != std::string::npos) {
      std::string sheetPart = t.substr(0, bang);
      cells = t.substr(bang + 1);
      if (sheetPart.size() >= 2 && sheetPart.front() == '\'' && sheetPart.back() == '\'') {
        std::string inner;
        // Inside quotes a doubled quote stands for one: 'It''s' becomes It's. When a pair is met,
        // the first is kept and the index steps over the second.
        for (size_t i = 1; i + 1 < sheetPart.size(); ++i) {
          inner += sheetPart[i];
          if (sheetPart[i] == '\'' && i + 2 < sheetPart.size() && sheetPart[i + 1] == '\'') ++i;
        }
        sheetPart = inner;
      }
      // Brackets are looked for only after unquoting, because the quotes enclose workbook and
      // sheet together, as in '[book.qvb]Sheet 2'!A1.
      if (!sheetPart.empty() && sheetPart.front() == '[') {
        size_t close = sheetPart.find(']');
        if (close == std::string::npos) return false;
        std::string book = sheetPart.substr(1, close - 1);
        if (!frame.book || Upper(book) != Upper(frame.book->name)) return false;
        sheetPart = sheetPart.substr(close + 1);
      }
      if (!frame.book) return false;
      sheet = frame.book->FindSheet(sheetPart);
      if (sheet < 0) return false;
    }
    size_t colon = cells.find(':');
    int32_t r0, c0, r1, c1;
    // Without a colon the position is npos and substr takes the whole text, so a single cell needs
    // no branch of its own.
    if (!ParseCellName(cells.substr(0, colon), r0, c0)) return false;
    r1 = r0;
    c1 = c0;
    if (colon != std::string::npos && !ParseCellName(cells.substr(colon + 1), r1, c1)) return false;
    // The corners may come in any order: "C5:A2" becomes rows 1 to 4 and columns 0 to 2. Later
    // code counts on first being no larger than last.
    out = Value::Reference(sheet, {std::min(r0, r1), std::max(r0, r1), std::min(c0, c1), std::max(c0, c1)});
    return true;
  }

  // The sheet a reference's sheet part ("Sheet2", "[book.qvb]Sheet2", or none: `current`)
  // names in the workbook being calculated; -1 when it names another workbook (no other is
  // ever open) or a sheet the workbook does not hold. Calculation order and evaluation
  // both ask here, so a reference that is #REF! never orders a formula.
  int32_t ReferencedSheet(std::string_view sheetName, int32_t current) const {
    // Takes the sheet part already split off and without quotes, unlike ParseReferenceText, which
    // starts from a whole text.
    if (sheetName.empty()) return current;
    if (!frame.book) return -1;
    std::string name(sheetName);
    if (name.front() == '[') {
      const size_t close = name.find(']');
      if (close == std::string::npos || Upper(name.substr(1, close - 1)) != Upper(frame.book->name)) return -1;
      name = name.substr(close + 1);
    }
    return frame.book->FindSheet(name);
  }

  // ---- functions ----
  const RegisteredFunction* Lookup(const std::string& name) const {
    auto it = byName.find(Upper(name));
    return it == byName.end() ? nullptr : functions[it->second].get();
  }

  // The answer is cached in the expression, so a formula evaluated many times searches the names
  // once. It holds only for this host and this generation, because a registration or removal may
  // leave the cached function pointer dangling.
  const CallResolution& Resolve(const Expr& call) {
    CallResolution& r = call.Resolution();
    if (r.host == this && r.generation == generation) return r;
    r.host = this;
    r.generation = generation;
    r.builtin = -1;
    r.function = nullptr;
    const std::string name(call.Name());
    std::string u = Upper(name);
    // Built-in names are tried first, so an add-in function registered under one of them is not
    // reached from a formula.
    for (int i = 0; i < BCount; ++i)
      if (u == kBuiltinNames[i]) r.builtin = i;
    if (r.builtin < 0) r.function = Lookup(name);
    return r;
  }

  Value Evaluate(const Expr& e) {
    switch (e.Kind()) {
      case Expr::Literal: return e.LiteralValue();
      case Expr::Reference: {
        const int32_t sheet = ReferencedSheet(e.SheetName(), frame.sheet);
        // A reference is returned unread. That lets a function take the range itself, and a scalar
        // context read just one cell of it.
        return sheet < 0 ? Value::Err(xlerrRef) : Value::Reference(sheet, e.Cells());
      }
      case Expr::ArrayLiteral: {
        Value a = Value::Table(e.Rows(), e.Cols());
        // The elements are literals laid out row by row, so they can be copied across without
        // being evaluated.
        for (size_t i = 0; i < e.ArgCount(); ++i) a.cells[i] = e.Arg(i).LiteralValue();
        return a;
      }
      case Expr::Negate: {
        Value v = DerefTopLeft(Evaluate(e.Arg(0)));
        double d;
        int32_t err;
        if (!ScalarNumber(v, d, err)) return Value::Err(err);
        // A run of minus signs is one node with a count. An even count leaves the sign alone but
        // still converts, so --TRUE gives 1.
        return Value::Num(e.Negations() % 2 ? -d : d);
      }
      case Expr::Binary: return EvaluateBinary(e);
      case Expr::Call: return EvaluateCall(e);
    }
    return Value::Err(xlerrValue);
  }

  // A chain of one precedence, folded from the left; every operand is evaluated, in order.
  Value EvaluateBinary(const Expr& e) {
    Value acc = DerefTopLeft(Evaluate(e.Arg(0)));
    // There is one operator fewer than there are operands. For 1-2-3 the fold goes 1, then 1-2 =
    // -1, then -1-3 = -4.
    const std::string_view ops = e.Ops();
    for (size_t i = 1; i < e.ArgCount(); ++i) {
      Value r = DerefTopLeft(Evaluate(e.Arg(i)));
      acc = Combine(ops[i - 1], std::move(acc), r);
    }
    return acc;
  }

  static Value Combine(char op, Value l, const Value& r) {
    // Errors come before anything else, and the left one wins when both sides have one.
    if (l.IsError()) return l;
    if (r.IsError()) return r;
    if (op == '&') {
      // Joined in place, so a long chain of joins stays linear; a text longer than a cell
      // holds is #VALUE!, as in a spreadsheet.
      if (l.kind != Value::Text) l = Value::Str(FormatScalar(l));
      const std::string right = FormatScalar(r);
      if (l.text.size() + right.size() > kMaxCellText) return Value::Err(xlerrValue);
      l.text += right;
      return l;
    }
    // The letters l, g and n stand for <=, >= and <>, so that an operator always fits in one
    // character.
    if (std::strchr("=<>lgn", op)) {
      int cmp;
      if ((l.kind == Value::Text) != (r.kind == Value::Text)) {
        // The kinds decide before the contents do: the text "10" is greater than the number 9, and
        // also greater than the number 99.
        cmp = l.kind == Value::Text ? 1 : -1;  // texts sort after numbers
      } else if (l.kind == Value::Text) {
        std::string a = Upper(l.text), b = Upper(r.text);
        cmp = a < b ? -1 : (a > b ? 1 : 0);
      } else {
        double a = 0, b = 0;
        int32_t err;
        // The return values can be ignored: errors and texts were dealt with above, and empty
        // cells and logical values always convert.
        ScalarNumber(l, a, err);
        ScalarNumber(r, b, err);
        cmp = a < b ? -1 : (a > b ? 1 : 0);
      }
      switch (op) {
        case '=': return Value::Boolean(cmp == 0);
        case 'n': return Value::Boolean(cmp != 0);
        case '<': return Value::Boolean(cmp < 0);
        case '>': return Value::Boolean(cmp > 0);
        case 'l': return Value::Boolean(cmp <= 0);
        default: return Value::Boolean(cmp >= 0);
      }
    }
    double a, b;
    int32_t err;
    // Texts that read as numbers take part in arithmetic, so "3"+4 is 7. If both sides fail, the
    // left side's error is the one returned.
    if (!ScalarNumber(l, a, err) || !ScalarNumber(r, b, err)) return Value::Err(err);
    double v = 0;
    switch (op) {
      case '+': v = a + b; break;
      case '-': v = a - b; break;
      case '*': v = a * b; break;
      case '/':
        if (b == 0) return Value::Err(xlerrDiv0);
        v = a / b;
        break;
      case '^': v = std::pow(a, b); break;
    }
    // Catches overflow as well as powers without a real result, such as (-1)^0.5, which pow
    // answers with NaN.
    return std::isfinite(v) ? Value::Num(v) : Value::Err(xlerrNum);
  }

  Value ArgNumber(const Expr& call, size_t i, double& out) {
    // The returned Value is the error, or an empty value on success with the number in out;
    // callers test it with IsError. A missing argument is #VALUE!, while an empty cell counts as
    // 0.
    if (i >= call.ArgCount()) return Value::Err(xlerrValue);
    Value v = DerefTopLeft(Evaluate(call.Arg(i)));
    int32_t err = 0;
    if (v.kind == Value::Missing || !ScalarNumber(v, out, err)) return Value::Err(v.kind == Value::Missing ? xlerrValue : err);
    return Value();
  }

  Value DateValueOf(const Value& v) {
    // Texts only: a number gives #VALUE! even if it would be a valid date serial. An error passes
    // through with its own code.
    if (v.kind != Value::Text) return Value::Err(v.IsError() ? v.err : xlerrValue);
    auto ymd = ParseDateText(v.text);
    if (!ymd) return Value::Err(xlerrValue);
    auto serial = SerialFromYmd(*ymd);
    return serial ? Value::Num(*serial) : Value::Err(xlerrValue);
  }

  Value DatePart(const Value& arg, int part) {
    // part is 0 for the day, 1 for the month and anything else for the year. A text is read as a
    // date first, other scalars are taken as serials, and a serial with no calendar date gives
    // #NUM!.
    Value v = DerefTopLeft(arg);
    double serial = 0;
    if (v.kind == Value::Text) {
      Value d = DateValueOf(v);
      if (d.IsError()) return d;
      serial = d.num;
    } else {
      int32_t err = 0;
      if (v.kind == Value::Missing || !ScalarNumber(v, serial, err)) return Value::Err(v.kind == Value::Missing ? xlerrValue : err);
    }
    auto ymd = YmdFromSerial(serial);
    if (!ymd) return Value::Err(xlerrNum);
    return Value::Num(part == 0 ? ymd->day : part == 1 ? ymd->month : ymd->year);
  }

  Value Indirect(const Value& arg) {
    Value v = DerefTopLeft(arg);
    if (v.kind != Value::Text) return Value::Err(xlerrRef);
    Value ref;
    // The result is a reference, not the cell's value. It exists only at evaluation time, so
    // StaticDependencies cannot see it; such reads are why NeedFormula is needed.
    return ParseReferenceText(v.text, ref) ? ref : Value::Err(xlerrRef);
  }

  Value EvaluateBuiltin(const Expr& call, int builtin) {
    size_t n = call.ArgCount();
    switch (builtin) {
      case BDate: {
        if (n != 3) return Value::Err(xlerrValue);
        double y, m, d;
        Value err;
        // Stops at the first argument that fails, so later ones are not evaluated and err holds
        // the error to return.
        if ((err = ArgNumber(call, 0, y)).IsError() || (err = ArgNumber(call, 1, m)).IsError() ||
            (err = ArgNumber(call, 2, d)).IsError())
          return err;
        auto s = DateFunction(y, m, d);
        return s ? Value::Num(*s) : Value::Err(xlerrNum);
      }
      case BDatevalue:
        if (n != 1) return Value::Err(xlerrValue);
        return DateValueOf(DerefTopLeft(Evaluate(call.Arg(0))));
      case BDay:
      case BMonth:
      case BYear:
        if (n != 1) return Value::Err(xlerrValue);
        return DatePart(Evaluate(call.Arg(0)), builtin - BDay);
      case BIndirect:
        if (n < 1 || n > 2) return Value::Err(xlerrValue);
        return Indirect(Evaluate(call.Arg(0)));
    }
    return Value::Err(xlerrName);
  }

  Value EvaluateCall(const Expr& call) {
    const CallResolution& r = Resolve(call);
    if (r.builtin >= 0) return EvaluateBuiltin(call, r.builtin);
    // A command is no worksheet function: as in a spreadsheet, a formula does not know
    // its name. It runs only through RunCommand (the macro dialog's stand-in).
    if (!r.function || r.function->info.macroType == kCommandMacroType) return Value::Err(xlerrName);
    return CallRegistered(*r.function, call);
  }

  // Turns each argument into the C type its letter asks for, calls the function and converts the
  // answer. libffi wants the address of each argument, so each value is stored in an array that
  // stays in place until the call returns. A failed conversion returns an error value without
  // calling the function.
  Value CallRegistered(const RegisteredFunction& f, const Expr& call) {
    const size_t n = f.args.size();
    if (call.ArgCount() > n) return Value::Err(xlerrValue);
    XLOPER opers[kMaxFunctionArgs];
    double doubles[kMaxFunctionArgs];
    int32_t ints[kMaxFunctionArgs];
    int16_t bools[kMaxFunctionArgs];
    const char* texts[kMaxFunctionArgs];
    std::string textStore[kMaxFunctionArgs];
    XLOPER* operPtrs[kMaxFunctionArgs];
    void* values[kMaxFunctionArgs];
    size_t built = 0;  // opers[0..built) may hold host-owned contents
    // Releases the arguments on each way out, including the early returns and an exception from
    // Evaluate.
    struct Cleanup {
      XLOPER* o;
      size_t& n;
      ~Cleanup() {
        for (size_t i = 0; i < n; ++i) FreeXl(o[i]);
      }
    } cleanup{opers, built};
    for (size_t i = 0; i < n; ++i) {
      // The slot is made empty before it is counted as built, so the cleanup finds a valid kind
      // even if evaluating this argument throws.
      opers[i].xltype = xltypeNil;
      built = i + 1;
      const char letter = f.args[i];
      // Arguments the formula leaves off at the end are passed as missing; they are not an error.
      Value v = i < call.ArgCount() ? Evaluate(call.Arg(i)) : Value::Miss();
      switch (letter) {
        case 'R':
          // A reference is handed over unread, and the add-in asks for its values through xlCoerce
          // if it wants them.
          ToXl(v, opers[i]);
          // Two steps are needed: the argument is itself a pointer, and libffi takes the address
          // of that pointer.
          operPtrs[i] = &opers[i];
          values[i] = &operPtrs[i];
          break;
        case 'P':
          // This letter receives values, so a range is read here. One that is invalid or too large
          // reaches the function as #REF!, and the call still takes place.
          if (v.kind != Value::Ref) ToXl(v, opers[i]);
          else if (!ReferenceToXl(v, opers[i])) ToXl(Value::Err(xlerrRef), opers[i]);
          operPtrs[i] = &opers[i];
          values[i] = &operPtrs[i];
          break;
        case 'B':
        case 'J': {
          Value s = DerefTopLeft(v);
          double d = 0;
          int32_t err = 0;
          if (!ScalarNumber(s, d, err)) return Value::Err(err);
          if (letter == 'B') {
            doubles[i] = d;
            values[i] = &doubles[i];
          } else {
            // The fraction is dropped before the range check: -2.7 becomes -2, and 3e9 gives
            // #NUM!. The check must precede the cast, which is undefined outside the range; being
            // negated, it also refuses NaN.
            double t = std::trunc(d);
            if (!(t >= INT32_MIN && t <= INT32_MAX)) return Value::Err(xlerrNum);
            ints[i] = static_cast<int32_t>(t);
            values[i] = &ints[i];
          }
          break;
        }
        case 'A': {
          Value s = DerefTopLeft(v);
          bool b = false;
          // Empty and missing values count as false. Of texts, only TRUE and FALSE in any case are
          // taken, so "1" is #VALUE! although the number 1 is true.
          if (s.kind == Value::Error) return s;
          if (s.kind == Value::Bool) b = s.flag;
          else if (s.kind == Value::Number) b = s.num != 0;
          else if (s.kind == Value::Text) {
            std::string u = Upper(s.text);
            if (u != "TRUE" && u != "FALSE") return Value::Err(xlerrValue);
            b = u == "TRUE";
          }
          bools[i] = b ? 1 : 0;
          values[i] = &bools[i];
          break;
        }
        case 'C': {
          Value s = DerefTopLeft(v);
          if (s.kind == Value::Error) return s;
          // textStore owns the characters during the call. The pointer is taken only after the cut
          // below, since a change to the string could invalidate it.
          textStore[i] = s.kind == Value::Nil || s.kind == Value::Missing ? std::string() : FormatScalar(s);
          if (textStore[i].size() > static_cast<size_t>(xlMaxText)) textStore[i].resize(xlMaxText);
          texts[i] = textStore[i].c_str();
          values[i] = &texts[i];
          break;
        }
      }
    }

    // libffi widens an integer result narrower than a register to ffi_arg, so the int32 and int16
    // results are read through i and then narrowed.
    union {
      ffi_arg i;
      double d;
      void* p;
    } rv;
    std::memset(&rv, 0, sizeof rv);
    Frame saved = frame;
    // Callbacks made during the call see which add-in is asking. The sheet and caller stay those
    // of the formula.
    frame.addin = f.addin;
    // Cleared before the call, so that what is found afterwards can only come from a callback made
    // during it.
    pendingNeed = kNoFormula;
    ffi_call(const_cast<ffi_cif*>(&f.cif), FFI_FN(f.fn), &rv, n ? values : nullptr);
    frame = saved;
    const size_t need = pendingNeed;
    pendingNeed = kNoFormula;

    // Plain results own nothing and can be dropped at once. A returned XLOPER may first have to go
    // back to the add-in, so those letters throw further down.
    if (need != kNoFormula && f.ret != 'R' && f.ret != 'P') throw NeedFormula{need};
    switch (f.ret) {
      case 'B': return std::isfinite(rv.d) ? Value::Num(rv.d) : Value::Err(xlerrNum);
      case 'J': return Value::Num(static_cast<int32_t>(rv.i));
      case 'A': return Value::Boolean(static_cast<int16_t>(rv.i) != 0);
      case 'C': {
        const char* s = static_cast<const char*>(rv.p);
        // Reads at most xlMaxText characters, even when no closing zero turns up before that. A
        // null pointer becomes #VALUE!.
        return s ? Value::Str(std::string(s, strnlen(s, xlMaxText))) : Value::Err(xlerrValue);
      }
      default: {
        XLOPER* x = static_cast<XLOPER*>(rv.p);
        if (!x) {
          if (need != kNoFormula) throw NeedFormula{need};
          return Value::Err(xlerrNum);
        }
        // Converted before xlAutoFree runs, since the memory is gone after it. An answer that will
        // be thrown away is not converted at all.
        Value out = need == kNoFormula ? FromXl(*x, frame.sheet) : Value();
        // Only a function with the letter R may answer with a reference.
        if (f.ret == 'P' && out.kind == Value::Ref) out = Value::Err(xlerrValue);
        // The add-in marks results it wants back with this bit. The call goes to the add-in that
        // owns the function, and its frame is set again so that callbacks from there are
        // attributed correctly.
        if ((x->xltype & xlbitDLLFree) && f.addin < addins.size() && addins[f.addin]->autoFree) {
          frame.addin = f.addin;
          addins[f.addin]->autoFree(x);
          frame = saved;
        }
        // The add-in read a formula not calculated yet: its answer does not count.
        if (need != kNoFormula) throw NeedFormula{need};
        return out;
      }
    }
  }

  // ---- formulas of a workbook ----

  // Evaluates one formula whose state is 1. On NeedFormula its state stays 1 (it waits on
  // the path); on any other failure it goes back to 0.
  void CalculateFormula(size_t index) {
    Workbook::Formulaic& f = frame.book->formulas[index];
    Frame saved = frame;
    // References without a sheet part and the add-in's question for its caller are both answered
    // from these fields.
    frame.sheet = f.sheet;
    frame.hasCaller = true;
    frame.caller = f.range;
    try {
      Value v = Evaluate(f.formula.Root());
      // Only what the range can show is kept; Shown fits it to the range.
      if (f.array) {
        // The limits are applied twice for two sources: Deref reads no more of a range than can be
        // shown, and CutTo trims an array that came from a function or a literal.
        f.result = CutTo(Deref(v, f.range.Rows(), f.range.Cols()), f.range.Rows(), f.range.Cols());
      } else {
        // An ordinary formula keeps one value, so a range or an array is reduced to its top-left
        // element.
        f.result = DerefTopLeft(v);
      }
    } catch (const NeedFormula&) {
      frame = saved;
      throw;
    } catch (...) {
      frame = saved;
      f.state = 0;
      throw;
    }
    frame = saved;
    // Set only once the result is stored, because state 2 is what permits other formulas to read
    // it.
    f.state = 2;
  }

  // Every formula that a reference of the formula names, appended to out.
  void StaticDependencies(const Formula& formula, int32_t sheet, std::vector<size_t>& out) const {
    // The cells of an array formula come one after another: each is named once.
    const size_t from = out.size();
    // Compares with the last entry only, which is enough for neighbouring cells of an array
    // formula; the caller removes the remaining repeats. The start position keeps it from
    // comparing with the previous formula's list.
    auto add = [&out, from](size_t f) {
      if (out.size() == from || out.back() != f) out.push_back(f);
    };
    for (size_t node = 0; node < formula.NodeCount(); ++node) {
      // Walks the nodes as a flat list, so nesting costs no recursion. It also means references in
      // branches of any depth are found.
      const Expr e = formula.Node(node);
      if (e.Kind() != Expr::Reference) continue;
      const int32_t s = ReferencedSheet(e.SheetName(), sheet);
      if (s < 0) continue;  // #REF!: it names no formula
      const Rect r = e.Cells();
      // A wide rectangle is cheaper by row, which is how the sheet's own map is ordered. A tall
      // one would make that map step through many rows for few columns.
      if (r.Cols() > r.Rows()) {
        ScanRect(frame.book->sheets[static_cast<size_t>(s)].formulaAt, r, [&](int32_t, int32_t, size_t f) { add(f); });
        continue;
      }
      // A tall rect (a whole column) is scanned column by column.
      const std::vector<ColumnEntry>& cells = formulasByColumn[static_cast<size_t>(s)];
      auto from = [&](int32_t col, int32_t row) {
        // The comparison looks at column and row only, so the 0 given for the formula has no
        // effect.
        return std::lower_bound(cells.begin(), cells.end(), ColumnEntry{col, row, 0});
      };
      auto it = from(r.col0, r.row0);
      // Jumps over what lies outside the rows. For rows 2 to 5 of columns 0 and 1, an entry at
      // column 0, row 9 sends the search to column 1, row 2, so a column's remaining formulas are
      // not visited one by one.
      while (it != cells.end() && it->col <= r.col1) {
        if (it->row < r.row0) {
          it = from(it->col, r.row0);
        } else if (it->row > r.row1) {
          it = from(it->col + 1, r.row0);
        } else {
          add(it->formula);
          ++it;
        }
      }
    }
  }

  // The formula cells of each sheet ordered by column, then row (the sheet's own map has
  // them by row); built for one calculation.
  struct ColumnEntry {
    int32_t col, row;
    size_t formula;
    bool operator<(const ColumnEntry& o) const { return col != o.col ? col < o.col : row < o.row; }
  };
  // One list per sheet, filled by CalculateBook before it asks for dependencies and cleared after;
  // StaticDependencies must not be called outside that span.
  std::vector<std::vector<ColumnEntry>> formulasByColumn;

  // Works in three passes: collect what each formula reads, order the formulas so that reads come
  // first, then calculate in that order. Every formula is recalculated, whatever state an earlier
  // run left.
  void CalculateBook(Workbook& book) {
    Frame saved = frame;
    frame = Frame();
    frame.book = &book;
    cycleError.clear();
    const size_t n = book.formulas.size();
    formulasByColumn.assign(book.sheets.size(), {});
    for (size_t s = 0; s < book.sheets.size(); ++s) {
      // The map's key is row, then column; the entry takes them the other way round.
      for (const auto& [cell, index] : book.sheets[s].formulaAt)
        formulasByColumn[s].push_back({cell.second, cell.first, index});
      std::sort(formulasByColumn[s].begin(), formulasByColumn[s].end());
    }
    // The formulas each formula reads, one list after another: formula i's are
    // depList[depStart[i]] to depList[depStart[i + 1] - 1].
    std::vector<size_t> depStart(n + 1, 0), depList;
    // As an example, if formula 0 reads 1 and 2, formula 1 reads nothing and formula 2 reads 1,
    // then depList is 1, 2, 1 and depStart is 0, 2, 2, 3.
    for (size_t i = 0; i < n; ++i) {
      book.formulas[i].state = 0;
      depStart[i] = depList.size();
      StaticDependencies(book.formulas[i].formula, book.formulas[i].sheet, depList);
      const auto first = depList.begin() + static_cast<std::ptrdiff_t>(depStart[i]);
      // Sorts just this formula's part of the list and drops repeats, so a cell named several
      // times is followed once.
      std::sort(first, depList.end());
      depList.erase(std::unique(first, depList.end()), depList.end());
    }
    // The closing entry gives the last formula an end, so the loop below can use depStart[node +
    // 1] without a special case.
    depStart[n] = depList.size();
    formulasByColumn.clear();
    // Depth-first order without recursion: a long chain of formulas must not exhaust the stack.
    std::vector<uint8_t> color(n, 0);  // 0 new, 1 on the path, 2 ordered
    std::vector<size_t> order;
    order.reserve(n);
    // Holds a formula and the position in depList of its next unread dependency, which takes the
    // place of a recursive call's local state.
    std::vector<std::pair<size_t, size_t>> stack;
    for (size_t start = 0; start < n; ++start) {
      if (color[start]) continue;
      stack.push_back({start, depStart[start]});
      color[start] = 1;
      while (!stack.empty()) {
        // These are references into the stack, which a push may move. next is therefore advanced
        // before the push, and neither is used after it.
        auto& [node, next] = stack.back();
        if (next < depStart[node + 1]) {
          size_t d = depList[next++];
          if (color[d] == 1) {
            // Names the loop alone, not the way into it: with A, B, C on the stack and C reading
            // B, the text is "B -> C -> B". A formula that reads itself gives "A -> A".
            std::string path = Describe(d);
            bool on = false;
            for (const auto& s : stack) {
              if (s.first == d) on = true;
              if (on && s.first != d) path += " -> " + Describe(s.first);
            }
            path += " -> " + Describe(d);
            // Restored only after the path is written, because Describe needs the workbook in the
            // frame.
            frame = saved;
            throw CalcError("circular reference: " + path);
          }
          if (color[d] == 0) {
            color[d] = 1;
            stack.push_back({d, depStart[d]});
          }
        } else {
          // A formula is ordered when its dependencies are used up, so they stand before it in the
          // list.
          color[node] = 2;
          order.push_back(node);
          stack.pop_back();
        }
      }
    }
    try {
      // Formulas already calculated as somebody's dependency are skipped by their state.
      for (size_t i : order) CalculateWithDependencies(i);
    } catch (const CycleDetected& c) {
      // A cycle that shows only during evaluation, for instance through INDIRECT, ends the run
      // here. The full path is not known, so one formula on it is named.
      cycleError = "circular reference through " + Describe(c.formula);
    }
    frame = saved;
    if (!cycleError.empty()) throw CalcError(cycleError);
  }

  // ---- the dispatcher ----
  int32_t Answer(XLOPER* result, const Value& v) {
    // An add-in that wants no answer may pass a null result; nothing is allocated then.
    if (!result) return xlretSuccess;
    ToXl(v, *result);
    // Marks the contents as the host's memory. The add-in gives them back through xlFree, which
    // frees nothing without this bit.
    result->xltype |= xlbitXLFree;
    return xlretSuccess;
  }

  int32_t Register(XLOPER* result, int32_t count, XLOPER** args) {
    // Arguments 1 to 3 are the entry point, the type text and the sheet name, and they must be
    // present. The rest are optional and read only as far as count reaches.
    if (count < 4) return xlretInvCount;
    // Registration works only while an add-in is running, since the entry point is looked up in
    // that add-in's module.
    if (frame.addin >= addins.size()) return Answer(result, Value::Err(xlerrValue));
    auto f = std::make_unique<RegisteredFunction>();
    FunctionInfo& info = f->info;
    info.entry = TextOf(*args[1]);
    info.typeText = TextOf(*args[2]);
    info.worksheetName = TextOf(*args[3]);
    if (count > 4) info.argumentNames = TextOf(*args[4]);
    if (count > 5) {
      const XLOPER& m = *args[5];
      if ((m.xltype & xltypeKindMask) == xltypeNum) info.macroType = static_cast<int32_t>(m.val.num);
      else if ((m.xltype & xltypeKindMask) == xltypeStr) info.macroType = std::atoi(TextOf(m).c_str());
    }
    if (count > 6) info.category = TextOf(*args[6]);
    if (count > 7) info.shortcut = TextOf(*args[7]);
    if (count > 8) info.helpReference = TextOf(*args[8]);
    if (count > 9) info.functionHelp = TextOf(*args[9]);
    for (int32_t i = 10; i < count; ++i) info.argumentHelps.push_back(TextOf(*args[i]));
    info.addInPath = addins[frame.addin]->path;
    if (info.worksheetName.empty()) info.worksheetName = info.entry;

    // Trailing "!" and "#" marks are dropped for the call: "BBJ!#" becomes "BBJ", a double result
    // with a double and an int32 argument. info keeps the text as it was given.
    std::string type = info.typeText;
    while (!type.empty() && (type.back() == '!' || type.back() == '#')) type.pop_back();
    // One letter more than the argument limit, because the first letter is the result.
    if (type.empty() || type.size() > static_cast<size_t>(kMaxFunctionArgs) + 1) return Answer(result, Value::Err(xlerrValue));
    for (char c : type)
      if (!FfiType(c)) return Answer(result, Value::Err(xlerrValue));
    f->ret = type[0];
    f->args = type.substr(1);
    f->fn = qvplat::GetModuleSymbol(addins[frame.addin]->handle, info.entry.c_str());
    if (!f->fn) return Answer(result, Value::Err(xlerrValue));
    // Filled completely before ffi_prep_cif, which stores the address of the elements. The object
    // sits behind a unique_ptr, so moving the pointer later does not disturb that address.
    for (char c : f->args) f->types.push_back(FfiType(c));
    if (ffi_prep_cif(&f->cif, FFI_DEFAULT_ABI, static_cast<unsigned>(f->types.size()), FfiType(f->ret),
                     f->types.empty() ? nullptr : f->types.data()) != FFI_OK)
      return Answer(result, Value::Err(xlerrValue));
    f->addin = frame.addin;
    info.registrationId = nextId++;
    // Copied out because f is moved away before the answer is written.
    double id = info.registrationId;
    std::string key = Upper(info.worksheetName);
    auto it = byName.find(key);
    if (it != byName.end()) {
      // A second registration under the same name takes over the slot. The earlier function object
      // is destroyed, and with it the FunctionInfo that pointers from FindFunction refer to.
      functions[it->second] = std::move(f);
    } else {
      byName[key] = functions.size();
      functions.push_back(std::move(f));
    }
    // Formulas already parsed look their functions up again at the next call.
    ++generation;
    return Answer(result, Value::Num(id));
  }

  int32_t Unregister(XLOPER* result, int32_t count, XLOPER** args) {
    if (count != 1) return xlretInvCount;
    // An argument that is not a number becomes -1, which no function has, so the answer is FALSE
    // and not a failure.
    double id = (args[0]->xltype & xltypeKindMask) == xltypeNum ? args[0]->val.num : -1;
    for (auto it = byName.begin(); it != byName.end(); ++it) {
      auto& f = functions[it->second];
      if (f && f->info.registrationId == id) {
        // The slot is emptied but kept, since removing it would shift the positions stored for
        // other names.
        f.reset();
        byName.erase(it);
        ++generation;
        return Answer(result, Value::Boolean(true));
      }
    }
    return Answer(result, Value::Boolean(false));
  }

  int32_t Coerce(XLOPER* result, int32_t count, XLOPER** args) {
    if (count < 1 || count > 2) return xlretInvCount;
    // Without a numeric second argument there is no wish for a kind, and the value goes back as it
    // is.
    const bool masked = count == 2 && (args[1]->xltype & xltypeKindMask) == xltypeNum;
    // A set of kinds the add-in accepts, one bit for each.
    const uint32_t wanted = masked ? static_cast<uint32_t>(args[1]->val.num) : 0;
    Value v;
    try {
      Value arg = FromXl(*args[0], frame.sheet);
      // A whole range is read only when an array is acceptable; with a mask that excludes arrays,
      // the top-left cell is used instead.
      if (arg.kind == Value::Ref && !SingleCell(arg.rect) && (!masked || (wanted & xltypeMulti))) {
        // A range's values; one that cannot be read (or is too large to) fails the call,
        // so the add-in says so rather than reading an error value as the range.
        XLOPER values;
        if (!ReferenceToXl(arg, values)) return xlretFailed;
        if (!result) {
          FreeXl(values);
          return xlretSuccess;
        }
        *result = values;
        result->xltype |= xlbitXLFree;
        return xlretSuccess;
      }
      v = arg.kind == Value::Ref ? DerefTopLeft(arg) : arg;
    } catch (const CycleDetected& c) {
      // The result is filled as well as the code returned, so an add-in that overlooks the code
      // finds an error value and no old contents.
      cycleError = "circular reference through " + Describe(c.formula);
      if (result) ToXl(Value::Err(xlerrValue), *result);
      return xlretUncalced;
    } catch (const NeedFormula& need) {
      // The first formula found is enough: the reader is calculated again after it, and meets the
      // next one then.
      if (pendingNeed == kNoFormula) pendingNeed = need.formula;
      if (result) ToXl(Value::Err(xlerrValue), *result);
      return xlretUncalced;
    }
    if (masked) {
      uint32_t mask = wanted;
      // Copied, because v is reassigned below while s is still in use.
      Value s = TopLeft(v);
      uint32_t kind = s.kind == Value::Number ? xltypeNum : s.kind == Value::Text ? xltypeStr
                    : s.kind == Value::Bool ? xltypeBool : s.kind == Value::Error ? xltypeErr
                    : s.kind == Value::Nil ? xltypeNil : 0;
      // The order decides: an acceptable array stays, then a value whose kind is already wanted,
      // and only then come number, text and logical value in turn. The text "12" stays a text for
      // a mask of number and text, but becomes 12 for number alone.
      if (v.kind == Value::Array && (mask & xltypeMulti)) {
        // keep the array
      } else if (kind & mask) {
        v = s;
      } else if (mask & xltypeNum) {
        double d;
        int32_t err;
        if (!ScalarNumber(s, d, err)) return xlretInvXloper;
        v = Value::Num(d);
      } else if (mask & xltypeStr) {
        if (s.kind == Value::Error) return xlretInvXloper;
        v = Value::Str(FormatScalar(s));
      } else if (mask & xltypeBool) {
        double d;
        int32_t err;
        if (!ScalarNumber(s, d, err)) return xlretInvXloper;
        v = Value::Boolean(d != 0);
      } else {
        return xlretInvXloper;
      }
    }
    return Answer(result, v);
  }

  // The single entry for requests from add-ins. It must let no exception out, since its caller is
  // foreign code that cannot be unwound.
  int32_t Dispatch(int32_t xlfn, XLOPER* result, int32_t count, XLOPER** args) {
    try {
      switch (xlfn) {
        case xlFree:
          // Memory without the host's bit is left alone. FreeXl clears the bit along with the
          // kind, so freeing the same XLOPER twice has no effect.
          for (int32_t i = 0; i < count; ++i)
            if (args[i]->xltype & xlbitXLFree) FreeXl(*args[i]);
          return xlretSuccess;
        case xlCoerce: return Coerce(result, count, args);
        case xlfRegister: return Register(result, count, args);
        case xlfUnregister: return Unregister(result, count, args);
        case xlGetName:
          if (frame.addin >= addins.size()) return xlretFailed;
          return Answer(result, Value::Str(addins[frame.addin]->path));
        case xlfCaller:
          if (!frame.hasCaller) return Answer(result, Value::Err(xlerrRef));
          // For an array formula this is its whole range, which tells a function how many cells it
          // has to fill.
          return Answer(result, Value::Reference(frame.sheet, frame.caller));
        case xlSheetNm: {
          if (count != 1) return xlretInvCount;
          Value r = FromXl(*args[0], frame.sheet);
          // Checks the sheet alone, as only its name is asked for.
          if (r.kind != Value::Ref || !SheetAt(r.sheet)) return xlretInvXloper;
          return Answer(result, Value::Str(SheetFullName(r.sheet)));
        }
        case xlfReftext: {
          if (count < 1 || count > 2) return xlretInvCount;
          Value r = FromXl(*args[0], frame.sheet);
          if (r.kind != Value::Ref || !SheetAt(r.sheet)) return Answer(result, Value::Err(xlerrValue));
          // The $A$1 style is the default; only an explicit FALSE as second argument switches to
          // the other one.
          bool a1 = count < 2 || (args[1]->xltype & xltypeKindMask) != xltypeBool || args[1]->val.xbool;
          auto cell = [&](int32_t row, int32_t col) {
            // Rows and columns are stored from 0: row 4, column 1 is written as $B$5 or as R5C2.
            return a1 ? "$" + ColumnName(col) + "$" + std::to_string(row + 1)
                      : "R" + std::to_string(row + 1) + "C" + std::to_string(col + 1);
          };
          std::string text = SheetFullName(r.sheet) + "!" + cell(r.rect.row0, r.rect.col0);
          if (!(r.rect.Rows() == 1 && r.rect.Cols() == 1)) text += ":" + cell(r.rect.row1, r.rect.col1);
          return Answer(result, Value::Str(text));
        }
        case xlfIndirect: {
          if (count < 1 || count > 2) return xlretInvCount;
          if (count == 2 && (args[1]->xltype & xltypeKindMask) == xltypeBool && !args[1]->val.xbool)
            return Answer(result, Value::Err(xlerrRef));  // R1C1 texts are not read
          Value ref;
          if ((args[0]->xltype & xltypeKindMask) != xltypeStr || !ParseReferenceText(TextOf(*args[0]), ref))
            return Answer(result, Value::Err(xlerrRef));
          // Answers with the reference itself, leaving the reading to a later xlCoerce.
          return Answer(result, ref);
        }
        case xlfDatevalue:
          if (count != 1) return xlretInvCount;
          return Answer(result, DateValueOf(DerefTopLeft(FromXl(*args[0], frame.sheet))));
        case xlfDay:
        case xlfMonth:
        case xlfYear:
          if (count != 1) return xlretInvCount;
          return Answer(result, DatePart(FromXl(*args[0], frame.sheet), xlfn == xlfDay ? 0 : xlfn == xlfMonth ? 1 : 2));
        case xlfDate: {
          if (count != 3) return xlretInvCount;
          double p[3];
          for (int i = 0; i < 3; ++i) {
            int32_t err;
            // Stops at the first argument that is no number and answers with its error as a value,
            // so the request itself still succeeds.
            if (!ScalarNumber(DerefTopLeft(FromXl(*args[i], frame.sheet)), p[i], err))
              return Answer(result, Value::Err(err));
          }
          auto s = DateFunction(p[0], p[1], p[2]);
          return Answer(result, s ? Value::Num(*s) : Value::Err(xlerrNum));
        }
        case xlqvFunctionWizard: return Answer(result, Value::Boolean(frame.wizard));
        case xlqvMainWindow: return Answer(result, Value::Num(1));
        default: return xlretInvXlfn;
      }
    } catch (const CycleDetected& c) {
      cycleError = "circular reference through " + Describe(c.formula);
      return xlretUncalced;
    } catch (const NeedFormula& need) {
      // Exceptions never cross the add-in: the call it is in throws this once it returns.
      if (pendingNeed == kNoFormula) pendingNeed = need.formula;
      return xlretUncalced;
    } catch (...) {
      // Anything else thrown, such as a failed allocation, is reported as a failed request.
      return xlretFailed;
    }
  }
};

namespace {
// The dispatcher takes a plain function and a context pointer; this turns the context back into
// the host.
int32_t Trampoline(void* context, int32_t xlfn, XLOPER* result, int32_t count, XLOPER** args) {
  return static_cast<Host*>(context)->Dispatch(xlfn, result, count, args);
}
}  // namespace

Host::Host() : impl_(std::make_unique<Impl>()) {
  impl_->self = this;
  // Formulas outside a workbook see one sheet without cells, so their references resolve and read
  // as empty.
  impl_->scratch.sheets.push_back(Workbook::Sheet{"Sheet1", {}, {}, -1, -1});
  impl_->previousContext = nullptr;
  // The dispatcher is shared by the process, so the one in place before is kept for the destructor
  // to put back.
  impl_->previous = QvXlSetDispatcher(&Trampoline, this);
}

Host::~Host() {
  // Comes before the dispatcher is given up, because an xlAutoClose may still send requests to
  // this host.
  CloseAll();
  QvXlSetDispatcher(impl_->previous, impl_->previousContext);
}

int32_t Host::Dispatch(int32_t xlfn, XLOPER* result, int32_t count, XLOPER** args) {
  return impl_->Dispatch(xlfn, result, count, args);
}

bool Host::LoadAddIn(const std::string& path, std::string* error) {
  std::string why;
  qvplat::ModuleHandle h = qvplat::LoadModule(path, &why);
  if (!h) {
    if (error) *error = "cannot load add-in " + path + ": " + why;
    return false;
  }
  // A module without this entry point is unloaded at once, since nothing could register its
  // functions.
  auto open = reinterpret_cast<QvXlAutoFn>(qvplat::GetModuleSymbol(h, "xlAutoOpen"));
  if (!open) {
    qvplat::FreeModule(h);
    if (error) *error = "not an add-in (no xlAutoOpen): " + path;
    return false;
  }
  auto addin = std::make_unique<AddIn>();
  addin->path = path;
  addin->handle = h;
  // The next two entry points are optional; their callers test for null.
  addin->autoFree = reinterpret_cast<QvXlAutoFreeFn>(qvplat::GetModuleSymbol(h, "xlAutoFree"));
  addin->autoClose = reinterpret_cast<QvXlAutoFn>(qvplat::GetModuleSymbol(h, "xlAutoClose"));
  // Added before xlAutoOpen runs: the registrations it makes find their module through its
  // position in this list.
  impl_->addins.push_back(std::move(addin));
  Frame saved = impl_->frame;
  impl_->frame.addin = impl_->addins.size() - 1;
  int32_t ok = open();
  impl_->frame = saved;
  if (!ok) {
    if (error) *error = "the add-in's xlAutoOpen failed: " + path;
    // Keep it loaded: whatever it registered before failing stays callable.
    return false;
  }
  impl_->addins.back()->open = true;
  return true;
}

void Host::CloseAll() {
  // Goes backwards, so the add-in loaded last closes first. The decrement inside the test lets an
  // unsigned index stop after 0.
  for (size_t i = impl_->addins.size(); i-- > 0;) {
    AddIn& a = *impl_->addins[i];
    if (a.open && a.autoClose) {
      Frame saved = impl_->frame;
      impl_->frame.addin = i;
      a.autoClose();
      impl_->frame = saved;
    }
    a.open = false;
  }
  // Functions are dropped only after the last xlAutoClose, which may still unregister some, and
  // before the modules that hold their code are unloaded.
  impl_->functions.clear();
  impl_->byName.clear();
  // Parsed formulas may outlive this call, and their cached function pointers must not be used
  // again.
  ++impl_->generation;
  for (size_t i = impl_->addins.size(); i-- > 0;) qvplat::FreeModule(impl_->addins[i]->handle);
  impl_->addins.clear();
}

Value Host::Evaluate(const std::string& formula, const EvalOptions& options) {
  return Evaluate(ParseFormula(formula), options);
}

Value Host::Evaluate(const Formula& formula, const EvalOptions& options) {
  Frame saved = impl_->frame;
  Frame& f = impl_->frame;
  f = Frame();
  f.book = &impl_->scratch;
  f.sheet = 0;
  f.hasCaller = options.hasCaller;
  // The caller is a range of the requested size starting at A1. Sizes below 1 count as 1, so 0
  // rows still gives row 0 to row 0.
  f.caller = {0, std::max(options.callerRows, 1) - 1, 0, std::max(options.callerCols, 1) - 1};
  f.wizard = options.wizard;
  Value v;
  try {
    // References are read here, while the frame still names the workbook they belong to.
    v = impl_->Deref(impl_->Evaluate(formula.Root()));
  } catch (...) {
    impl_->frame = saved;
    throw;
  }
  impl_->frame = saved;
  return v;
}

Value Host::RunCommand(const std::string& name, const std::vector<Value>& args) {
  // Looks among registered functions only; built-in names are unknown here.
  const RegisteredFunction* f = impl_->Lookup(name);
  if (!f) throw CommandError(CommandError::Unknown, "no command named " + name + " is registered");
  if (f->info.macroType != kCommandMacroType)
    throw CommandError(CommandError::NotACommand,
                       f->info.worksheetName + " is a worksheet function, not a command (use eval)");
  if (args.size() > f->args.size())
    throw CommandError(CommandError::TooManyArguments,
                       f->info.worksheetName + " takes " + std::to_string(f->args.size()) + " argument" +
                           (f->args.size() == 1 ? "" : "s") + ", not " + std::to_string(args.size()));
  // The values are wrapped in a call expression, so a command's arguments go through the same
  // conversion as those of a formula.
  const Formula call = CallFormula(f->info.worksheetName, args);
  Frame saved = impl_->frame;
  impl_->frame = Frame();
  impl_->frame.book = &impl_->scratch;
  impl_->frame.hasCaller = false;  // a command runs from no cell
  Value v;
  try {
    // Called directly, because EvaluateCall answers #NAME? for a command. Unlike Evaluate, this
    // does not read a reference that the command returns.
    v = impl_->CallRegistered(*f, call.Root());
  } catch (...) {
    impl_->frame = saved;
    throw;
  }
  impl_->frame = saved;
  return v;
}

std::string Host::EvaluateToText(const std::string& formula, const EvalOptions& options, bool csv) {
  return FormatValue(Evaluate(formula, options), csv);
}

void Host::Calculate(Workbook& book) { impl_->CalculateBook(book); }

std::vector<std::vector<std::string>> Host::SheetTable(const Workbook& book, int32_t sheet) const {
  // An index outside the workbook throws; a negative one becomes a huge number in the cast and is
  // caught the same way.
  const Workbook::Sheet& sh = book.sheets.at(static_cast<size_t>(sheet));
  const int64_t rowCount = sh.maxRow + 1, colCount = sh.maxCol + 1;
  // Checked before the table is allocated: two cells far apart are enough to span a huge area.
  if (rowCount * colCount > kMaxValueCells)
    throw CalcError("sheet '" + sh.name + "' is too large for a table of its cells (A1 to " +
                    CellName(sh.maxRow, sh.maxCol) + ")");
  std::vector<std::vector<std::string>> rows(static_cast<size_t>(rowCount),
                                             std::vector<std::string>(static_cast<size_t>(colCount)));
  ForEachShown(book, sh, [&](int32_t r, int32_t c, std::string text) {
    rows[static_cast<size_t>(r)][static_cast<size_t>(c)] = std::move(text);
  });
  return rows;
}

namespace {

// How calc lays out one sheet's table: the width of the row numbers and of each column.
struct TableLayout {
  size_t labelWidth = 0;
  std::vector<size_t> width;   // per column A to the last: its letters or widest text
  std::vector<uint64_t> upTo;  // upTo[c]: characters of the columns before c, each with its "  "
};

TableLayout LayOut(const Workbook& book, const Workbook::Sheet& sh) {
  TableLayout t;
  const int32_t cols = sh.maxCol + 1;
  // The last row has the longest number, so its digits set the width: 120 rows need 3.
  t.labelWidth = sh.maxRow >= 0 ? Digits(static_cast<uint64_t>(sh.maxRow) + 1) : 0;
  t.width.resize(static_cast<size_t>(cols));
  // A column is never narrower than its heading, even if it holds nothing.
  for (int32_t c = 0; c < cols; ++c) t.width[static_cast<size_t>(c)] = ColumnName(c).size();
  ForEachShown(book, sh, [&](int32_t, int32_t c, const std::string& text) {
    size_t& w = t.width[static_cast<size_t>(c)];
    w = std::max(w, DisplayWidth(text));
  });
  t.upTo.assign(static_cast<size_t>(cols) + 1, 0);
  // Running totals with two blanks for each column: widths 1 and 3 give 0, 3, 8. PrintedSize then
  // needs a single lookup per row.
  for (size_t c = 0; c < t.width.size(); ++c) t.upTo[c + 1] = t.upTo[c] + 2 + t.width[c];
  return t;
}

// At most how many characters a sheet prints (the upper bounds are exact but for blanks
// that end a line).
uint64_t PrintedSize(const Workbook& book, const Workbook::Sheet& sh, bool csv, const TableLayout* t) {
  const uint64_t rows = static_cast<uint64_t>(sh.maxRow + 1), cols = static_cast<uint64_t>(sh.maxCol + 1);
  // The extra characters leave room for what surrounds the sheet's name and for its line end.
  uint64_t size = sh.name.size() + 4;
  if (csv) {
    size += rows * std::max<uint64_t>(cols, 1);  // separators and line ends
    // The worst case for a quoted field: each character is a quote that has to be doubled, plus
    // one quote at both ends.
    ForEachShown(book, sh, [&](int32_t, int32_t, const std::string& text) { size += 2 * text.size() + 2; });
    return size;
  }
  size += t->labelWidth + t->upTo.back() + 2;  // the header, and the blank line after the sheet
  // Row numbers and line ends, counted for empty rows too.
  size += rows * (t->labelWidth + 1);
  int32_t row = -1, last = -1;
  auto endRow = [&] {
    // A line ends at its last filled cell, so the total up to that column bounds it. Rows without
    // cells add nothing here.
    if (row >= 0) size += t->upTo[static_cast<size_t>(last) + 1];
  };
  ForEachShown(book, sh, [&](int32_t r, int32_t c, const std::string&) {
    if (r != row) {
      endRow();
      row = r;
    }
    last = c;
  });
  endRow();
  return size;
}

void TrimEnd(std::string& line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
}

void PrintTable(const Workbook& book, const Workbook::Sheet& sh, const TableLayout& t, std::ostream& out) {
  std::string line(t.labelWidth, ' ');
  // Headings are padded to the widths that the cells use, so both line up.
  for (size_t c = 0; c < t.width.size(); ++c) {
    const std::string name = ColumnName(static_cast<int32_t>(c));
    line += "  " + name;
    line.append(t.width[c] - name.size(), ' ');
  }
  TrimEnd(line);
  out << line << '\n';
  int32_t next = 0;  // the first row not printed yet
  auto emptyRowsUpTo = [&](int32_t row) {
    // Rows without cells still get their number, so positions in the output stay readable.
    for (; next < row; ++next) out << next + 1 << '\n';
  };
  int32_t row = -1;
  size_t col = 0;  // the first column of the line not written yet
  auto endLine = [&] {
    if (row < 0) return;
    TrimEnd(line);
    // A line goes out only when the next row begins or the sheet ends, because its last cell is
    // not known earlier.
    out << line << '\n';
    next = row + 1;
  };
  ForEachShown(book, sh, [&](int32_t r, int32_t c, const std::string& text) {
    if (r != row) {
      endLine();
      emptyRowsUpTo(r);
      row = r;
      col = 0;
      line = std::to_string(r + 1);
      // Cannot go below zero: labelWidth comes from the sheet's last row, which has at least as
      // many digits.
      line.append(t.labelWidth - line.size(), ' ');
    }
    // Fills the columns skipped since the last written cell with blanks, including their
    // two-character gaps.
    for (; col < static_cast<size_t>(c); ++col) line.append(2 + t.width[col], ' ');
    line += "  " + text;
    // The subtraction is unsigned and relies on the layout having been made from the same cells.
    // Were a value to change between LayOut and this call, it could wrap.
    line.append(t.width[col] - DisplayWidth(text), ' ');
    ++col;
  });
  // The last row has no successor to trigger its output, so it is written here.
  endLine();
  emptyRowsUpTo(sh.maxRow + 1);
}

void PrintCsv(const Workbook& book, const Workbook::Sheet& sh, std::ostream& out) {
  const int32_t cols = sh.maxCol + 1;
  int32_t next = 0;
  // One comma fewer than there are columns; the max keeps a sheet without columns from asking for
  // a negative count.
  const std::string emptyRow(static_cast<size_t>(std::max(cols - 1, 0)), ',');
  auto emptyRowsUpTo = [&](int32_t row) {
    for (; next < row; ++next) out << emptyRow << '\n';
  };
  std::string line;
  int32_t row = -1, col = 0;
  auto endLine = [&] {
    if (row < 0) return;
    // Every line gets the full number of fields. With four columns and cells in A and C, the row
    // becomes "a,,c" and this adds the last comma: "a,,c,".
    for (; col < cols - 1; ++col) line += ',';
    out << line << '\n';
    next = row + 1;
  };
  ForEachShown(book, sh, [&](int32_t r, int32_t c, const std::string& text) {
    if (r != row) {
      endLine();
      emptyRowsUpTo(r);
      row = r;
      col = 0;
      line.clear();
    }
    // col stays on the field just written rather than moving past it, so the distance to the next
    // cell is exactly the number of commas needed.
    for (; col < c; ++col) line += ',';
    line += CsvField(text);
  });
  endLine();
  emptyRowsUpTo(sh.maxRow + 1);
}

}  // namespace

void Host::PrintBook(const Workbook& book, bool csv, std::ostream& out) const {
  // Sizes first: a workbook too large to print stops before anything is written.
  std::vector<TableLayout> layouts(csv ? 0 : book.sheets.size());
  uint64_t total = 0;
  for (size_t s = 0; s < book.sheets.size(); ++s) {
    const Workbook::Sheet& sh = book.sheets[s];
    // Kept for the second pass, so that column widths are measured once.
    if (!csv) layouts[s] = LayOut(book, sh);
    total += PrintedSize(book, sh, csv, csv ? nullptr : &layouts[s]);
    // Tested after each sheet, so the measuring stops early and the message names the sheet that
    // crossed the limit.
    if (total > kMaxPrintedChars)
      throw CalcError("too large to print: sheet '" + sh.name + "' (A1 to " + CellName(sh.maxRow, sh.maxCol) +
                      ") brings the " + (csv ? "CSV" : "tables") + " to more than " +
                      std::to_string(kMaxPrintedChars) + " characters");
  }
  for (size_t s = 0; s < book.sheets.size(); ++s) {
    const Workbook::Sheet& sh = book.sheets[s];
    if (csv) {
      out << "# " << sh.name << '\n';
      PrintCsv(book, sh, out);
      continue;
    }
    out << '[' << sh.name << "]\n";
    PrintTable(book, sh, layouts[s], out);
    // Blank lines stand between tables only, not after the last.
    if (s + 1 < book.sheets.size()) out << '\n';
  }
}

namespace {

// A category as asked for: its whole name or the part after its maker's "... - "
// ("Bond Pricing" for "Quorvane - Bond Pricing"), in any case.
bool CategoryMatches(const std::string& category, const std::string& asked) {
  const std::string whole = Upper(category), wanted = Upper(asked);
  if (whole == wanted) return true;
  // The first divider counts: "A - B - C" is found as "B - C" but not as "C".
  const size_t dash = whole.find(" - ");
  return dash != std::string::npos && whole.compare(dash + 3, std::string::npos, wanted) == 0;
}

}  // namespace

std::vector<const FunctionInfo*> Host::Functions(const std::string& category) const {
  // The pointers refer to the host's own records and stay valid only until the function is
  // replaced, unregistered or dropped by CloseAll.
  std::vector<const FunctionInfo*> out;
  for (const auto& f : impl_->functions)
    if (f && (category.empty() || CategoryMatches(f->info.category, category))) out.push_back(&f->info);
  // Category first, then name, so functions of one category stand together whatever order they
  // were registered in.
  std::sort(out.begin(), out.end(), [](const FunctionInfo* a, const FunctionInfo* b) {
    return a->category != b->category ? a->category < b->category : a->worksheetName < b->worksheetName;
  });
  return out;
}

std::vector<std::string> Host::Categories() const {
  std::vector<std::string> out;
  for (const auto& f : impl_->functions)
    if (f) out.push_back(f->info.category);
  // Sorting has to come first, since unique removes only neighbours that are equal.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

const FunctionInfo* Host::FindFunction(const std::string& name) const {
  // Finds commands as well as worksheet functions, in any case; built-in functions give null.
  const RegisteredFunction* f = impl_->Lookup(name);
  return f ? &f->info : nullptr;
}

}  // namespace qvhost
