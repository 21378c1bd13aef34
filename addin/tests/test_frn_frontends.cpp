// The twelve floating-rate-note front-ends in process, against a recording fake of the
// ten exports they call: what each export receives (dates, four or six; the day counts
// made 0-based, one or a pair; the business-day pair split between the exports; the
// constants of the partially customised family; the curves and schedules as read), which
// figure each output flag shows, tables sized and bounded by the calling range with their
// "Required" and "Projected" texts, and the refusals in the order a user meets them, in a
// cell and in the Function Arguments dialog.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BondHelpers.h"
#include "EntrySignature.h"
#include "FRNHelpers.h"
#include "ModuleBinding.h"
#include "RecordingModule.h"
#include "test_readers_sheet.h"
#include "tovic/RateCurve.h"
#include "tovic/Strings.h"
#include "tovic/ZeroCurve.h"

extern "C" {
XLOPER* oFRNstd_Price(int32_t, double, XLOPER*, XLOPER*, XLOPER*, XLOPER*, int32_t, double, double, double, XLOPER*,
                      XLOPER*, int32_t, int32_t, XLOPER*, int32_t);
XLOPER* oFRNstd_DM(int32_t, double, XLOPER*, XLOPER*, XLOPER*, XLOPER*, int32_t, double, double, double, XLOPER*,
                   XLOPER*, int32_t, int32_t, XLOPER*, int32_t);
XLOPER* oFRNstd_CFM(int32_t, XLOPER*, XLOPER*, XLOPER*, XLOPER*, int32_t, double, double, double, XLOPER*, int32_t,
                    int32_t, XLOPER*, int32_t);
#define QV_T_CUSTOM_TERMS \
  XLOPER*, int32_t, int32_t, XLOPER*, XLOPER*, XLOPER*, int32_t, XLOPER*, XLOPER*, XLOPER*, XLOPER*, int32_t, XLOPER*, int32_t
XLOPER* oFRNctm_Price(double, QV_T_CUSTOM_TERMS, int32_t);
XLOPER* oFRNctm_DM(double, QV_T_CUSTOM_TERMS, int32_t);
XLOPER* oFRNctm_CFM(double, QV_T_CUSTOM_TERMS);
XLOPER* oFRNctm2_Price(double, QV_T_CUSTOM_TERMS, int32_t, int32_t, int32_t, int32_t);
XLOPER* oFRNctm2_DM(double, QV_T_CUSTOM_TERMS, int32_t, int32_t, int32_t, int32_t);
XLOPER* oFRNctm2_CFM(double, QV_T_CUSTOM_TERMS, int32_t, int32_t, int32_t);
XLOPER* oFRNctm_Dates(XLOPER*, int32_t, int32_t, XLOPER*, int32_t, XLOPER*, int32_t);
XLOPER* oFRNctm2_Dates(XLOPER*, int32_t, int32_t, XLOPER*, int32_t, XLOPER*, int32_t, int32_t);
XLOPER* oFRNctm_Resets(XLOPER*, int32_t, XLOPER*, XLOPER*, XLOPER*, int32_t, int32_t, int32_t, XLOPER*, int32_t);
}

