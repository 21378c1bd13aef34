// The front-end frame in process: the failure table, output flags, the #NUM! rule, the
// typed call of a bound export and tables sized by the calling range. Modules are
// in-process fakes put into the binder's slots; the host is the readers' fake sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "FakeModuleSlot.h"
#include "WorksheetFrame.h"
#include "test_readers_sheet.h"

namespace {

using qvxll::CXlValue;
using namespace quorvane;
using readertest::FakeSheet;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using qvtest::CFakeSlot;

using readertest::Returned;

// The kind is tested first, so ErrorCode() is read only from a value that is an error.
bool IsError(const CXlValue& v, int32_t code) { return v.IsError() && v.ErrorCode() == code; }

// Each test gets its own fixture object and so its own sheet: a caller range or dialog state set
// in one test does not reach the next. g_module is not part of this and has to be reset by hand.
class Frame : public ::testing::Test {
 protected:
  FakeSheet sheet;
};

// ---- the failure table -----------------------------------------------------------------------

// What the fake module says when asked; the row count it claims; how often it ran.
constexpr int32_t kAsWritten = std::numeric_limits<int32_t>::min();
// Holds both the orders to the fake (succeed, text, rows, claimed) and what it recorded (calls,
// capacitySeen).
struct TFakeModule {
  bool succeed = true;
  std::string text;
  int32_t rows = 0;              // rows written (each numbered from 1)
  // The marker is the lowest int32_t, which leaves ordinary negative counts such as -5 free to be
  // used as false claims.
  int32_t claimed = kAsWritten;  // the count it reports
  int calls = 0;
  // Stays -1 until a succeeding call looks at the row buffer; a failing call leaves it alone.
  int32_t capacitySeen = -1;
};
// The export is a plain function of fixed type and cannot carry state, so its orders live in a
// global. Tests assign a fresh TFakeModule before the body runs, or the previous case's orders and
// call count would carry over.
TFakeModule g_module;

bool FakeCouponDates(double valueDate, double, double, double, double, double, int32_t, int32_t, int32_t, bool,
                     BelmundHolidaysPtr, TRowBuffer* rows, int32_t* count, char* errorText)
{
  // Counted before the success or failure branch, so zero means the function was never entered.
  ++g_module.calls;
  // The + 1 takes along the terminating zero of a text that fits; a text of kErrorTextSize
  // characters or more fills the buffer without one. This branch touches neither rows nor count,
  // so a failing call may pass null for both.
  if (!g_module.succeed) {
    // A module may fill the whole buffer; the frame reads at most 251 characters.
    std::memcpy(errorText, g_module.text.data(), std::min<size_t>(g_module.text.size() + 1, kErrorTextSize));
    return false;
  }
  g_module.capacitySeen = rows->Capacity;
  auto* out = static_cast<TCouponDateRow*>(rows->Rows);
  // The write is held to the capacity even when more rows are ordered: 4 ordered into a buffer of
  // 2 writes 2.
  const int32_t n = std::min(g_module.rows, rows->Capacity);
  // Every row differs, so a shifted or repeated row is noticed: with 45000 the first is 1, 45000,
  // 45001.5 and the second 2, 45001, 45002.5.
  for (int32_t i = 0; i < n; ++i) out[i] = TCouponDateRow{i + 1, valueDate + i, valueDate + i + 1.5};
  *count = g_module.claimed == kAsWritten ? n : g_module.claimed;
  return true;
}
// The slots take the function as a void pointer, and that cast drops its type. This check stops
// the build if the fake and the real export's signature drift apart.
static_assert(std::is_same<decltype(FakeCouponDates), SwapCouponDates_Fn>::value, "the export's type");

constexpr TBodyPolicy kPlain = FrontEndPolicy("FrameTest");
// Differs from kPlain in the dialog only: there a module's own message stays readable instead of
// turning into #VALUE!.
constexpr TBodyPolicy kTextInDialog = FrontEndPolicy("FrameTest").ModuleTextInWizard();

// The order matters: the table is made first because its buffer and count are arguments of the
// call, and Show then reads what the call left in them. Of the arguments before the buffer, the
// fake uses only the first, the value date.
XLOPER* CouponDatesBody(const TBodyPolicy& policy)
{
  return WorksheetBody(policy, [&](CWorksheetCall& call) {
    CTableRows<TCouponDateRow> table(call, 3);
    call.Invoke<QV_EXPORT(SwapCouponDates)>(45000.0, 45000.0, 45000.0, 0.0, 0.0, 46000.0, 2, 2, 1, true,
                                            BelmundHolidaysPtr(), table.Buffer(), table.Count(),
                                            call.ErrorText());
    // Each line must fill as many columns as the table was given above, here three.
    table.Show([](const TCouponDateRow& r, CTableLine& line) {
      line.Int(r.PeriodNumber).Number(r.AccrualStart).Number(r.AccrualEnd);
    });
  });
}

TEST_F(Frame, FailuresShowAsTheTableSays)
{
  const CFakeSlot slot(ModuleId::SwapPricing, static_cast<int>(SwapPricingExport::SwapCouponDates),
                       reinterpret_cast<void*>(&FakeCouponDates));
  sheet.SetCaller(2, 3);
  // Longer than the 255 characters expected in the cell. The limit for a module's own text is a
  // separate one, 251, and has its own case.
  const std::string longMessage(300, 'x');
  struct Case {
    const char* what;
    std::function<void()> work;  // throws, or calls the failing module
    bool moduleTextInDialog;
    // Also the text expected in the dialog whenever valueErrorInDialog is false.
    std::string cell;    // "" with valueError: #VALUE!
    bool valueError;
    bool valueErrorInDialog;
  } cases[] = {
      {"reader message", [] { throw CInvalidParameterError("Error - bad argument", "T"); }, false,
       "Error - bad argument", false, true},
      {"long message is cut", [&] { throw CInvalidParameterError(longMessage, "T"); }, false,
       std::string(255, 'x'), false, true},
      {"module text", [] { g_module.succeed = false; g_module.text = "Error - Belmund refused"; }, false,
       "Error - Belmund refused", false, true},
      {"module text in the dialog", [] { g_module.succeed = false; g_module.text = "Error - Belmund refused"; },
       true, "Error - Belmund refused", false, false},
      {"a full buffer reads 251 characters", [] { g_module.succeed = false; g_module.text = std::string(400, 'y'); },
       false, std::string(251, 'y'), false, true},
      {"a silent failure", [] { g_module.succeed = false; g_module.text = ""; }, false, STR_Unknown, false, true},
      {"any other exception", [] { throw std::runtime_error("x"); }, false, "", true, true},
      {"out of memory", [] { throw std::bad_alloc(); }, false, "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool dialog : {false, true}) {
      sheet.SetWizard(dialog);
      // Must come before the body runs, since the case's work changes only the fields it needs and
      // relies on defaults for the rest.
      g_module = TFakeModule{};
      const TBodyPolicy& policy = c.moduleTextInDialog ? kTextInDialog : kPlain;
      const CXlValue v = Returned(WorksheetBody(policy, [&](CWorksheetCall& call) {
        // Either throws, so the call below is not reached, or orders the fake to fail. A case that
        // did neither would let the fake succeed and write through the null buffer and count.
        c.work();
        call.Invoke<QV_EXPORT(SwapCouponDates)>(45000.0, 45000.0, 45000.0, 0.0, 0.0, 46000.0, 2, 2, 1, true,
                                                BelmundHolidaysPtr(), nullptr, nullptr, call.ErrorText());
        // Not reached while failures end the body; if one did not, the figure 1 would appear in
        // place of the expected text or error.
        call.ShowFigure(1.0);
      }));
      if (dialog ? c.valueErrorInDialog : c.valueError)
        EXPECT_TRUE(IsError(v, xlerrValue)) << v.AsText();
      else
        EXPECT_EQ(c.cell, v.AsText());
    }
  }
}

TEST_F(Frame, AModuleThatIsNotBoundIsReportedNotCalled)
{
  // The slot is filled with a null address. The caller range is set as well, so the message can
  // only come from the binding and not from a missing range.
  const CFakeSlot slot(ModuleId::SwapPricing, static_cast<int>(SwapPricingExport::SwapCouponDates), nullptr);
  sheet.SetCaller(2, 3);
  EXPECT_EQ("Error - the Swap Pricing module is not available", Returned(CouponDatesBody(kPlain)).AsText());
}

// ---- output flags and figures ----------------------------------------------------------------

enum : int32_t { kA, kB, kC };
// The flag is the index of a row, and the row lists positions in the figures handed to
// ShowFigures: flag 2 picks positions 1 and 2, so 1, 2, 3 shows as 2 above 3. Four rows make 0 to
// 3 the valid flags.
constexpr TFlagFigures kFlags[] = {{kA, kB, kC}, {kA}, {kB, kC}, {kC}};
// A bad flag gives the text in the dialog too, even under kPlain, which turns other failures there
// into #VALUE!.
constexpr TOutputTable kText = OutputTable(kFlags, "Error - flag out of range");
constexpr TOutputTable kTextNotInDialog =
    OutputTable(kFlags, "Error - flag out of range", EFlagMessage::TextValueInWizard);
// Gives the same results as kTextNotInDialog in the cases below, but by way of the frame's
// handling of exceptions.
constexpr TOutputTable kThrown = OutputTable(kFlags, "Error - flag out of range", EFlagMessage::Thrown);
// For flag 0 the dialog shows just the first figure, 1, while the sheet still gets all three.
constexpr TOutputTable kMainOnly = OutputTable(kFlags, "Error - flag out of range").MainFigureOnlyInWizard();

// The defaults 1, 2, 3 equal each figure's place, so the result tells which figures were picked
// and in what order.
CXlValue Show(int32_t flag, const TOutputTable& table, double a = 1.0, double b = 2.0, double c = 3.0)
{
  return Returned(WorksheetBody(kPlain, [&](CWorksheetCall& call) { call.ShowFigures(flag, table, {a, b, c}); }));
}

// Turns any result into one string, so a single comparison covers kind, size and content. Numbers
// carry the six decimals of std::to_string, hence "1.000000" in the expectations.
std::string Shown(const CXlValue& v)
{
  if (v.IsNumber()) return std::to_string(v.AsNumber());
  if (v.IsError()) return qvxll::ErrorText(v.ErrorCode());
  if (v.IsText()) return v.AsText();
  if (!v.IsArray()) return "?";
  std::string out = "[";
  // Only the first column is read, so figures laid out across a row would show just the first of
  // them and fail the comparison.
  for (int32_t r = 0; r < v.Rows(); ++r) out += (r ? "," : "") + Shown(v.Cell(r, 0));
  return out + "]";
}

TEST_F(Frame, OutputFlagSelectsFigures)
{
  struct Case {
    int32_t flag;
    const TOutputTable* table;
    bool dialog;
    std::string shown;
  } cases[] = {
      {0, &kText, false, "[1.000000,2.000000,3.000000]"},
      {1, &kText, false, "1.000000"},
      {2, &kText, false, "[2.000000,3.000000]"},
      {3, &kText, false, "3.000000"},
      {4, &kText, false, "Error - flag out of range"},
      {-1, &kText, true, "Error - flag out of range"},
      {4, &kTextNotInDialog, false, "Error - flag out of range"},
      {4, &kTextNotInDialog, true, "#VALUE!"},
      {4, &kThrown, false, "Error - flag out of range"},
      {4, &kThrown, true, "#VALUE!"},
      {0, &kMainOnly, true, "1.000000"},
      {0, &kMainOnly, false, "[1.000000,2.000000,3.000000]"},
      {0, &kText, true, "[1.000000,2.000000,3.000000]"},
  };
  // Flags -1 and 4 lie just outside the valid range on either side.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    sheet.SetWizard(c.dialog);
    EXPECT_EQ(c.shown, Shown(Show(c.flag, *c.table)));
  }
}

