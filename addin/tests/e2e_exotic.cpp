// The 63 exotic option functions through the command-line host, the real add-in and the
// real "Exotic Options" module: the category lists them all; every function answers on a
// workbook with every output flag, each flag's cell holding that figure of flag 0's
// column, the column equal to the module's own answer when the module is called directly
// with the arguments the front-end must pass (year fractions of days x 1/365, codes as
// flags, the module's order); implied values equal the module's and give back the input
// they solve for; codes, dates and the module's own refusals show their messages, in the
// Function Arguments dialog as the family says.
//
// The module must bind: a build without it fails here rather than skipping.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HostSession.h"
#include "qvmod/ExoticOptionsExports.h"

namespace {

using qvtest::Cell;
using qvtest::Number;
using qvtest::Rows;

// QV_BIN_DIR must be a string literal supplied by the build. This string is set up during static
// initialisation, and Module() reads it only when first called from a test, so it is ready by the
// time the path is needed.
const std::string kModuleFile = std::string(QV_BIN_DIR) + "/libexoticoptions.so";

// The deal dates (serials): value, issue 54 days before, a date 90 days after the value
// date, the expiry 330 days after it and a later expiry 360 days after it.
constexpr double kValue = 45000, kIssue = 44946, kMid = 45090, kExpiry = 45330, kLater = 45360;
// This is 1/365 as a double. Multiplying by the reciprocal can differ in the last bit from
// dividing by 365, and the expected figures are compared to about 1e-13, so the product form is
// kept here.
constexpr double kPerDay = 0.0027397260273972603;
// Takes date serials in calendar order; a later first date gives a negative fraction. Example:
// Years(45000, 45330) is 330 x 1/365, about 0.90411.
double Years(double from, double to) { return (to - from) * kPerDay; }
// With the dates above these are 330, 384, 90 and 360 days: about 0.90411, 1.05205, 0.24658 and
// 0.98630 years. kTA runs from the issue date, so it is longer than kT; the other three start at
// the value date. They must follow the dates if those are changed, because the formulas below
// repeat the serials as plain text.
const double kT = Years(kValue, kExpiry), kTA = Years(kIssue, kExpiry), kTM = Years(kValue, kMid),
             kTL = Years(kValue, kLater);

// The module, opened in this process for its own answers.
class CModule {
 public:
  // RTLD_NOW resolves every undefined function while opening, so a module with an unresolved
  // dependency fails here and not in the middle of a test. RTLD_LOCAL keeps its symbols from being
  // used to resolve those of libraries loaded later. A failure leaves a null handle, which Open()
  // reports and the fixture's SetUp asserts on.
  CModule() : handle_(::dlopen(kModuleFile.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~CModule() {
    // A failed open left a null handle, which must not be passed to dlclose.
    if (handle_) ::dlclose(handle_);
  }
  bool Open() const { return handle_ != nullptr; }
  // Looks an export up by name and gives it the type the caller states. Nothing checks that the
  // two agree, so callers go through QV_DIRECT, which makes both from one token. A missing export
  // adds a failure carrying its name, without ending the test, and the result is null.
  template <class Fn>
  Fn* Get(const char* name) const {
    // Without a module the symbol counts as missing, so the lookup is reported by name instead of
    // dlsym searching with a null handle, which on some platforms means the whole program.
    void* symbol = handle_ ? ::dlsym(handle_, name) : nullptr;
    EXPECT_NE(nullptr, symbol) << name;
    return reinterpret_cast<Fn*>(symbol);
  }

 private:
  void* handle_;
};

const CModule& Module() {
  // A function-local static: the module is opened once, at the first call, and the same handle
  // then serves the remaining tests of the process until it exits.
  static const CModule module;
  return module;
}

// QV_DIRECT(GapOption) becomes Module().Get<qvmod::exotic::GapOption_Fn>("GapOption"). The
// export's name and its function type come from the same word, so they cannot drift apart, and a
// misspelt name stops the build for want of the type.
#define QV_DIRECT(name) Module().Get<qvmod::exotic::name##_Fn>(#name)

// A valuation: the formula with {F} for its output flag, the figure count of its layout,
// and the module's own answer for a flag.
struct TValuation {
  // The worksheet function, optionally followed by a space and a variant in brackets, as in
  // "oX_Binary (asset)". The coverage check cuts it at the first space. The full text is the key
  // under which the sheet and the value are kept, so it must be unique in the table.
  const char* name;
  std::string formula;
  // Also fixes the range of flags: 0 gives the whole column, 1 to this count give one figure each,
  // and this count plus one must be refused.
  int32_t figures;
  // Returns false on a refusal, with the text in `error`, which the caller must provide with
  // kModuleErrorTextSize characters.
  std::function<bool(int32_t flag, QvExoticFigures* out, char* error)> direct;
};

// An implied value: the formula with {V} for the option value (its twin's value, by
// reference) and {F} for the flag (none: it takes no flag); the module's own answer for
// that value; the input it solves for. Where the twin's value is reached at a lower
// volatility too (the module gives the lowest), `reprice` values the twin at the implied
// input instead, which must give the option value back.
struct TImplied {
  const char* name;
  // Must equal a TValuation name exactly, variant included: it is looked up with at(), which
  // throws when the key is absent.
  const char* twin;  // the valuation whose value it is given
  std::string formula;
  std::function<bool(double optionValue, double* implied, char* error)> direct;
  // The value this input has in the twin's formula: 0.25 where a volatility of 0.25 was used, 0.4
  // for a correlation, 102 for the soft barrier's strike. If a twin's input is edited, this must
  // be edited with it.
  double solved;
  // Empty by default, and an empty function tests false; that is how the test chooses between
  // comparing with `solved` and repricing.
  std::function<double(double implied)> reprice = {};
};

// Replaces every occurrence. The search resumes after the inserted text, so a replacement that
// itself contains `what` is not replaced again. `what` must not be empty, since an empty text is
// found at every position and the loop would not end.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// The serials 44946, 45090, 45300 and 45330, in ascending order. The test writes this same vector
// to sheet In, so the workbook and the direct calls share one source; a change in its length also
// needs the range In!A1:A4 in the formulas changed.
const std::vector<double> kFixings = {kIssue, kMid, kExpiry - 30, kExpiry};       // In!A1:A4
// The same dates without the issue date 44946, which lies before the value date. The geometric
// average-strike formulas still pass In!A1:A4, so agreement with the module shows that the
// front-end drops the earlier fixing itself.
const std::vector<double> kStrikeFixings = {kMid, kExpiry - 30, kExpiry};          // from the value date on
constexpr char kDates[] = "45000,44946,45330";                                    // value, issue, expiry

// Each entry states one deal twice: as a worksheet formula in the front-end's order and as a
// direct call in the module's order. The two must be edited together. The inputs are mostly
// distinct (101, 99.5, 102), so that two arguments passed in the wrong order change the answer
// instead of going unnoticed.
std::vector<TValuation> Valuations() {
  return {
      {"oX_Asian_Levy", "oX_Asian_Levy(1,45000,44946,45330,101,99.5,102,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // The call code 1 becomes true, and the three dates become two year fractions: issue to
         // expiry (384 days), then value date to expiry (330 days).
         return QV_DIRECT(LevyAAO)(true, 101, 99.5, 102, kTA, kT, 0.05, 0.03, 0.25, o, e, f);
       }},
      {"oX_Asian_GAR1", "oX_Asian_GAR1(2,45000,44946,45330,101,99.5,102,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(ContinuousGeometricAvgSpot)(false, 101, 99.5, 102, kTA, kT, 0.05, 0.03, 0.25, o, e, f);
       }},
      {"oX_Asian_TW", "oX_Asian_TW(1,45000,44946,45090,45330,101,99.5,102,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // The averaging period is measured from the date 45090 to expiry: 240 days, about 0.65753
         // years. The issue date 44946 is in the formula but has no counterpart in this call.
         return QV_DIRECT(TurnbullWakemanAAO)(true, 101, 99.5, 102, Years(kMid, kExpiry), kT, 0.05, 0.03, 0.25, o, e,
                                              f);
       }},
      {"oX_Asian_Curran", "oX_Asian_Curran(1,45000,45090,45330,0.02,12,101,102,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // The formula's dates, 0.02 and 12 come before the prices; the module takes them last,
         // with the time to expiry ahead of the time to 45090.
         return QV_DIRECT(CurranAAO)(true, 101, 102, 0.05, 0.03, 0.25, kT, kTM, 0.02, 12, o, e, f);
       }},
      {"oX_Asian_GAR2", "oX_Asian_GAR2(1,45000,44946,45330,101,99.5,102,0.05,0.03,0.25,In!A1:A4,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // This export takes date serials instead of year fractions, the issue date before the
         // value date, where the formula has the value date first.
         return QV_DIRECT(DiscreteGeometricAvgSpot)(true, kIssue, kValue, kExpiry, 101, 99.5, 102, 0.05, 0.03, 0.25,
                                                    &kFixings, o, e, f);
       }},
      {"oX_Asian_GAS1", "oX_Asian_GAS1(2,45000,44946,45330,101,99.5,0.05,0.03,0.25,0,In!A1:A4,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // Uses the shortened list kStrikeFixings, while the average-spot call above takes all
         // four dates.
         return QV_DIRECT(DiscreteGeometricAvgStrike)(false, kIssue, kValue, kExpiry, 101, 99.5, 0.05, 0.03, 0.25, 0,
                                                      &kStrikeFixings, o, e, f);
       }},
      {"oX_Asian_ARO_MC", "oX_Asian_ARO_MC(1,45000,44946,45330,101,99.5,102,0.05,0.03,0.25,In!A1:A4,2000,{F})", 2,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // Here the value date precedes the issue date, the reverse of the geometric exports. The
         // layout has two figures, the value and its standard error. Equality with the host holds
         // only if the module draws the same paths for the same arguments on each run.
         return QV_DIRECT(ArithmeticAverageRateMC)(true, kValue, kIssue, kExpiry, 101, 99.5, 102, 0.05, 0.03, 0.25,
                                                   2000, &kFixings, o, e, f);
       }},
      {"oX_Asian_ASO_MC", "oX_Asian_ASO_MC(2,45000,44946,45330,101,99.5,0.05,0.03,0.25,In!A1:A4,2000,{F})", 2,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(ArithmeticAverageStrikeMC)(false, kValue, kIssue, kExpiry, 101, 99.5, 0.05, 0.03, 0.25,
                                                     2000, &kFixings, o, e, f);
       }},
      {"oX_Barrier", "oX_Barrier(1,2,1,45000,45330,101,102,90,3,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // The three codes 1, 2, 1 open into four flags, so the number of leading arguments
         // differs between the formula and the call.
         return QV_DIRECT(StandardBarrierOption)(true, true, false, true, 101, 102, 90, 3, 0.05, 0.03, 0.25, kT, o, e,
                                                 f);
       }},
      {"oX_DoubleBarrier", "oX_DoubleBarrier(2,1,45000,45330,101,102,80,120,0.05,0.03,0.25,0.1,-0.1,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(DoubleBarrierOption)(false, true, 101, 102, 80, 120, 0.05, 0.03, 0.25, kT, 0.1, -0.1, o, e,
                                               f);
       }},
      {"oX_SoftBarrier", "oX_SoftBarrier(1,45000,45330,101,102,80,90,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // One code gives two flags here: 1 stands for true, true. The look-barrier below works
         // alike, with 4 for false, false.
         return QV_DIRECT(SoftBarrierOption)(true, true, 101, 102, 80, 90, 0.05, 0.03, 0.25, kT, o, e, f);
       }},
      {"oX_LookBarrier", "oX_LookBarrier(4,45000,45090,45330,101,102,120,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(LookBarrierOption)(false, false, 101, 102, 120, 0.05, 0.03, 0.25, kTM, kT, o, e, f);
       }},
      {"oX_Gap", "oX_Gap(1,45000,45330,101,102,104,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(GapOption)(true, 101, 102, 104, 0.05, 0.03, 0.25, kT, o, e, f);
       }},
      {"oX_Binary", "oX_Binary(1,1,45000,45330,101,102,10,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(CashOrNothingOption)(true, 101, 102, 10, 0.05, 0.03, 0.25, kT, o, e, f);
       }},
      {"oX_Binary (asset)", "oX_Binary(2,2,45000,45330,101,110,10,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // The codes 2, 2 lead to another export than 1, 1. The cash amount 10 stays in the
         // formula, since the worksheet function has one argument list for both kinds, but this
         // export has no place for it.
         return QV_DIRECT(AssetOrNothingOption)(false, 101, 110, 0.05, 0.03, 0.25, kT, o, e, f);
       }},
      {"oX_TwoAssetCashOrNothing",
       "oX_TwoAssetCashOrNothing(1,2,45000,45330,101,103,102,104,10,0.05,0.03,0.01,0.25,0.35,0.4,{F})", 13,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(TwoAssetCashOrNothingOption)(true, false, 101, 103, 102, 104, 10, 0.05, 0.03, 0.01, 0.25,
                                                       0.35, kT, 0.4, o, e, f);
       }},
      {"oX_Supershare", "oX_Supershare(45000,45330,101,95,110,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(SupershareOption)(101, 95, 110, 0.05, 0.03, 0.25, kT, o, e, f);
       }},
      {"oX_BinaryBarrier", "oX_BinaryBarrier(1,45000,45330,101,102,90,10,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // A single code from 1 to 28 selects both the export and its five flags. The table takes
         // the two ends of the range: 1 leads to the cash export, 28 to the asset export, which
         // does not receive the cash amount 10.
         return QV_DIRECT(CashBinaryBarrierOption)(true, false, false, false, true, 101, 102, 90, 10, 0.05, 0.03, 0.25,
                                                   kT, o, e, f);
       }},
      {"oX_BinaryBarrier (asset)", "oX_BinaryBarrier(28,45000,45330,101,102,110,10,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(AssetBinaryBarrierOption)(false, false, false, true, false, 101, 102, 110, 0.05, 0.03, 0.25,
                                                    kT, o, e, f);
       }},
      {"oX_Chooser_Smpl", "oX_Chooser_Smpl(45000,45090,45330,101,102,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(SimpleChooserOption)(101, 102, 0.05, 0.03, 0.25, kTM, kT, o, e, f);
       }},
      {"oX_Chooser_Cmplx", "oX_Chooser_Cmplx(45000,45090,45330,45360,101,102,98,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(ComplexChooserOption)(101, 102, 98, 0.05, 0.03, 0.25, kTM, kT, kTL, o, e, f);
       }},
      {"oX_Exchange", "oX_Exchange(45000,45330,1,101,103,2,1.9,0.05,0.03,0.01,0.25,0.35,0.4,{F})", 13,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // The exercise code sits between the dates and the prices and only selects the export: 1
         // European, 2 American. Both exports take the same arguments in the same order.
         return QV_DIRECT(EuropeanAssetExchangeCall)(101, 103, 2, 1.9, 0.05, 0.03, 0.01, 0.25, 0.35, kT, 0.4, o, e, f);
       }},
      {"oX_Exchange (American)", "oX_Exchange(45000,45330,2,101,103,2,1.9,0.05,0.03,0.01,0.25,0.35,0.4,{F})", 13,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(AmericanAssetExchangeCall)(101, 103, 2, 1.9, 0.05, 0.03, 0.01, 0.25, 0.35, kT, 0.4, o, e, f);
       }},
      {"oX_Extendible", "oX_Extendible(1,1,45000,45330,45360,1.25,101,102,105,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // The 1.25 comes before the spot in the formula but after the two strikes in the module.
         // The writer's export below takes no such amount, so its formula carries a 1.25 that is
         // not passed on.
         return QV_DIRECT(HolderExtendibleOption)(true, 101, 102, 105, 1.25, 0.05, 0.03, 0.25, kT, kTL, o, e, f);
       }},
      {"oX_Extendible (writer)", "oX_Extendible(2,2,45000,45330,45360,1.25,101,102,105,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(WriterExtendibleOption)(false, 101, 102, 105, 0.05, 0.03, 0.25, kT, kTL, o, e, f);
       }},
      {"oX_OptionOnOption", "oX_OptionOnOption(1,2,45000,45330,45360,101,4,100,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // The two strikes change places: the formula gives 4 and then 100, the module takes 100
         // and then 4. The expiries keep their order, 330 days before 360.
         return QV_DIRECT(OptionOnOption)(true, false, 101, 100, 4, 0.05, 0.03, 0.25, kT, kTL, o, e, f);
       }},
      {"oX_ForeignEquity", "oX_ForeignEquity(1,2,1.4,45000,45330,101,140,0.05,0.02,0.1,0.3,0.4,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // The volatilities change places too: 0.1 and 0.3 in the formula are 0.3 and 0.1 in the
         // call. The 1.4 moves from third place to the middle of the rates.
         return QV_DIRECT(ForeignEquityOption)(true, false, 101, 140, 0.05, 1.4, 0.02, 0.3, 0.1, kT, 0.4, o, e, f);
       }},
      {"oX_Quanto", "oX_Quanto(1,1,1.5,1.2,45000,45330,101,102,0.05,0.04,0.02,0.1,0.3,0.4,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // The leading 1.5 and 1.2 go to the end of the call in reverse order, and the
         // volatilities 0.1 and 0.3 are exchanged as for the foreign equity option.
         return QV_DIRECT(Quanto)(true, true, 101, 102, 0.05, 0.04, 0.02, 0.3, 0.1, kT, 0.4, 1.2, 1.5, o, e, f);
       }},
      {"oX_EquityLinkedForEx", "oX_EquityLinkedForEx(1,2,1.4,45000,45330,101,1.3,0.05,0.04,0.02,0.1,0.3,0.4,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(EquityLinkedForExOption)(true, false, 101, 1.3, 0.05, 0.04, 0.02, 0.3, 0.1, kT, 0.4, 1.4, o,
                                                   e, f);
       }},
      {"oX_TakeOverForEx", "oX_TakeOverForEx(1000,900,1.4,45000,45330,1.3,0.05,0.04,0.1,0.3,0.4,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // The module wants the 1.3 between the 1000 and the 900, and the 1.4 at the very end.
         return QV_DIRECT(TakeoverForExCallOption)(1000, 1.3, 900, 0.05, 0.04, 0.3, 0.1, kT, 0.4, 1.4, o, e, f);
       }},
      {"oX_Lookback_FXStrike", "oX_Lookback_FXStrike(1,45000,45000,45330,101,120,100,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // The second date equals the value date, which selects the full lookback. The formula's
         // 120 and 100 are exchanged in the call.
         return QV_DIRECT(FixedStrikeLookbackOption)(true, 101, 100, 120, 0.05, 0.03, 0.25, kT, o, e, f);
       }},
      {"oX_Lookback_FXStrike (partial)",
       "oX_Lookback_FXStrike(2,45000,45090,45330,101,95,100,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // With the second date at 45090, after the value date, the partial-time export is chosen
         // instead; it does not take the 95.
         return QV_DIRECT(PartialTimeFixedStrikeLookbackOption)(false, 101, 100, 0.05, 0.03, 0.25, kT, kTM, o, e, f);
       }},
      {"oX_Lookback_FLStrike", "oX_Lookback_FLStrike(1,45000,45330,45330,101,95,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // For the floating strike the full lookback is the case whose second date is the expiry
         // itself. An earlier one, as in the next entry, selects the partial-time export.
         return QV_DIRECT(FloatingStrikeLookbackOption)(true, 101, 95, 0.05, 0.03, 0.25, kT, o, e, f);
       }},
      {"oX_Lookback_FLStrike (partial)", "oX_Lookback_FLStrike(2,45000,45090,45330,101,108,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // The 1.0 has no counterpart in the formula: the front-end is expected to supply it as a
         // constant.
         return QV_DIRECT(PartialTimeFloatingStrikeLookbackOption)(false, 101, 108, 0.05, 0.03, 0.25, kT, kTM, 1.0, o,
                                                                   e, f);
       }},
      {"oX_ExtremeSpread", "oX_ExtremeSpread(1,2,45000,45330,45090,101,95,108,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // The formula names the expiry before the date 45090; the module takes the shorter time
         // first.
         return QV_DIRECT(ExtremeSpreadOption)(true, false, 101, 95, 108, 0.05, 0.03, 0.25, kTM, kT, o, e, f);
       }},
      {"oX_MaxMin", "oX_MaxMin(1,2,45000,45330,101,103,102,0.05,0.03,0.01,0.25,0.35,0.4,{F})", 13,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(MaxMinOption)(true, false, 101, 103, 102, 0.05, 0.03, 0.01, 0.25, 0.35, kT, 0.4, o, e, f);
       }},
      {"oX_FuturesSpread", "oX_FuturesSpread(1,45000,45330,101,95,4,0.05,0.25,0.35,0.4,{F})", 11,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(FuturesSpreadOption)(true, 101, 95, 4, 0.05, 0.25, 0.35, kT, 0.4, o, e, f);
       }},
      {"oX_TwoAssetCorrelation",
       "oX_TwoAssetCorrelation(1,45000,45330,101,103,102,104,0.05,0.03,0.01,0.25,0.35,0.4,{F})", 13,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(TwoAssetCorrelationOption)(true, 101, 103, 102, 104, 0.05, 0.03, 0.01, 0.25, 0.35, kT, 0.4,
                                                     o, e, f);
       }},
      {"oX_ExecStockOptn", "oX_ExecStockOptn(1,45000,45330,101,102,0.05,0.03,0.25,0.15,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(ExecutiveStockOption)(true, 101, 102, 0.05, 0.03, 0.25, kT, 0.15, o, e, f);
       }},
      {"oX_ForwardStart", "oX_ForwardStart(1,45000,45090,45330,101,1.1,0.05,0.03,0.25,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(ForwardStartOption)(true, 101, 1.1, 0.05, 0.03, 0.25, kTM, kT, o, e, f);
       }},
      {"oX_Ratchet", "oX_Ratchet(1,45000,45330,101,1.1,0.05,0.03,0.25,4,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         return QV_DIRECT(RatchetOption)(true, 101, 1.1, 0.05, 0.03, 0.25, kT, 4, o, e, f);
       }},
      {"oX_TimeSwitch", "oX_TimeSwitch(1,45000,44946,45330,101,102,0.05,0.03,0.25,2.5,4,3,{F})", 7,
       [](int32_t f, QvExoticFigures* o, char* e) {
         // The formula gives a number of periods, the module takes the length of one. Four periods
         // over the 384 days from issue to expiry make kTA / 4, about 0.26301 years. The 3 moves
         // behind the time to expiry.
         return QV_DIRECT(TimeSwitchOption)(true, 101, 102, 2.5, kTA / 4, 0.05, 0.03, 0.25, kT, 3, o, e, f);
       }},
  };
}

