// The Vanilla Options front-ends in process, each export answered by one fake that
// records what it was passed and writes its results as the contract says: the output
// flag against the figures, the reading order of the rate arguments, the steps rule, the
// collar's layout, the trinomial's exercise styles and the FX forward's rates and bases.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "EntrySignature.h"
#include "FunctionRows.h"
#include "VanillaFrontEnds.h"
#include "test_readers_sheet.h"
#include "tovic/DaysBasis.h"
#include "tovic/RateCurve.h"
#include "tovic/ZeroCurve.h"

// The entries under test (the add-in's exported worksheet functions).
extern "C" {
// These prototypes are written by hand and have C linkage, so a wrong parameter list would still
// link. TestDeclarationsMatchTheRows compares each one with its registered row, so change a
// prototype and its row together. The exported names here often differ from the registered
// worksheet names: BAW is registered as oBAW, Trinomial as oTRI.
XLOPER* BAW(int32_t, double, double, XLOPER*, double, double, XLOPER*, XLOPER*, int32_t);
XLOPER* GBS(int32_t, double, double, XLOPER*, double, double, XLOPER*, XLOPER*, int32_t);
XLOPER* GK(int32_t, double, double, XLOPER*, double, double, XLOPER*, XLOPER*, int32_t);
XLOPER* BSdd(int32_t, double, double, XLOPER*, double, double, XLOPER*, XLOPER*, int32_t);
XLOPER* BS(int32_t, double, double, XLOPER*, double, double, XLOPER*, int32_t);
XLOPER* BLACK(int32_t, double, double, XLOPER*, double, double, XLOPER*, int32_t);
XLOPER* BIN(int32_t, int32_t, double, double, XLOPER*, double, double, XLOPER*, XLOPER*, int32_t, int32_t);
XLOPER* BIN2(int32_t, int32_t, double, double, XLOPER*, double, double, XLOPER*, XLOPER*, XLOPER*, int32_t, int32_t);
XLOPER* RGW(double, double, XLOPER*, double, double, XLOPER*, double, double, int32_t);
XLOPER* BSw(double, double, XLOPER*, double, double, XLOPER*, double, double, double, XLOPER*, int32_t);
XLOPER* BAW_IS(int32_t, double, double, double, double, double, XLOPER*, XLOPER*);
XLOPER* BAW_IV(int32_t, double, double, double, XLOPER*, double, XLOPER*, XLOPER*);
XLOPER* BAW_IX(int32_t, double, double, double, XLOPER*, double, XLOPER*, XLOPER*);
XLOPER* BIN_IS(int32_t, int32_t, double, double, double, double, double, XLOPER*, XLOPER*, int32_t);
XLOPER* BIN2_IX(int32_t, int32_t, double, double, double, XLOPER*, double, XLOPER*, XLOPER*, XLOPER*, int32_t);
XLOPER* BLACK_IF(int32_t, double, double, double, double, double, XLOPER*);
// Here and in GBS_IV the observed option value is a cell pointer rather than a double, because it
// goes through a rate reader and may be a number or a range of dated values. The other implied
// entries take it as a plain double.
XLOPER* BSdd_IS(int32_t, XLOPER*, double, double, double, double, XLOPER*, XLOPER*);
XLOPER* GBS_IV(int32_t, XLOPER*, double, double, XLOPER*, double, XLOPER*, XLOPER*);
XLOPER* BSw_IV(double, double, double, XLOPER*, double, XLOPER*, double, double, double, XLOPER*);
XLOPER* RGW_IX(double, double, double, XLOPER*, double, XLOPER*, double, double);
XLOPER* oGBS_ZCC(int32_t, double, double, XLOPER*, double, double, XLOPER*, XLOPER*, int32_t);
XLOPER* Trinomial(int32_t, int32_t, XLOPER*, XLOPER*, XLOPER*, XLOPER*, XLOPER*, XLOPER*, XLOPER*, int32_t, int32_t);
XLOPER* oFxFwd(XLOPER*, XLOPER*, double, double, double, int32_t, int32_t, int32_t);
XLOPER* oFxFwd2(XLOPER*, XLOPER*, int32_t, double, double, XLOPER*, double, XLOPER*, int32_t, double, XLOPER*,
                int32_t);
}

