// Double barrier options with curved barriers L e^(dL t) and U e^(dU t): Ikeda and
// Kunitomo's series of images for the knock-out; the knock-in is the vanilla option
// less the knock-out.
#include <algorithm>
#include <cmath>

#include "ExoticFrame.h"
#include "tovic/Normal.h"

namespace qvmod::exotic {
namespace {

struct TDoubleBarrierDeal {
  bool call, in;
  double spot, strike, lower, upper, riskFree, carry, volatility, expiryTime;
  double lowerCurvature, upperCurvature;
};

constexpr auto kDoubleRoles = PlainSingleAssetRoles<TDoubleBarrierDeal>();

constexpr int kMaximumImages = 1000;

// P(lo < Z < hi), lo <= hi, for a standard normal Z, from the nearer tail: an image's band
// lies far out and is weighted by a large exponential, so the difference of two values near
// 1 would keep none of its digits (3e-7 of the value lost on a quiet ten-year deal).
double NormalBand(double lo, double hi) {
  return lo > 0.0 ? CumNormal(-lo) - CumNormal(-hi) : CumNormal(hi) - CumNormal(lo);
}

// The knock-out, for a spot strictly between the barriers and T > 0.
double KnockOut(const TDoubleBarrierDeal& d) {
  const double S = d.spot, X = d.strike, L = d.lower, U = d.upper, r = d.riskFree,
               b = d.carry, sigma = d.volatility, T = d.expiryTime;
  const double d1c = d.upperCurvature, d2c = d.lowerCurvature;  // the paper's delta1, delta2
  const double sigma2 = sigma * sigma, sd = sigma * std::sqrt(T);
  const double top = U * std::exp(d1c * T), bottom = L * std::exp(d2c * T);
  // The payoff region of S_T, inside the barriers at expiry.
  const double from = d.call ? std::max(X, bottom) : bottom;
  const double to = d.call ? top : std::min(X, top);
  if (!(from < to)) return 0.0;
  const double logS = std::log(S), logL = std::log(L), logU = std::log(U);
  const double logFrom = std::log(from), logTo = std::log(to);
  const double drift = (b + 0.5 * sigma2) * T;
  // The n-th image pair: its asset and cash parts.
  auto image = [&](int n, double& asset, double& cash) {
    const double mu1 = 2.0 * (b - d2c - n * (d1c - d2c)) / sigma2 + 1.0;
    const double mu2 = 2.0 * n * (d1c - d2c) / sigma2;
    const double mu3 = 2.0 * (b - d2c + n * (d1c - d2c)) / sigma2 + 1.0;
    const double shift = 2.0 * n * (logU - logL);  // ln(U^2n / L^2n)
    const double mirror = 2.0 * (n + 1) * logL - 2.0 * n * logU - logS;  // ln(L^(2n+2)/(U^2n S))
    const double e1 = (logS + shift - logFrom + drift) / sd;
    const double e2 = (logS + shift - logTo + drift) / sd;
    const double e3 = (mirror - logFrom + drift) / sd;
    const double e4 = (mirror - logTo + drift) / sd;
    const double direct = n * (logU - logL), reflected = (n + 1) * logL - n * logU - logS;
    const double w1 = std::exp(mu1 * direct + mu2 * (logL - logS));
    const double w3 = std::exp(mu3 * reflected);
    const double w1c = std::exp((mu1 - 2.0) * direct + mu2 * (logL - logS));
    const double w3c = std::exp((mu3 - 2.0) * reflected);
    auto part = [](double w, double p) { return p == 0.0 ? 0.0 : w * p; };
    // logFrom < logTo, so e2 < e1 and e4 < e3.
    asset = part(w1, NormalBand(e2, e1)) - part(w3, NormalBand(e4, e3));
    cash = part(w1c, NormalBand(e2 - sd, e1 - sd)) - part(w3c, NormalBand(e4 - sd, e3 - sd));
  };
  double assetSum = 0.0, cashSum = 0.0;
  image(0, assetSum, cashSum);
  bool settled = false;
  for (int n = 1; n <= kMaximumImages; ++n) {
    double a1, c1, a2, c2;
    image(n, a1, c1);
    image(-n, a2, c2);
    assetSum += a1 + a2;
    cashSum += c1 + c2;
    const double scale = std::fabs(assetSum) + std::fabs(cashSum) + 1e-300;
    if (!std::isfinite(assetSum) || !std::isfinite(cashSum)) break;
    if (std::fabs(a1 + a2) + std::fabs(c1 + c2) <= 1e-17 * scale) {
      settled = true;
      break;
    }
  }
  if (!settled)
    throw CFailedToConverge("Error - the double barrier series does not settle for these inputs",
                            kSource);
  const double assetPart = S * std::exp((b - r) * T) * assetSum;
  const double cashPart = X * std::exp(-r * T) * cashSum;
  return std::max(0.0, d.call ? assetPart - cashPart : cashPart - assetPart);
}

double DoubleBarrierValue(const TDoubleBarrierDeal& d) {
  const double vanilla =
      Gbs(d.call, d.spot, d.strike, d.expiryTime, d.riskFree, d.carry, d.volatility);
  const bool outside = d.spot <= d.lower || d.spot >= d.upper;
  double out = 0.0;
  if (!outside) out = d.expiryTime > 0.0 ? std::min(KnockOut(d), vanilla) : vanilla;
  return d.in ? vanilla - out : out;
}

}  // namespace
}  // namespace qvmod::exotic

using namespace qvmod::exotic;

QVMOD_API bool DoubleBarrierOption(bool call, bool in, double spot, double strike,
                                   double lowerBarrier, double upperBarrier, double riskFree,
                                   double carry, double volatility, double expiryTime,
                                   double lowerCurvature, double upperCurvature,
                                   QvExoticFigures* figures, char* errorText,
                                   int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    CheckPositive(spot, "Spot");
    CheckPositive(strike, "Strike");
    CheckPositive(lowerBarrier, "LowerBarrier");
    CheckPositive(upperBarrier, "UpperBarrier");
    CheckSingleAssetMarket(riskFree, carry, volatility);
    CheckExpiryTime(expiryTime);
    CheckFinite(lowerCurvature, "LowerCurvature");
    CheckFinite(upperCurvature, "UpperCurvature");
    if (!(lowerBarrier < upperBarrier))
      Refuse("Error - the LowerBarrier must be below the UpperBarrier");
    // The barriers' logarithms move linearly, so they stay apart if they are apart at
    // both ends of the option's life.
    if (!(std::log(lowerBarrier) + lowerCurvature * expiryTime <
          std::log(upperBarrier) + upperCurvature * expiryTime))
      Refuse("Error - the curved barriers meet before the ExpiryDate");
    const TDoubleBarrierDeal deal{call,       in,         spot,          strike,
                                  lowerBarrier, upperBarrier, riskFree, carry,
                                  volatility, expiryTime, lowerCurvature, upperCurvature};
    WriteSingleAssetFigures(request, deal, DoubleBarrierValue, kDoubleRoles);
  });
}
