// The binomial valuers. Step i's nodes live on its start date; every payment, exercise
// and expiry date has the step whose nodes live on it (CIROBinomialTree::StepAt).
#include <algorithm>
#include <cmath>

#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "trees/TreeValuers.h"
#include "trees/ValuerSupport.h"

using namespace treevaluer;

namespace {

struct TBinomialDeal {
    const CIROBinomialTree* tree = nullptr;
    const IExerciseStyle* style = nullptr;
    int32_t v = 0;
    int32_t maturity = 0;
    int32_t expiry = 0;
    int32_t steps = 0; // N
    double sign = 1.0; // +1 call, -1 put
    int32_t type = 0;

    // The step of a date, held to first .. last.
    int32_t StepOf(double date, int32_t first, int32_t last) const { return tree->StepAt(date, first, last); }
};

TBinomialDeal Prepare(const CTamberDate& date, const IOption& option, CIROBinomialTree& tree)
{
    CheckBondUnderlying(tree, option, false);
    TBinomialDeal d;
    d.tree = &tree;
    d.style = option.GetExerciseStyle().get();
    d.v = Whole(date);
    d.maturity = tree.GetUnderlying().MaturityDate();
    d.expiry = Whole(option.GetExpiryDate());
    d.steps = tree.GetStepCount();
    d.sign = option.GetCallFlag() ? 1.0 : -1.0;
    d.type = ExerciseTypeOf(*d.style);
    return d;
}

// The coupons due after the valuation date, each on the step of its payment date (the
// first step at the earliest, the last at the latest).
void PlaceCoupons(CIROBinomialTree& tree, const TBinomialDeal& d)
{
    for (int32_t i = 0; i < d.steps; ++i) {
        tree.GetStep(i).Coupon = 0.0;
        tree.GetStep(i).Exercisable = false;
    }
    std::vector<TTreeCoupon> coupons;
    tree.GetUnderlying().CollectCoupons(d.v + 1, d.maturity + 1, coupons);
    for (const TTreeCoupon& c : coupons)
        tree.GetStep(d.StepOf(c.Actual, 1, d.steps - 1)).Coupon += c.Percentage;
}

// A node's discounted expectation of a value of its children, by its step's up chance.
inline double Expected(const CIROBinomialTree& tree, const CIROBinomialTreeNode& node, double up,
                       double CIROBinomialTreeNode::*value)
{
    return (up * tree.Node(node.Up).*value + (1.0 - up) * tree.Node(node.Down).*value) * node.DiscountFactor;
}

// The bond rolled back from its redemption with every step's coupon.
void RollBond(CIROBinomialTree& tree, const TBinomialDeal& d)
{
    PlaceCoupons(tree, d);
    const int32_t last = d.steps - 1;
    CIROBinomialTreeNode* nodes = tree.Nodes(last);
    const double redemption = tree.GetStep(last).Coupon + 100.0;
    for (int32_t j = 0; j <= last; ++j)
        nodes[j].Underlying = redemption;
    for (int32_t i = last - 1; i >= 0; --i) {
        CIROBinomialTreeNode* here = tree.Nodes(i);
        const double coupon = tree.GetStep(i).Coupon;
        const double up = tree.GetStep(i).UpProbability;
        for (int32_t j = 0; j <= i; ++j)
            here[j].Underlying = Expected(tree, here[j], up, &CIROBinomialTreeNode::Underlying) + coupon;
    }
}

// Marks the steps on which the option may be exercised early; returns the first step
// the early-exercise roll-back may reach and, in dateBound, the earliest step end date.
int32_t MarkExercise(CIROBinomialTree& tree, const TBinomialDeal& d, double& dateBound)
{
    const int32_t last = d.steps - 1;
    if (d.type == Exercise_Bermudan) {
        const std::vector<std::pair<CTamberDate, double>>& dates = BermudanDatesOf(*d.style);
        if (dates.empty()) {
            dateBound = d.v;
            return tree.GetStepCount();
        }
        // The first date after the valuation date (the last one at the latest).
        size_t first = 0;
        while (d.v >= Whole(dates[first].first) && first + 1 < dates.size())
            ++first;
        int32_t s0 = last + 1;
        auto mark = [&](const CTamberDate& e) {
            const int32_t n = d.StepOf(Whole(e), 1, last);
            tree.GetStep(n).Exercisable = true;
            s0 = std::min(s0, n);
        };
        for (size_t k = first; k + 1 < dates.size(); ++k)
            mark(dates[k].first);
        if (Whole(dates.back().first) >= d.v)
            mark(dates.back().first);
        dateBound = Whole(dates[first].first);
        return s0;
    }
    // American: every step to the expiry on a day the style allows, from the first such.
    const int32_t to = d.StepOf(d.expiry, 1, last);
    int32_t s0 = to;
    for (int32_t n = to; n >= 0; --n)
        if (ExercisableAt(*d.style, tree.GetStep(n).StartDate)) {
            tree.GetStep(n).Exercisable = true;
            s0 = n;
        }
    dateBound = tree.GetStep(s0).StartDate;
    return s0;
}

// The exercise gains of the last two steps rolled back (as CExerciseGains of the
// trinomial valuers): at a step where an exercise decision is taken, a node's value is
// what it is worth without the decision plus, or less, the positive part of its gain.
class CBinomialGains {
public:
    explicit CBinomialGains(const CIROBinomialTree& tree)
        : m_Width(static_cast<size_t>(tree.GetStepCount())), m_Rows(2 * m_Width)
    {
    }
    double* Row(int32_t step) { return m_Rows.data() + (static_cast<size_t>(step) & 1u) * m_Width; }
    const double* Row(int32_t step) const { return m_Rows.data() + (static_cast<size_t>(step) & 1u) * m_Width; }
    bool Taken(int32_t step) const { return m_Taken[step & 1]; }
    void SetTaken(int32_t step, bool taken) { m_Taken[step & 1] = taken; }

