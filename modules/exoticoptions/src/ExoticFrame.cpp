/*
 * Refuses unusable arguments and output flags by throwing, hands the asked figures to the caller,
 * and solves for the input at which a model's value meets an observed one. An implied solve first
 * values the model over a whole grid, collects the places where the target is met into an ordered
 * list, and only then refines the first of them. The volatility, correlation and strike solves are
 * the same scan with different ranges, spacing and rules for a second solution.
 */
#include "ExoticFrame.h"

#include <cstdio>
#include <limits>

#include <boost/math/tools/minima.hpp>

#include "qvmod/ImpliedSolve.h"

namespace qvmod::exotic {

void Refuse(const std::string& message) { throw CInvalidParameterError(message, kSource); }

void CheckPositive(double value, const char* name) {
  CheckFinite(value, name);
  if (!(value > 0.0)) Refuse(std::string("Error - the ") + name + " must be greater than zero");
}

void CheckNotNegative(double value, const char* name) {
  CheckFinite(value, name);
  if (!(value >= 0.0)) Refuse(std::string("Error - the ") + name + " must not be negative");
}

void CheckTime(double years, const char* name) {
  CheckFinite(years, name);
  if (years < 0.0) Refuse(std::string("Error - the ") + name + " is negative");
  // A missing ValueDate reads as serial 0, some 120 years before any live deal.
  if (years > kExoticMaximumYears)
    Refuse(std::string("Error - the ") + name + " is over 100 years: is a date missing?");
}

double CheckedYears(double earlierSerial, double laterSerial, const char* earlierName,
                    const char* laterName) {
  CheckFinite(earlierSerial, earlierName);
  CheckFinite(laterSerial, laterName);
  const double years = (laterSerial - earlierSerial) * kExoticYearsPerDay;
  if (years < 0.0)
    Refuse(std::string("Error - the ") + laterName + " is before the " + earlierName);
  if (years > kExoticMaximumYears)
    Refuse(std::string("Error - the ") + earlierName + " to " + laterName +
           " is over 100 years: is a date missing?");
  return years;
}

void CheckCorrelation(double correlation, const char* name) {
  CheckFinite(correlation, name);
  if (correlation < -1.0 || correlation > 1.0)
    Refuse(std::string("Error - the ") + name + " must be between -1 and 1, inclusive");
}

void CheckSimulations(int32_t simulations) {
  if (simulations <= 0) Refuse("Error - the number of Simulations must be greater than zero");
}

CFigureRequest::CFigureRequest(QvExoticFigures* figures, int32_t outputFlag,
                               int32_t figureCount)
    : m_figures(&Require(figures, "figures vector")), m_flag(outputFlag), m_count(figureCount) {
  // Cleared before the flag is tested, so a call refused for its flag leaves an empty vector, not
  // an earlier call's figures.
  m_figures->clear();
  if (outputFlag < 0 || outputFlag > figureCount)
    Refuse("Error - the OutputFlag must be between 0 and " + std::to_string(figureCount) +
           ", inclusive");
}

void CFigureRequest::Write(const double* figures) const {
  // All wanted figures are tested before any is stored, so a refusal leaves the vector as the
  // constructor cleared it. Figures not asked for may hold anything: with flag 3 only figures[2]
  // is tested, and it becomes the vector's one element.
  for (int32_t i = 0; i < m_count; ++i)
    if (Wants(i + 1) && !std::isfinite(figures[i]))
      Refuse("Error - the model gives no finite figures for these inputs");
  if (m_flag == 0) {
    m_figures->assign(figures, figures + m_count);
  } else {
    m_figures->assign(1, figures[m_flag - 1]);
  }
}

void CheckImpliedFlag(int32_t outputFlag) {
  if (outputFlag != 0 && outputFlag != 1)
    Refuse("Error - the OutputFlag must be 0 or 1 for an implied value");
}

void WriteImplied(double* impliedValue, double value) {
  double& out = Require(impliedValue, "implied value");
  // Tested before the assignment, so a refusal leaves the caller's number unchanged.
  if (!std::isfinite(value)) Refuse("Error - the model gives no finite implied value");
  out = value;
}

namespace {

std::string Number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", x);
  return text;
}

// Where the target is met: at a grid point or a point found between them (`at`), or
// between two points whose values straddle it.
struct TCrossing {
  double low, high;
  bool exact;
};

}  // namespace