namespace {

using qvxll::CXlValue;
using readertest::FakeSheet;
using readertest::Num;
using Args = std::vector<std::string>;

// ---- the recording fake --------------------------------------------------------------------

struct TReceived {
  int calls = 0;
  std::string exportName;
  Args args;  // int "i<n>", double "%.17g", rates "rate(x)", "steps[n](first)", "zero[n](df|rates)", holidays "h[n]"
};

struct TAnswer {
  bool succeed = true;
  std::string text = "Error - the module refuses";
  int rows = 4;  // rows it has, written up to the capacity
};

TReceived g_received;
TAnswer g_answer;

std::string D(double d) { return recordtest::Text(d); }
std::string I(int32_t n) { return "i" + std::to_string(n); }

struct TCallState : recordtest::TCallNotes {
  double* prices = nullptr;
};

void Receive(TCallState&, const qvmod::bond::RatePtr& r) {
  std::string text = "null";
  if (const auto* zero = dynamic_cast<const CZeroCurve*>(r.get()))
    text = "zero[" + std::to_string(zero->Count()) + "](" + (zero->GetInterpolateDiscountFactors() ? "df" : "rates") +
           ")";
  else if (const auto* steps = dynamic_cast<const CRateCurve*>(r.get()))
    text = "steps[" + std::to_string(steps->Count()) + "](" + D(steps->GetValue(0)) + ")";
  else if (r)
    text = "rate(" + D(r->Rate(CTamberDate(45000.0))) + ")";
  g_received.args.push_back(text);
}
void Receive(TCallState&, const qvmod::bond::HolidaysPtr& h) {
  g_received.args.push_back(h ? "h[" + std::to_string(h->Count()) + "]" : "null");
}
void Receive(TCallState& s, double* v) { s.prices = v; }

// The shape of each table export's row: its size, its doubles from byte 8, and whether a
// flag byte follows them.
struct TRowShape {
  std::size_t size;
  int doubles;
  bool flag;
};
TRowShape ShapeOf(const std::string& name) {
  if (name == "FRNStandardDateTable") return {sizeof(TFRNStandardDateRow), 2, true};
  if (name == "FRNStandardCouponTable") return {sizeof(TFRNStandardCouponRow), 4, false};
  if (name == "FRNCustomResetDates") return {sizeof(TFRNCustomResetDateRow), 3, true};
  if (name == "FRNCustomCouponDates") return {sizeof(TFRNCustomCouponDateRow), 2, false};
  if (name == "FRNCustomCashflowMap") return {sizeof(TFRNCustomCashflowRow), 6, false};
  return {sizeof(TFRNCustomResetRow), 4, false};
}

// Row r: its number r + 1, its doubles 10 r + c + 1, and only the first row flagged.
void FillRows(const std::string& name, TRowBuffer* buffer, int written) {
  const TRowShape shape = ShapeOf(name);
  auto* base = static_cast<unsigned char*>(buffer->Rows);
  for (int r = 0; r < written; ++r) {
    unsigned char* row = base + static_cast<std::size_t>(r) * shape.size;
    const int32_t number = r + 1;
    std::memcpy(row, &number, sizeof number);
    for (int c = 0; c < shape.doubles; ++c) {
      const double v = 10.0 * r + c + 1;
      std::memcpy(row + 8 + 8 * c, &v, sizeof v);
    }
    if (shape.flag) row[8 + 8 * shape.doubles] = r == 0 ? 1 : 0;
  }
}

struct TFRNFake {
  using State = TCallState;
  static TReceived& Received() { return g_received; }
  static const TAnswer& Answer() { return g_answer; }
  static void Write(const char* name, const TCallState& s) {
    if (s.prices)
      for (int i = 0; i < qvmod::bond::kPriceFigureCount; ++i) s.prices[i] = 100.0 + i;
    if (s.rows) {
      const int written = std::min(g_answer.rows, s.rows->Capacity);
      FillRows(name, s.rows, written);
      *s.count = written;
    }
  }
};

using recordtest::Column;
using recordtest::Figure;
using recordtest::Shown;

Args With(Args head, const Args& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

class FRNFrontEnds : public ::testing::Test {
 protected:
  void SetUp() override {
#define QV_T_INSTALL(n) QV_RECORD_EXPORT(module_, n);
    QV_T_INSTALL(FRNStandardPrice) QV_T_INSTALL(FRNStandardDiscountMargin) QV_T_INSTALL(FRNStandardDateTable)
    QV_T_INSTALL(FRNStandardCouponTable) QV_T_INSTALL(FRNCustomPrice) QV_T_INSTALL(FRNCustomDiscountMargin)
    QV_T_INSTALL(FRNCustomResetDates) QV_T_INSTALL(FRNCustomCouponDates) QV_T_INSTALL(FRNCustomCashflowMap)
    QV_T_INSTALL(FRNCustomResetMap)
#undef QV_T_INSTALL
    g_received = TReceived{};
    g_answer = TAnswer{};
    // A1:A2 holidays; C1:D2 a (date, value) range; F1:F6 six dates, F1:F4 four (with F6
    // as the fourth of them in H1:H4); J1:K1 two codes in a row; M1:N2 a zero curve.
    sheet.PutRows(0, 0, {{Num(45010)}, {Num(45020)}});
    sheet.PutRows(0, 2, {{Num(45010), Num(25)}, {Num(45200), Num(30)}});
    sheet.PutRows(0, 5, {{Num(kV)}, {Num(kS)}, {Num(kE)}, {Num(kF)}, {Num(kP)}, {Num(kM)}});
    sheet.PutRows(0, 7, {{Num(kV)}, {Num(kS)}, {Num(kE)}, {Num(kM)}});
    sheet.PutRows(0, 9, {{Num(2), Num(4)}});
    sheet.PutRows(0, 12, {{Num(45500), Num(0.03)}, {Num(46500), Num(0.04)}});
    holidays = FakeSheet::Ref(0, 0, 1, 0);
    steps = FakeSheet::Ref(0, 2, 1, 3);
    six = FakeSheet::Ref(0, 5, 5, 5);
    four = FakeSheet::Ref(0, 7, 3, 7);
    pair = FakeSheet::Ref(0, 9, 0, 10);
    curve = FakeSheet::Ref(0, 12, 1, 13);
    sheet.SetCaller(1, 1);
  }
  std::string Call(const std::function<XLOPER*()>& f) {
    g_received = TReceived{};
    return recordtest::Returned(f());
  }

  // The standard functions with their dates as numbers and one flat rate per curve.
  XLOPER* StdPrice(int32_t flag, int32_t basis = 3, int32_t frequency = 3) {
    CXlValue v(kV), s(kS), e(kE), m(kM), f(0.04), d(0.045);
    return oFRNstd_Price(2, 25.0, &v, &s, &e, &m, frequency, 40.0, 1e6, 0.039, &f, &d, basis, 2, &holidays, flag);
  }
  XLOPER* StdMargin(int32_t flag) {
    CXlValue v(kV), s(kS), e(kE), m(kM), f(0.04), d(0.045);
    return oFRNstd_DM(1, 99.5, &v, &s, &e, &m, 3, 40.0, 1e6, 0.039, &f, &d, 3, 2, &holidays, flag);
  }
  XLOPER* StdTables(int32_t flag) {
    CXlValue v(kV), s(kS), e(kE), m(kM), f(0.04);
    return oFRNstd_CFM(1, &v, &s, &e, &m, 3, 40.0, 1e6, 0.039, &f, 3, 2, &holidays, flag);
  }

  static constexpr double kV = 45400, kS = 45402, kE = 45000, kF = 45100, kP = 46800, kM = 46900;

  FakeSheet sheet;
  CXlValue holidays, steps, six, four, pair, curve, empty;

 private:
  recordtest::CRecordedModule<TFRNFake> module_{quorvane::ModuleId::BondPricing};
};

const char kFlag8[] = "Error - the value of the Output Flag parameter must be between 0 and 8, inclusive";
const char kTableFlag[] = "Error - the Output Flag parameter must be 0, 1 or 2";

// The declarations above are the entries' registered letters.
TEST_F(FRNFrontEnds, TestDeclarationsMatchTheRows) {
  const std::pair<const char*, std::string> declared[] = {
      {"oFRNstd_Price", qvtest::LettersOf(&oFRNstd_Price)},   {"oFRNstd_DM", qvtest::LettersOf(&oFRNstd_DM)},
      {"oFRNstd_CFM", qvtest::LettersOf(&oFRNstd_CFM)},       {"oFRNctm_Price", qvtest::LettersOf(&oFRNctm_Price)},
      {"oFRNctm_DM", qvtest::LettersOf(&oFRNctm_DM)},         {"oFRNctm_CFM", qvtest::LettersOf(&oFRNctm_CFM)},
      {"oFRNctm2_Price", qvtest::LettersOf(&oFRNctm2_Price)}, {"oFRNctm2_DM", qvtest::LettersOf(&oFRNctm2_DM)},
      {"oFRNctm2_CFM", qvtest::LettersOf(&oFRNctm2_CFM)},     {"oFRNctm_Dates", qvtest::LettersOf(&oFRNctm_Dates)},
      {"oFRNctm2_Dates", qvtest::LettersOf(&oFRNctm2_Dates)}, {"oFRNctm_Resets", qvtest::LettersOf(&oFRNctm_Resets)},
  };
  for (const auto& [name, letters] : declared) {
    const quorvane::TFunctionRow* row = quorvane::FindRow(name);
    ASSERT_NE(nullptr, row) << name;
    EXPECT_EQ(qvtest::AsLetters(row->record.typeText), letters) << name;
  }
}

// ---- standard notes ------------------------------------------------------------------------

TEST_F(FRNFrontEnds, StandardNotesPassTheirTermsAsTheyAreExceptTheDayCount) {
  const Args terms = {D(kV), D(kS), D(kE), D(kM), I(3), D(40.0), D(1e6), D(0.039), "rate(0.040000000000000001)"};
  EXPECT_EQ(Figure(0), Call([&] { return StdPrice(1, 4); }));
  EXPECT_EQ("FRNStandardPrice", g_received.exportName);
  EXPECT_EQ(With(With({I(2), D(25.0)}, terms), {"rate(0.044999999999999998)", I(3), I(2), "h[2]"}), g_received.args);
  EXPECT_EQ(Figure(6), Call([&] { return StdMargin(1); }));
  EXPECT_EQ("FRNStandardDiscountMargin", g_received.exportName);
  EXPECT_EQ(With(With({I(1), D(99.5)}, terms), {"rate(0.044999999999999998)", I(2), I(2), "h[2]"}), g_received.args);

  sheet.SetCaller(3, 4);
  Call([&] { return StdTables(0); });
  EXPECT_EQ("FRNStandardDateTable", g_received.exportName);
  EXPECT_EQ(With(With({I(1)}, terms), {I(2), "h[2]", "cap3", "count0"}), g_received.args);
  Call([&] { return StdTables(2); });
  EXPECT_EQ("FRNStandardCouponTable", g_received.exportName);
  EXPECT_EQ(With(With({I(1)}, terms), {I(2), I(2), "h[2]", "cap3", "count0"}), g_received.args);

  // A zero-curve range, and no holidays.
  CXlValue v(kV), s(kS), e(kE), m(kM);
  Call([&] { return oFRNstd_Price(1, 0, &v, &s, &e, &m, 3, 0, 1e6, 0.04, &curve, &curve, 3, 1, nullptr, 1); });
  ASSERT_EQ(15u, g_received.args.size());
  EXPECT_EQ("zero[2](rates)", g_received.args[10]);
  EXPECT_EQ("zero[2](rates)", g_received.args[11]);
  EXPECT_EQ("h[0]", g_received.args[14]);
}

TEST_F(FRNFrontEnds, PriceFlagsPickThePriceVector) {
  const std::string all = Column({6, 0, 4, 2, 9, 10, 11, 12});
  const std::string risk = Column({9, 10, 11, 12});
  const std::string price[] = {all, Figure(0), Figure(4), Figure(2), risk, Figure(9), Figure(10), Figure(11), Figure(12)};
  for (int32_t flag = 0; flag <= 8; ++flag) {
    SCOPED_TRACE(flag);
    EXPECT_EQ(price[flag], Call([&] { return StdPrice(flag); }));
    EXPECT_EQ(flag == 1 ? Figure(6) : price[flag], Call([&] { return StdMargin(flag); }));
  }
  for (bool dialog : {false, true}) {
    sheet.SetWizard(dialog);
    EXPECT_EQ(kFlag8, Call([&] { return StdPrice(9); }));
    EXPECT_EQ(1, g_received.calls);
    EXPECT_EQ(kFlag8, Call([&] { return StdMargin(-1); }));
  }
  // The dialog shows the main figure for flag 0.
  EXPECT_EQ(Figure(0), Call([&] { return StdPrice(0); }));
  EXPECT_EQ(Figure(6), Call([&] { return StdMargin(0); }));
  // A failing module shows its text whatever the flag (#VALUE! in the dialog).
  g_answer.succeed = false;
  EXPECT_EQ("#VALUE!", Call([&] { return StdPrice(1); }));
  sheet.SetWizard(false);
  EXPECT_EQ(g_answer.text, Call([&] { return StdPrice(9); }));
}

TEST_F(FRNFrontEnds, StandardTablesAreSizedByTheCallingRange) {
  const std::string filler4 = ",,,";
  // 10 rows for 4 resets: 4 filled, 6 of empty texts; the first row's flag "Required".
  sheet.SetCaller(10, 2);
  std::string dates = "[i1,1,2,Required;i2,11,12,Projected;i3,21,22,Projected;i4,31,32,Projected";
  for (int k = 0; k < 6; ++k) dates += ";" + filler4;
  dates += "]";
  for (int32_t flag : {0, 1}) EXPECT_EQ(dates, Call([&] { return StdTables(flag); })) << flag;
  // 2 rows: the first 2, the export told capacity 2.
  sheet.SetCaller(2, 9);
  EXPECT_EQ("[i1,1,2,3,4;i2,11,12,13,14]", Call([&] { return StdTables(2); }));
  EXPECT_EQ("cap2", g_received.args[g_received.args.size() - 2]);
  // A flag outside 0 to 2: the message, no call; no calling range: nothing at all.
  for (int32_t flag : {-1, 3}) {
    EXPECT_EQ(kTableFlag, Call([&] { return StdTables(flag); }));
    EXPECT_EQ(0, g_received.calls);
  }
  sheet.NoCaller();
  for (int32_t flag : {0, 2, 3}) {
    EXPECT_EQ("nil", Call([&] { return StdTables(flag); }));
    EXPECT_EQ(0, g_received.calls);
  }
}

// Dates first (each required), then the curves, then the holidays; AccrualBasis before
// ResetFreq, both after everything was read.
TEST_F(FRNFrontEnds, StandardRefusalsInTheirOrder) {
  CXlValue v(kV), s(kS), e(kE), m(kM), f(0.04), bad("x"), none;
  CXlValue wideHolidays = FakeSheet::Ref(0, 2, 1, 3);
  sheet.PutRows(0, 15, {{Num(45500), Num(0.03), Num(1), Num(2)}});
  CXlValue fourColumns = FakeSheet::Ref(0, 15, 0, 18);
  const recordtest::TRefusal cases[] = {
      {"no settlement date", [&] { return oFRNstd_Price(1, 0, &v, &none, &e, &m, 3, 0, 1e6, 0.04, &f, &f, 3, 1, nullptr, 1); },
       "Error - the SettlementDate is missing"},
      {"no valuation date", [&] { return oFRNstd_CFM(1, &none, &s, &e, &m, 3, 0, 1e6, 0.04, &f, 3, 1, nullptr, 0); },
       "Error - the ValuationDate is missing"},
      {"a date that is no date", [&] { return oFRNstd_DM(1, 99, &v, &s, &bad, &m, 3, 0, 1e6, 0.04, &f, &f, 3, 1, nullptr, 1); },
       readertest::InvalidDateFor("EffectiveDate")},
      {"the forecast curve first for the price",
       [&] { return oFRNstd_Price(1, 0, &v, &s, &e, &m, 9, 0, 1e6, 0.04, &fourColumns, &bad, 0, 1, nullptr, 1); },
       "Error - the ForecastResetRate range is not a valid size for a zero curve: it must be 2 columns wide (date, "
       "rate) or 3 (date, rate, discount factor)"},
      {"the discount curve first for the margin",
       [&] { return oFRNstd_DM(1, 99, &v, &s, &e, &m, 9, 0, 1e6, 0.04, &fourColumns, &bad, 0, 1, nullptr, 1); },
       "Error - an invalid value was supplied for the DiscountRate: enter one rate, or a range of rows of date and rate"},
      {"the holidays before the codes",
       [&] { return oFRNstd_Price(1, 0, &v, &s, &e, &m, 9, 0, 1e6, 0.04, &f, &f, 0, 1, &wideHolidays, 1); },
       "Error - the 'HolidaySchedule' range is not the correct width.  The range must be 1 cell wide"},
      {"the basis before the frequency",
       [&] { return oFRNstd_Price(1, 0, &v, &s, &e, &m, 9, 0, 1e6, 0.04, &f, &f, 14, 1, nullptr, 1); },
       STR_InvalidAccrualBasis},
      {"the frequency", [&] { return oFRNstd_CFM(1, &v, &s, &e, &m, 7, 0, 1e6, 0.04, &f, 3, 1, nullptr, 0); },
       STR_InvalidFRNFrequency},
  };
  recordtest::ExpectRefused<TFRNFake>(sheet, cases);
}

// ---- customised notes ----------------------------------------------------------------------

// Six dates, the margins and notional as schedules, the day-count pair (a, b) passed
// a - 1, b - 1, b - 1, b - 1, the business-day pair, and the partially customised
// family's ExCpnType 1, ExCpnDays 0 and forward reset cycle.
TEST_F(FRNFrontEnds, CustomNotesPassTheirTermsInTheExportsOrder) {
  CXlValue margin(25.0), notional(1e6), past(0.041), zero(0.042), basis(3.0);
  const auto ctm = [&](int32_t notionalFlag, XLOPER* dates, XLOPER* accrual, XLOPER* businessDays) {
    return oFRNctm_Price(15.0, dates, 3, 2, &steps, &margin, &notional, notionalFlag, &past, &zero, accrual,
                         businessDays, 2, &holidays, 1, 1);
  };
  const Args head = {D(15.0), D(kV), D(kS), D(kE), D(kF), D(kP), D(kM), I(3), I(2)};
  const Args schedules = {"steps[2](0.0025000000000000001)", "rate(0.0025000000000000001)", "rate(1000000)"};
  EXPECT_EQ(Figure(0), Call([&] { return ctm(1, &six, &pair, &pair); }));
  EXPECT_EQ("FRNCustomPrice", g_received.exportName);
  EXPECT_EQ(With(With(head, schedules), {I(1), I(0), "rate(0.041000000000000002)", "rate(0.042000000000000003)", I(1),
                                         I(3), I(3), I(3), I(2), I(4), I(2), "h[2]", I(1), I(0), I(1)}),
            g_received.args);
  // Four dates: the coupon dates reach the module as 0; one code serves both uses.
  Call([&] { return ctm(2, &four, &basis, &basis); });
  EXPECT_EQ((Args{D(15.0), D(kV), D(kS), D(kE), "0", "0", D(kM)}), Args(g_received.args.begin(), g_received.args.begin() + 7));
  EXPECT_EQ(I(0), g_received.args[12]) << "NotionalFlag 2";
  EXPECT_EQ((Args{I(2), I(2), I(2), I(2), I(3), I(3)}), Args(g_received.args.begin() + 16, g_received.args.begin() + 22));

  // oFRNctm2: ExCpnDays, ExCpnType and ResetCycle from the sheet (ResetCycle 2 backward).
  Call([&] {
    return oFRNctm2_DM(99.0, &six, 3, 2, &steps, &margin, &notional, 1, &past, &zero, &pair, &pair, 2, &holidays, 1, 5,
                       3, 2, 1);
  });
  EXPECT_EQ("FRNCustomDiscountMargin", g_received.exportName);
  EXPECT_EQ(D(99.0), g_received.args[0]);
  EXPECT_EQ((Args{I(3), I(5), I(0)}), Args(g_received.args.end() - 3, g_received.args.end()));
  // With ExCpnDays 0, ExCpnType 1 and ResetCycle 1 it makes the same call as oFRNctm.
  Call([&] { return ctm(1, &six, &pair, &pair); });
  const Args partial = g_received.args;
  Call([&] {
    return oFRNctm2_Price(15.0, &six, 3, 2, &steps, &margin, &notional, 1, &past, &zero, &pair, &pair, 2, &holidays, 1,
                          0, 1, 1, 1);
  });
  EXPECT_EQ(partial, g_received.args);

  // The cash-flow maps: the same terms, a row buffer of the calling range's rows.
  sheet.SetCaller(3, 7);
  Call([&] {
    return oFRNctm2_CFM(15.0, &six, 3, 2, &steps, &margin, &notional, 1, &past, &zero, &pair, &pair, 2, &holidays, 1,
                        0, 1, 1);
  });
  EXPECT_EQ("FRNCustomCashflowMap", g_received.exportName);
  EXPECT_EQ(With(partial, {"cap3", "count0"}), g_received.args);
  Call([&] {
    return oFRNctm_CFM(15.0, &six, 3, 2, &steps, &margin, &notional, 1, &past, &zero, &pair, &pair, 2, &holidays, 1);
  });
  EXPECT_EQ(With(partial, {"cap3", "count0"}), g_received.args);

  // A zero-curve range interpolates discount factors for InterpMethod 2, rates for 1.
  for (int32_t method : {1, 2}) {
    Call([&] {
      return oFRNctm_Price(15.0, &six, 3, 2, &margin, &margin, &notional, 1, &past, &curve, &basis, &basis, 0, nullptr,
                           method, 1);
    });
    EXPECT_EQ(method == 2 ? "zero[2](df)" : "zero[2](rates)", g_received.args[15]);
  }
}

TEST_F(FRNFrontEnds, CustomDatesResetsAndTheirTables) {
  // Reset dates: both conventions of the pair, the reset cycle; 5 columns with the flag's text.
  sheet.SetCaller(3, 5);
  const std::string resets = "[i1,1,2,3,Required;i2,11,12,13,Projected;i3,21,22,23,Projected]";
  for (int32_t flag : {0, 1}) {
    EXPECT_EQ(resets, Call([&] { return oFRNctm_Dates(&six, 3, 2, &pair, 2, &holidays, flag); }));
    EXPECT_EQ("FRNCustomResetDates", g_received.exportName);
    EXPECT_EQ((Args{D(kV), D(kS), D(kE), D(kF), D(kP), D(kM), I(3), I(2), I(2), I(4), I(2), "h[2]", I(1), "cap3",
                    "count0"}),
              g_received.args);
  }
  // Coupon dates: only the second convention; 3 columns, empty texts below what was written.
  g_answer.rows = 2;
  EXPECT_EQ("[i1,1,2;i2,11,12;,,]", Call([&] { return oFRNctm2_Dates(&six, 3, 2, &pair, 2, &holidays, 2, 2); }));
  EXPECT_EQ("FRNCustomCouponDates", g_received.exportName);
  EXPECT_EQ((Args{D(kV), D(kS), D(kE), D(kF), D(kP), D(kM), I(3), I(2), I(4), "h[2]", I(0), "cap3", "count0"}),
            g_received.args);
  CXlValue one(5.0);
  Call([&] { return oFRNctm_Dates(&four, 3, 2, &one, 0, nullptr, 2); });
  EXPECT_EQ(I(5), g_received.args[8]) << "one code serves both";
  // The flag is checked before the call, after the calling range.
  for (int32_t flag : {-1, 3}) {
    EXPECT_EQ(kTableFlag, Call([&] { return oFRNctm_Dates(&six, 3, 2, &pair, 2, &holidays, flag); }));
    EXPECT_EQ(0, g_received.calls);
  }
  // The reset map: one day count passed three times, one convention, the cycle 1; seven
  // columns, of which the two last of a filled row are empty.
  CXlValue margin(10.0), past(0.041), zero(0.042);
  g_answer.rows = 4;
  EXPECT_EQ("[i1,1,2,3,4,,;i2,11,12,13,14,,;i3,21,22,23,24,,]",
            Call([&] { return oFRNctm_Resets(&six, 3, &margin, &past, &zero, 4, 2, 1, &holidays, 1); }));
  EXPECT_EQ("FRNCustomResetMap", g_received.exportName);
  EXPECT_EQ((Args{D(kV), D(kS), D(kE), D(kF), D(kP), D(kM), I(3), "rate(0.001)", "rate(0.041000000000000002)",
                  "rate(0.042000000000000003)", I(3), I(3), I(3), I(2), I(1), "h[2]", I(1), "cap3", "count0"}),
            g_received.args);
  // No calling range: nothing, and no call.
  sheet.NoCaller();
  EXPECT_EQ("nil", Call([&] { return oFRNctm_Resets(&six, 3, &margin, &past, &zero, 4, 2, 1, &holidays, 1); }));
  EXPECT_EQ("nil", Call([&] { return oFRNctm_Dates(&six, 3, 2, &pair, 2, &holidays, 3); }));
  CXlValue notional(1e6);
  EXPECT_EQ("nil", Call([&] {
              return oFRNctm_CFM(15.0, &six, 3, 2, &margin, &margin, &notional, 1, &past, &zero, &pair, &pair, 2,
                                 &holidays, 1);
            }));
  EXPECT_EQ(0, g_received.calls);
}

TEST_F(FRNFrontEnds, CustomRefusalsInTheirOrder) {
  CXlValue margin(25.0), notional(1e6), past(0.041), zero(0.042), basis(3.0), text("x"), none;
  CXlValue threeCells = FakeSheet::Ref(0, 5, 2, 5);
  CXlValue threeCodes = readertest::Array({{Num(1), Num(2), Num(3)}});
  CXlValue badBasisPair = readertest::Array({{Num(3), Num(14)}});
  CXlValue noValuation = readertest::Array({{readertest::Nil(), Num(kS), Num(kE), Num(kM)}});
  CXlValue noMaturity = readertest::Array({{Num(kV), Num(kS), Num(kE), Num(kF), Num(kP), readertest::Nil()}});
  const auto ctm2 = [&](XLOPER* dates, XLOPER* zeroCurve, XLOPER* notionalAmount, XLOPER* accrual, int32_t notionalFlag,
                        int32_t resetFrequency, int32_t interpMethod, int32_t resetCycle) {
    return oFRNctm2_Price(15.0, dates, resetFrequency, 2, &margin, &margin, notionalAmount, notionalFlag, &past,
                          zeroCurve, accrual, &basis, 0, nullptr, interpMethod, 0, 1, resetCycle, 1);
  };
  const recordtest::TRefusal cases[] = {
      {"three dates", [&] { return ctm2(&threeCells, &zero, &notional, &basis, 1, 3, 1, 1); },
       "Error - the Dates parameter must be a range containing either four or six cells"},
      {"no valuation date", [&] { return ctm2(&noValuation, &zero, &notional, &basis, 1, 3, 1, 1); },
       "Error - the valuation date (cell 1 of Dates) is missing"},
      {"no maturity date", [&] { return ctm2(&noMaturity, &zero, &notional, &basis, 1, 3, 1, 1); },
       "Error - the maturity date (the last cell of Dates) is missing"},
      // One value given for both: neither is named.
      {"a bad zero curve before a bad notional", [&] { return ctm2(&six, &text, &text, &basis, 1, 3, 1, 1); },
       "Error - an invalid value was supplied for the Zero Curve: enter one rate, or a range of rows of date and rate"},
      {"a bad notional before the codes", [&] { return ctm2(&six, &zero, &text, &basis, 3, 9, 3, 3); },
       "Error - the NotionalAmount must be entered as either a single cell, or a range of cells 2 or 3 wide holding "
       "dates and amounts (the amount in the last column)"},
      {"three day counts", [&] { return ctm2(&six, &zero, &notional, &threeCodes, 1, 3, 1, 1); },
       "Error - the Accrual Basis parameter must be a single value, or a pair of cells"},
      {"the notional flag first", [&] { return ctm2(&six, &zero, &notional, &badBasisPair, 3, 9, 3, 3); },
       STR_InvalidNotionalFlag},
      {"then the reset cycle", [&] { return ctm2(&six, &zero, &notional, &badBasisPair, 1, 9, 3, 3); },
       STR_InvalidResetCycle},
      {"then the second day count", [&] { return ctm2(&six, &zero, &notional, &badBasisPair, 1, 9, 3, 1); },
       STR_InvalidAccrualBasis},
      {"then the frequency", [&] { return ctm2(&six, &zero, &notional, &basis, 1, 9, 3, 1); }, STR_InvalidFRNFrequency},
      // A single zero rate has nothing to interpolate, but InterpMethod must still be 1 or 2.
      {"then InterpMethod", [&] { return ctm2(&six, &zero, &notional, &basis, 1, 3, 3, 1); },
       STR_InvalidInterpolationMethod},
      {"a business-day triple",
       [&] { return oFRNctm_Dates(&six, 3, 2, &threeCodes, 0, nullptr, 1); },
       "Error - the Business Day Convention parameter must be a single value, or a pair of cells"},
      {"the date functions' reset cycle", [&] { return oFRNctm2_Dates(&six, 9, 2, &basis, 0, nullptr, 3, 1); },
       STR_InvalidResetCycle},
      {"the reset map's basis before its frequency",
       [&] { return oFRNctm_Resets(&six, 9, &margin, &past, &zero, 0, 1, 0, nullptr, 1); }, STR_InvalidAccrualBasis},
      {"the reset map's InterpMethod", [&] { return oFRNctm_Resets(&six, 3, &margin, &past, &zero, 3, 1, 0, nullptr, 0); },
       STR_InvalidInterpolationMethod},
      {"the reset map's past rates", [&] { return oFRNctm_Resets(&six, 3, &margin, &none, &zero, 3, 1, 0, nullptr, 1); },
       "Error - the PastResetRates must be entered as either a single cell, or a range of cells 2 wide holding dates "
       "and rates"},
  };
  recordtest::ExpectRefused<TFRNFake>(sheet, cases);
}

}  // namespace
