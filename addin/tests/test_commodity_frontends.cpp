// The commodity swap front-ends in process, against fakes of Belmund's commodity exports:
// a cash-flow map shows each row's number whole (never its low 16 bits), dates with a time
// of day reach Belmund as whole days, the two legs combine by the swap type with the par
// price's guard, and a failing floating leg stops the swap before its fixed leg.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "ModuleBinding.h"
#include "WorksheetFrame.h"
#include "test_readers_sheet.h"

extern "C" {
XLOPER* oSWPcmd1_Price(int32_t, XLOPER*, double, int32_t, int32_t, XLOPER*, int32_t, int32_t, double, int32_t, int32_t,
                       XLOPER*, XLOPER*, int32_t);
XLOPER* oSWPcmd1_Price_FL(XLOPER*, XLOPER*, XLOPER*, XLOPER*, XLOPER*, int32_t, double, int32_t, int32_t, int32_t,
                          XLOPER*, XLOPER*, int32_t);
XLOPER* oSWPcmd1_CFM_FL(XLOPER*, XLOPER*, XLOPER*, XLOPER*, XLOPER*, int32_t, double, int32_t, int32_t, int32_t,
                        XLOPER*, XLOPER*);
}

namespace {

using qvxll::CXlValue;
using readertest::FakeSheet;
using readertest::Num;

// What the fakes saw and answer.
struct TCommodityFakes {
  std::vector<std::string> calls;
  std::vector<int32_t> dates;  // the six whole serials of the last call
  std::vector<int32_t> rowNumbers;
  bool floatingFails = false;
  double floatingValue = 0.0, floatingAnnuity = 0.0;
  double fixedValue = 0.0, fixedAnnuity = 0.0, fixedRatio = 0.0;
};
TCommodityFakes g_fakes;

void Saw(const char* name, int32_t v, int32_t s, int32_t e, int32_t f, int32_t p, int32_t m)
{
  g_fakes.calls.push_back(name);
  g_fakes.dates = {v, s, e, f, p, m};
}

bool FakeFloatingMap(int32_t v, int32_t s, int32_t e, int32_t f, int32_t p, int32_t m, int32_t, int32_t, bool,
                     BelmundRatePtr, BelmundRatePtr, BelmundRatePtr, BelmundHolidaysPtr, TRowBuffer* rows,
                     int32_t* count, char*)
{
  Saw("floating map", v, s, e, f, p, m);
  auto* out = static_cast<TCommodityCashflowRow*>(rows->Rows);
  int32_t n = 0;
  for (int32_t number : g_fakes.rowNumbers) {
    if (n == rows->Capacity) break;
    out[n] = TCommodityCashflowRow{};
    out[n].PeriodNumber = number;
    out[n].PaymentDate = 45400.0 + n;
    ++n;
  }
  *count = n;
  return true;
}
static_assert(std::is_same<decltype(FakeFloatingMap), CommodityFloatingLegCFM_Fn>::value, "its type");

bool FakeFloating(int32_t v, int32_t s, int32_t e, int32_t f, int32_t p, int32_t m, int32_t, int32_t, bool,
                  BelmundRatePtr, BelmundRatePtr, BelmundRatePtr, BelmundHolidaysPtr, double* annuity,
                  BondPriceResult* result, char* error)
{
  Saw("floating", v, s, e, f, p, m);
  if (g_fakes.floatingFails) {
    std::strcpy(error, "Error - the floating leg failed");
    return false;
  }
  result->DirtyAmount = g_fakes.floatingValue;
  *annuity = g_fakes.floatingAnnuity;
  return true;
}
static_assert(std::is_same<decltype(FakeFloating), CommodityFloatingLeg_Fn>::value, "its type");

bool FakeFixed(int32_t v, int32_t s, int32_t e, int32_t f, int32_t p, int32_t m, int32_t, int32_t, bool,
               BelmundRatePtr, BelmundRatePtr, BelmundRatePtr, BelmundHolidaysPtr, double* annuity, double* ratio,
               BondPriceResult* result, char*)
{
  Saw("fixed", v, s, e, f, p, m);
  result->DirtyAmount = g_fakes.fixedValue;
  *annuity = g_fakes.fixedAnnuity;
  *ratio = g_fakes.fixedRatio;
  return true;
}
static_assert(std::is_same<decltype(FakeFixed), CommodityFixedLeg_Fn>::value, "its type");

class CommodityFrontEnds : public ::testing::Test {
 protected:
  void SetUp() override
  {
    info_ = quorvane::FindModuleInfo(quorvane::ModuleId::SwapPricing);
    saved_.assign(info_->slots, info_->slots + info_->exportCount);
    info_->slots[QV_EXPORT(CommodityFloatingLegCFM)::kIndex] = reinterpret_cast<void*>(&FakeFloatingMap);
    info_->slots[QV_EXPORT(CommodityFloatingLeg)::kIndex] = reinterpret_cast<void*>(&FakeFloating);
    info_->slots[QV_EXPORT(CommodityFixedLeg)::kIndex] = reinterpret_cast<void*>(&FakeFixed);
    g_fakes = TCommodityFakes{};
    // A1:A6 six dates with times of day.
    sheet.PutRows(0, 0, {{Num(45364.75)}, {Num(45366.5)}, {Num(45366.25)}, {Num(45458.9)}, {Num(47102.1)},
                         {Num(47192.99)}});
    dates = FakeSheet::Ref(0, 0, 5, 0);
  }
  void TearDown() override { std::copy(saved_.begin(), saved_.end(), info_->slots); }