// Each entry repeats its twin's deal with the solved input replaced, mostly by 0, in the formula
// and the direct call alike. The final 1 of the direct calls is the output flag; the workbook asks
// with flags 0 and 1 and both must match that answer. The entries rely on the twin's other inputs
// being identical, otherwise the solver would return something other than `solved`.
std::vector<TImplied> Implieds() {
  return {
      {"oX_Asian_Levy_Imp", "oX_Asian_Levy", "oX_Asian_Levy_Imp({V},1,45000,44946,45330,101,99.5,102,0.05,0.03,0,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(LevyAAOImp)(true, 101, 99.5, 102, kTA, kT, 0.05, 0.03, 0, v, x, e, 1);
       },
       0.25},
      {"oX_Asian_TW_Imp", "oX_Asian_TW",
       "oX_Asian_TW_Imp({V},1,45000,44946,45090,45330,101,99.5,102,0.05,0.03,0.5,{F})",
       [](double v, double* x, char* e) {
         // The volatility's place holds 0.5 here instead of 0. It differs from the 0.25 to be
         // found, so an answer that merely echoed the argument would fail.
         return QV_DIRECT(TurnbullWakemanAAOImp)(true, 101, 99.5, 102, Years(kMid, kExpiry), kT, 0.05, 0.03, 0.5, v,
                                                 x, e, 1);
       },
       0.25},
      {"oX_Asian_Curran_Imp", "oX_Asian_Curran",
       "oX_Asian_Curran_Imp({V},1,45000,45090,45330,0.02,12,101,102,0.05,0.03,0,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(CurranAAOImp)(true, 101, 102, 0.05, 0.03, 0, kT, kTM, 0.02, 12, v, x, e, 1);
       },
       0.25},
      {"oX_Asian_GAR2_Imp", "oX_Asian_GAR2",
       "oX_Asian_GAR2_Imp({V},1,45000,44946,45330,101,99.5,102,0.05,0.03,0,In!A1:A4,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(DiscreteGeometricAvgSpotImp)(true, kIssue, kValue, kExpiry, 101, 99.5, 102, 0.05, 0.03, 0,
                                                       &kFixings, v, x, e, 1);
       },
       0.25},
      {"oX_Asian_GAS1_Imp", "oX_Asian_GAS1",
       "oX_Asian_GAS1_Imp({V},2,45000,44946,45330,101,99.5,0.05,0.03,0,0,{F},In!A1:A4)",
       [](double v, double* x, char* e) {
         // In this formula the output flag comes before the fixing range, the other way round from
         // its twin. The list is again the one without the issue date.
         return QV_DIRECT(DiscreteGeometricAvgStrikeImp)(false, kIssue, kValue, kExpiry, 101, 99.5, 0.05, 0.03, 0, 0,
                                                         &kStrikeFixings, v, x, e, 1);
       },
       0.25},
      {"oX_SoftBarrier_Imp", "oX_SoftBarrier", "oX_SoftBarrier_Imp({V},1,45000,45330,101,80,90,0.05,0.03,0.25)",
       [](double v, double* x, char* e) {
         // Solves for the strike, not for a volatility or correlation. The strike is therefore
         // absent from the argument list instead of being replaced by 0, and neither the formula
         // nor the export has an output flag.
         return QV_DIRECT(SoftBarrierOptionImp)(true, true, 101, 80, 90, 0.05, 0.03, 0.25, kT, v, x, e);
       },
       102},
      {"oX_Gap_Imp", "oX_Gap", "oX_Gap_Imp({V},1,45000,45330,101,102,104,0.05,0.03,0,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(GapOptionImp)(true, 101, 102, 104, 0.05, 0.03, 0, kT, v, x, e, 1);
       },
       0.25},
      {"oX_Binary_Imp", "oX_Binary", "oX_Binary_Imp({V},1,1,45000,45330,101,102,10,0.05,0.03,0,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(CashOrNothingOptionImp)(true, 101, 102, 10, 0.05, 0.03, 0, kT, v, x, e, 1);
       },
       0.25},
      {"oX_Binary_Imp (asset)", "oX_Binary (asset)", "oX_Binary_Imp({V},2,2,45000,45330,101,110,10,0.05,0.03,0,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(AssetOrNothingOptionImp)(false, 101, 110, 0.05, 0.03, 0, kT, v, x, e, 1);
       },
       0.25},
      {"oX_TwoAssetCashOrNothing_Imp", "oX_TwoAssetCashOrNothing",
       "oX_TwoAssetCashOrNothing_Imp({V},1,2,45000,45330,101,103,102,104,10,0.05,0.03,0.01,0.25,0.35,0,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(TwoAssetCashOrNothingOptionImp)(true, false, 101, 103, 102, 104, 10, 0.05, 0.03, 0.01, 0.25,
                                                          0.35, kT, 0, v, x, e, 1);
       },
       0.4},
      {"oX_Supershare_Imp", "oX_Supershare", "oX_Supershare_Imp({V},45000,45330,101,95,110,0.05,0.03,0,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(SupershareOptionImp)(101, 95, 110, 0.05, 0.03, 0, kT, v, x, e, 1);
       },
       0.25},
      {"oX_Chooser_Smpl_Imp", "oX_Chooser_Smpl", "oX_Chooser_Smpl_Imp({V},45000,45090,45330,101,102,0.05,0.03,0,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(SimpleChooserOptionImp)(101, 102, 0.05, 0.03, 0, kTM, kT, v, x, e, 1);
       },
       0.25},
      {"oX_Chooser_Cmplx_Imp", "oX_Chooser_Cmplx",
       "oX_Chooser_Cmplx_Imp({V},45000,45090,45330,45360,101,102,98,0.05,0.03,0,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(ComplexChooserOptionImp)(101, 102, 98, 0.05, 0.03, 0, kTM, kT, kTL, v, x, e, 1);
       },
       0.25},
      {"oX_Exchange_Imp", "oX_Exchange",
       "oX_Exchange_Imp({V},45000,45330,1,101,103,2,1.9,0.05,0.03,0.01,0.25,0.35,0,{F})",
       [](double v, double* x, char* e) {
         // For the two-asset functions the solved input is the correlation, so the 0 stands in its
         // place after the time to expiry and both volatilities keep their values.
         return QV_DIRECT(EuropeanAssetExchangeCallImp)(101, 103, 2, 1.9, 0.05, 0.03, 0.01, 0.25, 0.35, kT, 0, v, x, e,
                                                        1);
       },
       0.4},
      {"oX_Exchange_Imp (American)", "oX_Exchange (American)",
       "oX_Exchange_Imp({V},45000,45330,2,101,103,2,1.9,0.05,0.03,0.01,0.25,0.35,0,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(AmericanAssetExchangeCallImp)(101, 103, 2, 1.9, 0.05, 0.03, 0.01, 0.25, 0.35, kT, 0, v, x, e,
                                                        1);
       },
       0.4},
      {"oX_OptionOnOption_Imp", "oX_OptionOnOption",
       "oX_OptionOnOption_Imp({V},1,2,45000,45330,45360,101,4,100,0.05,0.03,0,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(OptionOnOptionImp)(true, false, 101, 100, 4, 0.05, 0.03, 0, kT, kTL, v, x, e, 1);
       },
       0.25},
      {"oX_ForeignEquity_Imp", "oX_ForeignEquity",
       "oX_ForeignEquity_Imp({V},1,2,1.4,45000,45330,101,140,0.05,0.02,0.1,0,0.4,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(ForeignEquityOptionImp)(true, false, 101, 140, 0.05, 1.4, 0.02, 0, 0.1, kT, 0.4, v, x, e, 1);
       },
       0.3},
      {"oX_Quanto_Imp", "oX_Quanto", "oX_Quanto_Imp({V},1,1,1.5,1.2,45000,45330,101,102,0.05,0.04,0.02,0.1,0,0.4,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(QuantoImp)(true, true, 101, 102, 0.05, 0.04, 0.02, 0, 0.1, kT, 0.4, 1.2, 1.5, v, x, e, 1);
       },
       0.3},
      {"oX_EquityLinkedForEx_Imp", "oX_EquityLinkedForEx",
       "oX_EquityLinkedForEx_Imp({V},1,2,1.4,45000,45330,101,1.3,0.05,0.04,0.02,0,0.3,0.4,{F})",
       [](double v, double* x, char* e) {
         // Solves for the 0.1, the first volatility of the formula and the second of the module's
         // call, so the 0 sits in different places in the two.
         return QV_DIRECT(EquityLinkedForExOptionImp)(true, false, 101, 1.3, 0.05, 0.04, 0.02, 0.3, 0, kT, 0.4, 1.4, v,
                                                      x, e, 1);
       },
       0.1},
      {"oX_TakeOverForEx_Imp", "oX_TakeOverForEx",
       "oX_TakeOverForEx_Imp({V},1000,900,1.4,45000,45330,1.3,0.05,0.04,0,0.3,0.4,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(TakeoverForExCallOptionImp)(1000, 1.3, 900, 0.05, 0.04, 0.3, 0, kT, 0.4, 1.4, v, x, e, 1);
       },
       0.1,
       [](double rateVolatility) {
         // Values the twin's deal with the found volatility in place of 0.1 and asks for flag 1,
         // so the value is the first figure returned.
         QvExoticFigures value;
         char e[qvmod::kModuleErrorTextSize] = {};
         EXPECT_TRUE(QV_DIRECT(TakeoverForExCallOption)(1000, 1.3, 900, 0.05, 0.04, 0.3, rateVolatility, kT, 0.4, 1.4,
                                                        &value, e, 1))
             << e;
         // After a refusal there may be no figure to read. NAN makes the caller's EXPECT_NEAR
         // fail, since no comparison with it holds.
         return value.empty() ? NAN : value[0];
       }},
      {"oX_Lookback_FXStrike_Imp", "oX_Lookback_FXStrike",
       "oX_Lookback_FXStrike_Imp({V},1,45000,45000,45330,101,120,100,0.05,0.03,0,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(FixedStrikeLookbackOptionImp)(true, 101, 100, 120, 0.05, 0.03, 0, kT, v, x, e, 1);
       },
       0.25},
      {"oX_Lookback_FXStrike_Imp (partial)", "oX_Lookback_FXStrike (partial)",
       "oX_Lookback_FXStrike_Imp({V},2,45000,45090,45330,101,95,100,0.05,0.03,0,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(PartialTimeFixedStrikeLookbackOptionImp)(false, 101, 100, 0.05, 0.03, 0, kT, kTM, v, x, e,
                                                                   1);
       },
       0.25},
      {"oX_MaxMin_Imp", "oX_MaxMin", "oX_MaxMin_Imp({V},1,2,45000,45330,101,103,102,0.05,0.03,0.01,0.25,0.35,0,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(MaxMinOptionImp)(true, false, 101, 103, 102, 0.05, 0.03, 0.01, 0.25, 0.35, kT, 0, v, x, e, 1);
       },
       0.4},
      {"oX_FuturesSpread_Imp", "oX_FuturesSpread",
       "oX_FuturesSpread_Imp({V},1,45000,45330,101,95,4,0.05,0.25,0.35,0,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(FuturesSpreadOptionImp)(true, 101, 95, 4, 0.05, 0.25, 0.35, kT, 0, v, x, e, 1);
       },
       0.4},
      {"oX_TwoAssetCorrelation_Imp", "oX_TwoAssetCorrelation",
       "oX_TwoAssetCorrelation_Imp({V},1,45000,45330,101,103,102,104,0.05,0.03,0.01,0.25,0.35,0,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(TwoAssetCorrelationOptionImp)(true, 101, 103, 102, 104, 0.05, 0.03, 0.01, 0.25, 0.35, kT, 0,
                                                        v, x, e, 1);
       },
       0.4},
      {"oX_ExecStockOptn_Imp", "oX_ExecStockOptn", "oX_ExecStockOptn_Imp({V},1,45000,45330,101,102,0.05,0.03,0,0.15,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(ExecutiveStockOptionImp)(true, 101, 102, 0.05, 0.03, 0, kT, 0.15, v, x, e, 1);
       },
       0.25},
      {"oX_ForwardStart_Imp", "oX_ForwardStart", "oX_ForwardStart_Imp({V},1,45000,45090,45330,101,1.1,0.05,0.03,0,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(ForwardStartOptionImp)(true, 101, 1.1, 0.05, 0.03, 0, kTM, kT, v, x, e, 1);
       },
       0.25},
      {"oX_Ratchet_Imp", "oX_Ratchet", "oX_Ratchet_Imp({V},1,45000,45330,101,1.1,0.05,0.03,0,4,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(RatchetOptionImp)(true, 101, 1.1, 0.05, 0.03, 0, kT, 4, v, x, e, 1);
       },
       0.25},
      {"oX_TimeSwitch_Imp", "oX_TimeSwitch",
       "oX_TimeSwitch_Imp({V},1,45000,44946,45330,101,102,0.05,0.03,0,2.5,4,3,{F})",
       [](double v, double* x, char* e) {
         return QV_DIRECT(TimeSwitchOptionImp)(true, 101, 102, 2.5, kTA / 4, 0.05, 0.03, 0, kT, 3, v, x, e, 1);
       },
       0.25},
  };
}