    // Node j's expectation over its children j and j + 1 (of a step of `children` nodes)
    // of the positive part of their gains: the quadratic through the two with the gains'
    // curvature about them, over the move of mean 1 - p and variance p (1 - p) spacings
    // that branches of up chance p make (ExpectedPositivePart).
    static double Expected(const double* g, int32_t j, int32_t children, double p)
    {
        const double up = g[j];
        const double down = g[j + 1];
        double curvature = 0.0;
        int32_t terms = 0;
        if (j >= 1) {
            curvature += g[j - 1] - 2.0 * up + down;
            ++terms;
        }
        if (j + 2 < children) {
            curvature += up - 2.0 * down + g[j + 2];
            ++terms;
        }
        const double a = terms > 0 ? 0.5 * curvature / terms : 0.0;
        return ExpectedPositivePart(a, down - up - a, up, 1.0 - p, p * (1.0 - p),
                                    p * std::max(up, 0.0) + (1.0 - p) * std::max(down, 0.0));
    }

private:
    size_t m_Width;
    std::vector<double> m_Rows;
    bool m_Taken[2] = {false, false};
};

// The exercise value of a node of step n, given the step's threshold.
typedef double (*TPayoff)(double sign, double bond, double threshold, double fee);

double BondOptionPayoff(double sign, double bond, double threshold, double) { return sign * (bond - threshold); }
double SwaptionPayoff(double sign, double bond, double threshold, double fee)
{
    return sign * (bond - threshold) - fee;
}

// The option's decision at step n: its gain against the value without it (the nodes'
// option values).
void TakeDecision(CIROBinomialTree& tree, CBinomialGains& gains, const TBinomialDeal& d, int32_t n, TPayoff payoff,
                  double threshold, double fee)
{
    const CIROBinomialTreeNode* nodes = tree.Nodes(n);
    double* g = gains.Row(n);
    for (int32_t j = 0; j <= n; ++j)
        g[j] = payoff(d.sign, nodes[j].Underlying, threshold, fee) - nodes[j].Option;
    gains.SetTaken(n, true);
}

// The option value of step n from step n + 1, with the decision taken there.
void RollOptionStep(CIROBinomialTree& tree, CBinomialGains& gains, int32_t n)
{
    CIROBinomialTreeNode* nodes = tree.Nodes(n);
    const bool taken = gains.Taken(n + 1);
    const double* g = gains.Row(n + 1);
    const double up = tree.GetStep(n).UpProbability;
    for (int32_t j = 0; j <= n; ++j) {
        nodes[j].Option = Expected(tree, nodes[j], up, &CIROBinomialTreeNode::Option);
        if (taken)
            nodes[j].Option += CBinomialGains::Expected(g, j, n + 2, up) * nodes[j].DiscountFactor;
    }
    gains.SetTaken(n, false);
}

// The value today from the values of a step: the state-price sum over it, its decision's
// gains as the roll-back to the step before takes them, or as they stand on the root.
double ValueAt(const CIROBinomialTree& tree, const CBinomialGains& gains, int32_t step)
{
    const CIROBinomialTreeNode* nodes = tree.Nodes(step);
    const double* g = gains.Row(step);
    if (step == 0)
        return nodes[0].Option + (gains.Taken(0) ? std::max(g[0], 0.0) : 0.0);
    const CIROBinomialTreeNode* parents = tree.Nodes(step - 1);
    const double up = tree.GetStep(step - 1).UpProbability;
    double sum = 0.0;
    for (int32_t j = 0; j < step; ++j) {
        double c = up * nodes[j].Option + (1.0 - up) * nodes[j + 1].Option;
        if (gains.Taken(step))
            c += CBinomialGains::Expected(g, j, step + 1, up);
        sum += parents[j].Q * parents[j].DiscountFactor * c;
    }
    return sum;
}

// Rolls the option back from its expiry step k, where its payoff is the decision
// payoff(bond, threshold, fee) against nothing, with the decision at every step marked
// exercisable; the value is read at the last step rolled back.
template <class TThreshold>
double RollOption(CIROBinomialTree& tree, const TBinomialDeal& d, int32_t k, TPayoff payoff, TThreshold threshold)
{
    CBinomialGains gains(tree);
    double h = 0.0;
    double fee = 0.0;
    threshold(tree.GetStep(k), h, fee);
    CIROBinomialTreeNode* nodes = tree.Nodes(k);
    for (int32_t j = 0; j <= k; ++j)
        nodes[j].Option = 0.0;
    TakeDecision(tree, gains, d, k, payoff, h, fee);
    if (d.type == Exercise_European)
        return ValueAt(tree, gains, k);
    double dateBound = 0.0;
    const int32_t s0 = MarkExercise(tree, d, dateBound);
    int32_t rolled = k;
    for (int32_t n = k - 1; n >= 0 && n >= s0 && tree.GetStep(n).EndDate >= dateBound; --n) {
        RollOptionStep(tree, gains, n);
        const CIROBinomialTreeStep& step = tree.GetStep(n);
        if (step.Exercisable) {
            threshold(step, h, fee);
            TakeDecision(tree, gains, d, n, payoff, h, fee);
        }
        rolled = n;
    }
    return ValueAt(tree, gains, rolled);
}

} // namespace

