// Swaptions on the lattices against QuantLib (SwaptionDealQuantLib.h): a European payer
// swaption under Hull-White against its closed form (Jamshidian's engine), a Bermudan one
// under Hull-White and Black-Karasinski against QuantLib's own tree engine, and a European
// one under constant-volatility Black-Derman-Toy against Black-Karasinski's tree without
// mean reversion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <ql/models/shortrate/onefactormodels/blackkarasinski.hpp>
#include <ql/models/shortrate/onefactormodels/hullwhite.hpp>
#include <ql/pricingengines/swaption/jamshidianswaptionengine.hpp>
#include <ql/pricingengines/swaption/treeswaptionengine.hpp>

#include "SwaptionDeal.h"
#include "SwaptionDealQuantLib.h"

using namespace swaptiondeal;

namespace {

double Ours(EModelCode model, double sigma, const std::vector<int32_t>& exercise, int32_t steps)
{
    return Make(model, sigma, exercise, steps).Value();
}

double Theirs(const ql::Handle<ql::YieldTermStructure>& curve, const ql::ext::shared_ptr<ql::PricingEngine>& engine,
              const std::vector<int32_t>& exercise)
{
    const ql::ext::shared_ptr<ql::Swaption> swaption = QuantLibSwaption(curve, exercise);
    swaption->setPricingEngine(engine);
    return swaption->NPV();
}

TEST(TreeSwaptionQuantLib, AEuropeanSwaptionUnderHullWhiteConvergesToJamshidian)
{
    UseOneThread();
    const ql::Handle<ql::YieldTermStructure> curve = QuantLibCurve();
    const double sigma = 0.01;
    const double exact = Theirs(curve,
                                ql::ext::make_shared<ql::JamshidianSwaptionEngine>(
                                    ql::ext::make_shared<ql::HullWhite>(curve, kMeanReversion, sigma)),
                                {kEffective});
    ASSERT_GT(exact, 1.0);
    const double coarse = std::fabs(Ours(EModelCode::HullWhite, sigma, {kEffective}, 10) - exact);
    const double fine = std::fabs(Ours(EModelCode::HullWhite, sigma, {kEffective}, 80) - exact);
    // Within 1e-4 of the notional (100), and closer on the finer lattice (measured: 1.1e-2
    // at 10 steps a period, 2.3e-3 at 80).
    EXPECT_LT(fine, 1e-4 * 100.0) << fine;
    EXPECT_LT(fine, coarse);
}

TEST(TreeSwaptionQuantLib, ABermudanSwaptionConvergesToQuantLibsTree)
{
    // QuantLib spaces its steps evenly between the deal's dates over the six years to the
    // swap's end and takes each decision at the nodes; ours smooths each decision over the
    // next step's move, which takes about half the error of the coarse lattices away, so
    // the two lattices' errors differ at the same steps. Against QuantLib's tree at 60
    // steps a coupon period (within 1e-3 of 100 of its own limit, measured at 100 and 200
    // steps), ours at 10 and 30 steps is within 0.05 / steps + 3e-4 of 100 and closer at
    // 30 (measured: Hull-White 3.8e-3 and 6e-4, Black-Karasinski 4.4e-3 and 1.7e-3).
    UseOneThread();
    const ql::Handle<ql::YieldTermStructure> curve = QuantLibCurve();
    struct TCase {
        const char* name;
        EModelCode model;
        double sigma;
    };
    for (const TCase& c : {TCase {"Hull-White", EModelCode::HullWhite, 0.01},
                           TCase {"Black-Karasinski", EModelCode::BlackKarasinski, 0.2}}) {
        SCOPED_TRACE(c.name);
        ql::ext::shared_ptr<ql::ShortRateModel> model;
        if (c.model == EModelCode::HullWhite)
            model = ql::ext::make_shared<ql::HullWhite>(curve, kMeanReversion, c.sigma);
        else
            model = ql::ext::make_shared<ql::BlackKarasinski>(curve, kMeanReversion, c.sigma);
        const double theirs =
            Theirs(curve, ql::ext::make_shared<ql::TreeSwaptionEngine>(model, static_cast<ql::Size>(60) * 12),
                   kExercise);
        ASSERT_GT(theirs, 1.0);
        double previous = 1.0;
        for (int32_t steps : {10, 30}) {
            SCOPED_TRACE(steps);
            const double error = std::fabs(Ours(c.model, c.sigma, kExercise, steps) - theirs);
            EXPECT_LT(error, 0.05 / steps + 3e-4);
            EXPECT_LT(error, previous);
            previous = error;
        }
    }
}

TEST(TreeSwaptionQuantLib, AConstantVolatilityBlackDermanToySwaptionIsBlackKarasinskisWithoutMeanReversion)
{
    // With one volatility the Black-Derman-Toy model's log rate moves without mean
    // reversion: it is Black-Karasinski's with none (QuantLib's with a = 1e-6, on a tree
    // of 100 steps a coupon period, within 5e-4 of 100 of its limit). The European payer
    // on the lattice of dates is within 3e-3 of it at 20 steps and 1.5e-3 at 50 (measured
    // 1.9e-3 and 6.8e-4; the lattice had the expiry up to half a step off its node).
    UseOneThread();
    const ql::Handle<ql::YieldTermStructure> curve = QuantLibCurve();
    const double sigma = 0.2;
    const double theirs =
        Theirs(curve,
               ql::ext::make_shared<ql::TreeSwaptionEngine>(ql::ext::make_shared<ql::BlackKarasinski>(curve, 1e-6, sigma),
                                                            static_cast<ql::Size>(100) * 12),
               {kEffective});
    ASSERT_GT(theirs, 1.0);
    EXPECT_NEAR(Ours(EModelCode::BDT0, sigma, {kEffective}, 20), theirs, 3e-3);
    EXPECT_NEAR(Ours(EModelCode::BDT0, sigma, {kEffective}, 50), theirs, 1.5e-3);
}

} // namespace
