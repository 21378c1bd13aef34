// The critical spot price at which a holder is indifferent between two courses, for the
// options valued on a holder's choice (choosers, extendibles, options on options).
#pragma once

#include <functional>

#include "ExoticFrame.h"

namespace qvmod::exotic {

// The spot at which excess(S), increasing or decreasing in S, changes sign: searched
// outwards from `guess` over [guess x 1e-30, guess x 1e30]. A sign that never changes
// there, or a search that does not settle, throws CFailedToConverge with "Error - no
// <what>: <why>" (the caller's words for why none exists). Callers rule out the cases
// where no critical price can exist before they solve, with the same kind of message.
double CriticalSpot(const std::function<double(double)>& excess, double guess,
                    const char* what, const char* why);

// CFailedToConverge "Error - no <what>: <why>", for a critical price that cannot exist.
[[noreturn]] void NoCriticalSpot(const char* what, const char* why);

}  // namespace qvmod::exotic
