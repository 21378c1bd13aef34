// The lattice functions of "IRO Pricing" and oIRoas in process, against fakes of Korrint's
// IROTreeOption and OptionAdjustedSpread (and of Belmund's two leg exports for the
// cancellable swaps) that record what they were passed: each output flag against the
// result id asked for and the figures shown, the arguments in the export's order (dates
// as whole serials, the day count 0-based, the call flag's reading, one step a period in
// the Function Arguments dialog), a cancellable swap's rows, and the failure rules.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FakeModuleSlot.h"
#include "EntrySignature.h"
#include "FunctionRows.h"
#include "SwapHelpers.h"
#include "test_readers_sheet.h"
#include "tovic/RateCurve.h"
#include "tovic/Strings.h"
#include "tovic/ZeroCurve.h"

extern "C" {
#define QV_TREE_ENTRY(name) \
  XLOPER* name(XLOPER*, int32_t, int32_t, XLOPER*, XLOPER*, int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, \
               int32_t, int32_t, int32_t, int32_t, XLOPER*, XLOPER*, int32_t);
#define QV_TREE_ENTRY_MR(name)                                                                                  \
  XLOPER* name(XLOPER*, int32_t, int32_t, XLOPER*, XLOPER*, double, int32_t, XLOPER*, XLOPER*, XLOPER*, double, \
               double, int32_t, int32_t, int32_t, int32_t, XLOPER*, XLOPER*, int32_t);
QV_TREE_ENTRY(oIRbondOption_BDT1)
QV_TREE_ENTRY(oIRbondOption_BDT2)
QV_TREE_ENTRY(oIRbondOption_HL)
QV_TREE_ENTRY_MR(oIRbondOption_HW)
QV_TREE_ENTRY_MR(oIRbondOption_BK)
QV_TREE_ENTRY(oIRcallPutBond_BDT1)
QV_TREE_ENTRY(oIRcallPutBond_BDT2)
QV_TREE_ENTRY(oIRcallPutBond_HL)
QV_TREE_ENTRY_MR(oIRcallPutBond_HW)
QV_TREE_ENTRY_MR(oIRcallPutBond_BK)
QV_TREE_ENTRY(oIRswpn_BDT1)
QV_TREE_ENTRY(oIRswpn_BDT2)
QV_TREE_ENTRY(oIRswpn_HL)
QV_TREE_ENTRY_MR(oIRswpn_HW)
QV_TREE_ENTRY_MR(oIRswpn_BK)
#define QV_VMSWAP_ENTRY(name)                                                                                 \
  XLOPER* name(XLOPER*, int32_t, int32_t, int32_t, XLOPER*, XLOPER*, int32_t, XLOPER*, XLOPER*, XLOPER*, double, \
               double, int32_t, int32_t, int32_t, int32_t, XLOPER*, XLOPER*, int32_t);
#define QV_VMSWAP_ENTRY_MR(name)                                                                               \
  XLOPER* name(XLOPER*, int32_t, int32_t, int32_t, XLOPER*, XLOPER*, double, int32_t, XLOPER*, XLOPER*, XLOPER*, \
               double, double, int32_t, int32_t, int32_t, int32_t, XLOPER*, XLOPER*, int32_t);
QV_VMSWAP_ENTRY(oIRvmswap_BDT1)
QV_VMSWAP_ENTRY(oIRvmswap_BDT2)
QV_VMSWAP_ENTRY(oIRvmswap_HL)
QV_VMSWAP_ENTRY_MR(oIRvmswap_HW)
QV_VMSWAP_ENTRY_MR(oIRvmswap_BK)
XLOPER* oIRoas(double, XLOPER*, XLOPER*, XLOPER*, XLOPER*, XLOPER*, double, int32_t, int32_t, int32_t, int32_t,
               XLOPER*, XLOPER*);
}

