// The plain legs' accrued interest and coupon rows against QuantLib on the same
// calendar, schedule, day count and curve: FixedRateLeg on QuantLib's Schedule, and a
// floating leg of one IborCoupon per period whose index spans exactly that period, both
// on an InterpolatedDiscountCurve<Linear> through the same discount factors as the zero
// curve here, which interpolates its discount factors linearly by day. Either side's
// figure is rate x notional x days / basis year, so they agree to rounding: 1e-10 of
// the notional.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <ql/cashflows/cashflows.hpp>
#include <ql/cashflows/couponpricer.hpp>
#include <ql/cashflows/fixedratecoupon.hpp>
#include <ql/cashflows/iborcoupon.hpp>
#include <ql/currencies/europe.hpp>
#include <ql/indexes/iborindex.hpp>
#include <ql/cashflows/simplecashflow.hpp>
#include <ql/indexes/indexmanager.hpp>
#include <ql/math/interpolations/linearinterpolation.hpp>
#include <ql/math/interpolations/loginterpolation.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/yield/discountcurve.hpp>
#include <ql/time/calendars/bespokecalendar.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual360.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>
#include <ql/time/daycounters/thirty360.hpp>
#include <ql/time/schedule.hpp>

#include "LegTestSupport.h"

namespace
{

using namespace legtest;
namespace ql = QuantLib;

const double kNotional = 1000000.0;
const double kTolerance = 1e-10 * kNotional;

ql::Date QlDate(double serial) { return ql::Date(static_cast<ql::Date::serial_type>(serial)); }

// Curve nodes from the value date: days and discount factors of a rising annual curve.
struct TNodes
{
    std::vector<int32_t> Days;
    std::vector<double> Factors;
};

TNodes Nodes()
{
    TNodes n;
    for (int32_t d : {0, 30, 91, 182, 273, 365, 548, 730, 1095, 1461, 1826, 2191, 2557, 3652, 5479})
    {
        const double rate = 0.028 + 0.0005 * d / 365.0;
        n.Days.push_back(d);
        n.Factors.push_back(std::pow(1.0 + rate, -d / 365.0));
    }
    return n;
}

boost::shared_ptr<CZeroCurve> OurCurve(double valueDate)
{
    const TNodes n = Nodes();
    auto curve = boost::make_shared<CZeroCurve>(CTamberDate(valueDate));
    curve->SetInterpolateDiscountFactors(true);
    for (std::size_t i = 0; i < n.Days.size(); ++i)
        curve->Add(CZeroCurveRow(n.Days[i], n.Days[i] == 0 ? 0.028 : std::pow(n.Factors[i], -365.0 / n.Days[i]) - 1.0,
                                 n.Factors[i]));
    return curve;
}

ql::Handle<ql::YieldTermStructure> TheirCurve(double valueDate)
{
    const TNodes n = Nodes();
    std::vector<ql::Date> dates;
    for (int32_t d : n.Days)
        dates.push_back(QlDate(valueDate + d));
    return ql::Handle<ql::YieldTermStructure>(
        ql::ext::make_shared<ql::InterpolatedDiscountCurve<ql::Linear>>(dates, n.Factors, ql::Actual365Fixed()));
}

struct TConventions
{
    int32_t BusinessDay;  // worksheet code 2, 3 or 4
    int32_t Basis;        // 0-based day count
    int32_t Frequency;    // swap code 1 to 4
};

ql::BusinessDayConvention QlConvention(int32_t code)
{
    return code == 2 ? ql::Following : code == 3 ? ql::ModifiedFollowing : ql::Preceding;
}

ql::DayCounter QlBasis(int32_t basis)
{
    switch (basis)
    {
    case Basis_Act_360: return ql::Actual360();
    case Basis_Act_365F: return ql::Actual365Fixed();
    default: return ql::Thirty360(ql::Thirty360::European);
    }
}

ql::Period QlTenor(int32_t frequency) { return ql::Period(frequency == 1 ? 12 : frequency == 2 ? 6 : frequency == 3 ? 3 : 1, ql::Months); }

ql::BespokeCalendar QlCalendar(const std::vector<double>& holidays)
{
    ql::BespokeCalendar calendar("leg calendar");
    calendar.addWeekend(ql::Saturday);
    calendar.addWeekend(ql::Sunday);
    for (double h : holidays)
        calendar.addHoliday(QlDate(h));
    return calendar;
}

// One leg and its QuantLib twin.
struct TLegCase
{
    std::string name;
    double effective, maturity;
    TConventions conventions;
    bool forward;
    std::vector<double> holidays;
    double valueDate;  // also the settlement date
    double firstCoupon = 0.0;  // an irregular first period's end; 0: none given
};

Leg OurLeg(const TLegCase& c)
{
    Leg l;
    l.valueDate = l.settlementDate = c.valueDate;
    l.effectiveDate = c.effective;
    l.firstCouponDate = c.firstCoupon;
    l.maturityDate = c.maturity;
    l.resetFrequency = l.paymentFrequency = c.conventions.Frequency;
    l.notional = Flat(kNotional);
    l.notionalPayment = 1;
    l.couponRate = Flat(0.0425);
    l.pastRates = Flat(0.0312);
    l.margin = Flat(0.0015);
    l.resetBasis = l.accrualBasis = l.couponBasis = l.yieldBasis = c.conventions.Basis;
    l.businessDayCode = c.conventions.BusinessDay;
    l.equalCoupons = false;  // as the worksheet functions price a fixed leg
    l.buildForward = c.forward;
    l.holidays = boost::make_shared<CDateVector>();
    for (double h : c.holidays)
        l.holidays->Add(CTamberDate(h));
    l.projection = l.discount = OurCurve(c.valueDate);
    return l;
}

ql::Leg TheirLeg(const TLegCase& c, bool fixed, const ql::Handle<ql::YieldTermStructure>& curve)
{
    ql::Settings::instance().evaluationDate() = QlDate(c.valueDate);
    ql::IndexManager::instance().clearHistories();
    const ql::BespokeCalendar calendar = QlCalendar(c.holidays);
    const ql::BusinessDayConvention convention = QlConvention(c.conventions.BusinessDay);
    const ql::DayCounter basis = QlBasis(c.conventions.Basis);
    const ql::Schedule schedule(QlDate(c.effective), QlDate(c.maturity), QlTenor(c.conventions.Frequency), calendar,
                                convention, convention,
                                c.forward ? ql::DateGeneration::Forward : ql::DateGeneration::Backward, false,
                                c.firstCoupon != 0.0 ? QlDate(c.firstCoupon) : ql::Date());
    if (fixed)
        return ql::FixedRateLeg(schedule).withNotionals(kNotional).withCouponRates(0.0425, basis).withPaymentAdjustment(
            convention);
    // Each period's rate is projected over exactly its accrual period; one fixed on or
    // before the value date is the past rate.
    ql::Leg leg;
    for (ql::Size i = 0; i + 1 < schedule.size(); ++i)
    {
        const ql::Date start = schedule[i], end = schedule[i + 1];
        const auto index = ql::ext::make_shared<ql::IborIndex>(
            "period " + std::to_string(i), ql::Period(static_cast<ql::Integer>(end - start), ql::Days), 0,
            ql::EURCurrency(), ql::NullCalendar(), ql::Unadjusted, false, basis, curve);
        if (start <= QlDate(c.valueDate))
            index->addFixing(start, 0.0312);
        leg.push_back(
            ql::ext::make_shared<ql::IborCoupon>(end, kNotional, start, end, 0, index, 1.0, 0.0015, start, end, basis));
    }
    ql::setCouponPricer(leg, ql::ext::make_shared<ql::BlackIborCouponPricer>());
    return leg;
}

ql::Leg TheirLeg(const TLegCase& c, bool fixed) { return TheirLeg(c, fixed, TheirCurve(c.valueDate)); }

const std::vector<double> kGoodFriday2025 = {Serial(2025, 4, 18), Serial(2025, 4, 21)};

// Accrued interest at settlement: the coupon running then, rate x notional x the days
// from its accrual start. Before the accrual start (an effective date on a holiday moved
// on by the convention) nothing has accrued.
std::vector<TLegCase> AccrualCases()
{
    const TConventions act360q{3, Basis_Act_360, 3};
    return {
        // 36 days into a 92-day quarter: 2.2% high when the quarter counted 90 days.
        {"Act360QuarterlyFirstPeriod", Serial(2024, 3, 15), Serial(2029, 3, 15), act360q, false, {}, Serial(2024, 4, 20)},
        // Two days before the period ends: short of the whole coupon, which it reached.
        {"Act360QuarterlyTwoDaysBeforeTheEnd", Serial(2024, 3, 15), Serial(2029, 3, 15), act360q, false, {},
         Serial(2024, 6, 12)},
        {"Act360MonthlyForward", Serial(2024, 1, 31), Serial(2027, 1, 29), {2, Basis_Act_360, 4}, true, {},
         Serial(2025, 3, 19)},
        {"Act365SemiAnnual", Serial(2024, 3, 15), Serial(2030, 3, 15), {3, Basis_Act_365F, 2}, false, {},
         Serial(2026, 1, 7)},
        {"Thirty360Quarterly", Serial(2024, 3, 15), Serial(2029, 3, 15), {3, Basis_30E_360, 3}, false, {},
         Serial(2026, 11, 30)},
        {"Act360AnnualPreceding", Serial(2024, 3, 15), Serial(2031, 3, 14), {4, Basis_Act_360, 1}, false, {},
         Serial(2027, 7, 1)},
        // Settled on Good Friday, the effective date: the first period starts on Monday
        // under following, on Thursday under preceding.
        {"GoodFridayEffectiveFollowing", Serial(2025, 4, 18), Serial(2030, 4, 18), {2, Basis_Act_360, 2}, false,
         kGoodFriday2025, Serial(2025, 4, 18)},
        {"GoodFridayEffectivePreceding", Serial(2025, 4, 18), Serial(2030, 4, 18), {4, Basis_Act_360, 2}, false,
         kGoodFriday2025, Serial(2025, 4, 18)},
    };
}

class LegAccrual : public ::testing::TestWithParam<TLegCase>
{
};

TEST_P(LegAccrual, IsTheRunningCouponsRateOverTheDaysFromItsAccrualStart)
{
    const TLegCase& c = GetParam();
    for (bool fixed : {true, false})
    {
        SCOPED_TRACE(fixed ? "fixed leg" : "floating leg");
        const Leg l = OurLeg(c);
        const PriceCall ours = fixed ? FixedPrice(l) : FloatingPrice(l);
        ASSERT_TRUE(ours.ok) << ours.error;
        const ql::Leg theirs = TheirLeg(c, fixed);
        const double expected = ql::CashFlows::accruedAmount(theirs, false, QlDate(c.valueDate));
        EXPECT_NEAR(ours.result.AccruedAmount, expected, kTolerance);
        EXPECT_GE(ours.result.AccruedAmount, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(QuantLib, LegAccrual, ::testing::ValuesIn(AccrualCases()), ByCaseName());

// A long first coupon from 10 January to 15 September 2024 (a Sunday: paid on the 16th),
// its quasi-coupon dates 15 March and 15 June (a Saturday: the 17th), settled in each of
// its three parts. The second part accrued nothing; in the third the floating leg's first
// part had no rate (from a period after it ended) and the fixed leg's second part was
// counted as a share of the third.
std::vector<TLegCase> LongFirstCouponAccrualCases()
{
    const TConventions act360q{3, Basis_Act_360, 3};
    const double effective = Serial(2024, 1, 10), maturity = Serial(2029, 3, 15), first = Serial(2024, 9, 15);
    return {
        {"FirstPart", effective, maturity, act360q, false, {}, Serial(2024, 2, 20), first},
        {"SecondPart", effective, maturity, act360q, false, {}, Serial(2024, 4, 20), first},
        {"SecondPartsLastDay", effective, maturity, act360q, false, {}, Serial(2024, 6, 14), first},
        {"FinalPart", effective, maturity, act360q, false, {}, Serial(2024, 7, 20), first},
        {"TwoDaysBeforeItsDate", effective, maturity, act360q, false, {}, Serial(2024, 9, 13), first},
    };
}

INSTANTIATE_TEST_SUITE_P(LongFirstCoupon, LegAccrual, ::testing::ValuesIn(LongFirstCouponAccrualCases()), ByCaseName());

// Every coupon row of the cash-flow maps: the accrual start, the payment date and the
// amount QuantLib's coupon has on the same schedule. Stubs accrue between adjusted dates,
// where their neighbours start or end; a maturity on a week-end is paid, and shown, on
// the day the convention moves it to.
std::vector<TLegCase> RowCases()
{
    return {
        // Built back from Friday 4 October 2030: a stub from Thursday 2 October 2025 to
        // Saturday the 4th, which following moves to Monday the 6th.
        {"BackwardStubEndingOnASaturday", Serial(2025, 10, 2), Serial(2030, 10, 4), {2, Basis_Act_360, 3}, false, {},
         Serial(2025, 10, 1)},
        // Built back from Sunday 16 September 2029: a stub to Saturday 16 March 2024, and
        // the final coupon paid on Monday the 17th.
        {"SundayMaturityModifiedFollowing", Serial(2024, 3, 15), Serial(2029, 9, 16), {3, Basis_Act_360, 2}, false, {},
         Serial(2024, 3, 14)},
        // Built forward from 18 January 2024: the last regular date, Saturday 18 April
        // 2026, starts a stub on Monday the 20th.
        {"ForwardStubStartingOnASaturday", Serial(2024, 1, 18), Serial(2026, 5, 5), {2, Basis_Act_365F, 3}, true, {},
         Serial(2024, 1, 17)},
        // The same stub to a maturity on Saturday 9 May 2026: it accrues to the Monday it
        // is paid on, as a regular final period does.
        {"ForwardStubToASaturdayMaturity", Serial(2024, 1, 18), Serial(2026, 5, 9), {2, Basis_Act_360, 3}, true, {},
         Serial(2024, 1, 17)},
        {"RegularLegWithHolidays", Serial(2024, 3, 15), Serial(2029, 3, 15), {3, Basis_30E_360, 3}, false,
         {Serial(2025, 6, 16), Serial(2026, 12, 15), Serial(2029, 3, 15)}, Serial(2024, 3, 14)},
        // Built forward from Friday 7 February 2025: the last annual date, Saturday 7
        // February 2026, moves onto the maturity, Monday the 9th; one period of 367 days.
        {"ForwardLastDateMovedOntoMaturity", Serial(2025, 2, 7), Serial(2026, 2, 9), {2, Basis_Act_365F, 1}, true, {},
         Serial(2025, 2, 7)},
        // Effective on Saturday 11 May 2024, built back from 1 June 2026: the stub to
        // Monday 3 June accrues 21 days from Monday the 13th.
        {"BackwardSaturdayEffective", Serial(2024, 5, 11), Serial(2026, 6, 1), {2, Basis_Act_360, 3}, false, {},
         Serial(2024, 5, 10)},
        // The same start, a first coupon date given, under preceding: from Friday the 10th.
        {"SaturdayEffectiveFirstStubPreceding", Serial(2024, 5, 11), Serial(2026, 6, 1), {4, Basis_30E_360, 2}, true, {},
         Serial(2024, 5, 9), Serial(2024, 7, 17)},
    };
}

class LegRowsAgainstQuantLib : public ::testing::TestWithParam<TLegCase>
{
};

TEST_P(LegRowsAgainstQuantLib, EveryCouponHasQuantLibsDatesAndAmount)
{
    const TLegCase& c = GetParam();
    for (bool fixed : {true, false})
    {
        SCOPED_TRACE(fixed ? "fixed leg" : "floating leg");
        const Leg l = OurLeg(c);
        Rows<TLegCashflowRow> rows(100);
        if (fixed)
            FixedCFM(l, rows);
        else
            FloatingCFM(l, rows);
        ASSERT_TRUE(rows.ok) << rows.error;
        const ql::Leg theirs = TheirLeg(c, fixed);
        ASSERT_EQ(static_cast<std::size_t>(rows.count), theirs.size());
        for (std::size_t i = 0; i < theirs.size(); ++i)
        {
            SCOPED_TRACE("coupon " + std::to_string(i + 1));
            const auto coupon = ql::ext::dynamic_pointer_cast<ql::Coupon>(theirs[i]);
            ASSERT_TRUE(coupon);
            const TLegCashflowRow& row = rows.storage[i];
            EXPECT_EQ(row.AccrualStart, coupon->accrualStartDate().serialNumber());
            EXPECT_EQ(row.PaymentDate, coupon->date().serialNumber());
            EXPECT_NEAR(row.CouponAmount, coupon->amount(), kTolerance);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(QuantLib, LegRowsAgainstQuantLib, ::testing::ValuesIn(RowCases()), ByCaseName());

// Settled in the final part of a long first coupon from 10 January 2024, every part fixed:
// the floating coupon pays its first part too, whose period ended a period before the
// settlement (17,075.00 for 22,708.33: that part had no rate).
INSTANTIATE_TEST_SUITE_P(LongFirstCoupon, LegRowsAgainstQuantLib,
                         ::testing::Values(TLegCase{"SettledInItsFinalPart", Serial(2024, 1, 10), Serial(2029, 3, 15), {3, Basis_Act_360, 3}, false, {}, Serial(2024, 7, 20), Serial(2024, 9, 15)}),
                         ByCaseName());

// ---------------------------------------------------------------------------------
// A floating leg paying its notional at both ends, valued before it starts: its value
// and its value of 1 bp (the leg valued again on its curve moved one basis point up and
// down, projection and discounting together) against QuantLib's leg on the same schedule
// with the notional paid out on the first period's start and repaid on the last
// payment date, valued on the same curves. On a week-end or holiday effective date the
// face value goes out on the day the first period starts: paid on the unadjusted date,
// the days between stood unhedged by any fixing and the value of 1 bp of a leg worth
// its margin came out up to half again too large.

// QuantLib's curve through one of ours: its discount factor at every day from the value
// date, log-linear between days, so every whole day's factor is ours.
ql::Handle<ql::YieldTermStructure> DailyCurve(const IRate& curve, double valueDate, double lastDate)
{
    std::vector<ql::Date> dates;
    std::vector<ql::DiscountFactor> factors;
    for (double d = valueDate; d <= lastDate; ++d)
    {
        dates.push_back(QlDate(d));
        factors.push_back(curve.DiscountFactor(CTamberDate(valueDate), CTamberDate(d)));
    }
    return ql::Handle<ql::YieldTermStructure>(
        ql::ext::make_shared<ql::InterpolatedDiscountCurve<ql::LogLinear>>(dates, factors, ql::Actual365Fixed()));
}

double TheirParFloaterValue(const TLegCase& c, const IRate& curve)
{
    const ql::Handle<ql::YieldTermStructure> handle = DailyCurve(curve, c.valueDate, c.maturity + 10.0);
    ql::Leg leg = TheirLeg(c, false, handle);
    const auto first = ql::ext::dynamic_pointer_cast<ql::Coupon>(leg.front());
    leg.push_back(ql::ext::make_shared<ql::SimpleCashFlow>(-kNotional, first->accrualStartDate()));
    leg.push_back(ql::ext::make_shared<ql::SimpleCashFlow>(kNotional, leg[leg.size() - 2]->date()));
    return ql::CashFlows::npv(leg, **handle, false, QlDate(c.valueDate), QlDate(c.valueDate));
}

std::vector<TLegCase> ParFloaterCases()
{
    return {
        {"WeekdayEffective", Serial(2024, 3, 15), Serial(2029, 3, 15), {2, Basis_Act_360, 2}, false, {},
         Serial(2024, 3, 11)},
        {"SaturdayEffectiveFollowing", Serial(2024, 3, 16), Serial(2029, 3, 15), {2, Basis_Act_360, 2}, false, {},
         Serial(2024, 3, 11)},
        {"SaturdayEffectivePrecedingForward", Serial(2024, 3, 16), Serial(2029, 3, 16), {4, Basis_30E_360, 2}, true,
         {}, Serial(2024, 3, 11)},
        // The reported shape: a short front stub, semi-annual, preceding, 30E/360, built
        // forward.
        {"SaturdayEffectiveShortFrontStubPreceding", Serial(2024, 3, 16), Serial(2029, 3, 20), {4, Basis_30E_360, 2},
         true, {}, Serial(2024, 3, 11), Serial(2024, 6, 20)},
        {"SundayEffectiveShortFrontStubModifiedFollowing", Serial(2024, 3, 17), Serial(2029, 5, 2),
         {3, Basis_Act_365F, 3}, true, {}, Serial(2024, 3, 11), Serial(2024, 5, 2)},
        {"GoodFridayEffective", Serial(2025, 4, 18), Serial(2030, 4, 18), {2, Basis_Act_360, 2}, false,
         kGoodFriday2025, Serial(2025, 4, 14)},
    };
}

class ParFloaterAgainstQuantLib : public ::testing::TestWithParam<TLegCase>
{
};

TEST_P(ParFloaterAgainstQuantLib, ValueAndValueOfABasisPointAgree)
{
    const TLegCase& c = GetParam();
    Leg l = OurLeg(c);
    l.notionalPayment = 3;
    const PriceCall ours = FloatingPrice(l, true, true);
    ASSERT_TRUE(ours.ok) << ours.error;

    const CZeroCurve& curve = dynamic_cast<const CZeroCurve&>(*l.discount);
    const double v0 = TheirParFloaterValue(c, curve);
    const double up = TheirParFloaterValue(c, CZeroCurve(curve, 1.0));
    const double down = TheirParFloaterValue(c, CZeroCurve(curve, -1.0));
    EXPECT_NEAR(ours.result.DirtyAmount, v0, kTolerance);
    // A value of 1 bp of some 0.6 per million: to a part in a million of the notional's.
    EXPECT_NEAR(ours.result.PVBP, (down - up) * 0.5, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(QuantLib, ParFloaterAgainstQuantLib, ::testing::ValuesIn(ParFloaterCases()), ByCaseName());

}  // namespace
