// The front-end frame: the one way to write a worksheet function. A front-end is its
// declaration (FunctionRows.h) and a thin body that reads as its arguments, its checks, its
// pricing call and its figure table; the frame does everything else: the guarded body, the
// failure rules, the output flag, the error text buffer, the typed call of a bound module
// export, tables sized by the calling range, and the #NUM! error in place of any figure
// that is not finite.
//
//   // The figures of the function, and what each output flag shows of them.
//   enum : int32_t { kValue, kAccrued, kAnnuity };
//   constexpr TFlagFigures kLegFlags[] = {
//       {kValue, kAccrued, kAnnuity},  // 0: all, as a column
//       {kValue}, {kAccrued}, {kAnnuity}};
//   constexpr TOutputTable kLegOutputs =
//       OutputTable(kLegFlags, "Error - The Output Flag must be between 0 and 3, inclusive");
//   constexpr TBodyPolicy kSwapFamily = FrontEndPolicy("SwapHelpers");
//
//   QV_FUNCTION(oSWPexample, kSwapPricingCategory, 2013, kSwapPricingBit, kNeedsNothing,
//               "Prices an example leg.",
//               R, (P, ValueDate, "The value date")
//                  (J, Output, "The output flag")) {
//     return WorksheetBody(kSwapFamily, [&](CWorksheetCall& call) {
//       const double value = ReadDateArgument(ValueDate);      // readers throw their message
//       BondPriceResult bpr = {};
//       double annuity = 0.0;
//       call.Invoke<QV_EXPORT(FloatingLegPrice)>(value, ..., &annuity, &bpr, call.ErrorText());
//       call.ShowFigures(Output, kLegOutputs, {bpr.DirtyAmount, bpr.AccruedAmount, annuity});
//     });
//   }
//
// Tables: CTableRows<Row> table(call, columns) takes the calling range's rows (at most
// kMaxTableRows) and a row buffer of one row more; pass table.Buffer() and table.Count()
// to the export, then table.Show([](const Row& r, CTableLine& line) { line.Int(...)
// .Number(...); }). Rows the export did not write are empty texts.
//
// Entries that differ only in constants share one routine of the family that returns
// WorksheetBody(...) and takes the constants and the worksheet arguments; each entry only
// calls it with its own constants. Entries that take the same arguments declare them once
// (FunctionRows.h: QV_ARGUMENT_LIST, QV_FORWARD_ARGUMENTS):
//
//   #define QV_TREE_OPTION_ARGUMENTS (P, ValueDate, "The value date") ...
//   XLOPER* TreeOptionBody(int32_t model, int32_t valuer, QV_ARGUMENT_LIST(QV_TREE_OPTION_ARGUMENTS)) {
//     return WorksheetBody(kTreeFamily, [&](CWorksheetCall& call) { ... });
//   }
//   QV_FUNCTION(oIRbondOption_HW, kIROPricingCategory, ..., R, QV_TREE_OPTION_ARGUMENTS) {
//     return TreeOptionBody(2, 3, QV_FORWARD_ARGUMENTS(QV_TREE_OPTION_ARGUMENTS));
//   }
//
// An export is called through the function type its module's export header gives
// (<types>::<name>_Fn, the module table naming the namespace):
// call.Invoke<QV_EXPORT(BS)>(..., call.ErrorText()).
//
// The failure table (TBodyPolicy says where a family differs):
//   a reader or check throws a CTamberError   its message; #VALUE! in the dialog
//   a module export returns false             its error text; #VALUE! in the dialog
//                                              (the text there too: moduleTextInWizard)
//   output flag out of range                  the table's message, set or thrown as the
//                                              table says (TOutputTable)
//   calling range of a table unavailable      kNoCallerRangeText, in the dialog too
//   any other exception                       #VALUE!
// Every text is cut to 255 characters; every number that is not finite is #NUM!.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/preprocessor/control/iif.hpp>
#include <boost/preprocessor/tuple/eat.hpp>

