// What the tree valuers share: their checks of the option and its underlying, and the
// exercise style's terms as whole days.
#pragma once

#include <cmath>
#include <cstdint>

#include <tovic/ExerciseStyle.h>
#include <tovic/TamberDate.h>

#include "core/Option.h"
#include "trees/Lattice.h"
#include "trees/TreeModel.h"

namespace treevaluer {

inline constexpr char kSource[] = "IROTreeValuer";

// The whole day of a serial or a date (tovic/TamberDate.h).
inline int32_t Whole(double serial) { return WholeDay(serial); }
inline int32_t Whole(const CTamberDate& date) { return WholeDay(date); }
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

// The roll-back of an exercise decision over one step: the value at a node of
// E[max(g, 0)] over the next step, g the gain of exercising at the children. On the
// lattice that expectation takes the children's max(g_c, 0) as they are, so that the
// value's slope jumps each time a moved curve carries the exercise boundary across a
// child (and a greek's second difference over a basis point reads those jumps, not the
// option's curvature). Where a child's gain changes sign within reach of the step (eight
// standard deviations of its move), the expectation is instead taken over the normal
// move of the same mean and variance as the node's branches (`mean` and `variance` in
// children's spacings from the child at 0) of the quadratic a u^2 + b u + c through the
// children's gains: the same expectation of g itself as the branches give, and smooth in
// the boundary's place. Elsewhere it is `onLattice`, the branches' own expectation of
// max(g, 0).
double ExpectedPositivePart(double a, double b, double c, double mean, double variance, double onLattice);

// Lockouts of an American style and dates of a Bermudan one (empty for other styles).
const std::vector<std::pair<CTamberDate, CTamberDate>>& LockoutsOf(const IExerciseStyle& style);
const std::vector<std::pair<CTamberDate, double>>& BermudanDatesOf(const IExerciseStyle& style);

} // namespace treevaluer