namespace {

using namespace quorvane;
using namespace quorvane::vanillafe;
using qvmod::vanilla::RatePtr;
using qvxll::CXlValue;
using readertest::Array;
using readertest::FakeSheet;
using readertest::Num;
using readertest::Text;

// ---- one fake for every export ---------------------------------------------------------------

// What the fake module does and what it saw.
struct TFakeModule {
  // When false, Call copies text into the error buffer and returns false before it touches a
  // result, so a test sees how the front-end reports a refusal. The call and its arguments are
  // still recorded.
  bool succeed = true;
  std::string text = "Error - the fake module refused";
  // Must equal the number of figures the member under test shows, since the fake takes a flag from
  // 1 to this count as valid and writes exactly this many doubles.
  int32_t figureCount = 7;                 // of a price export's array
  std::vector<double> vector = {4.0, 5.0};  // what a vector export returns
  // When false, the collar export still returns true but leaves the results object as the
  // front-end prepared it, which exposes how an unwritten place is shown.
  bool writeCollar = true;
  // Seen: the export's slot and every argument but the error text, in order.
  int calls = 0;
  int slot = -1;
  // Holds the arguments of the latest call only, each under its exact parameter type. The result
  // pointers stay at the end, so tests count back from size(): in a price export the flag is at
  // size() - 2, and in an implied export the fixed 1 is at size() - 3.
  std::vector<std::any> args;
  bool resultsZeroed = false;  // the implied results were 0.0 when the export was entered
};
// The fakes are installed as plain function pointers with no room for a context, so their settings
// and records have to be global. SetUp resets them for each test, and a loop over several calls
// must reset them itself to have calls start from 0.
TFakeModule g_module;

// Figure i of a price export: distinct and recognisable.
double FigureOf(int32_t i) { return 10.0 + i + 0.25; }
// Two different values, so that swapped results would show as [2.5;1.5] instead of [1.5;2.5].
constexpr double kSolved = 1.5, kValueAtSolved = 2.5;

// Only function types returning bool are given a body below, so an export of another shape does
// not compile. Slot is part of the type so that two exports with the same signature still get
// their own Call, each recording its own slot number.
template <class Fn, int Slot>
struct CFake;
template <int Slot, class... A>
struct CFake<bool(A...), Slot> {
  // Works out from the types of the last parameters which kind of export it stands for. The error
  // buffer is always last and the results come just before it. A signature that fits none of the
  // branches is recorded and returns true with no result written.
  static bool Call(A... a) {
    ++g_module.calls;
    g_module.slot = Slot;
    g_module.args.clear();
    (g_module.args.emplace_back(a), ...);
    // Dropped so that the results become the last recorded arguments, which is what the size() - 2
    // and size() - 3 lookups in the tests count on.
    g_module.args.pop_back();  // the error text
    // A tuple of references to the parameters, which lets the code below pick arguments by
    // position from the end, whatever the length of the signature.
    auto t = std::forward_as_tuple(a...);
    constexpr std::size_t n = sizeof...(A);
    char* errorText = std::get<n - 1>(t);
    if (!g_module.succeed) {
      qvmod::CopyModuleError(errorText, g_module.text.c_str());
      return false;
    }
    using Last = std::tuple_element_t<n - 2, std::tuple<A...>>;
    using BeforeLast = std::tuple_element_t<n - 3, std::tuple<A...>>;
    // The pair of doubles has to be tested before the single one: an implied export also ends in a
    // double*, and would otherwise be taken for a price export, whose third argument from the end
    // is read as an int32_t flag.
    if constexpr (std::is_same<Last, double*>::value && std::is_same<BeforeLast, double*>::value) {
      double* first = std::get<n - 3>(t);
      double* second = std::get<n - 2>(t);
      // Read before the two assignments below, since it reports what the front-end put there, not
      // what the fake answers.
      g_module.resultsZeroed = *first == 0.0 && *second == 0.0;
      *first = kSolved;
      *second = kValueAtSolved;
    } else if constexpr (std::is_same<Last, double*>::value) {
      // A price export: flag 0 (or one out of range) all figures, flag k figure k-1 first.
      const int32_t flag = std::get<n - 3>(t);
      double* figures = std::get<n - 2>(t);
      const int32_t count = g_module.figureCount;
      // With a valid flag all places are cleared first and only place 0 is filled. For flag 3 of 7
      // the array is 12.25 followed by six zeros, so a front-end that picked place flag - 1 itself
      // would show 0 and fail the test.
      for (int32_t i = 0; i < count; ++i) figures[i] = flag >= 1 && flag <= count ? 0.0 : FigureOf(i);
      if (flag >= 1 && flag <= count) figures[0] = FigureOf(flag - 1);
    } else if constexpr (std::is_same<Last, std::vector<double>*>::value) {
      *std::get<n - 2>(t) = g_module.vector;
    } else if constexpr (std::is_same<Last, qvmod::vanilla::CollarResultsPtr>::value) {
      // Each place holds 100 plus its own index, so a shown figure tells which place it was taken
      // from: 109 can only be Figures[9].
      if (g_module.writeCollar)
        for (int32_t i = 0; i < 16; ++i) std::get<n - 2>(t)->Figures[i] = 100.0 + i;
    }
    return true;
  }
};

// Puts the fakes into every slot of the module for the test's lifetime.
class CFakeVanillaModule {
 public:
  // The export list applies the macro to its names, so an export added to that list gets a fake
  // too, provided its name_Fn type has the bool(...) shape CFake accepts.
  CFakeVanillaModule() {
#define QV_FAKE_SLOT(name)                                                                   \
  Install(static_cast<int>(VanillaOptionsExport::name),                                             \
          reinterpret_cast<void*>(&CFake<qvmod::vanilla::name##_Fn, static_cast<int>(VanillaOptionsExport::name)>::Call));
    QV_VANILLA_OPTIONS_EXPORTS(QV_FAKE_SLOT)
#undef QV_FAKE_SLOT
  }
  // Puts the earlier pointers back, since the slots belong to the process-wide module table and
  // would otherwise keep pointing at the fakes in later tests.
  ~CFakeVanillaModule() {
    for (auto& [slot, old] : saved_) *slot = old;
  }

 private:
  void Install(int index, void* entry) {
    void** slot = &FindModuleInfo(ModuleId::VanillaOptions)->slots[index];
    // The old pointer must be saved before the slot is overwritten, or the destructor would have
    // only the fake to put back.
    saved_.emplace_back(slot, *slot);
    *slot = entry;
  }
  std::vector<std::pair<void**, void*>> saved_;
};

int SlotOf(VanillaOptionsExport e) { return static_cast<int>(e); }

// T must be the exact parameter type: any_cast throws for an int32_t read as a double. EXPECT_LT
// only records a failure and goes on, so with an index out of range it is at() that ends the test,
// by throwing.
template <class T>
T Arg(std::size_t i) {
  EXPECT_LT(i, g_module.args.size());
  return std::any_cast<T>(g_module.args.at(i));
}

// ---- reading results -----------------------------------------------------------------------

using readertest::Returned;

// Turns a result into one string so that a single comparison checks its kind, shape and figures.
// Cells are parted by commas and rows by semicolons, so a 2 by 2 block reads [101,100;109,102]. A
// one-cell array keeps its brackets, which tells [7] from the plain number 7.
std::string Shown(const CXlValue& v) {
  if (v.IsNumber()) {
    char buffer[32];
    // %g keeps six significant digits, so figures that differ only beyond the sixth compare as
    // equal. The fakes' figures are short enough to show in full.
    std::snprintf(buffer, sizeof buffer, "%g", v.AsNumber());
    return buffer;
  }
  if (v.IsError()) return qvxll::ErrorText(v.ErrorCode());
  if (v.IsText()) return v.AsText();
  if (!v.IsArray()) return "?";
  std::string out = "[";
  for (int32_t r = 0; r < v.Rows(); ++r) {
    if (r) out += ";";
    for (int32_t c = 0; c < v.Cols(); ++c) out += (c ? "," : "") + Shown(v.Cell(r, c));
  }
  return out + "]";
}

std::string Column(std::initializer_list<double> figures) {
  std::string out = "[";
  for (double f : figures) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", f);
    // The text starts as a single bracket, so a length above 1 means a figure has already been
    // written and a separator is due.
    out += (out.size() > 1 ? ";" : "") + std::string(buffer);
  }
  return out + "]";
}

// A column of the price figures 0 .. count-1.
std::string AllFigures(int32_t count) {
  // For a count of 6 this gives [10.25;11.25;12.25;13.25;14.25;15.25], the same form Shown gives a
  // one-column array.
  std::string out = "[";
  for (int32_t i = 0; i < count; ++i) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", FigureOf(i));
    out += (i ? ";" : "") + std::string(buffer);
  }
  return out + "]";
}

constexpr double kValueDate = 45000.0, kMaturity = 45365.0;

class VanillaFrontEnds : public ::testing::Test {
 protected:
  void SetUp() override {
    g_module = TFakeModule{};
    // Fills A1:D1, the four-column range that bad refers to. The tests place their own ranges from
    // row index 10 down, so they leave it whole.
    sheet.PutRows(0, 0, {{Num(1), Num(2), Num(3), Num(4)}});
  }
  // A block of the sheet from row `row`, column A, as a reference.
  CXlValue Range(int32_t row, std::initializer_list<std::initializer_list<CXlValue>> rows) {
    sheet.PutRows(row, 0, rows);
    // The reference's last row and column are inclusive, hence the two subtractions. The width is
    // taken from the first row, so the block needs at least one row and rows of equal length.
    return FakeSheet::Ref(row, 0, row + static_cast<int32_t>(rows.size()) - 1,
                          static_cast<int32_t>(rows.begin()->size()) - 1);
  }
  FakeSheet sheet;
  CFakeVanillaModule module;
  CXlValue spot = Num(100.0), rate = Num(0.05), carry = Num(0.02), zero = Num(0.0);
  // A range that no rate reader takes: four columns.
  CXlValue bad = FakeSheet::Ref(0, 0, 0, 3);
};

constexpr char kSixText[] = "Invalid value for OutputFlag parameter - use a value between 0 and 6, inclusive.";
constexpr char kSevenText[] = "Invalid value for OutputFlag parameter - use a value between 0 and 7, inclusive.";

// ---- price members: the output flag --------------------------------------------------------

struct TPriceMember {
  const char* name;
  VanillaOptionsExport slot;
  // Also the highest flag the member accepts, and what decides whether the six or the seven text
  // is expected.
  int32_t figures;
  std::function<XLOPER*(int32_t flag)> call;
};

// The declarations above, letter by letter against what the rows register, so no case
// below calls an entry through a signature it does not have.
TEST(VanillaEntries, TestDeclarationsMatchTheRows) {
#define QV_DECLARED(name, entry) {name, qvtest::LettersOf(&entry)}
  const std::pair<const char*, std::string> declared[] = {
      QV_DECLARED("oBAW", BAW),         QV_DECLARED("oGBS", GBS),         QV_DECLARED("oGK", GK),
      QV_DECLARED("oBSdd", BSdd),       QV_DECLARED("oBS", BS),           QV_DECLARED("oBLACK", BLACK),
      QV_DECLARED("oBIN", BIN),         QV_DECLARED("oBIN2", BIN2),       QV_DECLARED("oRGW", RGW),
      QV_DECLARED("oBSw", BSw),         QV_DECLARED("oBAW_IS", BAW_IS),   QV_DECLARED("oBAW_IV", BAW_IV),
      QV_DECLARED("oBAW_IX", BAW_IX),   QV_DECLARED("oBIN_IS", BIN_IS),   QV_DECLARED("oBIN2_IX", BIN2_IX),
      QV_DECLARED("oBLACK_IF", BLACK_IF), QV_DECLARED("oBSdd_IS", BSdd_IS), QV_DECLARED("oGBS_IV", GBS_IV),
      QV_DECLARED("oBSw_IV", BSw_IV),   QV_DECLARED("oRGW_IX", RGW_IX),   QV_DECLARED("oGBS_ZCC", oGBS_ZCC),
      QV_DECLARED("oTRI", Trinomial),   QV_DECLARED("oFxFwd", oFxFwd),    QV_DECLARED("oFxFwd2", oFxFwd2),
  };
#undef QV_DECLARED
  // The letters come from the C++ type of each prototype and the type text from the registered
  // row, so the two sides are independent. ASSERT_NE has to stop the test on an unknown name,
  // because the row is dereferenced on the next line.
  for (const auto& [name, letters] : declared) {
    const quorvane::TFunctionRow* row = quorvane::FindRow(name);
    ASSERT_NE(nullptr, row) << name;
    EXPECT_EQ(qvtest::AsLetters(row->record.typeText), letters) << name;
  }
}

TEST_F(VanillaFrontEnds, PriceFlagShowsTheFigureTheModulePutFirstAndNeverReadsPastTheArray) {
  // The lambdas below copy these pointers, so every call hands the entry the fixture's own cells.
  CXlValue* s = &spot;
  CXlValue* r = &rate;
  CXlValue* c = &carry;
  CXlValue* z = &zero;
  const TPriceMember members[] = {
      {"oBAW", VanillaOptionsExport::BAW, 7, [=](int32_t f) { return BAW(1, kValueDate, kMaturity, s, 100, 0.2, r, c, f); }},
      {"oGBS", VanillaOptionsExport::GBS, 7, [=](int32_t f) { return GBS(1, kValueDate, kMaturity, s, 100, 0.2, r, c, f); }},
      {"oGK", VanillaOptionsExport::GK, 7, [=](int32_t f) { return GK(1, kValueDate, kMaturity, s, 100, 0.2, r, c, f); }},
      {"oBSdd", VanillaOptionsExport::BSdd, 7, [=](int32_t f) { return BSdd(1, kValueDate, kMaturity, s, 100, 0.2, r, z, f); }},
      {"oRGW", VanillaOptionsExport::RGW, 7, [=](int32_t f) { return RGW(kValueDate, kMaturity, s, 100, 0.2, r, 45100, 2, f); }},
      {"oBS", VanillaOptionsExport::BS, 6, [=](int32_t f) { return BS(1, kValueDate, kMaturity, s, 100, 0.2, r, f); }},
      {"oBLACK", VanillaOptionsExport::BLACK, 6, [=](int32_t f) { return BLACK(1, kValueDate, kMaturity, s, 100, 0.2, r, f); }},
      {"oBIN", VanillaOptionsExport::BIN, 6,
       [=](int32_t f) { return BIN(1, 2, kValueDate, kMaturity, s, 100, 0.2, r, c, 50, f); }},
      {"oBIN2", VanillaOptionsExport::BIN2, 6,
       [=](int32_t f) { return BIN2(1, 2, kValueDate, kMaturity, s, 100, 0.2, r, z, z, 50, f); }},
  };
  for (const TPriceMember& m : members) {
    SCOPED_TRACE(m.name);
    for (bool dialog : {false, true}) {
      sheet.SetWizard(dialog);
      // Runs from one below the range to two above it. For a member with 7 figures that is -1 to
      // 9, of which 0 to 7 are shown and -1, 8 and 9 are refused.
      for (int32_t flag = -1; flag <= m.figures + 2; ++flag) {
        SCOPED_TRACE(flag);
        g_module = TFakeModule{};
        // Set after the reset, which would put it back to 7, and before the call, because the fake
        // uses it to tell a valid flag from an invalid one.
        g_module.figureCount = m.figures;
        const std::string shown = Shown(Returned(m.call(flag)));
        // The module is called first, with the flag as the user gave it.
        EXPECT_EQ(SlotOf(m.slot), g_module.slot);
        EXPECT_EQ(flag, Arg<int32_t>(g_module.args.size() - 2));
        if (flag == 0)
          EXPECT_EQ(AllFigures(m.figures), shown);
        else if (flag >= 1 && flag <= m.figures)
          EXPECT_EQ(Shown(CXlValue(FigureOf(flag - 1))), shown);
        else
          EXPECT_EQ(dialog ? std::string("#VALUE!") : std::string(m.figures == 7 ? kSevenText : kSixText), shown);
      }
      // A failing module's text wins over a flag out of range (#VALUE! in the dialog).
      g_module = TFakeModule{};
      // The flag passed below is out of range as well, so both errors are present at once and the
      // text shown tells which has precedence.
      g_module.succeed = false;
      EXPECT_EQ(dialog ? "#VALUE!" : g_module.text, Shown(Returned(m.call(m.figures + 1))));
    }
  }
}

TEST_F(VanillaFrontEnds, PriceMembersPassTheirArgumentsInTheExportsOrder) {
  // oBAW: call flag, dates, spot, exercise, volatility, riskfree, carry, the fixed 1, flag.
  Returned(BAW(2, kValueDate, kMaturity, &spot, 95.0, 0.3, &rate, &carry, 0));
  // Reading the argument as bool also proves that the 1 or 2 of the worksheet was turned into a
  // flag before it reached the export.
  EXPECT_FALSE(Arg<bool>(0));  // 2 is a put
  EXPECT_EQ(kValueDate, Arg<double>(1));
  EXPECT_EQ(kMaturity, Arg<double>(2));
  EXPECT_EQ(100.0, Arg<RatePtr>(3)->Rate(CTamberDate(kValueDate)));
  EXPECT_EQ(95.0, Arg<double>(4));
  EXPECT_EQ(0.3, Arg<double>(5));
  EXPECT_EQ(0.05, Arg<RatePtr>(6)->Rate(CTamberDate(kMaturity)));
  EXPECT_EQ(0.02, Arg<RatePtr>(7)->Rate(CTamberDate(kMaturity)));
  EXPECT_EQ(1, Arg<int32_t>(8));

  // Every CallPut but 2 prices a call.
  for (int32_t callPut : {0, 1, 3, -7}) {
    Returned(GBS(callPut, kValueDate, kMaturity, &spot, 95.0, 0.3, &rate, &carry, 1));
    EXPECT_TRUE(Arg<bool>(0)) << callPut;
  }

  // oBS reads its RiskFree once, as a zero curve, and passes that one object in the carry's
  // place too: one argument, one rate (read again as a rate curve it extrapolated another
  // way beyond its last row).
  const CXlValue curve = Range(10, {{Num(kValueDate + 30), Num(0.04)}, {Num(kValueDate + 400), Num(0.05)}});
  // The entry takes a pointer to a non-const cell, so the constant range value is copied first.
  CXlValue riskFree = curve;
  g_module = TFakeModule{};
  Returned(BS(1, kValueDate, kMaturity, &spot, 100, 0.2, &riskFree, 0));
  ASSERT_EQ(1, g_module.calls);
  EXPECT_TRUE(boost::dynamic_pointer_cast<CZeroCurve>(Arg<RatePtr>(6)));
  // Compares the pointers, not the rates, so two equal curves built from the same cells would fail
  // here.
  EXPECT_EQ(Arg<RatePtr>(6), Arg<RatePtr>(7));

  // A spot given as dated values is passed as a curve, not refused.
  CXlValue spots = curve;
  g_module = TFakeModule{};
  Returned(GBS(1, kValueDate, kMaturity, &spots, 100, 0.2, &rate, &carry, 0));
  ASSERT_EQ(1, g_module.calls);
  EXPECT_TRUE(boost::dynamic_pointer_cast<CRateCurve>(Arg<RatePtr>(3)));

  // oRGW: no call flag; the dividend's date and amount go as doubles.
  Returned(RGW(kValueDate, kMaturity, &spot, 100, 0.2, &rate, 45100.0, 1.75, 3));
  // Without a call flag, the places up to RiskFree are one lower than in oBAW: the value date is
  // at 0 and RiskFree at 5. The dividend's date and amount follow at 6 and 7, and the fixed 1 is
  // at 8 as before.
  EXPECT_EQ(kValueDate, Arg<double>(0));
  EXPECT_EQ(45100.0, Arg<double>(6));
  EXPECT_EQ(1.75, Arg<double>(7));
  EXPECT_EQ(1, Arg<int32_t>(8));
}

// The first reader that fails decides the message, which names the argument it read; the
// module is not called.
TEST_F(VanillaFrontEnds, RateArgumentsAreReadInEachMembersOrder) {
  const auto rateShape = [](const std::string& name) {
    return "Error - the " + name + " must be entered as either a single cell, or a range of cells two columns wide";
  };
  // The rate reader and the zero curve reader word their refusals differently, so the expected
  // message shows which reader took the argument as well as which argument was read first.
  const auto zeroSize = [](const std::string& name) {
    return "Error - the " + name +
           " range is not a valid size for a zero curve: it must be 2 columns wide (date, rate) or 3 (date, rate, "
           "discount factor)";
  };
  const std::string dividends =
      "Error - an invalid value was supplied for the Dividends.  Enter a number, or a range of dates and amounts two "
      "columns wide";
  const std::string exerciseWidth = "Error - The Exercise Schedule range is not the correct width.  It must be 1 cell wide";
  // Four columns is too wide for all the readers used here, so any argument given this range fails
  // as soon as it is read. With several of them in one call, the message names the one read first.
  // A case that tests a later argument gives good values to those read before it.
  CXlValue* b = &bad;
  CXlValue* s = &spot;
  CXlValue* r = &rate;
  CXlValue* z = &zero;
  struct Case {
    const char* what;
    std::function<XLOPER*()> call;
    std::string message;
  } cases[] = {
      {"oBAW: Spot first", [=] { return BAW(1, kValueDate, kMaturity, b, 100, 0.2, b, b, 0); }, rateShape("Spot")},
      {"oBAW: NetCarry before RiskFree", [=] { return BAW(1, kValueDate, kMaturity, s, 100, 0.2, b, b, 0); },
       rateShape("NetCarry")},
      {"oGK: RiskFree_D before RiskFree_F", [=] { return GK(1, kValueDate, kMaturity, s, 100, 0.2, b, b, 0); },
       zeroSize("RiskFree_D")},
      {"oGK: then RiskFree_F", [=] { return GK(1, kValueDate, kMaturity, s, 100, 0.2, z, b, 0); },
       zeroSize("RiskFree_F")},
      {"oBSdd: Dividends first", [=] { return BSdd(1, kValueDate, kMaturity, b, 100, 0.2, b, b, 0); }, dividends},
      {"oBSdd: RiskFree before Spot", [=] { return BSdd(1, kValueDate, kMaturity, b, 100, 0.2, b, z, 0); },
       zeroSize("RiskFree")},
      {"oRGW: RiskFree first", [=] { return RGW(kValueDate, kMaturity, b, 100, 0.2, b, 0, 0, 0); }, zeroSize("RiskFree")},
      {"oBIN: RiskFree before NetCarry", [=] { return BIN(1, 1, kValueDate, kMaturity, s, 100, 0.2, b, b, 50, 0); },
       zeroSize("RiskFree")},
      {"oBIN2: Dividends first", [=] { return BIN2(1, 3, kValueDate, kMaturity, b, 100, 0.2, b, b, b, 50, 0); }, dividends},
      {"oBIN2: then the Bermudan dates", [=] { return BIN2(1, 3, kValueDate, kMaturity, b, 100, 0.2, b, z, b, 50, 0); }, exerciseWidth},
      {"oBIN2: Spot before RiskFree", [=] { return BIN2(1, 1, kValueDate, kMaturity, b, 100, 0.2, b, z, b, 50, 0); },
       rateShape("Spot")},
      {"oBLACK: Forward first", [=] { return BLACK(1, kValueDate, kMaturity, b, 100, 0.2, b, 0); }, rateShape("Forward")},
      {"oBSdd_IS: the observed value last", [=] { return BSdd_IS(1, b, kValueDate, kMaturity, 100, 0.2, r, z); },
       rateShape("OptionValue")},
      {"oBSdd_IS: after RiskFree", [=] { return BSdd_IS(1, b, kValueDate, kMaturity, 100, 0.2, b, z); },
       zeroSize("RiskFree")},
      {"oGBS_IV: Spot, then the observed value", [=] { return GBS_IV(1, b, kValueDate, kMaturity, s, 100, b, b); },
       rateShape("OptionValue")},
      {"oBLACK_IF: only RiskFree is read", [=] { return BLACK_IF(1, 5.0, kValueDate, kMaturity, 100, 0.2, b); },
       zeroSize("RiskFree")},
      {"oRGW_IX: RiskFree before Spot", [=] { return RGW_IX(3.0, kValueDate, kMaturity, b, 0.2, b, 0, 0); },
       zeroSize("RiskFree")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool dialog : {false, true}) {
      sheet.SetWizard(dialog);
      g_module = TFakeModule{};
      EXPECT_EQ(dialog ? "#VALUE!" : c.message, Shown(Returned(c.call())));
      // Checked in and out of the dialog, since there #VALUE! alone would not tell a refusal by a
      // reader from one by the module.
      EXPECT_EQ(0, g_module.calls);
    }
  }
}

// Bermudan dates are read only for style 3; otherwise a flat 0.0 stands in their place.
TEST_F(VanillaFrontEnds, VariableStepBinomialReadsExerciseDatesOnlyWhenBermudan) {
  // The dates argument is the bad range, which would be refused if it were read, so a call that
  // reaches the module proves it was left alone. Style 7 shows that an unknown code is treated
  // like 1 and 2 here.
  for (int32_t style : {1, 2, 7}) {
    Returned(BIN2(1, style, kValueDate, kMaturity, &spot, 100, 0.2, &rate, &zero, &bad, 50, 0));
    ASSERT_EQ(1, g_module.calls) << style;
    EXPECT_EQ(style, Arg<int32_t>(1));  // the style goes as given
    const auto flat = boost::dynamic_pointer_cast<CRate>(Arg<RatePtr>(9));
    ASSERT_TRUE(flat) << style;
    EXPECT_EQ(0.0, flat->Rate(CTamberDate(kMaturity)));
    // Reset at the end of each pass, so that the next one again finds exactly one call. SetUp does
    // this for the first pass.
    g_module = TFakeModule{};
  }
  // The third cell is text and is skipped, so four rows give three dates: 45100, 45200 and the
  // maturity.
  CXlValue dates = Range(20, {{Num(45100)}, {Num(45200)}, {Text("no")}, {Num(kMaturity)}});
  g_module = TFakeModule{};
  Returned(BIN2(1, 3, kValueDate, kMaturity, &spot, 100, 0.2, &rate, &zero, &dates, 50, 0));
  ASSERT_EQ(1, g_module.calls);
  const auto curve = boost::dynamic_pointer_cast<CRateCurve>(Arg<RatePtr>(9));
  ASSERT_TRUE(curve);
  ASSERT_EQ(3, curve->Count());
  EXPECT_EQ(45200.0, curve->GetDate(1).GetSerial());
}

// ---- the steps rule ---------------------------------------------------------------------------

TEST_F(VanillaFrontEnds, StepsAreCappedInTheDialogAndRefusedWhenNoLatticeTakesThem) {
  CXlValue* s = &spot;
  CXlValue* r = &rate;
  CXlValue* c = &carry;
  CXlValue* z = &zero;
  // Trinomial takes its two dates as cells, where the binomial members take them as doubles.
  CXlValue vd = Num(kValueDate), md = Num(kMaturity);
  CXlValue* v = &vd;
  CXlValue* m = &md;
  struct Member {
    const char* name;
    // The most steps passed on while the Function Arguments dialog is open: 200 for the binomial
    // members, 100 for the trinomial. Outside the dialog the limit is 10000 for all five.
    int32_t cap;
    std::size_t stepsArg;  // the steps' place among the export's arguments
    std::function<XLOPER*(int32_t)> call;
  } members[] = {
      {"oBIN", 200, 9, [=](int32_t n) { return BIN(1, 2, kValueDate, kMaturity, s, 100, 0.2, r, c, n, 0); }},
      {"oBIN2", 200, 10, [=](int32_t n) { return BIN2(1, 2, kValueDate, kMaturity, s, 100, 0.2, r, z, z, n, 0); }},
      {"oBIN_IS", 200, 9, [=](int32_t n) { return BIN_IS(1, 2, 5.0, kValueDate, kMaturity, 100, 0.2, r, c, n); }},
      {"oBIN2_IX", 200, 10, [=](int32_t n) { return BIN2_IX(1, 2, 5.0, kValueDate, kMaturity, s, 0.2, r, z, z, n); }},
      {"oTRI", 100, 8, [=](int32_t n) { return Trinomial(1, 2, v, m, s, s, r, r, z, n, 0); }},
  };
  for (const Member& mb : members) {
    SCOPED_TRACE(mb.name);
    struct Case {
      int32_t steps;
      bool dialog;
      // Dialog and count decide this together: 1000 steps go through as 1000 in a cell but as 200
      // or 100 in the dialog, and cap - 50 (150 or 50) is unchanged in both. The cap only lowers a
      // count, so 0 is still refused in the dialog.
      int32_t passed;  // 0: refused
      std::string message;
    } cases[] = {
        {1000, false, 1000, ""},
        {1000, true, mb.cap, ""},
        {mb.cap - 50, true, mb.cap - 50, ""},
        {mb.cap - 50, false, mb.cap - 50, ""},
        {10000, false, 10000, ""},
        {10001, false, 0, kTooManyStepsText},
        {2000000000, false, 0, kTooManyStepsText},
        {2000000000, true, mb.cap, ""},  // the cap comes first
        {0, false, 0, STR_StepsLessThanOne},
        {-5, false, 0, STR_StepsLessThanOne},
        {0, true, 0, "#VALUE!"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.steps) + (c.dialog ? " in the dialog" : ""));
      sheet.SetWizard(c.dialog);
      g_module = TFakeModule{};
      // The binomial price members show six figures, so the default of seven would have the fake
      // write one more than they use. The implied and trinomial members ignore this setting.
      g_module.figureCount = 6;
      const std::string shown = Shown(Returned(mb.call(c.steps)));
      if (c.passed == 0) {
        EXPECT_EQ(c.message, shown);
        EXPECT_EQ(0, g_module.calls);
      } else {
        ASSERT_EQ(1, g_module.calls);
        // Looks at the count the export received, as the figures shown do not depend on it.
        EXPECT_EQ(c.passed, Arg<int32_t>(mb.stepsArg));
      }
    }
  }
}

