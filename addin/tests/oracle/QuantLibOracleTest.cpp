// QuantLib as an independent oracle: the common library's day counts over thousands of
// date pairs, the shipped holiday lists against QuantLib's calendars of the markets
// they follow, and the swap legs' coupon fractions against QuantLib's fixed-rate legs.
// With ZeroCurveQuantLibTest.cpp, the only files that include QuantLib's headers (they compile slowly).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <ql/cashflows/couponpricer.hpp>
#include <ql/cashflows/fixedratecoupon.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/calendars/target.hpp>
#include <ql/time/calendars/unitedkingdom.hpp>
#include <ql/time/calendars/unitedstates.hpp>
#include <ql/time/daycounters/actual360.hpp>
#include <ql/time/daycounters/actual364.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>
#include <ql/time/daycounters/actualactual.hpp>
#include <ql/time/daycounters/thirty360.hpp>
#include <ql/time/schedule.hpp>

#include "HolidayCalculator.h"
#include "belmund/BelmundExports.h"
#include "tovic/Calendar.h"
#include "tovic/DaysBasis.h"
#include "tovic/Interpolation.h"
#include "tovic/Rate.h"
#include "tovic/ZeroCurve.h"

namespace fs = std::filesystem;
namespace ql = QuantLib;

namespace {

// QuantLib counts serials from the same 30 December 1899 for dates from 1901 on.
ql::Date QlDate(int32_t serial) { return ql::Date(static_cast<ql::Date::serial_type>(serial)); }
CTamberDate Date(int32_t serial) { return CTamberDate(static_cast<double>(serial)); }

// Pairs of dates over month ends, 29 Februaries and long periods: every 13th day from
// 1996 to 2030 as a start, each with ends from a day to ten years later (about 13,000).
std::vector<std::pair<int32_t, int32_t>> DatePairs() {
  const int32_t lengths[] = {1, 28, 29, 31, 59, 60, 90, 181, 182, 184, 365, 366, 400, 547, 730, 731, 1000, 1461, 3653};
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t s = CTamberDate::SerialFromYMD(1996, 1, 1); s < CTamberDate::SerialFromYMD(2030, 1, 1); s += 13)
    for (int32_t n : lengths) pairs.emplace_back(s, s + n);
  // Month ends and the last days of February as starts and ends.
  for (int32_t y = 1999; y <= 2026; ++y)
    for (int32_t m = 1; m <= 12; ++m) {
      const int32_t end = CTamberDate::SerialFromYMD(y, m, LastDayOfMonth(m, y));
      for (int32_t k : {1, 2, 3, 6, 12, 13, 24, 48}) {
        const int32_t m2 = (m - 1 + k) % 12 + 1, y2 = y + (m - 1 + k) / 12;
        pairs.emplace_back(end, CTamberDate::SerialFromYMD(y2, m2, LastDayOfMonth(m2, y2)));
        pairs.emplace_back(end, CTamberDate::SerialFromYMD(y2, m2, 15));
      }
    }
  return pairs;
}

