#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <tovic/RateCurve.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "TreeTestSupport.h"
#include "trees/BinomialModels.h"
#include "trees/TrinomialModels.h"

using namespace korrint;
using namespace treetest;

namespace {

enum class EModel { HullWhite, HoLee, BlackKarasinski };

const char* Name(EModel m)
{
    switch (m) {
    case EModel::HullWhite: return "Hull-White";
    case EModel::HoLee: return "Ho-Lee";
    default: return "Black-Karasinski";
    }
}

// A model of the kind with its inputs set; the option is made around it.
struct TFixture {
    EModel kind;
    boost::shared_ptr<IIROTrinomialTreeModel> model;
    boost::shared_ptr<CZeroCurve> curve;
    BondPtr bond;
    CVanillaOptionPtr option;
    TBondTerms terms;

    TFixture(EModel k, int32_t steps, double sigma, const TBondTerms& t = TBondTerms(),
             boost::shared_ptr<CZeroCurve> zc = boost::shared_ptr<CZeroCurve>(),
             IExerciseStylePtr style = IExerciseStylePtr(), double meanReversion = 0.1)
        : kind(k), terms(t)
    {
        switch (k) {
        case EModel::HullWhite: {
            boost::shared_ptr<CHullWhiteIROTreeModel> hw(new CHullWhiteIROTreeModel(TrinomialProbe()));
            hw->SetMeanReversion(meanReversion);
            model = hw;
            break;
        }
        case EModel::HoLee: model.reset(new CHoLeeIROTreeModel(TrinomialProbe())); break;
        default: {
            boost::shared_ptr<CBlackKarasinskiIROTreeModel> bk(new CBlackKarasinskiIROTreeModel(TrinomialProbe()));
            bk->SetMeanReversion(meanReversion);
            model = bk;
        }
        }
        curve = zc ? zc : SlopedCurve(t.valueDate);
        model->SetZeroCurve(curve);
        model->SetVolatility(Flat(sigma));
        model->SetStepsPerPeriod(steps);
        bond = MakeBond(t);
        if (!style)
            style = European(t.valueDate, Serial(2023, 7, 15), 100.0);
        option = MakeOption(model, bond, style, curve);
    }