// ---- vector results ---------------------------------------------------------------------------

TEST_F(VanillaFrontEnds, WarrantsNeedADividendCurveAndShowTheVectorAsReturned) {
  CXlValue curve = Range(40, {{Num(45100), Num(1.0)}, {Num(45200), Num(1.5)}});
  for (bool dialog : {false, true}) {
    sheet.SetWizard(dialog);
    g_module = TFakeModule{};
    // A single number, which other members accept as Dividends, is refused here. That is why the
    // cases below pass the two-row range instead.
    EXPECT_EQ(dialog ? "#VALUE!" : "Error - The Dividends parameter must be a curve",
              Shown(Returned(BSw(kValueDate, kMaturity, &spot, 100, 0.3, &rate, 1e6, 1e5, 1, &zero, 0))));
    EXPECT_EQ(0, g_module.calls);
  }
  sheet.SetWizard(false);
  struct Case {
    std::vector<double> returned;
    int32_t flag;
    std::string shown;
  } cases[] = {
      {{1, 2, 3, 4, 5, 6}, 0, "[1;2;3;4;5;6]"},
      {{7}, 3, "[7]"},
      {{7, 8}, 99, "[7;8]"},  // the module's choice: the add-in selects nothing
      {{}, 0, kNoFiguresText},
  };
  for (const Case& c : cases) {
    g_module = TFakeModule{};
    // An empty vector with a successful return is a case of its own: it must show the no-figures
    // text rather than an empty array.
    g_module.vector = c.returned;
    EXPECT_EQ(c.shown, Shown(Returned(BSw(kValueDate, kMaturity, &spot, 100, 0.3, &rate, 1e6, 1e5, 2, &curve, c.flag))));
    EXPECT_EQ(SlotOf(VanillaOptionsExport::BSw), g_module.slot);
    // The flag is passed on even at 99, and the figures still show. Range checking is left to the
    // module for this member, unlike the price members above.
    EXPECT_EQ(c.flag, Arg<int32_t>(11));
    EXPECT_EQ(2, Arg<qvmod::vanilla::RateCurvePtr>(9)->Count());
  }
}

