#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include <tovic/TamberError.h>

#include "BlackTestSupport.h"
#include "barrier/BarrierCCFModel.h"

using namespace korrint;

namespace {

using namespace blacktest;

const CTamberDate kPricing(2021, 1, 15);

// What each style pays at a fixing f, written from its definition: the calls pay f - K
// and the puts K - f while the optlet is alive.
double StylePayoff(int style, double f, double k, double l, double u)
{
    bool alive = false, call = true;
    switch (style) {
    case 0: alive = f <= u; break;
    case 1: alive = f >= u; break;
    case 9: alive = f <= l && f < u; break;
    case 10: alive = f > l && f >= u; break;
    case 2: alive = f > u; break;
    case 3: alive = f < u; break;
    case 4: alive = f <= u; call = false; break;
    case 5: alive = f >= u; call = false; break;
    case 13: alive = f <= l && f < u; call = false; break;
    case 14: alive = f > l && f >= u; call = false; break;
    case 6: alive = f > u; call = false; break;
    case 7: alive = f < u; call = false; break;
    case 8: alive = f <= l || f >= u; break;
    case 11: alive = l < f && f < u; break;
    case 12: alive = f <= l || f >= u; call = false; break;
    case 15: alive = l < f && f < u; call = false; break;
    }
    const double payoff = call ? f - k : k - f;
    return alive ? std::max(payoff, 0.0) : 0.0;
}

// The discounted expectation of the payoff over the lognormal law of the fixing, by
// Simpson's rule in the normal variable, split where the payoff has a kink or a jump.
double IntegratedValue(int style, double f, double k, double l, double u, double sigma, double t, double discount)
{
    const double sd = sigma * std::sqrt(t);
    auto fixing = [&](double z) { return f * std::exp(sd * z - 0.5 * sd * sd); };
    std::vector<double> cuts = {-12.0, 12.0};
    for (double level : {k, l, u})
        if (level > 0.0) {
            const double z = (std::log(level / f) + 0.5 * sd * sd) / sd;
            if (z > -12.0 && z < 12.0)
                cuts.push_back(z);
        }
    std::sort(cuts.begin(), cuts.end());
    double sum = 0.0;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double a = cuts[i], b = cuts[i + 1];
        if (b - a < 1e-14)
            continue;
        const int n = 4000;
        const double h = (b - a) / n;
        // Read just inside the piece at its ends, so a jump at a cut takes the piece's side.
        auto g = [&](double z) {
            const double zz = std::min(std::max(z, a + 1e-12), b - 1e-12);
            return StylePayoff(style, fixing(zz), k, l, u) * Density(z);
        };
        double s = g(a) + g(b);
        for (int j = 1; j < n; ++j)
            s += g(a + j * h) * (j % 2 ? 4.0 : 2.0);
        sum += s * h / 3.0;
    }
    return discount * sum;
}

struct TLevels {
    double forward, strike, lower, upper;
};

// Valid levels for each style.
TLevels LevelsOf(int style)
{
    if (style <= 3)
        return {0.035, 0.03, 0.0, 0.045};
    if (style <= 7)
        return {0.035, 0.04, 0.0, 0.03};
    if (style == 8 || style == 11)
        return {0.035, 0.02, 0.03, 0.045};
    if (style == 9 || style == 10)
        return {0.035, 0.02, 0.03, 0.045};
    if (style == 12 || style == 15)
        return {0.03, 0.045, 0.02, 0.035};
    return {0.03, 0.04, 0.028, 0.035};
}

struct TBarrierFixture {
    TOptionParts parts;
    boost::shared_ptr<CZeroCurve> curve = MakeZeroCurve(kPricing, {0.02, 0.025, 0.03, 0.032});
    boost::shared_ptr<CBarrierCCFModel> model;
    boost::shared_ptr<CVanillaOption> option;

    TBarrierFixture(int style, const TLevels& levels, double sigma, bool atEnd = true, double fixing = 0.0)
    {
        parts.Forecast = boost::make_shared<CFlatForwardCurve>(levels.forward);
        parts.Discount = curve;
        parts.PastFixings = boost::make_shared<CRate>(fixing);
        parts.Volatility = boost::make_shared<CRate>(sigma);
        model.reset(new CBarrierCCFModel(style, boost::make_shared<CRate>(levels.lower),
                                         boost::make_shared<CRate>(levels.upper)));
        model->SetPaymentAtPeriodEnd(atEnd);
        option = parts.Make(model, false, kPricing, levels.strike);
    }
    // The optlet reset `reset` days after the pricing date, its period starting two days
    // later and running a quarter.
    COptionResultSet Value(int reset)
    {
        const CTamberDate r(kPricing.GetSerial() + reset);
        COptionResultSet out;
        model->Calculate(out, *option, kPricing, r, CTamberDate(r.GetSerial() + 2), End(reset));
        return out;
    }
    static CTamberDate End(int reset) { return CTamberDate(kPricing.GetSerial() + reset + 93); }
};

