#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "BlackTestSupport.h"
#include "swaption/BlackSwaptionModel.h"

using namespace korrint;

namespace {

using namespace blacktest;

const double kValueDate = CTamberDate(2021, 1, 15).GetSerial();

// The map of a semi-annual swap starting at the expiry, discounted on a zero curve, and
// its forward swap rate.
struct TSwap {
    TSwaptionMapPtr map = boost::make_shared<TSwaptionMap>();
    double forward = 0.0;
    double annuity = 0.0;

    TSwap(int expiryDays, int periods, const std::vector<double>& notionals)
    {
        const boost::shared_ptr<CZeroCurve> curve = MakeZeroCurve(CTamberDate(kValueDate), {0.02, 0.025, 0.03, 0.032, 0.035});
        double previous = kValueDate + expiryDays;
        for (int i = 0; i < periods; ++i) {
            const double end = kValueDate + expiryDays + 182.5 * (i + 1);
            const double fraction = (end - previous) / 360.0;
            const double df = curve->DiscountFactor(CTamberDate(std::floor(end)));
            map->push_back(TSwaptionMapRow {fraction, notionals[i % notionals.size()], df});
            annuity += fraction * df;
            previous = end;
        }
        const double start = curve->DiscountFactor(CTamberDate(kValueDate + expiryDays));
        forward = (start - map->back().DiscountFactor) / annuity;
    }
    double Weight() const
    {
        double w = 0.0;
        for (const TSwaptionMapRow& r : *map)
            w += r.AccrualFraction * r.Notional * r.DiscountFactor;
        return w;
    }
    // The swap's own forward unless another is given.
    CBasicSwaption Swaption(bool payer, int expiryDays, double sigma, double fixed,
                            double forward = std::numeric_limits<double>::quiet_NaN()) const
    {
        return CBasicSwaption(payer, kValueDate + expiryDays, sigma, std::isnan(forward) ? this->forward : forward, fixed,
                              Basis_Act_360, Freq_SemiAnnual, map);
    }
};

struct TCase {
    bool payer;
    int expiryDays, periods;
    double fixed, sigma;
};

const TCase kCases[] = {
    {true, 365, 10, 0.03, 0.2},  {false, 365, 10, 0.03, 0.2},   {true, 730, 6, 0.045, 0.15},
    {false, 730, 6, 0.02, 0.35}, {true, 1825, 10, 0.025, 0.3}, {false, 90, 4, 0.028, 0.25},
};

TEST(BlackSwaptionModel, ValuePerUnitAnnuityIsBlacksFormulaOnTheForwardSwapRate)
{
    for (const TCase& c : kCases) {
        SCOPED_TRACE(::testing::Message() << (c.payer ? "payer " : "receiver ") << c.expiryDays << " " << c.fixed);
        const TSwap swap(c.expiryDays, c.periods, {1e6});
        CBlackSwaptionModel model;
        const double value = model.Value(swap.Swaption(c.payer, c.expiryDays, c.sigma, c.fixed), kValueDate);
        const double want = Black(c.payer, swap.forward, c.fixed, c.sigma, c.expiryDays / 365.0, 1.0);
        EXPECT_LT(Relative(value / (1e6 * swap.annuity), want), 1e-10);
    }
}

TEST(BlackSwaptionModel, PayerLessReceiverIsTheForwardSwap)
{
    // A notional that steps from row to row: each row carries its own.
    for (const TCase& c : kCases) {
        const TSwap swap(c.expiryDays, c.periods, {1e6, 8e5, 5e5});
        CBlackSwaptionModel model;
        const double payer = model.Value(swap.Swaption(true, c.expiryDays, c.sigma, c.fixed), kValueDate);
        const double receiver = model.Value(swap.Swaption(false, c.expiryDays, c.sigma, c.fixed), kValueDate);
        const double forwardSwap = swap.Weight() * (swap.forward - c.fixed);
        EXPECT_NEAR(payer - receiver, forwardSwap, 1e-10 * std::max(1.0, std::fabs(forwardSwap)));
    }
}

TEST(BlackSwaptionModel, GreeksAreCentralDifferencesOfTheValuePerUnitNotional)
{
    for (const TCase& c : kCases) {
        SCOPED_TRACE(::testing::Message() << (c.payer ? "payer " : "receiver ") << c.expiryDays << " " << c.fixed);
        const TSwap unit(c.expiryDays, c.periods, {1.0});
        CBlackSwaptionModel model;
        auto value = [&](double forward, double sigma, double days) {
            return model.Value(CBasicSwaption(c.payer, kValueDate + days, sigma, forward, c.fixed, Basis_Act_360,
                                              Freq_SemiAnnual, unit.map),
                               kValueDate);
        };
        const double f = unit.forward, hf = 1e-5 * f, hs = 1e-6, hd = 0.01;
        const CBasicSwaption s = unit.Swaption(c.payer, c.expiryDays, c.sigma, c.fixed);
        const double delta = (value(f + hf, c.sigma, c.expiryDays) - value(f - hf, c.sigma, c.expiryDays)) / (2 * hf);
        const double vega = (value(f, c.sigma + hs, c.expiryDays) - value(f, c.sigma - hs, c.expiryDays)) / (2 * hs);
        const double theta
            = -(value(f, c.sigma, c.expiryDays + hd) - value(f, c.sigma, c.expiryDays - hd)) / (2 * hd / 365.0);
        auto deltaAt = [&](double forward) {
            return model.Delta(CBasicSwaption(c.payer, kValueDate + c.expiryDays, c.sigma, forward, c.fixed,
                                              Basis_Act_360, Freq_SemiAnnual, unit.map),
                               kValueDate);
        };
        const double gamma = (deltaAt(f + hf) - deltaAt(f - hf)) / (2 * hf);
        EXPECT_LT(Relative(model.Delta(s, kValueDate), delta), 1e-6);
        EXPECT_LT(Relative(model.Gamma(s, kValueDate), gamma), 1e-6);
        EXPECT_LT(Relative(model.Vega(s, kValueDate), vega), 1e-6);
        EXPECT_LT(Relative(model.Theta(s, kValueDate), theta), 1e-6);

        // The greeks stand on the annuity alone: a larger notional leaves them unchanged.
        const TSwap large(c.expiryDays, c.periods, {1e6});
        const CBasicSwaption big = large.Swaption(c.payer, c.expiryDays, c.sigma, c.fixed);
        CResultSet figures, unitFigures;
        model.Calculate(figures, kValueDate, big);
        model.Calculate(unitFigures, kValueDate, s);
        ASSERT_EQ(figures.Count(), 5);
        const int32_t order[] = {0, 1, 2, 4, 5};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(figures.Items()[i].ResultId, order[i]);
        EXPECT_LT(Relative(figures.Get(0), 1e6 * unitFigures.Get(0)), 1e-12);
        for (int32_t id : {1, 2, 4, 5})
            EXPECT_LT(Relative(figures.Get(id), unitFigures.Get(id)), 1e-12);
        if (!c.payer) {
            EXPECT_LT(figures.Get(1), 0.0);
        }
    }
}

TEST(BlackSwaptionModel, ImpliedVolatilityReturnsTheVolatilityThatPricedIt)
{
    for (const TCase& c : kCases) {
        SCOPED_TRACE(::testing::Message() << (c.payer ? "payer " : "receiver ") << c.expiryDays << " " << c.fixed);
        const TSwap swap(c.expiryDays, c.periods, {1e6});
        CBlackSwaptionModel model;
        const double value = model.Value(swap.Swaption(c.payer, c.expiryDays, c.sigma, c.fixed), kValueDate);
        double error = -1.0;
        // The swaption read back from a map carries no volatility of its own.
        const double sigma = model.ImpliedVolatility(swap.Swaption(c.payer, c.expiryDays, 0.0, c.fixed), value,
                                                     kValueDate, &error);
        EXPECT_NEAR(sigma, c.sigma, 1e-8);
        EXPECT_GE(error, 0.0);
        EXPECT_LE(error, 1e-6 * value);
    }
}

TEST(BlackSwaptionModel, AValueNoVolatilityReachesFailsToConverge)
{
    const TSwap swap(365, 10, {1e6});
    CBlackSwaptionModel model;
    const CBasicSwaption payer = swap.Swaption(true, 365, 0.0, 0.02); // in the money
    const double intrinsic = swap.Weight() * (swap.forward - 0.02);
    for (double value : {0.5 * intrinsic, 2.0 * swap.Weight() * swap.forward})
        EXPECT_THROW(model.ImpliedVolatility(payer, value, kValueDate, nullptr), CFailedToConverge) << value;
    try {
        model.ImpliedVolatility(swap.Swaption(true, 0, 0.0, 0.02), intrinsic, kValueDate, nullptr);
        ADD_FAILURE() << "solved on the expiry date";
    } catch (const CInvalidParameterError& e) {
        EXPECT_EQ(e.GetMessage(), STR_CantCalculateIVAfterExpiry);
    }
}

TEST(BlackSwaptionModel, NoVolatilityIsRefusedAndItsLimitIsThePayoffOnTheForward)
{
    const TSwap swap(365, 10, {1e6});
    CBlackSwaptionModel model;
    for (double sigma : {0.0, -0.1, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()}) {
        try {
            model.Value(swap.Swaption(true, 365, sigma, 0.03), kValueDate);
            ADD_FAILURE() << "valued with volatility " << sigma;
        } catch (const CInvalidParameterError& e) {
            EXPECT_EQ(e.GetMessage(), "Error - the Volatility must be greater than zero");
        }
    }
    // The solve's lower end, no volatility, is the payoff on the forward, not half the
    // forward swap that a zero d1 would give.
    for (bool payer : {true, false}) {
        model.Value(swap.Swaption(payer, 365, 0.2, 0.02), kValueDate);
        const double limit = swap.Weight() * std::max(0.0, (payer ? 1 : -1) * (swap.forward - 0.02));
        EXPECT_NEAR(model.Evaluate(0.0, 0), limit, 1e-9);
        EXPECT_NEAR(model.Evaluate(1e-6, 0), limit, 1e-9);
    }
}

TEST(BlackSwaptionModel, RefusesRatesTheFormulaCannotTake)
{
    const TSwap swap(365, 10, {1e6});
    CBlackSwaptionModel model;
    struct TRates {
        double forward, fixed;
        const char* message;
    } const cases[] = {
        {0.03, 0.0, STR_NegativeFixedRate},
        {0.03, -0.01, STR_NegativeFixedRate},
        {0.0, 0.03, "Error - the Par Swap Rate must be greater than zero"},
        {-0.01, 0.03, "Error - the Par Swap Rate must be greater than zero"},
    };
    for (const TRates& c : cases) {
        try {
            model.Value(swap.Swaption(true, 365, 0.2, c.fixed, c.forward), kValueDate);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const CInvalidParameterError& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
            EXPECT_EQ(e.GetSource(), "BlackSwaptionModel");
        }
    }
}

TEST(BlackSwaptionModel, AnExpiredSwaptionOrAnEmptyMapIsWorthNothing)
{
    const TSwap swap(365, 10, {1e6});
    CBlackSwaptionModel model;
    for (int days : {0, -10}) {
        CResultSet out;
        // Expired, even the volatility and par rate no longer matter.
        model.Calculate(out, kValueDate, swap.Swaption(true, days, 0.0, 0.03, 0.0));
        for (const ResultItem& r : out.Items())
            EXPECT_EQ(r.Value, 0.0);
        EXPECT_EQ(model.Theta(swap.Swaption(true, days, 0.2, 0.03), kValueDate), 0.0);
        EXPECT_EQ(model.Gamma(swap.Swaption(true, days, 0.2, 0.03), kValueDate), 0.0);
    }
    CBasicSwaption empty(true, kValueDate + 365, 0.2, 0.03, 0.03, Basis_Act_360, Freq_SemiAnnual,
                         boost::make_shared<TSwaptionMap>());
    CResultSet out;
    model.Calculate(out, kValueDate, empty);
    for (const ResultItem& r : out.Items())
        EXPECT_EQ(r.Value, 0.0);
}

TEST(BlackSwaptionModel, TheSwaptionRefusesARowPastItsMap)
{
    const TSwap swap(365, 4, {1e6});
    const CBasicSwaption s = swap.Swaption(true, 365, 0.2, 0.03);
    EXPECT_EQ(s.GetRowCount(), 4);
    EXPECT_EQ(s.GetRow(3).Notional, 1e6);
    for (int32_t i : {4, -1})
        EXPECT_THROW(s.GetRow(i), CNotInCollectionError);
    EXPECT_THROW(CBasicSwaption(true, kValueDate, 0.2, 0.03, 0.03, Basis_Act_360, Freq_SemiAnnual, TSwaptionMapPtr()),
                 CInvalidParameterError);
}

} // namespace
