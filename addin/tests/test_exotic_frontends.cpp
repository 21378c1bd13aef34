// The 63 exotic option front-ends in process, against a recording fake of every export:
// what each export receives (flags, codes, year fractions of days x 1/365, the argument
// order of the module and the fixing dates), what the cell shows of the module's answer,
// the failure paths and the Monte Carlo confirmation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ExoticFrame.h"
#include "ExoticEntries.h"
#include "ExoticRecorder.h"
#include "test_readers_sheet.h"

namespace {

using exotictest::g_answer;
using exotictest::g_received;
using qvxll::CXlValue;
using readertest::FakeSheet;
using Args = std::vector<std::string>;

// Serial dates: value, issue (54 days before), a date in between (90 days after the value
// date), expiry (330 days after) and a later expiry (360 days after). None of these day
// counts gives the same double multiplied by 1/365 as divided by 365, so the fractions
// below tell the two apart.
constexpr double kValue = 45000, kIssue = 44946, kMid = 45090, kExpiry = 45330, kLater = 45360;
constexpr double kPerDay = 0.0027397260273972603;

std::string B(bool b) { return b ? "true" : "false"; }
std::string I(int32_t n) { return "i" + std::to_string(n); }
std::string D(double d) { return exotictest::Text(d); }
// The year fraction of a number of days, as the front-ends must form it.
std::string Y(double days) { return D(days * kPerDay); }

const std::string kT = Y(kExpiry - kValue);      // ValueDate to ExpiryDate
const std::string kTA = Y(kExpiry - kIssue);     // IssueDate to ExpiryDate
const std::string kTM = Y(kMid - kValue);        // ValueDate to the date in between
const std::string kTL = Y(kLater - kValue);      // ValueDate to the later expiry

TEST(ExoticYearFractions, MultipliedNotDivided) {
  for (double days : {kExpiry - kValue, kExpiry - kIssue, kMid - kValue, kLater - kValue})
    EXPECT_NE(days * kPerDay, days / 365.0) << days << " days would not tell the two apart";
  EXPECT_EQ((kExpiry - kValue) * kPerDay, quorvane::exotic::YearFraction(kValue, kExpiry));
  EXPECT_EQ(0.0, quorvane::exotic::YearFraction(kValue, kValue));
  EXPECT_EQ(-(kExpiry - kValue) * kPerDay, quorvane::exotic::YearFraction(kExpiry, kValue));
}

// The letters an entry's parameters stand for: B a double, J a whole number, and either R
// or P an Excel value.
template <class T>
constexpr char Letter() {
  static_assert(std::is_same<T, double>::value || std::is_same<T, int32_t>::value || std::is_same<T, XLOPER*>::value,
                "an entry takes doubles, whole numbers and Excel values");
  return std::is_same<T, double>::value ? 'B' : std::is_same<T, int32_t>::value ? 'J' : 'X';
}
template <class... A>
std::string Signature(XLOPER* (*)(A...)) {
  return std::string("R") + std::string{Letter<A>()...};
}

using readertest::Returned;
using recordtest::TRefusal;

class ExoticFrontEnds : public exotictest::ExoticModuleFake {
 protected:
  void SetUp() override {
    ExoticModuleFake::SetUp();
    // FixDates in A1:A5: the expiry, the day before issue, the value date twice, the issue.
    sheet.PutRows(0, 0, {{readertest::Num(kExpiry)}, {readertest::Num(kIssue - 1)}, {readertest::Num(kValue)},
                         {readertest::Num(kValue)}, {readertest::Num(kIssue)}});
    fix = FakeSheet::Ref(0, 0, 4, 0);
  }

  // A column of numbers, a number, or a text, as one line.
  static std::string Shown(const CXlValue& v) {
    if (v.IsNumber()) return D(v.AsNumber());
    if (v.IsError()) return qvxll::ErrorText(v.ErrorCode());
    if (v.IsText()) return v.AsText();
    if (!v.IsArray()) return "?";
    std::string out = "[";
    for (int32_t r = 0; r < v.Rows(); ++r) out += (r ? "," : "") + Shown(v.Cell(r, 0));
    return out + "]" + (v.Cols() == 1 ? "" : "x" + std::to_string(v.Cols()));
  }

  // Each refusal with the dialog closed and open.
  template <std::size_t N>
  void ExpectRefused(const TRefusal (&cases)[N]) {
    recordtest::ExpectRefused<exotictest::TExoticFake>(sheet, cases);
  }

