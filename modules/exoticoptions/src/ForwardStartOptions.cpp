// Forward-start options (Rubinstein), ratchets (chains of them), discrete time-switch
// options (Pechtl) and executive stock options (Jennergren and Naslund), each with its
// implied volatility.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "ExoticFrame.h"
#include "tovic/Normal.h"

namespace qvmod::exotic {
namespace {

// A ratchet's resets or a time switch's fixings are summed one by one; past this many a
// deal is refused rather than priced for minutes.
constexpr int64_t kMaximumPeriods = 100000;

// ----------------------------------------------------------------------------------
// Forward start: struck at moneyness x the spot at the start; by homogeneity the spot's
// forward to the start times an option struck at moneyness on one unit.

struct TForwardStartDeal {
  bool call;
  double spot, moneyness, riskFree, carry, volatility, startTime, expiryTime;
};

constexpr auto kForwardStartRoles = PlainSingleAssetRoles<TForwardStartDeal>(
    &LengthenTimes<TForwardStartDeal, &TForwardStartDeal::startTime,
                   &TForwardStartDeal::expiryTime>);

double ForwardStartValue(const TForwardStartDeal& d) {
  return std::exp((d.carry - d.riskFree) * d.startTime) *
         Gbs(d.call, d.spot, d.moneyness * d.spot, d.expiryTime - d.startTime, d.riskFree,
             d.carry, d.volatility);
}

TForwardStartDeal CheckedForwardStart(bool call, double spot, double moneyness, double riskFree,
                                      double carry, double volatility, double startTime,
                                      double expiryTime, bool checkVolatility) {
  CheckPositive(spot, "Spot");
  CheckPositive(moneyness, "Moneyness");
  CheckSingleAssetMarket(riskFree, carry, volatility, checkVolatility);
  CheckTime(startTime, "time to the start (ValueDate to StartDate)");
  CheckExpiryTime(expiryTime);
  if (startTime > expiryTime) Refuse("Error - the StartDate must not be after the ExpiryDate");
  return {call, spot, moneyness, riskFree, carry, volatility, startTime, expiryTime};
}

// ----------------------------------------------------------------------------------
// Ratchet: `payments` forward starts back to back, the first from now. As calendar time
// passes the first period shortens and the later resets keep their spacing.

struct TRatchetDeal {
  bool call;
  double spot, moneyness, riskFree, carry, volatility;
  double firstPeriodEnd, periodLength;
  int32_t payments;
};

constexpr TSingleAssetRoles<TRatchetDeal> kRatchetRoles = {
    &TRatchetDeal::spot,  &TRatchetDeal::volatility,     &TRatchetDeal::riskFree,
    &TRatchetDeal::carry, &TRatchetDeal::firstPeriodEnd,
    &LengthenTimes<TRatchetDeal, &TRatchetDeal::firstPeriodEnd>};

double RatchetValue(const TRatchetDeal& d) {
  const double K = d.moneyness * d.spot;
  double value = Gbs(d.call, d.spot, K, d.firstPeriodEnd, d.riskFree, d.carry, d.volatility);
  // Every later period has the same option on one unit, struck at the moneyness.
  const double each = d.payments > 1 ? Gbs(d.call, d.spot, K, d.periodLength, d.riskFree,
                                           d.carry, d.volatility)
                                     : 0.0;
  for (int64_t i = 1; i < d.payments; ++i) {
    const double start = d.firstPeriodEnd + static_cast<double>(i - 1) * d.periodLength;
    value += std::exp((d.carry - d.riskFree) * start) * each;
  }
  return value;
}

TRatchetDeal CheckedRatchet(bool call, double spot, double moneyness, double riskFree,
                            double carry, double volatility, double expiryTime,
                            int32_t payments, bool checkVolatility) {
  CheckPositive(spot, "Spot");
  CheckPositive(moneyness, "Moneyness");
  CheckSingleAssetMarket(riskFree, carry, volatility, checkVolatility);
  CheckExpiryTime(expiryTime);
  if (payments <= 0) Refuse("Error - the number of Payments must be greater than zero");
  if (payments > kMaximumPeriods)
    Refuse("Error - the number of Payments must be at most " + std::to_string(kMaximumPeriods));
  const double period = expiryTime / payments;
  return {call, spot, moneyness, riskFree, carry, volatility, period, period, payments};
}

// ----------------------------------------------------------------------------------
// Time switch: payoff x DT for every period end at which the spot is above (call) or
// below (put) the strike, paid at expiry. The period ends still to come lie at T, T - DT,
// T - 2 DT, ... after now; the ones already passed are in currentPayoffs.

struct TTimeSwitchDeal {
  bool call;
  double spot, strike, payoff, periodLength, riskFree, carry, volatility, expiryTime;
  int32_t currentPayoffs;
};

// The period ends after now: T - j DT > 0 (a period ending now is already counted), as
// a double so that a huge count is seen before it is converted.
double PeriodsToCome(double expiryTime, double periodLength) {
  return std::ceil(expiryTime / periodLength - 1e-9);
}

// Theta moves ValueDate earlier unless that would bring a period end back into the life
// (ValueDate on a period end, the IssueDate among them, or within the step of one): the
// payoffs of the periods passed are counted in CurrentPayoffs, not in the life. Then it
// is taken as the time passes, unless that too would pass a period end sooner.
bool TimeSwitchPassesTime(const TTimeSwitchDeal& d, double years) {
  const double now = PeriodsToCome(d.expiryTime, d.periodLength);
  const bool earlierCrosses = PeriodsToCome(d.expiryTime + years, d.periodLength) != now;
  const bool laterCrosses =
      d.expiryTime <= years || PeriodsToCome(d.expiryTime - years, d.periodLength) != now;
  return earlierCrosses && !laterCrosses;
}

constexpr auto kTimeSwitchRoles = PlainSingleAssetRoles<TTimeSwitchDeal>(
    &LengthenExpiry<TTimeSwitchDeal>, &TimeSwitchPassesTime);

double TimeSwitchValue(const TTimeSwitchDeal& d) {
  const double S = d.spot, X = d.strike, b = d.carry, v = d.volatility, T = d.expiryTime;
  const double e = d.call ? 1.0 : -1.0;
  const auto toCome = static_cast<int64_t>(PeriodsToCome(T, d.periodLength));
  double count = d.currentPayoffs;
  for (int64_t j = 0; j < toCome; ++j) {
    const double t = T - static_cast<double>(j) * d.periodLength;
    count += CumNormal(e * (std::log(S / X) + (b - 0.5 * v * v) * t) / (v * std::sqrt(t)));
  }
  return d.payoff * d.periodLength * std::exp(-d.riskFree * T) * count;
}

TTimeSwitchDeal CheckedTimeSwitch(bool call, double spot, double strike, double payoff,
                                  double periodLength, double riskFree, double carry,
                                  double volatility, double expiryTime, int32_t currentPayoffs,
                                  bool checkVolatility) {
  CheckPositive(spot, "Spot");
  CheckPositive(strike, "Strike");
  CheckFinite(payoff, "Payoff");
  CheckPositive(periodLength, "period length (IssueDate to ExpiryDate over Periods)");
  CheckSingleAssetMarket(riskFree, carry, volatility, checkVolatility);
  CheckExpiryTime(expiryTime);
  if (currentPayoffs < 0) Refuse("Error - the CurrentPayoffs must not be negative");
  if (!(PeriodsToCome(expiryTime, periodLength) <= static_cast<double>(kMaximumPeriods)))
    Refuse("Error - the time switch has more than " + std::to_string(kMaximumPeriods) +
           " periods to come");
  return {call,     spot,  strike,     payoff,     periodLength,
          riskFree, carry, volatility, expiryTime, currentPayoffs};
}

// ----------------------------------------------------------------------------------
// Executive stock option: the vanilla, forfeited at the jump rate.

struct TExecutiveDeal {
  bool call;
  double spot, strike, riskFree, carry, volatility, expiryTime, jumpRate;
};

constexpr auto kExecutiveRoles = PlainSingleAssetRoles<TExecutiveDeal>();

double ExecutiveValue(const TExecutiveDeal& d) {
  return std::exp(-d.jumpRate * d.expiryTime) *
         Gbs(d.call, d.spot, d.strike, d.expiryTime, d.riskFree, d.carry, d.volatility);
}

TExecutiveDeal CheckedExecutive(bool call, double spot, double strike, double riskFree,
                                double carry, double volatility, double expiryTime,
                                double jumpRate, bool checkVolatility) {
  CheckPositive(spot, "Spot");
  CheckPositive(strike, "Strike");
  CheckSingleAssetMarket(riskFree, carry, volatility, checkVolatility);
  CheckExpiryTime(expiryTime);
  CheckFinite(jumpRate, "JumpRate");
  if (jumpRate < 0.0) Refuse("Error - the JumpRate must not be negative");
  return {call, spot, strike, riskFree, carry, volatility, expiryTime, jumpRate};
}

}  // namespace
}  // namespace qvmod::exotic

