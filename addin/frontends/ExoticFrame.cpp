#include "ExoticFrame.h"

#include <algorithm>
#include <cstring>

#include "qv/platform/MessageBox.h"
#include "tovic/TamberError.h"

namespace quorvane::exotic {

TBarrierStyle BarrierStyle(int32_t style) {
  switch (style) {
    case 1: return {true, true};
    case 2: return {true, false};
    case 3: return {false, true};
    case 4: return {false, false};
    default: throw CInvalidParameterError(kStyleText, kBarrierUnit);
  }
}

TBinaryBarrierType BinaryBarrierType(int32_t optionType) {
  // The export and the five flags of each type, as published (types 1 to 28).
  constexpr bool T = true, F = false;
  static constexpr TBinaryBarrierType kTypes[28] = {
      {T, {T, F, F, F, T}}, {T, {T, F, F, T, T}}, {F, {T, F, F, F, T}}, {F, {T, F, F, T, T}},
      {T, {T, T, F, F, T}}, {T, {T, T, F, T, T}}, {F, {T, T, F, F, T}}, {F, {T, T, F, T, T}},
      {T, {T, F, F, F, F}}, {T, {T, F, F, T, F}}, {F, {T, F, F, F, F}}, {F, {T, F, F, T, F}},
      {T, {F, F, T, F, T}}, {T, {F, F, T, T, T}}, {F, {F, F, T, F, T}}, {F, {F, F, T, T, T}},
      {T, {F, F, F, F, T}}, {T, {F, F, F, T, T}}, {F, {F, F, F, F, T}}, {F, {F, F, F, T, T}},
      {T, {F, F, T, F, F}}, {T, {F, F, T, T, F}}, {F, {F, F, T, F, F}}, {F, {F, F, T, T, F}},
      {T, {F, F, F, F, F}}, {T, {F, F, F, T, F}}, {F, {F, F, F, F, F}}, {F, {F, F, F, T, F}},
  };
  if (optionType < 1 || optionType > 28) throw CInvalidParameterError(kOptionTypeText, kBinaryUnit);
  return kTypes[optionType - 1];
}

std::vector<double> FixingWindow(const XLOPER* fixDates, double lower, double expiry) {
  std::vector<double> read;
  ReadNumberVector(fixDates, "FixDates", read);
  std::vector<double> kept;
  kept.reserve(read.size());
  for (double d : read)
    if (lower <= d && d <= expiry) kept.push_back(d);
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  return kept;
}

// ---- checks --------------------------------------------------------------------------------

std::string NegativeExpiryText(const char* expiryName) {
  return std::string("Error - the time to expiry (ValueDate to ") + expiryName + ") is negative";
}
std::string NotPositiveText(const char* name) {
  return std::string("Error - the ") + name + " must be greater than zero";
}
std::string CorrelationText(const char* name) {
  return std::string("Error - the ") + name + " must be between -1 and 1, inclusive";
}

bool CDealChecks::Solved(const char* name) const noexcept {
  return solved_ != nullptr && std::strcmp(solved_, name) == 0;
}

const CDealChecks& CDealChecks::ValueDate(double valueDate) const {
  return Date(valueDate, "ValueDate");
}

const CDealChecks& CDealChecks::Date(double date, const char* name) const {
  RequireDate(date, name, unit_);
  return *this;
}

const CDealChecks& CDealChecks::Expiry(double valueDate, double expiryDate, const char* expiryName) const {
  Date(expiryDate, expiryName);
  if (expiryDate < valueDate) throw CInvalidParameterError(NegativeExpiryText(expiryName), unit_);
  return *this;
}

const CDealChecks& CDealChecks::Volatility(double volatility, const char* name) const {
  if (!Solved(name) && !(volatility > 0.0)) throw CInvalidParameterError(NotPositiveText(name), unit_);
  return *this;
}

const CDealChecks& CDealChecks::Correlation(double correlation, const char* name) const {
  if (!Solved(name) && !(correlation >= -1.0 && correlation <= 1.0))
    throw CInvalidParameterError(CorrelationText(name), unit_);
  return *this;
}

// ---- figures -------------------------------------------------------------------------------

void ShowFiguresVector(CWorksheetCall& call, const QvExoticFigures& figures) {
  if (figures.empty()) {
    call.ShowText(kNoFiguresText);
    return;
  }
  call.ShowColumn(figures.data(), figures.size());
}

// ---- the Monte Carlo confirmation ----------------------------------------------------------

namespace {

bool AskThroughThePlatform(const std::string& caption, const std::string& text) {
  return qvplat::ShowMessageBox(text, caption, qvplat::MbNoIcon, qvplat::MbYesNo) == qvplat::IdYes;
}

TLongRunConfirmation& Confirmation() {
  static TLongRunConfirmation confirmation = AskThroughThePlatform;
  return confirmation;
}

}  // namespace

TLongRunConfirmation SetLongRunConfirmation(TLongRunConfirmation confirmation) {
  TLongRunConfirmation previous = std::move(Confirmation());
  Confirmation() = confirmation ? std::move(confirmation) : TLongRunConfirmation(AskThroughThePlatform);
  return previous;
}

bool ConfirmRun(std::size_t fixingDates, int32_t simulations) {
  // Both counts are far below 2^31 each; their product is formed in 64 bits.
  const int64_t run = static_cast<int64_t>(fixingDates) * static_cast<int64_t>(simulations);
  if (run <= kConfirmAbove) return true;
  return Confirmation()(kConfirmCaption, kConfirmText);
}

}  // namespace quorvane::exotic
