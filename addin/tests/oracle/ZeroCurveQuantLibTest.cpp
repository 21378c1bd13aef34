// QuantLib's PiecewiseYieldCurve as an independent oracle of oZCcash_swap: the same
// deposits and thirty annual par swaps, on the same dates, bootstrapped by both; the
// discount factors agree at every pillar, whether or not a deposit reaches back to the
// value date.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <ql/indexes/iborindex.hpp>
#include <ql/currencies/europe.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/yield/piecewiseyieldcurve.hpp>
#include <ql/termstructures/yield/ratehelpers.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual360.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>

#include "HostSession.h"
#include "ZeroCurveBook.h"

namespace ql = QuantLib;

namespace {

ql::Date QlDate(int32_t serial) { return ql::Date(static_cast<ql::Date::serial_type>(serial)); }

// The deposits by their fixing days and tenors (a deposit from spot to its day in 1, 3 or
// 6 months, one ending on the next day or on the spot date by its days), the swaps by
// their tenors from spot, on an annual actual/365 index so that the floating coupons
// telescope as a single curve's do. No calendar: the value date is a Monday, so two days
// after it is the spot of two business days, and with no adjustment an index fixing's end
// is its coupon's end (a weekend calendar would move the end of a fixing that ends on a
// Saturday to the Monday).
ql::ext::shared_ptr<ql::YieldTermStructure> QuantLibCurve(const zctest::TCurveInputs& c) {
  const ql::Calendar calendar = ql::NullCalendar();
  std::vector<ql::ext::shared_ptr<ql::RateHelper>> helpers;
  for (const zctest::TDeposit& d : c.deposits) {
    const ql::Natural fixingDays = static_cast<ql::Natural>(d.start - c.valueDate);
    ql::Period tenor(static_cast<ql::Integer>(d.maturity - d.start), ql::Days);
    for (ql::Integer months : {1, 3, 6})
      if (d.start == c.spot && d.maturity == zctest::SpotPlusMonths(months)) tenor = ql::Period(months, ql::Months);
    helpers.push_back(ql::ext::make_shared<ql::DepositRateHelper>(d.rate, tenor, fixingDays, calendar, ql::Unadjusted,
                                                                  false, ql::Actual360()));
  }
  const auto index = ql::ext::make_shared<ql::IborIndex>("Flat", 1 * ql::Years, 2, ql::EURCurrency(), calendar,
                                                         ql::Unadjusted, false, ql::Actual365Fixed());
  for (size_t n = 0; n < c.swaps.size(); ++n)
    helpers.push_back(ql::ext::make_shared<ql::SwapRateHelper>(
        c.swaps[n].rate, ql::Period(static_cast<ql::Integer>(n + 1), ql::Years), calendar, ql::Annual, ql::Unadjusted,
        ql::Actual365Fixed(), index));
  return ql::ext::make_shared<ql::PiecewiseYieldCurve<ql::Discount, ql::LogLinear>>(QlDate(c.valueDate), helpers,
                                                                                    ql::Actual365Fixed());
}

class ZeroCurveAgainstQuantLib : public qvtest::HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (HasFatalFailure()) return;
    UseBelmund(false);
  }
};

// With an overnight and a tomorrow-next deposit, with every deposit from spot (QuantLib
// holds the first deposit's continuously compounded rate from the reference date to its
// pillar, as a flat annual zero rate does), and with one deposit from the value date to
// spot.
TEST_F(ZeroCurveAgainstQuantLib, DiscountFactorsAgreeAtEveryPillar) {
  using zctest::TShortEnd;
  for (TShortEnd shortEnd : {TShortEnd::OvernightAndTomorrowNext, TShortEnd::None, TShortEnd::ValueDateToSpot}) {
    const zctest::TCurveInputs c = zctest::AnnualCurve(shortEnd);
    SCOPED_TRACE(std::to_string(c.deposits.size()) + " deposits");
    auto sheets = CalcSheets(zctest::CurveBook(c));
    const auto& curve = sheets["Curve"];
    std::map<int32_t, double> ours;
    for (const auto& row : curve)
      if (!row.empty() && !row[0].empty()) ours[static_cast<int32_t>(qvtest::Number(row[1]))] = qvtest::Number(row[3]);
    ASSERT_EQ(c.deposits.size() + c.swaps.size(), ours.size());

    ql::Settings::instance().evaluationDate() = QlDate(c.valueDate);
    const auto theirs = QuantLibCurve(c);
    const auto* piecewise = dynamic_cast<const ql::PiecewiseYieldCurve<ql::Discount, ql::LogLinear>*>(theirs.get());
    ASSERT_NE(nullptr, piecewise);
    const std::vector<ql::Date> pillars = piecewise->dates();  // the reference date, then one per helper
    ASSERT_EQ(ours.size() + 1, pillars.size());
    for (size_t i = 1; i < pillars.size(); ++i) {
      const int32_t serial = static_cast<int32_t>(pillars[i].serialNumber());
      ASSERT_EQ(1u, ours.count(serial)) << "QuantLib's pillar " << pillars[i] << " is not a point of our curve";
      EXPECT_NEAR(theirs->discount(pillars[i]), ours.at(serial), 1e-10) << pillars[i];
    }
  }
}

}  // namespace