    CIROTrinomialTree& Build()
    {
        return static_cast<CIROTrinomialTree&>(model->BuildLattice(*option, Date(terms.valueDate)));
    }
};

// A step's nodes, made whole again from what the lattice keeps.
std::vector<CIROTrinomialTreeNode> StepNodes(const CIROTrinomialTree& tree, int32_t i)
{
    std::vector<CIROTrinomialTreeNode> nodes;
    tree.GetNodes(i, nodes);
    return nodes;
}

double SumQ(const CIROTrinomialTree& tree, int32_t i)
{
    double s = 0.0;
    const double* q = tree.StatePrices(i);
    for (int32_t n = 0; n < tree.GetNodeCount(i); ++n)
        s += q[n];
    return s;
}

// The value at the root of 1 paid at every node of step `to`, rolled back with the
// lattice's own probabilities and node discount factors (independent of its state prices).
double RollBackUnit(const CIROTrinomialTree& tree, int32_t to)
{
    std::vector<double> next(static_cast<size_t>(tree.GetNodeCount(to)), 1.0);
    for (int32_t i = to - 1; i >= 0; --i) {
        const CIROTrinomialTreeStep& child = tree.GetStep(i + 1);
        std::vector<double> here(static_cast<size_t>(tree.GetNodeCount(i)));
        const std::vector<CIROTrinomialTreeNode> nodes = StepNodes(tree, i);
        for (int32_t n = 0; n < tree.GetNodeCount(i); ++n) {
            const CIROTrinomialTreeNode& node = nodes[static_cast<size_t>(n)];
            const int32_t up = node.UpChild() - child.FirstNode;
            here[n] = node.DiscountFactor * (node.Pu * next[up] + node.Pm * next[up + 1] + node.Pd * next[up + 2]);
        }
        next.swap(here);
    }
    return next[0];
}

TEST(TrinomialLattice, AffineStatePricesReproduceTheCurveAtEveryStep)
{
    for (EModel kind : {EModel::HullWhite, EModel::HoLee}) {
        for (int32_t steps : {1, 7, 40}) {
            SCOPED_TRACE(std::string(Name(kind)) + " steps " + std::to_string(steps));
            TFixture f(kind, steps, 0.012);
            const CIROTrinomialTree& tree = f.Build();
            ASSERT_GT(tree.GetStepCount(), 2);
            for (int32_t i = 0; i < tree.GetStepCount(); ++i) {
                const double end = tree.GetStep(i).EndDate;
                EXPECT_NEAR(SumQ(tree, i), DiscountFactorAt(*f.curve, end), 1e-12) << "step " << i;
            }
            // The last step's nodes discount over one more period of its own length.
            const int32_t last = tree.GetStepCount() - 1;
            double beyond = 0.0;
            const std::vector<CIROTrinomialTreeNode> lastNodes = StepNodes(tree, last);
            for (const CIROTrinomialTreeNode& node : lastNodes)
                beyond += node.Q * node.DiscountFactor;
            const double lastEnd = tree.GetStep(last).EndDate + tree.GetStep(last).Dt * 365.0;
            EXPECT_NEAR(beyond, DiscountFactorAt(*f.curve, lastEnd), 1e-12);
            // Rolling 1 back through the branches gives the same zero prices.
            for (int32_t i : {1, last / 2, last})
                EXPECT_NEAR(RollBackUnit(tree, i), DiscountFactorAt(*f.curve, tree.GetStep(i).EndDate),
                            1e-12);
        }
    }
}

TEST(TrinomialLattice, BlackKarasinskiRepricesTheCurveAtEveryStep)
{
    // Each step's shift is solved to round-off, whether Newton's method from the previous
    // steps' shifts finds it or the widened bracket does (6% brackets at once; 1% and 15%
    // need the bracket widened): every step's state prices, and its nodes' discount
    // factors with them, give the curve's discount factors to 1e-12, at fine steps and
    // coarse ones alike; every rate is positive.
    struct TCase {
        const char* name;
        double rate;
    };
    for (int32_t steps : {3, 12, 60}) {
        for (const TCase& c :
             {TCase {"6%", 0.06}, TCase {"1%", 0.01}, TCase {"15%", 0.15}, TCase {"sloped", -1.0}}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(steps));
            TBondTerms t;
            TFixture f(EModel::BlackKarasinski, steps, 0.2, t,
                       c.rate > 0 ? FlatCurve(t.valueDate, c.rate) : SlopedCurve(t.valueDate));
            const CIROTrinomialTree& tree = f.Build();
            for (int32_t i = 1; i < tree.GetStepCount(); ++i) {
                const CIROTrinomialTreeStep& step = tree.GetStep(i - 1);
                double price = 0.0;
                const std::vector<CIROTrinomialTreeNode> before = StepNodes(tree, i - 1);
                for (int32_t n = 0; n < step.NodeCount; ++n)
                    price += before[static_cast<size_t>(n)].Q * before[static_cast<size_t>(n)].DiscountFactor;
                const double market = DiscountFactorAt(*f.curve, tree.GetStep(i).EndDate);
                ASSERT_NEAR(SumQ(tree, i), market, 1e-12) << i;
                ASSERT_NEAR(price, market, 1e-12) << i;
                const std::vector<CIROTrinomialTreeNode> nodes = StepNodes(tree, i);
                for (int32_t n = 0; n < tree.GetNodeCount(i); ++n)
                    ASSERT_GT(nodes[static_cast<size_t>(n)].Rate, 0.0);
            }
        }
    }
}

TEST(TrinomialLattice, BranchesMatchTheFactorsMeanAndVariance)
{
    // With a constant volatility the next step's space step is sqrt(3 V), and the three
    // branches reproduce the expected factor and its variance exactly.
    for (EModel kind : {EModel::HullWhite, EModel::HoLee, EModel::BlackKarasinski}) {
        SCOPED_TRACE(Name(kind));
        TFixture f(kind, 9, kind == EModel::BlackKarasinski ? 0.25 : 0.011);
        const CIROTrinomialTree& tree = f.Build();
        const double a = kind == EModel::HoLee ? 0.0 : 0.1;
        for (int32_t i = 1; i + 1 < tree.GetStepCount(); ++i) {
            const CIROTrinomialTreeStep& step = tree.GetStep(i);
            const CIROTrinomialTreeStep& next = tree.GetStep(i + 1);
            const std::vector<CIROTrinomialTreeNode> nodes = StepNodes(tree, i);
            for (int32_t n = 0; n < step.NodeCount; ++n) {
                const CIROTrinomialTreeNode& node = nodes[static_cast<size_t>(n)];
                ASSERT_GE(node.Pd, 0.0);
                ASSERT_GE(node.Pu, 0.0);
                ASSERT_GE(node.Pm, 0.0);
                EXPECT_NEAR(node.Pu + node.Pm + node.Pd, 1.0, 1e-14);
                const double x = node.J * step.Dx;
                const double m = x * std::exp(-a * next.Dt);
                const double up = (node.K + 1) * next.Dx, mid = node.K * next.Dx, down = (node.K - 1) * next.Dx;
                const double mean = node.Pu * up + node.Pm * mid + node.Pd * down;
                const double var =
                    node.Pu * (up - m) * (up - m) + node.Pm * (mid - m) * (mid - m) + node.Pd * (down - m) * (down - m);
                EXPECT_NEAR(mean, m, 1e-12 * next.Dx);
                EXPECT_NEAR(var, step.V, 1e-12 * step.V);
                EXPECT_LE(std::fabs(m - mid), 0.5 * next.Dx * (1 + 1e-12));
            }
        }
        const CIROTrinomialTreeNode root = StepNodes(tree, 0)[0];
        EXPECT_EQ(root.Pu, 1.0 / 6.0);
        EXPECT_EQ(root.Pm, 2.0 / 3.0);
        EXPECT_EQ(root.Pd, 1.0 / 6.0);
    }
}

