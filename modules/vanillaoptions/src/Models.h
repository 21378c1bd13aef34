// The pricing models, on plain numbers: continuously compounded rates, times in years,
// volatilities per 1.00. Each checks only what its own arithmetic needs; the exports check
// the arguments first.
#pragma once

#include <cstdint>
#include <vector>

#include "Inputs.h"
#include "qvmod/GeneralizedBlackScholes.h"
#include "tovic/TamberError.h"

namespace qvmod {
namespace vanilla {

// The closed form of a call on a stock that pays nothing over the life (carry = rate).
inline TGbsInputs StockCall(double spot, double strike, double time, double rate, double vol) {
  return {true, spot, strike, time, rate, rate, vol};
}

// ---- Barone-Adesi and Whaley (1987) --------------------------------------------------

// The quadratic approximation's value with its delta and gamma (analytic: the critical
// price does not move with the spot). A call with b >= r and a put with r <= 0 are their
// European values; an empty life their intrinsic value.
struct TBawValue {
  double price = 0.0;
  double delta = 0.0;
  double gamma = 0.0;
};
TBawValue BawValue(const TGbsInputs& in);
inline double BawPrice(const TGbsInputs& in) { return BawValue(in).price; }

// ---- Lattices ------------------------------------------------------------------------

// A lattice whose branch probabilities leave [0, 1] for its inputs: refused with a message
// that advises more Steps only when the finest lattice allowed would have fitted; an
// implied solve takes it as "no value here".
class CLatticeProbabilityError : public CInvalidParameterError {
public:
  explicit CLatticeProbabilityError(bool moreStepsWouldDo);
};

// A lattice's value with the figures read off its first levels: delta and gamma from the
// nodes of levels 1 and 2 (2 for the trinomial: level 1), theta per year from the middle
// node of level 2 (1), corrected to the spot of level 0 by the delta and gamma.
struct TLatticeValue {
  double value = 0.0;
  double delta = 0.0;
  double gamma = 0.0;
  double theta = 0.0;
};

// Cox-Ross-Rubinstein in log-price: `steps` equal steps of +-sigma sqrt(dt), up
// probability 1/2 + (b - sigma^2/2) sqrt(dt) / (2 sigma), discount exp(-r dt).
struct TCrrDeal {
  bool call = true;
  bool american = false;
  double spot = 0.0;
  double strike = 0.0;
  double time = 0.0;
  double rate = 0.0;
  double carry = 0.0;
  double vol = 0.0;
  int32_t steps = 2;  // >= 2
};
TLatticeValue CrrValue(const TCrrDeal& deal, bool withGreeks);

// The time levels of a variable-step lattice over [0, T]: the life is cut at every key
// time inside it and each piece takes its share of `steps`, at least one step.
struct TLevels {
  std::vector<double> time;  // levels 0..M, time[0] = 0, time[M] = T
  std::vector<double> dt;    // steps 0..M-1
  int32_t Steps() const { return static_cast<int32_t>(dt.size()); }
  // The level nearest to time t (a key time given to BuildLevels lands on its own level).
  int32_t Nearest(double t) const;
};
TLevels BuildLevels(double time, int32_t steps, std::vector<double> keyTimes);

// Exercise on a lattice's levels: the strike of each level and whether it may be
// exercised there.
struct TLevelExercise {
  std::vector<unsigned char> allowed;  // per level
  std::vector<double> strike;          // per level
};

// Binomial with variable steps on the escrowed spot S - PV(cash dividends); steps of the
// longest length are the CRR steps above, shorter ones keep the same node spacing with the
// moves that give their variance without drift, the drift going into the probability.
struct TVariableBinomialDeal {
  bool call = true;
  double spot = 0.0;  // quoted
  double rate = 0.0;
  double yield = 0.0;                          // continuous dividend yield
  const std::vector<TCashDividend>* cash = nullptr;
  const TLevels* levels = nullptr;
  const TLevelExercise* exercise = nullptr;
  double vol = 0.0;
};
TLatticeValue VariableBinomialValue(const TVariableBinomialDeal& deal, bool withGreeks);

// Trinomial with variable steps: fixed nodes spaced sqrt(3 max step variance); each step's
// probabilities carry the forward variance of its term volatilities and keep exp(-b t) S a
// martingale on the lattice.
struct TTrinomialDeal {
  bool call = true;
  double spot = 0.0;
  double rate = 0.0;
  double yield = 0.0;
  const std::vector<TCashDividend>* cash = nullptr;
  const TLevels* levels = nullptr;
  const TLevelExercise* exercise = nullptr;
  const std::vector<double>* vols = nullptr;  // term volatility to each level's time
  double volShift = 0.0;                      // added to every volatility
};
TLatticeValue TrinomialValue(const TTrinomialDeal& deal, bool withGreeks);

// ---- Roll-Geske-Whaley -------------------------------------------------------------

// American call on a stock paying one cash dividend at divTime (0 < divTime < time).
struct TRgwDeal {
  double spot = 0.0;
  double strike = 0.0;
  double time = 0.0;
  double rate = 0.0;
  double vol = 0.0;
  double divTime = 0.0;
  double divAmount = 0.0;
};
// Value and analytic delta.
struct TRgwValue {
  double price = 0.0;
  double delta = 0.0;
};
TRgwValue RgwValue(const TRgwDeal& deal);

// ---- Warrants ----------------------------------------------------------------------

struct TWarrantDeal {
  double spot = 0.0;  // escrowed
  double strike = 0.0;
  double time = 0.0;
  double rate = 0.0;
  double vol = 0.0;
  double shares = 0.0;      // N
  double warrants = 0.0;    // M
  double perWarrant = 0.0;  // k
};
// The warrant's value and the call's figures at the diluted underlying, with the factor
// 1 - k M / (N + k M) delta that turns the call's sensitivities into the warrant's.
struct TWarrantValue {
  double price = 0.0;
  double scale = 0.0;    // k N / (N + k M)
  double dilution = 0.0; // M / N
  double feedback = 1.0; // 1 - scale * dilution * delta of the call
  TGbsFigures call;
};
TWarrantValue WarrantValue(const TWarrantDeal& deal);

}  // namespace vanilla
}  // namespace qvmod
