// The custom legs' part of the one leg reader (a reset frequency and a day count per use
// beside the leg's one day count) and the currency swap's leg pricing, in process against
// fake leg exports: which export each leg reaches with what, how the two legs combine by
// direction and spot rate, what a failing pay leg stops, and that a fixed leg's annuity
// and ratio figures are written to two places.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "CurrencySwap.h"
#include "FakeModuleSlot.h"
#include "SwapHelpers.h"
#include "test_readers_sheet.h"
#include "tovic/Strings.h"

namespace {

using namespace quorvane;
using qvtest::CFakeSlot;

TLegSchedule Read(const TLegCodes& codes) {
  return ReadLegSchedule(45000.0, 45000.0, 45002.0, 0.0, 0.0, 46000.0, codes, MakeFlatRate(100.0),
                         boost::make_shared<CDateVector>());
}

// Each use gets its own code; a use left unset takes the leg's day count, the resets its
// payment frequency.
TEST(CustomLegReader, EachUseTakesItsOwnCode) {
  TLegCodes all{2, 3, 5, 2, 1, 0};
  all.resetFrequency = 4;
  all.resetDayCount = 3;
  all.couponDayCount = 4;
  all.yieldDayCount = 13;
  const TLegExportCodes c = ExportCodesOf(Read(all));
  EXPECT_EQ(2, c.paymentFrequency);
  EXPECT_EQ(4, c.resetFrequency);
  EXPECT_EQ(2, c.resetBasis);
  EXPECT_EQ(4, c.accrualBasis);
  EXPECT_EQ(3, c.couponBasis);
  EXPECT_EQ(12, c.yieldBasis);

  TLegCodes coupon{2, 3, 5, 2, 1, 0};
  coupon.couponDayCount = 1;
  const TLegExportCodes d = ExportCodesOf(Read(coupon));
  EXPECT_EQ(2, d.resetFrequency);
  EXPECT_EQ(4, d.resetBasis);
  EXPECT_EQ(4, d.accrualBasis);
  EXPECT_EQ(0, d.couponBasis);
  EXPECT_EQ(4, d.yieldBasis);
}

// The codes of each use are refused out of range, before any arithmetic on them, in the
// order reset, accrual, coupon and yield day count, payment and reset frequency, date
// generation.
TEST(CustomLegReader, EachUsesCodeIsRefusedInItsOrder) {
  const std::string frequency = "Error - The Frequency must be between 1 and 8, inclusive";
  struct Case {
    const char* what;
    std::function<void(TLegCodes&)> set;
    std::string message;
  } cases[] = {
      {"reset day count", [](TLegCodes& c) { c.resetDayCount = INT_MIN; }, STR_InvalidAccrualBasis},
      {"coupon day count", [](TLegCodes& c) { c.couponDayCount = 14; }, STR_InvalidAccrualBasis},
      {"yield day count", [](TLegCodes& c) { c.yieldDayCount = 0; }, STR_InvalidAccrualBasis},
      {"reset frequency", [](TLegCodes& c) { c.resetFrequency = INT_MIN; }, frequency},
      {"reset frequency 9", [](TLegCodes& c) { c.resetFrequency = 9; }, frequency},
      // A day count before the frequencies, the payment frequency before the reset
      // frequency, the reset frequency before the date generation.
      {"yield day count and payment frequency",
       [](TLegCodes& c) {
         c.yieldDayCount = 14;
         c.paymentFrequency = 0;
       },
       STR_InvalidAccrualBasis},
      {"both frequencies",
       [](TLegCodes& c) {
         c.paymentFrequency = 9;
         c.resetFrequency = 0;
       },
       frequency},
      {"reset frequency and date generation",
       [](TLegCodes& c) {
         c.resetFrequency = 0;
         c.dateGeneration = 3;
       },
       frequency},
  };
  for (const Case& c : cases) {
    TLegCodes codes{3, 1, 1, 1, 1, 0};
    c.set(codes);
    EXPECT_EQ(c.message, readertest::MessageOf([&] { Read(codes); })) << c.what;
    EXPECT_EQ(c.message, readertest::MessageOf([&] { CheckLegCodes(codes); })) << c.what;
  }
}

// ---- the currency swap against fake legs ------------------------------------------------------

struct TLegCall {
  std::string kind;  // "fixed" or "floating"
  int32_t resetFrequency, paymentFrequency, businessDays, resetOffset;
  std::vector<int32_t> dayCounts;
  double notional, rate, margin;
  const IRate* curve;
  const CDateVector* holidays;
  bool risk, shiftProjection, buildForward;
  const double* annuity;
  const double* ratio;
};

struct TFakes {
  std::vector<TLegCall> calls;
  bool failFirst = false;
  double fixedValue = 100.0, fixedAccrued = 1.0, floatingValue = 50.0, floatingAccrued = 0.5;
};
TFakes g_fakes;

bool Fail(char* error) {
  std::strcpy(error, "Error - the first leg failed");
  return false;
}

bool FakeFloating(double, double, double, double, double, double, int32_t reset, int32_t payment,
                  BelmundRatePtr margin, BelmundRatePtr notional, int32_t, BelmundRatePtr past,
                  BelmundRatePtr projection, BelmundRatePtr discount, int32_t b0, int32_t b1, int32_t b2, int32_t b3,
                  int32_t businessDays, int32_t offset, bool forward, BelmundHolidaysPtr holidays, bool risk,
                  bool shiftProjection, double* annuity, BondPriceResult* r, char* error) {
  EXPECT_EQ(projection, discount);
  g_fakes.calls.push_back({"floating", reset, payment, businessDays, offset, {b0, b1, b2, b3},
                           notional->Rate(CTamberDate(45000.0)), past->Rate(CTamberDate(45000.0)),
                           margin->Rate(CTamberDate(45000.0)), discount.get(), holidays.get(), risk, shiftProjection,
                           forward, annuity, nullptr});
  if (g_fakes.failFirst) return Fail(error);
  r->DirtyAmount = g_fakes.floatingValue;
  r->AccruedAmount = g_fakes.floatingAccrued;
  *annuity = 7.0;
  return true;
}
static_assert(std::is_same<decltype(FakeFloating), FloatingLegPrice_Fn>::value, "FloatingLegPrice's type");

bool FakeFixed(double, double, double, double, double, double, int32_t reset, int32_t payment,
               BelmundRatePtr notional, int32_t, BelmundRatePtr rate, BelmundRatePtr curve, int32_t b0, int32_t b1,
               int32_t b2, int32_t businessDays, bool, bool forward, BelmundHolidaysPtr holidays, bool risk,
               double* annuity, double* ratio, BondPriceResult* r, char* error) {
  g_fakes.calls.push_back({"fixed", reset, payment, businessDays, 0, {b0, b1, b2},
                           notional->Rate(CTamberDate(45000.0)), rate->Rate(CTamberDate(45000.0)), 0.0, curve.get(),
                           holidays.get(), risk, false, forward, annuity, ratio});
  if (g_fakes.failFirst) return Fail(error);
  r->DirtyAmount = g_fakes.fixedValue;
  r->AccruedAmount = g_fakes.fixedAccrued;
  // The export writes both figures; through one address the second would overwrite the first.
  *annuity = 4.0;
  *ratio = 0.25;
  return true;
}
static_assert(std::is_same<decltype(FakeFixed), FixedLegPrice_Fn>::value, "FixedLegPrice's type");

class CurrencySwapLegs : public ::testing::Test {
 protected:
  void SetUp() override { g_fakes = TFakes{}; }

