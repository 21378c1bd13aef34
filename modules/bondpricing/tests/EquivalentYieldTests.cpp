// The equivalent yields: each one, put back into its own formula written here, gives the
// bond's dirty price again; the one at the bond's own compounding is its quoted yield.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BondTestSupport.h"

using namespace bondtest;

namespace {

// A 4.25% gilt from 15 March 2024 to 15 March 2034 on 10 June 2027, with a holiday on its
// September 2027 dividend date.
TMarketBond Gilt(double settlement)
{
    TMarketBond b = TenYearBond(bond::Country_GB, settlement);
    b.holidays->Add(Serial(2027, 9, 15));
    return b;
}

struct TFlow {
    double amount;
    double periods; // to the scheduled date, from settlement
    double paidPeriods; // to the payment date
    double paidDays; // actual days to the payment date
};

// The next business day on or after a date: Saturday and Sunday, and the holidays, are not.
double PaymentDay(double serial, const CDateVector& holidays)
{
    for (;;) {
        const int w = WeekDayOfSerial(static_cast<int32_t>(serial)); // 1 Sunday .. 7 Saturday
        if (w != 1 && w != 7 && !holidays.Exists(CTamberDate(serial)))
            return serial;
        serial += 1.0;
    }
}

// The gilt's flows after settlement: dividends on 15 March and 15 September.
std::vector<TFlow> GiltFlows(const TMarketBond& b)
{
    std::vector<double> dates;
    for (int32_t y = 2024; y <= 2034; ++y)
        for (int32_t m : {3, 9})
            if (Serial(y, m, 15) <= b.maturity)
                dates.push_back(Serial(y, m, 15));
    std::vector<TFlow> flows;
    double x = 0.0;
    for (std::size_t k = 1; k < dates.size(); ++k) {
        if (dates[k] <= b.settlement)
            continue;
        const double period = dates[k] - dates[k - 1];
        if (flows.empty())
            x = (dates[k] - b.settlement) / period;
        const double periods = x + static_cast<double>(flows.size());
        const double paid = PaymentDay(dates[k], *b.holidays);
        const double amount = 2.125 + (dates[k] == b.maturity ? 100.0 : 0.0);
        flows.push_back({amount, periods, periods + (paid - dates[k]) / period, paid - b.settlement});
    }
    return flows;
}

double Compounded(const std::vector<TFlow>& flows, double y, double m, bool toPayment)
{
    double p = 0.0;
    for (const TFlow& f : flows)
        p += f.amount * std::pow(1.0 + y / m, -m * (toPayment ? f.paidPeriods : f.periods) / 2.0);
    return p;
}

double MoneyMarket(const std::vector<TFlow>& flows, double y, double basis)
{
    double p = 0.0;
    for (const TFlow& f : flows)
        p += f.amount / (1.0 + y * f.paidDays / basis);
    return p;
}

} // namespace