namespace {

using namespace quorvane;
using qvxll::CXlValue;
using readertest::FakeSheet;
using readertest::Num;

// ---- the fakes -------------------------------------------------------------------------------

// What the fake tree export saw, and what it answers.
struct TTreeSeen {
  int calls = 0;
  int32_t valueDate = 0, dated = 0, first = 0, penultimate = 0, maturity = 0;
  int32_t basis = 0, convention = 0, frequency = 0, steps = 0, style = 0, model = 0, kind = 0, resultId = 0;
  double notional = 0.0, coupon = 0.0, meanReversion = 0.0;
  bool call = false, all = false;
  int32_t count = 0;
  double firstStrike = 0.0, volatility = 0.0;
  bool interpolatesDiscountFactors = false;
  // Answers.
  bool fail = false;
  double optionValue = 7.5;
};
TTreeSeen g_tree;

// Figure i of the fake's all-results answer, and the value of one result.
double AllFigure(int32_t i) { return 10.0 + i + 0.25; }
double OneFigure(int32_t id) { return 100.0 + id + 0.5; }

bool FakeTree(int32_t valueDate, int32_t datedDate, int32_t first, int32_t penultimate, int32_t maturity,
              int32_t basis, int32_t convention, int32_t frequency, int32_t steps, int32_t style, int32_t model,
              int32_t kind, int32_t resultId, double notional, double coupon, double meanReversion, bool call,
              bool all, KorrintRateCurvePtr schedule, KorrintRatePtr volatility, KorrintRatePtr zeroCurve,
              KorrintHolidaysPtr holidays, ResultItemBuffer* results, char* errorText) {
  TTreeSeen& s = g_tree;
  ++s.calls;
  s.valueDate = valueDate, s.dated = datedDate, s.first = first, s.penultimate = penultimate, s.maturity = maturity;
  s.basis = basis, s.convention = convention, s.frequency = frequency, s.steps = steps, s.style = style;
  s.model = model, s.kind = kind, s.resultId = resultId, s.notional = notional, s.coupon = coupon;
  s.meanReversion = meanReversion, s.call = call, s.all = all, s.count = results->Count;
  s.firstStrike = schedule->GetValue(0);
  s.volatility = volatility->Rate(CTamberDate(static_cast<double>(valueDate)));
  const auto curve = boost::dynamic_pointer_cast<CZeroCurve>(zeroCurve);
  EXPECT_TRUE(curve && holidays);
  s.interpolatesDiscountFactors = curve && curve->GetInterpolateDiscountFactors();
  if (s.fail) {
    std::strcpy(errorText, "Error - the fake lattice refused");
    return false;
  }
  if (!all) {
    results->Items[0] = ResultItem{resultId, resultId == 0 ? s.optionValue : OneFigure(resultId)};
    return true;
  }
  for (int32_t i = 0; i < results->Count; ++i) results->Items[i] = ResultItem{i, AllFigure(i)};
  return true;
}
static_assert(std::is_same<decltype(FakeTree), IROTreeOption_Fn>::value, "IROTreeOption's type");

struct TSpreadSeen {
  int calls = 0;
  int32_t valueDate = 0, dated = 0, first = 0, penultimate = 0, maturity = 0, basis = 0, convention = 0,
          frequency = 0;
  double coupon = 0.0, quoted = 0.0, spreadOnEntry = -1.0;
  bool interpolatesDiscountFactors = true;
  bool fail = false;
};
TSpreadSeen g_spread;

bool FakeSpread(int32_t valueDate, int32_t datedDate, int32_t first, int32_t penultimate, int32_t maturity,
                int32_t basis, int32_t convention, int32_t frequency, double coupon, double quoted,
                KorrintRatePtr zeroCurve, KorrintHolidaysPtr, double* spread, char* errorText) {
  TSpreadSeen& s = g_spread;
  ++s.calls;
  s.valueDate = valueDate, s.dated = datedDate, s.first = first, s.penultimate = penultimate, s.maturity = maturity;
  s.basis = basis, s.convention = convention, s.frequency = frequency, s.coupon = coupon, s.quoted = quoted;
  s.spreadOnEntry = *spread;
  s.interpolatesDiscountFactors = boost::dynamic_pointer_cast<CZeroCurve>(zeroCurve)->GetInterpolateDiscountFactors();
  if (s.fail) {
    std::strcpy(errorText, "Error - the fake spread refused");
    return false;
  }
  *spread = 12.25;
  return true;
}
static_assert(std::is_same<decltype(FakeSpread), OptionAdjustedSpread_Fn>::value, "OptionAdjustedSpread's type");

// The two legs of a cancellable swap: fixed worth 40, floating 55 (per the notional).
int g_legCalls = 0;
bool FakeFloating(double, double, double, double, double, double, int32_t, int32_t, BelmundRatePtr, BelmundRatePtr,
                  int32_t, BelmundRatePtr, BelmundRatePtr, BelmundRatePtr, int32_t, int32_t, int32_t, int32_t,
                  int32_t, int32_t, bool, BelmundHolidaysPtr, bool, bool, double* annuity, BondPriceResult* r,
                  char*) {
  ++g_legCalls;
  r->DirtyAmount = 55.0;
  *annuity = 1.0;
  return true;
}
bool FakeFixed(double, double, double, double, double, double, int32_t, int32_t, BelmundRatePtr, int32_t,
               BelmundRatePtr, BelmundRatePtr, int32_t, int32_t, int32_t, int32_t, bool, bool, BelmundHolidaysPtr,
               bool, double* annuity, double* ratio, BondPriceResult* r, char*) {
  ++g_legCalls;
  r->DirtyAmount = 40.0;
  *annuity = 1.0;
  *ratio = 1.0;
  return true;
}

using qvtest::CFakeSlot;

// ---- results -----------------------------------------------------------------------------------

using readertest::Returned;

std::string Shown(const CXlValue& v) {
  char buffer[32];
  if (v.IsNumber()) {
    std::snprintf(buffer, sizeof buffer, "%g", v.AsNumber());
    return buffer;
  }
  if (v.IsError()) return qvxll::ErrorText(v.ErrorCode());
  if (v.IsText()) return v.AsText();
  if (!v.IsArray()) return "?";
  std::string out = "[";
  for (int32_t r = 0; r < v.Rows(); ++r) out += (r ? ";" : "") + Shown(v.Cell(r, 0));
  return out + "]";
}

std::string Number(double x) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", x);
  return buffer;
}

