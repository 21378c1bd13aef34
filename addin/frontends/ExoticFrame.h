// The exotic option front-end frame, on top of the general one (WorksheetFrame.h): what
// every "Quorvane - Exotic Options" function does beyond it. A body reads as
//
//   const bool isCall = Flag(callPut, "CallPut");             // the family's flags and codes
//   const TExpiryDates e = ReadExpiryDates(valueDate, expiryDate);  // T: days x 1/365
//   request.Checks(call, e.value, e.expiry)                  // ValueDate and ExpiryDate
//       .Volatility(volatility, "Volatility");                // last, just before the call
//   request.Price<QV_EXPORT(GapOption), QV_EXPORT(GapOptionImp)>(call, isCall, spot, ..., e.t);
//
// where `request` (CRequest) is what the entry asks of the module: a valuation (the
// figures vector, then the error text, then OutputFlag) or an implied value (the observed
// option value, the implied value, the error text, OutputFlag). So a valuation function and
// its implied-value twin share one body, and the export's arguments are written once; the
// argument types must be the export's own (checked at compile time), so a whole number
// reaches a double only where the body converts it.
//
// A valuation shows the figures vector as a column of as many rows as the module wrote,
// whatever OutputFlag was (the module decides both); an implied value shows one number.
// A module failure shows its text in the Function Arguments dialog too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "BriskletUtility.h"
#include "WorksheetFrame.h"
#include "qvmod/ExoticOptionsExports.h"

namespace quorvane::exotic {

// ---- the family's units and failure policies ------------------------------------------------

// The source units of the errors the front-ends raise (the closed-form Asians have no unit
// of their own; their own checks carry kAsianUnit).
inline constexpr char kAsianUnit[] = "ExOptAsian";
inline constexpr char kAsianMCUnit[] = "ExOptAsianMC";
inline constexpr char kBarrierUnit[] = "ExOptBarrier";
inline constexpr char kBinaryUnit[] = "ExOptBinary";
inline constexpr char kVariousUnit[] = "ExOptVarious";

inline constexpr TBodyPolicy kAsianFamily = FrontEndPolicy(kAsianUnit).ModuleTextInWizard();
inline constexpr TBodyPolicy kAsianMCFamily = FrontEndPolicy(kAsianMCUnit).ModuleTextInWizard();
inline constexpr TBodyPolicy kExoticBarrierFamily = FrontEndPolicy(kBarrierUnit).ModuleTextInWizard();
inline constexpr TBodyPolicy kBinaryFamily = FrontEndPolicy(kBinaryUnit).ModuleTextInWizard();
inline constexpr TBodyPolicy kVariousFamily = kExoticFamily;

// ---- flags, codes and year fractions --------------------------------------------------------

// A two-way flag: 1 gives true, 2 false, anything else "Error - <name> must be either 1 or 2".
inline bool Flag(int32_t value, const char* name) { return CheckOneOrTwo(value, name, true); }

// The barrier Style 1 to 4 as the two style flags the module receives.
struct TBarrierStyle {
  bool first;
  bool second;
};
inline constexpr char kStyleText[] = "Error - the Style parameter must be between 1 and 4, inclusive";
TBarrierStyle BarrierStyle(int32_t style);

// The binary barrier OptionType 1 to 28: which export and the five type flags.
struct TBinaryBarrierType {
  bool cash;  // CashBinaryBarrierOption; else AssetBinaryBarrierOption
  bool flags[5];
};
inline constexpr char kOptionTypeText[] = "Error - The Option Type must be between 1 and 28, inclusive";
TBinaryBarrierType BinaryBarrierType(int32_t optionType);

// Years from date A to date B (serial days): (B - A) x 1/365, the constant multiplied, not
// a division by 365; B before A gives a negative fraction. The module's own constant, so
// both sides measure time the same way.
inline double YearFraction(double from, double to) noexcept { return (to - from) * qvmod::kExoticYearsPerDay; }

// ValueDate, then ExpiryDate, and T between them: the reads of a function whose export
// takes no other date.
struct TExpiryDates {
  double value;
  double expiry;
  double t;
};
inline TExpiryDates ReadExpiryDates(XLOPER* valueDate, XLOPER* expiryDate) {
  const double value = ReadDateArgument(valueDate);
  const double expiry = ReadDateArgument(expiryDate);
  return {value, expiry, YearFraction(value, expiry)};
}

// The fixing dates of a discretely monitored closed-form Asian: FixDates read as a number
// vector, those in [lower, expiry] kept, sorted ascending, repeats removed. May be empty.
std::vector<double> FixingWindow(const XLOPER* fixDates, double lower, double expiry);

// ---- the checks before the call -------------------------------------------------------------

// Inputs that make no deal, refused with a message naming the argument before the module
// is called: run after the family's own checks, so they never hide the family's messages.
// The argument an implied-value export solves for is not checked: the module ignores it.
class CDealChecks {
 public:
  CDealChecks(const char* unit, const char* solved) noexcept : unit_(unit), solved_(solved) {}

  // A missing (or zero) ValueDate would measure every time from 30 December 1899.
  const CDealChecks& ValueDate(double valueDate) const;
  // Any other date the deal needs, missing (or zero): "Error - the <name> is missing".
  const CDealChecks& Date(double date, const char* name) const;
  // A missing expiry date (as Date), or a time to expiry below zero: an expiry date before
  // the ValueDate.
  const CDealChecks& Expiry(double valueDate, double expiryDate, const char* expiryName) const;
  // Above zero.
  const CDealChecks& Volatility(double volatility, const char* name) const;
  // In [-1, 1].
  const CDealChecks& Correlation(double correlation, const char* name) const;