TEST(TrinomialLattice, WidthsFollowTheMeanReversion)
{
    // Ho-Lee widens by two levels a step between steps of one length (where lengths
    // change, the levels are rescaled); with mean reversion the top node's middle child
    // stops climbing once j (1 - e^(-a dt)) passes 1/2.
    TFixture holee(EModel::HoLee, 60, 0.01);
    const CIROTrinomialTree& h = holee.Build();
    EXPECT_EQ(h.GetNodeCount(1), 3);
    int32_t equalLengths = 0;
    for (int32_t i = 2; i < h.GetStepCount(); ++i) {
        EXPECT_EQ(h.GetStep(i).JMin, -h.GetStep(i).JMax);
        EXPECT_EQ(h.GetNodeCount(i), 2 * h.GetStep(i).JMax + 1);
        if (h.GetStep(i).Dt == h.GetStep(i - 1).Dt) {
            EXPECT_EQ(h.GetStep(i).JMax, h.GetStep(i - 1).JMax + 1) << i;
            ++equalLengths;
        }
    }
    EXPECT_GT(equalLengths, h.GetStepCount() / 2);
    TFixture hw(EModel::HullWhite, 60, 0.01, TBondTerms(), boost::shared_ptr<CZeroCurve>(), IExerciseStylePtr(), 3.0);
    const CIROTrinomialTree& w = hw.Build();
    int32_t widest = 0;
    double shortest = 1.0;
    for (int32_t i = 1; i < w.GetStepCount(); ++i) {
        EXPECT_EQ(w.GetStep(i).JMin, -w.GetStep(i).JMax);
        widest = std::max(widest, w.GetNodeCount(i));
        shortest = std::min(shortest, w.GetStep(i).Dt);
    }
    // Steps of other lengths rescale the levels, so the bound takes the shortest step and
    // twice the equilibrium of a run of equal steps.
    EXPECT_LE(widest, 2 * static_cast<int32_t>(std::ceil(1.0 / (1.0 - std::exp(-3.0 * shortest)))) + 3);
    EXPECT_LT(widest, 2 * w.GetStepCount() - 1); // the cap was reached
    // The node storage is sized once, exactly.
    EXPECT_EQ(w.GetReservedNodeCount(), w.GetTotalNodeCount());
    EXPECT_EQ(h.GetReservedNodeCount(), h.GetTotalNodeCount());
}

TEST(TrinomialLattice, SmallMeanReversionApproachesHoLee)
{
    TFixture hw(EModel::HullWhite, 5, 0.01, TBondTerms(), boost::shared_ptr<CZeroCurve>(), IExerciseStylePtr(), 1e-7);
    TFixture hl(EModel::HoLee, 5, 0.01);
    const CTamberDate d(Serial(2021, 3, 1));
    EXPECT_NEAR(hw.model->GetSpaceStep(d, 0.1), hl.model->GetSpaceStep(d, 0.1), 1e-9);
    const CIROTrinomialTreeModelBase& hwb = dynamic_cast<const CIROTrinomialTreeModelBase&>(*hw.model);
    const CIROTrinomialTreeModelBase& hlb = dynamic_cast<const CIROTrinomialTreeModelBase&>(*hl.model);
    EXPECT_NEAR(hwb.GetStepVariance(d, 0.1), hlb.GetStepVariance(d, 0.1), 1e-12);
    // Equal lengths, equal space steps under a constant volatility.
    EXPECT_EQ(hl.model->GetSpaceStep(d, 0.05), hl.model->GetSpaceStep(CTamberDate(Serial(2024, 3, 1)), 0.05));
}

// Step dates of a lattice, for the placement cases.
std::vector<std::pair<double, double>> StepDates(const CIROTrinomialTree& tree)
{
    std::vector<std::pair<double, double>> out;
    for (int32_t i = 0; i < tree.GetStepCount(); ++i)
        out.emplace_back(tree.GetStep(i).StartDate, tree.GetStep(i).EndDate);
    return out;
}

bool HasStepEnding(const CIROTrinomialTree& tree, int32_t date)
{
    for (int32_t i = 0; i < tree.GetStepCount(); ++i)
        if (static_cast<int32_t>(tree.GetStep(i).EndDate) == date)
            return true;
    return false;
}

