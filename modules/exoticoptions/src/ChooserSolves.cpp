#include "ChooserSolves.h"

#include <string>

#include "qvmod/ImpliedSolve.h"

namespace qvmod::exotic {

void NoCriticalSpot(const char* what, const char* why) {
  throw CFailedToConverge(std::string("Error - no ") + what + ": " + why, kSource);
}

double CriticalSpot(const std::function<double(double)>& excess, double guess,
                    const char* what, const char* why) {
  if (!(guess > 0.0) || !std::isfinite(guess)) NoCriticalSpot(what, why);
  const std::string message = std::string("Error - no ") + what + ": " + why;
  return SolveImplied(excess, 0.0, {0.5 * guess, 2.0 * guess, 1e-30 * guess, 1e30 * guess},
                      message, kSource);
}

}  // namespace qvmod::exotic
