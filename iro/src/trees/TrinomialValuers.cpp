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

// The exercise gains of the last two steps rolled back, kept as the lattice keeps its
// values (a step's row until the step two before it is written): at a step where an
// exercise decision is taken, a node's value is the row's value (what it is worth without
// the decision) plus, or less, the positive part of its gain. A step without one has no
// gains.
class CExerciseGains {
public:
    explicit CExerciseGains(const CIROTrinomialTree& tree)
    {
        for (int32_t i = 0; i < tree.GetStepCount(); ++i)
            m_Width = std::max(m_Width, static_cast<size_t>(tree.GetStep(i).NodeCount));
        m_Rows.resize(2 * m_Width);
    }
    double* Row(int32_t step) { return m_Rows.data() + (static_cast<size_t>(step) & 1u) * m_Width; }
    const double* Row(int32_t step) const { return m_Rows.data() + (static_cast<size_t>(step) & 1u) * m_Width; }
    bool Taken(int32_t step) const { return m_Taken[step & 1]; }
    void SetTaken(int32_t step, bool taken) { m_Taken[step & 1] = taken; }

    // The node's expectation over its children of the positive part of their gains
    // (ExpectedPositivePart on the quadratic through the three).
    static double Expected(const CIROTrinomialTreeNode& node, const double* gains, int32_t first)
    {
        const double* g = gains + (node.UpChild() - first);
        const double up = g[0];
        const double mid = g[1];
        const double down = g[2];
        const double onLattice = node.Pu * std::max(up, 0.0) + node.Pm * std::max(mid, 0.0) +
            node.Pd * std::max(down, 0.0);
        // Children at +1, 0 and -1 spacings; the branches' mean and variance in spacings.
        const double mean = node.Pu - node.Pd;
        const double variance = node.Pu + node.Pd - mean * mean;
        return ExpectedPositivePart(0.5 * (up - 2.0 * mid + down), 0.5 * (up - down), mid, mean, variance, onLattice);
    }

private:
    std::vector<double> m_Rows;
    size_t m_Width = 0;
    bool m_Taken[2] = {false, false};
};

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

// An exercise decision's terms at a step: exercising is worth sign (bond - threshold) - fee.
struct TExercise {
    bool Allowed = false;
    double Threshold = 0.0;
    double Fee = 0.0;
};

int32_t ExpiryStep(const CIROTrinomialTree& tree, const TTrinomialDeal& d)
{
    for (int32_t i = 0; i <= d.last; ++i)
        if (Whole(tree.GetStep(i).EndDate) >= d.expiry)
            return i;
    throw CProgramFlowError("Error - Unable to find the step corresponding with the option expiry date.  The tree "
                            "construction appears to have failed",
                            kSource);
}

// The option's exercise decision at step n: its gain against the value without it, which
// the row holds.
void TakeDecision(CIROTrinomialTree& tree, CExerciseGains& gains, const TTrinomialDeal& d, int32_t n,
                  const TExercise& exercise)
{
    const int32_t count = tree.GetStep(n).NodeCount;
    const double* bonds = tree.Underlyings(n);
    const double* options = tree.OptionValues(n);
    double* g = gains.Row(n);
    const double sign = d.sign;
    for (int32_t k = 0; k < count; ++k)
        g[k] = sign * (bonds[k] - exercise.Threshold) - exercise.Fee - options[k];
    gains.SetTaken(n, true);
}

// Rolls the bond and the option value of step n back from step n + 1, the bond with the
// step's coupon, the option with the decision taken at step n + 1.
void RollOptionStep(CIROTrinomialTree& tree, CExerciseGains& gains, int32_t n)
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
        bondHere[k] = coupon + (node.Pd * b[2] + node.Pm * b[1] + node.Pu * b[0]) * df;
        optionHere[k] = (node.Pd * o[2] + node.Pm * o[1] + node.Pu * o[0]) * df;
    }
    if (gains.Taken(n + 1)) {
        const double* g = gains.Row(n + 1);
        for (int32_t k = 0; k < step.NodeCount; ++k)
            optionHere[k] += CExerciseGains::Expected(nodes[k], g, first) * nodes[k].DiscountFactor;
    }
    gains.SetTaken(n, false);
}