TEST(TrinomialLattice, StepsFallOnPaymentAndExerciseDates)
{
    // An annual bond valued on a coupon date: that coupon is no lattice date, the later ones are.
    TBondTerms t;
    t.valueDate = Serial(2020, 7, 15);
    t.dated = Serial(2018, 7, 15);
    t.maturity = Serial(2024, 7, 15);
    t.frequency = Freq_Annual;
    TFixture f(EModel::BlackKarasinski, 4, 0.2, t, FlatCurve(t.valueDate, 0.05),
               European(t.valueDate, Serial(2022, 7, 15), 100.0));
    const CIROTrinomialTree& tree = f.Build();
    EXPECT_EQ(tree.GetStep(0).EndDate, t.valueDate);
    EXPECT_EQ(tree.GetStep(1).StartDate, t.valueDate);
    for (int32_t y : {2021, 2022, 2023, 2024})
        EXPECT_TRUE(HasStepEnding(tree, Serial(y, 7, 15))) << y;
    EXPECT_EQ(static_cast<int32_t>(tree.GetStep(tree.GetStepCount() - 1).EndDate), t.maturity);
    EXPECT_EQ(tree.GetStepCount(), 1 + 4 * 4);
    // Steps are contiguous and each is linked to its neighbours.
    for (int32_t i = 1; i < tree.GetStepCount(); ++i) {
        EXPECT_EQ(tree.GetStep(i).StartDate, tree.GetStep(i - 1).EndDate);
        EXPECT_EQ(tree.GetStep(i).Previous, i - 1);
        EXPECT_EQ(tree.GetStep(i - 1).Next, i);
        EXPECT_NEAR(tree.GetStep(i).Dt, (tree.GetStep(i).EndDate - tree.GetStep(i).StartDate) / 365.0, 1e-12);
    }
    EXPECT_EQ(tree.GetStep(tree.GetStepCount() - 1).Next, kNoLink);
}

TEST(TrinomialLattice, ASegmentsStepsAreOfOneLengthInFractionsOfADayWhereNeedBe)
{
    // 10 days in 3 steps: 3 1/3 days each. 2 days at 5 steps per period: five steps of
    // 0.4 days, not two of one day whatever the steps asked. A Bermudan date on a coupon's
    // payment date adds no second date; only the steps ending on an exercise date are
    // exercisable, not those ending within a day after it.
    TBondTerms t;
    t.valueDate = Serial(2021, 1, 5);
    t.dated = Serial(2020, 1, 15);
    t.maturity = Serial(2022, 1, 15);
    t.frequency = Freq_Annual;
    const double v = t.valueDate;
    auto expectDates = [](const CIROTrinomialTree& tree, const std::vector<std::pair<double, double>>& expected) {
        const std::vector<std::pair<double, double>> dates = StepDates(tree);
        ASSERT_EQ(dates.size(), expected.size());
        for (size_t i = 0; i < dates.size(); ++i) {
            EXPECT_NEAR(dates[i].first, expected[i].first, 1e-9) << i;
            EXPECT_NEAR(dates[i].second, expected[i].second, 1e-9) << i;
            EXPECT_NEAR(tree.GetStep(static_cast<int32_t>(i)).Dt, (dates[i].second - dates[i].first) / 365.0, 1e-12);
        }
    };
    {
        TFixture f(EModel::HullWhite, 3, 0.01, t, FlatCurve(t.valueDate, 0.04),
                   European(t.valueDate, t.valueDate + 10, 100.0));
        expectDates(f.Build(), {{v, v}, {v, v + 10.0 / 3.0}, {v + 10.0 / 3.0, v + 20.0 / 3.0}, {v + 20.0 / 3.0, v + 10}});
    }
    {
        TFixture f(EModel::HullWhite, 5, 0.01, t, FlatCurve(t.valueDate, 0.04),
                   European(t.valueDate, t.valueDate + 2, 100.0));
        expectDates(f.Build(),
                    {{v, v}, {v, v + 0.4}, {v + 0.4, v + 0.8}, {v + 0.8, v + 1.2}, {v + 1.2, v + 1.6}, {v + 1.6, v + 2}});
    }
    {
        const int32_t coupon = Serial(2021, 1, 15);
        const int32_t expiry = Serial(2021, 7, 1);
        TFixture f(EModel::HullWhite, 2, 0.01, t, FlatCurve(t.valueDate, 0.04),
                   Bermudan(t.valueDate, expiry, {{coupon, 100.0}, {expiry, 100.0}}));
        const CIROTrinomialTree& tree = f.Build();
        const double half = 0.5 * (expiry - coupon);
        expectDates(tree, {{v, v}, {v, v + 5}, {v + 5, coupon}, {coupon, coupon + half}, {coupon + half, expiry}});
        EXPECT_TRUE(tree.GetStep(2).Exercisable);
        EXPECT_FALSE(tree.GetStep(3).Exercisable);
        EXPECT_TRUE(tree.GetStep(4).Exercisable);
    }
    {
        // Within a day an American option may still be exercised, if not past its expiry.
        boost::shared_ptr<CRateCurve> strikes(new CRateCurve(Date(t.valueDate)));
        strikes->Add(Date(t.valueDate + 2), 100.0);
        IExerciseStylePtr american(new CAmericanExercise(Date(t.valueDate), Date(t.valueDate + 2), strikes));
        TFixture f(EModel::HullWhite, 4, 0.01, t, FlatCurve(t.valueDate, 0.04), american);
        const CIROTrinomialTree& tree = f.Build();
        ASSERT_EQ(tree.GetStepCount(), 5);
        for (int32_t i = 1; i < 5; ++i)
            EXPECT_TRUE(tree.GetStep(i).Exercisable) << i;
    }
}

