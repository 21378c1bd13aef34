// The swap helpers in process: the two code checks, the one leg reader, the two-leg
// pricing against fake leg exports (what reaches each leg, how the legs combine, what a
// failing leg stops), and the curve-shift figures' shifted curves.
#include <gtest/gtest.h>
#include <climits>
#include <functional>

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

#include "FakeModuleSlot.h"
#include "SwapHelpers.h"
#include "tovic/DaysBasis.h"
#include "tovic/Strings.h"
#include "test_readers_sheet.h"

namespace {

using namespace quorvane;

using qvtest::CFakeSlot;

// What the fake legs saw and answer.
struct TLegs {
  std::vector<std::string> calls;
  bool floatingFails = false;
  double fixedValue = 100.0, fixedAccrued = 1.0, annuity = 4.0, ratio = 0.5;
  double floatingValue = 102.0, floatingAccrued = 1.5, floatingAnnuity = 3.0;
  int32_t floatingBasis[4] = {};
  int32_t fixedBasis[3] = {};
  bool floatingForward = false, fixedForward = false;
  int32_t floatingFrequency = 0, fixedFrequency = 0, resetOffset = -1;
  double floatingMaturity = 0.0, fixedMaturity = 0.0;
  std::vector<double> curveShifts;  // the zero curve's shift at each call
};
TLegs g_legs;

double ShiftOf(const BelmundRatePtr& curve)
{
  const auto zc = boost::dynamic_pointer_cast<CZeroCurve>(curve);
  return zc ? zc->GetShift() : -999.0;
}

bool FakeFloating(double, double, double, double, double, double maturity, int32_t resetFrequency, int32_t,
                  BelmundRatePtr, BelmundRatePtr, int32_t, BelmundRatePtr, BelmundRatePtr projection,
                  BelmundRatePtr discount, int32_t b0, int32_t b1, int32_t b2, int32_t b3, int32_t, int32_t offset,
                  bool forward, BelmundHolidaysPtr, bool, bool, double* annuity, BondPriceResult* r, char* error)
{
  g_legs.calls.push_back("floating");
  EXPECT_EQ(projection, discount);
  g_legs.curveShifts.push_back(ShiftOf(discount));
  if (g_legs.floatingFails) {
    std::strcpy(error, "Error - the floating leg failed");
    return false;
  }
  const int32_t basis[4] = {b0, b1, b2, b3};
  std::copy(basis, basis + 4, g_legs.floatingBasis);
  g_legs.floatingForward = forward;
  g_legs.floatingFrequency = resetFrequency;
  g_legs.floatingMaturity = maturity;
  g_legs.resetOffset = offset;
  // The value moves with the curve so the risk figures have something to show.
  const double shift = ShiftOf(discount) == -999.0 ? 0.0 : ShiftOf(discount);
  r->DirtyAmount = g_legs.floatingValue - 0.05 * shift + 0.001 * shift * shift;
  r->AccruedAmount = g_legs.floatingAccrued;
  *annuity = g_legs.floatingAnnuity;
  return true;
}
static_assert(std::is_same<decltype(FakeFloating), FloatingLegPrice_Fn>::value, "FloatingLegPrice's type");

bool FakeFixed(double, double, double, double, double, double maturity, int32_t resetFrequency, int32_t,
               BelmundRatePtr, int32_t, BelmundRatePtr, BelmundRatePtr curve, int32_t b0, int32_t b1, int32_t b2,
               int32_t, bool, bool forward, BelmundHolidaysPtr, bool, double* annuity, double* ratio,
               BondPriceResult* r, char*)
{
  g_legs.calls.push_back("fixed");
  g_legs.curveShifts.push_back(ShiftOf(curve));
  const int32_t basis[3] = {b0, b1, b2};
  std::copy(basis, basis + 3, g_legs.fixedBasis);
  g_legs.fixedForward = forward;
  g_legs.fixedFrequency = resetFrequency;
  g_legs.fixedMaturity = maturity;
  r->DirtyAmount = g_legs.fixedValue;
  r->AccruedAmount = g_legs.fixedAccrued;
  *annuity = g_legs.annuity;
  *ratio = g_legs.ratio;
  return true;
}
static_assert(std::is_same<decltype(FakeFixed), FixedLegPrice_Fn>::value, "FixedLegPrice's type");

class SwapHelpers : public ::testing::Test {
 protected:
  void SetUp() override { g_legs = TLegs{}; }

