// QuantLib's IborLeg as an independent oracle of the custom floating leg with stubs at
// both ends: QuantLib's schedule of the same dates (a first coupon three months in,
// semi-annual periods, a penultimate coupon three months before maturity, built forward
// and backward), the same discount factors, and an actual/360 index fixed on each
// period's start and projected over the period (par coupons, no fixing lag, no calendar). The coupons agree row by row, and the leg's
// value with its margin agrees with QuantLib's discounting of the leg to the settlement
// date.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ql/cashflows/cashflows.hpp>
#include <ql/cashflows/iborcoupon.hpp>
#include <ql/currencies/europe.hpp>
#include <ql/indexes/iborindex.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/yield/discountcurve.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual360.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>
#include <ql/time/schedule.hpp>

#include "CustomSwapBook.h"
#include "HostSession.h"

namespace ql = QuantLib;

namespace {

using namespace swapbook;

ql::Date QlDate(double serial) { return ql::Date(static_cast<ql::Date::serial_type>(serial)); }

// The home curve for QuantLib: its discount factor at every day from the value date to the
// curve's last date (QuantLib's zero curves interpolate continuously compounded rates, ours
// the annually compounded ones), log-linear between days, so every whole day's discount
// factor is the curve's own.
ql::Handle<ql::YieldTermStructure> QlCurve() {
  std::vector<ql::Date> dates;
  std::vector<ql::DiscountFactor> factors;
  for (double d = 0; d <= kHomeCurve.days.back(); ++d) {
    dates.push_back(QlDate(kValueDate + d));
    factors.push_back(kHomeCurve.DiscountFactor(kValueDate + d));
  }
  return ql::Handle<ql::YieldTermStructure>(
      ql::ext::make_shared<ql::InterpolatedDiscountCurve<ql::LogLinear>>(dates, factors, ql::Actual365Fixed()));
}

ql::Leg QlLeg(const ql::Handle<ql::YieldTermStructure>& curve, ql::DateGeneration::Rule rule, double spread) {
  const ql::Calendar calendar = ql::NullCalendar();
  const auto index = ql::ext::make_shared<ql::IborIndex>("Flat6M", 6 * ql::Months, 0, ql::EURCurrency(), calendar,
                                                         ql::Unadjusted, false, ql::Actual360(), curve);
  const ql::Schedule schedule(QlDate(kEffective), QlDate(kMaturity), 6 * ql::Months, calendar, ql::Unadjusted,
                              ql::Unadjusted, rule, false, QlDate(kFirstCoupon), QlDate(kPenultimate));
  return ql::IborLeg(schedule, index)
      .withNotionals(1e6)
      .withPaymentDayCounter(ql::Actual360())
      .withPaymentAdjustment(ql::Unadjusted)
      .withFixingDays(0)
      .withSpreads(spread);
}

class CustomFloatingLegAgainstQuantLib : public qvtest::HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (HasFatalFailure()) return;
    UseBelmund(false);
  }
};

TEST_F(CustomFloatingLegAgainstQuantLib, StubCouponsAndValueAgree) {
  ql::IborCoupon::Settings::instance().createAtParCoupons();
  ql::Settings::instance().evaluationDate() = QlDate(kValueDate);
  const ql::Handle<ql::YieldTermStructure> curve = QlCurve();
  for (int dateGeneration : {1, 2}) {
    SCOPED_TRACE(dateGeneration);
    const std::string g = std::to_string(dateGeneration);
    // Semi-annual, no adjustment, actual/360, no notional flows; 25 bp margin.
    const Rows rows = CalcCsv(Inputs() + "P1:W14: {=oSWPir2_CFM_FL(A1,A2,A3,A4,A5,A6,0.04,25,1000000,1,2,1,3," + g +
                              ",1,C1:D4,)}\nY1: =oSWPir2_Price_FL(A1,A2,A3,A4,A5,A6,0.04,25,1000000,1,2,1,3," + g +
                              ",1,C1:D4,,1)\nY2: =oSWPir3_Price_FL(A1,A2,A3:A6,0.04,25,1000000,1,2,2,1,3,0," + g +
                              ",1,C1:D4,,1)\n");
    const std::vector<TMapRow> map = Map(rows, 0, 15);
    const ql::Leg leg =
        QlLeg(curve, dateGeneration == 1 ? ql::DateGeneration::Forward : ql::DateGeneration::Backward, 0.0025);
    ASSERT_EQ(leg.size(), map.size());
    for (std::size_t i = 0; i < leg.size(); ++i) {
      const auto coupon = ql::ext::dynamic_pointer_cast<ql::IborCoupon>(leg[i]);
      ASSERT_TRUE(coupon) << i;
      EXPECT_EQ(static_cast<double>(coupon->accrualStartDate().serialNumber()), map[i].start) << i;
      EXPECT_EQ(static_cast<double>(coupon->date().serialNumber()), map[i].payment) << i;
      ExpectRelative(coupon->rate(), map[i].rate, 1e-10, "rate " + std::to_string(i));
      ExpectRelative(coupon->amount(), map[i].coupon, 1e-10, "coupon " + std::to_string(i));
    }
    // Both stubs are short quarters: the first three months and the last.
    EXPECT_EQ(kFirstCoupon, map.front().payment);
    EXPECT_EQ(kPenultimate, map.back().start);
    const double theirs = ql::CashFlows::npv(leg, **curve, false, QlDate(kSettlement), QlDate(kSettlement));
    ExpectRelative(theirs, Num(rows, 0, 24), 1e-10, "family 2 value");
    ExpectRelative(theirs, Num(rows, 1, 24), 1e-10, "family 3 value");
  }
}

}  // namespace