// ---- implied members ------------------------------------------------------------------------

TEST_F(VanillaFrontEnds, ImpliedMembersPutTheObservedValueInTheSolvedPlace) {
  // The first row is dated on the value date, so asking the passed rate for that day gives 7.5
  // exactly, the same as the single number. One check below therefore serves both forms.
  CXlValue observedCurve = Range(30, {{Num(kValueDate), Num(7.5)}, {Num(kMaturity), Num(8.0)}});
  CXlValue observed = Num(7.5);
  CXlValue curve = Range(40, {{Num(45100), Num(1.0)}});
  struct Case {
    const char* name;
    std::function<XLOPER*()> call;
    VanillaOptionsExport slot;
    // The observed value takes the place of the input being solved for: in oBAW_IV it sits at 5,
    // where oBAW has the volatility, and in oBAW_IX at 4, where oBAW has the exercise price.
    std::size_t place;  // of the observed value among the export's arguments
    // Picks the type the argument is read back as, since Arg fails on a value stored under another
    // type.
    bool asRate;
  } cases[] = {
      {"oBAW_IS", [&] { return BAW_IS(1, 7.5, kValueDate, kMaturity, 100, 0.2, &rate, &carry); }, VanillaOptionsExport::BAW_IS, 3, false},
      {"oBAW_IV", [&] { return BAW_IV(1, 7.5, kValueDate, kMaturity, &spot, 100, &rate, &carry); }, VanillaOptionsExport::BAW_IV, 5, false},
      {"oBAW_IX", [&] { return BAW_IX(1, 7.5, kValueDate, kMaturity, &spot, 0.2, &rate, &carry); }, VanillaOptionsExport::BAW_IX, 4, false},
      {"oBLACK_IF", [&] { return BLACK_IF(1, 7.5, kValueDate, kMaturity, 100, 0.2, &rate); }, VanillaOptionsExport::BLACK_IF, 3, false},
      {"oBIN_IS", [&] { return BIN_IS(1, 2, 7.5, kValueDate, kMaturity, 100, 0.2, &rate, &carry, 50); }, VanillaOptionsExport::BIN_IS, 4, false},
      {"oBIN2_IX", [&] { return BIN2_IX(1, 3, 7.5, kValueDate, kMaturity, &spot, 0.2, &rate, &zero, &observed, 50); },
       VanillaOptionsExport::BIN2_IX, 5, false},
      {"oRGW_IX", [&] { return RGW_IX(7.5, kValueDate, kMaturity, &spot, 0.2, &rate, 45100, 1); }, VanillaOptionsExport::RGW_IX, 3, false},
      {"oBSw_IV calls BSw_Isd", [&] { return BSw_IV(7.5, kValueDate, kMaturity, &spot, 100, &rate, 1e6, 1e5, 1, &curve); },
       VanillaOptionsExport::BSw_Isd, 4, false},
      {"oBSdd_IS", [&] { return BSdd_IS(1, &observed, kValueDate, kMaturity, 100, 0.2, &rate, &zero); }, VanillaOptionsExport::BSdd_IS, 3, true},
      {"oGBS_IV, one number", [&] { return GBS_IV(1, &observed, kValueDate, kMaturity, &spot, 100, &rate, &carry); },
       VanillaOptionsExport::GBS_IV, 5, true},
      {"oGBS_IV, dated values", [&] { return GBS_IV(1, &observedCurve, kValueDate, kMaturity, &spot, 100, &rate, &carry); },
       VanillaOptionsExport::GBS_IV, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool dialog : {false, true}) {
      sheet.SetWizard(dialog);
      g_module = TFakeModule{};
      // Two results, the solved input above the value at it, in the dialog too.
      EXPECT_EQ(Column({kSolved, kValueAtSolved}), Shown(Returned(c.call())));
      EXPECT_EQ(SlotOf(c.slot), g_module.slot);
      // The two results must be set to 0.0 by the front-end before the call, because the fake
      // checks them on entry.
      EXPECT_TRUE(g_module.resultsZeroed);
      EXPECT_EQ(1, Arg<int32_t>(g_module.args.size() - 3));  // the fixed 1 before the results
      if (c.asRate)
        EXPECT_EQ(7.5, Arg<RatePtr>(c.place)->Rate(CTamberDate(kValueDate)));
      else
        EXPECT_EQ(7.5, Arg<double>(c.place));
    }
  }
  // A solve the module cannot make shows its text; #VALUE! in the dialog.
  for (bool dialog : {false, true}) {
    sheet.SetWizard(dialog);
    g_module = TFakeModule{};
    g_module.succeed = false;
    g_module.text = "Error - no volatility gives the supplied option value";
    EXPECT_EQ(dialog ? "#VALUE!" : g_module.text,
              Shown(Returned(BAW_IV(1, 500, kValueDate, kMaturity, &spot, 100, &rate, &carry))));
  }
}

