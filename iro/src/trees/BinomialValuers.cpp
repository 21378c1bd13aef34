// The binomial valuers. Step i's nodes live on its start date; days per step dtd =
// (maturity - v) / (N - 1); a date d belongs to step round((d - v) / dtd).
#include <algorithm>
#include <cmath>

#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "trees/TreeValuers.h"
#include "trees/ValuerSupport.h"

using namespace treevaluer;

namespace {

struct TBinomialDeal {
    const IExerciseStyle* style = nullptr;
    int32_t v = 0;
    int32_t maturity = 0;
    int32_t expiry = 0;
    int32_t steps = 0; // N
    double dtd = 0.0;
    double sign = 1.0; // +1 call, -1 put
    int32_t type = 0;

    // The step of a date, held to first .. last.
    int32_t StepOf(double date, int32_t first, int32_t last) const
    {
        return std::min(std::max(RoundTreeDays((date - v) / dtd), first), last);
    }
};

TBinomialDeal Prepare(const CTamberDate& date, const IOption& option, CIROBinomialTree& tree)
{
    CheckBondUnderlying(tree, option, false);
    TBinomialDeal d;
    d.style = option.GetExerciseStyle().get();
    d.v = Whole(date);
    d.maturity = tree.GetUnderlying().MaturityDate();
    d.expiry = Whole(option.GetExpiryDate());
    d.steps = tree.GetStepCount();
    d.dtd = static_cast<double>(d.maturity - d.v) / (d.steps - 1);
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
        for (int32_t j = 0; j <= i; ++j)
            here[j].Underlying =
                0.5 * (tree.Node(here[j].Up).Underlying + tree.Node(here[j].Down).Underlying) * here[j].DiscountFactor +
                coupon;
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
    // American: from the end of the first lockout on.
    const std::vector<std::pair<CTamberDate, CTamberDate>>& lockouts = LockoutsOf(*d.style);
    const int32_t s0 = lockouts.empty() ? 0 : d.StepOf(Whole(lockouts.front().second), 0, last);
    const int32_t to = d.StepOf(d.expiry, 1, last);
    for (int32_t n = s0; n <= to; ++n)
        tree.GetStep(n).Exercisable = true;
    dateBound = tree.GetStep(s0).EndDate;
    return s0;
}

double SumQV(const CIROBinomialTree& tree, int32_t step)
{
    const CIROBinomialTreeNode* nodes = tree.Nodes(step);
    double sum = 0.0;
    for (int32_t j = 0; j <= step; ++j)
        sum += nodes[j].Q * nodes[j].Option;
    return sum;
}

// The exercise value of a node of step n, given the step's threshold.
typedef double (*TPayoff)(double sign, double bond, double threshold, double fee);

double BondOptionPayoff(double sign, double bond, double threshold, double) { return sign * (bond - threshold); }
double SwaptionPayoff(double sign, double bond, double threshold, double fee)
{
    return sign * (bond - threshold) - fee;
}

// Rolls the option back from its expiry step k with early exercise where marked; the
// value is the state-price sum over the last step rolled back.
template <class TThreshold>
double RollOption(CIROBinomialTree& tree, const TBinomialDeal& d, int32_t k, TPayoff payoff, TThreshold threshold)
{
    if (d.type == Exercise_European)
        return SumQV(tree, k);
    double dateBound = 0.0;
    const int32_t s0 = MarkExercise(tree, d, dateBound);
    int32_t rolled = k;
    for (int32_t n = k - 1; n >= 0 && n >= s0 && tree.GetStep(n).EndDate >= dateBound; --n) {
        CIROBinomialTreeStep& step = tree.GetStep(n);
        double k2 = 0.0;
        double fee = 0.0;
        if (step.Exercisable)
            threshold(step, k2, fee);
        CIROBinomialTreeNode* nodes = tree.Nodes(n);
        for (int32_t j = 0; j <= n; ++j) {
            const double c =
                0.5 * (tree.Node(nodes[j].Up).Option + tree.Node(nodes[j].Down).Option) * nodes[j].DiscountFactor;
            nodes[j].Option =
                step.Exercisable ? std::max(c, std::max(payoff(d.sign, nodes[j].Underlying, k2, fee), 0.0)) : c;
        }
        rolled = n;
    }
    return SumQV(tree, rolled);
}

} // namespace

double CBondOptionIROValuer::OptionValue(const CTamberDate& date, const IOption& option, CIROBinomialTree& tree)
{
    const TBinomialDeal d = Prepare(date, option, tree);
    RollBond(tree, d);
    const CTreeUnderlying& bond = tree.GetUnderlying();
    const int32_t k = d.StepOf(d.expiry, 1, d.steps - 1);
    const double strike = StrikeAt(*d.style, d.expiry) + tree.GetStep(k).Coupon;
    const double accrued = bond.AccruedInterest(d.expiry);
    CIROBinomialTreeNode* nodes = tree.Nodes(k);
    for (int32_t j = 0; j <= k; ++j)
        nodes[j].Option = std::max(d.sign * ((nodes[j].Underlying - accrued) - strike), 0.0);
    return RollOption(tree, d, k, BondOptionPayoff, [&](const CIROBinomialTreeStep& step, double& k2, double&) {
        k2 = StrikeAt(*d.style, step.EndDate) + step.Coupon +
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
        fee = StrikeAt(*d.style, step.EndDate) * 100.0;
        h = (step.Coupon == 0.0 ? bond.AccruedInterest(Whole(step.StartDate)) : 0.0) + step.Coupon + 100.0;
    };
    const int32_t k = d.StepOf(d.expiry, 1, d.steps - 1);
    double h = 0.0;
    double fee = 0.0;
    threshold(tree.GetStep(k), h, fee);
    CIROBinomialTreeNode* nodes = tree.Nodes(k);
    for (int32_t j = 0; j <= k; ++j)
        nodes[j].Option = std::max(SwaptionPayoff(d.sign, nodes[j].Underlying, h, fee), 0.0);
    return RollOption(tree, d, k, SwaptionPayoff, threshold);
}

double CCallableBondIROValuer::BondValue(const CTamberDate& date, const IOption& option, CIROBinomialTree& tree)
{
    TBinomialDeal d = Prepare(date, option, tree);
    const CTreeUnderlying& bond = tree.GetUnderlying();
    const bool callable = option.GetCallFlag();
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
    for (int32_t n = last - 1; n >= 0; --n) {
        const CIROBinomialTreeStep& step = tree.GetStep(n);
        const double c = step.Coupon;
        double accrued = 0.0;
        double strike = 0.0;
        if (step.Exercisable) {
            accrued = c == 0.0 ? bond.AccruedInterest(Whole(step.StartDate)) : 0.0;
            strike = StrikeAt(*d.style, step.StartDate) + c;
        }
        CIROBinomialTreeNode* nodes = tree.Nodes(n);
        for (int32_t j = 0; j <= n; ++j) {
            double g = 0.5 * (tree.Node(nodes[j].Up).Underlying + tree.Node(nodes[j].Down).Underlying) *
                    nodes[j].DiscountFactor +
                c;
            if (step.Exercisable && (callable ? g - accrued >= strike : g - accrued <= strike))
                g = accrued + strike;
            nodes[j].Underlying = g;
        }
    }
    return tree.Nodes(0)[0].Underlying;
}