  // The pay leg semi-annual on day count 4, business days 3; the receive leg quarterly on
  // day count 3, business days 2; each its own notional, rate, margin, curve and holidays.
  TCurrencySwapTerms Terms(bool direction, bool payFixed, bool receiveFixed) {
    TCurrencySwapTerms t;
    t.direction = direction;
    t.spotRate = 1.5;
    TCurrencyLeg* legs[] = {&t.pay, &t.receive};
    const TLegCodes codes[] = {TLegCodes{2, 3, 4, 2, 2, 0}, TLegCodes{3, 2, 3, 2, 2, 0}};
    const double notional[] = {1000.0, 800.0}, rate[] = {0.05, 0.03}, margin[] = {0.0015, 0.0010};
    for (int i = 0; i < 2; ++i) {
      TCurrencyLeg& leg = *legs[i];
      leg.fixed = i == 0 ? payFixed : receiveFixed;
      holidays[i] = boost::make_shared<CDateVector>();
      leg.in.schedule = ReadLegSchedule(45000.0, 45002.0, 45002.0, 0.0, 0.0, 46000.0, codes[i],
                                        MakeFlatRate(notional[i]), holidays[i]);
      leg.in.zeroCurve = MakeFlatRate(0.04 - 0.01 * i);
      leg.rate = MakeFlatRate(rate[i]);
      leg.margin = MakeFlatRate(margin[i]);
    }
    return t;
  }
  TCurrencySwapFigures Price(const TCurrencySwapTerms& t) {
    qvxll::CXlValue result;
    CWorksheetCall call(result, kSwapFamily);
    return PriceCurrencySwapLegs(call, t);
  }