// ---- the zero-cost collar ---------------------------------------------------------------------

TEST_F(VanillaFrontEnds, CollarShowsTheSoldLegBesideTheBoughtLeg) {
  // Flag 0 puts two columns side by side: the left is what flag 3 shows alone (place 1, then 9 to
  // 15) and the right is what flag 2 shows (place 0, then 2 to 8). Flag 1 gives place 1 as a plain
  // number.
  auto collar = [&](int32_t flag) {
    return Shown(Returned(oGBS_ZCC(1, kValueDate, kMaturity, &spot, 100, 0.2, &rate, &carry, flag)));
  };
  // The fake writes 100 + place into each of the sixteen places.
  EXPECT_EQ("[101,100;109,102;110,103;111,104;112,105;113,106;114,107;115,108]", collar(0));
  EXPECT_EQ("101", collar(1));
  EXPECT_EQ("[100;102;103;104;105;106;107;108]", collar(2));
  EXPECT_EQ("[101;109;110;111;112;113;114;115]", collar(3));
  const std::string message = "Invalid value for OutputFlag parameter - use a value between 0 and 3, inclusive.";
  EXPECT_EQ(message, collar(4));
  EXPECT_EQ(message, collar(-1));
  EXPECT_EQ(SlotOf(VanillaOptionsExport::GBS_ZCC), g_module.slot);
  EXPECT_EQ(1, Arg<int32_t>(8));

  sheet.SetWizard(true);
  EXPECT_EQ("#VALUE!", collar(4));
  EXPECT_EQ("[101,100;109,102;110,103;111,104;112,105;113,106;114,107;115,108]", collar(0));

  // The module's text wins over a bad flag; a place it leaves unwritten is #NUM!, never 0.
  sheet.SetWizard(false);
  // Flag 4 is invalid too, so seeing the module's text shows that the export is called before the
  // flag is judged.
  g_module.succeed = false;
  EXPECT_EQ(g_module.text, collar(4));
  g_module = TFakeModule{};
  g_module.writeCollar = false;
  // Flag 1 reads place 1 only. The export reports success here, so the #NUM! comes from what the
  // front-end put there before the call.
  EXPECT_EQ("#NUM!", collar(1));
}

