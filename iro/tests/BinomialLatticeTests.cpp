#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <tovic/RateCurve.h>
#include <tovic/TamberError.h>
#include <tovic/ZeroCurve.h>

#include "TreeTestSupport.h"
#include "trees/BinomialModels.h"
#include "trees/TrinomialModels.h"

using namespace korrint;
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
// the nodes' rates alone (simple compounding over each step's own length, up with the
// step's chance, down with the rest).
std::vector<double> ZeroBond(const CIROBinomialTree& tree, int32_t to, int32_t at)
{
    std::vector<double> v;
    for (int32_t j = 0; j <= to; ++j)
        v.push_back(1.0 / (1.0 + tree.Nodes(to)[j].Rate * tree.GetStep(to).Dt));
    for (int32_t i = to - 1; i >= at; --i) {
        std::vector<double> w;
        const double p = tree.GetStep(i).UpProbability;
        for (int32_t j = 0; j <= i; ++j)
            w.push_back((p * v[j] + (1.0 - p) * v[j + 1]) / (1.0 + tree.Nodes(i)[j].Rate * tree.GetStep(i).Dt));
        v.swap(w);
    }
    return v;
}

bool HasNodeOn(const CIROBinomialTree& tree, int32_t date)
{
    for (int32_t i = 0; i < tree.GetStepCount(); ++i)
        if (tree.GetStep(i).StartDate == date)
            return true;
    return false;
}