// The option's value today from the values of a step: the state-price sum over it, its
// decision's gains as the roll-back to the step before takes them (so that they are
// smoothed as at every other step), or as they stand on the root.
double ValueAt(const CIROTrinomialTree& tree, const CExerciseGains& gains, int32_t step)
{
    const double* options = tree.OptionValues(step);
    const double* g = gains.Row(step);
    if (step > 0) {
        const CIROTrinomialTreeNode* parents = tree.Nodes(step - 1);
        const int32_t first = tree.GetStep(step).FirstNode;
        double sum = 0.0;
        for (int32_t n = 0; n < tree.GetStep(step - 1).NodeCount; ++n) {
            const CIROTrinomialTreeNode& node = parents[n];
            double v = Expected(node, options, first);
            if (gains.Taken(step))
                v += CExerciseGains::Expected(node, g, first) * node.DiscountFactor;
            sum += node.Q * v;
        }
        return sum;
    }
    return options[0] + (gains.Taken(0) ? std::max(g[0], 0.0) : 0.0);
}

// Rolls the option back from its expiry step k (exercise gives sign (bond - threshold) -
// fee, a decision at k and at every step exerciseAt(n) allows) and returns its value:
// European at k; Bermudan down to the stop index; American down to the first step ending
// on or before the end of the lockouts in force at the valuation date, but not below the
// lowest step. The bond is rolled back at every step from the last, with the option
// where both are (each node's branches read once for both), and on to the root when
// bondToRoot (its value there is read after).
template <class TExerciseAt>
double RollAndValue(CIROTrinomialTree& tree, const TTrinomialDeal& d, int32_t k, const TExercise& atExpiry,
                    TExerciseAt&& exerciseAt, int32_t bermudanStop, int32_t lowest, bool bondToRoot)
{
    CExerciseGains gains(tree);
    for (int32_t n = d.last - 1; n >= k; --n)
        RollBondStep(tree, n);
    std::fill(tree.OptionValues(k), tree.OptionValues(k) + tree.GetStep(k).NodeCount, 0.0);
    TakeDecision(tree, gains, d, k, atExpiry);
    int32_t valued = k;
    if (d.type != Exercise_European) {
        const int32_t after = AfterLockouts(*d.style, d.v);
        const int32_t stop = d.type == Exercise_Bermudan ? std::min(bermudanStop, k) : lowest;
        for (int32_t n = k - 1; n >= stop; --n) {
            RollOptionStep(tree, gains, n);
            const TExercise exercise = exerciseAt(n);
            if (exercise.Allowed)
                TakeDecision(tree, gains, d, n, exercise);
            valued = n;
            if (d.type == Exercise_American && Whole(tree.GetStep(n).EndDate) <= after)
                break;
        }
    }
    const double value = ValueAt(tree, gains, valued);
    if (bondToRoot)
        for (int32_t n = valued - 1; n >= 0; --n)
            RollBondStep(tree, n);
    return value;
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
    TExercise atExpiry;
    atExpiry.Allowed = true;
    atExpiry.Threshold =
        bond.AccruedInterest(Whole(tree.GetStep(k).EndDate)) + StrikeAt(*d.style, d.expiry) + tree.GetStep(k).Coupon;
    auto exerciseAt = [&](int32_t n) {
        const CIROTrinomialTreeStep& step = tree.GetStep(n);
        TExercise e;
        e.Allowed = ExercisableAt(*d.style, step.EndDate);
        if (e.Allowed)
            e.Threshold = StrikeAt(*d.style, step.EndDate) + step.Coupon + bond.AccruedInterest(Whole(step.EndDate));
        return e;
    };
    const std::vector<std::pair<CTamberDate, double>>& dates = BermudanDatesOf(*d.style);
    const int32_t stop = (!dates.empty() && d.v >= Whole(dates.front().first)) ? tree.GetFirstSegmentIndex() : 0;
    // The bond option's family reads the bond's value at the root (its dirty price).
    return RollAndValue(tree, d, k, atExpiry, exerciseAt, stop, 0, true);
}

