// The street-convention markets against QuantLib's BondFunctions on the same bond and
// settlement: clean price from a yield, accrued interest and yield from a clean price, to
// 1e-10 per 100. QuantLib discounts each flow over its year fraction from settlement at the
// market's compounding (simple interest where the market prices its last flow so), with the
// market's ex-coupon period; where a market rounds its quotes, QuantLib's figure is rounded
// the market's way before the comparison. Also short first periods that the module finds on
// coupon days that February clips, and yields near and below zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include <ql/cashflows/cashflows.hpp>
#include <ql/instruments/bonds/fixedratebond.hpp>
#include <ql/pricingengines/bond/bondfunctions.hpp>
#include <ql/settings.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/calendars/weekendsonly.hpp>
#include <ql/time/daycounters/actualactual.hpp>
#include <ql/time/daycounters/thirty360.hpp>
#include <ql/time/schedule.hpp>

#include <tovic/DaysBasis.h>

#include "BondTestSupport.h"

using namespace bondtest;
namespace ql = QuantLib;

namespace {

enum class EExCoupon { None, CalendarDays, BusinessDays };

// Each row restates one market's published convention in QuantLib's terms.
struct TQuantLibMarket {
    int32_t country;
    const char* code;
    ql::Frequency coupons;
    ql::Frequency compounding;
    bool thirty360; // 30E/360, else Actual/Actual ICMA
    EExCoupon exCoupon;
    int32_t exDays;
    bool simpleLastFlow; // simple interest when one flow is left
    int32_t cleanPlaces; // quote rounding (decimal places; -1 none)
    int32_t dirtyPlaces;
    int32_t accruedPlaces;
};

const TQuantLibMarket kMarkets[] = {
    {bond::Country_AT, "AT", ql::Annual, ql::Annual, false, EExCoupon::None, 0, false, -1, -1, -1},
    {bond::Country_AU, "AU", ql::Semiannual, ql::Semiannual, false, EExCoupon::CalendarDays, 7, true, 3, 3, 3},
    {bond::Country_BE, "BE", ql::Annual, ql::Annual, false, EExCoupon::None, 0, false, -1, -1, -1},
    {bond::Country_CH, "CH", ql::Annual, ql::Annual, true, EExCoupon::None, 0, false, -1, -1, -1},
    {bond::Country_DE, "DE", ql::Annual, ql::Annual, false, EExCoupon::None, 0, false, -1, -1, -1},
    {bond::Country_DK, "DK", ql::Annual, ql::Annual, false, EExCoupon::BusinessDays, 3, false, -1, -1, -1},
    {bond::Country_ES, "ES", ql::Annual, ql::Annual, false, EExCoupon::None, 0, false, -1, -1, -1},
    {bond::Country_FI, "FI", ql::Annual, ql::Annual, false, EExCoupon::None, 0, false, -1, -1, -1},
    {bond::Country_FR, "FR", ql::Annual, ql::Annual, false, EExCoupon::None, 0, false, -1, -1, -1},
    {bond::Country_IE, "IE", ql::Annual, ql::Annual, false, EExCoupon::None, 0, false, -1, -1, -1},
    {bond::Country_IT, "IT", ql::Semiannual, ql::Annual, false, EExCoupon::None, 0, false, -1, -1, -1},
    {bond::Country_NL, "NL", ql::Annual, ql::Annual, false, EExCoupon::None, 0, false, -1, -1, -1},
    {bond::Country_NZ, "NZ", ql::Semiannual, ql::Semiannual, false, EExCoupon::CalendarDays, 10, true, 3, 3, 3},
    {bond::Country_PT, "PT", ql::Annual, ql::Annual, false, EExCoupon::None, 0, false, -1, -1, -1},
    {bond::Country_SE, "SE", ql::Annual, ql::Annual, true, EExCoupon::BusinessDays, 5, true, 3, -1, -1},
    {bond::Country_GB, "GB", ql::Semiannual, ql::Semiannual, false, EExCoupon::BusinessDays, 7, false, -1, -1, -1},
    {bond::Country_US, "US", ql::Semiannual, ql::Semiannual, false, EExCoupon::None, 0, true, -1, -1, -1},
};

ql::Date QlDate(double serial) { return ql::Date(static_cast<ql::Date::serial_type>(serial)); }

// Half away from zero to `places` decimals, the markets' rounding; -1 leaves x as it is.
double RoundTo(double x, int32_t places)
{
    if (places < 0)
        return x;
    const double scale = std::pow(10.0, places);
    return std::round(x * scale) / scale;
}

struct TQuantLibBond {
    ql::Schedule schedule;
    ql::DayCounter dayCounter;
    ql::FixedRateBond bond;
};

TQuantLibBond MakeQuantLibBond(const TQuantLibMarket& m, const TMarketBond& b)
{
    const ql::Schedule schedule(QlDate(b.dated), QlDate(b.maturity), ql::Period(m.coupons), ql::NullCalendar(),
                                ql::Unadjusted, ql::Unadjusted, ql::DateGeneration::Backward, false);
    const ql::DayCounter dc = m.thirty360 ? ql::DayCounter(ql::Thirty360(ql::Thirty360::European))
                                          : ql::DayCounter(ql::ActualActual(ql::ActualActual::ISMA, schedule));
    ql::Period exPeriod;
    ql::Calendar exCalendar = ql::NullCalendar();
    ql::BusinessDayConvention exConvention = ql::Unadjusted;
    if (m.exCoupon == EExCoupon::CalendarDays) {
        exPeriod = ql::Period(m.exDays, ql::Days);
    } else if (m.exCoupon == EExCoupon::BusinessDays) {
        exPeriod = ql::Period(m.exDays, ql::Days);
        exCalendar = ql::WeekendsOnly();
        exConvention = ql::Preceding;
    }
    return {schedule, dc,
            ql::FixedRateBond(0, 100.0, schedule, {b.couponRate}, dc, ql::Unadjusted, 100.0, ql::Date(),
                              ql::NullCalendar(), exPeriod, exCalendar, exConvention, false)};
}

const TQuantLibMarket& MarketRow(int32_t country)
{
    return *std::find_if(std::begin(kMarkets), std::end(kMarkets),
                         [country](const TQuantLibMarket& m) { return m.country == country; });
}

// QuantLib's bond of a market's bond, valued at its settlement.
TQuantLibBond QuantLibBondAtSettlement(const TQuantLibMarket& m, const TMarketBond& b)
{
    ql::Settings::instance().evaluationDate() = QlDate(b.settlement);
    return MakeQuantLibBond(m, b);
}

// QuantLib's compounding for the flows left at settlement.
ql::Compounding CompoundingAt(const TQuantLibMarket& m, const ql::FixedRateBond& bond, const ql::Date& settlement)
{
    if (!m.simpleLastFlow)
        return ql::Compounded;
    ql::Size paying = 0;
    ql::Date last;
    for (const auto& cf : bond.cashflows())
        if (!cf->hasOccurred(settlement, false) && !cf->tradingExCoupon(settlement) && cf->date() != last) {
            ++paying;
            last = cf->date();
        }
    return paying == 1 ? ql::Simple : ql::Compounded;
}

} // namespace