  // Each leg's record from the one reader; then every day count of a leg set apart (the
  // floating leg's reset, accrual, coupon and yield 0, 2, 4, 6; the fixed leg's 1, 3, 5),
  // so that the test sees which reaches which argument.
  static TInterestRateSwapTerms Terms(int32_t swapType, int32_t dateGeneration = 1)
  {
    TInterestRateSwapTerms t;
    const IRatePtr notional = MakeFlatRate(100.0);
    const HolidaysPtr holidays = boost::make_shared<CDateVector>();
    t.fixedLeg = ReadLegSchedule(45000.0, 45000.0, 45002.0, 0.0, 0.0, 46000.0,
                                 TLegCodes{1, 1, 2, 1, dateGeneration, 0}, notional, holidays);
    t.floatingLeg = ReadLegSchedule(45000.0, 45000.0, 45002.0, 0.0, 0.0, 46001.0,
                                    TLegCodes{3, 1, 1, 1, dateGeneration, 0}, notional, holidays);
    const auto basis = [](int32_t code) { return CDaysBasisFactory::GetDaysBasis(static_cast<DaysBasisEnum>(code)); };
    t.floatingLeg.ResetBasis = basis(0);
    t.floatingLeg.AccrualBasis = basis(2);
    t.floatingLeg.CouponBasis = basis(4);
    t.floatingLeg.YieldBasis = basis(6);
    t.fixedLeg.ResetBasis = t.fixedLeg.AccrualBasis = basis(1);
    t.fixedLeg.CouponBasis = basis(3);
    t.fixedLeg.YieldBasis = basis(5);
    t.margin = t.fixedRate = t.pastResetRate = MakeFlatRate(0.0);
    const auto curve = boost::make_shared<CZeroCurve>(CTamberDate(45000.0));
    curve->Add(CZeroCurveRow(0, 0.03, true));
    curve->Add(CZeroCurveRow(2000, 0.04, true));
    t.zeroCurve = curve;
    t.swapType = swapType;
    return t;
  }

  TwoLegSwapFigures Price(const TInterestRateSwapTerms& t)
  {
    qvxll::CXlValue result;
    CWorksheetCall call(result, kSwapFamily);
    return PriceInterestRateSwapLegs(call, t);
  }

