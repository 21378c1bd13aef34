// The trinomial valuers. A step's nodes live on its end date; a node's children are
// adjacent in the next step, up first.
#include <algorithm>
#include <cmath>

#include <tovic/TamberError.h>

#include "trees/TreeValuers.h"
#include "trees/ValuerSupport.h"

using namespace treevaluer;

namespace {

struct TTrinomialDeal {
    const IExerciseStyle* style = nullptr;
    IIROTrinomialTreeModel::IUseAffine* affine = nullptr;
    int32_t v = 0;
    int32_t maturity = 0;
    int32_t expiry = 0;
    int32_t last = 0; // index of the last step
    int32_t lastEnd = 0;
    double sign = 1.0;
    int32_t type = 0;
};

TTrinomialDeal Prepare(const CTamberDate& date, const IOption& option, CIROTrinomialTree& tree)
{
    CheckBondUnderlying(tree, option, true);
    IIROTrinomialTreeModel* model = dynamic_cast<IIROTrinomialTreeModel*>(option.GetModel().get());
    if (!model)
        throw CPointerConversionFailure("Error - The selected option valuer requires a trinomial tree model", kSource);
    TTrinomialDeal d;
    d.style = option.GetExerciseStyle().get();
    d.affine = dynamic_cast<IIROTrinomialTreeModel::IUseAffine*>(model);
    d.v = Whole(date);
    d.maturity = tree.GetUnderlying().MaturityDate();
    d.expiry = Whole(option.GetExpiryDate());
    d.last = tree.GetStepCount() - 1;
    d.lastEnd = Whole(tree.GetStep(d.last).EndDate);
    d.sign = option.GetCallFlag() ? 1.0 : -1.0;
    d.type = ExerciseTypeOf(*d.style);
    return d;
}

// The coupons due after the valuation date and paid by the last step, each on the first
// step, scanning on from the previous coupon's, that ends on or after its nominal date
// (byPayment false) or its payment date. The later ones an affine model prices at the
// last step; the others' lattice runs to the bond's last payment, so none is left there.
void PlaceCoupons(CIROTrinomialTree& tree, const TTrinomialDeal& d, bool byPayment)
{
    for (int32_t i = 0; i <= d.last; ++i)
        tree.GetStep(i).Coupon = 0.0;
    std::vector<TTreeCoupon> coupons;
    tree.GetUnderlying().CollectCoupons(d.v + 1, d.maturity, coupons);
    int32_t n = 0;
    for (const TTreeCoupon& c : coupons) {
        if (!IsCouponOnLattice(c, d.lastEnd)) {
            if (!d.affine)
                throw CProgramFlowError("Error - a coupon of the underlying instrument is paid after the last date of "
                                        "the interest rate lattice",
                                        kSource);
            continue;
        }
        const int32_t key = byPayment ? c.Actual : c.Nominal;
        while (n < d.last && Whole(tree.GetStep(n).EndDate) < key)
            ++n;
        tree.GetStep(n).Coupon += c.Percentage;
    }
}

// The bond at the last step (in closed form under an affine model, else its last coupon
// and redemption), then rolled back with every step's coupon.
void SetLastStepBond(CIROTrinomialTree& tree, const TTrinomialDeal& d, const CTamberDate& date)
{
    if (d.affine) {
        d.affine->PriceUnderlyingAtStep(date, tree, d.last);
        return;
    }
    const double redemption = tree.GetStep(d.last).Coupon + 100.0;
    double* underlyings = tree.Underlyings(d.last);
    for (int32_t n = 0; n < tree.GetStep(d.last).NodeCount; ++n)
        underlyings[n] = redemption;
}

// The node's expectation of the next step's values (from the node of index first) over
// its children.
inline double Expected(const CIROTrinomialTreeNode& node, const double* values, int32_t first)
{
    const double* c = values + (node.UpChild() - first);
    return (node.Pd * c[2] + node.Pm * c[1] + node.Pu * c[0]) * node.DiscountFactor;
}

// The bond of step i from step i + 1, with the step's coupon.
void RollBondStep(CIROTrinomialTree& tree, int32_t i)
{
    const double coupon = tree.GetStep(i).Coupon;
    const CIROTrinomialTreeNode* nodes = tree.Nodes(i);
    const double* next = tree.Underlyings(i + 1);
    const int32_t first = tree.GetStep(i + 1).FirstNode;
    double* here = tree.Underlyings(i);
    const int32_t count = tree.GetStep(i).NodeCount;
    for (int32_t n = 0; n < count; ++n)
        here[n] = coupon + Expected(nodes[n], next, first);
}

// What a step before the expiry asks of the roll-back: whether the option rolled back at
// it (the bond with it), and whether the option rolls back at the step before.
struct TOptionRoll {
    bool Rolled;
    bool More;
};

// One pass from the last step to the root: the bond rolled back at every step, its
// payoff at the expiry step k, then at the steps before it, for as long as asked,
// rollOption(n), which rolls the bond and the option back together (each node's branch
// read once for both) or declines, leaving the bond to be rolled alone. Without
// bondToRoot the pass ends with the option's roll-back: nothing reads the bond before it.
template <class TPayoff, class TRoll>
void RollBack(CIROTrinomialTree& tree, const TTrinomialDeal& d, int32_t k, TPayoff&& payoff, TRoll&& rollOption,
              bool bondToRoot)
{
    bool rolling = true;
    if (k == d.last)
        payoff();
    for (int32_t n = d.last - 1; n >= 0; --n) {
        if (n < k && rolling) {
            const TOptionRoll roll = rollOption(n);
            rolling = roll.More;
            if (roll.Rolled)
                continue;
        }
        if (n < k && !rolling && !bondToRoot)
            break;
        RollBondStep(tree, n);
        if (n == k)
            payoff();
    }
}

int32_t ExpiryStep(const CIROTrinomialTree& tree, const TTrinomialDeal& d)
{
    for (int32_t i = 0; i <= d.last; ++i)
        if (Whole(tree.GetStep(i).EndDate) >= d.expiry)
            return i;
    throw CProgramFlowError("Error - Unable to find the step corresponding with the option expiry date.  The tree "
                            "construction appears to have failed",
                            kSource);
}

double SumQV(const CIROTrinomialTree& tree, int32_t step)
{
    const CIROTrinomialTreeNode* nodes = tree.Nodes(step);
    const double* options = tree.OptionValues(step);
    double sum = 0.0;
    for (int32_t n = 0; n < tree.GetStep(step).NodeCount; ++n)
        sum += nodes[n].Q * options[n];
    return sum;
}

// Rolls the bond and the option value of step n back from step n + 1, the bond with the
// step's coupon; exercise(bond, continuation) gives the node's option value from its bond
// value and the option's continuation.
template <class TExercise>
void RollOptionStep(CIROTrinomialTree& tree, int32_t n, TExercise&& exercise)
{
    const CIROTrinomialTreeStep& step = tree.GetStep(n);
    const double coupon = step.Coupon;
    const CIROTrinomialTreeNode* nodes = tree.Nodes(n);
    const int32_t first = tree.GetStep(n + 1).FirstNode;
    const double* bonds = tree.Underlyings(n + 1);
    const double* options = tree.OptionValues(n + 1);
    double* bondHere = tree.Underlyings(n);
    double* optionHere = tree.OptionValues(n);
    for (int32_t k = 0; k < step.NodeCount; ++k) {
        const CIROTrinomialTreeNode& node = nodes[k];
        const double* b = bonds + (node.UpChild() - first);
        const double* o = options + (node.UpChild() - first);
        const double df = node.DiscountFactor;
        const double bond = coupon + (node.Pd * b[2] + node.Pm * b[1] + node.Pu * b[0]) * df;
        bondHere[k] = bond;
        optionHere[k] = exercise(bond, (node.Pd * o[2] + node.Pm * o[1] + node.Pu * o[0]) * df);
    }
}

// Rolls the option back as its exercise type allows and returns its value, the state-price
// sum over the step the roll-back ends on: European at the expiry step k; Bermudan down to
// the stop index; American down to the first step ending on or before the end of the
// lockouts in force at the valuation date, but not below the lowest step. The bond is
// rolled on to the root when bondToRoot (its value there is read after).
template <class TPayoff, class TRollStep>
double RollAndValue(CIROTrinomialTree& tree, const TTrinomialDeal& d, int32_t k, TPayoff&& payoff, TRollStep&& rollStep,
                    int32_t bermudanStop, int32_t lowest, bool bondToRoot)
{
    int32_t valued = k;
    if (d.type == Exercise_European) {
        RollBack(tree, d, k, payoff, [](int32_t) { return TOptionRoll {false, false}; }, bondToRoot);
    } else if (d.type == Exercise_Bermudan) {
        valued = std::min(bermudanStop, k);
        RollBack(
            tree, d, k, payoff,
            [&](int32_t n) {
                rollStep(n);
                return TOptionRoll {true, n > valued};
            },
            bondToRoot);
    } else {
        const int32_t after = AfterLockouts(*d.style, d.v);
        RollBack(
            tree, d, k, payoff,
            [&](int32_t n) {
                if (n < lowest)
                    return TOptionRoll {false, false};
                rollStep(n);
                valued = n;
                return TOptionRoll {true, Whole(tree.GetStep(n).EndDate) > after};
            },
            bondToRoot);
    }
    return SumQV(tree, valued);
}

} // namespace