TEST(QuantLibOracle, StreetConventionMarketsMatchBondFunctions)
{
    for (const TQuantLibMarket& m : kMarkets) {
        for (const TSettlement& s : kSettlements) {
            const TMarketBond b = TenYearBond(m.country, m.coupons == ql::Annual ? s.annual : s.semiAnnual);
            const double yield = 0.0431;
            SCOPED_TRACE(std::string(m.code) + " at " + std::to_string(static_cast<int>(b.settlement)));

            const ql::Date settlement = QlDate(b.settlement);
            ql::Settings::instance().evaluationDate() = settlement;
            const TQuantLibBond q = MakeQuantLibBond(m, b);
            const ql::Compounding compounding = CompoundingAt(m, q.bond, settlement);
            const ql::InterestRate rate(yield, q.dayCounter, compounding, m.compounding);
            const double qlAccrued = ql::BondFunctions::accruedAmount(q.bond, settlement);
            const double qlDirty = ql::BondFunctions::dirtyPrice(q.bond, rate, settlement);

            const TCall<TPriceVector> price = MarketPrice(b, yield);
            ASSERT_TRUE(price.ok) << price.error;
            EXPECT_NEAR(RoundTo(qlAccrued, m.accruedPlaces), price.figures[bond::Price_Accrued], 1e-10);
            // The market's clean price is its dirty price less the unrounded accrued interest,
            // rounded once.
            EXPECT_NEAR(RoundTo(qlDirty - qlAccrued, m.cleanPlaces), price.figures[bond::Price_Clean], 1e-10);

            // The yield of a clean price: the market's dirty price (clean plus accrued, rounded
            // where the market rounds it) is QuantLib's target.
            const double clean = 99.125;
            const TCall<TPriceVector> solved = MarketYield(b, clean);
            ASSERT_TRUE(solved.ok) << solved.error;
            const double target = RoundTo(clean + qlAccrued, m.dirtyPlaces);
            const double qlYield = ql::BondFunctions::yield(q.bond, target, q.dayCounter, compounding, m.compounding,
                                                            settlement, 1e-14, 100, 0.05, ql::Bond::Price::Dirty);
            EXPECT_NEAR(qlYield, solved.figures[bond::Price_Yield], 1e-10);
        }
    }
}