  // What the entry returned, released from the static return value.
  static CXlValue Returned(XLOPER* result)
  {
    CXlValue shown(*result);
    qvxll::StaticReturnValue().Clear();
    return shown;
  }

  XLOPER* Map()
  {
    CXlValue v(45364.75), s(45366.5), e(45366.25), m(47192.99), prices(85.0), curve(0.04);
    return oSWPcmd1_CFM_FL(&v, &s, &e, &m, &prices, 3, 1000.0, 1, 1, 1, &curve, &empty);
  }
  XLOPER* Swap(int32_t swapType, int32_t output)
  {
    CXlValue prices(85.0), curve(0.04);
    return oSWPcmd1_Price(swapType, &dates, 80.0, 3, 1, &prices, 3, 1, 1000.0, 1, 1, &curve, &empty, output);
  }

  FakeSheet sheet;
  CXlValue dates, empty;

 private:
  const quorvane::TModuleInfo* info_ = nullptr;
  std::vector<void*> saved_;
};

TEST_F(CommodityFrontEnds, MapShowsEveryRowNumberWhole)
{
  g_fakes.rowNumbers = {1, 65535, 65536, 65537, 70000, INT_MAX};
  sheet.SetCaller(7, 8);
  const CXlValue shown = Returned(Map());
  ASSERT_TRUE(shown.IsArray());
  ASSERT_EQ(7, shown.Rows());
  ASSERT_EQ(8, shown.Cols());
  for (int32_t r = 0; r < 6; ++r) {
    SCOPED_TRACE(r);
    EXPECT_TRUE(shown.Cell(r, 0).IsInt());
    EXPECT_EQ(static_cast<double>(g_fakes.rowNumbers[static_cast<size_t>(r)]), shown.Cell(r, 0).AsNumber());
    EXPECT_EQ(45400.0 + r, shown.Cell(r, 1).AsNumber());
  }
  for (int32_t c = 0; c < 8; ++c) EXPECT_EQ("", shown.Cell(6, c).AsText()) << c;
}

// Belmund takes whole serials: each date is cut to its day, the absent coupon dates are 0.
TEST_F(CommodityFrontEnds, DatesReachBelmundAsWholeDays)
{
  g_fakes.rowNumbers = {1};
  sheet.SetCaller(1, 8);
  Returned(Map());
  EXPECT_EQ((std::vector<int32_t>{45364, 45366, 45366, 0, 0, 47192}), g_fakes.dates);
  Returned(Swap(1, 1));
  ASSERT_EQ((std::vector<std::string>{"floating map", "floating", "fixed"}), g_fakes.calls);
  EXPECT_EQ((std::vector<int32_t>{45364, 45366, 45366, 45458, 47102, 47192}), g_fakes.dates);
}

// Swap type 1 is floating minus fixed, every other type the reverse; the par price is the
// floating annuity figure over the fixed one less the fixed ratio, 0 without a fixed annuity.
TEST_F(CommodityFrontEnds, LegsCombineByTheSwapType)
{
  g_fakes.floatingValue = 1050.0;
  g_fakes.floatingAnnuity = 1050.0;
  g_fakes.fixedValue = 1000.0;
  g_fakes.fixedAnnuity = 12.5;
  g_fakes.fixedRatio = 0.25;
  struct Case {
    int32_t swapType;
    double value;
  } cases[] = {{1, 50.0}, {2, -50.0}, {0, -50.0}, {7, -50.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.swapType);
    const CXlValue shown = Returned(Swap(c.swapType, 0));
    ASSERT_TRUE(shown.IsArray());
    ASSERT_EQ(4, shown.Rows());
    const double expected[] = {c.value, 1000.0, 1050.0, 1050.0 / 12.5 - 0.25};
    for (int32_t r = 0; r < 4; ++r) EXPECT_DOUBLE_EQ(expected[r], shown.Cell(r, 0).AsNumber()) << r;
  }
  g_fakes.fixedAnnuity = 0.0;
  EXPECT_EQ(0.0, Returned(Swap(1, 4)).AsNumber());
}

TEST_F(CommodityFrontEnds, AFailingFloatingLegStopsBeforeTheFixedLeg)
{
  g_fakes.floatingFails = true;
  EXPECT_EQ("Error - the floating leg failed", Returned(Swap(1, 1)).AsText());
  EXPECT_EQ((std::vector<std::string>{"floating"}), g_fakes.calls);
  // A code refused by the add-in reaches no export.
  g_fakes.calls.clear();
  CXlValue prices(85.0), curve(0.04);
  EXPECT_EQ("Error - FL_BusDayConv must be between 1 and 8, inclusive",
            Returned(oSWPcmd1_Price(1, &dates, 80.0, 3, 1, &prices, 3, 0, 1000.0, 1, 1, &curve, &empty, 1)).AsText());
  EXPECT_TRUE(g_fakes.calls.empty());
}

}  // namespace