  readertest::FakeSheet sheet;
  CFakeSlot floating{SwapPricingExport::FloatingLegPrice, reinterpret_cast<void*>(&FakeFloating)};
  CFakeSlot fixed{SwapPricingExport::FixedLegPrice, reinterpret_cast<void*>(&FakeFixed)};
};

TEST_F(SwapHelpers, CodeChecks)
{
  for (int32_t code : {1, 8}) EXPECT_NO_THROW(ValidateSwapFrequency(code));
  for (int32_t code : {0, 9, -1})
    EXPECT_EQ("Error - The Frequency must be between 1 and 8, inclusive",
              readertest::MessageOf([&] { ValidateSwapFrequency(code); }));
  for (int32_t code : {1, 3}) EXPECT_NO_THROW(ValidateNotionalPayment(code));
  for (int32_t code : {0, 4})
    EXPECT_EQ("Error - the NotionalPayment parameter must be either 1, 2 or 3",
              readertest::MessageOf([&] { ValidateNotionalPayment(code); }));
  std::string source;
  readertest::MessageOf([] { ValidateSwapFrequency(9); }, nullptr, &source);
  EXPECT_EQ("SwapHelpers", source);
}

// The leg reader refuses every code out of range itself, in its order, before the day
// count is made 0-based (INT_MIN less 1 would overflow) and before a leg is priced; a
// business-day code out of range gets the common library's message. A record missing
// one of its objects is refused by the pricing before a leg is priced.
TEST_F(SwapHelpers, TheLegReaderRefusesCodesOutOfRangeBeforeAnyArithmetic)
{
  const char* const frequency = "Error - The Frequency must be between 1 and 8, inclusive";
  const char* const notional = "Error - the NotionalPayment parameter must be either 1, 2 or 3";
  struct Case {
    const char* name;
    std::function<void(TLegCodes&, int32_t)> set;
    std::vector<int32_t> bad;
    std::string message;  // empty: any text that starts "Error - "
  } cases[] = {
      {"day count", [](TLegCodes& c, int32_t v) { c.dayCount = v; }, {INT_MIN, 0, 14, INT_MAX},
       STR_InvalidAccrualBasis},
      {"frequency", [](TLegCodes& c, int32_t v) { c.paymentFrequency = v; }, {INT_MIN, 0, 9}, frequency},
      {"notional payment", [](TLegCodes& c, int32_t v) { c.notionalPayment = v; }, {INT_MIN, 0, 4}, notional},
      {"date generation", [](TLegCodes& c, int32_t v) { c.dateGeneration = v; }, {INT_MIN, 0, 3},
       "Error - the DateGeneration must be either 1 or 2"},
      {"business days", [](TLegCodes& c, int32_t v) { c.businessDayConvention = v; }, {INT_MIN, 0, 9, INT_MAX}, ""},
  };
  for (const Case& c : cases)
    for (const int32_t code : c.bad) {
      TLegCodes codes{3, 1, 1, 1, 1, 0};
      c.set(codes, code);
      const std::string shown = readertest::MessageOf([&] {
        ReadLegSchedule(45000.0, 45000.0, 45002.0, 0.0, 0.0, 46000.0, codes, MakeFlatRate(100.0),
                        boost::make_shared<CDateVector>());
      });
      if (c.message.empty())
        EXPECT_EQ(0u, shown.rfind("Error - ", 0)) << c.name << " " << code << ": " << shown;
      else
        EXPECT_EQ(c.message, shown) << c.name << " " << code;
    }
  // NotionalPayment before the day count, the day count before the frequency, the
  // frequency before the date generation.
  EXPECT_EQ(notional, readertest::MessageOf([] {
              ReadLegSchedule(45000.0, 45000.0, 45002.0, 0.0, 0.0, 46000.0, TLegCodes{0, 1, 0, 0, 0, 0},
                              MakeFlatRate(100.0), boost::make_shared<CDateVector>());
            }));
  EXPECT_EQ(STR_InvalidAccrualBasis, readertest::MessageOf([] {
              ReadLegSchedule(45000.0, 45000.0, 45002.0, 0.0, 0.0, 46000.0, TLegCodes{0, 1, 0, 1, 0, 0},
                              MakeFlatRate(100.0), boost::make_shared<CDateVector>());
            }));
  EXPECT_EQ(frequency, readertest::MessageOf([] {
              ReadLegSchedule(45000.0, 45000.0, 45002.0, 0.0, 0.0, 46000.0, TLegCodes{0, 1, 1, 1, 0, 0},
                              MakeFlatRate(100.0), boost::make_shared<CDateVector>());
            }));

  for (int k = 0; k < 3; ++k) {
    TInterestRateSwapTerms t = Terms(1);
    if (k == 0) t.floatingLeg.PaymentFrequency.reset();
    if (k == 1) t.fixedLeg.CouponBasis.reset();
    if (k == 2) t.fixedLeg.BusinessDayConvention.reset();
    EXPECT_EQ(STR_NullPointer, readertest::MessageOf([&] { Price(t); })) << k;
    EXPECT_TRUE(g_legs.calls.empty()) << k;
  }
}

// The record's objects name the codes they were read from.
TEST_F(SwapHelpers, TheRecordGivesBackTheCodesItWasReadFrom)
{
  for (int32_t frequency = 1; frequency <= 8; ++frequency)
    for (int32_t businessDays : {1, 2, 3, 4, 5, 6, 7, 8})
      for (int32_t dayCount : {1, 4, 13}) {
        const TLegSchedule s =
            ReadLegSchedule(45000.0, 45000.0, 45002.0, 0.0, 0.0, 46000.0,
                            TLegCodes{frequency, businessDays, dayCount, 2, 2, 3}, MakeFlatRate(100.0),
                            boost::make_shared<CDateVector>());
        const TLegExportCodes c = ExportCodesOf(s);
        EXPECT_EQ(frequency, c.paymentFrequency);
        EXPECT_EQ(frequency, c.resetFrequency);
        EXPECT_EQ(businessDays, c.businessDayConvention);
        for (int32_t basis : {c.resetBasis, c.accrualBasis, c.couponBasis, c.yieldBasis})
          EXPECT_EQ(dayCount - 1, basis);
        EXPECT_EQ(2, s.NotionalPayment);
        EXPECT_FALSE(s.BuildForward);
        EXPECT_EQ(3, s.ResetOffsetDays);
      }
}

TEST_F(SwapHelpers, LegsCombineByTheSwapType)
{
  // Type 1 pays fixed: floating minus fixed; any other type the reverse.
  struct Case {
    int32_t swapType;
    double value, accrued;
  } cases[] = {{1, 2.0, 0.5}, {2, -2.0, -0.5}, {0, -2.0, -0.5}, {7, -2.0, -0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.swapType);
    const TwoLegSwapFigures s = Price(Terms(c.swapType));
    EXPECT_EQ(100.0, s.fixedLegValue);
    EXPECT_EQ(102.0, s.floatingLegValue);
    EXPECT_EQ(1.0, s.fixedLegAccrued);
    EXPECT_EQ(1.5, s.floatingLegAccrued);
    EXPECT_DOUBLE_EQ(c.value, s.swapValue);
    EXPECT_DOUBLE_EQ(c.accrued, s.swapAccrued);
    EXPECT_DOUBLE_EQ(3.0 / 4.0 - 0.5, s.parRate);  // F / A - R, whatever the type
  }
  g_legs.annuity = 0.0;
  EXPECT_EQ(0.0, Price(Terms(1)).parRate);
}

TEST_F(SwapHelpers, EachLegGetsItsOwnTermsFloatingFirst)
{
  Price(Terms(1, 1));
  EXPECT_EQ((std::vector<std::string>{"floating", "fixed"}), g_legs.calls);
  // Day counts 0-based: the floating leg the 1st, 3rd, 5th and 7th, the fixed the others.
  EXPECT_EQ((std::vector<int32_t>{0, 2, 4, 6}), std::vector<int32_t>(g_legs.floatingBasis, g_legs.floatingBasis + 4));
  EXPECT_EQ((std::vector<int32_t>{1, 3, 5}), std::vector<int32_t>(g_legs.fixedBasis, g_legs.fixedBasis + 3));
  EXPECT_EQ(3, g_legs.floatingFrequency);
  EXPECT_EQ(1, g_legs.fixedFrequency);
  EXPECT_EQ(46001.0, g_legs.floatingMaturity);
  EXPECT_EQ(46000.0, g_legs.fixedMaturity);
  EXPECT_EQ(0, g_legs.resetOffset);
  EXPECT_TRUE(g_legs.floatingForward);
  EXPECT_TRUE(g_legs.fixedForward);
  Price(Terms(1, 2));
  EXPECT_FALSE(g_legs.floatingForward);
  EXPECT_FALSE(g_legs.fixedForward);
}

TEST_F(SwapHelpers, AFailingFloatingLegStopsBeforeTheFixedLeg)
{
  g_legs.floatingFails = true;
  std::string message;
  try {
    Price(Terms(1));
  } catch (const CModuleFailure& e) {
    message = e.GetMessage();
  }
  EXPECT_EQ("Error - the floating leg failed", message);
  EXPECT_EQ((std::vector<std::string>{"floating"}), g_legs.calls);
}

TEST_F(SwapHelpers, CurveShiftFiguresRepriceOnShiftedCopies)
{
  const TInterestRateSwapTerms t = Terms(1);
  const TwoLegSwapFigures base = Price(t);
  g_legs.curveShifts.clear();
  const TCurveShiftFigures f = ShiftedCurveFigures(t.zeroCurve, base.swapValue, [&](const IRatePtr& curve) {
    TInterestRateSwapTerms moved = t;
    moved.zeroCurve = curve;
    return Price(moved).swapValue;
  });
  // Up first, then down, each leg on the same copy; the caller's curve is left alone.
  EXPECT_EQ((std::vector<double>{1.0, 1.0, -1.0, -1.0}), g_legs.curveShifts);
  EXPECT_EQ(0.0, boost::dynamic_pointer_cast<CZeroCurve>(t.zeroCurve)->GetShift());
  const double v0 = 2.0, up = 2.0 - 0.05 + 0.001, down = 2.0 + 0.05 + 0.001;
  EXPECT_NEAR((down - up) / 2.0, f.ValueChange, 1e-12);
  EXPECT_NEAR((down - up) / 2.0 / (v0 * 0.0001), f.Duration, 1e-8);
  EXPECT_NEAR((down - 2.0 * v0 + up) / (v0 * 1e-8), f.Convexity, 1e-3);

  // A curve given as one number is a flat rate, shifted the same way: up, then down, on
  // copies (the caller's rate is left alone).
  const IRatePtr flat = MakeFlatRate(0.04);
  std::vector<double> shifts;
  const TCurveShiftFigures one = ShiftedCurveFigures(flat, v0, [&](const IRatePtr& curve) {
    const auto rate = boost::dynamic_pointer_cast<CRate>(curve);
    shifts.push_back(rate ? rate->GetShift() : 0.0);
    return v0 - 0.05 * (rate ? rate->GetShift() : 0.0) + 0.001;
  });
  EXPECT_EQ((std::vector<double>{1.0, -1.0}), shifts);
  EXPECT_EQ(0.0, boost::dynamic_pointer_cast<CRate>(flat)->GetShift());
  EXPECT_NEAR((down - up) / 2.0, one.ValueChange, 1e-12);
  EXPECT_NEAR((down - 2.0 * v0 + up) / (v0 * 1e-8), one.Convexity, 1e-3);
}

}  // namespace