TEST(QuantLibOracle, DayCountFractionsAgree) {
  // 30/360 US and Act/Act AFB are left out: QuantLib applies the 31st rule of 30/360 US
  // before the February rule (28 February to 31 March: 31 days, where the securities
  // industry's order gives 30), and counts AFB's 29 February in [start, end) where this
  // library counts it in (start, end]; the hand tables of the common library cover both.
  const struct {
    int32_t code;
    ql::DayCounter counter;
  } bases[] = {
      {2, ql::Thirty360(ql::Thirty360::European)},
      {3, ql::Actual360()},
      {4, ql::Actual365Fixed()},
      {5, ql::ActualActual(ql::ActualActual::ISDA)},
      {8, ql::Thirty360(ql::Thirty360::ISDA)},  // no termination date: February ends move too
      {9, ql::Actual364()},
      {10, ql::Actual365Fixed(ql::Actual365Fixed::NoLeap)},
  };
  const auto pairs = DatePairs();
  ASSERT_GT(pairs.size(), 12000u);
  for (const auto& b : bases) {
    const IDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(b.code - 1, 4);
    int32_t failures = 0;
    for (const auto& [s, e] : pairs) {
      const double expected = b.counter.yearFraction(QlDate(s), QlDate(e));
      const double got = basis->DayCountFraction(Date(s), Date(e));
      if (std::abs(expected - got) > 1e-14 && ++failures <= 5)
        ADD_FAILURE() << "code " << b.code << " " << Date(s).ToText() << " - " << Date(e).ToText()
                      << ": QuantLib " << expected << ", here " << got;
      // oGetDIY's year: days over it give the same fraction.
      if (b.code == 5) {
        const double year = basis->BasisDaysInYear(Date(s), Date(e));
        if (std::abs(basis->DaysBetween(Date(s), Date(e)) / year - expected) > 1e-13 && ++failures <= 5)
          ADD_FAILURE() << "code " << b.code << " basis year " << year;
      }
    }
    EXPECT_EQ(0, failures) << "code " << b.code;
  }
}

// Act/Act ICMA without a coupon frequency: annual reference periods back from the end,
// which QuantLib's ISMA counter computes when given the reference year ending on the end
// date (it then steps back a year at a time itself).
TEST(QuantLibOracle, IcmaWithAnnualReferencePeriodsBackFromTheEnd) {
  const ql::ActualActual icma(ql::ActualActual::ISMA);
  const IDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(Basis_Act_Act_ICMA);
  int32_t failures = 0, differFromAfb = 0;
  const IDaysBasisPtr afb = CDaysBasisFactory::GetDaysBasis(Basis_Act_Act_AFB);
  for (const auto& [s, e] : DatePairs()) {
    const ql::Date end = QlDate(e);
    const double expected = icma.yearFraction(QlDate(s), end, end - ql::Period(1, ql::Years), end);
    const double got = basis->DayCountFraction(Date(s), Date(e));
    if (std::abs(expected - got) > 1e-14 && ++failures <= 5)
      ADD_FAILURE() << Date(s).ToText() << " - " << Date(e).ToText() << ": QuantLib " << expected << ", here " << got;
    // The year oGetDIY and oGetFwdRate divide by.
    const double year = basis->BasisDaysInYear(Date(s), Date(e));
    if (std::abs((e - s) / year - expected) > 1e-13 && ++failures <= 5)
      ADD_FAILURE() << Date(s).ToText() << " - " << Date(e).ToText() << ": basis year " << year;
    if (std::abs(afb->DayCountFraction(Date(s), Date(e)) - expected) > 1e-14) ++differFromAfb;
  }
  EXPECT_EQ(0, failures);
  // The two rules differ often enough that the pairs would catch one standing in for the other.
  EXPECT_GT(differFromAfb, 500);
}

// ---- swap leg coupon fractions --------------------------------------------------------------

// Belmund as the add-in loads it; the leg exports are called with plain arguments.
class BelmundModule {
 public:
  BelmundModule() : handle_(::dlopen(QV_BELMUND_FILE, RTLD_NOW | RTLD_LOCAL)) {}
  ~BelmundModule() {
    if (handle_) ::dlclose(handle_);
  }
  template <class Fn>
  Fn* Get(const char* name) const {
    return handle_ ? reinterpret_cast<Fn*>(::dlsym(handle_, name)) : nullptr;
  }
  const char* Error() const { return handle_ ? "" : ::dlerror(); }

 private:
  void* handle_;
};