double CBondOptionIROValuer::OptionValue(const CTamberDate& date, const IOption& option, CIROBinomialTree& tree)
{
    const TBinomialDeal d = Prepare(date, option, tree);
    RollBond(tree, d);
    const CTreeUnderlying& bond = tree.GetUnderlying();
    const int32_t k = d.StepOf(d.expiry, 1, d.steps - 1);
    // At the expiry the clean price against the strike; before it the dirty price against
    // the strike, the step's coupon and what has accrued.
    return RollOption(tree, d, k, BondOptionPayoff, [&](const CIROBinomialTreeStep& step, double& k2, double&) {
        if (step.Index == k)
            k2 = StrikeAt(*d.style, d.expiry) + step.Coupon + bond.AccruedInterest(d.expiry);
        else
            k2 = StrikeAt(*d.style, step.StartDate) + step.Coupon +
                (step.Coupon == 0.0 ? bond.AccruedInterest(Whole(step.StartDate)) : 0.0);
    });
}

double CSwaptionIROValuer::OptionValue(const CTamberDate& date, const IOption& option, CIROBinomialTree& tree)
{
    const TBinomialDeal d = Prepare(date, option, tree);
    RollBond(tree, d);
    const CTreeUnderlying& bond = tree.GetUnderlying();
    // Exercising exchanges the fixed leg, written as a bond, for par; the strike is a fee.
    auto threshold = [&](const CIROBinomialTreeStep& step, double& h, double& fee) {
        fee = StrikeAt(*d.style, step.StartDate) * 100.0;
        h = (step.Coupon == 0.0 ? bond.AccruedInterest(Whole(step.StartDate)) : 0.0) + step.Coupon + 100.0;
    };
    const int32_t k = d.StepOf(d.expiry, 1, d.steps - 1);
    return RollOption(tree, d, k, SwaptionPayoff, threshold);
}