// A figure that is not finite never reaches a cell as a number, however it was set.
TEST_F(Frame, NonFiniteFiguresAreNumErrors)
{
  EXPECT_EQ("#NUM!", Shown(Show(1, kText, kInf)));
  // Each figure is judged on its own: the finite 2 between two bad neighbours is kept.
  EXPECT_EQ("[#NUM!,2.000000,#NUM!]", Shown(Show(0, kText, -kInf, 2.0, kNaN)));
  EXPECT_EQ("[2.000000,#NUM!]", Shown(Show(2, kText, 1.0, 2.0, kNaN)));

  // Set directly by a body that bypassed the figure helpers: the body still guards it.
  EXPECT_EQ("#NUM!", Shown(Returned(WorksheetBody([](CXlValue& result) { result.SetNumber(kNaN); }))));
  // The guard has to look into the cells of an array as well, replacing only the infinite one and
  // leaving the text and the finite number as they were.
  const CXlValue table = Returned(WorksheetBody([](CXlValue& result) {
    result.AllocArray(1, 3);
    result.Cell(0, 0).SetNumber(kInf);
    result.Cell(0, 1).SetText("kept");
    result.Cell(0, 2).SetNumber(4.0);
  }));
  EXPECT_TRUE(IsError(table.Cell(0, 0), xlerrNum));
  EXPECT_EQ("kept", table.Cell(0, 1).AsText());
  EXPECT_EQ(4.0, table.Cell(0, 2).AsNumber());
}