std::string AllFigures(int32_t n) {
  std::string out = "[";
  for (int32_t i = 0; i < n; ++i) out += (i ? ";" : "") + Number(AllFigure(i));
  return out + "]";
}

// ---- the sheet ---------------------------------------------------------------------------------

constexpr double kValueDate = 43845.0;  // 15 January 2020
constexpr double kDated = 43661.0, kMaturity = 45853.0, kFirst = 43845.0 + 0.75, kPenultimate = 45672.0;

class TreeFrontEnds : public ::testing::Test {
 public:
  void SetUp() override {
    g_tree = TTreeSeen{};
    g_spread = TSpreadSeen{};
    g_legCalls = 0;
    // A1:B2 the exercise schedule; C1:D3 the zero curve; E1:F1 the stub dates.
    sheet.PutRows(0, 0, {{Num(44000.0), Num(101.5)}, {Num(44500.0), Num(100.0)}});
    sheet.PutRows(0, 2, {{Num(kValueDate), Num(0.03)}, {Num(kValueDate + 365), Num(0.035)},
                         {Num(kValueDate + 3650), Num(0.04)}});
    sheet.PutRows(0, 4, {{Num(kFirst), Num(kPenultimate)}});
  }

  // The arguments every lattice function takes, as cells.
  CXlValue value = Num(kValueDate + 0.6), dated = Num(kDated), maturity = Num(kMaturity);
  CXlValue schedule = FakeSheet::Ref(0, 0, 1, 1), curve = FakeSheet::Ref(0, 2, 2, 3);
  CXlValue stubs = FakeSheet::Ref(0, 4, 0, 5), volatility = Num(0.012), holidays = readertest::Missing();

  FakeSheet sheet;
  CFakeSlot tree{ModuleId::IROPricing, static_cast<int>(IROPricingExport::IROTreeOption),
                 reinterpret_cast<void*>(&FakeTree)};
  CFakeSlot spread{ModuleId::IROPricing, static_cast<int>(IROPricingExport::OptionAdjustedSpread),
                   reinterpret_cast<void*>(&FakeSpread)};
  CFakeSlot floating{ModuleId::SwapPricing, static_cast<int>(SwapPricingExport::FloatingLegPrice),
                     reinterpret_cast<void*>(&FakeFloating)};
  CFakeSlot fixed{ModuleId::SwapPricing, static_cast<int>(SwapPricingExport::FixedLegPrice),
                  reinterpret_cast<void*>(&FakeFixed)};
};

