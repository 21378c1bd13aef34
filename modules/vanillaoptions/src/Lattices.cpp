// The binomial and trinomial lattices. Each keeps one contiguous row of node values and
// rolls it back in place (the trinomial swaps two rows); node prices come from tables of
// exponentials computed once per valuation, so a valuation costs one pass over the nodes.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Models.h"
#include "tovic/TamberError.h"

namespace qvmod {
namespace vanilla {

CLatticeProbabilityError::CLatticeProbabilityError(bool moreStepsWouldDo)
    : CInvalidParameterError(
          moreStepsWouldDo
              ? "Error - the lattice's branch probabilities fall outside 0 to 1 for these inputs: use more Steps"
              : "Error - the lattice's branch probabilities fall outside 0 to 1 for these inputs at any number of "
                "Steps up to " + std::to_string(kVanillaMaxSteps) +
                    ": the Volatility and the carry are too far apart over this life",
          kSource) {}

namespace {

// A step's probabilities scale with its length: the drift's share of a branch falls as the
// square root of the step (CRR and the variable binomial) or as the step (the trinomial's
// both-branch mass). `fits(share)` says whether the failing step, cut to `share` of its
// length, would be a lattice step; the advice to use more Steps is given only when the
// finest lattice allowed would be one.
template <class Fits>
[[noreturn]] void ThrowProbabilities(int32_t steps, int32_t finest, Fits&& fits) {
  const double share = static_cast<double>(steps) / static_cast<double>(std::max(steps, finest));
  throw CLatticeProbabilityError(fits(share));
}

// Delta and gamma from three nodes (prices s, values v, low to high), delta from the two
// of the level before; theta from the value the middle node carries `dt` later, moved back
// to the spot s0 by the delta and gamma.
void ReadGreeks(TLatticeValue& out, double s0, const double* s1, const double* v1,
                const double* s2, const double* v2, double dt) {
  out.delta = (v1[1] - v1[0]) / (s1[1] - s1[0]);
  const double up = (v2[2] - v2[1]) / (s2[2] - s2[1]);
  const double down = (v2[1] - v2[0]) / (s2[1] - s2[0]);
  out.gamma = (up - down) / (0.5 * (s2[2] - s2[0]));
  const double ds = s2[1] - s0;
  out.theta = (v2[1] - out.value - out.delta * ds - 0.5 * out.gamma * ds * ds) / dt;
}

}  // namespace

TLatticeValue CrrValue(const TCrrDeal& d, bool withGreeks) {
  const int32_t n = d.steps;
  const double dt = d.time / n;
  const double dx = d.vol * std::sqrt(dt);
  const double pu = 0.5 + 0.5 * (d.carry - 0.5 * d.vol * d.vol) * dt / dx;
  if (!(pu >= 0.0 && pu <= 1.0))
    ThrowProbabilities(n, kVanillaMaxSteps, [&](double share) {
      const double finer = 0.5 + (pu - 0.5) * std::sqrt(share);
      return finer >= 0.0 && finer <= 1.0;
    });
  const double pd = 1.0 - pu;
  const double disc = std::exp(-d.rate * dt);
  const double sign = d.call ? 1.0 : -1.0;
  const double X = d.strike;

  // Node prices S e^{k dx}, k = -n..n; level i holds k = 2j - i.
  std::vector<double> price(2 * static_cast<size_t>(n) + 1);
  for (int32_t k = -n; k <= n; ++k) price[k + n] = d.spot * std::exp(k * dx);
  const double* at = price.data() + n;  // at[k]

  std::vector<double> v(static_cast<size_t>(n) + 1);
  for (int32_t j = 0; j <= n; ++j) v[j] = std::max(sign * (at[2 * j - n] - X), 0.0);

  double v1[2] = {0, 0}, v2[3] = {0, 0, 0};
  if (n == 2) std::copy(v.data(), v.data() + 3, v2);
  for (int32_t i = n - 1; i >= 0; --i) {
    double* row = v.data();
    if (d.american) {
      const double* s = at - i;  // s[2j] is the price of node j
      for (int32_t j = 0; j <= i; ++j) {
        const double hold = (pd * row[j] + pu * row[j + 1]) * disc;
        const double exercise = sign * (s[2 * j] - X);
        row[j] = exercise > hold ? exercise : hold;
      }
    } else {
      for (int32_t j = 0; j <= i; ++j) row[j] = (pd * row[j] + pu * row[j + 1]) * disc;
    }
    if (i == 2) std::copy(row, row + 3, v2);
    if (i == 1) std::copy(row, row + 2, v1);
  }
  TLatticeValue out;
  out.value = v[0];
  if (withGreeks) {
    const double s1[2] = {at[-1], at[1]};
    const double s2[3] = {at[-2], at[0], at[2]};
    ReadGreeks(out, d.spot, s1, v1, s2, v2, 2.0 * dt);
  }
  return out;
}

int32_t TLevels::Nearest(double t) const {
  const auto it = std::lower_bound(time.begin(), time.end(), t);
  if (it == time.begin()) return 0;
  if (it == time.end()) return static_cast<int32_t>(time.size()) - 1;
  const int32_t above = static_cast<int32_t>(it - time.begin());
  return (*it - t) < (t - time[above - 1]) ? above : above - 1;
}

TLevels BuildLevels(double T, int32_t steps, std::vector<double> keys) {
  // Key times inside the life, each once; two closer than a millionth of a day are one.
  const double merge = 1e-6 / 365.0;
  std::sort(keys.begin(), keys.end());
  std::vector<double> cuts{0.0};
  for (double k : keys)
    if (k > merge && k < T - merge && k - cuts.back() > merge) cuts.push_back(k);
  cuts.push_back(T);

  TLevels levels;
  levels.time.push_back(0.0);
  int64_t total = 0;
  for (size_t p = 0; p + 1 < cuts.size(); ++p) {
    const double length = cuts[p + 1] - cuts[p];
    const int64_t pieceSteps =
        std::max<int64_t>(1, std::llround(static_cast<double>(steps) * length / T));
    total += pieceSteps;
    if (total > kVanillaMaxLatticeSteps)
      throw CInvalidParameterError(
          "Error - the exercise and dividend dates need more lattice steps than the module allows (" +
              std::to_string(kVanillaMaxLatticeSteps) + ")",
          kSource);
    const double dt = length / static_cast<double>(pieceSteps);
    for (int64_t i = 1; i <= pieceSteps; ++i) {
      levels.dt.push_back(dt);
      levels.time.push_back(i == pieceSteps ? cuts[p + 1] : cuts[p] + static_cast<double>(i) * dt);
    }
  }
  return levels;
}

namespace {

// Present value at each level of the cash dividends still to come there: those dated at
// or after the level's time (a dividend level is before the payment); at maturity those
// dated after it (none).
std::vector<double> RemainingDividends(const std::vector<TCashDividend>* cash, const TLevels& lv,
                                       double rate) {
  const int32_t m = lv.Steps();
  std::vector<double> pv(static_cast<size_t>(m) + 1, 0.0);
  if (!cash) return pv;
  for (int32_t k = 0; k < m; ++k)
    for (const TCashDividend& c : *cash)
      if (c.time >= lv.time[k]) pv[k] += c.amount * std::exp(-rate * (c.time - lv.time[k]));
  return pv;
}

}  // namespace

TLatticeValue VariableBinomialValue(const TVariableBinomialDeal& d, bool withGreeks) {
  const TLevels& lv = *d.levels;
  const TLevelExercise& ex = *d.exercise;
  const int32_t m = lv.Steps();
  const std::vector<double> remaining = RemainingDividends(d.cash, lv, d.rate);
  const double escrowed = EscrowedSpot(d.spot, remaining[0]);
  const double b = d.rate - d.yield;
  const double v2 = d.vol * d.vol;
  const double mu = b - 0.5 * v2;
  const double dtMax = *std::max_element(lv.dt.begin(), lv.dt.end());
  const double dx = d.vol * std::sqrt(dtMax);
  const double beta = 2.0 * dx;

  // Per step: up probability, the log move of a down branch (an up branch adds beta),
  // discount. The nodes do not move with the rates: a step's down move is the one that
  // gives its variance sigma^2 dt with no drift (-dx on the longest steps, CRR's), and the
  // drift mu dt goes into the probability, as in CRR.
  std::vector<double> pu(m), down(m), disc(m);
  for (int32_t k = 0; k < m; ++k) {
    const double dt = lv.dt[k];
    double still;  // the up probability without drift
    if (dt == dtMax) {
      still = 0.5;
    } else {
      const double spread = std::sqrt(std::max(0.0, 1.0 - 4.0 * v2 * dt / (beta * beta)));
      still = 0.5 * (1.0 - spread);
    }
    down[k] = -still * beta;
    pu[k] = still + mu * dt / beta;
    if (!(pu[k] >= 0.0 && pu[k] <= 1.0))
      ThrowProbabilities(m, kVanillaMaxLatticeSteps, [&](double share) {
        const double finer = still + mu * dt / beta * std::sqrt(share);
        return finer >= 0.0 && finer <= 1.0;
      });
    disc[k] = std::exp(-d.rate * dt);
  }
  // Node j of level k: escrowed * exp(offset_k) * exp(j beta).
  std::vector<double> level(static_cast<size_t>(m) + 1), spacing(static_cast<size_t>(m) + 1);
  double offset = 0.0;
  for (int32_t k = 0; k <= m; ++k) {
    level[k] = escrowed * std::exp(offset);
    if (k < m) offset += down[k];
    spacing[k] = std::exp(k * beta);
  }
  const double sign = d.call ? 1.0 : -1.0;
  auto nodePrice = [&](int32_t k, int32_t j) { return level[k] * spacing[j] + remaining[k]; };

  std::vector<double> v(static_cast<size_t>(m) + 1);
  for (int32_t j = 0; j <= m; ++j)
    v[j] = ex.allowed[m] ? std::max(sign * (nodePrice(m, j) - ex.strike[m]), 0.0) : 0.0;
  double v1[2] = {0, 0}, vv2[3] = {0, 0, 0};
  if (m == 2) std::copy(v.data(), v.data() + 3, vv2);
  for (int32_t k = m - 1; k >= 0; --k) {
    double* row = v.data();
    const double up = pu[k] * disc[k], dn = (1.0 - pu[k]) * disc[k];
    if (ex.allowed[k]) {
      const double X = ex.strike[k], base = level[k], extra = remaining[k];
      for (int32_t j = 0; j <= k; ++j) {
        const double hold = dn * row[j] + up * row[j + 1];
        const double exercise = sign * (base * spacing[j] + extra - X);
        row[j] = exercise > hold ? exercise : hold;
      }
    } else {
      for (int32_t j = 0; j <= k; ++j) row[j] = dn * row[j] + up * row[j + 1];
    }
    if (k == 2) std::copy(row, row + 3, vv2);
    if (k == 1) std::copy(row, row + 2, v1);
  }
  TLatticeValue out;
  out.value = v[0];
  if (withGreeks) {
    if (m < 2)
      throw CInvalidParameterError("Error - the lattice needs at least 2 steps for its greeks", kSource);
    const double s1[2] = {nodePrice(1, 0), nodePrice(1, 1)};
    const double s2[3] = {nodePrice(2, 0), nodePrice(2, 1), nodePrice(2, 2)};
    ReadGreeks(out, d.spot, s1, v1, s2, vv2, lv.time[2]);
  }
  return out;
}

TLatticeValue TrinomialValue(const TTrinomialDeal& d, bool withGreeks) {
  const TLevels& lv = *d.levels;
  const TLevelExercise& ex = *d.exercise;
  const std::vector<double>& vols = *d.vols;
  const int32_t m = lv.Steps();
  const std::vector<double> remaining = RemainingDividends(d.cash, lv, d.rate);
  const double escrowed = EscrowedSpot(d.spot, remaining[0]);
  const double b = d.rate - d.yield;

  // Forward variance of each step from the term volatilities.
  std::vector<double> variance(m);
  double previous = 0.0, largest = 0.0;
  for (int32_t k = 0; k < m; ++k) {
    const double vol = vols[k + 1] + d.volShift;
    if (!(vol > 0.0))
      throw CInvalidParameterError("Error - the Volatility must be greater than zero", kSource);
    const double total = vol * vol * lv.time[k + 1];
    if (!std::isfinite(total))
      throw CInvalidParameterError(
          "Error - the Volatility is too large: its variance over the life is not a finite number", kSource);
    variance[k] = total - previous;
    if (!(variance[k] >= 0.0))
      throw CInvalidParameterError(
          "Error - the Volatility curve falls too fast: its forward variance is negative", kSource);
    previous = total;
    largest = std::max(largest, variance[k]);
  }
  if (!(largest > 0.0))
    throw CInvalidParameterError("Error - the Volatility must be greater than zero", kSource);
  const double dx = std::sqrt(3.0 * largest);

  // Fixed nodes escrowed * e^{j dx}; each step's probabilities carry its forward variance
  // and keep exp(-b t) S a martingale exactly: pu + pd = (V + m^2) / dx^2 with the log
  // drift m = b dt - V / 2, and pu (e^dx - 1) + pd (e^-dx - 1) = e^{b dt} - 1.
  const double eUp = std::expm1(dx), eDown = std::expm1(-dx);
  std::vector<double> pUp(m), pDown(m), disc(m);
  for (int32_t k = 0; k < m; ++k) {
    const double dt = lv.dt[k];
    const double drift = b * dt - 0.5 * variance[k];
    const double both = (variance[k] + drift * drift) / (dx * dx);
    pUp[k] = (std::expm1(b * dt) - both * eDown) / (eUp - eDown);
    pDown[k] = both - pUp[k];
    if (!(pUp[k] >= 0.0 && pDown[k] >= 0.0 && both <= 1.0))
      ThrowProbabilities(m, kVanillaMaxLatticeSteps, [&](double share) {
        // Every step, and so the node spacing's variance, cut to the share.
        const double fineDt = dt * share, fineVariance = variance[k] * share, fineDx = dx * std::sqrt(share);
        const double fineDrift = b * fineDt - 0.5 * fineVariance;
        const double fineBoth = (fineVariance + fineDrift * fineDrift) / (fineDx * fineDx);
        const double up = std::expm1(fineDx), down = std::expm1(-fineDx);
        const double fineUp = (std::expm1(b * fineDt) - fineBoth * down) / (up - down);
        return fineUp >= 0.0 && fineBoth - fineUp >= 0.0 && fineBoth <= 1.0;
      });
    disc[k] = std::exp(-d.rate * dt);
  }
  // spacing[j + m] = e^{j dx}, j = -m..m.
  std::vector<double> spacing(2 * static_cast<size_t>(m) + 1);
  for (int32_t j = -m; j <= m; ++j) spacing[j + m] = std::exp(j * dx);
  const double* e = spacing.data() + m;
  const double sign = d.call ? 1.0 : -1.0;
  auto nodePrice = [&](int32_t k, int32_t j) { return escrowed * e[j] + remaining[k]; };

  // Rows indexed j + m; level k uses j = -k..k.
  std::vector<double> a(2 * static_cast<size_t>(m) + 1), c(a.size());
  double* cur = a.data() + m;
  double* nxt = c.data() + m;
  for (int32_t j = -m; j <= m; ++j)
    cur[j] = ex.allowed[m] ? std::max(sign * (nodePrice(m, j) - ex.strike[m]), 0.0) : 0.0;
  double v1[3] = {0, 0, 0};
  if (m == 1) std::copy(cur - 1, cur + 2, v1);
  for (int32_t k = m - 1; k >= 0; --k) {
    const double up = pUp[k] * disc[k], dn = pDown[k] * disc[k];
    const double mid = (1.0 - pUp[k] - pDown[k]) * disc[k];
    if (ex.allowed[k]) {
      const double X = ex.strike[k], base = escrowed, extra = remaining[k];
      for (int32_t j = -k; j <= k; ++j) {
        const double hold = dn * cur[j - 1] + mid * cur[j] + up * cur[j + 1];
        const double exercise = sign * (base * e[j] + extra - X);
        nxt[j] = exercise > hold ? exercise : hold;
      }
    } else {
      for (int32_t j = -k; j <= k; ++j) nxt[j] = dn * cur[j - 1] + mid * cur[j] + up * cur[j + 1];
    }
    std::swap(cur, nxt);
    if (k == 1) std::copy(cur - 1, cur + 2, v1);
  }
  TLatticeValue out;
  out.value = cur[0];
  if (withGreeks) {
    const double s1[3] = {nodePrice(1, -1), nodePrice(1, 0), nodePrice(1, 1)};
    const double two[2] = {s1[0], s1[2]};
    const double twoValues[2] = {v1[0], v1[2]};
    ReadGreeks(out, d.spot, two, twoValues, s1, v1, lv.time[1]);
  }
  return out;
}

}  // namespace vanilla
}  // namespace qvmod
