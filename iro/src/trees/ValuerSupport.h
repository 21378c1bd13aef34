// What the tree valuers share: their checks of the option and its underlying, and the
// exercise style's terms as whole days.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <tovic/ExerciseStyle.h>
#include <tovic/TamberDate.h>

#include "core/Option.h"
#include "trees/Lattice.h"
#include "trees/TreeModel.h"

namespace korrint::treevaluer {

inline constexpr char kSource[] = "IROTreeValuer";

inline CTamberDate DateOf(double serial) { return CTamberDate(serial); }

// The option's model as a tree model: "Error - The selected option valuation method
// requires an option valuation model capable of pricing from a tree", as
// CInvalidParameterError or CPointerConversionFailure.
IIROTreeModel& RequireTreeModel(const IOption& option, bool parameterError);

// The lattice's underlying must be a bond: "Error - The valuer class requires a bond as
// the underlying instrument"; an expiry after its maturity: "Error - The option cannot be
// exercised after the maturity date of the underlying instrument" (CInvalidParameterError).
void CheckBondUnderlying(const CIROTree& tree, const IOption& option, bool pointerConversion);

// The exercise type 0 American, 1 Bermudan, 2 European; any other: CInvalidParameterError
// (STR_UnknownExerciseStyle).
int32_t ExerciseTypeOf(const IExerciseStyle& style);

inline double StrikeAt(const IExerciseStyle& style, double serial) { return style.getStrike(DateOf(serial)); }

// Lockouts of an American style and dates of a Bermudan one (empty for other styles).
const std::vector<std::pair<CTamberDate, CTamberDate>>& LockoutsOf(const IExerciseStyle& style);
const std::vector<std::pair<CTamberDate, double>>& BermudanDatesOf(const IExerciseStyle& style);

// An exercise decision's terms at a step: exercising is worth sign (bond - threshold) -
// fee, against the option's value without the decision.
struct TExercise {
    bool Allowed = false;
    double Threshold = 0.0;
    double Fee = 0.0;
};

// The exercise gains of the last two steps rolled back, kept as the lattices keep their
// values (a step's row until the step two before it is written): at a step where an
// exercise decision is taken, a node's value is the row's value (what it is worth without
// the decision) plus the positive part of its gain, which the roll-back to the step
// before takes over the next step's move (ExpectedPositivePart). A step without one has
// no gains.
class CExerciseGains {
public:
    explicit CExerciseGains(size_t width) : m_Width(width), m_Rows(2 * width) { }
    double* Row(int32_t step) { return m_Rows.data() + (static_cast<size_t>(step) & 1u) * m_Width; }
    const double* Row(int32_t step) const { return m_Rows.data() + (static_cast<size_t>(step) & 1u) * m_Width; }
    bool Taken(int32_t step) const { return m_Taken[step & 1]; }
    void SetTaken(int32_t step, bool taken) { m_Taken[step & 1] = taken; }
    // The row of a step's gains, or null when no decision was taken there.
    const double* TakenRow(int32_t step) const { return Taken(step) ? Row(step) : nullptr; }

private:
    size_t m_Width;
    std::vector<double> m_Rows;
    bool m_Taken[2] = {false, false};
};

// The bond of step n rolled back from step n + 1, with the step's coupon.
template <class TTree>
void RollBondStep(TTree& tree, int32_t n)
{
    TRollRows rows;
    rows.NextBond = tree.Underlyings(n + 1);
    rows.Bond = tree.Underlyings(n);
    rows.Coupon = tree.GetStep(n).Coupon;
    tree.RollStep(n, rows);
}

// The one roll-back of every option valuer and callable bond, on either lattice (TTree,
// whose rows RollStep rolls back a step and ValueToday sums with the state prices). The
// bond (or swap) must be set at the last step. It is rolled back alone from there to the
// expiry step k, where the decision atExpiry is taken against nothing (exercising is
// worth sign (bond - threshold) - fee); then bond and option together down to `stop`
// (each node's branches read once for both), with a decision at every step exerciseAt(n)
// allows. The option's value today is read at the last step rolled back (k when stop is
// not below it): the state-price sum over the step before of the values and the gains as
// the roll-back takes them, so that they are smoothed as at every other step, or the root
// as it stands. The bond goes on to the root when bondToRoot (its value there is read
// after).
template <class TTree, class TExerciseAt>
double RollBackOption(TTree& tree, double sign, int32_t k, const TExercise& atExpiry, TExerciseAt&& exerciseAt,
                      int32_t stop, bool bondToRoot)
{
    CExerciseGains gains(tree.GetRowWidth());
    auto decide = [&](int32_t n, const TExercise& e) {
        const int32_t count = tree.GetStep(n).NodeCount;
        const double* bonds = tree.Underlyings(n);
        const double* options = tree.OptionValues(n);
        double* g = gains.Row(n);
        for (int32_t j = 0; j < count; ++j)
            g[j] = sign * (bonds[j] - e.Threshold) - e.Fee - options[j];
        gains.SetTaken(n, true);
    };
    for (int32_t n = tree.GetStepCount() - 2; n >= k; --n)
        RollBondStep(tree, n);
    std::fill(tree.OptionValues(k), tree.OptionValues(k) + tree.GetStep(k).NodeCount, 0.0);
    gains.SetTaken(k, false);
    if (atExpiry.Allowed)
        decide(k, atExpiry);
    int32_t valued = k;
    for (int32_t n = k - 1; n >= stop; --n) {
        TRollRows rows;
        rows.NextBond = tree.Underlyings(n + 1);
        rows.Bond = tree.Underlyings(n);
        rows.Coupon = tree.GetStep(n).Coupon;
        rows.NextOption = tree.OptionValues(n + 1);
        rows.Option = tree.OptionValues(n);
        rows.NextGains = gains.TakenRow(n + 1);
        tree.RollStep(n, rows);
        gains.SetTaken(n, false);
        const TExercise e = exerciseAt(n);
        if (e.Allowed)
            decide(n, e);
        valued = n;
    }
    const double* options = tree.OptionValues(valued);
    const double value = valued > 0 ? tree.ValueToday(valued, options, gains.TakenRow(valued))
                                    : options[0] + (gains.Taken(0) ? std::max(gains.Row(0)[0], 0.0) : 0.0);
    if (bondToRoot)
        for (int32_t n = valued - 1; n >= 0; --n)
            RollBondStep(tree, n);
    return value;
}

} // namespace korrint::treevaluer