// One lattice member: its family's figures and its codes, called with a type argument and
// an output flag (the other arguments fixed: 3 steps, day count 4, convention 2, 2 coupons
// a year, InterpMethod 2).
struct TMember {
  const char* name;
  int32_t family;  // 0 bond option, 1 callable bond, 2 swaption
  int32_t model, kind;
  double meanReversion;  // what the member passes
  std::function<XLOPER*(TreeFrontEnds&, int32_t type, int32_t output)> call;
};

#define QV_CALL_TREE(entry)                                                                                   \
  [](TreeFrontEnds& t, int32_t type, int32_t output) {                                                        \
    return entry(&t.value, type, 3, &t.schedule, &t.volatility, 3, &t.dated, &t.maturity, &t.stubs, 1e6, 0.05, \
                 2, 4, 2, 2, &t.curve, &t.holidays, output);                                                  \
  }
#define QV_CALL_TREE_MR(entry)                                                                                   \
  [](TreeFrontEnds& t, int32_t type, int32_t output) {                                                           \
    return entry(&t.value, type, 3, &t.schedule, &t.volatility, 0.07, 3, &t.dated, &t.maturity, &t.stubs, 1e6, \
                 0.05, 2, 4, 2, 2, &t.curve, &t.holidays, output);                                               \
  }

const std::vector<TMember>& Members() {
  static const std::vector<TMember> members = {
      {"oIRbondOption_BDT1", 0, 0, 0, 0.0, QV_CALL_TREE(oIRbondOption_BDT1)},
      {"oIRbondOption_BDT2", 0, 1, 0, 0.0, QV_CALL_TREE(oIRbondOption_BDT2)},
      {"oIRbondOption_HL", 0, 3, 3, 0.0, QV_CALL_TREE(oIRbondOption_HL)},
      {"oIRbondOption_HW", 0, 2, 3, 0.07, QV_CALL_TREE_MR(oIRbondOption_HW)},
      {"oIRbondOption_BK", 0, 4, 3, 0.07, QV_CALL_TREE_MR(oIRbondOption_BK)},
      {"oIRcallPutBond_BDT1", 1, 0, 1, 0.0, QV_CALL_TREE(oIRcallPutBond_BDT1)},
      {"oIRcallPutBond_BDT2", 1, 1, 1, 0.0, QV_CALL_TREE(oIRcallPutBond_BDT2)},
      {"oIRcallPutBond_HL", 1, 3, 4, 0.0, QV_CALL_TREE(oIRcallPutBond_HL)},
      {"oIRcallPutBond_HW", 1, 2, 4, 0.07, QV_CALL_TREE_MR(oIRcallPutBond_HW)},
      {"oIRcallPutBond_BK", 1, 4, 4, 0.07, QV_CALL_TREE_MR(oIRcallPutBond_BK)},
      {"oIRswpn_BDT1", 2, 0, 2, 0.0, QV_CALL_TREE(oIRswpn_BDT1)},
      {"oIRswpn_BDT2", 2, 1, 2, 0.0, QV_CALL_TREE(oIRswpn_BDT2)},
      {"oIRswpn_HL", 2, 3, 5, 0.0, QV_CALL_TREE(oIRswpn_HL)},
      {"oIRswpn_HW", 2, 2, 5, 0.07, QV_CALL_TREE_MR(oIRswpn_HW)},
      {"oIRswpn_BK", 2, 4, 5, 0.07, QV_CALL_TREE_MR(oIRswpn_BK)},
  };
  return members;
}

// The result id each flag from 1 asks for, by family, and the flag's message.
const std::vector<int32_t> kFamilyIds[3] = {
    {0, 1, 2, 4, 5, 16, 17, 13, 14, 15}, {16, 15, 17, 18, 19, 4, 20}, {0, 1, 2, 4, 5}};
const char* const kFamilyMessages[3] = {"Error - The Output flag must be between 0 and 10, inclusive",
                                        "Error - The Output flag must be between 0 and 7, inclusive",
                                        "Error - The Output flag must be between 0 and 5, inclusive"};