// ---- the trinomial option ---------------------------------------------------------------------

TEST_F(VanillaFrontEnds, TrinomialOnItsExpiryDayIsSixZerosWithoutTheModule) {
  CXlValue day = Num(kValueDate), later = Num(kValueDate + 1), missing = CXlValue::Missing();
  CXlValue text = Text("2023/03/15");  // the fake sheet's date texts
  for (XLOPER* date : {static_cast<XLOPER*>(&day), static_cast<XLOPER*>(&text)}) {
    // The maturity is always a number, so the text case also checks that both dates are converted
    // before they are compared. 15 March 2023 is serial 45000, the same day as kValueDate.
    CXlValue same = Num(CXlValue(*date).IsText() ? CTamberDate(2023, 3, 15).GetSerial() : kValueDate);
    // Style 7 is unknown and five of the arguments are the bad range, yet the zeros appear, so
    // none of them is examined on the expiry day. The output flag still is, as the 9 below shows.
    EXPECT_EQ("[0;0;0;0;0;0]", Shown(Returned(Trinomial(1, 7, date, &same, &bad, &bad, &bad, &bad, &bad, 50, 0))));
    EXPECT_EQ("Error - Invalid value for OutputFlag parameter. Use a value between 0 and 6, inclusive",
              Shown(Returned(Trinomial(1, 7, date, &same, &bad, &bad, &bad, &bad, &bad, 50, 9))));
  }
  // Missing dates are no expiry day: each is refused, naming it (oTRI() gave six zeros).
  EXPECT_EQ("Error - the ValueDate is missing",
            Shown(Returned(Trinomial(1, 1, &missing, &missing, &spot, &spot, &rate, &rate, &zero, 50, 0))));
  EXPECT_EQ("Error - the MaturityDate is missing",
            Shown(Returned(Trinomial(1, 1, &day, &missing, &spot, &spot, &rate, &rate, &zero, 50, 0))));
  EXPECT_EQ(0, g_module.calls);
  // A maturity before the valuation date is refused, not valued at 0.
  EXPECT_EQ("Error - the Maturity Date must not be before the Value Date",
            Shown(Returned(Trinomial(1, 1, &later, &day, &spot, &spot, &rate, &rate, &zero, 50, 0))));
  EXPECT_EQ(0, g_module.calls);
}