double CIROTrinomialBondOptionValuer::OptionValue(const CTamberDate& date, const IOption& option,
                                                  CIROTrinomialTree& tree)
{
    const TTrinomialDeal d = Prepare(date, option, tree);
    PlaceCoupons(tree, d, false);
    SetLastStepBond(tree, d, date);
    const CTreeUnderlying& bond = tree.GetUnderlying();
    const int32_t k = ExpiryStep(tree, d);
    auto payoff = [&]() {
        const CIROTrinomialTreeStep& step = tree.GetStep(k);
        const double threshold = bond.AccruedInterest(Whole(step.EndDate)) + StrikeAt(*d.style, d.expiry) + step.Coupon;
        const double* bonds = tree.Underlyings(k);
        double* options = tree.OptionValues(k);
        for (int32_t n = 0; n < step.NodeCount; ++n)
            options[n] = std::max(d.sign * (bonds[n] - threshold), 0.0);
    };
    auto rollStep = [&](int32_t n) {
        const CIROTrinomialTreeStep& step = tree.GetStep(n);
        const bool exercisable = CanExerciseAt(*d.style, step.EndDate);
        const double strike = exercisable
            ? StrikeAt(*d.style, step.EndDate) + step.Coupon + bond.AccruedInterest(Whole(step.EndDate))
            : 0.0;
        // By value: the roll writes through pointers, which the compiler cannot tell from
        // these figures if it reads them through references.
        const double sign = d.sign;
        RollOptionStep(tree, n, [=](double bond, double c) {
            return exercisable ? std::max(c, sign * (bond - strike)) : c;
        });
    };
    const std::vector<std::pair<CTamberDate, double>>& dates = BermudanDatesOf(*d.style);
    const int32_t stop = (!dates.empty() && d.v >= Whole(dates.front().first)) ? tree.GetFirstSegmentIndex() : 0;
    // The bond option's family reads the bond's value at the root (its dirty price).
    return RollAndValue(tree, d, k, payoff, rollStep, stop, 0, true);
}