TEST(TreeEntries, TestDeclarationsMatchTheRows) {
#define QV_DECLARED(entry) {#entry, qvtest::LettersOf(&entry)}
  const std::pair<const char*, std::string> declared[] = {
      QV_DECLARED(oIRbondOption_BDT1), QV_DECLARED(oIRbondOption_BDT2), QV_DECLARED(oIRbondOption_HL),
      QV_DECLARED(oIRbondOption_HW),   QV_DECLARED(oIRbondOption_BK),   QV_DECLARED(oIRcallPutBond_BDT1),
      QV_DECLARED(oIRcallPutBond_BDT2), QV_DECLARED(oIRcallPutBond_HL), QV_DECLARED(oIRcallPutBond_HW),
      QV_DECLARED(oIRcallPutBond_BK),  QV_DECLARED(oIRswpn_BDT1),      QV_DECLARED(oIRswpn_BDT2),
      QV_DECLARED(oIRswpn_HL),         QV_DECLARED(oIRswpn_HW),        QV_DECLARED(oIRswpn_BK),
      QV_DECLARED(oIRvmswap_BDT1),     QV_DECLARED(oIRvmswap_BDT2),    QV_DECLARED(oIRvmswap_HL),
      QV_DECLARED(oIRvmswap_HW),       QV_DECLARED(oIRvmswap_BK),      QV_DECLARED(oIRoas),
  };
#undef QV_DECLARED
  for (const auto& [name, letters] : declared) {
    const TFunctionRow* row = FindRow(name);
    ASSERT_NE(nullptr, row) << name;
    EXPECT_EQ(qvtest::AsLetters(row->record.typeText), letters) << name;
    // The cancellable swaps need both pricing libraries, the others the IRO one.
    const bool cancellable = std::strncmp(name, "oIRvmswap_", 10) == 0;
    EXPECT_EQ(cancellable ? 0x14u : 0x10u, row->needsAll) << name;
    EXPECT_STREQ("Quorvane - IRO Pricing", row->record.category) << name;
  }
  // The registered type texts of each shape.
  EXPECT_STREQ("RPJJRRJPPRBBJJJJRRJ", FindRow("oIRbondOption_HL")->record.typeText);
  EXPECT_STREQ("RPJJRRBJPPRBBJJJJRRJ", FindRow("oIRswpn_BK")->record.typeText);
  EXPECT_STREQ("RPJJJRRJPPRBBJJJJRRJ", FindRow("oIRvmswap_BDT2")->record.typeText);
  EXPECT_STREQ("RPJJJRRBJPPRBBJJJJRRJ", FindRow("oIRvmswap_HW")->record.typeText);
  EXPECT_STREQ("RBPPPPPBJJJJRR", FindRow("oIRoas")->record.typeText);
}

TEST_F(TreeFrontEnds, EachOutputFlagAsksForItsResultAndShowsIt) {
  for (const TMember& m : Members()) {
    SCOPED_TRACE(m.name);
    const std::vector<int32_t>& ids = kFamilyIds[m.family];
    const int32_t n = static_cast<int32_t>(ids.size());
    for (int32_t flag = -1; flag <= n + 1; ++flag) {
      SCOPED_TRACE(flag);
      g_tree = TTreeSeen{};
      const std::string shown = Shown(Returned(m.call(*this, 1, flag)));
      if (flag < 0 || flag > n) {
        EXPECT_EQ(kFamilyMessages[m.family], shown);
        EXPECT_EQ(0, g_tree.calls);  // refused before any pricing
        continue;
      }
      ASSERT_EQ(1, g_tree.calls);
      EXPECT_EQ(m.model, g_tree.model);
      EXPECT_EQ(m.kind, g_tree.kind);
      EXPECT_EQ(m.meanReversion, g_tree.meanReversion);
      EXPECT_EQ(flag == 0, g_tree.all);
      if (flag == 0) {
        // A buffer of every result; the column in the export's order.
        EXPECT_EQ(n, g_tree.count);
        EXPECT_EQ(AllFigures(n), shown);
      } else {
        EXPECT_EQ(1, g_tree.count);
        EXPECT_EQ(ids[flag - 1], g_tree.resultId);
        EXPECT_EQ(Number(ids[flag - 1] == 0 ? g_tree.optionValue : OneFigure(ids[flag - 1])), shown);
      }
    }
  }
}

