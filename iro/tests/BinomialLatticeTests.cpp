#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <tovic/TamberError.h>

#include "TreeTestSupport.h"
#include "trees/BinomialModels.h"
#include "trees/TrinomialModels.h"

using namespace treetest;

namespace {

struct TFixture {
    boost::shared_ptr<CBlackDermanToyModelBase> model;
    boost::shared_ptr<IRate> curve;
    CVanillaOptionPtr option;
    TBondTerms terms;

    TFixture(bool volatilityCurve, int32_t steps, const boost::shared_ptr<IRate>& vol,
             const boost::shared_ptr<IRate>& zc = boost::shared_ptr<IRate>(), const TBondTerms& t = TBondTerms())
        : terms(t)
    {
        if (volatilityCurve)
            model.reset(new CBlackDermanToy2IROTreeModel(BinomialProbe()));
        else
            model.reset(new CBlackDermanToyIROTreeModel(BinomialProbe()));
        curve = zc ? zc : boost::shared_ptr<IRate>(SlopedCurve(t.valueDate));
        model->SetZeroCurve(curve);
        model->SetVolatility(vol);
        model->SetStepsPerPeriod(steps);
        option = MakeOption(model, MakeBond(t), European(t.valueDate, Serial(2023, 7, 15), 100.0), curve);
    }