TEST_F(VanillaFrontEnds, TrinomialReadsItsArgumentsAndFlagsAsTheFunctionSays) {
  CXlValue vd = Num(kValueDate), md = Num(kMaturity);
  // The first argument is fixed at 2, a put, which is why the call flag is expected to be false
  // further down.
  auto tri = [&](int32_t style, XLOPER* schedule, int32_t flag, XLOPER* spotArg) {
    return Shown(Returned(Trinomial(2, style, &vd, &md, spotArg, schedule, &rate, &rate, &zero, 50, flag)));
  };
  CXlValue strike = Num(100);
  // The schedule is read before the style is examined.
  EXPECT_EQ("Error - the ExerciseSchedule must be entered as either a single cell, or a range of cells two columns "
            "wide",
            tri(4, &bad, 0, &spot));
  // The same style with a readable schedule. Only now does the style's own message appear, which
  // together with the check above fixes the order of the two.
  EXPECT_EQ(kUnknownExerciseStyleText, tri(4, &strike, 0, &spot));
  EXPECT_EQ(0, g_module.calls);
  // Dividends, the style, Spot, Volatility, RiskFree, in this order.
  CXlValue fourCols = bad;
  EXPECT_EQ("Error - an invalid value was supplied for the Dividends.  Enter a number, or a range of dates and "
            "amounts two columns wide",
            Shown(Returned(Trinomial(1, 4, &vd, &md, &bad, &bad, &bad, &bad, &fourCols, 50, 0))));

  g_module.vector = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ("[1;2;3;4;5;6]", tri(1, &strike, 0, &spot));
  EXPECT_EQ(SlotOf(VanillaOptionsExport::TrinomialOption), g_module.slot);
  EXPECT_FALSE(Arg<bool>(0));
  EXPECT_EQ(kValueDate, Arg<double>(1));
  EXPECT_EQ(kMaturity, Arg<double>(2));
  // In the price members the fixed 1 is followed by the flag. Here the steps are at 8 and the flag
  // comes directly after them.
  EXPECT_EQ(0, Arg<int32_t>(9));  // the flag goes to the module
  g_module.vector = {3.5};
  // The brackets show that a single figure is returned as a one-cell array, not as a number,
  // because the vector is shown as it comes.
  EXPECT_EQ("[3.5]", tri(1, &strike, 4, &spot));
  g_module.vector = {};
  EXPECT_EQ(kNoFiguresText, tri(1, &strike, 4, &spot));
  EXPECT_EQ("Error - Invalid value for OutputFlag parameter. Use a value between 0 and 6, inclusive",
            tri(1, &strike, 7, &spot));
  sheet.SetWizard(true);
  EXPECT_EQ("#VALUE!", tri(1, &strike, 7, &spot));
  sheet.SetWizard(false);
  // Flag 7 was refused by the front-end just above. With a failing module the module's text takes
  // its place, so the flag is checked after the call.
  g_module.succeed = false;
  EXPECT_EQ(g_module.text, tri(1, &strike, 7, &spot));
}

