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
inline bool CanExerciseAt(const IExerciseStyle& style, double serial) { return style.CanExercise(DateOf(serial)); }

// The date an American style's lockouts push the first exercise to: from the valuation
// date, each period in order that has begun by then moves it to the period's end.
int32_t AfterLockouts(const IExerciseStyle& style, int32_t valuationDate);

// Lockouts of an American style and dates of a Bermudan one (empty for other styles).
const std::vector<std::pair<CTamberDate, CTamberDate>>& LockoutsOf(const IExerciseStyle& style);
const std::vector<std::pair<CTamberDate, double>>& BermudanDatesOf(const IExerciseStyle& style);

} // namespace treevaluer