class ExoticThroughHost : public qvtest::HostSession {
 protected:
  // The order matters: the base class prepares the session first, the built module is then put to
  // use for the host, and only then is the same library opened in this process.
  void SetUp() override {
    HostSession::SetUp();
    // A skip or a fatal failure inside a called function only leaves that function, so each step
    // has to be checked here before the next one runs.
    if (IsSkipped() || HasFatalFailure()) return;
    UseBuiltModules("libexoticoptions.so", "Exotic Options");
    if (HasFatalFailure()) return;
    // Module() is normally first used here, so this is where the library is actually opened and
    // dlerror has the loader's reason for a failure.
    ASSERT_TRUE(Module().Open()) << ::dlerror();
  }
};

// The tolerance is relative above 1 and absolute below it: 1e-11 for an expected 100, but 1e-13
// for an expected 0.001. A NaN on either side fails.
void ExpectClose(double expected, double actual, const std::string& where) {
  EXPECT_NEAR(expected, actual, 1e-13 * std::max(1.0, std::fabs(expected))) << where;
}

const char* const kExoticNames[] = {
    "oX_AdjustBarrier", "oX_Asian_ARO_MC", "oX_Asian_ASO_MC", "oX_Asian_Curran", "oX_Asian_Curran_Imp",
    "oX_Asian_GAR1", "oX_Asian_GAR2", "oX_Asian_GAR2_Imp", "oX_Asian_GAS1", "oX_Asian_GAS1_Imp", "oX_Asian_Levy",
    "oX_Asian_Levy_Imp", "oX_Asian_TW", "oX_Asian_TW_Imp", "oX_Barrier", "oX_Binary", "oX_Binary_Imp",
    "oX_BinaryBarrier", "oX_Chooser_Cmplx", "oX_Chooser_Cmplx_Imp", "oX_Chooser_Smpl", "oX_Chooser_Smpl_Imp",
    "oX_DoubleBarrier", "oX_EquityLinkedForEx", "oX_EquityLinkedForEx_Imp", "oX_Exchange", "oX_Exchange_Imp",
    "oX_ExecStockOptn", "oX_ExecStockOptn_Imp", "oX_Extendible", "oX_ExtremeSpread", "oX_ForeignEquity",
    "oX_ForeignEquity_Imp", "oX_ForwardStart", "oX_ForwardStart_Imp", "oX_FuturesSpread", "oX_FuturesSpread_Imp",
    "oX_Gap", "oX_Gap_Imp", "oX_LookBarrier", "oX_Lookback_FLStrike", "oX_Lookback_FXStrike",
    "oX_Lookback_FXStrike_Imp", "oX_MaxMin", "oX_MaxMin_Imp", "oX_OptionOnOption", "oX_OptionOnOption_Imp",
    "oX_Quanto", "oX_Quanto_Imp", "oX_Ratchet", "oX_Ratchet_Imp", "oX_SoftBarrier", "oX_SoftBarrier_Imp",
    "oX_Supershare", "oX_Supershare_Imp", "oX_TakeOverForEx", "oX_TakeOverForEx_Imp", "oX_TimeSwitch",
    "oX_TimeSwitch_Imp", "oX_TwoAssetCashOrNothing", "oX_TwoAssetCashOrNothing_Imp", "oX_TwoAssetCorrelation",
    "oX_TwoAssetCorrelation_Imp"};