TEST_F(VanillaFrontEnds, ExerciseStylesAreBuiltFromTheCodeAndTheSchedule) {
  const int32_t start = 45000, expiry = 45365;
  CXlValue one = Num(100.0);
  CXlValue schedule = Range(50, {{Num(45100), Num(95.0)}, {Num(45200), Num(97.0)}, {Num(expiry), Num(99.0)}});

  // European: the schedule's value on the expiry day.
  IExerciseStylePtr style = MakeExerciseStyle(start, expiry, 1, &schedule);
  EXPECT_EQ(Exercise_European, style->getExerciseType());
  // Asked for day 45100, whose own row says 95, the European style still answers 99, the value on
  // the expiry day. The strike was fixed when the style was built.
  EXPECT_EQ(99.0, style->getStrike(CTamberDate(45100.0)));
  EXPECT_EQ(expiry, style->GetExpiryDate().GetSerial());
  EXPECT_EQ(start, style->GetStartDate().GetSerial());

  // American: the schedule is the strike by day.
  style = MakeExerciseStyle(start, expiry, 2, &schedule);
  EXPECT_EQ(Exercise_American, style->getExerciseType());
  EXPECT_TRUE(style->CanExercise(CTamberDate(45001.0)));
  // The same day as in the European check now gives the 95 of its own row, since the strike
  // follows the day asked for.
  EXPECT_NEAR(95.0, style->getStrike(CTamberDate(45100.0)), 1e-12);

  // Bermudan: the schedule's dates and strikes; one number is one exercise at expiry.
  style = MakeExerciseStyle(start, expiry, 3, &schedule);
  auto bermudan = boost::dynamic_pointer_cast<CBermudanExercise>(style);
  ASSERT_TRUE(bermudan);
  EXPECT_EQ(3, bermudan->GetDateCount());
  EXPECT_EQ(97.0, bermudan->getStrike(CTamberDate(45200.0)));
  bermudan = boost::dynamic_pointer_cast<CBermudanExercise>(MakeExerciseStyle(start, expiry, 3, &one));
  ASSERT_TRUE(bermudan);
  ASSERT_EQ(1, bermudan->GetDateCount());
  // A lone number carries no date, so the expiry day is supplied as its only exercise date, with
  // the number as the strike.
  EXPECT_EQ(expiry, bermudan->GetDates()[0].first.GetSerial());
  EXPECT_EQ(100.0, bermudan->GetDates()[0].second);

  // This bad is a style code and hides the fixture's range of the same name inside the loop. The
  // message and the source are both compared, as MakeExerciseStyle throws rather than returning an
  // empty style.
  for (int32_t bad : {0, 4, -1}) {
    std::string source;
    EXPECT_EQ(kUnknownExerciseStyleText,
              readertest::MessageOf([&] { MakeExerciseStyle(start, expiry, bad, &one); }, nullptr, &source));
    EXPECT_EQ(kTrinomialSource, source);
  }
}

// ---- the FX forwards --------------------------------------------------------------------------

TEST_F(VanillaFrontEnds, FxForwardChecksTheBasesAndPassesAnnualRatesBesideThem) {
  CXlValue settle = Num(kValueDate), mature = Num(kMaturity);
  auto fwd = [&](int32_t dom, int32_t foreign, int32_t output) {
    return Shown(Returned(oFxFwd(&settle, &mature, 1.25, 0.04, 0.01, dom, foreign, output)));
  };
  // The codes run from 1 to 13. The two calls step past one end each, 14 for the domestic basis
  // and 0 for the foreign one, so both arguments are shown to be checked.
  EXPECT_EQ(STR_InvalidAccrualBasis, fwd(14, 1, 0));
  EXPECT_EQ(STR_InvalidAccrualBasis, fwd(1, 0, 0));
  EXPECT_EQ(0, g_module.calls);

  g_module.vector = {1.26, 120.0};
  // Both ends of the range are accepted. Passed on 0-based, 1 becomes the 30/360 US basis and 13
  // the Act/Act AFB one, as the two basis checks below confirm.
  EXPECT_EQ("[1.26;120]", fwd(1, 13, 0));
  EXPECT_EQ(SlotOf(VanillaOptionsExport::FxFwd), g_module.slot);
  EXPECT_EQ(kValueDate, Arg<double>(0));
  EXPECT_EQ(kMaturity, Arg<double>(1));
  EXPECT_EQ(1.25, Arg<double>(2));
  // The rates are annual on Act/365 Fixed, whatever the accrual bases; those go 0-based.
  for (std::size_t place : {3u, 4u}) {
    const auto r = Arg<qvmod::vanilla::FlatRatePtr>(place);
    EXPECT_EQ(Freq_Annual, r->GetCompoundingFrequency()->GetFrequency());
    EXPECT_EQ(Basis_Act_365F, r->GetDaysBasis()->GetBasis());
  }
  // The rates arrive as entered: 0.04 and 0.01 are labelled annual on Act/365 Fixed, not converted
  // from the accrual bases given beside them.
  EXPECT_EQ(0.04, Arg<qvmod::vanilla::FlatRatePtr>(3)->GetUnshiftedRate());
  EXPECT_EQ(0.01, Arg<qvmod::vanilla::FlatRatePtr>(4)->GetUnshiftedRate());
  EXPECT_EQ(Basis_30_360_US, Arg<qvmod::vanilla::DaysBasisPtr>(5)->GetBasis());
  EXPECT_EQ(Basis_Act_Act_AFB, Arg<qvmod::vanilla::DaysBasisPtr>(6)->GetBasis());

  // The output goes to the module unexamined; the vector shows as it comes back.
  g_module.vector = {120.0};
  EXPECT_EQ("[120]", fwd(4, 4, 2));
  EXPECT_EQ(2, Arg<int32_t>(7));
  g_module.vector = {};
  EXPECT_EQ(kNoFiguresText, fwd(4, 4, 5));

  // oFxFwd2 reads nothing, in the dialog too.
  CXlValue badDate = Array({{Num(1), Num(2)}});
  // Each argument would be refused by some check if it were looked at, from the two-cell dates to
  // the bases 7 and 9. The fixed text in both passes shows that not even the dialog changes the
  // answer to #VALUE!.
  for (bool dialog : {false, true}) {
    sheet.SetWizard(dialog);
    EXPECT_EQ("Not yet implemented",
              Shown(Returned(oFxFwd2(&badDate, &badDate, 7, 0, 0, &bad, 0, &bad, 9, 0, &bad, 9))));
  }
}

}  // namespace