 private:
  bool Solved(const char* name) const noexcept;
  const char* unit_;
  const char* solved_;
};

// "Error - the time to expiry (ValueDate to <expiryName>) is negative".
std::string NegativeExpiryText(const char* expiryName);
// "Error - the <name> must be greater than zero".
std::string NotPositiveText(const char* name);
// "Error - the <name> must be between -1 and 1, inclusive".
std::string CorrelationText(const char* name);

// ---- figures and implied values -------------------------------------------------------------

// What a module that succeeds without a single figure shows: never an array of no rows.
inline constexpr char kNoFiguresText[] = "Error - the pricing module returned no figures";

// The figures vector as a column, in the module's order and length.
void ShowFiguresVector(CWorksheetCall& call, const QvExoticFigures& figures);

// Whether the arguments given are, type for type, the export's leading parameters.
template <class Fn>
struct TExportParameters;
template <class... A>
struct TExportParameters<bool(A...)> {
  using Tuple = std::tuple<A...>;
};
template <class Tuple, std::size_t... I>
std::tuple<std::tuple_element_t<I, Tuple>...> LeadingTypes(std::index_sequence<I...>);
template <class Export, class... In>
inline constexpr bool kLeadingParameters =
    std::is_same<decltype(LeadingTypes<typename TExportParameters<typename Export::Function>::Tuple>(
                     std::index_sequence_for<In...>{})),
                 std::tuple<std::decay_t<In>...>>::value;

// A valuation export: its pricing inputs, the figures vector, the error text, OutputFlag.
template <class Export, class... In>
void ShowValuation(CWorksheetCall& call, int32_t outputFlag, const In&... inputs) {
  static_assert(kLeadingParameters<Export, In...>, "the export's own inputs, in its order and types");
  QvExoticFigures figures;
  call.Invoke<Export>(inputs..., &figures, call.ErrorText(), outputFlag);
  ShowFiguresVector(call, figures);
}

// An implied-value export: its pricing inputs, the option value, the implied value, the
// error text, OutputFlag.
template <class Export, class... In>
void ShowImplied(CWorksheetCall& call, double optionValue, int32_t outputFlag, const In&... inputs) {
  static_assert(kLeadingParameters<Export, In...>, "the export's own inputs, in its order and types");
  double implied = 0.0;
  call.Invoke<Export>(inputs..., optionValue, &implied, call.ErrorText(), outputFlag);
  call.ShowFigure(implied);
}

// What an entry asks of the module: a valuation (the figures, by OutputFlag) or an implied
// value. Price<ValueExport, ImpliedExport>(call, inputs...) calls the one of the pair that
// the request is for, so a valuation and its implied-value twin share one body.
class CRequest {
 public:
  static CRequest Valuation(int32_t outputFlag) noexcept { return CRequest(false, 0.0, outputFlag, nullptr); }
  // `solved`: the worksheet argument the export solves for (left unchecked).
  static CRequest Implied(double optionValue, int32_t outputFlag, const char* solved) noexcept {
    return CRequest(true, optionValue, outputFlag, solved);
  }

  // The checks of a call, with the solved argument left out.
  CDealChecks Checks(const CWorksheetCall& call) const noexcept {
    return CDealChecks(call.Policy().source, solved_);
  }
  // The same, with the ValueDate and the time to "ExpiryDate" already checked.
  CDealChecks Checks(const CWorksheetCall& call, double valueDate, double expiryDate) const {
    const CDealChecks checks = Checks(call);
    checks.ValueDate(valueDate).Expiry(valueDate, expiryDate, "ExpiryDate");
    return checks;
  }

  // ImpliedExport void: a function with no implied-value twin.
  template <class ValueExport, class ImpliedExport, class... In>
  void Price(CWorksheetCall& call, const In&... inputs) const {
    if constexpr (std::is_void<ImpliedExport>::value) {
      if (implied_) throw std::logic_error("an implied value of a function that has none");
      ShowValuation<ValueExport>(call, outputFlag_, inputs...);
    } else if (implied_) {
      ShowImplied<ImpliedExport>(call, optionValue_, outputFlag_, inputs...);
    } else {
      ShowValuation<ValueExport>(call, outputFlag_, inputs...);
    }
  }

 private:
  CRequest(bool implied, double optionValue, int32_t outputFlag, const char* solved) noexcept
      : implied_(implied), optionValue_(optionValue), outputFlag_(outputFlag), solved_(solved) {}
  bool implied_;
  double optionValue_;
  int32_t outputFlag_;
  const char* solved_;
};

// ---- the Monte Carlo confirmation -----------------------------------------------------------

// The question asked before a long Monte Carlo run; true goes on. By default it is the
// platform's Yes/No message box, which the host answers (on its terminal, or No unless it
// was told Yes); with no host to answer, the answer is No. Tests install their own
// answer; an empty one puts the default back.
using TLongRunConfirmation = std::function<bool(const std::string& caption, const std::string& text)>;
TLongRunConfirmation SetLongRunConfirmation(TLongRunConfirmation confirmation);

inline constexpr char kConfirmCaption[] = "Please Confirm";
inline constexpr char kConfirmText[] =
    "You have specified a large number of simulations.  This may take a long time to process.  "
    "Are you sure you wish to continue?";
inline constexpr char kCancelledText[] = "Cancelled";
inline constexpr int64_t kConfirmAbove = 100000;  // fixing dates x simulations
inline constexpr int32_t kSimulationsInWizard = 2;

// True when a run of fixingDates x simulations may go ahead: a product above the
// threshold (formed in 64 bits, so it cannot wrap) is put to the confirmation.
bool ConfirmRun(std::size_t fixingDates, int32_t simulations);

}  // namespace quorvane::exotic