// The fraction a leg must pay on each coupon: QuantLib's fixed-rate leg on the same
// schedule (Act/Act ICMA measured against the schedule's periods, stubs against their
// notional ones), or a hand rule where QuantLib has no such counter.
struct LegCase {
  const char* name;
  int32_t code;       // worksheet day-count code
  int32_t frequency;  // swap frequency code: 1 annual, 2 semi-annual, 3 quarterly
  ql::Date effective, firstCoupon, maturity;  // firstCoupon: ql::Date() for a regular first period
  ql::Date penultimate = ql::Date();         // ql::Date() for a regular last period
  int32_t resetFrequency = 0;                // a floating leg's resets; 0: its payment frequency
  // The leg counts its stubs' fractions over their notional periods' year (ISDA: the
  // periods a year times the notional days; 365L: the notional period's end year; AFB's
  // long last stub: each part over its own dates), which differs here from QuantLib's
  // ISDA and AFB counts and the hand 365L rule: only the growth is checked on these stubs.
  bool notionalYearStubs = false;
};

// Actual/365L: 366 for an annual period holding 29 February, else the end year's length.
double Act365LFraction(const ql::Date& s, const ql::Date& e, int32_t frequency) {
  bool holds = false;
  for (ql::Year y = s.year(); y <= e.year(); ++y)
    if (ql::Date::isLeap(y) && ql::Date(29, ql::February, y) > s && ql::Date(29, ql::February, y) <= e) holds = true;
  const double year = frequency == 1 ? (holds ? 366.0 : 365.0) : (ql::Date::isLeap(e.year()) ? 366.0 : 365.0);
  return (e - s) / year;
}

struct ExpectedCoupon {
  int32_t start, end;
  double fraction;
  bool regular, longStub;
};

ql::Period Tenor(const LegCase& c) {
  return ql::Period(c.frequency == 1 ? ql::Annual : c.frequency == 2 ? ql::Semiannual : ql::Quarterly);
}

std::vector<ExpectedCoupon> ExpectedCoupons(const LegCase& c) {
  const ql::Period tenor = Tenor(c);
  const ql::Schedule schedule(c.effective, c.maturity, tenor, ql::NullCalendar(), ql::Unadjusted, ql::Unadjusted,
                              c.penultimate == ql::Date() ? ql::DateGeneration::Backward : ql::DateGeneration::Forward, false,
                              c.firstCoupon, c.penultimate);
  ql::DayCounter counter;
  switch (c.code) {
    case 3: counter = ql::Actual360(); break;
    case 4: counter = ql::Actual365Fixed(); break;
    case 5: counter = ql::ActualActual(ql::ActualActual::ISDA); break;
    case 6: counter = ql::ActualActual(ql::ActualActual::ISMA, schedule); break;
    case 13: counter = ql::ActualActual(ql::ActualActual::AFB); break;
    default: counter = ql::Actual365Fixed(); break;  // 7: the fraction is written by hand below
  }
  const ql::Leg leg = ql::FixedRateLeg(schedule).withNotionals(1.0).withCouponRates(1.0, counter);
  std::vector<ExpectedCoupon> out;
  for (std::size_t i = 0; i < leg.size(); ++i) {
    const auto coupon = boost::dynamic_pointer_cast<ql::FixedRateCoupon>(leg[i]);
    const ql::Date s = coupon->accrualStartDate(), e = coupon->accrualEndDate();
    const double fraction = c.code == 7 ? Act365LFraction(s, e, c.frequency) : coupon->amount();
    out.push_back({static_cast<int32_t>(s.serialNumber()), static_cast<int32_t>(e.serialNumber()), fraction,
                   schedule.isRegular(i + 1), s + tenor < e});
  }
  return out;
}