double CIROTrinomialSwaptionValuer::OptionValue(const CTamberDate& date, const IOption& option, CIROTrinomialTree& tree)
{
    const TTrinomialDeal d = Prepare(date, option, tree);
    PlaceCoupons(tree, d, true);
    SetLastStepBond(tree, d, date);
    const CTreeUnderlying& bond = tree.GetUnderlying();
    // Exercising exchanges the fixed leg, written as a bond, for par; the strike is a fee.
    auto terms = [&](const CIROTrinomialTreeStep& step) {
        TExercise e;
        e.Allowed = true;
        e.Fee = StrikeAt(*d.style, step.EndDate) * 100.0;
        e.Threshold = (step.Coupon == 0.0 ? bond.AccruedInterest(Whole(step.StartDate)) : 0.0) + step.Coupon + 100.0;
        return e;
    };
    const int32_t k = ExpiryStep(tree, d);
    // Exercisable where the lattice's own exercise style allowed it on the step's end date;
    // the continuation is never below 0, so neither is the value.
    auto exerciseAt = [&](int32_t n) {
        const CIROTrinomialTreeStep& step = tree.GetStep(n);
        return step.Exercisable ? terms(step) : TExercise();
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
    return RollAndValue(tree, d, k, terms(tree.GetStep(k)), exerciseAt, stop, 1, false);
}

double CIROTrinomialCallableBondValuer::BondValue(const CTamberDate& date, const IOption& option,
                                                  CIROTrinomialTree& tree)
{
    const TTrinomialDeal d = Prepare(date, option, tree);
    PlaceCoupons(tree, d, true);
    const CTreeUnderlying& bond = tree.GetUnderlying();
    // Called (put) at the strike plus the accrued interest of the date whenever the clean
    // value is above (below) the strike: the bond less (plus) the gain of exercising,
    // which the roll-back to the step before smooths as the options' (CExerciseGains).
    const double sense = option.GetCallFlag() ? 1.0 : -1.0;
    CExerciseGains gains(tree);
    auto decide = [&](int32_t i) {
        const CIROTrinomialTreeStep& step = tree.GetStep(i);
        const double strike = StrikeAt(*d.style, step.EndDate) + step.Coupon;
        const double accrued = bond.AccruedInterest(Whole(step.EndDate));
        const double* bonds = tree.Underlyings(i);
        double* g = gains.Row(i);
        for (int32_t n = 0; n < step.NodeCount; ++n)
            g[n] = sense * (bonds[n] - accrued - strike);
        gains.SetTaken(i, true);
    };
    SetLastStepBond(tree, d, date);
    gains.SetTaken(d.last, false);
    if (d.affine)
        decide(d.last);
    for (int32_t i = d.last - 1; i >= 0; --i) {
        const CIROTrinomialTreeStep& step = tree.GetStep(i);
        const CIROTrinomialTreeNode* nodes = tree.Nodes(i);
        const double* next = tree.Underlyings(i + 1);
        const int32_t first = tree.GetStep(i + 1).FirstNode;
        double* bonds = tree.Underlyings(i);
        const bool taken = gains.Taken(i + 1);
        const double* g = gains.Row(i + 1);
        for (int32_t n = 0; n < step.NodeCount; ++n) {
            bonds[n] = step.Coupon + Expected(nodes[n], next, first);
            if (taken)
                bonds[n] -= sense * CExerciseGains::Expected(nodes[n], g, first) * nodes[n].DiscountFactor;
        }
        gains.SetTaken(i, false);
        if (ExercisableAt(*d.style, step.EndDate) && !(d.type == Exercise_Bermudan && i == 0))
            decide(i);
    }
    return tree.GetRootUnderlying() - (gains.Taken(0) ? sense * std::max(gains.Row(0)[0], 0.0) : 0.0);
}