// Compares sorted lists, not sets, so a function listed twice fails as well as one missing or
// added.
TEST_F(ExoticThroughHost, TheCategoryListsTheSixtyThreeFunctions) {
  std::vector<std::string> listed;
  for (const std::string& line : qvtest::Lines(Output("functions 'Quorvane - Exotic Options' --csv")))
    if (!line.empty()) listed.push_back(qvtest::SplitCsv(line)[0]);
  // Both sides are sorted because the table above is not in byte order: it has oX_Binary_Imp
  // before oX_BinaryBarrier, while "B" sorts before "_".
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> expected(std::begin(kExoticNames), std::end(kExoticNames));
  std::sort(expected.begin(), expected.end());
  // Checks the table itself, so that a name dropped by mistake both here and in the add-in does
  // not go unnoticed.
  EXPECT_EQ(63u, expected.size());
  EXPECT_EQ(expected, listed);
}

// Each valuation on its own sheet: flag 0's column in A, flag k in B(k), flag N + 1 in C1.
TEST_F(ExoticThroughHost, EveryFunctionAnswersWithEveryOutputFlag) {
  // The test has three stages: write one workbook holding every deal, calculate it in a single
  // host run, then go through the same tables in the same order and compare each sheet with the
  // direct calls. Sheets are found again by table index, V0, V1 and M0, M1, so the tables must not
  // change in between.
  const std::vector<TValuation> valuations = Valuations();
  const std::vector<TImplied> implieds = Implieds();
  std::string book = "[In]\n";
  for (size_t i = 0; i < kFixings.size(); ++i)
    book += "A" + std::to_string(i + 1) + ": " + std::to_string(kFixings[i]) + "\n";
  std::map<std::string, std::string> sheetOf;
  for (size_t i = 0; i < valuations.size(); ++i) {
    const TValuation& v = valuations[i];
    const std::string sheet = "V" + std::to_string(i);
    sheetOf[v.name] = sheet;
    // An array formula as tall as the figure count. For the first entry, with seven figures, this
    // writes A1:A7 on sheet V0 with flag 0.
    book += "[" + sheet + "]\nA1:A" + std::to_string(v.figures) + ": {=" + Replace(v.formula, "{F}", "0") + "}\n";
    for (int32_t k = 1; k <= v.figures; ++k)
      book += "B" + std::to_string(k) + ": =" + Replace(v.formula, "{F}", std::to_string(k)) + "\n";
    // One past the last valid flag: 8 for seven figures, 14 for thirteen. It must be refused with
    // a message naming the range.
    book += "C1: =" + Replace(v.formula, "{F}", std::to_string(v.figures + 1)) + "\n";
  }
  for (size_t i = 0; i < implieds.size(); ++i) {
    const TImplied& m = implieds[i];
    // A reference such as V0!B1, so the implied function receives the calculated double itself and
    // not a rounded printout of it.
    const std::string value = sheetOf.at(m.twin) + "!B1";
    const std::string formula = Replace(m.formula, "{V}", value);
    // Flags 0 and 1 must both give the implied value and flag 2 must be refused. A formula without
    // {F} simply appears three times.
    book += "[M" + std::to_string(i) + "]\nA1: =" + Replace(formula, "{F}", "0") + "\nA2: =" +
            Replace(formula, "{F}", "1") + "\nA3: =" + Replace(formula, "{F}", "2") + "\n";
  }
  book += "[Adjust]\nA1: =oX_AdjustBarrier(52,101,90,0.25)\nA2: =oX_AdjustBarrier(0,101,90,0.25)\n";
  // Every function of the category is on the book.
  std::set<std::string> covered = {"oX_AdjustBarrier"};
  // "oX_Binary (asset)" counts as oX_Binary. For a name without a space find gives npos, and
  // substr then keeps the whole name.
  for (const TValuation& v : valuations) covered.insert(std::string(v.name).substr(0, std::string(v.name).find(' ')));
  for (const TImplied& m : implieds) covered.insert(std::string(m.name).substr(0, std::string(m.name).find(' ')));
  // Ties the two tables to the list of names, so a new function in the list fails until a deal is
  // written for it.
  EXPECT_EQ(std::set<std::string>(std::begin(kExoticNames), std::end(kExoticNames)), covered);

  const std::map<std::string, Rows> sheets = CalcSheets(book);
  std::map<std::string, double> values;  // each valuation's flag 1, for its implied twin
  for (size_t i = 0; i < valuations.size(); ++i) {
    const TValuation& v = valuations[i];
    SCOPED_TRACE(v.name);
    const auto it = sheets.find("V" + std::to_string(i));
    ASSERT_NE(sheets.end(), it);
    const Rows& rows = it->second;
    QvExoticFigures direct;
    char error[qvmod::kModuleErrorTextSize] = {};
    ASSERT_TRUE(v.direct(0, &direct, error)) << error;
    // Must hold before the loop below, which reads as many figures as the table states.
    ASSERT_EQ(static_cast<size_t>(v.figures), direct.size());
    for (int32_t k = 0; k < v.figures; ++k) {
      const std::string where = "figure " + std::to_string(k + 1);
      ExpectClose(direct[k], Number(Cell(rows, k, 0)), where + " of flag 0");
      ExpectClose(direct[k], Number(Cell(rows, k, 1)), "flag " + std::to_string(k + 1));
    }
    EXPECT_EQ("Error - the OutputFlag must be between 0 and " + std::to_string(v.figures) + ", inclusive",
              Cell(rows, 0, 2));
    // The direct answer is kept, not the host's, so the direct solver further down works from the
    // module's own value and stays independent of the workbook.
    values[v.name] = direct[0];
  }
  for (size_t i = 0; i < implieds.size(); ++i) {
    const TImplied& m = implieds[i];
    SCOPED_TRACE(m.name);
    const auto it = sheets.find("M" + std::to_string(i));
    ASSERT_NE(sheets.end(), it);
    const Rows& rows = it->second;
    double direct = 0.0;
    char error[qvmod::kModuleErrorTextSize] = {};
    ASSERT_TRUE(m.direct(values.at(m.twin), &direct, error)) << error;
    ExpectClose(direct, Number(Cell(rows, 0, 0)), "flag 0");
    ExpectClose(direct, Number(Cell(rows, 1, 0)), "flag 1");
    if (m.reprice) {
      // Used where two volatilities give the same value: the found one may differ from the twin's
      // input, so the option value is compared instead. It is held to 1e-9, tighter than the 1e-7
      // allowed for a solved input, where the solver's stopping error shows.
      EXPECT_NEAR(values.at(m.twin), m.reprice(direct), 1e-9 * std::max(1.0, values.at(m.twin))) << "repriced";
    } else {
      EXPECT_NEAR(m.solved, direct, 1e-7 * std::max(1.0, std::fabs(m.solved))) << "the input it solves for";
    }
    // The soft barrier has no flag, so its third cell holds an ordinary answer and no message.
    if (m.formula.find("{F}") != std::string::npos) {
      EXPECT_EQ("Error - the OutputFlag must be 0 or 1 for an implied value", Cell(rows, 2, 0));
    }
  }
  // The adjusted barrier: the module's, or its refusal.
  const Rows& adjust = sheets.at("Adjust");
  double barrier = 90;
  char error[qvmod::kModuleErrorTextSize] = {};
  // The barrier is passed in and out through the pointer: it enters as 90 and returns adjusted.
  // That is why it is set back to 90 before the second call.
  ASSERT_TRUE(QV_DIRECT(AdjustBarrier)(52, 101, 0.25, &barrier, error)) << error;
  EXPECT_LT(barrier, 90.0) << "a barrier below the spot moves down";
  ExpectClose(barrier, Number(Cell(adjust, 0, 0)), "oX_AdjustBarrier");
  barrier = 90;
  EXPECT_FALSE(QV_DIRECT(AdjustBarrier)(0, 101, 0.25, &barrier, error));
  // The module's text for the refused 0 must reach the cell unchanged.
  EXPECT_EQ(error, Cell(adjust, 1, 0));
}