TEST(TrinomialLattice, AForwardStartingBondsFirstSegmentEndsOnItsDatedDate)
{
    TBondTerms t;
    t.valueDate = Serial(2021, 1, 4);
    t.dated = Serial(2021, 3, 4); // 59 days on
    t.maturity = Serial(2024, 3, 4);
    t.frequency = Freq_Monthly;
    // The first two payments are 30 days apart, less than the 59 days to the dated date:
    // the first segment spans round(59 / 30) = 2 periods of 6 steps, 4 or 5 days each.
    TFixture f(EModel::HullWhite, 6, 0.01, t, FlatCurve(t.valueDate, 0.04),
               European(t.valueDate, Serial(2021, 6, 4), 100.0));
    const CIROTrinomialTree& tree = f.Build();
    EXPECT_EQ(tree.GetFirstSegmentIndex(), 12);
    EXPECT_EQ(static_cast<int32_t>(tree.GetStep(12).EndDate), t.dated);
    for (int32_t i = 1; i <= 12; ++i) {
        const int32_t days = static_cast<int32_t>(tree.GetStep(i).EndDate - tree.GetStep(i).StartDate);
        EXPECT_TRUE(days == 4 || days == 5) << i;
    }
    // A forward start shorter than a period takes the steps per period.
    TBondTerms soon = t;
    soon.dated = t.valueDate + 20;
    soon.maturity = Serial(2023, 1, 24);
    TFixture g(EModel::HullWhite, 6, 0.01, soon, FlatCurve(t.valueDate, 0.04),
               European(t.valueDate, Serial(2021, 6, 4), 100.0));
    EXPECT_EQ(g.Build().GetFirstSegmentIndex(), 6);
}

TEST(TrinomialLattice, AnExpiryMovedBackByTheConventionStillHasItsStep)
{
    // Expiry on a Sunday under the preceding-day convention: the convention moves it to
    // Friday, and the lattice still reaches the expiry itself.
    TBondTerms t;
    t.convention = BDC_Preceding;
    const int32_t sunday = Serial(2023, 7, 16);
    ASSERT_EQ(CTamberDate(static_cast<double>(sunday)).GetWeekDay(), 1);
    for (EModel kind : {EModel::HullWhite, EModel::HoLee, EModel::BlackKarasinski}) {
        SCOPED_TRACE(Name(kind));
        TFixture f(kind, 3, kind == EModel::BlackKarasinski ? 0.2 : 0.01, t, boost::shared_ptr<CZeroCurve>(),
                   European(t.valueDate, sunday, 100.0));
        const CIROTrinomialTree& tree = f.Build();
        EXPECT_TRUE(HasStepEnding(tree, sunday - 2));
        EXPECT_TRUE(HasStepEnding(tree, sunday));
        EXPECT_GE(tree.GetStep(tree.GetStepCount() - 1).EndDate, sunday);
    }
}

TEST(TrinomialLattice, BuildingLeavesTheBondAndItsMapAsTheyWere)
{
    for (EModel kind : {EModel::HullWhite, EModel::BlackKarasinski}) {
        SCOPED_TRACE(Name(kind));
        TFixture f(kind, 6, kind == EModel::HullWhite ? 0.01 : 0.2);
        const std::string before = f.bond->DealMap.DebugText();
        CIROTrinomialTree& tree = f.Build();
        if (kind == EModel::HullWhite)
            dynamic_cast<IIROTrinomialTreeModel::IUseAffine&>(*f.model).PriceUnderlyingAtStep(
                Date(f.terms.valueDate), tree, tree.GetStepCount() - 1);
        EXPECT_EQ(f.bond->DealMap.DebugText(), before);
    }
}