double SolveUniqueImplied(const std::function<double(double)>& value, double target,
                          double low, double high, int points, bool geometric,
                          const char* unknown, ImpliedRoot root) {
  const std::string range = std::isfinite(low) && std::isfinite(high)
                                ? "between " + Number(low) + " and " + Number(high)
                                : std::string("in the range searched");
  const std::string none = std::string("Error - no ") + unknown + " " + range + " gives the option value";
  if (!std::isfinite(target) || !std::isfinite(low) || !std::isfinite(high))
    throw CFailedToConverge(none, kSource);
  std::vector<double> x(points), g(points);
  for (int i = 0; i < points; ++i) {
    // Needs at least two points, and a geometric grid needs low and high above zero. From 0.0001
    // to 10 in 161 points, the 160 steps span five decades, 32 to a decade, so each point is about
    // 7.5% above the last.
    const double u = static_cast<double>(i) / (points - 1);
    x[i] = geometric ? low * std::pow(high / low, u) : low + (high - low) * u;
    // Rounding could put the last point slightly past high, such as a correlation above 1, so it
    // is pinned.
    if (i == points - 1) x[i] = high;
    g[i] = value(x[i]) - target;
  }
  // Also false for an index off either end, which lets the loop ask about i - 1 and i + 1 freely.
  // A point where the model gave NaN is passed over and never forms a bracket.
  const auto finite = [&](int i) { return i >= 0 && i < points && std::isfinite(g[i]); };
  const auto sameSide = [&](int i, int j) { return g[i] != 0.0 && g[j] != 0.0 && (g[i] < 0.0) == (g[j] < 0.0); };
  // A value that comes nearer the target and turns away again between three grid points
  // may reach it in between, twice (or once, touching): the extremum is found by Brent's
  // method and decides. Below this share of the target's size a touch counts as meeting it.
  const double touch = 1e-13 * std::max(std::fabs(target), 1e-300);
  std::vector<TCrossing> crossings;
  for (int i = 0; i < points; ++i) {
    // The grid is walked upwards, so the first crossing found is the lowest and later turns need
    // no search.
    if (root == ImpliedRoot::Lowest && !crossings.empty()) break;
    if (!finite(i)) continue;
    if (g[i] == 0.0) {
      crossings.push_back({x[i], x[i], true});
      continue;
    }
    // A neighbour exactly on the target is left to its own pass, otherwise one solution would be
    // counted twice.
    if (finite(i + 1) && g[i + 1] != 0.0 && !sameSide(i, i + 1)) {
      crossings.push_back({x[i], x[i + 1], false});
      continue;
    }
    if (!finite(i - 1) || !finite(i + 1) || !sameSide(i - 1, i) || !sameSide(i, i + 1) ||
        !(std::fabs(g[i]) < std::fabs(g[i - 1]) && std::fabs(g[i]) < std::fabs(g[i + 1])))
      continue;
    // Flips the sign when the values lie below the target, so that the nearest approach is always
    // a minimum and a negative gap means the target was passed.
    const double side = g[i] > 0.0 ? 1.0 : -1.0;
    const auto towards = [&](double v) { return side * (value(v) - target); };
    // Half the digits of a double is as finely as a minimum can usually be located, since the
    // function is flat there.
    const auto nearest = boost::math::tools::brent_find_minima(towards, x[i - 1], x[i + 1],
                                                               std::numeric_limits<double>::digits / 2);
    const double at = nearest.first, gap = nearest.second;
    if (!std::isfinite(gap) || gap > touch) continue;
    // With a target of 5, touch is 5e-13: a gap of 0.2 is no solution, 1e-13 is one, and -0.01
    // means the target is crossed once on each side of the turn.
    if (gap >= -touch) {
      crossings.push_back({at, at, true});
    } else {
      crossings.push_back({x[i - 1], at, false});
      crossings.push_back({at, x[i + 1], false});
    }
  }
  if (crossings.empty()) throw CFailedToConverge(none, kSource);
  if (root == ImpliedRoot::Unique && crossings.size() > 1)
    throw CFailedToConverge(std::string("Error - more than one ") + unknown +
                                " gives the option value, so none is implied",
                            kSource);
  const TCrossing& c = crossings.front();
  if (c.exact) return c.low;
  // Both ends of this bracket had finite values on opposite sides of the target.
  return SolveImplied(value, target, {c.low, c.high, c.low, c.high}, none, kSource);
}

double ImpliedVolatility(const std::function<double(double)>& value, double target) {
  return SolveUniqueImplied(value, target, 1e-4, 10.0, 161, true, "volatility",
                            ImpliedRoot::Lowest);
}

double ImpliedCorrelation(const std::function<double(double)>& value, double target) {
  // The grid step is 0.02, and the default root rule refuses a second solution.
  return SolveUniqueImplied(value, target, -1.0, 1.0, 101, false, "correlation");
}

double ImpliedStrike(const std::function<double(double)>& value, double target, double spot) {
  // A spot so large that the range leaves the doubles is named by its ratio instead.
  if (!std::isfinite(1e3 * spot))
    throw CFailedToConverge("Error - no strike between 0.001 and 1000 times the Spot gives the option value",
                            kSource);
  // The range scales with the spot: at 100 it runs from 0.1 to 100000, with the middle grid point
  // at about the spot itself. The spot must be positive for the geometric spacing.
  return SolveUniqueImplied(value, target, 1e-3 * spot, 1e3 * spot, 161, true, "strike");
}

}  // namespace qvmod::exotic
