// The partial-time fixed-strike lookback (Heynen and Kat) that the look-barrier's
// knock-in is built on; the extreme is taken over [t1, T] (0 < t1 < T, b != 0).
#pragma once

namespace qvmod::exotic {

double PartialTimeLookback(bool call, double S, double X, double t1, double T, double r,
                           double b, double v);

}  // namespace qvmod::exotic