  HolidaysPtr holidays[2];
  readertest::FakeSheet sheet;
  CFakeSlot floating{SwapPricingExport::FloatingLegPrice, reinterpret_cast<void*>(&FakeFloating)};
  CFakeSlot fixed{SwapPricingExport::FixedLegPrice, reinterpret_cast<void*>(&FakeFixed)};
};

TEST_F(CurrencySwapLegs, EachLegReachesItsExportWithItsOwnTerms) {
  for (int mix = 0; mix < 4; ++mix) {
    SCOPED_TRACE(mix);
    g_fakes.calls.clear();
    const TCurrencySwapTerms t = Terms(true, mix & 1, mix & 2);
    Price(t);
    ASSERT_EQ(2u, g_fakes.calls.size());
    const TCurrencyLeg* legs[] = {&t.pay, &t.receive};
    const int32_t frequency[] = {2, 3}, businessDays[] = {3, 2}, dayCount[] = {3, 2};
    const double notional[] = {1000.0, 800.0}, rate[] = {0.05, 0.03}, margin[] = {0.0015, 0.0010};
    for (int i = 0; i < 2; ++i) {
      const TLegCall& c = g_fakes.calls[static_cast<std::size_t>(i)];
      EXPECT_EQ(legs[i]->fixed ? "fixed" : "floating", c.kind) << i;
      EXPECT_EQ(frequency[i], c.resetFrequency) << i;
      EXPECT_EQ(frequency[i], c.paymentFrequency) << i;
      EXPECT_EQ(businessDays[i], c.businessDays) << i;
      EXPECT_EQ(std::vector<int32_t>(legs[i]->fixed ? 3 : 4, dayCount[i]), c.dayCounts) << i;
      EXPECT_EQ(0, c.resetOffset) << i;
      EXPECT_EQ(notional[i], c.notional) << i;
      EXPECT_EQ(rate[i], c.rate) << i;  // a fixed leg's coupon rate, a floating leg's past rate
      if (!legs[i]->fixed) {
        EXPECT_EQ(margin[i], c.margin) << i;
        EXPECT_TRUE(c.shiftProjection) << i;
      }
      EXPECT_EQ(legs[i]->in.zeroCurve.get(), c.curve) << i;
      EXPECT_EQ(holidays[i].get(), c.holidays) << i;
      EXPECT_FALSE(c.risk) << i;
      EXPECT_FALSE(c.buildForward) << i;
      // Two figures, two places.
      if (legs[i]->fixed) {
        EXPECT_NE(c.annuity, c.ratio) << i;
      }
    }
  }
}

TEST_F(CurrencySwapLegs, FiguresAreInThePayLegsCurrency) {
  struct Case {
    bool direction, payFixed, receiveFixed;
    double value, accrued;
  } cases[] = {
      // Pay leg paid: -pay + spot x receive; received: pay - spot x receive.
      {true, true, false, -100.0 + 1.5 * 50.0, -1.0 + 1.5 * 0.5},
      {false, true, false, 100.0 - 1.5 * 50.0, 1.0 - 1.5 * 0.5},
      {true, false, true, -50.0 + 1.5 * 100.0, -0.5 + 1.5 * 1.0},
      {true, true, true, -100.0 + 1.5 * 100.0, -1.0 + 1.5 * 1.0},
      {false, false, false, 50.0 - 1.5 * 50.0, 0.5 - 1.5 * 0.5},
  };
  for (const Case& c : cases) {
    const TCurrencySwapFigures f = Price(Terms(c.direction, c.payFixed, c.receiveFixed));
    const double payValue = c.payFixed ? 100.0 : 50.0, receiveValue = c.receiveFixed ? 100.0 : 50.0;
    EXPECT_DOUBLE_EQ((c.direction ? -1.0 : 1.0) * payValue, f.payLegValue);
    EXPECT_DOUBLE_EQ((c.direction ? 1.5 : -1.5) * receiveValue, f.receiveLegValue);
    EXPECT_DOUBLE_EQ(c.value, f.swapValue);
    EXPECT_DOUBLE_EQ(c.accrued, f.swapAccrued);
    EXPECT_DOUBLE_EQ(f.payLegAccrued + f.receiveLegAccrued, f.swapAccrued);
  }
  TCurrencySwapTerms zero = Terms(true, true, false);
  zero.spotRate = 0.0;
  const TCurrencySwapFigures f = Price(zero);
  EXPECT_EQ(0.0, f.receiveLegValue);
  EXPECT_EQ(f.payLegValue, f.swapValue);
}

TEST_F(CurrencySwapLegs, AFailingPayLegStopsBeforeTheReceiveLeg) {
  g_fakes.failFirst = true;
  std::string message;
  try {
    Price(Terms(true, false, true));
  } catch (const CModuleFailure& e) {
    message = e.GetMessage();
  }
  EXPECT_EQ("Error - the first leg failed", message);
  ASSERT_EQ(1u, g_fakes.calls.size());
  EXPECT_EQ("floating", g_fakes.calls[0].kind);
}

}  // namespace