double CCallableBondIROValuer::BondValue(const CTamberDate& date, const IOption& option, CIROBinomialTree& tree)
{
    TBinomialDeal d = Prepare(date, option, tree);
    const CTreeUnderlying& bond = tree.GetUnderlying();
    // Called (put) at the strike plus what has accrued when the clean value is above
    // (below) the strike: the bond less (plus) the gain of exercising, which the roll-back
    // to the step before smooths as the options' (CBinomialGains).
    const double sense = option.GetCallFlag() ? 1.0 : -1.0;
    // The coupons and the redemption as for the straight bond; the option is applied as
    // the bond is rolled back.
    PlaceCoupons(tree, d);
    const int32_t last = d.steps - 1;
    if (d.type == Exercise_European) {
        tree.GetStep(d.StepOf(d.expiry, 1, last)).Exercisable = true;
    } else {
        double dateBound = 0.0;
        MarkExercise(tree, d, dateBound);
    }
    for (int32_t j = 0; j <= last; ++j)
        tree.Nodes(last)[j].Underlying = tree.GetStep(last).Coupon + 100.0;
    CBinomialGains gains(tree);
    gains.SetTaken(last, false);
    for (int32_t n = last - 1; n >= 0; --n) {
        const CIROBinomialTreeStep& step = tree.GetStep(n);
        const double c = step.Coupon;
        CIROBinomialTreeNode* nodes = tree.Nodes(n);
        const bool taken = gains.Taken(n + 1);
        const double* g = gains.Row(n + 1);
        const double up = step.UpProbability;
        for (int32_t j = 0; j <= n; ++j) {
            nodes[j].Underlying = Expected(tree, nodes[j], up, &CIROBinomialTreeNode::Underlying) + c;
            if (taken)
                nodes[j].Underlying -= sense * CBinomialGains::Expected(g, j, n + 2, up) * nodes[j].DiscountFactor;
        }
        gains.SetTaken(n, false);
        if (!step.Exercisable)
            continue;
        const double accrued = c == 0.0 ? bond.AccruedInterest(Whole(step.StartDate)) : 0.0;
        const double strike = StrikeAt(*d.style, step.StartDate) + c;
        double* here = gains.Row(n);
        for (int32_t j = 0; j <= n; ++j)
            here[j] = sense * (nodes[j].Underlying - accrued - strike);
        gains.SetTaken(n, true);
    }
    const CIROBinomialTreeNode& root = tree.Nodes(0)[0];
    return root.Underlying - (gains.Taken(0) ? sense * std::max(gains.Row(0)[0], 0.0) : 0.0);
}