TEST(TrinomialLattice, TwoBuildsOfTheSameInputsAreTheSame)
{
    TFixture f(EModel::BlackKarasinski, 8, 0.2);
    std::vector<double> first;
    {
        const CIROTrinomialTree& tree = f.Build();
        for (int32_t step = 0; step < tree.GetStepCount(); ++step)
            for (const CIROTrinomialTreeNode& node : StepNodes(tree, step))
                first.push_back(node.Q * node.Rate);
    }
    const CIROTrinomialTree& again = f.Build();
    ASSERT_EQ(static_cast<size_t>(again.GetTotalNodeCount()), first.size());
    std::vector<CIROTrinomialTreeNode> nodes;
    for (int32_t step = 0; step < again.GetStepCount(); ++step) {
        const std::vector<CIROTrinomialTreeNode> more = StepNodes(again, step);
        nodes.insert(nodes.end(), more.begin(), more.end());
    }
    for (int32_t i = 0; i < again.GetTotalNodeCount(); ++i)
        ASSERT_EQ(nodes[static_cast<size_t>(i)].Q * nodes[static_cast<size_t>(i)].Rate, first[static_cast<size_t>(i)]);
}

TEST(TrinomialLattice, AffineBondPricesAtAStepReturnTheMarketPrice)
{
    // The coupons after the lattice, priced in closed form at each node of its last step
    // and brought back with the state prices, are worth their market value today (to
    // the lattice's discretisation).
    for (EModel kind : {EModel::HullWhite, EModel::HoLee}) {
        SCOPED_TRACE(Name(kind));
        TBondTerms t;
        TFixture f(kind, 30, 0.012, t);
        CIROTrinomialTree& tree = f.Build();
        const int32_t last = tree.GetStepCount() - 1;
        auto& affine = dynamic_cast<IIROTrinomialTreeModel::IUseAffine&>(*f.model);
        affine.PriceUnderlyingAtStep(Date(t.valueDate), tree, last);
        double lattice = 0.0;
        const double* q = tree.StatePrices(last);
        for (int32_t n = 0; n < tree.GetNodeCount(last); ++n)
            lattice += q[n] * tree.Underlyings(last)[n];
        const int32_t s = static_cast<int32_t>(tree.GetStep(last).EndDate);
        std::vector<TTreeCoupon> coupons;
        CTreeUnderlying(*f.bond, "test").CollectCoupons(s + 1, t.maturity, coupons);
        ASSERT_GT(coupons.size(), 2u);
        double market = 0.0;
        for (const TTreeCoupon& c : coupons)
            market += c.Percentage * f.curve->DiscountFactor(Date(c.Actual));
        market += 100.0 * f.curve->DiscountFactor(Date(t.maturity));
        EXPECT_NEAR(lattice, market, 2e-4 * market);
    }
}

TEST(TrinomialLattice, TheRedemptionIsValuedWhenNoCouponFollowsTheLastStep)
{
    // Expiry on the maturity date: no coupon after the last step, the 100 is still there.
    TBondTerms t;
    TFixture f(EModel::HullWhite, 10, 0.01, t, boost::shared_ptr<CZeroCurve>(),
               European(t.valueDate, t.maturity, 100.0));
    CIROTrinomialTree& tree = f.Build();
    const int32_t last = tree.GetStepCount() - 1;
    EXPECT_EQ(static_cast<int32_t>(tree.GetStep(last).EndDate), t.maturity);
    dynamic_cast<IIROTrinomialTreeModel::IUseAffine&>(*f.model).PriceUnderlyingAtStep(Date(t.valueDate), tree, last);
    for (int32_t n = 0; n < tree.GetNodeCount(last); ++n)
        EXPECT_NEAR(tree.Underlyings(last)[n], 100.0, 1e-9);
}