#include "FunctionRows.h"
#include "ModuleBinding.h"
#include "belmund/BelmundExports.h"
#include "qv/xll/Services.h"
#include "qv/xll/XlValue.h"
#include "qvmod/ModuleContract.h"
#include "tovic/Strings.h"
#include "tovic/TamberError.h"

namespace quorvane {

// ---- constants -----------------------------------------------------------------------------

// The error text buffer of every pricing call: at most 251 characters and the NUL.
inline constexpr int32_t kErrorTextSize = 252;
static_assert(kErrorTextSize == qvmod::kModuleErrorTextSize && kErrorTextSize == kBelmundErrorTextSize,
              "one error text size for every module");

// The most rows a table produces; a taller calling range (a whole column) shows the
// spreadsheet's own filler below them.
inline constexpr int32_t kMaxTableRows = 10000;

// What a table shows when its export succeeded without a single row: every table lists
// what of the deal is left after its value (or settlement) date, and nothing is.
inline constexpr char kNoRowsText[] =
    "Error - the table has no rows: no period of the deal ends after the ValueDate or the SettlementDate";

inline constexpr char kNoCallerRangeText[] =
    "Error - unable to get a reference to the Excel workbook range this function was called from";

// ---- how a family answers failures ---------------------------------------------------------

// What a table function shows when the calling range cannot be obtained.
enum class ECallerRangeFailure {
  Message,            // kNoCallerRangeText, also in the dialog
  PointerConversion,  // a CPointerConversionFailure (its message; #VALUE! in the dialog)
  ValueError,         // #VALUE!
  Empty,              // an empty result
};

struct TBodyPolicy {
  bool messageInWizard = false;     // a CTamberError's message shows in the dialog too
  bool moduleTextInWizard = false;  // a module's error text shows in the dialog too
  bool outOfMemoryText = false;     // a failed allocation shows STR_OutOfMemory
  const char* otherText = nullptr;  // text for any other failure (null: #VALUE!)
  ECallerRangeFailure callerRange = ECallerRangeFailure::Message;
  const char* source = "WorksheetFrame";  // source unit of the errors the frame raises

  constexpr TBodyPolicy ModuleTextInWizard() const {
    TBodyPolicy p = *this;
    p.moduleTextInWizard = true;
    return p;
  }
  constexpr TBodyPolicy WhenNoCallerRange(ECallerRangeFailure failure) const {
    TBodyPolicy p = *this;
    p.callerRange = failure;
    return p;
  }
};

// The rule of the pricing front-ends, with the family's unit as source of the frame's errors.
constexpr TBodyPolicy FrontEndPolicy(const char* source) {
  TBodyPolicy p;
  p.source = source;
  return p;
}

// The families whose module text shows in the Function Arguments dialog too; every other
// pricing family takes FrontEndPolicy(its unit) as it is.
inline constexpr TBodyPolicy kHedgeFamily = FrontEndPolicy("HRFunctions").ModuleTextInWizard();
inline constexpr TBodyPolicy kZeroCurveFamily = FrontEndPolicy("ZCFunctions").ModuleTextInWizard();
inline constexpr TBodyPolicy kBarrierFamily = FrontEndPolicy("IROBarrier1").ModuleTextInWizard();
inline constexpr TBodyPolicy kOptionAdjustedSpreadFamily = FrontEndPolicy("IRoas").ModuleTextInWizard();
inline constexpr TBodyPolicy kBlackSwaptionFamily = FrontEndPolicy("IRSwpn").ModuleTextInWizard();
inline constexpr TBodyPolicy kExoticFamily = FrontEndPolicy("ExOptVarious").ModuleTextInWizard();

// The rule, and a failed allocation shows the library's out-of-memory text.
inline TBodyPolicy OutOfMemoryPolicy() {
  TBodyPolicy policy;
  policy.outOfMemoryText = true;
  return policy;
}

// A CTamberError's message shows in the dialog too; any other failure shows otherText
// (null: #VALUE!).
inline TBodyPolicy MessagePolicy(const char* otherText) {
  TBodyPolicy policy;
  policy.messageInWizard = true;
  policy.otherText = otherText;
  return policy;
}

// ---- the error text buffer and the failures the frame raises ------------------------------

class CModuleErrorText {
 public:
  CModuleErrorText() noexcept { Clear(); }
  CModuleErrorText(const CModuleErrorText&) = delete;
  CModuleErrorText& operator=(const CModuleErrorText&) = delete;