TEST(BinomialLattice, StepsAndLinksOfTheRecombiningLattice)
{
    TFixture f(false, 3, Flat(0.15));
    const CIROBinomialTree& tree = f.Build();
    // 11 semi-annual payments after 15 January 2020 to July 2025, three steps each: the
    // periods of 181 to 184 days each take their share of 3 x 11 steps by their length.
    ASSERT_EQ(tree.GetStepCount(), 3 * 11 + 1);
    EXPECT_EQ(tree.GetTotalNodeCount(), tree.GetStepCount() * (tree.GetStepCount() + 1) / 2);
    EXPECT_EQ(tree.GetReservedNodeCount(), tree.GetTotalNodeCount());
    // A node on every coupon date, on the expiry, and on the maturity as the last.
    for (int32_t k = 0; k <= 11; ++k)
        EXPECT_TRUE(HasNodeOn(tree, Serial(2020 + k / 2, k % 2 ? 1 : 7, 15))) << k;
    EXPECT_EQ(tree.GetStep(tree.GetStepCount() - 1).StartDate, f.terms.maturity);
    for (int32_t i = 0; i < tree.GetStepCount(); ++i) {
        ASSERT_EQ(tree.GetNodeCount(i), i + 1);
        const CIROBinomialTreeStep& step = tree.GetStep(i);
        EXPECT_EQ(step.Index, i);
        EXPECT_EQ(step.StartDate, i == 0 ? f.terms.valueDate : tree.GetStep(i - 1).EndDate);
        EXPECT_NEAR(step.Dt, (step.EndDate - step.StartDate) / 365.0, 1e-12);
        // A third of a period of 181 to 184 days.
        EXPECT_GE(step.EndDate - step.StartDate, 181.0 / 3.0 - 1e-9);
        EXPECT_LE(step.EndDate - step.StartDate, 184.0 / 3.0 + 1e-9);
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

TEST(BinomialLattice, EveryExerciseAndExpiryDateHasANode)
{
    // Dates off the coupon dates: a European expiry, every Bermudan date, and the first day
    // of an American exercise after its lockout; a forward-starting bond's dated date. The
    // steps between stay near one length (the steps per period times the payments spread
    // by the segments' lengths), and a segment shorter than its share of a step is one.
    TBondTerms forward;
    forward.dated = Serial(2021, 3, 1);
    forward.maturity = Serial(2026, 3, 1);
    struct TCase {
        const char* name;
        TBondTerms terms;
        IExerciseStylePtr style;
        std::vector<int32_t> dates;
    };
    const TBondTerms t;
    boost::shared_ptr<CRateCurve> strikes(new CRateCurve(Date(t.valueDate)));
    strikes->Add(Date(Serial(2021, 2, 3)), 100.0);
    boost::shared_ptr<CAmericanExercise> american(
        new CAmericanExercise(Date(t.valueDate), Date(t.maturity), strikes));
    american->AddLockout(Date(t.valueDate), Date(Serial(2021, 2, 2)));
    american->SetExpiryDate(Date(Serial(2023, 5, 9)));
    const std::vector<TCase> cases = {
        {"European", t, European(t.valueDate, Serial(2022, 11, 2), 100.0), {Serial(2022, 11, 2)}},
        {"Bermudan", t,
         Bermudan(t.valueDate, Serial(2023, 5, 9),
                  {{Serial(2020, 1, 17), 100.0}, {Serial(2021, 6, 30), 100.0}, {Serial(2023, 5, 9), 100.0}}),
         {Serial(2020, 1, 17), Serial(2021, 6, 30), Serial(2023, 5, 9)}},
        {"American", t, american, {Serial(2021, 2, 3), Serial(2023, 5, 9)}},
        {"forward start", forward, European(t.valueDate, Serial(2021, 3, 1), 100.0), {Serial(2021, 3, 1)}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFixture f(false, 8, Flat(0.15), boost::shared_ptr<IRate>(), c.terms);
        f.option = MakeOption(f.model, MakeBond(c.terms), c.style, f.curve);
        const CIROBinomialTree& tree = f.Build();
        for (int32_t d : c.dates)
            EXPECT_TRUE(HasNodeOn(tree, d)) << d;
        double longest = 0.0;
        for (int32_t i = 0; i + 1 < tree.GetStepCount(); ++i)
            longest = std::max(longest, tree.GetStep(i).EndDate - tree.GetStep(i).StartDate);
        // 8 steps a period of about 182 days: 23 days, a little more where a segment
        // rounds its share down.
        EXPECT_LE(longest, 26.0);
        // 8 steps for each of 11 periods, the forward start's 13.5 months counted as periods.
        EXPECT_NEAR(tree.GetStepCount(), 8 * (c.terms.dated > t.valueDate ? 12.25 : 11.0) + 1, 4);
    }
}

TEST(BinomialLattice, BothModelsRepriceTheCurveAtEveryNodeDate)
{
    // The state prices of every step sum to the curve's discount factor at its nodes'
    // date, and with the nodes' discount factors to the factor at its end, to 1e-12; and
    // rolling 1 back through the rates alone gives the same. Equal steps and unequal ones
    // (a short first segment, an expiry between coupons).
    const TBondTerms t;
    const boost::shared_ptr<IRate> yieldVols =
        VolCurve(t.valueDate, {{Serial(2020, 6, 1), 0.22}, {Serial(2022, 1, 1), 0.18}, {Serial(2026, 1, 1), 0.14}});
    struct TCase {
        const char* name;
        bool volatilityCurve;
        boost::shared_ptr<IRate> vol;
        int32_t expiry;
    };
    for (const TCase& c :
         {TCase {"constant", false, Flat(0.15), Serial(2023, 7, 15)},
          TCase {"constant, volatility curve", false, yieldVols, Serial(2022, 11, 2)},
          TCase {"yield volatilities", true, yieldVols, Serial(2023, 7, 15)},
          TCase {"yield volatilities, expiry between coupons", true, yieldVols, Serial(2020, 1, 20)}}) {
        SCOPED_TRACE(c.name);
        TFixture f(c.volatilityCurve, 4, c.vol);
        f.option = MakeOption(f.model, MakeBond(t), European(t.valueDate, c.expiry, 100.0), f.curve);
        const CIROBinomialTree& tree = f.Build();
        ASSERT_TRUE(HasNodeOn(tree, c.expiry));
        const CZeroCurve& curve = dynamic_cast<const CZeroCurve&>(*f.curve);
        for (int32_t i = 0; i < tree.GetStepCount(); ++i) {
            const CIROBinomialTreeStep& step = tree.GetStep(i);
            double q = 0.0;
            double next = 0.0;
            for (int32_t j = 0; j <= i; ++j) {
                q += tree.Nodes(i)[j].Q;
                next += tree.Nodes(i)[j].Q * tree.Nodes(i)[j].DiscountFactor;
            }
            EXPECT_NEAR(q, DiscountFactorAt(curve, step.StartDate), 1e-12) << i;
            // The last step's rates apply beyond the lattice's last date, and are not fitted.
            if (i + 1 == tree.GetStepCount())
                continue;
            EXPECT_NEAR(next, DiscountFactorAt(curve, step.EndDate), 1e-12) << i;
            EXPECT_NEAR(ZeroBond(tree, i, 0)[0], DiscountFactorAt(curve, step.EndDate), 1e-12) << i;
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
    const double dt0 = tree.GetSpreadLength();
    for (int32_t i = 1; i + 1 < tree.GetStepCount(); ++i) {
        // The zero bond paying at the step's end, seen from the up and the down node of
        // step 1: its continuous yields differ by the yield volatility over the first
        // step, ln(yu / yd) = 2 sigma sqrt(dt), dt the spread's length.
        const std::vector<double> fromStep1 = ZeroBond(tree, i, 1);
        const double sigma = -std::log(std::log(fromStep1[1]) / std::log(fromStep1[0])) / (2.0 * std::sqrt(dt0));
        const double input = yieldVols->Rate(CTamberDate(tree.GetStep(i).EndDate));
        EXPECT_NEAR(sigma, input, 1e-9) << i;
    }
}

TEST(BinomialLattice, TheVolatilityCurveModelFitsFallingVolatilities)
{
    // Yield volatilities whose two-dimensional Newton search failed: falling from 20% to
    // 16% (and on, beyond the curve's last date), and a flat 25% on a rising curve out to
    // 15 years. Each fits its yield volatilities and reprices the curve, at coarse and fine
    // steps.
    TBondTerms longBond;
    longBond.maturity = Serial(2035, 1, 15);
    const boost::shared_ptr<IRate> rising =
        MakeCurve(longBond.valueDate, {{0.1, 0.023}, {2.0, 0.028}, {10.0, 0.036}, {25.0, 0.041}});
    struct TCase {
        const char* name;
        boost::shared_ptr<IRate> vol;
        boost::shared_ptr<IRate> curve;
        TBondTerms terms;
        int32_t steps;
    };
    const TBondTerms t;
    const boost::shared_ptr<IRate> falling = VolCurve(
        t.valueDate, {{Serial(2021, 1, 15), 0.20}, {Serial(2023, 1, 15), 0.18}, {Serial(2026, 1, 15), 0.16}});
    const std::vector<TCase> cases = {
        {"falling, 5 steps", falling, boost::shared_ptr<IRate>(), t, 5},
        {"falling, 50 steps", falling, boost::shared_ptr<IRate>(), t, 50},
        {"flat 25%", Flat(0.25), rising, longBond, 20},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFixture f(true, c.steps, c.vol, c.curve, c.terms);
        const CIROBinomialTree* built = nullptr;
        try {
            built = &f.Build();
        } catch (const CTamberError& e) {
            FAIL() << e.GetMessage();
        }
        const CIROBinomialTree& tree = *built;
        const double dt0 = tree.GetSpreadLength();
        for (int32_t i = 1; i + 1 < tree.GetStepCount(); i += 7) {
            const std::vector<double> fromStep1 = ZeroBond(tree, i, 1);
            const double sigma = -std::log(std::log(fromStep1[1]) / std::log(fromStep1[0])) / (2.0 * std::sqrt(dt0));
            EXPECT_NEAR(sigma, c.vol->Rate(CTamberDate(tree.GetStep(i).EndDate)), 1e-9) << i;
            EXPECT_NEAR(ZeroBond(tree, i, 0)[0], DiscountFactorAt(*f.curve, tree.GetStep(i).EndDate), 1e-12) << i;
        }
    }
}

TEST(BinomialLattice, ASmallVolatilityLeavesEveryRateAtItsStepsForward)
{
    const TBondTerms t;
    TFixture f(false, 2, Flat(1e-7), FlatCurve(t.valueDate, 0.05));
    const CIROBinomialTree& tree = f.Build();
    for (int32_t i = 0; i < tree.GetStepCount(); ++i) {
        const CIROBinomialTreeStep& step = tree.GetStep(i);
        // The simple forward rate over the step.
        const double fi = (std::pow(1.05, step.Dt) - 1.0) / step.Dt;
        // The nodes spread by e^(sigma sqrt(tau_i / i) (i - 2j)) about the median.
        for (int32_t j = 0; j <= i; ++j)
            EXPECT_NEAR(tree.Nodes(i)[j].Rate, fi, fi * (1.01e-7 * std::sqrt(6.0 / 365.0 * 365.0) * i + 1e-9));
    }
}

TEST(BinomialLattice, RefusesWhatItCannotFit)
{
    const TBondTerms t;
    // A curve at 0% to the first step and 2% after it: no positive median prices the first
    // steps' zero bonds.
    const boost::shared_ptr<IRate> kinked =
        MakeCurve(t.valueDate, {{0.05, 0.0}, {0.2, 0.0}, {0.3, 0.02}, {30.0, 0.02}});
    // A yield volatility that falls from 40% to 5% in half a year: the earlier steps'
    // volatilities leave the bonds after it more spread than 5% can be.
    const boost::shared_ptr<IRate> cliff =
        VolCurve(t.valueDate, {{Serial(2020, 6, 1), 0.40}, {Serial(2020, 12, 1), 0.05}});
    const std::string failure = "Error - unable to generate the interest rate lattice: ";
    // A flat yield volatility of 35% out to 25 years: the lognormal rates spread so far
    // that the long bonds' yields move less and less with the first step, and from 2033 no
    // short-rate volatility moves them by 35%.
    TBondTerms longBond;
    longBond.maturity = Serial(2045, 1, 15);
    const boost::shared_ptr<IRate> rising =
        MakeCurve(longBond.valueDate, {{0.1, 0.023}, {2.0, 0.028}, {10.0, 0.036}, {25.0, 0.041}});
    const std::vector<TRefusal> cases = {
        {"negative rates, constant volatility",
         [&] { TFixture(false, 3, Flat(0.15), FlatCurve(t.valueDate, -0.01)).Build(); }, CFailedToConverge::Code,
         failure + "the zero curve's forward rate from 2020/01/15 to 2020/03/15 is not above 0, and the "
                   "Black-Derman-Toy rates are"},
        {"no forward rate, volatility curve", [&] { TFixture(true, 3, Flat(0.15), kinked).Build(); },
         CFailedToConverge::Code,
         failure + "the zero curve's forward rate from 2020/01/15 to 2020/03/15 is not above 0, and the "
                   "Black-Derman-Toy rates are"},
        {"negative yield volatility", [&] { TFixture(true, 3, Flat(-0.15)).Build(); }, CFailedToConverge::Code,
         failure + "the yield volatility at 2020/05/15 is not a number above 0"},
        {"a yield volatility that falls too fast", [&] { TFixture(true, 6, cliff).Build(); },
         CFailedToConverge::Code,
         failure + "no short-rate volatility meets the yield volatility of 0.257195 at 2020/08/14 (the "
                   "volatility curve falls too steeply before it)"},
        {"a yield volatility too high", [&] { TFixture(true, 20, Flat(0.35), rising, longBond).Build(); },
         CFailedToConverge::Code,
         failure + "no short-rate volatility meets the yield volatility of 0.35 at 2033/08/20 (it is higher than "
                   "the lattice can give)"},
        {"no payment after the valuation date",
         [&] {
             TBondTerms late = t;
             late.valueDate = Serial(2025, 7, 15);
             TFixture f(false, 3, Flat(0.15), FlatCurve(late.valueDate, 0.05), late);
             CIROBinomialTree tree(Date(late.valueDate), 3, f.curve, Flat(0.1), f.option.get(), f.model.get());
             tree.Build(*f.model);
         },
         CInvalidParameterError::Code, "Error - the underlying instrument makes no payment after the valuation date"},
        // 11 payments: N = 11 n + 1 steps and N (N + 1) / 2 nodes, at most 2^24 for n = 526.
        {"too many steps", [&] { TFixture(false, 100000000, Flat(0.15)).Build(); }, CInvalidParameterError::Code,
         "Error - the lattice would hold more than the 16777216 nodes one valuation may hold: use at most 526 "
         "steps per coupon period"},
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