TEST(TrinomialLattice, RefusesWhatItCannotBuild)
{
    TBondTerms t;
    const std::vector<TRefusal> cases = {
        {"flat rate as the zero curve",
         [&] {
             boost::shared_ptr<CHullWhiteIROTreeModel> m(new CHullWhiteIROTreeModel(TrinomialProbe()));
             m->SetZeroCurve(Flat(0.05));
         },
         CPointerConversionFailure::Code,
         "Error - the selected option pricing model requires a zero curve (a range of dates and rates), not a single "
         "rate"},
        {"binomial valuer", [&] { CHoLeeIROTreeModel m(BinomialProbe()); }, CInvalidParameterError::Code,
         "Error - The selected option pricing model requires a trinomial tree valuer"},
        {"mean reversion 0", [&] { CBlackKarasinskiIROTreeModel(TrinomialProbe()).SetMeanReversion(0.0); },
         CInvalidParameterError::Code,
         "Error - The selected option pricing model requires a Mean Reversion greater than zero"},
        {"mean reversion not a number",
         [&] { CHullWhiteIROTreeModel(TrinomialProbe()).SetMeanReversion(std::nan("")); }, CInvalidParameterError::Code,
         "Error - The selected option pricing model requires a Mean Reversion greater than zero"},
        {"steps 0", [&] { CHullWhiteIROTreeModel(TrinomialProbe()).SetStepsPerPeriod(0); },
         CInvalidParameterError::Code, STR_StepsLessThanOne},
        {"no volatility",
         [&] {
             boost::shared_ptr<CHullWhiteIROTreeModel> m(new CHullWhiteIROTreeModel(TrinomialProbe()));
             m->SetZeroCurve(SlopedCurve(t.valueDate));
             CVanillaOptionPtr o =
                 MakeOption(m, MakeBond(t), European(t.valueDate, Serial(2022, 1, 1), 100.0), SlopedCurve(t.valueDate));
             try {
                 m->BuildLattice(*o, Date(t.valueDate));
             } catch (...) {
                 EXPECT_FALSE(m->GetLattice());
                 throw;
             }
         },
         CProgramFlowError::Code,
         "Error - The selected option pricing model requires the Volatility to be set before valuing an option"},
        {"Hull-White volatility 0", [&] { TFixture(EModel::HullWhite, 4, 0.0).Build(); }, CInvalidParameterError::Code,
         STR_NegativeVolatilityError},
        {"Hull-White negative volatility", [&] { TFixture(EModel::HullWhite, 4, -0.01).Build(); },
         CInvalidParameterError::Code, STR_NegativeVolatilityError},
        {"Ho-Lee volatility 0", [&] { TFixture(EModel::HoLee, 4, 0.0).Build(); }, CInvalidParameterError::Code,
         "Error - the trinomial tree cannot be built: its space step is not a positive number (check the Volatility)"},
        {"Black-Karasinski volatility 0", [&] { TFixture(EModel::BlackKarasinski, 4, 0.0).Build(); },
         CInvalidParameterError::Code,
         "Error - the trinomial tree cannot be built: its space step is not a positive number (check the Volatility)"},
        {"expiry on the value date",
         [&] {
             TFixture(EModel::HullWhite, 4, 0.01, t, boost::shared_ptr<CZeroCurve>(),
                      European(t.valueDate, t.valueDate, 100.0))
                 .Build();
         },
         CInvalidParameterError::Code,
         "Error - the option has expired: its expiry date is on or before the valuation date"},
        {"expiry before the value date",
         [&] {
             TFixture(EModel::BlackKarasinski, 4, 0.2, t, boost::shared_ptr<CZeroCurve>(),
                      European(t.valueDate, t.valueDate - 30, 100.0))
                 .Build();
         },
         CInvalidParameterError::Code,
         "Error - the option has expired: its expiry date is on or before the valuation date"},
        {"negative rates under Black-Karasinski",
         [&] { TFixture(EModel::BlackKarasinski, 4, 0.2, t, FlatCurve(t.valueDate, -0.01)).Build(); },
         CFailedToConverge::Code,
         "Error - unable to construct the interest rate lattice.  Check the inputs to the zero curve"},
        {"binomial model on a trinomial lattice",
         [&] {
             boost::shared_ptr<CBlackDermanToyIROTreeModel> m(new CBlackDermanToyIROTreeModel(BinomialProbe()));
             CVanillaOptionPtr o =
                 MakeOption(m, MakeBond(t), European(t.valueDate, Serial(2022, 1, 1), 100.0), SlopedCurve(t.valueDate));
             CIROTrinomialTree tree(Date(t.valueDate), 4, SlopedCurve(t.valueDate), Flat(0.1), o.get(), m.get());
             tree.Build(*m);
         },
         CInvalidParameterError::Code, "Error - the trinomial tree requires a trinomial tree model to price correctly"},
        {"lattice on a flat rate",
         [&] {
             TFixture f(EModel::HullWhite, 4, 0.01);
             CIROTrinomialTree tree(Date(t.valueDate), 4, Flat(0.05), Flat(0.01), f.option.get(), f.model.get());
         },
         CPointerConversionFailure::Code,
         "Error - the trinomial tree requires a zero curve (a range of dates and rates), not a single rate"},
        {"node count of a step that does not exist",
         [&] {
             TFixture f(EModel::HullWhite, 4, 0.01);
             const CIROTrinomialTree& tree = f.Build();
             tree.GetNodeCount(tree.GetStepCount());
         },
         CInvalidIndexError::Code, STR_InvalidIndex},
    };
    ExpectRefusals(cases);
}

