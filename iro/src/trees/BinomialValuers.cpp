// The binomial valuers. Step i's nodes live on its start date; every payment, exercise
// and expiry date has the step whose nodes live on it (CIROBinomialTree::StepAt).
#include <algorithm>
#include <cmath>

#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "trees/TreeValuers.h"
#include "trees/ValuerSupport.h"

namespace korrint {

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
    d.v = WholeDay(date);
    d.maturity = tree.GetUnderlying().MaturityDate();
    d.expiry = WholeDay(option.GetExpiryDate());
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

// The bond at the last step: the coupons placed on it and the redemption.
void SetLastStepBond(CIROBinomialTree& tree, const TBinomialDeal& d)
{
    const int32_t last = d.steps - 1;
    double* bonds = tree.Underlyings(last);
    const double redemption = tree.GetStep(last).Coupon + 100.0;
    for (int32_t j = 0; j <= last; ++j)
        bonds[j] = redemption;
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
        while (d.v >= WholeDay(dates[first].first) && first + 1 < dates.size())
            ++first;
        int32_t s0 = last + 1;
        auto mark = [&](const CTamberDate& e) {
            const int32_t n = d.StepOf(WholeDay(e), 1, last);
            tree.GetStep(n).Exercisable = true;
            s0 = std::min(s0, n);
        };
        for (size_t k = first; k + 1 < dates.size(); ++k)
            mark(dates[k].first);
        if (WholeDay(dates.back().first) >= d.v)
            mark(dates.back().first);
        dateBound = WholeDay(dates[first].first);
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

// The first step whose nodes live on or after the date bound an early exercise reaches
// down to, but not below s0: the lowest step the option's roll-back reaches.
int32_t StopStep(const CIROBinomialTree& tree, int32_t s0, double dateBound)
{
    int32_t n = std::max(s0, 0);
    while (n < tree.GetStepCount() && tree.GetStep(n).EndDate < dateBound)
        ++n;
    return n;
}

// The option rolled back from its expiry step k (the decision threshold(step) there
// against nothing, and at every step marked exercisable), its value read at the last
// step rolled back.
template <class TThreshold>
double RollOption(CIROBinomialTree& tree, const TBinomialDeal& d, int32_t k, TThreshold threshold, bool bondToRoot)
{
    auto terms = [&](const CIROBinomialTreeStep& step) {
        TExercise e;
        e.Allowed = true;
        threshold(step, e.Threshold, e.Fee);
        return e;
    };
    int32_t stop = k;
    if (d.type != Exercise_European) {
        double dateBound = 0.0;
        stop = StopStep(tree, MarkExercise(tree, d, dateBound), dateBound);
    }
    auto exerciseAt = [&](int32_t n) {
        const CIROBinomialTreeStep& step = tree.GetStep(n);
        return step.Exercisable ? terms(step) : TExercise();
    };
    return RollBackOption(tree, d.sign, k, terms(tree.GetStep(k)), exerciseAt, stop, bondToRoot);
}

} // namespace

double CBondOptionIROValuer::OptionValue(const CTamberDate& date, const IOption& option, CIROBinomialTree& tree)
{
    const TBinomialDeal d = Prepare(date, option, tree);
    PlaceCoupons(tree, d);
    SetLastStepBond(tree, d);
    const CTreeUnderlying& bond = tree.GetUnderlying();
    const int32_t k = d.StepOf(d.expiry, 1, d.steps - 1);
    // At the expiry the clean price against the strike; before it the dirty price against
    // the strike, the step's coupon and what has accrued. The family reads the bond's
    // value at the root (its dirty price).
    auto threshold = [&](const CIROBinomialTreeStep& step, double& h, double&) {
        if (step.Index == k)
            h = StrikeAt(*d.style, d.expiry) + step.Coupon + bond.AccruedInterest(d.expiry);
        else
            h = StrikeAt(*d.style, step.StartDate) + step.Coupon +
                (step.Coupon == 0.0 ? bond.AccruedInterest(WholeDay(step.StartDate)) : 0.0);
    };
    return RollOption(tree, d, k, threshold, true);
}

double CSwaptionIROValuer::OptionValue(const CTamberDate& date, const IOption& option, CIROBinomialTree& tree)
{
    const TBinomialDeal d = Prepare(date, option, tree);
    PlaceCoupons(tree, d);
    SetLastStepBond(tree, d);
    const CTreeUnderlying& bond = tree.GetUnderlying();
    // Exercising exchanges the fixed leg, written as a bond, for par; the strike is a fee.
    auto threshold = [&](const CIROBinomialTreeStep& step, double& h, double& fee) {
        fee = StrikeAt(*d.style, step.StartDate) * 100.0;
        h = (step.Coupon == 0.0 ? bond.AccruedInterest(WholeDay(step.StartDate)) : 0.0) + step.Coupon + 100.0;
    };
    const int32_t k = d.StepOf(d.expiry, 1, d.steps - 1);
    return RollOption(tree, d, k, threshold, false);
}

double CCallableBondIROValuer::BondValue(const CTamberDate& date, const IOption& option, CIROBinomialTree& tree)
{
    const TBinomialDeal d = Prepare(date, option, tree);
    const CTreeUnderlying& bond = tree.GetUnderlying();
    // Called (put) at the strike plus what has accrued when the clean value is above
    // (below) the strike: the bond less (plus) its embedded option, the issuer's call
    // (the holder's put) on it, rolled back with the bond from the last step to the root.
    PlaceCoupons(tree, d);
    const int32_t last = d.steps - 1;
    if (d.type == Exercise_European) {
        tree.GetStep(d.StepOf(d.expiry, 1, last)).Exercisable = true;
    } else {
        double dateBound = 0.0;
        MarkExercise(tree, d, dateBound);
    }
    SetLastStepBond(tree, d);
    auto exerciseAt = [&](int32_t n) {
        const CIROBinomialTreeStep& step = tree.GetStep(n);
        TExercise e;
        e.Allowed = step.Exercisable;
        if (e.Allowed) {
            const double c = step.Coupon;
            const double accrued = c == 0.0 ? bond.AccruedInterest(WholeDay(step.StartDate)) : 0.0;
            e.Threshold = accrued + (StrikeAt(*d.style, step.StartDate) + c);
        }
        return e;
    };
    // No decision at the last step: its nodes live on the bond's last date.
    const double embedded = RollBackOption(tree, d.sign, last, TExercise(), exerciseAt, 0, false);
    return tree.GetRootUnderlying() - d.sign * embedded;
}

} // namespace korrint