using namespace qvmod::exotic;

QVMOD_API bool ForwardStartOption(bool call, double spot, double moneyness, double riskFree,
                                  double carry, double volatility, double startTime,
                                  double expiryTime, QvExoticFigures* figures,
                                  char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TForwardStartDeal deal = CheckedForwardStart(call, spot, moneyness, riskFree, carry,
                                                       volatility, startTime, expiryTime, true);
    WriteSingleAssetFigures(request, deal, ForwardStartValue, kForwardStartRoles);
  });
}

QVMOD_API bool ForwardStartOptionImp(bool call, double spot, double moneyness,
                                     double riskFree, double carry, double, double startTime,
                                     double expiryTime, double optionValue,
                                     double* impliedValue, char* errorText,
                                     int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TForwardStartDeal deal = CheckedForwardStart(call, spot, moneyness, riskFree, carry,
                                                       0.0, startTime, expiryTime, false);
    request.Solve(deal, &TForwardStartDeal::volatility, ImpliedInput::Volatility,
                  ForwardStartValue);
  });
}

QVMOD_API bool RatchetOption(bool call, double spot, double moneyness, double riskFree,
                             double carry, double volatility, double expiryTime,
                             int32_t payments, QvExoticFigures* figures, char* errorText,
                             int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TRatchetDeal deal = CheckedRatchet(call, spot, moneyness, riskFree, carry, volatility,
                                             expiryTime, payments, true);
    WriteSingleAssetFigures(request, deal, RatchetValue, kRatchetRoles);
  });
}

