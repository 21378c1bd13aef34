#include "Figures.h"

#include <cmath>

#include "Inputs.h"
#include "tovic/TamberError.h"

namespace qvmod {
namespace vanilla {

TFigures Scaled(double value, double delta, double gamma, double thetaPerYear,
                double vegaPerUnit, double rhoPerUnit, double phiPerUnit) {
  TFigures out;
  out.f[Figure_Value] = value;
  out.f[Figure_Delta] = delta;
  out.f[Figure_Gamma] = gamma;
  out.f[Figure_Theta] = thetaPerYear * kPerDay;
  out.f[Figure_Vega] = vegaPerUnit * kPerPoint;
  out.f[Figure_Rho] = rhoPerUnit * kPerPoint;
  out.f[Figure_Phi] = phiPerUnit * kPerPoint;
  return out;
}

TFigures FromGbs(const TGbsFigures& g, double rateWeight, double carryWeight, double phiWeight) {
  return Scaled(g.price, g.delta, g.gamma, g.theta, g.vega,
                g.rhoRate * rateWeight + g.rhoCarry * carryWeight, g.rhoCarry * phiWeight);
}

TNeeds NeedsFor(int32_t outputFlag, int32_t count) {
  TNeeds n;
  if (outputFlag < 1 || outputFlag > count) return n;
  n.greeks = outputFlag >= 2 && outputFlag <= 4;
  n.vega = outputFlag == 5;
  n.rho = outputFlag == 6;
  n.phi = outputFlag == 7;
  return n;
}

namespace {

void CheckWritable(const TFigures& figures, int first, int last) {
  for (int i = first; i <= last; ++i)
    if (!std::isfinite(figures.f[i]))
      throw CInvalidParameterError(
          "Error - the model gave a figure that is not a finite number for these inputs", kSource);
}

}  // namespace

void WriteFigures(const TFigures& figures, int32_t count, int32_t outputFlag, double* out) {
  if (!out) throw CNullPointerError("Error - no figures array was supplied", kSource);
  if (outputFlag >= 1 && outputFlag <= count) {
    CheckWritable(figures, outputFlag - 1, outputFlag - 1);
    out[0] = figures.f[outputFlag - 1];
    for (int32_t i = 1; i < count; ++i) out[i] = 0.0;
    return;
  }
  CheckWritable(figures, 0, count - 1);
  for (int32_t i = 0; i < count; ++i) out[i] = figures.f[i];
}

void WriteFigureVector(const TFigures& figures, int32_t count, int32_t outputFlag,
                       std::vector<double>* out) {
  if (!out) throw CNullPointerError("Error - no figure vector was supplied", kSource);
  // The array's selection, of which a single figure keeps only its first place.
  TFigures selected;
  WriteFigures(figures, count, outputFlag, selected.f);
  const bool one = outputFlag >= 1 && outputFlag <= count;
  out->assign(selected.f, selected.f + (one ? 1 : count));
}

void SolveInto(const std::function<double(double)>& price, double target,
               const TImpliedBounds& bounds, const char* failure, double* result1,
               double* result2) {
  if (!result1 || !result2)
    throw CNullPointerError("Error - no result storage was supplied", kSource);
  if (!std::isfinite(target))
    throw CInvalidParameterError("Error - the observed value must be a number", kSource);
  const double x = SolveImplied(price, target, bounds, failure, kSource);
  const double value = price(x);
  // The bracket has closed on x: a model without a solution there (a jump across the
  // target) shows as a value that does not match.
  if (!std::isfinite(x) || !std::isfinite(value) ||
      std::fabs(value - target) > 1e-9 * std::fabs(target) + 1e-12)
    throw CFailedToConverge(failure, kSource);
  *result1 = x;
  *result2 = value;
}

TImpliedBounds VolatilityBounds() { return {0.05, 1.0, 1e-6, 10.0}; }

TImpliedBounds LevelBounds(double reference) {
  return {0.5 * reference, 2.0 * reference, 1e-8 * reference, 1e8 * reference};
}

}  // namespace vanilla
}  // namespace qvmod