const LegCase kLegCases[] = {
    {"ICMA semi-annual", 6, 2, ql::Date(15, ql::March, 2024), ql::Date(), ql::Date(15, ql::March, 2029)},
    {"ICMA quarterly", 6, 3, ql::Date(10, ql::February, 2024), ql::Date(), ql::Date(10, ql::February, 2027)},
    {"ICMA annual over 29 Feb", 6, 1, ql::Date(18, ql::February, 2024), ql::Date(), ql::Date(18, ql::February, 2028)},
    {"ICMA semi-annual, short first", 6, 2, ql::Date(1, ql::May, 2024), ql::Date(15, ql::September, 2024),
     ql::Date(15, ql::March, 2029)},
    {"ICMA semi-annual, long first", 6, 2, ql::Date(20, ql::January, 2024), ql::Date(15, ql::September, 2024),
     ql::Date(15, ql::March, 2029)},
    {"ICMA semi-annual, short last", 6, 2, ql::Date(15, ql::March, 2024), ql::Date(), ql::Date(1, ql::July, 2027),
     ql::Date(15, ql::March, 2027)},
    {"ICMA semi-annual, long last", 6, 2, ql::Date(15, ql::March, 2024), ql::Date(), ql::Date(1, ql::December, 2027),
     ql::Date(15, ql::March, 2027)},
    {"ICMA semi-annual, quarterly resets", 6, 2, ql::Date(15, ql::March, 2024), ql::Date(),
     ql::Date(15, ql::March, 2029), ql::Date(), 3},
    {"365L annual holding 29 Feb, ending in a common year", 7, 1, ql::Date(18, ql::February, 2024), ql::Date(),
     ql::Date(18, ql::February, 2027)},
    {"365L annual holding 29 Feb, ending in a leap year", 7, 1, ql::Date(1, ql::March, 2023), ql::Date(),
     ql::Date(1, ql::March, 2026)},
    {"365L semi-annual: the end year", 7, 2, ql::Date(18, ql::February, 2024), ql::Date(),
     ql::Date(18, ql::February, 2027)},
    {"Act/360 semi-annual", 3, 2, ql::Date(15, ql::March, 2024), ql::Date(), ql::Date(15, ql::March, 2029)},
    {"Act/365F semi-annual", 4, 2, ql::Date(15, ql::March, 2024), ql::Date(), ql::Date(15, ql::March, 2029)},
    {"Act/Act ISDA annual over 29 Feb", 5, 1, ql::Date(18, ql::February, 2024), ql::Date(),
     ql::Date(18, ql::February, 2028)},
    // Stubs whose notional period's year is not their own: over a year end (ISDA), ending
    // in another year (365L semi-annual), holding 29 February (365L annual).
    {"ISDA semi-annual, short first over a year end", 5, 2, ql::Date(1, ql::November, 2023),
     ql::Date(15, ql::March, 2024), ql::Date(15, ql::March, 2027), ql::Date(), 0, true},
    {"ISDA semi-annual, long first over a year end", 5, 2, ql::Date(20, ql::July, 2023), ql::Date(15, ql::March, 2024),
     ql::Date(15, ql::March, 2027), ql::Date(), 0, true},
    {"ISDA semi-annual, short last over a year end", 5, 2, ql::Date(15, ql::March, 2024), ql::Date(),
     ql::Date(1, ql::February, 2027), ql::Date(15, ql::September, 2026), 0, true},
    {"ISDA semi-annual, long last over a year end", 5, 2, ql::Date(15, ql::March, 2024), ql::Date(),
     ql::Date(1, ql::February, 2027), ql::Date(15, ql::March, 2026), 0, true},
    {"365L semi-annual, short first", 7, 2, ql::Date(1, ql::May, 2024), ql::Date(15, ql::September, 2024),
     ql::Date(15, ql::March, 2027)},
    {"365L semi-annual, long first", 7, 2, ql::Date(20, ql::January, 2024), ql::Date(15, ql::September, 2024),
     ql::Date(15, ql::March, 2027)},
    {"365L semi-annual, short last, notional end in a leap year", 7, 2, ql::Date(15, ql::January, 2024), ql::Date(),
     ql::Date(1, ql::December, 2027), ql::Date(15, ql::July, 2027), 0, true},
    {"365L semi-annual, long last, notional end in a leap year", 7, 2, ql::Date(15, ql::January, 2024), ql::Date(),
     ql::Date(1, ql::December, 2027), ql::Date(15, ql::January, 2027), 0, true},
    {"365L annual, short last, notional period holding 29 Feb", 7, 1, ql::Date(1, ql::March, 2024), ql::Date(),
     ql::Date(1, ql::December, 2027), ql::Date(1, ql::March, 2027), 0, true},
    {"Act/360 semi-annual, short first", 3, 2, ql::Date(1, ql::May, 2024), ql::Date(15, ql::September, 2024),
     ql::Date(15, ql::March, 2027)},
    {"Act/360 semi-annual, long first", 3, 2, ql::Date(20, ql::January, 2024), ql::Date(15, ql::September, 2024),
     ql::Date(15, ql::March, 2027)},
    {"Act/360 semi-annual, short last", 3, 2, ql::Date(15, ql::March, 2024), ql::Date(), ql::Date(1, ql::July, 2027),
     ql::Date(15, ql::March, 2027)},
    {"Act/360 semi-annual, long last", 3, 2, ql::Date(15, ql::March, 2024), ql::Date(), ql::Date(1, ql::December, 2027),
     ql::Date(15, ql::March, 2027)},
    // Act/Act AFB counts every period over the year of its own dates, as its day count
    // does (oGetDIY): a stub holding no 29 February over 365 days, even when its notional
    // year holds one; one that holds it over 366.
    {"AFB annual, short first in a notional year holding 29 Feb", 13, 1, ql::Date(28, ql::October, 2024),
     ql::Date(5, ql::November, 2024), ql::Date(5, ql::November, 2030)},
    {"AFB annual, short first holding 29 Feb", 13, 1, ql::Date(10, ql::January, 2024), ql::Date(15, ql::June, 2024),
     ql::Date(15, ql::June, 2030)},
    {"AFB semi-annual, short first", 13, 2, ql::Date(1, ql::May, 2024), ql::Date(15, ql::September, 2024),
     ql::Date(15, ql::March, 2029)},
    {"AFB annual, short last holding 29 Feb", 13, 1, ql::Date(20, ql::July, 2023), ql::Date(),
     ql::Date(10, ql::April, 2028), ql::Date(20, ql::July, 2027)},
    {"AFB annual, long first", 13, 1, ql::Date(10, ql::August, 2023), ql::Date(15, ql::June, 2025),
     ql::Date(15, ql::June, 2030)},
    // A long last stub counts its quasi-coupon period and its final part each over its own
    // dates, where QuantLib counts the whole stub back from maturity.
    {"AFB semi-annual, long last over 29 Feb", 13, 2, ql::Date(15, ql::March, 2024), ql::Date(),
     ql::Date(10, ql::April, 2028), ql::Date(15, ql::September, 2027), 0, true},
    {"AFB annual, long last", 13, 1, ql::Date(20, ql::July, 2023), ql::Date(), ql::Date(10, ql::April, 2029),
     ql::Date(20, ql::July, 2027), 0, true},
    {"AFB annual over 29 Feb", 13, 1, ql::Date(18, ql::February, 2024), ql::Date(), ql::Date(18, ql::February, 2028)},
    {"AFB semi-annual", 13, 2, ql::Date(15, ql::March, 2024), ql::Date(), ql::Date(15, ql::March, 2029)},
};