// Codes give their message, and #VALUE! in the Function Arguments dialog; the module's
// own refusals show there too; inputs that make no deal never reach the module.
TEST_F(ExoticThroughHost, MessagesInTheCellAndInTheDialog) {
  // An empty `cell` marks a refusal whose wording is left to the module; the loop then checks only
  // that it is a message and that the dialog shows the same one.
  const struct {
    const char* formula;
    std::string cell;
    std::string dialog;
  } cases[] = {
      {"oX_Barrier(1,5,1,45000,45330,101,102,90,3,0.05,0.03,0.25,0)",
       "Error - the Style parameter must be between 1 and 4, inclusive", "#VALUE!"},
      {"oX_BinaryBarrier(29,45000,45330,101,102,90,10,0.05,0.03,0.25,0)",
       "Error - The Option Type must be between 1 and 28, inclusive", "#VALUE!"},
      {"oX_Gap(3,45000,45330,101,102,104,0.05,0.03,0.25,0)", "Error - CallPut must be either 1 or 2", "#VALUE!"},
      {"oX_Exchange(45000,45330,3,101,103,2,1.9,0.05,0.03,0.01,0.25,0.35,0.4,0)",
       "Error - ExerciseStyle must be between 1 and 2, inclusive", "#VALUE!"},
      {"oX_Asian_ARO_MC(1,45000,44946,45330,101,99.5,102,0.05,0.03,0.25,45100,0,0)",
       "Error - The number of Simulations must be greater than zero", "#VALUE!"},
      {"oX_TimeSwitch(1,45000,44946,45330,101,102,0.05,0.03,0.25,2.5,0,3,0)",
       "Error - The number of Periods must be greater than 0", "#VALUE!"},
      {"oX_Gap(1,,45330,101,102,104,0.05,0.03,0.25,0)", "Error - the ValueDate is missing", "#VALUE!"},
      {"oX_Gap(1,45000,44999,101,102,104,0.05,0.03,0.25,0)",
       "Error - the time to expiry (ValueDate to ExpiryDate) is negative", "#VALUE!"},
      {"oX_MaxMin(1,1,45000,45330,101,103,102,0.05,0.03,0.01,0.25,0.35,1.5,0)",
       "Error - the Correlation must be between -1 and 1, inclusive", "#VALUE!"},
      {"oX_Supershare(45000,45330,101,95,110,0.05,0.03,0,0)", "Error - the Volatility must be greater than zero",
       "#VALUE!"},
      {"oX_Gap(1,\"2024-13-45\",45330,101,102,104,0.05,0.03,0.25,0)",
       "Error - An invalid date value was supplied for the ValueDate: it must be a date serial number or a valid date "
       "text",
       "#VALUE!"},
      // The module's text, also in the dialog.
      {"oX_Gap(1,45000,45330,101,102,104,0.05,0.03,0.25,8)",
       "Error - the OutputFlag must be between 0 and 7, inclusive",
       "Error - the OutputFlag must be between 0 and 7, inclusive"},
      {"oX_Gap(1,45000,45330,-101,102,104,0.05,0.03,0.25,0)", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    // Every formula is evaluated twice, the second time as the Function Arguments dialog would,
    // since the same error may show as a message in the cell and as #VALUE! there.
    const std::string cell = Eval(c.formula), dialog = Eval(c.formula, "--wizard");
    if (c.cell.empty()) {
      // A refusal of the module's own: a message, the same in the dialog.
      EXPECT_EQ(0u, cell.rfind("Error - ", 0)) << cell;
      EXPECT_EQ(cell, dialog);
    } else {
      EXPECT_EQ(c.cell, cell);
      EXPECT_EQ(c.dialog, dialog);
    }
  }
}

// Faults of the module seen through the host: a time switch valued on its issue date has
// the theta of the day passing (it was -48.86 a day on a 4.74 option), the module's own
// binary value at S = X gives a volatility back, a holder-extendible deal without the
// classic critical prices and an American exchange with CarryOne < RiskFree <= CarryTwo
// are priced as the module prices them directly, and the refusals read as the system's
// words (no "inf"; no 0 +- 0 for a Monte Carlo run that never reached the money).
TEST_F(ExoticThroughHost, TheMendedOptionFaultsShowThroughTheHost) {
  QvExoticFigures direct;
  char error[qvmod::kModuleErrorTextSize] = {};
  // The 365 days from 45000 to 45365 are a time of 1.0, and four periods make 0.25 each. Issue and
  // value date coincide and the count of periods already passed is 0. The last argument asks for
  // figure 4 alone, so it comes back as direct[0].
  ASSERT_TRUE(QV_DIRECT(TimeSwitchOption)(true, 100, 100, 10, 0.25, 0.05, 0.03, 0.25, 1.0, 0, &direct, error, 4))
      << error;
  const double theta = Number(Eval("oX_TimeSwitch(1,45000,45000,45365,100,100,0.05,0.03,0.25,10,4,0,4)"));
  ExpectClose(direct[0], theta, "theta on the issue date");
  EXPECT_LT(std::fabs(theta), 1e-2);

  // Here {V} is the volatility, not an option value as in the table of implied functions. With
  // spot and strike equal, d1 is (b / v + v / 2) times the root of the time, which is the same for
  // v and 2 b / v: with b = 0.03, both 0.25 and 0.24 give 0.245.
  const std::string binary = "oX_Binary(2,1,45000,45330,101,101,10,0.05,0.03,{V},1)";
  // The valuation is nested as the first argument, so its value reaches the solver in full
  // precision.
  const double implied = Number(
      Eval("oX_Binary_Imp(" + Replace(binary, "{V}", "0.25") + ",2,1,45000,45330,101,101,10,0.05,0.03,0,0)"));
  // The lower of the two volatilities that give the value: 2 b / 0.25 at S = X.
  EXPECT_NEAR(implied, 0.06 / 0.25, 1e-9);
  // to_string keeps six decimals. This is enough only because the answer is 0.24 to within 1e-9
  // and so prints as 0.240000; a volatility with more digits would be cut and miss the tight
  // tolerance.
  ExpectClose(Number(Eval(Replace(binary, "{V}", "0.25"))),
              Number(Eval(Replace(binary, "{V}", std::to_string(implied)))), "the implied volatility's value");

  ASSERT_TRUE(QV_DIRECT(HolderExtendibleOption)(true, 100, 100, 105, 12, 0.05, 0.05, 0.25, Years(45000, 45091),
                                                Years(45000, 45182), &direct, error, 1))
      << error;
  ExpectClose(direct[0], Number(Eval("oX_Extendible(1,1,45000,45091,45182,12,100,100,105,0.05,0.05,0.25,1)")),
              "a holder-extendible never extended");
  // The rates follow in the order 0.03, 0.01, 0.05, which gives the case described above: 0.01 <
  // 0.03 <= 0.05. Both quantities are 1.
  ASSERT_TRUE(QV_DIRECT(AmericanAssetExchangeCall)(101, 103, 1, 1, 0.03, 0.01, 0.05, 0.25, 0.35, kT, 0.4, &direct,
                                                   error, 1))
      << error;
  ExpectClose(direct[0], Number(Eval("oX_Exchange(45000,45330,2,101,103,1,1,0.03,0.01,0.05,0.25,0.35,0.4,1)")),
              "an American exchange whose ratio rate is below 0");

  // A spot of 1e308 times 1000 is beyond the largest double, about 1.8e308, so a message that
  // printed the computed upper limit would read "inf". The expected text states the limits as
  // multiples of the Spot.
  EXPECT_EQ("Error - no strike between 0.001 and 1000 times the Spot gives the option value",
            Eval("oX_SoftBarrier_Imp(0.890306345086207,1,45000,45330,1e308,80,90,0.05,0.03,0.25)"));
  // With the spot at 101 and a strike of 300 no path of the run pays. rfind from position 0 tests
  // the beginning of the text only, so whatever follows the count is left open.
  EXPECT_EQ(0u, Eval("oX_Asian_ARO_MC(1,45000,44946,45330,101,99.5,300,0.05,0.03,0.25,45330,1000,0)")
                    .rfind("Error - none of the 1000 simulated paths ends in the money", 0));
}

// In the dialog a Monte Carlo run takes two simulations: its standard error is that of two
// paths, the module's own for the same run of two.
TEST_F(ExoticThroughHost, TheDialogRunsTwoSimulations) {
  // One million simulations on one fixing date would be above the limit at which the user is
  // asked, so this also shows that the dialog gets its answer without that question.
  const std::string formula = "oX_Asian_ARO_MC(1,45000,44946,45330,101,99.5,102,0.05,0.03,0.25,45090,1000000,0)";
  const std::vector<double> fixings = {45090};
  QvExoticFigures two;
  char error[qvmod::kModuleErrorTextSize] = {};
  // The direct call asks for 2 paths where the formula says 1000000; the other arguments are the
  // same.
  ASSERT_TRUE(QV_DIRECT(ArithmeticAverageRateMC)(true, kValue, kIssue, kExpiry, 101, 99.5, 102, 0.05, 0.03, 0.25, 2,
                                                 &fixings, &two, error, 0))
      << error;
  const std::vector<std::string> lines = qvtest::Lines(Eval(formula, "--wizard"));
  // Flag 0 prints one figure per line, the value and then the standard error.
  ASSERT_EQ(2u, lines.size());
  ExpectClose(two[0], Number(lines[0]), "value");
  ExpectClose(two[1], Number(lines[1]), "standard error");
}

// A look-barrier call already beyond its barrier is the partial-time lookback from the
// barrier's end, at any volatility (at 30 and 100 it showed 0); the far-reaching call of a
// volatility of 100 answers with seven finite figures and a knock-out worth nothing.
TEST_F(ExoticThroughHost, LookBarrierAtHighVolatility) {
  // The volatilities are kept as text because they are pasted into the formulas as they stand.
  for (const char* v : {"0.25", "30", "100"}) {
    SCOPED_TRACE(v);
    // The spot of 121 is already past the barrier of 120. The lookback it is compared with takes
    // 121 both as spot and as the extreme reached so far, with the same strike of 102 and the same
    // dates.
    const double in = Number(Eval(std::string("oX_LookBarrier(3,45000,45090,45330,121,102,120,0.05,0.03,") + v + ",1)"));
    const double lookback =
        Number(Eval(std::string("oX_Lookback_FXStrike(1,45000,45090,45330,121,121,102,0.05,0.03,") + v + ",1)"));
    // Rules out agreement at 0, where the relative comparison in the next line would hold for two
    // wrong answers.
    EXPECT_GT(lookback, 40.0);
    EXPECT_NEAR(lookback, in, 1e-12 * lookback);
  }
  const std::vector<std::string> figures =
      qvtest::Lines(Eval("oX_LookBarrier(4,45000,45090,45330,101,102,120,0.05,0.03,100,0)"));
  // Must hold before figures[0] is read below.
  ASSERT_EQ(7u, figures.size());
  for (const std::string& f : figures) EXPECT_TRUE(std::isfinite(Number(f))) << f;
  EXPECT_GE(Number(figures[0]), 0.0);
  EXPECT_LT(Number(figures[0]), 1e-100);
}

// Above 100,000 fixing dates x simulations the user is asked first. A host with no
// terminal to ask on answers No unless its command line says --yes: the declined run
// shows "Cancelled" at once, even for 10^9 or 2^31 - 1 paths; at the threshold nobody is
// asked.
TEST_F(ExoticThroughHost, ALongRunIsPutToTheHost) {
  const std::string question =
      "Please Confirm: You have specified a large number of simulations.  This may take a long time to process.  "
      "Are you sure you wish to continue?";
  // `asked` and `runs` are separate because --yes does both: the question is still written out,
  // with its answer, and the run goes ahead. `answer` is the text expected right after the
  // question.
  struct Case {
    int simulations;
    const char* options;
    bool asked, runs;
    const char* answer;
  } cases[] = {
      {100000, "", false, true, ""},
      {100001, "", true, false, " No (no terminal to ask on; --yes answers Yes)"},
      {100001, "--yes", true, true, " Yes (--yes)"},
      {1000000000, "", true, false, " No (no terminal to ask on; --yes answers Yes)"},
      {2147483647, "", true, false, " No (no terminal to ask on; --yes answers Yes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.simulations) + " " + c.options);
    // There is one fixing date, 45300, so the product of dates and simulations equals the
    // simulations: 100000 is at the threshold and not above it, 100001 is the first to be asked
    // about. The errors are captured apart, since the question is looked for there and the result
    // in the output.
    const qvtest::THostRun run =
        RunHost(std::string(c.options) + " eval " +
                    qvtest::Quote("oX_Asian_ASO_MC(1,45000,44946,45330,101,99.5,0.05,0.03,0.25,45300," +
                                  std::to_string(c.simulations) + ",1)"),
                qvtest::TErrors::Capture);
    // Declining is not a failure of the host: the status is 0 for cancelled runs as well.
    EXPECT_EQ(0, run.status);
    if (c.runs)
      EXPECT_GT(Number(qvtest::Lines(run.out)[0]), 0.0) << run.out;
    else
      EXPECT_EQ("Cancelled\n", run.out);
    EXPECT_EQ(c.asked, run.err.find(question + c.answer + "\n") != std::string::npos) << run.err;
  }
}

// With a user at the host's terminal the question is asked there: y runs the 100,001
// simulations, n cancels the run.
TEST_F(ExoticThroughHost, ALongRunIsAskedOnTheTerminal) {
  // Ends in "[y/n] ", which the question has only when there is a terminal to answer on.
  const std::string question =
      "Please Confirm: You have specified a large number of simulations.  This may take a long time to process.  "
      "Are you sure you wish to continue? [y/n] ";
  for (const char* typed : {"y\n", "n\n"}) {
    SCOPED_TRACE(typed);
    const qvtest::TTerminalRun run = RunHostOnTerminal(
        {"eval", "oX_Asian_ASO_MC(1,45000,44946,45330,101,99.5,0.05,0.03,0.25,45300,100001,1)"}, typed);
    // A host still waiting for an answer would not finish, so nothing after this is meaningful
    // unless it did.
    ASSERT_TRUE(run.finished) << run.screen;
    EXPECT_EQ(0, run.status);
    const size_t asked = run.screen.find(question);
    ASSERT_NE(std::string::npos, asked) << run.screen;
    // The three characters skipped are the echoed key and the line end. What remains is the result
    // line, itself ended by CR LF on a terminal, which is why the number is cut at the CR and the
    // cancelled text is compared with both.
    const std::string answer = run.screen.substr(asked + question.size() + 3);  // after the echoed y or n, CR LF
    if (typed[0] == 'y')
      EXPECT_GT(Number(answer.substr(0, answer.find('\r'))), 0.0) << run.screen;
    else
      EXPECT_EQ("Cancelled\r\n", answer);
  }
}

// The shipped example workbook calculates without a message or an error value anywhere,
// and its implied values give back the inputs of the values they are given.
TEST_F(ExoticThroughHost, ExampleWorkbookCalculates) {
  // From addin/tests/e2e_exotic.cpp the three parent steps lead to tests, then addin, then the
  // directory above it, which holds examples.
  const std::string book =
      (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "examples" / "exotics.qvb").string();
  int status = -1;
  const std::string out = Run("calc " + qvtest::Quote(book) + " --csv", &status);
  EXPECT_EQ(0, status);
  // The whole output is searched, labels included, so a label in the workbook containing the word
  // "Error" would fail this too.
  for (const char* bad : {"Error", "#N/A", "#VALUE!", "#NUM!", "Cancelled"})
    EXPECT_EQ(std::string::npos, out.find(bad)) << out;
  // The labels include the comma of the CSV output, so the number begins directly after the match.
  // They must be kept equal to the workbook's own text, and the inputs to the ones used there.
  for (const auto& [label, input] : {std::pair<std::string, double>{"its implied volatility,", 0.25},
                                     std::pair<std::string, double>{"its implied correlation,", 0.5}}) {
    // Only the first row with the label is read. The number is taken from the end of the label to
    // the end of the line, so it has to be the last column: "its implied volatility,0.25" gives
    // 0.25.
    const size_t at = out.find(label);
    ASSERT_NE(std::string::npos, at) << label;
    EXPECT_NEAR(input, Number(out.substr(at + label.size(), out.find('\n', at) - at - label.size())), 1e-9) << label;
  }
}

}  // namespace