  void Clear() noexcept { std::memset(text_, 0, sizeof text_); }
  char* Buffer() noexcept { return text_; }
  // So the buffer is passed where the export takes its char* error text.
  operator char*() noexcept { return text_; }
  // What the module wrote: at most kErrorTextSize - 1 characters, whatever it left.
  std::string Text() const { return std::string(text_, strnlen(text_, sizeof text_ - 1)); }

 private:
  char text_[kErrorTextSize];
};

// A module export returned false; the message is its error text.
class CModuleFailure : public CTamberError {
 public:
  CModuleFailure(const std::string& text, const std::string& source) : CTamberError(text, 0, source) {}
};

// The calling range of a table could not be obtained.
class CCallerRangeFailure : public std::exception {
 public:
  const char* what() const noexcept override { return kNoCallerRangeText; }
};

// ---- output flags --------------------------------------------------------------------------

inline constexpr int32_t kMaxFlagFigures = 12;

// The figures one output flag shows, as indices into the function's figure list: one
// figure is shown as a number, several as a column in this order.
struct TFlagFigures {
  int32_t count = 0;
  int32_t index[kMaxFlagFigures] = {};

  template <class... I>
  constexpr TFlagFigures(I... i) : count(static_cast<int32_t>(sizeof...(I))), index{static_cast<int32_t>(i)...} {
    static_assert(sizeof...(I) >= 1 && sizeof...(I) <= kMaxFlagFigures, "1 to kMaxFlagFigures figures a flag");
  }
};

// How a flag out of range is answered.
enum class EFlagMessage {
  Text,               // the message as the result, in the dialog too
  TextValueInWizard,  // the message as the result; #VALUE! in the dialog
  Thrown,             // thrown as CInvalidParameterError: the message; #VALUE! in the dialog
};

// Output flag 0 to flagCount - 1: flags[n] is what flag n shows.
struct TOutputTable {
  const TFlagFigures* flags = nullptr;
  int32_t flagCount = 0;
  const char* message = "";
  EFlagMessage messageKind = EFlagMessage::Text;
  bool mainFigureOnlyInWizard = false;  // flag 0 shows flag 1's figures in the dialog

  constexpr TOutputTable MainFigureOnlyInWizard() const {
    TOutputTable t = *this;
    t.mainFigureOnlyInWizard = true;
    return t;
  }
};

template <std::size_t N>
constexpr TOutputTable OutputTable(const TFlagFigures (&flags)[N], const char* message,
                                   EFlagMessage kind = EFlagMessage::Text) {
  static_assert(N >= 1, "at least flag 0");
  TOutputTable t;
  t.flags = flags;
  t.flagCount = static_cast<int32_t>(N);
  t.message = message;
  t.messageKind = kind;
  return t;
}

// ---- the typed call of a bound export ------------------------------------------------------

// An export as the frame calls it: its function type, its module and its slot.
template <class Fn, ModuleId Module, int Index>
struct TExport {
  static_assert(std::is_function<Fn>::value, "an export is a function");
  using Function = Fn;
  static constexpr ModuleId kModule = Module;
  static constexpr int kIndex = Index;
};

// The function type of each export, from its module's export header: <types>::<name>_Fn,
// the namespace as the module's row of the module table names it (the add-in never sees
// the exports declared: some of its entries bear the same names). A module whose header
// lists the names only (typed 0) has no types, and QV_EXPORT of its names does not
// compile.
template <class Tag>
struct TExportFunction;  // no type: the module's export header declares none yet
#define QV_EXPORT_FUNCTION_TYPE(types, name) \
  template <>                                \
  struct TExportFunction<exports::name> {    \
    using Type = types::name##_Fn;           \
  };
#define QV_MODULE_EXPORT_TYPES(id, listing, title, file, bit, category, exports, optional, typed, types) \
  BOOST_PP_IIF(typed, QV_FOR_EACH_EXPORT, BOOST_PP_TUPLE_EAT(3))(QV_EXPORT_FUNCTION_TYPE, types, exports)
QV_PRICING_MODULES(QV_MODULE_EXPORT_TYPES)
#undef QV_MODULE_EXPORT_TYPES
#undef QV_EXPORT_FUNCTION_TYPE

// The export `name` of any module: its type from its contract header, its module and its
// slot from the binder's export lists.
#define QV_EXPORT(name)                                                                     \
  ::quorvane::TExport<::quorvane::TExportFunction<::quorvane::exports::name>::Type,        \
                      ::quorvane::exports::name::kModule, ::quorvane::exports::name::kIndex>

// Sets a cell to a figure: the number, or #NUM! when it is not finite.
void SetFigure(qvxll::CXlValue& cell, double value) noexcept;

// ---- one call of a worksheet function ------------------------------------------------------

class CWorksheetCall {
 public:
  CWorksheetCall(qvxll::CXlValue& result, const TBodyPolicy& policy) noexcept
      : result_(result), policy_(policy) {}
  CWorksheetCall(const CWorksheetCall&) = delete;
  CWorksheetCall& operator=(const CWorksheetCall&) = delete;

