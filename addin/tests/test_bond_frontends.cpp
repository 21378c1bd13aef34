// The 98 bond and money-market front-ends in process, against a recording fake of every
// export they call: what each export receives (country index, dates in the module's order,
// the penultimate coupon date, holidays, the generic terms, the money-market day count),
// which figure each output flag shows of what the module wrote, tables sized by the
// calling range and bounded by it, the readers of the generic bonds' ranges and the
// failure paths, in a cell and in the Function Arguments dialog.
#include <gtest/gtest.h>

#include <boost/preprocessor/cat.hpp>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BondHelpers.h"
#include "ModuleBinding.h"
#include "MoneyMarketFunctions.h"
#include "RecordingModule.h"
#include "test_readers_sheet.h"
#include "tovic/Strings.h"

// The entries as the tests call them, from their published signatures.
#define QV_T_MARKETS(X)                                                                                         \
  X(AT, 0, PLAIN) X(AU, 1, PLAIN) X(BE, 2, PLAIN) X(CA, 3, PLAIN) X(CH, 4, PLAIN) X(DE, 5, PLAIN)             \
  X(DK, 6, PLAIN) X(ES, 7, PLAIN) X(FI, 8, PLAIN) X(FR, 9, PLAIN) X(IE, 10, PLAIN) X(IT, 11, PLAIN)          \
  X(JP, 12, PLAIN) X(NL, 13, PLAIN) X(NZ, 14, HOLIDAYS) X(PT, 15, PLAIN) X(ZA, 16, PLAIN) X(SE, 17, HOLIDAYS) \
  X(GB, 18, HOLIDAYS) X(US, 19, PLAIN)
// Stands for the seven doubles the callers below pass: the rate or price, then settlement, dated,
// first coupon and maturity dates, face value and coupon, with the output flag last. The macro
// supplies its own semicolon, so its uses are written without one.
#define QV_T_PRICE_PLAIN(name) XLOPER* name(double, double, double, double, double, double, double, int32_t);
#define QV_T_PRICE_HOLIDAYS(name) \
  XLOPER* name(double, double, double, double, double, double, double, XLOPER*, int32_t);