QVMOD_API bool RatchetOptionImp(bool call, double spot, double moneyness, double riskFree,
                                double carry, double, double expiryTime, int32_t payments,
                                double optionValue, double* impliedValue, char* errorText,
                                int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TRatchetDeal deal = CheckedRatchet(call, spot, moneyness, riskFree, carry, 0.0,
                                             expiryTime, payments, false);
    request.Solve(deal, &TRatchetDeal::volatility, ImpliedInput::Volatility, RatchetValue);
  });
}

QVMOD_API bool TimeSwitchOption(bool call, double spot, double strike, double payoff,
                                double periodLength, double riskFree, double carry,
                                double volatility, double expiryTime, int32_t currentPayoffs,
                                QvExoticFigures* figures, char* errorText,
                                int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TTimeSwitchDeal deal =
        CheckedTimeSwitch(call, spot, strike, payoff, periodLength, riskFree, carry, volatility,
                          expiryTime, currentPayoffs, true);
    WriteSingleAssetFigures(request, deal, TimeSwitchValue, kTimeSwitchRoles);
  });
}

QVMOD_API bool TimeSwitchOptionImp(bool call, double spot, double strike, double payoff,
                                   double periodLength, double riskFree, double carry, double,
                                   double expiryTime, int32_t currentPayoffs,
                                   double optionValue, double* impliedValue, char* errorText,
                                   int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TTimeSwitchDeal deal =
        CheckedTimeSwitch(call, spot, strike, payoff, periodLength, riskFree, carry, 0.0,
                          expiryTime, currentPayoffs, false);
    request.Solve(deal, &TTimeSwitchDeal::volatility, ImpliedInput::Volatility,
                  TimeSwitchValue);
  });
}

QVMOD_API bool ExecutiveStockOption(bool call, double spot, double strike, double riskFree,
                                    double carry, double volatility, double expiryTime,
                                    double jumpRate, QvExoticFigures* figures,
                                    char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    const TExecutiveDeal deal = CheckedExecutive(call, spot, strike, riskFree, carry, volatility,
                                                 expiryTime, jumpRate, true);
    WriteSingleAssetFigures(request, deal, ExecutiveValue, kExecutiveRoles);
  });
}

QVMOD_API bool ExecutiveStockOptionImp(bool call, double spot, double strike,
                                       double riskFree, double carry, double,
                                       double expiryTime, double jumpRate,
                                       double optionValue, double* impliedValue,
                                       char* errorText, int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CImpliedRequest request(impliedValue, outputFlag, optionValue);
    const TExecutiveDeal deal = CheckedExecutive(call, spot, strike, riskFree, carry, 0.0,
                                                 expiryTime, jumpRate, false);
    request.Solve(deal, &TExecutiveDeal::volatility, ImpliedInput::Volatility, ExecutiveValue);
  });
}