TEST(BarrierCCFModel, EachStyleIsItsPayoffIntegratedOverTheLognormalFixing)
{
    const struct {
        int reset;
        double sigma;
    } optlets[] = {{90, 0.2}, {365, 0.3}, {1095, 0.25}};
    for (int style = 0; style < 16; ++style) {
        const TLevels lv = LevelsOf(style);
        for (const auto& o : optlets) {
            SCOPED_TRACE(::testing::Message() << "style " << style << " reset " << o.reset);
            TBarrierFixture f(style, lv, o.sigma);
            const COptionResultSet out = f.Value(o.reset);
            const double t = o.reset / 365.0;
            const double discount = f.curve->DiscountFactor(kPricing, TBarrierFixture::End(o.reset));
            const double want
                = IntegratedValue(style, lv.forward, lv.strike, lv.lower, lv.upper, o.sigma, t, discount);
            ASSERT_GT(want, 1e-6);
            EXPECT_LT(Relative(out.Get(0), want), 1e-6) << out.Get(0) << " vs " << want;

            // The greeks are the replication's: central differences of its value.
            const double hf = 1e-5 * lv.forward, hs = 1e-6;
            auto moved = [&](double df, double ds) {
                TLevels m = lv;
                m.forward += df;
                TBarrierFixture g(style, m, o.sigma + ds);
                return g.Value(o.reset).Get(0);
            };
            const double delta = (moved(hf, 0) - moved(-hf, 0)) / (2 * hf);
            const double vega = (moved(0, hs) - moved(0, -hs)) / (2 * hs);
            EXPECT_NEAR(out.Get(1), delta, 1e-6 * std::max(1.0, std::fabs(delta)));
            EXPECT_NEAR(out.Get(5), vega, 1e-6 * std::max(1.0, std::fabs(vega)));
        }
    }
}

// Styles whose live regions split every fixing between them: a knock-in and its
// knock-out; alive at or below the lower level (9, 13), at or above the upper (10, 14) and
// between the two (11, 15).
TEST(BarrierCCFModel, KnockInAndKnockOutMakeThePlainOptlet)
{
    const std::vector<std::vector<int>> sets = {{0, 1},  {3, 2},       {4, 5},  {7, 6},
                                                {8, 11}, {9, 10, 11}, {12, 15}, {13, 14, 15}};
    for (const std::vector<int>& set : sets) {
        SCOPED_TRACE(::testing::Message() << "styles " << set[0] << " to " << set.back());
        const TLevels lv = LevelsOf(set.back());
        const int reset = 400;
        double sum = 0.0, discount = 0.0;
        for (int style : set) {
            TBarrierFixture f(style, lv, 0.25);
            const double value = f.Value(reset).Get(0);
            EXPECT_GT(value, 1e-6) << style;
            sum += value;
            discount = f.curve->DiscountFactor(kPricing, TBarrierFixture::End(reset));
        }
        const bool call = set[0] <= 3 || set[0] == 8 || set[0] == 9;
        EXPECT_LT(Relative(sum, Black(call, lv.forward, lv.strike, 0.25, reset / 365.0, discount)), 1e-10);
    }
}

TEST(BarrierCCFModel, AFixedRatePaysWhatTheStyleDoesAtThatFixing)
{
    // Fixings below, between and above the levels; each style's own levels.
    const double fixings[] = {0.005, 0.025, 0.0325, 0.038, 0.05};
    for (bool atEnd : {true, false}) {
        for (int style = 0; style < 16; ++style) {
            const TLevels lv = LevelsOf(style);
            for (double fixing : fixings) {
                SCOPED_TRACE(::testing::Message() << "style " << style << " fixing " << fixing << " atEnd " << atEnd);
                TBarrierFixture f(style, lv, 0.2, atEnd, fixing);
                // Reset three days ago; paying at the start, the period starts tomorrow.
                const CTamberDate reset(kPricing.GetSerial() - 3), start(kPricing.GetSerial() + 1),
                    end(kPricing.GetSerial() + 92);
                COptionResultSet out;
                f.model->Calculate(out, *f.option, kPricing, reset, start, end);
                const double want
                    = StylePayoff(style, fixing, lv.strike, lv.lower, lv.upper) * f.curve->DiscountFactor(kPricing, end);
                EXPECT_NEAR(out.Get(0), want, 1e-15);
                for (int id : {1, 2, 3, 4, 5})
                    EXPECT_EQ(out.Get(id), 0.0);
            }
        }
    }
}

