// TrinomialOption: a European, American or Bermudan option, as its exercise-style object
// says, on the variable-step trinomial lattice. Delta, gamma and theta come from the
// lattice, vega and rho are central differences of it.
#include <cmath>

#include "ExportSupport.h"
#include "tovic/ExerciseStyle.h"
#include "tovic/RateCurve.h"
#include "tovic/TamberDate.h"
#include "tovic/TamberError.h"

using namespace qvmod;
using namespace qvmod::vanilla;

namespace {

// The exercise style's dates inside the life, as times (Bermudan), or none.
std::vector<std::pair<double, double>> BermudanTimes(const IExerciseStyle& style, const TLife& life) {
  const auto* bermudan = dynamic_cast<const CBermudanExercise*>(&style);
  if (!bermudan)
    throw CUnsupportedInterfaceError(
        std::string(STR_UnsupportedInterfaceError) + " - CBermudanExercise", kSource);
  std::vector<std::pair<double, double>> times;
  const double first = std::floor(life.valueDate);
  for (const auto& entry : bermudan->GetDates()) {
    const double date = entry.first.GetSerial();
    if (date < first || date > life.maturityDate || !style.CanExercise(entry.first)) continue;
    const double t = std::max(0.0, (date - life.valueDate) / kDaysInYear);
    times.push_back({std::min(t, life.time), entry.second});
  }
  return times;
}

struct TTrinomial {
  bool call = true;
  TLife life;
  double spot = 0.0;
  double rate = 0.0;
  TDividends dividends;
  TLevels levels;
  TLevelExercise exercise;
  std::vector<double> vols;
};

TTrinomial ReadTrinomial(bool call, const TLife& life, const RatePtr& spot,
                         const ExerciseStylePtr& style, const RatePtr& volatility,
                         const RatePtr& riskFree, const RatePtr& dividends, int32_t steps) {
  TTrinomial d;
  d.call = call;
  d.life = life;
  CheckSteps(steps, 1);
  d.spot = ReadSpot(spot, life);
  if (!style) throw CNullPointerError("Error - the Exercise Style was not supplied", kSource);
  if (!volatility) throw CNullPointerError("Error - the Volatility was not supplied", kSource);
  d.rate = LifeRate(riskFree, life, "RiskFree rate");
  d.dividends = ReadDividends(dividends, life, "Dividends");

  const int32_t type = style->getExerciseType();
  if (type != Exercise_European && type != Exercise_American && type != Exercise_Bermudan)
    throw CInvalidParameterError(STR_UnknownExerciseStyle, kSource);
  std::vector<std::pair<double, double>> bermudan;
  if (type == Exercise_Bermudan) {
    bermudan = BermudanTimes(*style, life);
    if (bermudan.empty())
      throw CInvalidParameterError(
          "Error - no exercise date of the option lies between the Value Date and the Maturity Date",
          kSource);
  }
  const CTamberDate maturity(life.maturityDate);
  if (!(life.time > 0.0)) {
    // At expiry only the exercise on the maturity day is left.
    d.exercise.allowed.assign(1, style->CanExercise(maturity) ? 1 : 0);
    d.exercise.strike.assign(1, style->getStrike(type == Exercise_European ? style->GetExpiryDate() : maturity));
    if (d.exercise.allowed[0]) ReadStrike(d.exercise.strike[0]);
    return d;
  }
  std::vector<double> keys;
  for (const auto& b : bermudan) keys.push_back(b.first);
  for (const TCashDividend& c : d.dividends.cash) keys.push_back(c.time);
  d.levels = BuildLevels(life.time, steps, keys);
  const int32_t m = d.levels.Steps();
  d.exercise.allowed.assign(static_cast<size_t>(m) + 1, 0);
  d.exercise.strike.assign(static_cast<size_t>(m) + 1, 0.0);
  auto dateOf = [&](int32_t k) { return k == m ? maturity : DateAt(life, d.levels.time[k]); };
  if (type == Exercise_European) {
    d.exercise.allowed[m] = 1;
    d.exercise.strike[m] = style->getStrike(style->GetExpiryDate());
  } else if (type == Exercise_American) {
    for (int32_t k = 0; k <= m; ++k) {
      const CTamberDate date = dateOf(k);
      if (!style->CanExercise(date)) continue;
      d.exercise.allowed[k] = 1;
      d.exercise.strike[k] = style->getStrike(date);
    }
  } else {
    for (const auto& b : bermudan) {
      const int32_t k = d.levels.Nearest(b.first);
      d.exercise.allowed[k] = 1;
      d.exercise.strike[k] = b.second;
    }
  }
  bool any = false;
  for (int32_t k = 0; k <= m; ++k)
    if (d.exercise.allowed[k]) {
      ReadStrike(d.exercise.strike[k]);
      any = true;
    }
  if (!any)
    throw CInvalidParameterError(
        "Error - no exercise date of the option lies between the Value Date and the Maturity Date",
        kSource);
  d.vols.assign(static_cast<size_t>(m) + 1, 0.0);
  for (int32_t k = 1; k <= m; ++k)
    d.vols[k] = CheckPositive(volatility->Rate(dateOf(k)), "Volatility");
  return d;
}

TLatticeValue TrinomialAt(const TTrinomial& d, double rate, double volShift, bool withGreeks) {
  TTrinomialDeal deal;
  deal.call = d.call;
  deal.spot = d.spot;
  deal.rate = rate;
  deal.yield = d.dividends.yield;
  deal.cash = &d.dividends.cash;
  deal.levels = &d.levels;
  deal.exercise = &d.exercise;
  deal.vols = &d.vols;
  deal.volShift = volShift;
  return TrinomialValue(deal, withGreeks);
}

TFigures TrinomialFigures(const TTrinomial& d, const TNeeds& needs) {
  if (!(d.life.time > 0.0)) {
    if (!d.exercise.allowed[0]) return TFigures();
    return AtExpiry(d.call, d.spot, d.exercise.strike[0]);
  }
  const TLatticeValue base = TrinomialAt(d, d.rate, 0.0, needs.greeks);
  double vega = 0.0, rho = 0.0;
  if (needs.vega) {
    double smallest = d.vols[1];
    for (size_t k = 1; k < d.vols.size(); ++k) smallest = std::min(smallest, d.vols[k]);
    // The whole curve moves: its smallest volatility sets how far down it may go.
    vega = Slope([&](double shift) { return TrinomialAt(d, d.rate, shift, false).value; }, 0.0,
                 kParameterStep, base.value, -VolatilityFloor(smallest));
  }
  if (needs.rho)
    rho = CentralDifference([&](double r) { return TrinomialAt(d, r, 0.0, false).value; }, d.rate,
                            kParameterStep);
  return Scaled(base.value, base.delta, base.gamma, base.theta, vega, rho, 0.0);
}

}  // namespace

QVMOD_API bool TrinomialOption(bool call, double valueDate, double maturityDate, RatePtr spot,
                               ExerciseStylePtr exerciseStyle, RatePtr volatility,
                               RatePtr riskFree, RatePtr dividends, int32_t steps,
                               int32_t outputFlag, std::vector<double>* figures,
                               char* errorText) {
  return GuardedExport(errorText, [&] {
    const TLife life = ReadLife(valueDate, maturityDate);
    const TTrinomial d =
        ReadTrinomial(call, life, spot, exerciseStyle, volatility, riskFree, dividends, steps);
    WriteFigureVector(TrinomialFigures(d, NeedsFor(outputFlag, kFiguresWithoutPhi)),
                      kFiguresWithoutPhi, outputFlag, figures);
  });
}