  FakeSheet sheet;
  CXlValue vd{kValue}, id{kIssue}, md{kMid}, ed{kExpiry}, ld{kLater}, fix;
};

struct TPassCase {
  const char* function;
  std::string signature;
  std::function<XLOPER*()> call;
  const char* exportName;
  Args args;
  std::vector<double> fixings = {};  // when the export takes the fixing dates
  bool fixingDates = false;
};

// Every function: the export it calls and every argument that export receives, in the
// module's order. Output flags are 5 throughout (passed on unread), option values 7.5.
TEST_F(ExoticFrontEnds, EachFunctionPassesWhatItsExportTakes) {
  const std::string sims = I(2000);
  const TPassCase cases[] = {
      // ---- closed-form Asians
      {"oX_Asian_Levy", Signature(oX_Asian_Levy),
       [&] { return oX_Asian_Levy(1, &vd, &id, &ed, 101, 99.5, 102, 0.05, 0.03, 0.25, 5); }, "LevyAAO",
       {B(true), D(101), D(99.5), D(102), kTA, kT, D(0.05), D(0.03), D(0.25), I(5)}},
      {"oX_Asian_GAR1", Signature(oX_Asian_GAR1),
       [&] { return oX_Asian_GAR1(2, &vd, &id, &ed, 101, 99.5, 102, 0.05, 0.03, 0.25, 5); },
       "ContinuousGeometricAvgSpot",
       {B(false), D(101), D(99.5), D(102), kTA, kT, D(0.05), D(0.03), D(0.25), I(5)}},
      {"oX_Asian_Levy_Imp", Signature(oX_Asian_Levy_Imp),
       [&] { return oX_Asian_Levy_Imp(7.5, 1, &vd, &id, &ed, 101, 99.5, 102, 0.05, 0.03, 0.25, 5); }, "LevyAAOImp",
       {B(true), D(101), D(99.5), D(102), kTA, kT, D(0.05), D(0.03), D(0.25), D(7.5), "*0", I(5)}},
      {"oX_Asian_TW", Signature(oX_Asian_TW),
       [&] { return oX_Asian_TW(1, &vd, &id, &md, &ed, 101, 99.5, 102, 0.05, 0.03, 0.25, 5); },
       "TurnbullWakemanAAO",
       {B(true), D(101), D(99.5), D(102), Y(kExpiry - kMid), kT, D(0.05), D(0.03), D(0.25), I(5)}},
      {"oX_Asian_TW_Imp", Signature(oX_Asian_TW_Imp),
       [&] { return oX_Asian_TW_Imp(7.5, 2, &vd, &id, &md, &ed, 101, 99.5, 102, 0.05, 0.03, 0.25, 5); },
       "TurnbullWakemanAAOImp",
       {B(false), D(101), D(99.5), D(102), Y(kExpiry - kMid), kT, D(0.05), D(0.03), D(0.25), D(7.5), "*0", I(5)}},
      {"oX_Asian_Curran", Signature(oX_Asian_Curran),
       [&] { return oX_Asian_Curran(1, &vd, &md, &ed, 0.02, 12, 101, 102, 0.05, 0.03, 0.25, 5); }, "CurranAAO",
       {B(true), D(101), D(102), D(0.05), D(0.03), D(0.25), kT, kTM, D(0.02), I(12), I(5)}},
      {"oX_Asian_Curran_Imp", Signature(oX_Asian_Curran_Imp),
       [&] { return oX_Asian_Curran_Imp(7.5, 1, &vd, &md, &ed, 0.02, 12, 101, 102, 0.05, 0.03, 0.25, 5); },
       "CurranAAOImp",
       {B(true), D(101), D(102), D(0.05), D(0.03), D(0.25), kT, kTM, D(0.02), I(12), D(7.5), "*0", I(5)}},
      {"oX_Asian_GAR2", Signature(oX_Asian_GAR2),
       [&] { return oX_Asian_GAR2(1, &vd, &id, &ed, 101, 99.5, 102, 0.05, 0.03, 0.25, &fix, 5); },
       "DiscreteGeometricAvgSpot",
       {B(true), D(kIssue), D(kValue), D(kExpiry), D(101), D(99.5), D(102), D(0.05), D(0.03), D(0.25), I(5)},
       {kIssue, kValue, kExpiry}, true},
      {"oX_Asian_GAR2_Imp", Signature(oX_Asian_GAR2_Imp),
       [&] { return oX_Asian_GAR2_Imp(7.5, 1, &vd, &id, &ed, 101, 99.5, 102, 0.05, 0.03, 0.25, &fix, 5); },
       "DiscreteGeometricAvgSpotImp",
       {B(true), D(kIssue), D(kValue), D(kExpiry), D(101), D(99.5), D(102), D(0.05), D(0.03), D(0.25), D(7.5), "*0",
        I(5)},
       {kIssue, kValue, kExpiry}, true},
      {"oX_Asian_GAS1", Signature(oX_Asian_GAS1),
       [&] { return oX_Asian_GAS1(1, &vd, &id, &ed, 101, 99.5, 0.05, 0.03, 0.25, 4, &fix, 5); },
       "DiscreteGeometricAvgStrike",
       {B(true), D(kIssue), D(kValue), D(kExpiry), D(101), D(99.5), D(0.05), D(0.03), D(0.25), I(4), I(5)},
       {kValue, kExpiry}, true},
      {"oX_Asian_GAS1_Imp", Signature(oX_Asian_GAS1_Imp),
       [&] { return oX_Asian_GAS1_Imp(7.5, 1, &vd, &id, &ed, 101, 99.5, 0.05, 0.03, 0.25, 4, 5, &fix); },
       "DiscreteGeometricAvgStrikeImp",
       {B(true), D(kIssue), D(kValue), D(kExpiry), D(101), D(99.5), D(0.05), D(0.03), D(0.25), I(4), D(7.5), "*0",
        I(5)},
       {kValue, kExpiry}, true},
      // ---- Monte Carlo Asians: ValueDate first, the fixing dates as read
      {"oX_Asian_ARO_MC", Signature(oX_Asian_ARO_MC),
       [&] { return oX_Asian_ARO_MC(1, &vd, &id, &ed, 101, 99.5, 102, 0.05, 0.03, 0.25, &fix, 2000, 5); },
       "ArithmeticAverageRateMC",
       {B(true), D(kValue), D(kIssue), D(kExpiry), D(101), D(99.5), D(102), D(0.05), D(0.03), D(0.25), sims, I(5)},
       {kExpiry, kIssue - 1, kValue, kValue, kIssue}, true},
      {"oX_Asian_ASO_MC", Signature(oX_Asian_ASO_MC),
       [&] { return oX_Asian_ASO_MC(2, &vd, &id, &ed, 101, 99.5, 0.05, 0.03, 0.25, &fix, 2000, 5); },
       "ArithmeticAverageStrikeMC",
       {B(false), D(kValue), D(kIssue), D(kExpiry), D(101), D(99.5), D(0.05), D(0.03), D(0.25), sims, I(5)},
       {kExpiry, kIssue - 1, kValue, kValue, kIssue}, true},
      // ---- barriers
      {"oX_Barrier", Signature(oX_Barrier),
       [&] { return oX_Barrier(1, 2, 1, &vd, &ed, 101, 102, 90, 3, 0.05, 0.03, 0.25, 5); }, "StandardBarrierOption",
       {B(true), B(true), B(false), B(true), D(101), D(102), D(90), D(3), D(0.05), D(0.03), D(0.25), kT, I(5)}},
      {"oX_DoubleBarrier", Signature(oX_DoubleBarrier),
       [&] { return oX_DoubleBarrier(2, 1, &vd, &ed, 101, 102, 80, 120, 0.05, 0.03, 0.25, 0.1, -0.1, 5); },
       "DoubleBarrierOption",
       {B(false), B(true), D(101), D(102), D(80), D(120), D(0.05), D(0.03), D(0.25), kT, D(0.1), D(-0.1), I(5)}},
      {"oX_SoftBarrier", Signature(oX_SoftBarrier),
       [&] { return oX_SoftBarrier(3, &vd, &ed, 101, 102, 80, 90, 0.05, 0.03, 0.25, 5); }, "SoftBarrierOption",
       {B(false), B(true), D(101), D(102), D(80), D(90), D(0.05), D(0.03), D(0.25), kT, I(5)}},
      {"oX_SoftBarrier_Imp", Signature(oX_SoftBarrier_Imp),
       [&] { return oX_SoftBarrier_Imp(7.5, 4, &vd, &ed, 101, 80, 90, 0.05, 0.03, 0.25); }, "SoftBarrierOptionImp",
       {B(false), B(false), D(101), D(80), D(90), D(0.05), D(0.03), D(0.25), kT, D(7.5), "*0"}},
      {"oX_AdjustBarrier", Signature(oX_AdjustBarrier), [&] { return oX_AdjustBarrier(52, 101, 90, 0.25); },
       "AdjustBarrier", {I(52), D(101), D(0.25), "*90"}},
      {"oX_LookBarrier", Signature(oX_LookBarrier),
       [&] { return oX_LookBarrier(1, &vd, &md, &ed, 101, 102, 90, 0.05, 0.03, 0.25, 5); }, "LookBarrierOption",
       {B(true), B(true), D(101), D(102), D(90), D(0.05), D(0.03), D(0.25), kTM, kT, I(5)}},
      // ---- binaries
      {"oX_Gap", Signature(oX_Gap), [&] { return oX_Gap(1, &vd, &ed, 101, 102, 104, 0.05, 0.03, 0.25, 5); },
       "GapOption", {B(true), D(101), D(102), D(104), D(0.05), D(0.03), D(0.25), kT, I(5)}},
      {"oX_Gap_Imp", Signature(oX_Gap_Imp),
       [&] { return oX_Gap_Imp(7.5, 2, &vd, &ed, 101, 102, 104, 0.05, 0.03, 0.25, 5); }, "GapOptionImp",
       {B(false), D(101), D(102), D(104), D(0.05), D(0.03), D(0.25), kT, D(7.5), "*0", I(5)}},
      {"oX_Binary", Signature(oX_Binary), [&] { return oX_Binary(1, 1, &vd, &ed, 101, 102, 10, 0.05, 0.03, 0.25, 5); },
       "CashOrNothingOption", {B(true), D(101), D(102), D(10), D(0.05), D(0.03), D(0.25), kT, I(5)}},
      {"oX_Binary (asset)", Signature(oX_Binary),
       [&] { return oX_Binary(2, 2, &vd, &ed, 101, 102, 10, 0.05, 0.03, 0.25, 5); }, "AssetOrNothingOption",
       {B(false), D(101), D(102), D(0.05), D(0.03), D(0.25), kT, I(5)}},
      {"oX_Binary_Imp", Signature(oX_Binary_Imp),
       [&] { return oX_Binary_Imp(7.5, 1, 2, &vd, &ed, 101, 102, 10, 0.05, 0.03, 0.25, 5); },
       "CashOrNothingOptionImp", {B(false), D(101), D(102), D(10), D(0.05), D(0.03), D(0.25), kT, D(7.5), "*0", I(5)}},
      {"oX_Binary_Imp (asset)", Signature(oX_Binary_Imp),
       [&] { return oX_Binary_Imp(7.5, 2, 1, &vd, &ed, 101, 102, 10, 0.05, 0.03, 0.25, 5); },
       "AssetOrNothingOptionImp", {B(true), D(101), D(102), D(0.05), D(0.03), D(0.25), kT, D(7.5), "*0", I(5)}},
      {"oX_TwoAssetCashOrNothing", Signature(oX_TwoAssetCashOrNothing),
       [&] {
         return oX_TwoAssetCashOrNothing(1, 2, &vd, &ed, 101, 103, 102, 104, 10, 0.05, 0.03, 0.01, 0.25, 0.35, 0.4, 5);
       },
       "TwoAssetCashOrNothingOption",
       {B(true), B(false), D(101), D(103), D(102), D(104), D(10), D(0.05), D(0.03), D(0.01), D(0.25), D(0.35), kT,
        D(0.4), I(5)}},
      {"oX_TwoAssetCashOrNothing_Imp", Signature(oX_TwoAssetCashOrNothing_Imp),
       [&] {
         return oX_TwoAssetCashOrNothing_Imp(7.5, 2, 1, &vd, &ed, 101, 103, 102, 104, 10, 0.05, 0.03, 0.01, 0.25, 0.35,
                                             0.4, 5);
       },
       "TwoAssetCashOrNothingOptionImp",
       {B(false), B(true), D(101), D(103), D(102), D(104), D(10), D(0.05), D(0.03), D(0.01), D(0.25), D(0.35), kT,
        D(0.4), D(7.5), "*0", I(5)}},
      {"oX_Supershare", Signature(oX_Supershare),
       [&] { return oX_Supershare(&vd, &ed, 101, 95, 110, 0.05, 0.03, 0.25, 5); }, "SupershareOption",
       {D(101), D(95), D(110), D(0.05), D(0.03), D(0.25), kT, I(5)}},
      {"oX_Supershare_Imp", Signature(oX_Supershare_Imp),
       [&] { return oX_Supershare_Imp(7.5, &vd, &ed, 101, 95, 110, 0.05, 0.03, 0.25, 5); }, "SupershareOptionImp",
       {D(101), D(95), D(110), D(0.05), D(0.03), D(0.25), kT, D(7.5), "*0", I(5)}},
      {"oX_BinaryBarrier", Signature(oX_BinaryBarrier),
       [&] { return oX_BinaryBarrier(1, &vd, &ed, 101, 102, 90, 10, 0.05, 0.03, 0.25, 5); },
       "CashBinaryBarrierOption",
       {B(true), B(false), B(false), B(false), B(true), D(101), D(102), D(90), D(10), D(0.05), D(0.03), D(0.25), kT,
        I(5)}},
      {"oX_BinaryBarrier (asset)", Signature(oX_BinaryBarrier),
       [&] { return oX_BinaryBarrier(28, &vd, &ed, 101, 102, 110, 10, 0.05, 0.03, 0.25, 5); },
       "AssetBinaryBarrierOption",
       {B(false), B(false), B(false), B(true), B(false), D(101), D(102), D(110), D(0.05), D(0.03), D(0.25), kT, I(5)}},
      // ---- choosers, exchange, extendible, option on option
      {"oX_Chooser_Smpl", Signature(oX_Chooser_Smpl),
       [&] { return oX_Chooser_Smpl(&vd, &md, &ed, 101, 102, 0.05, 0.03, 0.25, 5); }, "SimpleChooserOption",
       {D(101), D(102), D(0.05), D(0.03), D(0.25), kTM, kT, I(5)}},
      {"oX_Chooser_Smpl_Imp", Signature(oX_Chooser_Smpl_Imp),
       [&] { return oX_Chooser_Smpl_Imp(7.5, &vd, &md, &ed, 101, 102, 0.05, 0.03, 0.25, 5); },
       "SimpleChooserOptionImp", {D(101), D(102), D(0.05), D(0.03), D(0.25), kTM, kT, D(7.5), "*0", I(5)}},
      {"oX_Chooser_Cmplx", Signature(oX_Chooser_Cmplx),
       [&] { return oX_Chooser_Cmplx(&vd, &md, &ed, &ld, 101, 102, 98, 0.05, 0.03, 0.25, 5); },
       "ComplexChooserOption", {D(101), D(102), D(98), D(0.05), D(0.03), D(0.25), kTM, kT, kTL, I(5)}},
      {"oX_Chooser_Cmplx_Imp", Signature(oX_Chooser_Cmplx_Imp),
       [&] { return oX_Chooser_Cmplx_Imp(7.5, &vd, &md, &ld, &ed, 101, 102, 98, 0.05, 0.03, 0.25, 5); },
       "ComplexChooserOptionImp",
       {D(101), D(102), D(98), D(0.05), D(0.03), D(0.25), kTM, kTL, kT, D(7.5), "*0", I(5)}},
      {"oX_Exchange", Signature(oX_Exchange),
       [&] { return oX_Exchange(&vd, &ed, 1, 101, 103, 2, 3, 0.05, 0.03, 0.01, 0.25, 0.35, 0.4, 5); },
       "EuropeanAssetExchangeCall",
       {D(101), D(103), D(2), D(3), D(0.05), D(0.03), D(0.01), D(0.25), D(0.35), kT, D(0.4), I(5)}},
      {"oX_Exchange (American)", Signature(oX_Exchange),
       [&] { return oX_Exchange(&vd, &ed, 2, 101, 103, 2, 3, 0.05, 0.03, 0.01, 0.25, 0.35, 0.4, 5); },
       "AmericanAssetExchangeCall",
       {D(101), D(103), D(2), D(3), D(0.05), D(0.03), D(0.01), D(0.25), D(0.35), kT, D(0.4), I(5)}},
      {"oX_Exchange_Imp", Signature(oX_Exchange_Imp),
       [&] { return oX_Exchange_Imp(7.5, &vd, &ed, 1, 101, 103, 2, 3, 0.05, 0.03, 0.01, 0.25, 0.35, 0.4, 5); },
       "EuropeanAssetExchangeCallImp",
       {D(101), D(103), D(2), D(3), D(0.05), D(0.03), D(0.01), D(0.25), D(0.35), kT, D(0.4), D(7.5), "*0", I(5)}},
      {"oX_Exchange_Imp (American)", Signature(oX_Exchange_Imp),
       [&] { return oX_Exchange_Imp(7.5, &vd, &ed, 2, 101, 103, 2, 3, 0.05, 0.03, 0.01, 0.25, 0.35, 0.4, 5); },
       "AmericanAssetExchangeCallImp",
       {D(101), D(103), D(2), D(3), D(0.05), D(0.03), D(0.01), D(0.25), D(0.35), kT, D(0.4), D(7.5), "*0", I(5)}},
      {"oX_Extendible", Signature(oX_Extendible),
       [&] { return oX_Extendible(1, 1, &vd, &ed, &ld, 1.25, 101, 102, 105, 0.05, 0.03, 0.25, 5); },
       "HolderExtendibleOption",
       {B(true), D(101), D(102), D(105), D(1.25), D(0.05), D(0.03), D(0.25), kT, kTL, I(5)}},
      {"oX_Extendible (writer)", Signature(oX_Extendible),
       [&] { return oX_Extendible(2, 2, &vd, &ed, &ld, 1.25, 101, 102, 105, 0.05, 0.03, 0.25, 5); },
       "WriterExtendibleOption", {B(false), D(101), D(102), D(105), D(0.05), D(0.03), D(0.25), kT, kTL, I(5)}},
      {"oX_OptionOnOption", Signature(oX_OptionOnOption),
       [&] { return oX_OptionOnOption(1, 2, &vd, &ed, &ld, 101, 100, 110, 0.05, 0.03, 0.25, 5); }, "OptionOnOption",
       {B(true), B(false), D(101), D(110), D(100), D(0.05), D(0.03), D(0.25), kT, kTL, I(5)}},
      {"oX_OptionOnOption_Imp", Signature(oX_OptionOnOption_Imp),
       [&] { return oX_OptionOnOption_Imp(7.5, 2, 1, &vd, &ed, &ld, 101, 100, 110, 0.05, 0.03, 0.25, 5); },
       "OptionOnOptionImp",
       {B(false), B(true), D(101), D(110), D(100), D(0.05), D(0.03), D(0.25), kT, kTL, D(7.5), "*0", I(5)}},
      // ---- currency-linked: AssetVolatility before RateVolatility, exchange rates moved
      {"oX_ForeignEquity", Signature(oX_ForeignEquity),
       [&] { return oX_ForeignEquity(1, 2, 1.4, &vd, &ed, 101, 102, 0.05, 0.02, 0.1, 0.3, 0.4, 5); },
       "ForeignEquityOption",
       {B(true), B(false), D(101), D(102), D(0.05), D(1.4), D(0.02), D(0.3), D(0.1), kT, D(0.4), I(5)}},
      {"oX_ForeignEquity_Imp", Signature(oX_ForeignEquity_Imp),
       [&] { return oX_ForeignEquity_Imp(7.5, 1, 2, 1.4, &vd, &ed, 101, 102, 0.05, 0.02, 0.1, 0.3, 0.4, 5); },
       "ForeignEquityOptionImp",
       {B(true), B(false), D(101), D(102), D(0.05), D(1.4), D(0.02), D(0.3), D(0.1), kT, D(0.4), D(7.5), "*0", I(5)}},
      {"oX_Quanto", Signature(oX_Quanto),
       [&] { return oX_Quanto(1, 1, 1.5, 1.2, &vd, &ed, 101, 102, 0.05, 0.04, 0.02, 0.1, 0.3, 0.4, 5); }, "Quanto",
       {B(true), B(true), D(101), D(102), D(0.05), D(0.04), D(0.02), D(0.3), D(0.1), kT, D(0.4), D(1.2), D(1.5),
        I(5)}},
      {"oX_Quanto_Imp", Signature(oX_Quanto_Imp),
       [&] { return oX_Quanto_Imp(7.5, 2, 1, 1.5, 1.2, &vd, &ed, 101, 102, 0.05, 0.04, 0.02, 0.1, 0.3, 0.4, 5); },
       "QuantoImp",
       {B(false), B(true), D(101), D(102), D(0.05), D(0.04), D(0.02), D(0.3), D(0.1), kT, D(0.4), D(1.2), D(1.5),
        D(7.5), "*0", I(5)}},
      {"oX_EquityLinkedForEx", Signature(oX_EquityLinkedForEx),
       [&] { return oX_EquityLinkedForEx(1, 2, 1.4, &vd, &ed, 101, 1.3, 0.05, 0.04, 0.02, 0.1, 0.3, 0.4, 5); },
       "EquityLinkedForExOption",
       {B(true), B(false), D(101), D(1.3), D(0.05), D(0.04), D(0.02), D(0.3), D(0.1), kT, D(0.4), D(1.4), I(5)}},
      {"oX_EquityLinkedForEx_Imp", Signature(oX_EquityLinkedForEx_Imp),
       [&] {
         return oX_EquityLinkedForEx_Imp(7.5, 1, 1, 1.4, &vd, &ed, 101, 1.3, 0.05, 0.04, 0.02, 0.1, 0.3, 0.4, 5);
       },
       "EquityLinkedForExOptionImp",
       {B(true), B(true), D(101), D(1.3), D(0.05), D(0.04), D(0.02), D(0.3), D(0.1), kT, D(0.4), D(1.4), D(7.5),
        "*0", I(5)}},
      {"oX_TakeOverForEx", Signature(oX_TakeOverForEx),
       [&] { return oX_TakeOverForEx(1000, 900, 1.4, &vd, &ed, 1.3, 0.05, 0.04, 0.1, 0.3, 0.4, 5); },
       "TakeoverForExCallOption",
       {D(1000), D(1.3), D(900), D(0.05), D(0.04), D(0.3), D(0.1), kT, D(0.4), D(1.4), I(5)}},
      {"oX_TakeOverForEx_Imp", Signature(oX_TakeOverForEx_Imp),
       [&] { return oX_TakeOverForEx_Imp(7.5, 1000, 900, 1.4, &vd, &ed, 1.3, 0.05, 0.04, 0.1, 0.3, 0.4, 5); },
       "TakeoverForExCallOptionImp",
       {D(1000), D(1.3), D(900), D(0.05), D(0.04), D(0.3), D(0.1), kT, D(0.4), D(1.4), D(7.5), "*0", I(5)}},
      // ---- lookbacks: a lookback start on the value date is the full period
      {"oX_Lookback_FXStrike", Signature(oX_Lookback_FXStrike),
       [&] { return oX_Lookback_FXStrike(1, &vd, &vd, &ed, 101, 120, 100, 0.05, 0.03, 0.25, 5); },
       "FixedStrikeLookbackOption", {B(true), D(101), D(100), D(120), D(0.05), D(0.03), D(0.25), kT, I(5)}},
      {"oX_Lookback_FXStrike (partial)", Signature(oX_Lookback_FXStrike),
       [&] { return oX_Lookback_FXStrike(2, &vd, &md, &ed, 101, 120, 100, 0.05, 0.03, 0.25, 5); },
       "PartialTimeFixedStrikeLookbackOption", {B(false), D(101), D(100), D(0.05), D(0.03), D(0.25), kT, kTM, I(5)}},
      {"oX_Lookback_FXStrike_Imp", Signature(oX_Lookback_FXStrike_Imp),
       [&] { return oX_Lookback_FXStrike_Imp(7.5, 1, &vd, &id, &ed, 101, 120, 100, 0.05, 0.03, 0.25, 5); },
       "FixedStrikeLookbackOptionImp",
       {B(true), D(101), D(100), D(120), D(0.05), D(0.03), D(0.25), kT, D(7.5), "*0", I(5)}},
      {"oX_Lookback_FXStrike_Imp (partial)", Signature(oX_Lookback_FXStrike_Imp),
       [&] { return oX_Lookback_FXStrike_Imp(7.5, 1, &vd, &md, &ed, 101, 120, 100, 0.05, 0.03, 0.25, 5); },
       "PartialTimeFixedStrikeLookbackOptionImp",
       {B(true), D(101), D(100), D(0.05), D(0.03), D(0.25), kT, kTM, D(7.5), "*0", I(5)}},
      {"oX_Lookback_FLStrike", Signature(oX_Lookback_FLStrike),
       [&] { return oX_Lookback_FLStrike(1, &vd, &ed, &ed, 101, 95, 0.05, 0.03, 0.25, 5); },
       "FloatingStrikeLookbackOption", {B(true), D(101), D(95), D(0.05), D(0.03), D(0.25), kT, I(5)}},
      {"oX_Lookback_FLStrike (partial)", Signature(oX_Lookback_FLStrike),
       [&] { return oX_Lookback_FLStrike(2, &vd, &md, &ed, 101, 95, 0.05, 0.03, 0.25, 5); },
       "PartialTimeFloatingStrikeLookbackOption",
       {B(false), D(101), D(95), D(0.05), D(0.03), D(0.25), kT, kTM, D(1), I(5)}},
      {"oX_ExtremeSpread", Signature(oX_ExtremeSpread),
       [&] { return oX_ExtremeSpread(1, 2, &vd, &ed, &md, 101, 95, 108, 0.05, 0.03, 0.25, 5); },
       "ExtremeSpreadOption",
       {B(true), B(false), D(101), D(95), D(108), D(0.05), D(0.03), D(0.25), kTM, kT, I(5)}},
      // ---- two-asset: T before the correlation
      {"oX_MaxMin", Signature(oX_MaxMin),
       [&] { return oX_MaxMin(1, 2, &vd, &ed, 101, 103, 102, 0.05, 0.03, 0.01, 0.25, 0.35, 0.4, 5); },
       "MaxMinOption",
       {B(true), B(false), D(101), D(103), D(102), D(0.05), D(0.03), D(0.01), D(0.25), D(0.35), kT, D(0.4), I(5)}},
      {"oX_MaxMin_Imp", Signature(oX_MaxMin_Imp),
       [&] { return oX_MaxMin_Imp(7.5, 2, 1, &vd, &ed, 101, 103, 102, 0.05, 0.03, 0.01, 0.25, 0.35, 0.4, 5); },
       "MaxMinOptionImp",
       {B(false), B(true), D(101), D(103), D(102), D(0.05), D(0.03), D(0.01), D(0.25), D(0.35), kT, D(0.4), D(7.5),
        "*0", I(5)}},
      {"oX_FuturesSpread", Signature(oX_FuturesSpread),
       [&] { return oX_FuturesSpread(1, &vd, &ed, 101, 95, 4, 0.05, 0.25, 0.35, 0.4, 5); }, "FuturesSpreadOption",
       {B(true), D(101), D(95), D(4), D(0.05), D(0.25), D(0.35), kT, D(0.4), I(5)}},
      {"oX_FuturesSpread_Imp", Signature(oX_FuturesSpread_Imp),
       [&] { return oX_FuturesSpread_Imp(7.5, 2, &vd, &ed, 101, 95, 4, 0.05, 0.25, 0.35, 0.4, 5); },
       "FuturesSpreadOptionImp", {B(false), D(101), D(95), D(4), D(0.05), D(0.25), D(0.35), kT, D(0.4), D(7.5), "*0",
                                  I(5)}},
      {"oX_TwoAssetCorrelation", Signature(oX_TwoAssetCorrelation),
       [&] { return oX_TwoAssetCorrelation(1, &vd, &ed, 101, 103, 102, 104, 0.05, 0.03, 0.01, 0.25, 0.35, 0.4, 5); },
       "TwoAssetCorrelationOption",
       {B(true), D(101), D(103), D(102), D(104), D(0.05), D(0.03), D(0.01), D(0.25), D(0.35), kT, D(0.4), I(5)}},
      {"oX_TwoAssetCorrelation_Imp", Signature(oX_TwoAssetCorrelation_Imp),
       [&] {
         return oX_TwoAssetCorrelation_Imp(7.5, 2, &vd, &ed, 101, 103, 102, 104, 0.05, 0.03, 0.01, 0.25, 0.35, 0.4, 5);
       },
       "TwoAssetCorrelationOptionImp",
       {B(false), D(101), D(103), D(102), D(104), D(0.05), D(0.03), D(0.01), D(0.25), D(0.35), kT, D(0.4), D(7.5),
        "*0", I(5)}},
      // ---- forward start, ratchet, time switch, executive stock options
      {"oX_ExecStockOptn", Signature(oX_ExecStockOptn),
       [&] { return oX_ExecStockOptn(1, &vd, &ed, 101, 102, 0.05, 0.03, 0.25, 0.15, 5); }, "ExecutiveStockOption",
       {B(true), D(101), D(102), D(0.05), D(0.03), D(0.25), kT, D(0.15), I(5)}},
      {"oX_ExecStockOptn_Imp", Signature(oX_ExecStockOptn_Imp),
       [&] { return oX_ExecStockOptn_Imp(7.5, 2, &vd, &ed, 101, 102, 0.05, 0.03, 0.25, 0.15, 5); },
       "ExecutiveStockOptionImp", {B(false), D(101), D(102), D(0.05), D(0.03), D(0.25), kT, D(0.15), D(7.5), "*0",
                                   I(5)}},
      {"oX_ForwardStart", Signature(oX_ForwardStart),
       [&] { return oX_ForwardStart(1, &vd, &md, &ed, 101, 1.1, 0.05, 0.03, 0.25, 5); }, "ForwardStartOption",
       {B(true), D(101), D(1.1), D(0.05), D(0.03), D(0.25), kTM, kT, I(5)}},
      {"oX_ForwardStart_Imp", Signature(oX_ForwardStart_Imp),
       [&] { return oX_ForwardStart_Imp(7.5, 1, &vd, &vd, &ed, 101, 1.1, 0.05, 0.03, 0.25, 5); },
       "ForwardStartOptionImp", {B(true), D(101), D(1.1), D(0.05), D(0.03), D(0.25), D(0), kT, D(7.5), "*0", I(5)}},
      {"oX_Ratchet", Signature(oX_Ratchet),
       [&] { return oX_Ratchet(1, &vd, &ed, 101, 1.1, 0.05, 0.03, 0.25, 4, 5); }, "RatchetOption",
       {B(true), D(101), D(1.1), D(0.05), D(0.03), D(0.25), kT, I(4), I(5)}},
      {"oX_Ratchet_Imp", Signature(oX_Ratchet_Imp),
       [&] { return oX_Ratchet_Imp(7.5, 2, &vd, &ed, 101, 1.1, 0.05, 0.03, 0.25, 4, 5); }, "RatchetOptionImp",
       {B(false), D(101), D(1.1), D(0.05), D(0.03), D(0.25), kT, I(4), D(7.5), "*0", I(5)}},
      {"oX_TimeSwitch", Signature(oX_TimeSwitch),
       [&] { return oX_TimeSwitch(1, &vd, &id, &ed, 101, 102, 0.05, 0.03, 0.25, 2.5, 4, 3, 5); }, "TimeSwitchOption",
       {B(true), D(101), D(102), D(2.5), D((kExpiry - kIssue) * kPerDay / 4), D(0.05), D(0.03), D(0.25), kT, I(3),
        I(5)}},
      {"oX_TimeSwitch_Imp", Signature(oX_TimeSwitch_Imp),
       [&] { return oX_TimeSwitch_Imp(7.5, 2, &vd, &id, &ed, 101, 102, 0.05, 0.03, 0.25, 2.5, 4, 3, 5); },
       "TimeSwitchOptionImp",
       {B(false), D(101), D(102), D(2.5), D((kExpiry - kIssue) * kPerDay / 4), D(0.05), D(0.03), D(0.25), kT, I(3),
        D(7.5), "*0", I(5)}},
  };
  std::set<std::string> functions;
  for (const TPassCase& c : cases) {
    SCOPED_TRACE(c.function);
    const std::string name = std::string(c.function).substr(0, std::string(c.function).find(' '));
    functions.insert(name);
    const quorvane::TFunctionRow* row = quorvane::FindRow(name.c_str());
    ASSERT_NE(nullptr, row);
    // The entry takes what its registration row says it takes.
    std::string type = row->record.typeText;
    for (char& letter : type)
      if (letter == 'P') letter = 'R';
    std::string signature = c.signature;
    for (size_t i = 1; i < signature.size(); ++i)
      if (signature[i] == 'X') signature[i] = 'R';
    EXPECT_EQ(type, signature);

    const CXlValue shown = Returned(c.call());
    ASSERT_EQ(1, g_received.calls) << Shown(shown);
    EXPECT_EQ(c.exportName, g_received.exportName);
    EXPECT_EQ(c.args, g_received.args);
    EXPECT_EQ(c.fixingDates, g_received.hadFixings);
    EXPECT_EQ(c.fixings, g_received.fixings);
    const bool valuation = std::string(c.exportName).find("Imp") == std::string::npos &&
                           std::string(c.exportName) != "AdjustBarrier";
    EXPECT_EQ(valuation ? "[1.5,-2.25,3]" : "0.125", Shown(shown));
  }
  EXPECT_EQ(63u, functions.size());
}

// ---- codes and the choice of export -----------------------------------------------------------

TEST_F(ExoticFrontEnds, BarrierStyleIsTwoFlags) {
  const struct {
    int32_t style;
    const char* first;
    const char* second;
  } styles[] = {{1, "true", "true"}, {2, "true", "false"}, {3, "false", "true"}, {4, "false", "false"}};
  for (const auto& s : styles) {
    SCOPED_TRACE(s.style);
    Returned(oX_Barrier(1, s.style, 2, &vd, &ed, 101, 102, 90, 3, 0.05, 0.03, 0.25, 0));
    ASSERT_EQ(1, g_received.calls);
    EXPECT_EQ(s.first, g_received.args[1]);
    EXPECT_EQ(s.second, g_received.args[2]);
    EXPECT_EQ("false", g_received.args[3]) << "RebateTiming 2";
    Returned(oX_SoftBarrier(s.style, &vd, &ed, 101, 102, 80, 90, 0.05, 0.03, 0.25, 0));
    EXPECT_EQ((Args{s.first, s.second}), Args(g_received.args.begin(), g_received.args.begin() + 2));
    Returned(oX_LookBarrier(s.style, &vd, &md, &ed, 101, 102, 90, 0.05, 0.03, 0.25, 0));
    EXPECT_EQ((Args{s.first, s.second}), Args(g_received.args.begin(), g_received.args.begin() + 2));
    Returned(oX_SoftBarrier_Imp(7.5, s.style, &vd, &ed, 101, 80, 90, 0.05, 0.03, 0.25));
    EXPECT_EQ((Args{s.first, s.second}), Args(g_received.args.begin(), g_received.args.begin() + 2));
  }
}

TEST_F(ExoticFrontEnds, CodesAndDatesAreCheckedInTheFamilysOrder) {
  CXlValue badDate("no date");
  const TRefusal cases[] = {
      {"Style 0", [&] { return oX_Barrier(1, 0, 1, &vd, &ed, 101, 102, 90, 3, 0.05, 0.03, 0.25, 0); },
       quorvane::exotic::kStyleText},
      {"Style 5", [&] { return oX_SoftBarrier(5, &vd, &ed, 101, 102, 80, 90, 0.05, 0.03, 0.25, 0); },
       quorvane::exotic::kStyleText},
      {"Style before the dates", [&] { return oX_LookBarrier(0, &badDate, &md, &ed, 101, 102, 90, 0.05, 0.03, 0.25, 0); },
       quorvane::exotic::kStyleText},
      {"Style of the implied strike",
       [&] { return oX_SoftBarrier_Imp(7.5, 9, &vd, &ed, 101, 80, 90, 0.05, 0.03, 0.25); },
       quorvane::exotic::kStyleText},
      {"CallPut before Style", [&] { return oX_Barrier(3, 0, 1, &vd, &ed, 101, 102, 90, 3, 0.05, 0.03, 0.25, 0); },
       "Error - CallPut must be either 1 or 2"},
      {"RebateTiming", [&] { return oX_Barrier(1, 1, 0, &vd, &ed, 101, 102, 90, 3, 0.05, 0.03, 0.25, 0); },
       "Error - RebateTiming must be either 1 or 2"},
      {"InOut", [&] { return oX_DoubleBarrier(1, 3, &vd, &ed, 101, 102, 80, 120, 0.05, 0.03, 0.25, 0, 0, 0); },
       "Error - InOut must be either 1 or 2"},
      {"OptionType 0", [&] { return oX_BinaryBarrier(0, &vd, &ed, 101, 102, 90, 10, 0.05, 0.03, 0.25, 0); },
       quorvane::exotic::kOptionTypeText},
      {"OptionType 29", [&] { return oX_BinaryBarrier(29, &vd, &ed, 101, 102, 90, 10, 0.05, 0.03, 0.25, 0); },
       quorvane::exotic::kOptionTypeText},
      {"a bad date before OptionType",
       [&] { return oX_BinaryBarrier(0, &vd, &badDate, 101, 102, 90, 10, 0.05, 0.03, 0.25, 0); },
       readertest::InvalidDateFor("ExpiryDate")},
      {"CashOrNothing before CallPut",
       [&] { return oX_Binary(3, 3, &vd, &ed, 101, 102, 10, 0.05, 0.03, 0.25, 0); },
       "Error - CashOrNothing must be either 1 or 2"},
      {"AssetTwoUpDown",
       [&] { return oX_TwoAssetCashOrNothing(1, 0, &vd, &ed, 101, 103, 102, 104, 10, 0.05, 0.03, 0.01, 0.25, 0.35, 0.4, 0); },
       "Error - AssetTwoUpDown must be either 1 or 2"},
      {"ExerciseStyle 3", [&] { return oX_Exchange(&vd, &ed, 3, 101, 103, 2, 3, 0.05, 0.03, 0.01, 0.25, 0.35, 0.4, 0); },
       "Error - ExerciseStyle must be between 1 and 2, inclusive"},
      {"a bad date before ExerciseStyle",
       [&] { return oX_Exchange_Imp(7.5, &badDate, &ed, 3, 101, 103, 2, 3, 0.05, 0.03, 0.01, 0.25, 0.35, 0.4, 0); },
       readertest::InvalidDateFor("ValueDate")},
      {"CallPut before Holder",
       [&] { return oX_Extendible(0, 0, &vd, &ed, &ld, 1.25, 101, 102, 105, 0.05, 0.03, 0.25, 0); },
       "Error - CallPut must be either 1 or 2"},
      {"Holder", [&] { return oX_Extendible(3, 1, &vd, &ed, &ld, 1.25, 101, 102, 105, 0.05, 0.03, 0.25, 0); },
       "Error - Holder must be either 1 or 2"},
      {"CallPutUL", [&] { return oX_OptionOnOption(1, 0, &vd, &ed, &ld, 101, 100, 110, 0.05, 0.03, 0.25, 0); },
       "Error - CallPutUL must be either 1 or 2"},
      {"an underlying expiring with the option",
       [&] { return oX_OptionOnOption(1, 1, &vd, &ed, &ed, 101, 100, 110, 0.05, 0.03, 0.25, 0); },
       "Error - The ExpiryDate must be earlier than the underlying expiry date"},
      {"an underlying expiring first",
       [&] { return oX_OptionOnOption_Imp(7.5, 1, 1, &vd, &ld, &ed, 101, 100, 110, 0.05, 0.03, 0.25, 0); },
       "Error - The ExpiryDate must be earlier than the underlying expiry date"},
      {"ForeignValue", [&] { return oX_Quanto(1, 0, 1.5, 1.2, &vd, &ed, 101, 102, 0.05, 0.04, 0.02, 0.1, 0.3, 0.4, 0); },
       "Error - ForeignValue must be either 1 or 2"},
      {"Reverse", [&] { return oX_ExtremeSpread(1, 0, &vd, &ed, &md, 101, 95, 108, 0.05, 0.03, 0.25, 0); },
       "Error - Reverse must be either 1 or 2"},
      {"MaxMin", [&] { return oX_MaxMin(1, 0, &vd, &ed, 101, 103, 102, 0.05, 0.03, 0.01, 0.25, 0.35, 0.4, 0); },
       "Error - MaxMin must be either 1 or 2"},
      {"Periods 0", [&] { return oX_TimeSwitch(1, &vd, &id, &ed, 101, 102, 0.05, 0.03, 0.25, 2.5, 0, 3, 0); },
       "Error - The number of Periods must be greater than 0"},
      // Payoffs earned in more periods than the deal has (2147483647 was priced).
      {"CurrentPayoffs above Periods",
       [&] { return oX_TimeSwitch(1, &vd, &id, &ed, 101, 102, 0.05, 0.03, 0.25, 2.5, 4, 5, 0); },
       "Error - the CurrentPayoffs must not be more than the Periods: it counts the periods already passed whose "
       "payoff was earned"},
      {"CurrentPayoffs above Periods of the implied twin",
       [&] { return oX_TimeSwitch_Imp(7.5, 1, &vd, &id, &ed, 101, 102, 0.05, 0.03, 0.25, 2.5, 4, 2147483647, 0); },
       "Error - the CurrentPayoffs must not be more than the Periods: it counts the periods already passed whose "
       "payoff was earned"},
      {"a bad date before Periods",
       [&] { return oX_TimeSwitch_Imp(7.5, 1, &vd, &badDate, &ed, 101, 102, 0.05, 0.03, 0.25, 2.5, -1, 3, 0); },
       readertest::InvalidDateFor("IssueDate")},
      {"CallPut before the IssueDate that goes nowhere",
       [&] { return oX_Asian_TW(3, &vd, &badDate, &md, &ed, 101, 99.5, 102, 0.05, 0.03, 0.25, 0); },
       "Error - CallPut must be either 1 or 2"},
      {"that IssueDate is still read as a date",
       [&] { return oX_Asian_TW_Imp(7.5, 1, &vd, &badDate, &md, &ed, 101, 99.5, 102, 0.05, 0.03, 0.25, 0); },
       readertest::InvalidDateFor("IssueDate")},
      {"FixDates wider than a column",
       [&] {
         CXlValue wide = FakeSheet::Ref(0, 0, 1, 1);
         return oX_Asian_GAR2(1, &vd, &id, &ed, 101, 99.5, 102, 0.05, 0.03, 0.25, &wide, 0);
       },
       "Error - the FixDates vector must be a range of values 1 cell wide and 1 or more cells high"},
  };
  ExpectRefused(cases);
}

// The published table of the 28 binary barrier types, held against its rule.
TEST_F(ExoticFrontEnds, BinaryBarrierTypesFollowTheirRule) {
  for (int32_t type = 1; type <= 28; ++type) {
    SCOPED_TRACE(type);
    Returned(oX_BinaryBarrier(type, &vd, &ed, 101, 102, 90, 10, 0.05, 0.03, 0.25, 0));
    ASSERT_EQ(1, g_received.calls);
    const bool cash = type % 4 == 1 || type % 4 == 2;
    EXPECT_EQ(cash ? "CashBinaryBarrierOption" : "AssetBinaryBarrierOption", g_received.exportName);
    const Args flags = {B(type <= 12), B(type >= 5 && type <= 8),
                        B((type >= 13 && type <= 16) || (type >= 21 && type <= 24)), B(type % 2 == 0),
                        B(type <= 8 || (type >= 13 && type <= 20))};
    EXPECT_EQ(flags, Args(g_received.args.begin(), g_received.args.begin() + 5));
    // The asset export takes no Payoff.
    EXPECT_EQ(cash ? 14u : 13u, g_received.args.size());
  }
}

TEST_F(ExoticFrontEnds, LookbackPeriodsAndOptionOnOptionDates) {
  CXlValue dayAfterValue(kValue + 1), dayBeforeExpiry(kExpiry - 1), dayAfterExpiry(kExpiry + 1);
  const struct {
    const char* what;
    std::function<XLOPER*()> call;
    const char* exportName;
  } cases[] = {
      {"lookback start on the value date",
       [&] { return oX_Lookback_FXStrike(1, &vd, &vd, &ed, 101, 120, 100, 0.05, 0.03, 0.25, 0); },
       "FixedStrikeLookbackOption"},
      {"lookback start a day later",
       [&] { return oX_Lookback_FXStrike(1, &vd, &dayAfterValue, &ed, 101, 120, 100, 0.05, 0.03, 0.25, 0); },
       "PartialTimeFixedStrikeLookbackOption"},
      {"lookback end on the expiry",
       [&] { return oX_Lookback_FLStrike(1, &vd, &ed, &ed, 101, 95, 0.05, 0.03, 0.25, 0); },
       "FloatingStrikeLookbackOption"},
      {"lookback end after the expiry",
       [&] { return oX_Lookback_FLStrike(1, &vd, &dayAfterExpiry, &ed, 101, 95, 0.05, 0.03, 0.25, 0); },
       "FloatingStrikeLookbackOption"},
      {"lookback end a day earlier",
       [&] { return oX_Lookback_FLStrike(1, &vd, &dayBeforeExpiry, &ed, 101, 95, 0.05, 0.03, 0.25, 0); },
       "PartialTimeFloatingStrikeLookbackOption"},
      {"underlying one day after the option",
       [&] {
         CXlValue underlying(kExpiry + 1);
         return oX_OptionOnOption(1, 1, &vd, &ed, &underlying, 101, 100, 110, 0.05, 0.03, 0.25, 0);
       },
       "OptionOnOption"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_received = exotictest::TReceived{};
    Returned(c.call());
    EXPECT_EQ(c.exportName, g_received.exportName);
  }
  // A lookback end a day before the expiry passes TE for it.
  Returned(oX_Lookback_FLStrike(1, &vd, &dayBeforeExpiry, &ed, 101, 95, 0.05, 0.03, 0.25, 0));
  EXPECT_EQ(Y(kExpiry - 1 - kValue), g_received.args[7]);
}

TEST_F(ExoticFrontEnds, TimeSwitchPassesThePeriodLength) {
  CXlValue yearBefore(kExpiry - 365);
  Returned(oX_TimeSwitch(1, &vd, &yearBefore, &ed, 101, 102, 0.05, 0.03, 0.25, 2.5, 4, 3, 0));
  ASSERT_EQ(1, g_received.calls);
  EXPECT_NEAR(0.25, std::stod(g_received.args[4]), 1e-15);
  EXPECT_EQ("i3", g_received.args[9]) << "CurrentPayoffs after T";
}

// ---- the fixing dates of the discrete closed-form Asians ----------------------------------------

TEST_F(ExoticFrontEnds, FixingDatesAreCutToTheWindowSortedAndUnique) {
  const struct {
    const char* what;
    std::vector<CXlValue> cells;
    bool strike;  // GAS1 (window from ValueDate) or GAR2 (from IssueDate)
    std::vector<double> passed;
  } cases[] = {
      {"expiry kept, the day after dropped", {CXlValue(kExpiry + 1), CXlValue(kExpiry), CXlValue(kMid)}, false,
       {kMid, kExpiry}},
      {"read down to the first text",
       {CXlValue(kExpiry), CXlValue(kMid), CXlValue("stop"), CXlValue(kValue)}, false, {kMid, kExpiry}},
      {"before the value date: dropped for the average strike",
       {CXlValue(kIssue), CXlValue(kValue - 1), CXlValue(kValue)}, true, {kValue}},
      {"nothing in the window: an empty list", {CXlValue(kIssue - 5), CXlValue(kExpiry + 5)}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSheet column;
    for (size_t i = 0; i < c.cells.size(); ++i) column.Put(static_cast<int32_t>(i), 3, c.cells[i]);
    CXlValue range = FakeSheet::Ref(0, 3, static_cast<int32_t>(c.cells.size()) - 1, 3);
    g_received = exotictest::TReceived{};
    if (c.strike)
      Returned(oX_Asian_GAS1(1, &vd, &id, &ed, 101, 99.5, 0.05, 0.03, 0.25, 0, &range, 0));
    else
      Returned(oX_Asian_GAR2(1, &vd, &id, &ed, 101, 99.5, 102, 0.05, 0.03, 0.25, &range, 0));
    ASSERT_EQ(1, g_received.calls);
    EXPECT_TRUE(g_received.hadFixings);
    EXPECT_EQ(c.passed, g_received.fixings);
  }
}

// ---- what the cell shows of the module's answer ----------------------------------------------

TEST_F(ExoticFrontEnds, TheModulesAnswerReachesTheCell) {
  const auto gap = [&](int32_t flag) {
    return Shown(Returned(oX_Gap(1, &vd, &ed, 101, 102, 104, 0.05, 0.03, 0.25, flag)));
  };
  const struct {
    const char* what;
    exotictest::TAnswer answer;
    int32_t flag;
    bool dialog;
    std::string shown;
  } cases[] = {
      {"three figures whatever the flag", {true, "", {1.5, 2.5, 3.5}}, 99, false, "[1.5,2.5,3.5]"},
      {"one figure: a column of one", {true, "", {4.25}}, 1, false, "[4.25]"},
      {"no figure is never an empty array", {true, "", {}}, 0, false, quorvane::exotic::kNoFiguresText},
      {"a figure that is not finite", {true, "", {1.0, HUGE_VAL}}, 0, false, "[1,#NUM!]"},
      {"the module's text", {false, "Error - the OutputFlag must be between 0 and 7, inclusive"}, 8, false,
       "Error - the OutputFlag must be between 0 and 7, inclusive"},
      {"the module's text in the dialog too", {false, "Error - the Spot must be greater than zero"}, 0, true,
       "Error - the Spot must be greater than zero"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sheet.SetWizard(c.dialog);
    g_answer = c.answer;
    EXPECT_EQ(c.shown, gap(c.flag));
    EXPECT_EQ(I(c.flag), g_received.args.back()) << "the flag goes to the module unread";
  }
  // Implied values and the adjusted barrier: one number, or the module's text.
  sheet.SetWizard(true);
  g_answer = exotictest::TAnswer{};
  g_answer.written = 0.3125;
  EXPECT_EQ("0.3125", Shown(Returned(oX_Gap_Imp(7.5, 1, &vd, &ed, 101, 102, 104, 0.05, 0.03, 0.25, 0))));
  EXPECT_EQ("0.3125", Shown(Returned(oX_AdjustBarrier(12, 101, 90, 0.25))));
  g_answer = exotictest::TAnswer{false, "Error - no solution"};
  EXPECT_EQ("Error - no solution", Shown(Returned(oX_Gap_Imp(7.5, 1, &vd, &ed, 101, 102, 104, 0.05, 0.03, 0.25, 0))));
  EXPECT_EQ("Error - no solution", Shown(Returned(oX_AdjustBarrier(12, 101, 90, 0.25))));
}

// ---- mended: inputs that make no deal are refused before the module is called ---------------

TEST_F(ExoticFrontEnds, InputsThatMakeNoDealAreRefused) {
  CXlValue missing = CXlValue::Missing(), empty, dayBefore(kValue - 1);
  const TRefusal cases[] = {
      {"missing ValueDate", [&] { return oX_Gap(1, &missing, &ed, 101, 102, 104, 0.05, 0.03, 0.25, 0); },
       "Error - the ValueDate is missing"},
      {"empty ValueDate of a discrete Asian",
       [&] { return oX_Asian_GAR2(1, &empty, &id, &ed, 101, 99.5, 102, 0.05, 0.03, 0.25, &fix, 0); },
       "Error - the ValueDate is missing"},
      {"missing ValueDate of a Monte Carlo run",
       [&] { return oX_Asian_ARO_MC(1, &missing, &id, &ed, 101, 99.5, 102, 0.05, 0.03, 0.25, &fix, 100, 0); },
       "Error - the ValueDate is missing"},
      {"expiry before the value date",
       [&] { return oX_Barrier(1, 1, 1, &vd, &dayBefore, 101, 102, 90, 3, 0.05, 0.03, 0.25, 0); },
       "Error - the time to expiry (ValueDate to ExpiryDate) is negative"},
      {"missing expiry", [&] { return oX_Asian_Levy(1, &vd, &id, &missing, 101, 99.5, 102, 0.05, 0.03, 0.25, 0); },
       "Error - the ExpiryDate is missing"},
      {"the put's expiry",
       [&] { return oX_Chooser_Cmplx(&vd, &md, &ed, &dayBefore, 101, 102, 98, 0.05, 0.03, 0.25, 0); },
       "Error - the time to expiry (ValueDate to ExpiryDatePut) is negative"},
      {"the second expiry",
       [&] { return oX_Extendible(1, 1, &vd, &ed, &dayBefore, 1.25, 101, 102, 105, 0.05, 0.03, 0.25, 0); },
       "Error - the time to expiry (ValueDate to SecondExpiryDate) is negative"},
      {"an option on an option expiring before the value date",
       [&] { return oX_OptionOnOption(1, 1, &vd, &dayBefore, &ed, 101, 100, 110, 0.05, 0.03, 0.25, 0); },
       "Error - the time to expiry (ValueDate to ExpiryDate) is negative"},
      {"zero volatility", [&] { return oX_Supershare(&vd, &ed, 101, 95, 110, 0.05, 0.03, 0.0, 0); },
       "Error - the Volatility must be greater than zero"},
      {"negative volatility", [&] { return oX_AdjustBarrier(12, 101, 90, -0.2); },
       "Error - the Volatility must be greater than zero"},
      {"the volatility of the implied strike",
       [&] { return oX_SoftBarrier_Imp(7.5, 1, &vd, &ed, 101, 80, 90, 0.05, 0.03, 0.0); },
       "Error - the Volatility must be greater than zero"},
      {"the second asset's volatility",
       [&] { return oX_MaxMin(1, 1, &vd, &ed, 101, 103, 102, 0.05, 0.03, 0.01, 0.25, 0.0, 0.4, 0); },
       "Error - the VolatilityTwo must be greater than zero"},
      {"the rate volatility", [&] { return oX_ForeignEquity(1, 1, 1.4, &vd, &ed, 101, 102, 0.05, 0.02, 0.0, 0.3, 0.4, 0); },
       "Error - the RateVolatility must be greater than zero"},
      {"the rate volatility when the asset's is solved",
       [&] { return oX_Quanto_Imp(7.5, 1, 1, 1.5, 1.2, &vd, &ed, 101, 102, 0.05, 0.04, 0.02, -0.1, 0.0, 0.4, 0); },
       "Error - the RateVolatility must be greater than zero"},
      {"a correlation above 1",
       [&] { return oX_TwoAssetCorrelation(1, &vd, &ed, 101, 103, 102, 104, 0.05, 0.03, 0.01, 0.25, 0.35, 1.5, 0); },
       "Error - the Correlation must be between -1 and 1, inclusive"},
      {"a correlation below -1",
       [&] { return oX_TakeOverForEx(1000, 900, 1.4, &vd, &ed, 1.3, 0.05, 0.04, 0.1, 0.3, -1.01, 0); },
       "Error - the Correlation must be between -1 and 1, inclusive"},
      {"the correlation when a volatility is solved",
       [&] { return oX_EquityLinkedForEx_Imp(7.5, 1, 1, 1.4, &vd, &ed, 101, 1.3, 0.05, 0.04, 0.02, 0.0, 0.3, 2, 0); },
       "Error - the Correlation must be between -1 and 1, inclusive"},
      {"checks after the family's own: Periods first",
       [&] { return oX_TimeSwitch(1, &missing, &id, &ed, 101, 102, 0.05, 0.03, 0.0, 2.5, 0, 3, 0); },
       "Error - The number of Periods must be greater than 0"},
  };
  ExpectRefused(cases);
}

// The input an implied value solves for is the module's to ignore; the bounds themselves,
// an expiry on the value date and a lookback start before it are deals.
TEST_F(ExoticFrontEnds, WhatIsSolvedAndWhatLiesOnTheBoundsIsPassed) {
  const struct {
    const char* what;
    std::function<XLOPER*()> call;
    const char* shown;
  } cases[] = {
      {"the solved volatility",
       [&] { return oX_Asian_Levy_Imp(7.5, 1, &vd, &id, &ed, 101, 99.5, 102, 0.05, 0.03, 0, 0); }, "0.125"},
      {"the solved correlation",
       [&] { return oX_MaxMin_Imp(7.5, 1, 1, &vd, &ed, 101, 103, 102, 0.05, 0.03, 0.01, 0.25, 0.35, 5, 0); }, "0.125"},
      {"the solved asset volatility",
       [&] { return oX_ForeignEquity_Imp(7.5, 1, 1, 1.4, &vd, &ed, 101, 102, 0.05, 0.02, 0.1, 0, 0.4, 0); }, "0.125"},
      {"the solved rate volatility",
       [&] { return oX_TakeOverForEx_Imp(7.5, 1000, 900, 1.4, &vd, &ed, 1.3, 0.05, 0.04, -1, 0.3, 0.4, 0); }, "0.125"},
      {"a correlation of 1", [&] { return oX_FuturesSpread(1, &vd, &ed, 101, 95, 4, 0.05, 0.25, 0.35, 1.0, 0); },
       "[1.5,-2.25,3]"},
      {"a correlation of -1", [&] { return oX_FuturesSpread(1, &vd, &ed, 101, 95, 4, 0.05, 0.25, 0.35, -1.0, 0); },
       "[1.5,-2.25,3]"},
      {"an expiry on the value date", [&] { return oX_Gap(1, &vd, &vd, 101, 102, 104, 0.05, 0.03, 0.25, 0); },
       "[1.5,-2.25,3]"},
      {"a choice before the value date (the module's to judge)",
       [&] { return oX_Chooser_Smpl(&vd, &id, &ed, 101, 102, 0.05, 0.03, 0.25, 0); }, "[1.5,-2.25,3]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_received = exotictest::TReceived{};
    EXPECT_EQ(c.shown, Shown(Returned(c.call())));
    EXPECT_EQ(1, g_received.calls);
  }
}

// ---- the Monte Carlo confirmation -------------------------------------------------------------

class MonteCarloConfirmation : public ExoticFrontEnds {
 protected:
  void SetUp() override {
    ExoticFrontEnds::SetUp();
    previous_ = quorvane::exotic::SetLongRunConfirmation([this](const std::string& caption, const std::string& text) {
      ++asked;
      EXPECT_EQ("Please Confirm", caption);
      EXPECT_EQ("You have specified a large number of simulations.  This may take a long time to process.  "
                "Are you sure you wish to continue?",
                text);
      return answer;
    });
  }
  void TearDown() override {
    quorvane::exotic::SetLongRunConfirmation(previous_);
    ExoticFrontEnds::TearDown();
  }
  // n fixing dates in column F, all the value date.
  CXlValue Dates(int32_t n) {
    for (int32_t i = 0; i < n; ++i) sheet.Put(i, 5, CXlValue(kValue));
    return FakeSheet::Ref(0, 5, n - 1, 5);
  }
  std::string Run(CXlValue& dates, int32_t simulations) {
    g_received = exotictest::TReceived{};
    return Shown(Returned(oX_Asian_ARO_MC(1, &vd, &id, &ed, 101, 99.5, 102, 0.05, 0.03, 0.25, &dates, simulations, 0)));
  }

  int asked = 0;
  bool answer = true;

 private:
  quorvane::exotic::TLongRunConfirmation previous_;
};

TEST_F(MonteCarloConfirmation, AskedOnlyAboveTheThreshold) {
  CXlValue ten = Dates(10);
  EXPECT_EQ("[1.5,-2.25,3]", Run(ten, 10000));  // exactly 100,000
  EXPECT_EQ(0, asked);
  EXPECT_EQ("i10000", g_received.args[10]);

  answer = false;
  EXPECT_EQ("Cancelled", Run(ten, 10001));
  EXPECT_EQ(1, asked);
  EXPECT_EQ(0, g_received.calls);

  answer = true;
  EXPECT_EQ("[1.5,-2.25,3]", Run(ten, 10001));
  EXPECT_EQ(2, asked);
  EXPECT_EQ("i10001", g_received.args[10]);
}

// 100 x 42,949,673 is 4,294,967,300: in 32 bits it would wrap to 4 and never ask.
TEST_F(MonteCarloConfirmation, TheCountsAreMultipliedWithoutWrapping) {
  CXlValue hundred = Dates(100);
  answer = false;
  EXPECT_EQ("Cancelled", Run(hundred, 42949673));
  EXPECT_EQ(1, asked);
  EXPECT_EQ("Cancelled", Run(hundred, 2147483647));
  EXPECT_EQ(2, asked);
}

TEST_F(MonteCarloConfirmation, RepeatedDatesCountAndTheDialogRunsTwo) {
  CXlValue twelve = Dates(12);
  sheet.SetWizard(true);
  EXPECT_EQ("[1.5,-2.25,3]", Run(twelve, 1000000));
  EXPECT_EQ(0, asked);
  EXPECT_EQ("i2", g_received.args[10]);
  EXPECT_EQ(12u, g_received.fixings.size()) << "the same date twelve times, each passed";
  sheet.SetWizard(false);
  answer = false;
  EXPECT_EQ("Cancelled", Run(twelve, 1000000));
  EXPECT_EQ(1, asked);
}

TEST_F(MonteCarloConfirmation, SimulationsBelowOneAreRefused) {
  CXlValue ten = Dates(10);
  for (int32_t simulations : {0, -5}) {
    for (bool dialog : {false, true}) {
      sheet.SetWizard(dialog);
      EXPECT_EQ(dialog ? "#VALUE!" : "Error - The number of Simulations must be greater than zero", Run(ten, simulations));
      EXPECT_EQ(0, g_received.calls);
    }
  }
  sheet.SetWizard(false);
  // A bad FixDates range gives its own message first.
  CXlValue wide = FakeSheet::Ref(0, 5, 1, 6);
  EXPECT_EQ("Error - the FixDates vector must be a range of values 1 cell wide and 1 or more cells high", Run(wide, 0));
  g_received = exotictest::TReceived{};
  EXPECT_EQ("Error - The number of Simulations must be greater than zero",
            Shown(Returned(oX_Asian_ASO_MC(1, &vd, &id, &ed, 101, 99.5, 0.05, 0.03, 0.25, &ten, 0, 0))));
  EXPECT_EQ(0, asked);
}

// ---- the registration rows -------------------------------------------------------------------

TEST(ExoticRows, SixtyThreeRowsOfTheExoticModule) {
  int rows = 0;
  for (const quorvane::TFunctionRow* row : quorvane::RegisteredRows()) {
    if (std::string(row->record.category) != quorvane::kExoticOptionsCategory) continue;
    ++rows;
    SCOPED_TRACE(row->record.worksheetName);
    EXPECT_STREQ(row->record.worksheetName, row->record.entry);
    EXPECT_EQ(1, row->record.macroType);
    EXPECT_EQ(0x20u, row->needsAll);
    EXPECT_EQ(0u, row->needsAny);
    EXPECT_STREQ("", row->record.argumentHelps);
    const std::string name = row->record.worksheetName;
    if (name == "oX_Asian_GAS1" || name == "oX_Asian_GAS1_Imp")
      EXPECT_EQ(0, row->helpTopic);
    else
      EXPECT_TRUE(row->helpTopic >= 2640 && row->helpTopic <= 3631) << row->helpTopic;
  }
  EXPECT_EQ(63, rows);
}

}  // namespace
