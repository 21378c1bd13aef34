// The standard floating-rate note against QuantLib's FloatingRateBond on the same
// schedule, index fixings and curves: clean price, dirty price and accrued interest per
// 100 to 1e-8, on a reset date and mid-period, with and without a quoted margin and a
// discount margin. QuantLib projects each coupon (par coupons: the forward over the
// coupon's own accrual period, Act/360, no fixing lag) and discounts to the payment dates;
// the discount margin is a spread on the annually compounded Act/365 zero rate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ql/cashflows/couponpricer.hpp>
#include <ql/cashflows/iborcoupon.hpp>
#include <ql/currencies/europe.hpp>
#include <ql/indexes/iborindex.hpp>
#include <ql/instruments/bonds/floatingratebond.hpp>
#include <ql/math/interpolations/linearinterpolation.hpp>
#include <ql/pricingengines/bond/discountingbondengine.hpp>
#include <ql/quotes/simplequote.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/yield/discountcurve.hpp>
#include <ql/termstructures/yield/flatforward.hpp>
#include <ql/termstructures/yield/zerospreadedtermstructure.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual360.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>
#include <ql/time/schedule.hpp>

#include "FRNTestSupport.h"

using namespace frntest;
namespace ql = QuantLib;

namespace {

ql::Date QlDate(double serial) { return ql::Date(static_cast<ql::Date::serial_type>(serial)); }

// The curve both sides value on: a flat annually compounded Act/365 rate, or discount
// factors linear in days between nodes (the zero curve's InterpMethod 2).
struct TCurve {
    const char* name;
    double flat; // 0: the node curve
};

struct TQuantLibCurves {
    ql::Handle<ql::YieldTermStructure> forecast;
    ql::Handle<ql::YieldTermStructure> discount;
};

// Nodes of the sloped curve, in days from the valuation date, and their zero rates.
const std::vector<std::pair<int, double>> kNodes = {{0, 0.030}, {400, 0.034}, {1100, 0.041}, {2000, 0.047}};

bond::RatePtr OurCurve(const TCurve& c, double valuation)
{
    if (c.flat != 0.0)
        return FlatRate(c.flat);
    std::vector<std::pair<double, double>> rows;
    for (const auto& n : kNodes)
        rows.emplace_back(valuation + n.first, n.second);
    const boost::shared_ptr<CZeroCurve> curve = ZeroCurve(valuation, rows);
    curve->SetInterpolateDiscountFactors(true);
    return curve;
}

TQuantLibCurves TheirCurves(const TCurve& c, double valuation, double marginBasisPoints)
{
    const ql::Date today = QlDate(valuation);
    ql::ext::shared_ptr<ql::YieldTermStructure> base;
    if (c.flat != 0.0) {
        base = ql::ext::make_shared<ql::FlatForward>(today, c.flat, ql::Actual365Fixed(), ql::Compounded, ql::Annual);
    } else {
        std::vector<ql::Date> dates;
        std::vector<ql::DiscountFactor> factors;
        for (const auto& n : kNodes) {
            dates.push_back(today + n.first);
            factors.push_back(std::pow(1.0 + n.second, -n.first / 365.0));
        }
        base = ql::ext::make_shared<ql::InterpolatedDiscountCurve<ql::Linear>>(dates, factors, ql::Actual365Fixed());
    }
    TQuantLibCurves curves;
    curves.forecast = ql::Handle<ql::YieldTermStructure>(base);
    curves.discount = ql::Handle<ql::YieldTermStructure>(ql::ext::make_shared<ql::ZeroSpreadedTermStructure>(
        curves.forecast, ql::Handle<ql::Quote>(ql::ext::make_shared<ql::SimpleQuote>(marginBasisPoints * 1e-4)),
        ql::Compounded, ql::Annual, ql::Actual365Fixed()));
    return curves;
}

} // namespace

TEST(FRNQuantLibOracle, StandardNoteMatchesFloatingRateBond)
{
    ql::IborCoupon::Settings::instance().createAtParCoupons();
    const TCurve curves[] = {{"flat 4%", 0.04}, {"sloped", 0.0}};
    const struct {
        const char* name;
        double valuation;
    } dates[] = {{"on a reset date", Serial(2026, 6, 15)},
                 {"mid-period", Serial(2026, 7, 10)},
                 {"in the last period", Serial(2029, 1, 2)}};
    const struct {
        double quoted;
        double discount;
    } margins[] = {{0.0, 0.0}, {50.0, 0.0}, {25.0, 35.0}, {0.0, -20.0}};
    for (const TCurve& c : curves)
        for (const auto& d : dates)
            for (const auto& m : margins) {
                // The node curve's shift by the margin moves its nodes, not its interpolated
                // factors: only the flat curve is compared with a discount margin.
                if (c.flat == 0.0 && m.discount != 0.0)
                    continue;
                SCOPED_TRACE(std::string(c.name) + ", " + d.name + ", quoted " + std::to_string(m.quoted) +
                             " bp, discount " + std::to_string(m.discount) + " bp");
                TStandardNote n;
                n.valuation = n.settlement = d.valuation;
                n.forecast = n.discount = OurCurve(c, d.valuation);
                n.quotedMargin = m.quoted;
                n.lastReset = 0.0391;

                const ql::Date today = QlDate(d.valuation);
                ql::Settings::instance().evaluationDate() = today;
                const TQuantLibCurves q = TheirCurves(c, d.valuation, m.discount);
                auto index = ql::ext::make_shared<ql::IborIndex>("QV3M", ql::Period(3, ql::Months), 0,
                                                                 ql::EURCurrency(), ql::NullCalendar(), ql::Unadjusted,
                                                                 false, ql::Actual360(), q.forecast);
                const ql::Schedule schedule(QlDate(n.effective), QlDate(n.maturity), ql::Period(ql::Quarterly),
                                            ql::NullCalendar(), ql::Unadjusted, ql::Unadjusted,
                                            ql::DateGeneration::Backward, false);
                // The running period's rate is the last reset rate.
                for (std::size_t k = 0; k + 1 < schedule.size(); ++k)
                    if (schedule[k] <= today && today < schedule[k + 1])
                        index->addFixing(schedule[k], n.lastReset);
                ql::FloatingRateBond qlNote(0, 100.0, schedule, index, ql::Actual360(), ql::Unadjusted, 0, {1.0},
                                            {m.quoted * 1e-4});
                ql::setCouponPricer(qlNote.cashflows(), ql::ext::make_shared<ql::BlackIborCouponPricer>());
                qlNote.setPricingEngine(ql::ext::make_shared<ql::DiscountingBondEngine>(q.discount));

                for (int32_t model : {1, 2}) {
                    // The iterative chain discounts at the coupons' own rates: on one curve
                    // it is the curve's discounting only at a zero discount margin.
                    if (model == 2 && m.discount != 0.0)
                        continue;
                    SCOPED_TRACE("model " + std::to_string(model));
                    n.model = model;
                    const TCall<TPriceVector> ours = StandardPrice(n, m.discount);
                    ASSERT_TRUE(ours.ok) << ours.error;
                    EXPECT_NEAR(qlNote.cleanPrice(), ours.figures[bond::Price_Clean], 1e-8);
                    EXPECT_NEAR(qlNote.dirtyPrice(), ours.figures[bond::Price_Dirty], 1e-8);
                    EXPECT_NEAR(qlNote.accruedAmount(), ours.figures[bond::Price_Accrued], 1e-8);
                }
            }
}