// ---- tables ------------------------------------------------------------------------------------

TEST_F(Frame, TablesAreSizedByTheCallingRange)
{
  const CFakeSlot slot(ModuleId::SwapPricing, static_cast<int>(SwapPricingExport::SwapCouponDates),
                       reinterpret_cast<void*>(&FakeCouponDates));
  struct Case {
    const char* what;
    int32_t callerRows;
    int32_t written;
    int32_t claimed;
    // The height of the result follows the calling range up to kMaxTableRows; shownRows says how
    // many of those rows hold data, and the rest are blank.
    int32_t resultRows;
    int32_t shownRows;
  } cases[] = {
      {"more rows than the table", 6, 4, kAsWritten, 6, 4},
      {"fewer rows: the first ones", 2, 4, kAsWritten, 2, 2},
      {"a count beyond the capacity is not believed", 3, 3, 50, 3, 3},

      {"a whole column is capped", 1048576, 12, kAsWritten, kMaxTableRows, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sheet.SetCaller(c.callerRows, 3);
    g_module = TFakeModule{};
    g_module.rows = c.written;
    g_module.claimed = c.claimed;
    const CXlValue v = Returned(CouponDatesBody(kPlain));
    // Stops the test here on a message or error value, since the checks below read cells.
    ASSERT_TRUE(v.IsArray()) << v.AsText();
    // The module must be told the capped height, not the caller's: a whole column of 1048576 rows
    // arrives as kMaxTableRows.
    EXPECT_EQ(std::min(c.callerRows, kMaxTableRows), g_module.capacitySeen);
    EXPECT_EQ(c.resultRows, v.Rows());
    EXPECT_EQ(3, v.Cols());
    for (int32_t r = 0; r < v.Rows(); ++r) {
      if (r < c.shownRows) {
        EXPECT_TRUE(v.Cell(r, 0).IsInt());
        EXPECT_EQ(r + 1, v.Cell(r, 0).AsNumber());
        // Exact comparison is sound because these dates and the half are represented exactly in a
        // double.
        EXPECT_EQ(45000.0 + r + 1.5, v.Cell(r, 2).AsNumber());
      } else {
        // With 6 calling rows and 4 written, rows 4 and 5 come here. Content and kind are both
        // checked, so the filler has to be an empty text.
        for (int32_t col = 0; col < 3; ++col) ASSERT_EQ("", v.Cell(r, col).AsText()) << r;
        for (int32_t col = 0; col < 3; ++col) ASSERT_TRUE(v.Cell(r, col).IsText()) << r;
      }
    }
  }
}

// An export that succeeds without a row, or says it wrote fewer than none, leaves the
// table nothing to show: a message says so (an empty range read as an answer).
TEST_F(Frame, ATableWithoutRowsSaysSo)
{
  const CFakeSlot slot(ModuleId::SwapPricing, static_cast<int>(SwapPricingExport::SwapCouponDates),
                       reinterpret_cast<void*>(&FakeCouponDates));
  // In the second pair three good rows are in the buffer, but the reported -5 decides, and none of
  // them is shown.
  for (const auto& [written, claimed] : {std::pair{0, kAsWritten}, std::pair{3, -5}}) {
    sheet.SetCaller(3, 3);
    g_module = TFakeModule{};
    g_module.rows = written;
    g_module.claimed = claimed;
    EXPECT_EQ(kNoRowsText, Returned(CouponDatesBody(kPlain)).AsText()) << written << " " << claimed;
  }
}

TEST_F(Frame, NoCallingRangeMeansNoPricingCall)
{
  const CFakeSlot slot(ModuleId::SwapPricing, static_cast<int>(SwapPricingExport::SwapCouponDates),
                       reinterpret_cast<void*>(&FakeCouponDates));
  sheet.NoCaller();
  for (bool dialog : {false, true}) {
    sheet.SetWizard(dialog);
    g_module = TFakeModule{};
    // The same message is expected in and out of the dialog, unlike a reader's message, which
    // becomes #VALUE! there.
    EXPECT_EQ(kNoCallerRangeText, Returned(CouponDatesBody(kPlain)).AsText());
    EXPECT_EQ(0, g_module.calls);
  }
  // The loop ends with the dialog on; the two policies below are checked with it off.
  sheet.SetWizard(false);
  EXPECT_EQ(STR_PointerConversionFailure,
            Returned(CouponDatesBody(kPlain.WhenNoCallerRange(ECallerRangeFailure::PointerConversion))).AsText());
  EXPECT_TRUE(IsError(Returned(CouponDatesBody(kPlain.WhenNoCallerRange(ECallerRangeFailure::ValueError))),
                      xlerrValue));
  // The last reset was inside the loop, so this zero covers both bodies run since then.
  EXPECT_EQ(0, g_module.calls);
}

// ---- an outside module's export ----------------------------------------------------------------

// The shape a module team declares in its contract header; the fixture stands in for it.
using FakeHedgeFn = bool(const double* pairs, int32_t count, double* slope, char* errorText);
// Uses the first pair only: 2 and 3 give a slope of 1.5. With fewer than two pairs it refuses
// before reading any, and slope is left unwritten.
bool FakeLeastSquares(const double* pairs, int32_t count, double* slope, char* errorText)
{
  if (count < 2) {
    qvmod::CopyModuleError(errorText, "Error - at least two pairs are needed");
    return false;
  }
  *slope = pairs[1] / pairs[0];
  return true;
}

// The contract headers' function types reach the typed call, whatever the module's naming.
static_assert(std::is_same<QV_EXPORT(BS)::Function, qvmod::vanilla::BS_Fn>::value, "vanilla types");
static_assert(QV_EXPORT(BS)::kModule == ModuleId::VanillaOptions, "vanilla module");
static_assert(std::is_same<QV_EXPORT(FixedLegCFM)::Function, FixedLegCFM_Fn>::value, "Belmund types");

// Joins the fake's function type to the real export's module and index, so the call finds its slot
// as usual but passes the fake's arguments. The type must match the function put in the slot,
// because the slot itself holds only an address.
TEST_F(Frame, AnOutsideModulesExportIsCalledTyped)
{
  using LeastSquaresProbExport = TExport<FakeHedgeFn, exports::LeastSquaresProb::kModule,
                                         exports::LeastSquaresProb::kIndex>;
  static_assert(exports::LeastSquaresProb::kModule == ModuleId::HedgeAnalysis, "the hedge module's export");
  const CFakeSlot slot(ModuleId::HedgeAnalysis, static_cast<int>(HedgeAnalysisExport::LeastSquaresProb),
                       reinterpret_cast<void*>(&FakeLeastSquares));
  const double pairs[] = {2.0, 3.0};
  // Count 2 takes the success path and count 1 the refusal, through the same typed call.
  for (int32_t count : {2, 1}) {
    const CXlValue v = Returned(WorksheetBody(kPlain, [&](CWorksheetCall& call) {
      double slope = 0.0;
      call.Invoke<LeastSquaresProbExport>(pairs, count, &slope, call.ErrorText());
      // On a refusal the body has already ended, so the initial 0 never appears as a slope.
      call.ShowFigure(slope);
    }));
    if (count == 2)
      EXPECT_EQ(1.5, v.AsNumber());
    else
      EXPECT_EQ("Error - at least two pairs are needed", v.AsText());
  }
}

}  // namespace