    CIROBinomialTree& Build()
    {
        return static_cast<CIROBinomialTree&>(model->BuildLattice(*option, Date(terms.valueDate)));
    }
};

// Values at the nodes of step `at` of 1 paid at the end of step `to`, rolled back with
// the nodes' rates alone (simple compounding over dt, half up, half down).
std::vector<double> ZeroBond(const CIROBinomialTree& tree, int32_t to, int32_t at, double dt)
{
    std::vector<double> v;
    for (int32_t j = 0; j <= to; ++j)
        v.push_back(1.0 / (1.0 + tree.Nodes(to)[j].Rate * dt));
    for (int32_t i = to - 1; i >= at; --i) {
        std::vector<double> w;
        for (int32_t j = 0; j <= i; ++j)
            w.push_back(0.5 * (v[j] + v[j + 1]) / (1.0 + tree.Nodes(i)[j].Rate * dt));
        v.swap(w);
    }
    return v;
}

TEST(BinomialLattice, StepsAndLinksOfTheRecombiningLattice)
{
    TFixture f(false, 3, Flat(0.15));
    const CIROBinomialTree& tree = f.Build();
    // 11 semi-annual payments after 15 January 2020 to July 2025, three steps each.
    ASSERT_EQ(tree.GetStepCount(), 3 * 11 + 1);
    EXPECT_EQ(tree.GetTotalNodeCount(), tree.GetStepCount() * (tree.GetStepCount() + 1) / 2);
    EXPECT_EQ(tree.GetReservedNodeCount(), tree.GetTotalNodeCount());
    const double dt = f.model->GetStepLength();
    EXPECT_NEAR(dt, (f.terms.maturity - f.terms.valueDate) / 365.0 / (tree.GetStepCount() - 1), 1e-15);
    for (int32_t i = 0; i < tree.GetStepCount(); ++i) {
        ASSERT_EQ(tree.GetNodeCount(i), i + 1);
        const CIROBinomialTreeStep& step = tree.GetStep(i);
        EXPECT_EQ(step.StartDate, f.terms.valueDate + RoundTreeDays(i * dt * 365.0));
        EXPECT_EQ(step.EndDate, f.terms.valueDate + RoundTreeDays((i + 1) * dt * 365.0));
        for (int32_t j = 0; j <= i; ++j) {
            const int32_t index = step.FirstNode + j;
            const CIROBinomialTreeNode& node = tree.Node(index);
            if (i + 1 < tree.GetStepCount()) {
                EXPECT_EQ(node.Up, tree.GetStep(i + 1).FirstNode + j);
                EXPECT_EQ(node.Down, tree.GetStep(i + 1).FirstNode + j + 1);
            } else {
                EXPECT_EQ(node.Up, kNoLink);
            }
            if (i > 0) {
                EXPECT_EQ(node.ParentA, j < i ? tree.GetStep(i - 1).FirstNode + j : kNoLink);
                EXPECT_EQ(node.ParentB, j > 0 ? tree.GetStep(i - 1).FirstNode + j - 1 : kNoLink);
            }
            if (j > 0) {
                EXPECT_GT(tree.Nodes(i)[j - 1].Rate, node.Rate); // node 0 has the highest rate
            }
        }
    }
    EXPECT_THROW(tree.GetNodeCount(tree.GetStepCount()), CInvalidIndexError);
}

TEST(BinomialLattice, BothModelsReproduceTheirZeroPrices)
{
    const TBondTerms t;
    const boost::shared_ptr<IRate> yieldVols =
        VolCurve(t.valueDate, {{Serial(2020, 6, 1), 0.22}, {Serial(2022, 1, 1), 0.18}, {Serial(2026, 1, 1), 0.14}});
    struct TCase {
        const char* name;
        bool volatilityCurve;
        boost::shared_ptr<IRate> vol;
    };
    for (const TCase& c :
         {TCase {"constant", false, Flat(0.15)}, TCase {"constant, volatility curve", false, yieldVols},
          TCase {"yield volatilities", true, yieldVols}}) {
        SCOPED_TRACE(c.name);
        TFixture f(c.volatilityCurve, 4, c.vol);
        const CIROBinomialTree& tree = f.Build();
        const double dt = f.model->GetStepLength();
        for (int32_t i = 0; i < tree.GetStepCount(); ++i) {
            const CIROBinomialTreeStep& step = tree.GetStep(i);
            // The step's own target from the curve: (1 + f_i dt)^-(i + 1), f_i from R(t_{i+1}).
            const double r = f.curve->Rate(CTamberDate(step.EndDate));
            const double fi = (std::pow(1.0 + r, dt) - 1.0) / dt;
            const double target = std::pow(1.0 + fi * dt, -(i + 1.0));
            EXPECT_NEAR(ZeroBond(tree, i, 0, dt)[0], target, 1e-10) << i;
            double q = 0.0;
            for (int32_t j = 0; j <= i; ++j)
                q += tree.Nodes(i)[j].Q * tree.Nodes(i)[j].DiscountFactor;
            EXPECT_NEAR(q, target, 1e-10) << i;
        }
    }
}

TEST(BinomialLattice, TheVolatilityCurveModelReproducesItsYieldVolatilities)
{
    const TBondTerms t;
    const boost::shared_ptr<IRate> yieldVols =
        VolCurve(t.valueDate, {{Serial(2020, 6, 1), 0.22}, {Serial(2022, 1, 1), 0.18}, {Serial(2026, 1, 1), 0.14}});
    TFixture f(true, 4, yieldVols);
    const CIROBinomialTree& tree = f.Build();
    const double dt = f.model->GetStepLength();
    for (int32_t i = 1; i < tree.GetStepCount(); ++i) {
        // The zero bond paying at t_{i+1}, seen from the up and the down node of step 1:
        // its continuous yields differ by the yield volatility, ln(yu / yd) = 2 sigma sqrt(dt).
        const std::vector<double> fromStep1 = ZeroBond(tree, i, 1, dt);
        const double sigma = -std::log(std::log(fromStep1[1]) / std::log(fromStep1[0])) / (2.0 * std::sqrt(dt));
        const double input = yieldVols->Rate(CTamberDate(tree.GetStep(i).EndDate));
        EXPECT_NEAR(sigma, input, 1e-7) << i;
    }
}

TEST(BinomialLattice, ASmallVolatilityLeavesEveryRateAtItsStepsForward)
{
    const TBondTerms t;
    TFixture f(false, 2, Flat(1e-7), FlatCurve(t.valueDate, 0.05));
    const CIROBinomialTree& tree = f.Build();
    const double dt = f.model->GetStepLength();
    for (int32_t i = 0; i < tree.GetStepCount(); ++i) {
        const double fi = (std::pow(1.05, dt) - 1.0) / dt;
        // The nodes spread by e^(sigma sqrt(dt) (i - 2j)) about the median.
        for (int32_t j = 0; j <= i; ++j)
            EXPECT_NEAR(tree.Nodes(i)[j].Rate, fi, fi * (1.01e-7 * std::sqrt(dt) * i + 1e-9));
    }
}

TEST(BinomialLattice, RefusesWhatItCannotFit)
{
    const TBondTerms t;
    // A curve at 0% to the first step and 2% after it: the fit starts from a median of 0,
    // where no volatility moves a price, so its Jacobian is singular.
    const boost::shared_ptr<IRate> kinked =
        MakeCurve(t.valueDate, {{0.05, 0.0}, {0.2, 0.0}, {0.3, 0.02}, {30.0, 0.02}});
    TBondTerms matured;
    matured.valueDate = matured.maturity;
    const std::vector<TRefusal> cases = {
        {"negative rates, constant volatility",
         [&] { TFixture(false, 3, Flat(0.15), FlatCurve(t.valueDate, -0.01)).Build(); }, CFailedToConverge::Code,
         "Error - unable to generate the interest rate lattice"},
        {"singular fit", [&] { TFixture(true, 3, Flat(0.15), kinked).Build(); }, CFailedToConverge::Code,
         "Error - unable to generate the interest rate lattice"},
        {"negative yield volatility", [&] { TFixture(true, 3, Flat(-0.15)).Build(); }, CFailedToConverge::Code,
         "Error - unable to generate the interest rate lattice"},
        {"no payment after the valuation date",
         [&] {
             TBondTerms late = t;
             late.valueDate = Serial(2025, 7, 15);
             TFixture f(false, 3, Flat(0.15), FlatCurve(late.valueDate, 0.05), late);
             CIROBinomialTree tree(Date(late.valueDate), 3, f.curve, Flat(0.1), f.option.get(), f.model.get());
             tree.Build(*f.model);
         },
         CInvalidParameterError::Code, "Error - the underlying instrument makes no payment after the valuation date"},
        {"too many steps", [&] { TFixture(false, 100000000, Flat(0.15)).Build(); }, CInvalidParameterError::Code,
         "Error - the lattice would hold more nodes than can be valued: reduce the number of steps"},
    };
    ExpectRefusals(cases);
}

TEST(BinomialLattice, AModelOnAnotherShapesValuerIsRefusedByTheValuer)
{
    // A binomial model accepts any valuer; a trinomial valuer then refuses its lattice.
    const TBondTerms t;
    boost::shared_ptr<CBlackDermanToyIROTreeModel> m(new CBlackDermanToyIROTreeModel(TrinomialProbe()));
    m->SetZeroCurve(SlopedCurve(t.valueDate));
    m->SetVolatility(Flat(0.1));
    m->SetStepsPerPeriod(2);
    CVanillaOptionPtr o =
        MakeOption(m, MakeBond(t), European(t.valueDate, Serial(2022, 1, 1), 100.0), SlopedCurve(t.valueDate));
    try {
        o->CalculateValue(0, Date(t.valueDate));
        ADD_FAILURE() << "valued";
    } catch (const CPointerConversionFailure& e) {
        EXPECT_EQ(e.GetMessage(), "Error - The selected option valuer requires a trinomial tree");
    }
}

} // namespace