TEST_F(TreeFrontEnds, ArgumentsReachTheExportInItsOrderAndForm) {
  for (const TMember& m : Members()) {
    SCOPED_TRACE(m.name);
    g_tree = TTreeSeen{};
    Returned(m.call(*this, 1, 1));
    ASSERT_EQ(1, g_tree.calls);
    // Dates as whole serials; the stub pair's two cells.
    EXPECT_EQ(43845, g_tree.valueDate);
    EXPECT_EQ(43661, g_tree.dated);
    EXPECT_EQ(45853, g_tree.maturity);
    EXPECT_EQ(43845, g_tree.first);
    EXPECT_EQ(45672, g_tree.penultimate);
    // The day count 0-based; the other codes as entered.
    EXPECT_EQ(3, g_tree.basis);
    EXPECT_EQ(2, g_tree.convention);
    EXPECT_EQ(2, g_tree.frequency);
    EXPECT_EQ(3, g_tree.steps);
    EXPECT_EQ(3, g_tree.style);
    EXPECT_EQ(1e6, g_tree.notional);
    EXPECT_EQ(0.05, g_tree.coupon);
    EXPECT_EQ(101.5, g_tree.firstStrike);
    EXPECT_EQ(0.012, g_tree.volatility);
    EXPECT_TRUE(g_tree.interpolatesDiscountFactors);
    // The call flag: a swaption's type 2 is the call (receiver); for the bonds 2 is the put.
    for (int32_t type : {0, 1, 2, 3}) {
      Returned(m.call(*this, type, 1));
      EXPECT_EQ(m.family == 2 ? type == 2 : type != 2, g_tree.call) << type;
    }
    // One step a coupon period while the Function Arguments dialog is open.
    sheet.SetWizard(true);
    Returned(m.call(*this, 1, 1));
    EXPECT_EQ(1, g_tree.steps);
    sheet.SetWizard(false);
  }
}

TEST_F(TreeFrontEnds, FailuresShowTheirTextOutsideTheDialogOnly) {
  for (const TMember& m : Members()) {
    SCOPED_TRACE(m.name);
    for (bool dialog : {false, true}) {
      sheet.SetWizard(dialog);
      g_tree = TTreeSeen{};
      g_tree.fail = true;
      EXPECT_EQ(dialog ? "#VALUE!" : "Error - the fake lattice refused", Shown(Returned(m.call(*this, 1, 0))));
      EXPECT_EQ(dialog ? "#VALUE!" : kFamilyMessages[m.family], Shown(Returned(m.call(*this, 1, 99))));
    }
    sheet.SetWizard(false);
  }
  // A frequency out of range is refused before the schedule and curve are read.
  g_tree = TTreeSeen{};
  CXlValue badCurve = FakeSheet::Ref(0, 0, 0, 4);
  EXPECT_EQ(STR_InvalidFRNFrequency, Shown(Returned(oIRbondOption_HW(&value, 1, 3, &schedule, &volatility, 0.1, 3,
                                                                     &dated, &maturity, &stubs, 1e6, 0.05, 7, 4, 2,
                                                                     2, &badCurve, &holidays, 1))));
  EXPECT_EQ(0, g_tree.calls);
}