  qvxll::CXlValue& Result() noexcept { return result_; }
  const TBodyPolicy& Policy() const noexcept { return policy_; }
  // True while the Function Arguments dialog is open (asked once a call).
  bool InWizard() const noexcept;

  // The 252-byte error text buffer; pass it where the export takes its error text.
  CModuleErrorText& ErrorText() noexcept { return errorText_; }

  // Calls the bound export with the arguments in the export's order (the error text
  // among them); a false result throws CModuleFailure with the module's text, which the
  // body shows by the failure table. Export: QV_EXPORT(name).
  template <class Export, class... Args>
  void Invoke(Args&&... args) {
    static_assert((std::is_same<std::decay_t<Args>, CModuleErrorText>::value + ... + 0) == 1,
                  "pass call.ErrorText() once, where the export takes its error text");
    using Fn = typename Export::Function;
    Fn* entry = reinterpret_cast<Fn*>(RequireModuleEntry(Export::kModule, Export::kIndex));
    errorText_.Clear();
    if (!entry(std::forward<Args>(args)...)) ThrowModuleFailure();
  }

  // The result: one figure (#NUM! when not finite), or a text.
  void ShowFigure(double value) noexcept { SetFigure(result_, value); }
  void ShowText(std::string_view text) { result_.SetText(text); }
  // A column of figures, top to bottom.
  void ShowColumn(const double* figures, std::size_t count);
  // What the output flag shows of the figures (TOutputTable); a flag out of range gives
  // the table's message as the table says.
  void ShowFigures(int32_t flag, const TOutputTable& table, const double* figures, std::size_t count);
  template <std::size_t N>
  void ShowFigures(int32_t flag, const TOutputTable& table, const double (&figures)[N]) {
    ShowFigures(flag, table, figures, N);
  }

  // The rows of the calling range, at most kMaxTableRows; throws by the policy when the
  // range cannot be obtained. Table functions use CTableRows, which asks this.
  int32_t CallerRows();

  // Maps a failure caught by the body onto the result (the failure table). noexcept.
  void ShowFailure(std::exception_ptr failure) noexcept;

 private:
  [[noreturn]] void ThrowModuleFailure();

  qvxll::CXlValue& result_;
  const TBodyPolicy& policy_;
  CModuleErrorText errorText_;
  mutable int8_t inWizard_ = -1;  // -1: not asked yet
};

// ---- tables --------------------------------------------------------------------------------

// One row of a table result, written column by column from the left.
class CTableLine {
 public:
  CTableLine(qvxll::CXlValue& result, int32_t row, int32_t columns) noexcept
      : result_(result), row_(row), columns_(columns) {}
  CTableLine& Int(int32_t value) {
    Next().SetInt(value);
    return *this;
  }
  CTableLine& Number(double value) {
    SetFigure(Next(), value);
    return *this;
  }
  CTableLine& Text(std::string_view text) {
    Next().SetText(text);
    return *this;
  }
  // Fills the columns not written with empty texts.
  void Finish();