boost::shared_ptr<CZeroCurve> LegCurve(double baseDate) {
  auto curve = boost::make_shared<CZeroCurve>(CTamberDate(baseDate),
                                              boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
  curve->SetInterpolateDiscountFactors(false);
  curve->Add(CZeroCurveRow(0, 0.030, true));
  for (int32_t year = 1; year <= 10; ++year) curve->Add(CZeroCurveRow(365 * year, 0.030 + 0.002 * year, true));
  return curve;
}

// Each coupon of a fixed leg (coupons by accrual) pays rate x face x the fraction; each
// coupon of a floating leg valued before its first reset pays the curve's forward growth
// over its period, at a rate that gives that growth over the same fraction, stubs included
// whatever the year of their notional periods. Act/360, Act/365F, Act/Act ISDA and 365L
// with other than annual coupons count as they always have.
TEST(QuantLibOracle, SwapLegCouponFractions) {
  const BelmundModule module;
  const auto fixedCfm = module.Get<FixedLegCFM_Fn>("FixedLegCFM");
  const auto floatingCfm = module.Get<FloatingLegCFM_Fn>("FloatingLegCFM");
  ASSERT_TRUE(fixedCfm && floatingCfm) << module.Error();
  const double face = 1000000.0, couponRate = 0.04;
  for (const LegCase& c : kLegCases) {
    SCOPED_TRACE(c.name);
    const std::vector<ExpectedCoupon> expected = ExpectedCoupons(c);
    const double effective = static_cast<double>(c.effective.serialNumber());
    const double firstCoupon = c.firstCoupon == ql::Date() ? 0.0 : static_cast<double>(c.firstCoupon.serialNumber());
    const double maturity = static_cast<double>(c.maturity.serialNumber());
    const double penultimate = c.penultimate == ql::Date() ? 0.0 : static_cast<double>(c.penultimate.serialNumber());
    const double valueDate = effective - 10.0;
    const boost::shared_ptr<CZeroCurve> curve = LegCurve(valueDate);
    const BelmundRatePtr notional = boost::make_shared<CRate>(face);
    const BelmundHolidaysPtr holidays = boost::make_shared<CDateVector>();
    const int32_t basis = c.code - 1;
    for (const bool floating : {false, true}) {
      SCOPED_TRACE(floating ? "floating leg" : "fixed leg");
      std::vector<TLegCashflowRow> rows(64);
      TRowBuffer buffer{rows.data(), static_cast<int32_t>(rows.size())};
      int32_t count = 0;
      char error[kBelmundErrorTextSize] = {};
      const bool ok =
          floating ? floatingCfm(valueDate, valueDate, effective, firstCoupon, penultimate, maturity,
                                 c.resetFrequency ? c.resetFrequency : c.frequency, c.frequency,
                                 boost::make_shared<CRate>(0.0), notional, 2, boost::make_shared<CRate>(0.05), curve,
                                 curve, basis, basis, basis, basis, 1, 0, false, holidays, &buffer, &count, error)
                   : fixedCfm(valueDate, valueDate, effective, firstCoupon, penultimate, maturity, c.frequency, c.frequency,
                              notional, 2, boost::make_shared<CRate>(couponRate), curve, basis, basis, basis, 1, false,
                              false, holidays, &buffer, &count, error);
      ASSERT_TRUE(ok) << error;
      std::vector<const TLegCashflowRow*> coupons;
      for (int32_t i = 0; i < count; ++i)
        if (rows[i].CouponAmount != 0.0) coupons.push_back(&rows[i]);
      ASSERT_EQ(expected.size(), coupons.size());
      for (std::size_t i = 0; i < coupons.size(); ++i) {
        const TLegCashflowRow& r = *coupons[i];
        const ExpectedCoupon& e = expected[i];
        SCOPED_TRACE(Date(e.start).ToText() + " - " + Date(e.end).ToText());
        EXPECT_EQ(e.end, static_cast<int32_t>(r.PaymentDate));
        const bool checkFraction = e.regular || !c.notionalYearStubs;
        if (!floating) {
          if (checkFraction) {
            EXPECT_NEAR(couponRate * face * e.fraction, r.CouponAmount, 1e-12 * face);
          }
          continue;
        }
        // A long stub sums its parts' coupons, each at its own rate.
        if (!e.longStub && checkFraction) {
          EXPECT_NEAR(r.RateUsed * r.FaceValue * e.fraction, r.CouponAmount, 1e-9 * face);
        }
        const auto growth = [&curve](int32_t from, int32_t to) {
          return curve->DiscountFactor(Date(from)) / curve->DiscountFactor(Date(to)) - 1.0;
        };
        if (e.regular) {
          // Compounded resets weigh their forwards by their days over the basis year, not
          // by their share of the coupon period: within 1e-4 of the growth, not exactly.
          const double g = growth(e.start, e.end);
          EXPECT_NEAR(g * face, r.CouponAmount, c.resetFrequency ? 1e-4 * g * face : 1e-9 * face);
          continue;
        }
        // A stub pays the forward growth over its dates, whatever the year of its notional
        // period; a long one the sum of its parts' growths, the parts split at the notional
        // dates (a tenor back from the first coupon date, or on from the penultimate one).
        std::vector<int32_t> cuts = {e.start};
        if (e.longStub) {
          const bool first = c.firstCoupon != ql::Date() && e.end == static_cast<int32_t>(c.firstCoupon.serialNumber());
          const int32_t notional = static_cast<int32_t>(
              (first ? ql::Date(e.end) - Tenor(c) : ql::Date(e.start) + Tenor(c)).serialNumber());
          cuts.push_back(notional);
        }
        cuts.push_back(e.end);
        double expectedAmount = 0.0;
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) expectedAmount += growth(cuts[k], cuts[k + 1]) * face;
        EXPECT_NEAR(expectedAmount, r.CouponAmount, 1e-10 * std::abs(expectedAmount)) << "stub";
      }
    }
  }
}