// A cancellable swap, every output flag: the swap (floating 55 less fixed 40 for a payer,
// per the fake legs) and the option to cancel (7.5), added or taken off by the position.
TEST_F(TreeFrontEnds, ACancellableSwapIsItsSwapPlusOrMinusItsOption) {
  auto run = [&](int32_t position, int32_t swapType, int32_t output, XLOPER* maturityDate) {
    return Shown(Returned(oIRvmswap_HW(&value, position, swapType, 3, &schedule, &volatility, 0.07, 4, &dated,
                                       maturityDate, &stubs, 1e6, 0.05, 2, 4, 2, 2, &curve, &holidays, output)));
  };
  struct TCase {
    int32_t position, swapType, output;
    std::string shown;
    int legCalls, treeCalls;
  };
  const TCase cases[] = {
      {1, 1, 0, "[22.5;15;7.5]", 2, 1}, {1, 1, 1, "22.5", 2, 1},  {1, 1, 2, "15", 2, 0},
      {1, 1, 3, "7.5", 0, 1},           {2, 1, 0, "[7.5;15;-7.5]", 2, 1}, {0, 1, 1, "7.5", 2, 1},
      {1, 2, 0, "[-7.5;-15;7.5]", 2, 1}, {1, 1, 4, "Error - The Output flag must be between 0 and 3, inclusive", 0, 0},
      {1, 1, -1, "Error - The Output flag must be between 0 and 3, inclusive", 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + "/" + std::to_string(c.swapType) + "/" + std::to_string(c.output));
    g_tree = TTreeSeen{};
    g_legCalls = 0;
    EXPECT_EQ(c.shown, run(c.position, c.swapType, c.output, &maturity));
    EXPECT_EQ(c.legCalls, g_legCalls);
    EXPECT_EQ(c.treeCalls, g_tree.calls);
    if (c.treeCalls == 0) continue;
    // The option: value alone, on the swaption kind, the right to receive for a payer.
    EXPECT_FALSE(g_tree.all);
    EXPECT_EQ(0, g_tree.resultId);
    EXPECT_EQ(5, g_tree.kind);
    EXPECT_EQ(2, g_tree.model);
    EXPECT_EQ(4, g_tree.steps);
    EXPECT_EQ(c.swapType != 2, g_tree.call);
  }
  // A swap that has matured (a value date of 9999-12-31 as well) is refused, its legs and
  // option unpriced, where it was worth its option alone.
  const CXlValue today = value;
  for (double at : {kValueDate, 2958465.0}) {
    g_tree = TTreeSeen{};
    g_legCalls = 0;
    value = Num(at);
    CXlValue past = Num(kValueDate);
    EXPECT_EQ("Error - the swap has matured (the ValueDate is on or after the SwapMaturity)",
              run(1, 1, 0, at == kValueDate ? &past : &maturity));
    EXPECT_EQ(0, g_legCalls);
    EXPECT_EQ(0, g_tree.calls);
  }
  value = today;
  // Once its last cancellation date has passed, the swap is a plain one: no option to
  // price (the export would refuse it as expired), the swap priced.
  {
    g_tree = TTreeSeen{};
    g_legCalls = 0;
    sheet.PutRows(0, 0, {{Num(kValueDate - 30), Num(0.0)}, {Num(kValueDate), Num(0.0)}});
    EXPECT_EQ("[15;15;0]", run(1, 1, 0, &maturity));
    EXPECT_EQ("0", run(1, 1, 3, &maturity));
    EXPECT_EQ(2, g_legCalls);
    EXPECT_EQ(0, g_tree.calls);
  }
  // The codes are checked first; a bad day count never reaches a module.
  g_tree = TTreeSeen{};
  g_legCalls = 0;
  EXPECT_EQ(STR_InvalidAccrualBasis,
            Shown(Returned(oIRvmswap_BDT1(&value, 1, 1, 3, &schedule, &volatility, 4, &dated, &maturity, &stubs, 1e6,
                                          0.05, 2, INT_MIN, 2, 2, &curve, &holidays, 1))));
  EXPECT_EQ(STR_InvalidInterpolationMethod,
            Shown(Returned(oIRvmswap_BDT1(&value, 1, 1, 3, &schedule, &volatility, 4, &dated, &maturity, &stubs, 1e6,
                                          0.05, 2, 4, 2, 3, &curve, &holidays, 1))));
  EXPECT_EQ(0, g_tree.calls);
  EXPECT_EQ(0, g_legCalls);
}