// A short first period the module finds itself, its coupon day clipped by February on the
// way back from the maturity: QuantLib's backward schedule steps whole periods from the
// maturity, and its accrued interest and prices are the module's, to 1e-10 per 100.
TEST(QuantLibOracle, ShortFirstPeriodsOnClippedCouponDaysMatchBondFunctions)
{
    struct TCase {
        int32_t country;
        double settlement, dated, maturity, coupon, yield;
    } cases[] = {
        {bond::Country_US, 45811, 45777, 47360, 0.05, 0.05}, // 30 April 2025 to 30 August 2029
        {bond::Country_IT, 44772, 44681, 51012, 0.11724, 0.0442}, // 30 April 2022 to 30 August 2039
        {bond::Country_GB, Serial(2027, 5, 20), Serial(2027, 4, 29), Serial(2031, 8, 29), 0.04, 0.035},
        {bond::Country_US, Serial(2026, 6, 1), Serial(2026, 5, 29), Serial(2030, 8, 29), 0.025, -0.004},
    };
    for (const TCase& c : cases) {
        const TQuantLibMarket& m = MarketRow(c.country);
        SCOPED_TRACE(m.code);
        const TMarketBond b = MarketBond(c.country, c.settlement, c.dated, c.maturity, c.coupon);
        const TQuantLibBond q = QuantLibBondAtSettlement(m, b);
        const ql::Date settlement = QlDate(b.settlement);
        const ql::InterestRate rate(c.yield, q.dayCounter, CompoundingAt(m, q.bond, settlement), m.compounding);
        const double qlAccrued = ql::BondFunctions::accruedAmount(q.bond, settlement);
        const double qlDirty = ql::BondFunctions::dirtyPrice(q.bond, rate, settlement);

        const TCall<TPriceVector> price = MarketPrice(b, c.yield);
        ASSERT_TRUE(price.ok) << price.error;
        EXPECT_NEAR(qlAccrued, price.figures[bond::Price_Accrued], 1e-10);
        EXPECT_NEAR(qlDirty - qlAccrued, price.figures[bond::Price_Clean], 1e-10);
    }
}