TEST(TrinomialLattice, ConstructionChecksComeInTheirOrder)
{
    TFixture f(EModel::HullWhite, 4, 0.01);
    const CTamberDate v = Date(f.terms.valueDate);
    const boost::shared_ptr<IRate> none;
    const std::vector<TRefusal> cases = {
        {"no option, nothing else either", [&] { CIROTrinomialTree(v, 0, none, none, nullptr, nullptr); },
         CInvalidParameterError::Code, "Error - the Option pointer cannot be null"},
        {"no volatility and no curve", [&] { CIROTrinomialTree(v, 0, none, none, f.option.get(), nullptr); },
         CInvalidParameterError::Code, "Error - the volatility pointer cannot be null"},
        {"no curve", [&] { CIROTrinomialTree(v, 0, none, Flat(0.01), f.option.get(), nullptr); },
         CInvalidParameterError::Code, "Error - the Zero Curve pointer cannot be null"},
        {"no steps", [&] { CIROTrinomialTree(v, 0, f.curve, Flat(0.01), f.option.get(), nullptr); },
         CInvalidParameterError::Code, "Error - the number of steps must be greater than zero"},
        {"no model", [&] { CIROTrinomialTree(v, 3, f.curve, Flat(0.01), f.option.get(), nullptr); },
         CInvalidParameterError::Code, "Error - the Model pointer cannot be null"},
    };
    ExpectRefusals(cases);
    // An underlying without a maturity date.
    boost::shared_ptr<IInstrument> bare(new IInstrument());
    CVanillaOptionPtr o = MakeOption(f.model, bare, European(f.terms.valueDate, Serial(2022, 1, 1), 100.0), f.curve);
    EXPECT_THROW(CIROTrinomialTree(v, 3, f.curve, Flat(0.01), o.get(), f.model.get()), CUnsupportedInterfaceError);
}

TEST(TrinomialLattice, TheModelHandsItsLatticeToTheValuer)
{
    boost::shared_ptr<CTrinomialProbe> probe(new CTrinomialProbe());
    boost::shared_ptr<CHullWhiteIROTreeModel> m(new CHullWhiteIROTreeModel(probe));
    m->SetMeanReversion(0.05);
    m->SetVolatility(Flat(0.01));
    TBondTerms t;
    m->SetZeroCurve(SlopedCurve(t.valueDate));
    CVanillaOptionPtr o =
        MakeOption(m, MakeBond(t), European(t.valueDate, Serial(2022, 1, 1), 100.0), SlopedCurve(t.valueDate));
    COptionResultSet out;
    o->Calculate(out, Date(t.valueDate));
    EXPECT_EQ(probe->Calls, 1);
    EXPECT_EQ(out.Count(), 1);
    EXPECT_EQ(o->CalculateValue(0, Date(t.valueDate)), 0.0);
    EXPECT_EQ(probe->Calls, 2);
    std::vector<int32_t> ids;
    m->GetResultIds(ids, *o);
    EXPECT_EQ(ids, std::vector<int32_t> {0});
    // A new step count lets the held lattice go; the next valuation builds with it.
    ASSERT_TRUE(m->GetLattice());
    m->SetStepsPerPeriod(3);
    EXPECT_FALSE(m->GetLattice());
    EXPECT_EQ(m->BuildLattice(*o, Date(t.valueDate)).GetStepsPerPeriod(), 3);
}

} // namespace

namespace {

// The models make a step's nodes in one loop of their own; the lattice's default way, one
// OnNode a node, makes the same nodes, field by field.
TEST(TrinomialLattice, AModelsOwnNodeLoopMakesTheNodesOfOneOnNodeANode)
{
    for (EModel kind : {EModel::HullWhite, EModel::HoLee, EModel::BlackKarasinski}) {
        SCOPED_TRACE(Name(kind));
        TFixture f(kind, 6, kind == EModel::BlackKarasinski ? 0.25 : 0.011);
        CIROTrinomialTree& tree = f.Build();
        // The model still holds the figures of the last step it made.
        const int32_t last = tree.GetStepCount() - 1;
        CIROTrinomialTreeStep& step = tree.GetStep(last);
        std::vector<CIROTrinomialTreeNode> own(static_cast<size_t>(step.NodeCount));
        std::vector<CIROTrinomialTreeNode> byNode(static_cast<size_t>(step.NodeCount));
        const std::vector<CIROTrinomialTreeNode> made = StepNodes(tree, last);
        f.model->OnStepNodes(last, step, own.data());
        f.model->IIROTrinomialTreeModel::OnStepNodes(last, step, byNode.data());
        for (int32_t n = 0; n < step.NodeCount; ++n) {
            SCOPED_TRACE(n);
            const CIROTrinomialTreeNode& a = own[static_cast<size_t>(n)];
            const CIROTrinomialTreeNode& b = byNode[static_cast<size_t>(n)];
            EXPECT_EQ(a.J, step.JMax - n);
            EXPECT_EQ(a.J, b.J);
            EXPECT_EQ(a.K, b.K);
            EXPECT_EQ(a.Up, b.Up);
            EXPECT_EQ(a.Q, b.Q);
            EXPECT_EQ(a.DiscountFactor, b.DiscountFactor);
            EXPECT_EQ(a.Rate, b.Rate);
            EXPECT_EQ(a.Pu, b.Pu);
            EXPECT_EQ(a.Pm, b.Pm);
            EXPECT_EQ(a.Pd, b.Pd);
            // And the node of the lattice itself, before its links and calibration.
            EXPECT_EQ(a.K, made[static_cast<size_t>(n)].K);
            EXPECT_EQ(a.Pu, made[static_cast<size_t>(n)].Pu);
        }
    }
}

} // namespace
