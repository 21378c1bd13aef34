// The trinomial valuers. A step's nodes live on its end date; a node's children are
// adjacent in the next step, up first.
#include <algorithm>
#include <cmath>

#include <tovic/TamberError.h>

#include "trees/TreeValuers.h"
#include "trees/ValuerSupport.h"

namespace korrint {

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
    d.v = WholeDay(date);
    d.maturity = tree.GetUnderlying().MaturityDate();
    d.expiry = WholeDay(option.GetExpiryDate());
    d.last = tree.GetStepCount() - 1;
    d.lastEnd = WholeDay(tree.GetStep(d.last).EndDate);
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
        while (n < d.last && WholeDay(tree.GetStep(n).EndDate) < key)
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

int32_t ExpiryStep(const CIROTrinomialTree& tree, const TTrinomialDeal& d)
{
    for (int32_t i = 0; i <= d.last; ++i)
        if (WholeDay(tree.GetStep(i).EndDate) >= d.expiry)
            return i;
    throw CProgramFlowError("Error - Unable to find the step corresponding with the option expiry date.  The tree "
                            "construction appears to have failed",
                            kSource);
}

// The lowest step an option's roll-back from its expiry step k reaches: Bermudan, the
// stop index; American, the first step down from k - 1 ending on or before the end of
// the lockouts in force at the valuation date, but not below `lowest`; European, k.
int32_t StopStep(const CIROTrinomialTree& tree, const TTrinomialDeal& d, int32_t k, int32_t bermudanStop,
                 int32_t lowest)
{
    if (d.type == Exercise_European)
        return k;
    if (d.type == Exercise_Bermudan)
        return std::min(bermudanStop, k);
    const int32_t after = AfterLockouts(*d.style, d.v);
    for (int32_t n = k - 1; n > lowest; --n)
        if (WholeDay(tree.GetStep(n).EndDate) <= after)
            return n;
    return lowest;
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
        bond.AccruedInterest(WholeDay(tree.GetStep(k).EndDate)) + StrikeAt(*d.style, d.expiry) + tree.GetStep(k).Coupon;
    auto exerciseAt = [&](int32_t n) {
        const CIROTrinomialTreeStep& step = tree.GetStep(n);
        TExercise e;
        e.Allowed = ExercisableAt(*d.style, step.EndDate);
        if (e.Allowed)
            e.Threshold = StrikeAt(*d.style, step.EndDate) + step.Coupon + bond.AccruedInterest(WholeDay(step.EndDate));
        return e;
    };
    const std::vector<std::pair<CTamberDate, double>>& dates = BermudanDatesOf(*d.style);
    const int32_t stop = (!dates.empty() && d.v >= WholeDay(dates.front().first)) ? tree.GetFirstSegmentIndex() : 0;
    // The bond option's family reads the bond's value at the root (its dirty price).
    return RollBackOption(tree, d.sign, k, atExpiry, exerciseAt, StopStep(tree, d, k, stop, 0), true);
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
        e.Threshold = (step.Coupon == 0.0 ? bond.AccruedInterest(WholeDay(step.StartDate)) : 0.0) + step.Coupon + 100.0;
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
        const int32_t first = WholeDay(dates.front().first);
        if (first < d.v)
            stop = tree.GetFirstSegmentIndex();
        for (int32_t i = 0; i <= d.last; ++i)
            if (WholeDay(tree.GetStep(i).EndDate) >= first) {
                stop = std::max(stop, i);
                break;
            }
    }
    // Nothing reads the swap's fixed leg before the step the option is valued at.
    return RollBackOption(tree, d.sign, k, terms(tree.GetStep(k)), exerciseAt, StopStep(tree, d, k, stop, 1), false);
}

double CIROTrinomialCallableBondValuer::BondValue(const CTamberDate& date, const IOption& option,
                                                  CIROTrinomialTree& tree)
{
    const TTrinomialDeal d = Prepare(date, option, tree);
    PlaceCoupons(tree, d, true);
    const CTreeUnderlying& bond = tree.GetUnderlying();
    // Called (put) at the strike plus the accrued interest of the date whenever the clean
    // value is above (below) the strike: the bond less (plus) its embedded option, the
    // issuer's call (the holder's put) on it, rolled back with the bond from the last step
    // to the root.
    auto terms = [&](int32_t i, bool allowed) {
        const CIROTrinomialTreeStep& step = tree.GetStep(i);
        TExercise e;
        e.Allowed = allowed;
        if (allowed)
            e.Threshold = bond.AccruedInterest(WholeDay(step.EndDate)) + (StrikeAt(*d.style, step.EndDate) + step.Coupon);
        return e;
    };
    auto exerciseAt = [&](int32_t i) {
        return terms(i, ExercisableAt(*d.style, tree.GetStep(i).EndDate) && !(d.type == Exercise_Bermudan && i == 0));
    };
    SetLastStepBond(tree, d, date);
    // The last step decides only where the bond beyond it is priced in closed form.
    const TExercise atLast = terms(d.last, d.affine != nullptr);
    const double embedded = RollBackOption(tree, d.sign, d.last, atLast, exerciseAt, 0, false);
    return tree.GetRootUnderlying() - d.sign * embedded;
}

} // namespace korrint