// Pastes the market's code into four function names and lets the shape choose the price and yield
// signature. The cashflow and equivalent yield functions take holidays in both shapes. The
// cashflow one has six doubles because it is given no rate or price, and the equivalent yield one
// starts with the price method.
#define QV_T_DECLARE(code, index, shape)                                                                  \
  BOOST_PP_CAT(QV_T_PRICE_, shape)(oBond##code##_Price) BOOST_PP_CAT(QV_T_PRICE_, shape)(oBond##code##_Yield) \
  XLOPER* oBond##code##_CFM(double, double, double, double, double, double, XLOPER*, int32_t);                 \
  XLOPER* oBond##code##_EYield(int32_t, double, double, double, double, double, double, double, XLOPER*, int32_t);
extern "C" {
// Twenty markets by four functions give 80 declarations; the twelve generic bond and six
// money-market functions below bring the total to 98. A C name carries no parameter types, so a
// signature here that drifts from its definition can still link and then pass garbage. Change both
// together.
QV_T_MARKETS(QV_T_DECLARE)
XLOPER* oBond1_Price(double, XLOPER*, XLOPER*, XLOPER*, double, double, int32_t, XLOPER*, int32_t);
XLOPER* oBond1_Yield(double, XLOPER*, XLOPER*, XLOPER*, double, double, int32_t, XLOPER*, int32_t);
XLOPER* oBond1_CFM(XLOPER*, XLOPER*, XLOPER*, double, double, int32_t, XLOPER*, int32_t);
// The two integers after the coupon are the frequency and the business day convention. The
// convention is an argument of the equivalent yield form alone; the price, yield and cashflow
// forms of this bond have just the frequency there.
XLOPER* oBond1_EYield(int32_t, double, XLOPER*, XLOPER*, XLOPER*, double, double, int32_t, int32_t, XLOPER*,
                      int32_t);
XLOPER* oBond2_Price(double, XLOPER*, XLOPER*, XLOPER*, XLOPER*, XLOPER*, double, double, int32_t, XLOPER*,
                     int32_t);
XLOPER* oBond2_Yield(double, XLOPER*, XLOPER*, XLOPER*, XLOPER*, XLOPER*, double, double, int32_t, XLOPER*,
                     int32_t);
XLOPER* oBond2_CFM(XLOPER*, XLOPER*, XLOPER*, XLOPER*, XLOPER*, double, double, int32_t, XLOPER*, int32_t);
XLOPER* oBond2_EYield(int32_t, double, XLOPER*, XLOPER*, XLOPER*, XLOPER*, XLOPER*, double, double, int32_t,
                      int32_t, XLOPER*, int32_t);
// The seventeen arguments the four functions share, from the dates range to the output flag. The
// worksheet order is coupon type, rounding, month-end adjustment, final start, while the export
// receives rounding, coupon type, final start, month-end adjustment. Compare the calls below with
// Terms before moving an argument.
#define QV_T_BOND3_TERMS                                                                                     \
  XLOPER*, double, double, int32_t, int32_t, int32_t, int32_t, int32_t, XLOPER*, int32_t, int32_t, int32_t, \
      XLOPER*, int32_t, int32_t, XLOPER*, int32_t
XLOPER* oBond3_Price(double, QV_T_BOND3_TERMS);
XLOPER* oBond3_Yield(double, QV_T_BOND3_TERMS);
XLOPER* oBond3_CFM(QV_T_BOND3_TERMS);
XLOPER* oBond3_EYield(int32_t, double, QV_T_BOND3_TERMS);
XLOPER* oMMcpn_Price(double, double, double, double, double, double, int32_t, int32_t);
XLOPER* oMMcpn_Yield(double, double, double, double, double, double, int32_t, int32_t);
// The price method sits between the price and the settlement date here, whereas the equivalent
// yield functions of the bonds take it first.
XLOPER* oMMdisc_Yield(double, int32_t, double, double, double, int32_t, int32_t);
XLOPER* oMMdisc_Price(double, int32_t, double, double, double, int32_t, int32_t);
// The last integer of the two conversions is the day count code, not an output flag: they have one
// result and so nothing to choose.
XLOPER* oMM_ConvertYld(double, double, double, int32_t);
XLOPER* oMM_ConvertDR(double, double, double, int32_t);
}

namespace {

using qvxll::CXlValue;
using readertest::FakeSheet;
using readertest::Num;
using Args = std::vector<std::string>;
namespace bondfe = quorvane::bondfe;

// ---- the recording fake --------------------------------------------------------------------------

struct TReceived {
  // Cleared by Call before each front-end runs, so 0 afterwards means that the front-end refused
  // its arguments without reaching the module.
  int calls = 0;
  std::string exportName;
  Args args;  // int "i<n>", double "%.17g", bool "true"/"false", holidays "h[...]", rounding "r(a,b,c)"
};

// How the fake answers: a figure vector of distinct figures (position i holds 100 + i), a
// coupon amount, rows (row r, column c holds 10 r + c + 1) and the record's items.
constexpr int kRowsWritten = -1000000;  // a module that reports the rows it wrote

// The defaults describe a module that succeeds with four cashflow rows. Tests change single
// members before a call, and SetUp puts the defaults back.
struct TAnswer {
  bool succeed = true;
  std::string text = "Error - the module refuses";
  int rows = 4;            // rows it has, written up to the capacity
  // The default is a marker far from any count the tests use, so that negative counts such as -7
  // can still be given as a real claim.
  int claimed = kRowsWritten;  // the count it reports
  bool cum = true;
};

// Both objects are global because the fake is reached through static functions, which have no
// fixture to look at. Tests therefore share them and depend on the resets in SetUp and Call.
TReceived g_received;
TAnswer g_answer;

// Expected doubles go through the same formatting as the rest of the recording, so arguments are
// compared as text without a tolerance: a date or rate altered on its way to the export shows up
// as a different string.
std::string D(double d) { return recordtest::Text(d); }
std::string I(int32_t n) { return "i" + std::to_string(n); }

// Collects the output pointers of one export call while its arguments are being received, so that
// Write can fill them once all are known. The pointers belong to the caller of the export and are
// of use only during that call.
struct TCallState : recordtest::TCallNotes {
  // Kept in argument order, which Write depends on: the first gets the long run of figures, the
  // second a single double. An export with its outputs the other way round would be overrun.
  std::vector<double*> vectors;  // the figure vector, then a coupon amount or a result
  TBondCashflowInfo* info = nullptr;
};

// A null pointer and an empty set are recorded differently, as "null" and "h[]", so a front-end
// that passes no schedule object at all fails the tests that expect an empty one. The two days of
// the fixture's range give "h[45010,45020]".
void Receive(TCallState&, const qvmod::bond::HolidaysPtr& h) {
  std::string text = h ? "h[" : "null";
  if (h) {
    bool first = true;
    for (int32_t day : *h) {
      text += (first ? "" : ",") + std::to_string(day);
      first = false;
    }
    text += "]";
  }
  g_received.args.push_back(text);
}
// The three roundings become a single entry of the argument list. Tests that index into the list
// must count them as one.
void Receive(TCallState&, TPPHRounding r) {
  g_received.args.push_back("r(" + std::to_string(r.Clean) + "," + std::to_string(r.Dirty) + "," +
                            std::to_string(r.Accrued) + ")");
}
// Output pointers are kept for Write and leave no entry in the argument list, so the expected
// lists below hold inputs and, for the maps, the capacity and count.
void Receive(TCallState& s, double* v) { s.vectors.push_back(v); }
void Receive(TCallState& s, TBondCashflowInfo* info) { s.info = info; }

// How many doubles the first vector of an export holds.
int VectorLength(const std::string& name) {
  // The length has to match the buffer the front-end provides, since Write fills that many
  // doubles. A conversion has room for one result only, and falling through to the price vector's
  // length would write past it.
  if (name.find("EquivalentYield") != std::string::npos) return qvmod::bond::kEquivalentYieldCount;
  if (name.find("Convert") != std::string::npos) return 1;
  return qvmod::bond::kPriceFigureCount;
}

// Tells the recorder how this module behaves: what to keep of a call, where to record it, how to
// answer and what to write to the outputs. One definition serves the bond and the money-market
// exports, because Write acts only on the outputs a call really had.
struct TBondFake {
  using State = TCallState;
  static TReceived& Received() { return g_received; }
  static const TAnswer& Answer() { return g_answer; }
  static void Write(const char* name, const TCallState& s) {
    // Figures start at 100 and differ by position, so the text a cell shows identifies the place
    // it was read from: 106 can only be position 6. The cashflow exports have no such vector and
    // skip this.
    if (!s.vectors.empty())
      for (int i = 0; i < VectorLength(name); ++i) s.vectors[0][i] = 100.0 + i;
    // The second vector is the coupon amount. 7.5 lies outside the range of the figures, so it
    // can't be mistaken for one of them.
    if (s.vectors.size() > 1) *s.vectors[1] = 7.5;
    if (s.rows) {
      // Writing stops at the capacity as a well-behaved module would: with four rows and room for
      // two, two are written. The claimed count is set apart from this, which lets a test report
      // more rows than exist without overrunning the buffer.
      const int written = std::min(g_answer.rows, s.rows->Capacity);
      auto* rows = static_cast<TBondCashflowRow*>(s.rows->Rows);
      for (int r = 0; r < written; ++r) {
        // Addresses the row's six fields as consecutive doubles beginning with PaymentDate. This
        // holds only while that field comes first and the other five follow it as doubles. Row 2,
        // column 3 receives 24.
        double* cells = &rows[r].PaymentDate;
        for (int c = 0; c < 6; ++c) cells[c] = 10.0 * r + c + 1;
      }
      *s.count = g_answer.claimed == kRowsWritten ? written : g_answer.claimed;
    }
    if (s.info) {
      // The eight doubles from D0 to D7 are filled in declaration order with 10 to 17, and N0 and
      // N1 with 20 and 21. Each item can thus be told from the others when the display order is
      // tested.
      double* d = &s.info->D0;
      for (int i = 0; i < 8; ++i) d[i] = 10.0 + i;
      s.info->N0 = 20;
      s.info->N1 = 21;
      s.info->Cum = g_answer.cum;
    }
  }
};

using recordtest::Column;
using recordtest::Figure;
using recordtest::Shown;

// Runs the real front-ends against the fake module and a fake sheet. Each test starts with a
// one-cell caller outside the dialog, a module that succeeds and an empty record. A test that
// changes the caller or the dialog setting must restore it before later checks that depend on it.
class BondFrontEnds : public ::testing::Test {
 protected:
  void SetUp() override {
// Sixteen exports are installed: five for the market bonds, five for the generic bonds and six for
// the money market. A front-end that starts to call a further export needs it added here and, if
// its outputs differ in size, in VectorLength.
#define QV_T_INSTALL(n) QV_RECORD_EXPORT(module_, n);
    QV_T_INSTALL(BondXX_Price) QV_T_INSTALL(BondXX_Yield) QV_T_INSTALL(BondXX_CashflowMap)
    QV_T_INSTALL(BondXX_CashflowInfo) QV_T_INSTALL(BondXX_EquivalentYield) QV_T_INSTALL(GenericBond_Price)
    QV_T_INSTALL(GenericBond_Yield) QV_T_INSTALL(GenericBond_CashflowMap) QV_T_INSTALL(GenericBond_CashflowInfo)
    QV_T_INSTALL(GenericBond_EquivalentYield) QV_T_INSTALL(MoneyMarketCouponPrice)
    QV_T_INSTALL(MoneyMarketCouponYield) QV_T_INSTALL(MoneyMarketDiscountYield)
    QV_T_INSTALL(MoneyMarketDiscountPrice) QV_T_INSTALL(MoneyMarketConvertToYield)
    QV_T_INSTALL(MoneyMarketConvertToDiscountRate)
#undef QV_T_INSTALL
    g_received = TReceived{};
    // The answer outlives the fixture, so without this a test that made the module fail or changed
    // Cum would alter the tests that run after it.
    g_answer = TAnswer{};
    // Holidays in A1:A2, a two-column range in C1:D2.
    sheet.PutRows(0, 0, {{Num(45010)}, {Num(45020)}});
    // The first column repeats the valid holidays, which leaves the width as the only fault of
    // this range.
    sheet.PutRows(0, 2, {{Num(45010), Num(1)}, {Num(45020), Num(2)}});
    holidays = FakeSheet::Ref(0, 0, 1, 0);
    wide = FakeSheet::Ref(0, 2, 1, 3);
    // A caller of one cell is enough for single figures. Tests of the cashflow maps set a larger
    // one, as its row count becomes the capacity passed to the export.
    sheet.SetCaller(1, 1);
  }
  // The result, and that the module was (or was not) called.
  std::string Call(const std::function<XLOPER*()>& f) {
    // The record is cleared before the front-end runs, not after, so that it stays readable until
    // the next Call. An expectation on g_received must therefore follow the Call it is about.
    g_received = TReceived{};
    return recordtest::Returned(f());
  }

  FakeSheet sheet;
  // The default-constructed value serves as the holiday argument in tests that are about something
  // else.
  CXlValue holidays, wide, empty;

 private:
  // gtest builds a new fixture for each test, so the fake exports are installed afresh each time
  // and go away with the fixture.
  recordtest::CRecordedModule<TBondFake> module_{quorvane::ModuleId::BondPricing};
};

// The dates are all different and in the order dated, settlement, first coupon, maturity, so two
// swapped dates can't go unnoticed in a recorded list. Settlement to maturity is 1000 days, the
// figure the discount instruments show.
constexpr double kS = 45000, kD = 44900, kF = 45100, kM = 46000, kFace = 100, kCoupon = 0.04;
const std::string kHolidaysSeen = "h[45010,45020]";

// ---- markets ------------------------------------------------------------------------------------

struct TMarket {
  const char* code;
  int32_t index;
  bool priceHolidays;  // the price and yield functions take a HolidaySchedule
  // Both functions take a holiday pointer in every row of the table, even where the entry itself
  // has none. This lets one loop call all markets alike, and priceHolidays says whether to expect
  // the pointer to matter.
  std::function<XLOPER*(double, XLOPER*, int32_t)> price, yield;
  std::function<XLOPER*(XLOPER*, int32_t)> cashflows;
  std::function<XLOPER*(int32_t, double, XLOPER*, int32_t)> yields;
};

// Drops the holiday argument, which the plain entries don't accept, and fills in the fixed terms.
// Only the rate or price, the holidays and the flag vary between tests.
#define QV_T_CALL_PLAIN(name) [](double a, XLOPER*, int32_t f) { return name(a, kS, kD, kF, kM, kFace, kCoupon, f); }
#define QV_T_CALL_HOLIDAYS(name) \
  [](double a, XLOPER* h, int32_t f) { return name(a, kS, kD, kF, kM, kFace, kCoupon, h, f); }
// Builds one row of the table from a market's entry in the list. The shape picks both the boolean
// and the wrapper, so the two can't disagree. The QV_T_HAS_ macros may be defined further down
// because a macro is expanded where it is used, not where it is written.
#define QV_T_ROW(code, index, shape)                                                                           \
  {#code, index, BOOST_PP_CAT(QV_T_HAS_, shape), BOOST_PP_CAT(QV_T_CALL_, shape)(oBond##code##_Price),          \
   BOOST_PP_CAT(QV_T_CALL_, shape)(oBond##code##_Yield),                                                         \
   [](XLOPER* h, int32_t f) { return oBond##code##_CFM(kS, kD, kF, kM, kFace, kCoupon, h, f); },                \
   [](int32_t pm, double a, XLOPER* h, int32_t f) {                                                             \
     return oBond##code##_EYield(pm, a, kS, kD, kF, kM, kFace, kCoupon, h, f);                                  \
   }},
#define QV_T_HAS_PLAIN false
#define QV_T_HAS_HOLIDAYS true

// The list is written in index order, so a position in the vector is also the market's index: 0 is
// AT, 5 is DE, 18 is GB and 19 is US. Tests pick markets by these positions, and reordering the
// list would silently give them another market.
const std::vector<TMarket>& Markets() {
  static const std::vector<TMarket> markets = {QV_T_MARKETS(QV_T_ROW)};
  return markets;
}

// Every market's four functions: its index first, the dates in the module's order with 0
// for the penultimate coupon, the terms, and the holidays (the empty set where the price
// and yield functions have none).
TEST_F(BondFrontEnds, EveryMarketFunctionPassesItsIndexAndTerms) {
  // Guards against a market dropped from the list, which the loop alone would pass over without
  // failing.
  ASSERT_EQ(20u, Markets().size());
  for (const TMarket& m : Markets()) {
    SCOPED_TRACE(m.code);
    const std::string index = I(m.index);
    // Holidays are handed to every wrapper, but the plain ones drop them, so there the export must
    // get an empty set and not the two days.
    const std::string h = m.priceHolidays ? kHolidaysSeen : "h[]";
    // The fixed "0" is the penultimate coupon date, which the market functions don't ask for. It
    // goes between the first coupon and the maturity.
    const Args terms = {D(kS), D(kD), D(kF), "0", D(kM), D(kFace), D(kCoupon)};
    // Takes the head by value and returns the extended copy, so calls can be nested to build
    // index, terms and holidays without changing the shared terms.
    auto with = [](Args head, const Args& tail) {
      head.insert(head.end(), tail.begin(), tail.end());
      return head;
    };
    EXPECT_EQ(Figure(0), Call([&] { return m.price(0.05, &holidays, 1); }));
    EXPECT_EQ("BondXX_Price", g_received.exportName);
    EXPECT_EQ(with(with({index, D(0.05)}, terms), {h}), g_received.args);
    EXPECT_EQ(Figure(6), Call([&] { return m.yield(99.5, &holidays, 1); }));
    EXPECT_EQ("BondXX_Yield", g_received.exportName);
    EXPECT_EQ(with(with({index, D(99.5)}, terms), {h}), g_received.args);

    // Three rows in the caller become "cap3" in the recorded arguments. The count is an output as
    // well, and "count0" shows that it is zero when the export is entered.
    sheet.SetCaller(3, 6);
    Call([&] { return m.cashflows(&holidays, 0); });
    EXPECT_EQ("BondXX_CashflowMap", g_received.exportName);
    EXPECT_EQ(with(with({index}, terms), {kHolidaysSeen, "cap3", "count0"}), g_received.args);
    Call([&] { return m.cashflows(&holidays, 1); });
    EXPECT_EQ("BondXX_CashflowInfo", g_received.exportName);
    // The information export has no use for face value and coupon, so its list ends with the
    // maturity and the holidays rather than with the full terms.
    EXPECT_EQ((Args{index, D(kS), D(kD), D(kF), "0", D(kM), kHolidaysSeen}), g_received.args);
    // Back to one cell, so that the equivalent yield below and the next market start from the
    // fixture's state.
    sheet.SetCaller(1, 1);

    // The price method is the 2 that follows the market index in the recorded list, while the
    // final argument 3 is the output flag and shows position 3.
    EXPECT_EQ(Figure(3), Call([&] { return m.yields(2, 0.05, &holidays, 3); }));
    EXPECT_EQ("BondXX_EquivalentYield", g_received.exportName);
    EXPECT_EQ(with(with({index, I(2), D(0.05)}, terms), {kHolidaysSeen}), g_received.args);
  }
}

// ---- what the output flags show -------------------------------------------------------------------

constexpr char kFlag8[] = "Error - the value of the Output Flag parameter must be between 0 and 8, inclusive";
// The upper limit depends on the function: 8 for bond prices and yields and for discount
// instruments, 9 for money-market coupon instruments, 10 for equivalent yields and 12 for
// cashflows. The texts are spelled out here, so a change of wording in the add-in fails these
// tests.
constexpr char kFlag9[] = "Error - the value of the Output Flag parameter must be between 0 and 9, inclusive";
constexpr char kFlag10[] = "Error - the value of the Output Flag parameter must be between 0 and 10, inclusive";
constexpr char kFlag12[] = "Error - the value of the Output Flag parameter must be between 0 and 12, inclusive";

TEST_F(BondFrontEnds, PriceAndYieldFlagsPickTheirPlacesOfThePriceVector) {
  const TMarket& de = Markets()[5];
  // The order on the sheet is not the module's order: flag 0 lists positions 6, 0, 4 and 2 before
  // the risk figures at 9 to 12. With the fake's figures the column starts 106, 100, 104, 102.
  const std::string all = Column({6, 0, 4, 2, 9, 10, 11, 12});
  const std::string risk = Column({9, 10, 11, 12});
  // Indexed by flag. Flags 1 to 3 show positions 0, 4 and 2, flag 4 the four risk figures as a
  // column, and flags 5 to 8 the same four one at a time. The yield table differs at flag 1 only,
  // where its main figure is position 6.
  const std::string price[] = {all, Figure(0), Figure(4), Figure(2), risk, Figure(9), Figure(10), Figure(11), Figure(12)};
  const std::string yield[] = {all, Figure(6), Figure(4), Figure(2), risk, Figure(9), Figure(10), Figure(11), Figure(12)};
  for (int32_t flag = 0; flag <= 8; ++flag) {
    SCOPED_TRACE(flag);
    EXPECT_EQ(price[flag], Call([&] { return de.price(0.05, nullptr, flag); }));
    EXPECT_EQ(yield[flag], Call([&] { return de.yield(99, nullptr, flag); }));
  }
  for (bool dialog : {false, true}) {
    sheet.SetWizard(dialog);
    // The message is set as the text: the dialog shows it too, and only after the call.
    EXPECT_EQ(kFlag8, Call([&] { return de.price(0.05, nullptr, 9); }));
    // One recorded call shows that the flag is checked after the export has answered. This order
    // is what lets a module failure take precedence over a bad flag.
    EXPECT_EQ(1, g_received.calls);
    EXPECT_EQ(kFlag8, Call([&] { return de.yield(99, nullptr, -1); }));
  }
  // Flag 0 in the dialog: the main figure alone.
  EXPECT_EQ(Figure(0), Call([&] { return de.price(0.05, nullptr, 0); }));
  // The dialog is still on from the last pass of the loop. Position 6 alone comes back, where a
  // cell would get the column of eight figures.
  EXPECT_EQ(Figure(6), Call([&] { return de.yield(99, nullptr, 0); }));
}

TEST_F(BondFrontEnds, EquivalentYieldFlagsAndThePriceMethod) {
  const TMarket& at = Markets()[0];
  // Here a flag equals the position it shows. Position 0 has no flag of its own and appears only
  // at the head of the column for flag 0.
  for (int32_t flag = 1; flag <= 10; ++flag) EXPECT_EQ(Figure(flag), Call([&] { return at.yields(1, 99, &empty, flag); }));
  const std::string all = Column({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  for (bool dialog : {false, true}) {
    sheet.SetWizard(dialog);
    EXPECT_EQ(all, Call([&] { return at.yields(1, 99, &empty, 0); })) << "the dialog changes nothing";
    EXPECT_EQ(kFlag10, Call([&] { return at.yields(1, 99, &empty, 11); }));
    // PriceMethod is tested first: a bad holiday range is not read, nothing is called.
    for (int32_t method : {0, 3}) {
      EXPECT_EQ(bondfe::kPriceMethodText, Call([&] { return at.yields(method, 99, &wide, 0); }));
      EXPECT_EQ(0, g_received.calls);
    }
  }
}

TEST_F(BondFrontEnds, CashflowDataInDisplayOrder) {
  const TMarket& at = Markets()[0];
  // D1, D0, D2, D3, D4, N0, N1, D5, D6, D7, Cum.
  const std::string items[] = {"11", "10", "12", "13", "14", "20", "21", "15", "16", "17", "CUM"};
  std::string column = "[";
  // Joins the eleven items into the text of a column, with a semicolon between rows: "[11;10;12;"
  // and so on up to "CUM]".
  for (int i = 0; i < 11; ++i) column += (i ? ";" : "") + items[i];
  EXPECT_EQ(column + "]", Call([&] { return at.cashflows(&empty, 1); }));
  for (int32_t flag = 2; flag <= 12; ++flag) {
    SCOPED_TRACE(flag);
    // Single items begin at flag 2, since 0 is the map and 1 the whole column. Flag 2 thus shows
    // the first item, 11, and flag 12 the last, CUM.
    EXPECT_EQ(items[flag - 2], Call([&] { return at.cashflows(&empty, flag); }));
  }
  g_answer.cum = false;
  EXPECT_EQ("EX", Call([&] { return at.cashflows(&empty, 12); }));
  // Out of range: the information is asked for all the same, then the message.
  for (int32_t flag : {13, -1}) {
    EXPECT_EQ(kFlag12, Call([&] { return at.cashflows(&empty, flag); }));
    EXPECT_EQ("BondXX_CashflowInfo", g_received.exportName);
  }
}

TEST_F(BondFrontEnds, CashflowMapsAreSizedAndBoundedByTheCallingRange) {
  const TMarket& us = Markets()[19];
  // Five commas separate six empty cells, which is how a row beyond the bond's last flow reads in
  // text.
  const std::string filler = ",,,,,";
  // Repeats the fake's rule for a row's cells, so row 1 reads 11 to 16.
  auto row = [](int r) {
    std::string line;
    for (int c = 0; c < 6; ++c) line += (c ? "," : "") + D(10.0 * r + c + 1);
    return line;
  };
  struct TCase {
    // The three numbers are set independently: the room on the sheet, the rows the module has and
    // the count it reports. The last one equals the rows written unless a case overrides it.
    int callerRows, moduleRows, claimed;
    std::string shown;
  } cases[] = {
      // 10 rows for a bond of 4 flows: 4 rows of figures, 6 of empty texts.
      {10, 4, kRowsWritten, "[" + row(0) + ";" + row(1) + ";" + row(2) + ";" + row(3) + ";" + filler + ";" + filler + ";" +
                      filler + ";" + filler + ";" + filler + ";" + filler + "]"},
      // 2 rows: the first 2, the export told capacity 2.
      {2, 4, kRowsWritten, "[" + row(0) + ";" + row(1) + "]"},
      // A module that claims more rows than it was given room for shows no more than the range.
      {2, 4, 50, "[" + row(0) + ";" + row(1) + "]"},
      // Nor a count below zero, which leaves no row to show: the frame says so.
      {2, 4, -7, quorvane::kNoRowsText},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.callerRows);
    sheet.SetCaller(c.callerRows, 3);  // the range's columns play no part
    g_answer.rows = c.moduleRows;
    g_answer.claimed = c.claimed;
    EXPECT_EQ(c.shown, Call([&] { return us.cashflows(&empty, 0); }));
    // Capacity and count are the last two entries of a map call, so the capacity is second from
    // the end whatever terms come before it. It follows the rows of the caller, 10 or 2 here, and
    // not the flows of the bond.
    EXPECT_EQ("cap" + std::to_string(c.callerRows), g_received.args[g_received.args.size() - 2]);
  }
  // No calling range: #VALUE! for the map and the data alike, and no call.
  sheet.NoCaller();
  for (int32_t flag : {0, 1}) {
    EXPECT_EQ("#VALUE!", Call([&] { return us.cashflows(&empty, flag); }));
    // Even the data, which needs no capacity, is refused without a caller, because the check comes
    // before the flag decides which export to use.
    EXPECT_EQ(0, g_received.calls);
  }
}

TEST_F(BondFrontEnds, AModuleFailureShowsItsTextWhateverTheFlag) {
  g_answer.succeed = false;
  const TMarket& gb = Markets()[18];
  // Flag 9 is out of range for a price, yet the module's text appears and not the flag message,
  // because the failure is met first. The three calls below do the same with flags just beyond the
  // limits of 12, 8 and 9.
  for (int32_t flag : {1, 9}) EXPECT_EQ(g_answer.text, Call([&] { return gb.price(0.05, &holidays, flag); }));
  EXPECT_EQ(g_answer.text, Call([&] { return gb.cashflows(&holidays, 13); }));
  EXPECT_EQ(g_answer.text, Call([&] { return oMMdisc_Yield(99, 1, kS, kM, 100, 1, 9); }));
  EXPECT_EQ(g_answer.text, Call([&] { return oMMcpn_Yield(99, kS, kD, kM, 100, 0.04, 1, 10); }));
  sheet.SetWizard(true);
  // In the dialog a module failure is reduced to #VALUE!, unlike the flag message, which is shown
  // there in full.
  EXPECT_EQ("#VALUE!", Call([&] { return gb.price(0.05, &holidays, 1); }));
  EXPECT_EQ("#VALUE!", Call([&] { return oMM_ConvertDR(0.05, kS, kM, 1); }));
}

// ---- the checks the front-ends make before the call ------------------------------------------------

TEST_F(BondFrontEnds, RequiredDatesAndAmountsAreRefusedNamingTheArgument) {
  // Each case breaks one argument and leaves the others usable, apart from the last, where
  // settlement and day count are both bad and the day count must win. The negative face value is
  // refused for the cashflow data too, although the information export never receives a face value
  // in the market functions.
  const recordtest::TRefusal cases[] = {
      {"settlement", [] { return oBondDE_Price(0.05, 0, kD, 0, kM, kFace, kCoupon, 1); },
       "Error - the SettlementDate is missing"},
      {"dated", [] { return oBondUS_Yield(99, kS, 0, 0, kM, kFace, kCoupon, 1); }, "Error - the DatedDate is missing"},
      {"maturity", [] { return oBondGB_CFM(kS, kD, 0, 0, kFace, kCoupon, nullptr, 1); },
       "Error - the MaturityDate is missing"},
      {"face", [] { return oBondJP_EYield(1, 99, kS, kD, 0, kM, 0, kCoupon, nullptr, 1); },
       "Error - the FaceValue must be greater than zero"},
      {"face of the data", [] { return oBondFR_CFM(kS, kD, 0, kM, -100, kCoupon, nullptr, 1); },
       "Error - the FaceValue must be greater than zero"},
      {"generic maturity", [] {
         // The maturity is passed as a null pointer, while the basis and the other dates are
         // valid, so the missing date is the only reason to refuse.
         CXlValue s(kS), d(kD), basis(1.0);
         return oBond1_Price(0.05, &s, &d, nullptr, kFace, kCoupon, 2, &basis, 1);
       },
       "Error - the MaturityDate is missing"},
      {"generic dated cell", [] {
         // Only the empty second cell is at fault. The zeros in cells 3 and 4 are accepted, as the
         // first and penultimate coupon dates may be absent. Since the dates come as a range, the
         // message names the cell instead of an argument.
         CXlValue dates = readertest::Array({{Num(kS), readertest::Nil(), Num(0), Num(0), Num(kM)}}), basis(1.0);
         CXlValue rounding(12.0);
         return oBond3_CFM(&dates, kFace, kCoupon, 2, 2, 1, 1, 1, &basis, 1, 0, 1, &rounding, 2, 1, nullptr, 1);
       },
       "Error - the dated date (cell 2 of Dates) is missing"},
      {"principal", [] { return oMMdisc_Price(0.05, 1, kS, kM, 0, 1, 1); }, "Error - the Principal must be greater than zero"},
      {"money-market dated", [] { return oMMcpn_Price(0.05, kS, 0, kM, 100, 0.04, 1, 1); },
       "Error - the DatedDate is missing"},
      {"conversion settlement", [] { return oMM_ConvertYld(0.05, 0, kM, 1); }, "Error - the SettlementDate is missing"},
      {"bad basis first", [] { return oMM_ConvertDR(0.05, 0, kM, 4); }, STR_InvalidMMDaysBasis},
  };
  recordtest::ExpectRefused<TBondFake>(sheet, cases);
}

// ---- generic bonds -------------------------------------------------------------------------------

// The terms after the dates, face and coupon, as the export receives them.
Args Terms(int32_t freq, int32_t compounding, int32_t bdc, int32_t ym, int32_t fpym, int32_t b1, int32_t b2, int32_t b3,
           int32_t exConvention, int32_t exUnit, const std::string& rounding, bool couponType, int32_t finalStart,
           bool eom, const std::string& holidays) {
  // Follows the export's argument order. The three bases are the module's codes, one less than
  // those on the sheet: a 6 in a cell is expected here as 5.
  return {I(freq), I(compounding), I(bdc), I(ym), I(fpym), I(b1), I(b2), I(b3), I(exConvention), I(exUnit),
          rounding, couponType ? "true" : "false", I(finalStart), eom ? "true" : "false", holidays};
}

TEST_F(BondFrontEnds, GenericBondsPassTheirTermsAndFixTheRest) {
  CXlValue s(kS), d(kD), f(kF), p(45800), m(kM), basisOne(1.0);
  CXlValue basisRow = readertest::Array({{Num(1), Num(2), Num(3)}});
  // oBond1 asks for neither a first nor a penultimate coupon date, and both reach the export as 0.
  // oBond2 takes them as arguments, so its list has real dates in those places.
  const Args dates1 = {D(kS), D(kD), "0", "0", D(kM), D(kFace), D(kCoupon)};
  const Args dates2 = {D(kS), D(kD), D(kF), D(45800), D(kM), D(kFace), D(kCoupon)};
  // These functions have no compounding argument: the frequency is passed in both places, 2 and 2
  // here and 4 and 4 below. The remaining values are constants of the front-ends, among them a
  // rounding of 12 throughout, a true coupon type and no holidays.
  const Args fixed1 = Terms(2, 2, 1, 1, 1, 0, 0, 0, 1, 0, "r(12,12,12)", true, 1, false, "h[]");
  // The basis row 1, 2, 3 arrives as 0, 1, 2. Three different codes are needed to prove the order,
  // which the single number used for fixed1 could not do.
  const Args fixedRow = Terms(4, 4, 1, 1, 1, 0, 1, 2, 1, 0, "r(12,12,12)", true, 1, false, "h[]");
  auto with = [](Args head, const Args& a, const Args& b) {
    head.insert(head.end(), a.begin(), a.end());
    head.insert(head.end(), b.begin(), b.end());
    return head;
  };
  struct TCase {
    const char* what;
    std::function<XLOPER*()> call;
    const char* exportName;
    Args args;
    std::string shown;
  } cases[] = {
      {"oBond1_Price", [&] { return oBond1_Price(0.05, &s, &d, &m, kFace, kCoupon, 2, &basisOne, 1); },
       "GenericBond_Price", with({D(0.05)}, dates1, fixed1), Figure(0)},
      {"oBond1_Yield: the DaysBasis row in cell order", [&] {
         return oBond1_Yield(99, &s, &d, &m, kFace, kCoupon, 4, &basisRow, 1);
       },
       "GenericBond_Yield", with({D(99)}, dates1, Terms(4, 4, 1, 1, 1, 0, 1, 2, 1, 0, "r(12,12,12)", true, 1, false, "h[]")),
       Figure(6)},
      {"oBond1_EYield: its BusinessDayCon", [&] {
         // The 3 after the frequency is the business day convention and replaces the constant 1
         // that the other oBond1 functions pass. The final 4 is the flag, which shows position 4.
         return oBond1_EYield(2, 0.05, &s, &d, &m, kFace, kCoupon, 2, 3, &basisOne, 4);
       },
       "GenericBond_EquivalentYield", with({I(2), D(0.05)}, dates1, Terms(2, 2, 3, 1, 1, 0, 0, 0, 1, 0, "r(12,12,12)", true, 1, false, "h[]")),
       Figure(4)},
      {"oBond1_CFM data", [&] { return oBond1_CFM(&s, &d, &m, kFace, kCoupon, 2, &basisOne, 2); },
       "GenericBond_CashflowInfo", with({}, dates1, fixed1), "11"},
      {"oBond2_Price", [&] { return oBond2_Price(0.05, &s, &d, &f, &p, &m, kFace, kCoupon, 4, &basisRow, 1); },
       "GenericBond_Price", with({D(0.05)}, dates2, fixedRow), Figure(0)},
      {"oBond2_Yield", [&] { return oBond2_Yield(99, &s, &d, &f, &p, &m, kFace, kCoupon, 4, &basisRow, 3); },
       "GenericBond_Yield", with({D(99)}, dates2, fixedRow), Figure(2)},
      {"oBond2_CFM flag 3: D0", [&] { return oBond2_CFM(&s, &d, &f, &p, &m, kFace, kCoupon, 4, &basisRow, 3); },
       "GenericBond_CashflowInfo", with({}, dates2, fixedRow), "10"},
      {"oBond2_EYield", [&] {
         // The convention 7 and flag 10 are the values to follow: 7 takes the third place of the
         // terms, and the last figure of the vector is shown.
         return oBond2_EYield(1, 99, &s, &d, &f, &p, &m, kFace, kCoupon, 4, 7, &basisRow, 10);
       },
       "GenericBond_EquivalentYield", with({I(1), D(99)}, dates2, Terms(4, 4, 7, 1, 1, 0, 1, 2, 1, 0, "r(12,12,12)", true, 1, false, "h[]")),
       Figure(10)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The call has to come first, since the two checks below read what it recorded.
    EXPECT_EQ(c.shown, Call(c.call));
    EXPECT_EQ(c.exportName, g_received.exportName);
    EXPECT_EQ(c.args, g_received.args);
  }
  // A date text is converted; the map gets its capacity from the calling range.
  CXlValue text("2023/03/15");
  sheet.SetCaller(5, 6);
  Call([&] { return oBond1_CFM(&text, &d, &m, kFace, kCoupon, 2, &basisOne, 0); });
  EXPECT_EQ("GenericBond_CashflowMap", g_received.exportName);
  // Stops the test before the indexing below if nothing was recorded.
  ASSERT_FALSE(g_received.args.empty());
  // The generic map has no market index and no rate in front, so the settlement date is the first
  // entry.
  EXPECT_EQ(D(CTamberDate(2023, 3, 15).GetSerial()), g_received.args[0]);
  EXPECT_EQ("cap5", g_received.args[g_received.args.size() - 2]);
}

TEST_F(BondFrontEnds, TheFullGenericBondPassesEveryTerm) {
  // The empty fourth cell is the penultimate coupon date and must reach the export as 0, not as an
  // error.
  CXlValue dates = readertest::Array({{Num(kS), Num(kD), Num(kF), readertest::Nil(), Num(kM)}});
  // A column works as a row does, and 6, 5, 4 become the module's 5, 4, 3. Descending values make
  // a reversed or sorted reading visible.
  CXlValue basisColumn = readertest::Array({{Num(6)}, {Num(5)}, {Num(4)}});
  CXlValue rounding = readertest::Array({{Num(3), Num(4), Num(5)}});
  const Args head = {D(kS), D(kD), D(kF), "0", D(kM), D(kFace), D(kCoupon)};
  // CouponType 2 and AdjEndOfMonth 1: coupon type false, month-end adjustment true.
  const Args terms = Terms(2, 1, 3, 2, 2, 5, 4, 3, 3, 7, "r(3,4,5)", false, 0, true, kHolidaysSeen);
  // Puts what a function receives ahead of the dates, if anything, before the common list: the
  // price or yield, the price method and price, or nothing for the cashflows. The rest must be
  // identical in all four.
  auto args = [&](Args lead) {
    lead.insert(lead.end(), head.begin(), head.end());
    lead.insert(lead.end(), terms.begin(), terms.end());
    return lead;
  };
  EXPECT_EQ(Figure(0), Call([&] {
              return oBond3_Price(0.05, &dates, kFace, kCoupon, 2, 1, 3, 2, 2, &basisColumn, 3, 7, 2, &rounding, 1, 0,
                                  &holidays, 1);
            }));
  EXPECT_EQ(args({D(0.05)}), g_received.args);
  EXPECT_EQ(Figure(6), Call([&] {
              return oBond3_Yield(99, &dates, kFace, kCoupon, 2, 1, 3, 2, 2, &basisColumn, 3, 7, 2, &rounding, 1, 0,
                                  &holidays, 1);
            }));
  EXPECT_EQ(args({D(99)}), g_received.args);
  EXPECT_EQ(Figure(7), Call([&] {
              return oBond3_EYield(1, 99, &dates, kFace, kCoupon, 2, 1, 3, 2, 2, &basisColumn, 3, 7, 2, &rounding, 1,
                                   0, &holidays, 7);
            }));
  EXPECT_EQ(args({I(1), D(99)}), g_received.args);
  Call([&] {
    return oBond3_CFM(&dates, kFace, kCoupon, 2, 1, 3, 2, 2, &basisColumn, 3, 7, 2, &rounding, 1, 0, &holidays, 4);
  });
  // Unlike the market version, the generic information export does get the face value, the coupon
  // and every other term.
  EXPECT_EQ(args({}), g_received.args);
  // CouponType 1 is true, AdjEndOfMonth 2 false; PPHRounding one number for all three.
  CXlValue twelve(12.0);
  Call([&] {
    return oBond3_CFM(&dates, kFace, kCoupon, 2, 1, 3, 2, 2, &basisColumn, 3, 7, 1, &twelve, 2, 0, &holidays, 4);
  });
  // Seven dates and amounts fill places 0 to 6 and ten integer terms 7 to 16, which puts the
  // rounding at 17, the coupon type at 18, the final start at 19 and the month-end adjustment at
  // 20.
  EXPECT_EQ("r(12,12,12)", g_received.args[17]);
  EXPECT_EQ("true", g_received.args[18]);
  EXPECT_EQ("false", g_received.args[20]);
}

TEST_F(BondFrontEnds, GenericReadersDecideTheFirstMessageInTheirOrder) {
  // Three cells where five are needed. The faulty values are combined below so that each case
  // removes the first fault of the case before it, and the message then moves on to the next
  // reader.
  CXlValue badDates = readertest::Array({{Num(kS), Num(kD), Num(kM)}});
  CXlValue goodDates = readertest::Array({{Num(kS), Num(kD), Num(0), Num(0), Num(kM)}});
  CXlValue badRounding = readertest::Array({{Num(1), Num(2)}});
  CXlValue basis(1.0), badBasis = readertest::Array({{Num(1), Num(2)}}), rounding(12.0);
  CXlValue s(kS), d(kD), m(kM), word("soon");
  // Returns a call that holds references to its arguments, so they must live as long as the table
  // of cases. The test's own locals do.
  auto bond3 = [&](CXlValue& dates, CXlValue& days, CXlValue& pph, CXlValue& hol) {
    return [&] {
      return oBond3_Price(0.05, &dates, kFace, kCoupon, 2, 2, 1, 1, 1, &days, 1, 0, 1, &pph, 2, 1, &hol, 1);
    };
  };
  struct TCase {
    const char* what;
    std::function<XLOPER*()> call;
    std::string message;
  } cases[] = {
      {"holidays first", bond3(badDates, badBasis, badRounding, wide),
       "Error - the 'HolidaySchedule' range is not the correct width.  The range must be 1 cell wide"},
      {"then the rounding", bond3(badDates, badBasis, badRounding, holidays), bondfe::kPPHRoundingShapeText},
      {"then the dates", bond3(badDates, badBasis, rounding, holidays), bondfe::kBondDatesShapeText},
      {"then the bases", bond3(goodDates, badBasis, rounding, holidays), bondfe::kDaysBasisShapeText},
      {"a bad date before the bases", [&] { return oBond1_Price(0.05, &s, &word, &m, kFace, kCoupon, 2, &badBasis, 1); },
       "Error - An invalid date value was supplied for the DatedDate: it must be a date serial number or a valid date "
       "text"},
      {"oBond1 bases", [&] { return oBond1_Price(0.05, &s, &d, &m, kFace, kCoupon, 2, &badBasis, 1); },
       bondfe::kDaysBasisShapeText},
      {"PriceMethod before everything",
       [&] { return oBond3_EYield(0, 99, &badDates, kFace, kCoupon, 2, 2, 1, 1, 1, &badBasis, 1, 0, 1, &badRounding, 2, 1, &wide, 1); },
       bondfe::kPriceMethodText},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.message, Call(c.call));
    // Whichever reader refuses, the module must not have been reached.
    EXPECT_EQ(0, g_received.calls);
  }
}

// ---- the readers of the generic bonds' ranges ----------------------------------------------------

class BondReaders : public ::testing::Test {
 protected:
  // The readers are called directly here, without a module. The sheet is needed because an
  // argument may be a reference whose cells have to be fetched.
  FakeSheet sheet;
};

TEST_F(BondReaders, DaysBasisAndRounding) {
  struct TCase {
    const char* what;
    CXlValue value;
    // Expected codes are one less than the cells, while the roundings are the cells unchanged: the
    // same input 2 gives a basis of 1 and a rounding of 2. For a refusal only the first element is
    // looked at.
    int32_t basis[3];  // -99: refused
    int32_t rounding[3];
  } cases[] = {
      {"one number", Num(2), {1, 1, 1}, {2, 2, 2}},
      {"truncated toward zero", Num(2.9), {1, 1, 1}, {2, 2, 2}},
      {"a row in cell order", readertest::Array({{Num(1), Num(2), Num(3)}}), {0, 1, 2}, {1, 2, 3}},
      {"a column", readertest::Array({{Num(6)}, {Num(4)}, {Num(1)}}), {5, 3, 0}, {6, 4, 1}},
      {"a text cell by its number", readertest::Array({{Num(1), readertest::Text("3"), Num(2)}}), {0, 2, 1}, {1, 3, 2}},
      {"a logical cell as 1", readertest::Array({{Num(1), readertest::Bool(true), Num(13)}}), {0, 0, 12}, {1, 1, 13}},
      {"a text alone", readertest::Text("3"), {-99}, {-99}},
      {"nothing", readertest::Missing(), {-99}, {-99}},
      {"two cells", readertest::Array({{Num(1), Num(2)}}), {-99}, {-99}},
      {"three by two", readertest::Array({{Num(1), Num(2)}, {Num(1), Num(2)}, {Num(1), Num(2)}}), {-99}, {-99}},
      {"beyond a whole number", Num(3e10), {-99}, {-99}},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both readers refuse the same shapes, each with its own text, so one marker covers the two.
    if (c.basis[0] == -99) {
      EXPECT_EQ(bondfe::kDaysBasisShapeText, readertest::MessageOf([&] { bondfe::ReadDaysBasisTriple(&c.value); }));
      EXPECT_EQ(bondfe::kPPHRoundingShapeText, readertest::MessageOf([&] { bondfe::ReadPPHRounding(&c.value); }));
      continue;
    }
    const bondfe::TDaysBasisTriple b = bondfe::ReadDaysBasisTriple(&c.value);
    // The order of the cells is accrual, coupon, yield for the bases and clean, dirty, accrued for
    // the rounding.
    EXPECT_EQ(c.basis[0], b.accrual);
    EXPECT_EQ(c.basis[1], b.coupon);
    EXPECT_EQ(c.basis[2], b.yield);
    const TPPHRounding r = bondfe::ReadPPHRounding(&c.value);
    EXPECT_EQ(c.rounding[0], r.Clean);
    EXPECT_EQ(c.rounding[1], r.Dirty);
    EXPECT_EQ(c.rounding[2], r.Accrued);
  }
  // A reference is read as its range.
  sheet.PutRows(0, 0, {{Num(4), Num(5), Num(6)}});
  CXlValue ref = FakeSheet::Ref(0, 0, 0, 2);
  // The first cell, 4, is stored as 3. The third, 6, comes back unchanged as the accrued rounding.
  EXPECT_EQ(3, bondfe::ReadDaysBasisTriple(&ref).accrual);
  EXPECT_EQ(6, bondfe::ReadPPHRounding(&ref).Accrued);
  // A day count that is none of the codes is refused by the code as typed (an empty cell
  // reads as 0), where the module was handed the code less one and showed that.
  struct TRefusal {
    CXlValue value;
    int32_t code;
  } refused[] = {
      {Num(0), 0},
      {Num(14), 14},
      {Num(-2147483647.0), -2147483647},
      {readertest::Array({{Num(1), readertest::Nil(), Num(2)}}), 0},
      {readertest::Array({{Num(1)}, {Num(2)}, {Num(99)}}), 99},
  };
  for (TRefusal& r : refused) {
    SCOPED_TRACE(r.code);
    // The code in the message is the one in the cell, not the reduced one: 14 is reported as 14,
    // not 13. In a range a single bad cell is enough, and its own code is named.
    EXPECT_EQ("Error - the DaysBasis code " + std::to_string(r.code) + " is not recognised; the day count codes are 1 to 13",
              readertest::MessageOf([&] { bondfe::ReadDaysBasisTriple(&r.value); }));
    // The rounding reader has no such range check and takes the same values, so the two readers
    // can't share one.
    EXPECT_NO_THROW(bondfe::ReadPPHRounding(&r.value));
  }
}

TEST_F(BondReaders, BondDates) {
  // Mixes a serial number, a date text and two empty cells in one column, so every kind of cell
  // the reader accepts is tried in a single read.
  sheet.PutRows(0, 0, {{Num(45000)}, {readertest::Text("2023/01/31")}, {readertest::Nil()}, {readertest::Nil()}, {Num(46000)}});
  CXlValue column = FakeSheet::Ref(0, 0, 4, 0);
  const bondfe::TBondDates d = bondfe::ReadBondDates(&column);
  EXPECT_EQ(45000, d.settlement);
  EXPECT_EQ(CTamberDate(2023, 1, 31).GetSerial(), d.dated);
  // Empty cells give 0, the value the exports receive for a coupon date that was not supplied.
  EXPECT_EQ(0, d.firstCoupon);
  EXPECT_EQ(0, d.penultimateCoupon);
  EXPECT_EQ(46000, d.maturity);
  CXlValue row = readertest::Array({{Num(1), Num(2), Num(3), Num(4), Num(5)}});
  // Five cells in a row are accepted as well as five in a column, with the fourth as the
  // penultimate coupon.
  EXPECT_EQ(4, bondfe::ReadBondDates(&row).penultimateCoupon);
  // Has the right five rows but two columns. Together with the four cells and the single number it
  // shows that the count and the width are both checked.
  CXlValue wide = readertest::Array({{Num(1), Num(2)}, {Num(1), Num(2)}, {Num(1), Num(2)}, {Num(1), Num(2)}, {Num(1), Num(2)}});
  CXlValue four = readertest::Array({{Num(1), Num(2), Num(3), Num(4)}});
  CXlValue one(45000.0);
  for (CXlValue* bad : {&wide, &four, &one})
    EXPECT_EQ(bondfe::kBondDatesShapeText, readertest::MessageOf([&] { bondfe::ReadBondDates(bad); }));
  // A logical is refused as a date, although the day count reader above takes TRUE as 1.
  CXlValue badCell = readertest::Array({{Num(1), readertest::Bool(true), Num(3), Num(4), Num(5)}});
  EXPECT_EQ("Error - An invalid date value was supplied", readertest::MessageOf([&] { bondfe::ReadBondDates(&badCell); }));
}

// ---- money market ---------------------------------------------------------------------------------

TEST(MoneyMarketBasis, MapsTheWorksheetCodes) {
  // The worksheet codes 1, 2 and 3 map to 2, 3 and 0, so subtracting one, as the bonds' codes
  // need, would give the wrong day count here.
  EXPECT_EQ(2, bondfe::MapMoneyMarketBasis(1));
  EXPECT_EQ(3, bondfe::MapMoneyMarketBasis(2));
  EXPECT_EQ(0, bondfe::MapMoneyMarketBasis(3));
  for (int32_t code : {0, 4, -1}) {
    std::string source;
    EXPECT_EQ(STR_InvalidMMDaysBasis, readertest::MessageOf([&] { bondfe::MapMoneyMarketBasis(code); }, nullptr, &source));
    // The error also carries the name of its source, which has to be the money-market one.
    EXPECT_EQ(bondfe::kMoneyMarketSource, source);
  }
}

TEST_F(BondFrontEnds, MoneyMarketArgumentsAndFlags) {
  // Coupon instruments: the mapped day count, then the figures and the coupon amount.
  for (int32_t code : {1, 2, 3}) {
    Call([&] { return oMMcpn_Price(0.05, kS, kD, kM, 1e6, 0.04, code, 1); });
    EXPECT_EQ((Args{D(0.05), D(kS), D(kD), D(kM), D(1e6), D(0.04), I(bondfe::MapMoneyMarketBasis(code))}),
              g_received.args);
  }
  const std::string risk = Column({9, 10, 11, 12});
  // Indexed by flag. The coupon amount, 7.5, comes fifth in the full column and has flag 4 to
  // itself, which moves the risk figures to flags 5 to 9, one further than for the bonds. The
  // entry "main" is never compared: price and yield differ at flag 1, so the loop supplies that
  // figure itself.
  const std::string coupon[] = {"[" + Figure(6) + ";" + Figure(0) + ";" + Figure(4) + ";" + Figure(2) + ";7.5;" +
                                    Figure(9) + ";" + Figure(10) + ";" + Figure(11) + ";" + Figure(12) + "]",
                                "main", Figure(4), Figure(2), "7.5", risk, Figure(9), Figure(10), Figure(11), Figure(12)};
  for (int32_t flag = 0; flag <= 9; ++flag) {
    SCOPED_TRACE(flag);
    EXPECT_EQ(flag == 1 ? Figure(0) : coupon[flag], Call([&] { return oMMcpn_Price(0.05, kS, kD, kM, 100, 0.04, 1, flag); }));
    EXPECT_EQ(flag == 1 ? Figure(6) : coupon[flag], Call([&] { return oMMcpn_Yield(99, kS, kD, kM, 100, 0.04, 1, flag); }));
  }
  // Discount instruments: principal less the fair value, and the days, are the add-in's.
  const std::string days = D(kM - kS);
  for (int32_t flag = 0; flag <= 8; ++flag) {
    SCOPED_TRACE(flag);
    // The discount is taken from the module's fair value and not from the price argument. With the
    // 99 given to the yield function it would be 151, whereas 150 is expected from both.
    const std::string dollar = D(250.0 - 100.0);  // principal 250, fair value 100 (position 0)
    // The first two entries are placeholders, as flags 0 and 1 depend on the function and are
    // handled below. Flag 2 shows the discount, 3 the 1000 days, 4 the risk column and 5 to 8 its
    // members.
    const std::string all[] = {"", "", dollar, days, risk, Figure(9), Figure(10), Figure(11), Figure(12)};
    const std::string yieldShown = flag == 0 ? "[" + Figure(6) + ";" + dollar + ";" + days + ";" + Figure(9) + ";" +
                                                   Figure(10) + ";" + Figure(11) + ";" + Figure(12) + "]"
                                   : flag == 1 ? Figure(6) : all[flag];
    const std::string priceShown = flag == 0 ? "[" + Figure(0) + ";" + dollar + ";" + days + ";" + Figure(9) + ";" +
                                                   Figure(10) + ";" + Figure(11) + ";" + Figure(12) + "]"
                                   : flag == 1 ? Figure(0) : all[flag];
    EXPECT_EQ(yieldShown, Call([&] { return oMMdisc_Yield(99, 2, kS, kM, 250, 3, flag); }));
    // The day count code 3 arrives as 0, and the price method 2 keeps its place after the price.
    // The flag isn't passed on, so the list is the same in every pass.
    EXPECT_EQ((Args{D(99), I(2), D(kS), D(kM), D(250), I(0)}), g_received.args);
    EXPECT_EQ(priceShown, Call([&] { return oMMdisc_Price(0.05, 1, kS, kM, 250, 2, flag); }));
    EXPECT_EQ((Args{D(0.05), I(1), D(kS), D(kM), D(250), I(3)}), g_received.args);
  }
  // Out of range: the message, in the dialog too; flag 0 there: the main figure alone.
  for (bool dialog : {false, true}) {
    sheet.SetWizard(dialog);
    EXPECT_EQ(kFlag8, Call([&] { return oMMdisc_Yield(99, 1, kS, kM, 100, 1, 9); }));
    EXPECT_EQ(kFlag9, Call([&] { return oMMcpn_Yield(99, kS, kD, kM, 100, 0.04, 1, 10); }));
  }
  // The loop has left the dialog on, so flag 0 gives the main figure alone: position 0 for a price
  // and position 6 for a yield.
  EXPECT_EQ(Figure(0), Call([&] { return oMMcpn_Price(0.05, kS, kD, kM, 100, 0.04, 1, 0); }));
  EXPECT_EQ(Figure(6), Call([&] { return oMMdisc_Yield(99, 1, kS, kM, 100, 1, 0); }));
  // The conversions are to be tested as in a cell. Left on, the dialog would still be in force for
  // the remaining calls.
  sheet.SetWizard(false);
  // Conversions: the one figure; an accrual convention out of range is refused before the call.
  EXPECT_EQ(Figure(0), Call([&] { return oMM_ConvertYld(0.05, kS, kM, 3); }));
  EXPECT_EQ("MoneyMarketConvertToYield", g_received.exportName);
  EXPECT_EQ((Args{D(0.05), D(kS), D(kM), I(0)}), g_received.args);
  EXPECT_EQ(Figure(0), Call([&] { return oMM_ConvertDR(0.06, kS, kM, 2); }));
  EXPECT_EQ("MoneyMarketConvertToDiscountRate", g_received.exportName);
  // Code 2 is passed as 3, by the same mapping the coupon and discount instruments use.
  EXPECT_EQ((Args{D(0.06), D(kS), D(kM), I(3)}), g_received.args);
  for (int32_t code : {0, 4}) {
    EXPECT_EQ(STR_InvalidMMDaysBasis, Call([&] { return oMMcpn_Price(0.05, kS, kD, kM, 100, 0.04, code, 1); }));
    // The mapping refuses 0 and 4, the codes on either side of the valid 1 to 3, before any export
    // is called.
    EXPECT_EQ(0, g_received.calls);
  }
}

}  // namespace