TEST_F(TreeFrontEnds, TheSpreadFunctionPassesItsTermsAndShowsKorrintsTextInTheDialogToo) {
  CXlValue first = Num(kFirst), penultimate = readertest::Missing();
  auto run = [&](int32_t frequency, int32_t interp) {
    return Shown(Returned(oIRoas(99.5, &value, &dated, &first, &penultimate, &maturity, 0.045, frequency, 5, 3,
                                 interp, &curve, &holidays)));
  };
  EXPECT_EQ("12.25", run(2, 2));
  EXPECT_EQ(1, g_spread.calls);
  EXPECT_EQ(43845, g_spread.valueDate);
  EXPECT_EQ(43661, g_spread.dated);
  EXPECT_EQ(43845, g_spread.first);
  EXPECT_EQ(0, g_spread.penultimate);
  EXPECT_EQ(45853, g_spread.maturity);
  EXPECT_EQ(4, g_spread.basis);
  EXPECT_EQ(3, g_spread.convention);
  EXPECT_EQ(2, g_spread.frequency);
  EXPECT_EQ(0.045, g_spread.coupon);
  EXPECT_EQ(99.5, g_spread.quoted);
  EXPECT_EQ(0.0, g_spread.spreadOnEntry);
  EXPECT_TRUE(g_spread.interpolatesDiscountFactors);
  // InterpMethod other than 2 interpolates rates, unchecked.
  EXPECT_EQ("12.25", run(2, 7));
  EXPECT_FALSE(g_spread.interpolatesDiscountFactors);
  // Frequency 7 is refused before the zero curve is read; #VALUE! in the dialog.
  g_spread = TSpreadSeen{};
  EXPECT_EQ(STR_InvalidFRNFrequency, run(7, 2));
  EXPECT_EQ(0, g_spread.calls);
  sheet.SetWizard(true);
  EXPECT_EQ("#VALUE!", run(7, 2));
  // Korrint's own text shows in and out of the dialog.
  g_spread.fail = true;
  EXPECT_EQ("Error - the fake spread refused", run(2, 2));
  sheet.SetWizard(false);
  EXPECT_EQ("Error - the fake spread refused", run(2, 2));
}

}  // namespace

namespace {

// The underlying's dates out of their order are refused by the names the function gives
// them (a bond's or a swap's), before Korrint, which spoke of its bond's Dated Date.
TEST_F(TreeFrontEnds, DatesOutOfOrderAreNamedAsTheFunctionCallsThem) {
  CXlValue early = Num(kDated - 10), late = Num(kMaturity + 10);  // before the dated date; after the stubs
  sheet.PutRows(5, 4, {{Num(kMaturity + 5), Num(0.0)}});
  CXlValue lateStub = FakeSheet::Ref(5, 4, 5, 5);
  const auto bondOption = [&](XLOPER* maturityDate, XLOPER* stubDates) {
    return Shown(Returned(oIRbondOption_HW(&value, 1, 1, &schedule, &volatility, 0.07, 3, &dated, maturityDate,
                                           stubDates, 100, 0.05, 2, 4, 2, 2, &curve, &holidays, 1)));
  };
  const auto swaption = [&](XLOPER* maturityDate, XLOPER* stubDates) {
    return Shown(Returned(oIRswpn_HW(&value, 2, 1, &schedule, &volatility, 0.07, 3, &dated, maturityDate, stubDates,
                                     1e6, 0.05, 2, 4, 2, 2, &curve, &holidays, 1)));
  };
  EXPECT_EQ("Error - the BondMaturity must be after the BondDated", bondOption(&early, &stubs));
  EXPECT_EQ("Error - the SwapMaturity must be after the SwapEffective", swaption(&early, &stubs));
  EXPECT_EQ("Error - the BondMaturity must be after the first date of the BondStubDates", bondOption(&maturity, &lateStub));
  EXPECT_EQ("Error - the SwapMaturity must be after the first date of the SwapStubDates", swaption(&maturity, &lateStub));
  // Left empty, the dated date is missing, where Korrint said its Dated Date was no date.
  CXlValue none = readertest::Missing();
  EXPECT_EQ("Error - the SwapEffective is missing",
            Shown(Returned(oIRswpn_HW(&value, 2, 1, &schedule, &volatility, 0.07, 3, &none, &maturity, &stubs, 1e6,
                                      0.05, 2, 4, 2, 2, &curve, &holidays, 1))));
  EXPECT_EQ(0, g_tree.calls);
  // In their order, the deal reaches Korrint.
  bondOption(&late, &stubs);
  EXPECT_EQ(1, g_tree.calls);
}

}  // namespace