double CIROTrinomialSwaptionValuer::OptionValue(const CTamberDate& date, const IOption& option, CIROTrinomialTree& tree)
{
    const TTrinomialDeal d = Prepare(date, option, tree);
    PlaceCoupons(tree, d, true);
    SetLastStepBond(tree, d, date);
    const CTreeUnderlying& bond = tree.GetUnderlying();
    // Exercising exchanges the fixed leg, written as a bond, for par; the strike is a fee.
    auto exerciseTerms = [&](const CIROTrinomialTreeStep& step, double& h, double& fee) {
        fee = StrikeAt(*d.style, step.EndDate) * 100.0;
        h = (step.Coupon == 0.0 ? bond.AccruedInterest(Whole(step.StartDate)) : 0.0) + step.Coupon + 100.0;
    };
    const int32_t k = ExpiryStep(tree, d);
    auto payoff = [&]() {
        double h = 0.0;
        double fee = 0.0;
        exerciseTerms(tree.GetStep(k), h, fee);
        const double* bonds = tree.Underlyings(k);
        double* options = tree.OptionValues(k);
        for (int32_t n = 0; n < tree.GetStep(k).NodeCount; ++n)
            options[n] = std::max(d.sign * (bonds[n] - h) - fee, 0.0);
    };
    // Exercisable where the lattice's own exercise style allowed it on the step's end date.
    auto rollStep = [&](int32_t n) {
        const CIROTrinomialTreeStep& step = tree.GetStep(n);
        double h = 0.0;
        double fee = 0.0;
        if (step.Exercisable)
            exerciseTerms(step, h, fee);
        // By value, as the bond option's.
        const bool exercisable = step.Exercisable;
        const double sign = d.sign;
        RollOptionStep(tree, n, [=](double bond, double c) {
            return exercisable ? std::max(std::max(c, sign * (bond - h) - fee), 0.0) : c;
        });
    };
    // The Bermudan roll-back stops at the first step on or after the first exercise date
    // (at the first segment's end when that date has passed); the American one never
    // rolls step 0 back.
    const std::vector<std::pair<CTamberDate, double>>& dates = BermudanDatesOf(*d.style);
    int32_t stop = 0;
    if (!dates.empty()) {
        const int32_t first = Whole(dates.front().first);
        if (first < d.v)
            stop = tree.GetFirstSegmentIndex();
        for (int32_t i = 0; i <= d.last; ++i)
            if (Whole(tree.GetStep(i).EndDate) >= first) {
                stop = std::max(stop, i);
                break;
            }
    }
    // Nothing reads the swap's fixed leg before the step the option is valued at.
    return RollAndValue(tree, d, k, payoff, rollStep, stop, 1, false);
}