TEST(EquivalentYields, EachYieldGivesTheDirtyPriceBackInItsFormula)
{
    const TMarketBond b = Gilt(Serial(2027, 6, 10));
    const double quoted = 0.0431;
    const TCall<TYieldVector> e = MarketEquivalentYields(b, bond::PriceMethod_Yield, quoted);
    ASSERT_TRUE(e.ok) << e.error;
    const TCall<TPriceVector> p = MarketPrice(b, quoted);
    ASSERT_TRUE(p.ok) << p.error;
    const double dirty = p.figures[bond::Price_Dirty];
    const double clean = p.figures[bond::Price_Clean];
    const std::vector<TFlow> flows = GiltFlows(b);
    ASSERT_EQ(14u, flows.size());
    const double x = flows.front().periods;
    const auto& y = e.figures;

    EXPECT_EQ(quoted, y[bond::Yield_Quoted]);
    EXPECT_NEAR(quoted, y[bond::Yield_SemiAnnual], 1e-12); // the gilt's own compounding
    EXPECT_NEAR(dirty, Compounded(flows, y[bond::Yield_Annual], 1.0, false), 1e-9);
    EXPECT_NEAR(dirty, Compounded(flows, y[bond::Yield_SemiAnnual], 2.0, false), 1e-9);
    EXPECT_NEAR(dirty, Compounded(flows, y[bond::Yield_Quarterly], 4.0, false), 1e-9);
    EXPECT_NEAR(dirty, Compounded(flows, y[bond::Yield_Monthly], 12.0, false), 1e-9);
    EXPECT_NEAR(dirty, Compounded(flows, y[bond::Yield_True], 2.0, true), 1e-9);
    EXPECT_LT(y[bond::Yield_True], quoted); // paid later than scheduled: less yield for the price
    EXPECT_NEAR(quoted, y[bond::Yield_USStreet], 1e-12);
    // The broken period on simple interest: the flows discounted to the next dividend date,
    // then over x periods at y/2 simple.
    double atNext = 0.0;
    for (const TFlow& f : flows)
        atNext += f.amount * std::pow(1.0 + y[bond::Yield_USTreasury] / 2.0, -(f.periods - x));
    EXPECT_NEAR(dirty, atNext / (1.0 + x * y[bond::Yield_USTreasury] / 2.0), 1e-9);
    const double years = (b.maturity - b.settlement) / 365.0;
    EXPECT_NEAR((4.25 + (100.0 - clean) / years) / clean, y[bond::Yield_JGBSimple], 1e-14);
    EXPECT_NEAR(dirty, MoneyMarket(flows, y[bond::Yield_MoneyMarket360], 360.0), 1e-9);
    EXPECT_NEAR(dirty, MoneyMarket(flows, y[bond::Yield_MoneyMarket365], 365.0), 1e-9);

    // The same vector from the clean price.
    const TCall<TYieldVector> fromPrice = MarketEquivalentYields(b, bond::PriceMethod_CleanPrice, clean);
    ASSERT_TRUE(fromPrice.ok) << fromPrice.error;
    for (int32_t k = 0; k < bond::kEquivalentYieldCount; ++k)
        EXPECT_NEAR(y[k], fromPrice.figures[k], 1e-11) << "place " << k;
}

// With one flow left the street and Treasury yields are the same simple rate, and the money
// market yields are that flow's simple rate over actual days.
TEST(EquivalentYields, FinalPeriodYieldsAreSimpleRates)
{
    TMarketBond b = Gilt(Serial(2033, 11, 10));
    b.country = bond::Country_US;
    const TCall<TPriceVector> p = MarketYield(b, 99.875);
    ASSERT_TRUE(p.ok) << p.error;
    const TCall<TYieldVector> e = MarketEquivalentYields(b, bond::PriceMethod_CleanPrice, 99.875);
    ASSERT_TRUE(e.ok) << e.error;
    const double dirty = p.figures[bond::Price_Dirty];
    // 15 Sep 2033 to 15 Mar 2034: 181 days, 125 of them left; 15 March 2034 is a Wednesday.
    const double growth = 102.125 / dirty - 1.0;
    EXPECT_NEAR(growth / (125.0 / 181.0 / 2.0), e.figures[bond::Yield_USStreet], 1e-12);
    EXPECT_NEAR(e.figures[bond::Yield_USStreet], e.figures[bond::Yield_USTreasury], 1e-12);
    EXPECT_NEAR(e.figures[bond::Yield_USStreet], e.figures[bond::Yield_Quoted], 1e-12);
    EXPECT_NEAR(growth * 360.0 / 125.0, e.figures[bond::Yield_MoneyMarket360], 1e-12);
    EXPECT_NEAR(growth * 365.0 / 125.0, e.figures[bond::Yield_MoneyMarket365], 1e-12);
}

TEST(EquivalentYields, PriceMethodMustBeOneOrTwo)
{
    for (int32_t method : {0, 3, -1}) {
        const TCall<TYieldVector> e = MarketEquivalentYields(Gilt(Serial(2027, 6, 10)), method, 99.0);
        EXPECT_FALSE(e.ok);
        EXPECT_EQ("Error - the PriceMethod value must be either 1 or 2", e.error);
    }
    TGenericBond g;
    g.settlement = Serial(2027, 6, 10);
    g.dated = Serial(2024, 3, 15);
    g.maturity = Serial(2034, 3, 15);
    const TCall<TYieldVector> e = GenericEquivalentYields(g, 5, 99.0);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ("Error - the PriceMethod value must be either 1 or 2", e.error);
}