 private:
  qvxll::CXlValue& Next();

  qvxll::CXlValue& result_;
  int32_t row_;
  int32_t columns_;
  int32_t column_ = 0;
};

// Fills `columns` columns of `rows` rows: put(i, line) writes row i for i < shown, the
// other rows are empty texts. Throws std::bad_alloc.
template <class Put>
void ShowTable(qvxll::CXlValue& result, int32_t rows, int32_t columns, int32_t shown, Put&& put) {
  result.AllocArray(rows, columns);
  for (int32_t i = 0; i < rows; ++i) {
    CTableLine line(result, i, columns);
    if (i < shown) put(i, line);
    line.Finish();
  }
}

// The row buffer of a table export: the calling range's rows (at most kMaxTableRows) as
// its capacity, one spare row, a row count set to 0. Made before the pricing call, so no
// call is made when the calling range cannot be obtained.
template <class Row>
class CTableRows {
 public:
  CTableRows(CWorksheetCall& call, int32_t columns)
      : call_(call), columns_(columns), capacity_(call.CallerRows()), rows_(static_cast<std::size_t>(capacity_) + 1) {
    buffer_.Rows = rows_.data();
    buffer_.Capacity = capacity_;
  }

  TRowBuffer* Buffer() noexcept { return &buffer_; }
  int32_t* Count() noexcept { return &count_; }
  // The calling range's rows: the table's height and the export's capacity.
  int32_t Capacity() const noexcept { return capacity_; }
  // The rows the export says it wrote, never more than the capacity.
  int32_t Written() const noexcept { return count_ < 0 ? 0 : count_ > capacity_ ? capacity_ : count_; }
  const Row& operator[](int32_t i) const { return rows_[static_cast<std::size_t>(i)]; }

  // The result: the calling range's rows by the table's columns; put(row, line) writes
  // each row the export wrote, the rest are empty texts. An export that succeeds without
  // writing a row gets kNoRowsText, never a range of empty texts that reads as an answer.
  template <class Put>
  void Show(Put&& put) {
    if (Written() == 0) {
      call_.ShowText(kNoRowsText);
      return;
    }
    ShowTable(call_.Result(), capacity_, columns_, Written(),
              [&](int32_t i, CTableLine& line) { put(rows_[static_cast<std::size_t>(i)], line); });
  }

 private:
  CWorksheetCall& call_;
  int32_t columns_;
  int32_t capacity_;
  std::vector<Row> rows_;  // value-initialised: the export sees zeroed rows
  TRowBuffer buffer_{};
  int32_t count_ = 0;
};

// ---- the guarded body ----------------------------------------------------------------------

// Replaces every number of the result that is not finite by #NUM! (arrays cell by cell).
void GuardNonFinite(qvxll::CXlValue& result) noexcept;

// The one body of every worksheet function: an empty result, one try block around
// work(call) (or work(result) for a body that needs only the value), failures mapped by
// the policy, non-finite numbers made #NUM!, and the result handed back through the
// single static return value.
template <class Work>
XLOPER* WorksheetBody(const TBodyPolicy& policy, Work&& work) noexcept {
  qvxll::CXlValue result;
  {
    CWorksheetCall call(result, policy);
    try {
      if constexpr (std::is_invocable<Work&, CWorksheetCall&>::value)
        work(call);
      else
        work(result);
    } catch (...) {
      call.ShowFailure(std::current_exception());
    }
  }
  GuardNonFinite(result);
  return qvxll::ReturnToExcel(result);
}

template <class Work>
XLOPER* WorksheetBody(Work&& work) noexcept {
  return WorksheetBody(TBodyPolicy{}, std::forward<Work>(work));
}

}  // namespace quorvane