// ---- calendars ----------------------------------------------------------------------------

std::string ShippedFile() {
  return (fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "data" / "HolidayLists.xml")
      .string();
}

struct WeekDaysGuard {
  CWeekDays saved = GetDefaultWeekDays();
  WeekDaysGuard() { SetDefaultWeekDays(CWeekDays(true, true, true, true, true, false, false)); }
  ~WeekDaysGuard() { SetDefaultWeekDays(saved); }
};

// Every Monday to Friday from the first year to the last: a holiday of the list exactly
// when QuantLib's calendar has one.
TEST(QuantLibOracle, ShippedListsFollowTheirMarkets) {
  WeekDaysGuard guard;  // the observances read the default week days when built
  quorvane::CHolidayCalculatorList lists;
  lists.Load(fs::path(ShippedFile()).wstring(), true);
  // QuantLib keeps Martin Luther King Day from 1983, when the law was passed; it was
  // first observed, and markets first closed for it, in 1986.
  const std::set<int32_t> quantLibOnly = {CTamberDate::SerialFromYMD(1983, 1, 17),
                                          CTamberDate::SerialFromYMD(1984, 1, 16),
                                          CTamberDate::SerialFromYMD(1985, 1, 21)};
  const struct {
    const char* list;
    ql::Calendar calendar;
    int32_t firstYear, lastYear;
  } table[] = {
      {"USA", ql::UnitedStates(ql::UnitedStates::Settlement), 1950, 2150},
      {"UK", ql::UnitedKingdom(ql::UnitedKingdom::Settlement), 1978, 2150},
      {"London", ql::UnitedKingdom(ql::UnitedKingdom::Settlement), 1978, 2150},
      {"TARGET", ql::TARGET(), 1999, 2150},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.list);
    const int32_t first = CTamberDate::SerialFromYMD(row.firstYear, 1, 1);
    const int32_t last = CTamberDate::SerialFromYMD(row.lastYear, 12, 31);
    // A week-end holiday moved to the Friday before 1 January comes from the next year's
    // rule, so the lists are asked one year wider on each side.
    const std::vector<int32_t> days =
        lists.GetCalculator(row.list)->GetHolidays(Date(first - 366), Date(last + 366));
    const std::set<int32_t> holidays(days.begin(), days.end());
    int32_t failures = 0, count = 0;
    for (int32_t d = first; d <= last; ++d) {
      const int32_t w = WeekDayOfSerial(d);
      if (w == 1 || w == 7) continue;
      const bool expected = row.calendar.isHoliday(QlDate(d)) && !quantLibOnly.count(d);
      count += expected ? 1 : 0;
      if (expected != (holidays.count(d) != 0) && ++failures <= 10)
        ADD_FAILURE() << Date(d).ToText() << (expected ? " is a holiday there, not here" : " is a holiday here, not there");
    }
    EXPECT_EQ(0, failures);
    EXPECT_GT(count, 4 * (row.lastYear - row.firstYear));
  }
}

}  // namespace