// Low and negative yields: QuantLib's yield of the market's dirty price is the module's.
TEST(QuantLibOracle, LowAndNegativeYieldsMatchBondFunctions)
{
    struct TCase {
        int32_t country;
        double clean, settlement, dated, maturity, coupon;
    } cases[] = {
        {bond::Country_DE, 145.82524927184656, 45378, 45351, 52656, 0.02179},
        {bond::Country_CH, 127.39536331141531, 45448, 44625, 46909, 0.07014},
        {bond::Country_AT, 102.46748686929791, 43878, 43147, 49356, 0.0},
        {bond::Country_GB, 112.5, Serial(2027, 6, 10), Serial(2024, 3, 15), Serial(2034, 3, 15), 0.0},
    };
    for (const TCase& c : cases) {
        const TQuantLibMarket& m = MarketRow(c.country);
        SCOPED_TRACE(m.code);
        const TMarketBond b = MarketBond(c.country, c.settlement, c.dated, c.maturity, c.coupon);
        const TQuantLibBond q = QuantLibBondAtSettlement(m, b);
        const ql::Date settlement = QlDate(b.settlement);
        const double dirty = c.clean + ql::BondFunctions::accruedAmount(q.bond, settlement);
        const double qlYield = ql::BondFunctions::yield(q.bond, dirty, q.dayCounter, ql::Compounded, m.compounding,
                                                        settlement, 1e-15, 100, 0.02, ql::Bond::Price::Dirty);
        const TCall<TPriceVector> solved = MarketYield(b, c.clean);
        ASSERT_TRUE(solved.ok) << solved.error;
        EXPECT_NEAR(qlYield, solved.figures[bond::Price_Yield], 1e-12);
    }
}

// Generic bonds with a long first coupon of one and a half, two and a half and three and a
// half periods (semi-annual, 5%, Act/Act ICMA) against QuantLib's fixed-rate bond with the
// same first coupon date, whose day counter splits the coupon at its quasi-coupon dates:
// the accrued interest, the clean price from a yield and the modified duration at every
// eleventh day through the stub and past its coupon, to 1e-10 per 100 (1e-9 for the
// duration). In the quasi periods after the first the accrued interest was 0, and before
// the last two of a longer stub the price paid a quasi period's coupon and priced every
// later one as the whole stub's (a clean price of 138.15 for QuantLib's 103.71 on the
// dated date of the stub of two and a half periods).
TEST(QuantLibOracle, LongFirstCouponsMatchBondFunctionsThroughTheStub)
{
    const double firstCoupon = Serial(2025, 9, 15), maturity = Serial(2030, 9, 15);
    const double yield = 0.043;
    struct TStub {
        const char* name;
        double dated;
    } const stubs[] = {
        {"1.5 periods", Serial(2024, 12, 12)},
        {"2.5 periods", Serial(2024, 6, 12)},
        {"3.5 periods", Serial(2023, 12, 12)},
    };
    const ql::ActualActual icma(ql::ActualActual::ISMA);
    for (const TStub& stub : stubs) {
        SCOPED_TRACE(stub.name);
        const ql::Schedule schedule(QlDate(stub.dated), QlDate(maturity), ql::Period(ql::Semiannual),
                                    ql::NullCalendar(), ql::Unadjusted, ql::Unadjusted, ql::DateGeneration::Backward,
                                    false, QlDate(firstCoupon));
        const ql::FixedRateBond qlBond(0, 100.0, schedule, {0.05}, icma);
        int checked = 0;
        for (double s = stub.dated; s < firstCoupon + 60.0; s += 11.0, ++checked) {
            SCOPED_TRACE(CTamberDate(s).ToText());
            const ql::Date settlement = QlDate(s);
            ql::Settings::instance().evaluationDate() = settlement;
            const ql::InterestRate rate(yield, icma, ql::Compounded, ql::Semiannual);
            const double qlAccrued = ql::BondFunctions::accruedAmount(qlBond, settlement);
            const double qlClean = ql::BondFunctions::cleanPrice(qlBond, rate, settlement);
            const double qlDuration = ql::BondFunctions::duration(qlBond, rate, ql::Duration::Modified, settlement);

            TGenericBond b;
            b.settlement = s;
            b.dated = stub.dated;
            b.firstCoupon = firstCoupon;
            b.maturity = maturity;
            b.Basis(Basis_Act_Act_ICMA);
            const TCall<TPriceVector> price = GenericPrice(b, yield);
            ASSERT_TRUE(price.ok) << price.error;
            EXPECT_NEAR(qlAccrued, price.figures[bond::Price_Accrued], 1e-10);
            EXPECT_NEAR(qlClean, price.figures[bond::Price_Clean], 1e-10);
            EXPECT_NEAR(qlDuration, price.figures[bond::Price_ModifiedDuration], 1e-9);
        }
        EXPECT_GT(checked, 30);
    }
}