double CIROTrinomialCallableBondValuer::BondValue(const CTamberDate& date, const IOption& option,
                                                  CIROTrinomialTree& tree)
{
    const TTrinomialDeal d = Prepare(date, option, tree);
    PlaceCoupons(tree, d, true);
    const CTreeUnderlying& bond = tree.GetUnderlying();
    const bool callable = option.GetCallFlag();
    // Called (put) at the strike plus the accrued interest of the date whenever the clean
    // value is above (below) the strike.
    auto apply = [&](double& bond, double strike, double accrued) {
        if (callable ? bond - accrued > strike : bond - accrued < strike)
            bond = strike + accrued;
    };
    SetLastStepBond(tree, d, date);
    if (d.affine) {
        const CIROTrinomialTreeStep& step = tree.GetStep(d.last);
        const double strike = StrikeAt(*d.style, step.EndDate) + step.Coupon;
        const double accrued = bond.AccruedInterest(Whole(step.EndDate));
        double* bonds = tree.Underlyings(d.last);
        for (int32_t n = 0; n < step.NodeCount; ++n)
            apply(bonds[n], strike, accrued);
    }
    for (int32_t i = d.last - 1; i >= 0; --i) {
        const CIROTrinomialTreeStep& step = tree.GetStep(i);
        const bool exercisable = CanExerciseAt(*d.style, step.EndDate) && !(d.type == Exercise_Bermudan && i == 0);
        const double strike = exercisable ? StrikeAt(*d.style, step.EndDate) + step.Coupon : 0.0;
        const double accrued = exercisable ? bond.AccruedInterest(Whole(step.EndDate)) : 0.0;
        const CIROTrinomialTreeNode* nodes = tree.Nodes(i);
        const double* next = tree.Underlyings(i + 1);
        const int32_t first = tree.GetStep(i + 1).FirstNode;
        double* bonds = tree.Underlyings(i);
        for (int32_t n = 0; n < step.NodeCount; ++n) {
            bonds[n] = step.Coupon + Expected(nodes[n], next, first);
            if (exercisable)
                apply(bonds[n], strike, accrued);
        }
    }
    return tree.GetRootUnderlying();
}