TEST(BarrierCCFModel, AFixingOnTheBarrierIsAliveOnlyWhereTheStyleIncludesIt)
{
    const TLevels lv = LevelsOf(0);
    for (int style : {0, 3}) {
        TBarrierFixture f(style, lv, 0.2, true, lv.upper);
        const CTamberDate end(kPricing.GetSerial() + 60);
        COptionResultSet out;
        f.model->Calculate(out, *f.option, kPricing, CTamberDate(kPricing.GetSerial() - 30),
                           CTamberDate(kPricing.GetSerial() - 28), end);
        const double alive = (lv.upper - lv.strike) * f.curve->DiscountFactor(kPricing, end);
        EXPECT_NEAR(out.Get(0), style == 0 ? alive : 0.0, 1e-15) << "style " << style;
    }
}

TEST(BarrierCCFModel, APaidOptletIsWorthNothing)
{
    TBarrierFixture f(0, LevelsOf(0), 0.2, true, 0.035);
    COptionResultSet out;
    f.model->Calculate(out, *f.option, kPricing, CTamberDate(kPricing.GetSerial() - 95),
                       CTamberDate(kPricing.GetSerial() - 93), CTamberDate(kPricing.GetSerial() - 1));
    for (const ResultItem& r : out.Items())
        EXPECT_EQ(r.Value, 0.0);
}

TEST(BarrierCCFModel, RefusesLevelsItsStyleCannotTake)
{
    struct TCase {
        int style;
        TLevels levels;
        const char* message; // null: accepted
    } const cases[] = {
        {0, {0.035, 0.0, 0.0, 0.045}, "Error - The Strike must be greater than zero"},
        {0, {0.035, 0.03, 0.0, 0.0}, "Error - The Barrier must be greater than zero"},
        {0, {0.035, 0.045, 0.0, 0.045}, "Error - The Strike must be less than the Barrier"},
        {10, {0.035, 0.05, 0.02, 0.045}, "Error - The Strike must be less than the Barrier"},
        {4, {0.035, 0.03, 0.0, 0.03}, "Error - The Strike must be greater than the Barrier"},
        {14, {0.035, 0.025, 0.02, 0.03}, "Error - The Strike must be greater than the Barrier"},
        {8, {0.035, 0.02, 0.0, 0.045}, "Error - The Lower Barrier must be greater than zero"},
        {9, {0.035, 0.03, 0.0, 0.045}, "Error - The Lower Barrier must be greater than zero"},
        // Alive only at or below the lower level: a strike at or above it could never pay.
        {9, {0.035, 0.03, 0.03, 0.045}, "Error - The Strike must be less than the Lower Barrier"},
        {9, {0.035, 0.03, 0.02, 0.045}, "Error - The Strike must be less than the Lower Barrier"},
        {13, {0.035, 0.035, 0.02, 0.04}, "Error - The Strike must be greater than the Barrier"},
        {13, {0.035, 0.04, 0.02, 0.0}, "Error - The Upper Barrier must be greater than zero"},
        {11, {0.035, 0.02, 0.045, 0.045}, "Error - The Upper Barrier must be greater than the Lower Barrier"},
        {8, {0.035, 0.03, 0.03, 0.045}, "Error - The Strike must be less than the Lower Barrier"},
        {15, {0.03, 0.035, 0.02, 0.035}, "Error - The Upper Barrier must be less than the Strike"},
        {16, {0.035, 0.03, 0.02, 0.045}, "Error - Invalid Barrier Style"},
        {-1, {0.035, 0.03, 0.02, 0.045}, "Error - Invalid Barrier Style"},
        {3, {0.035, 0.03, 0.0, 0.045}, nullptr}, // one barrier: the lower level may be 0
    };
    for (const TCase& c : cases) {
        TBarrierFixture f(c.style, c.levels, 0.2);
        try {
            f.Value(100);
            if (c.message)
                ADD_FAILURE() << "accepted: style " << c.style << " " << c.message;
        } catch (const CInvalidParameterError& e) {
            if (!c.message)
                ADD_FAILURE() << "refused style " << c.style << ": " << e.GetMessage();
            else
                EXPECT_EQ(e.GetMessage(), c.message);
            EXPECT_EQ(e.GetSource(), "BarrierCCFModel");
        }
    }
}

TEST(BarrierCCFModel, TheOneDateFormsValueARateFixedAndPaidOnTheDate)
{
    const TLevels lv = LevelsOf(0);
    TBarrierFixture f(0, lv, 0.2, false, 0.04);
    COptionResultSet out;
    f.model->Calculate(out, *f.option, kPricing);
    EXPECT_NEAR(out.Get(0), 0.04 - lv.strike, 1e-15);
    EXPECT_NEAR(f.model->CalculateValue(0, *f.option, kPricing), 0.04 - lv.strike, 1e-15);
    EXPECT_EQ(f.model->CalculateValue(1, *f.option, kPricing), 0.0);
    EXPECT_THROW(f.model->CalculateValue(6, *f.option, kPricing), CInvalidParameterError);
    std::vector<int32_t> ids;
    f.model->GetResultIds(ids, *f.option);
    EXPECT_EQ(ids, (std::vector<int32_t> {0, 1, 2, 4, 5, 3}));
}

} // namespace
