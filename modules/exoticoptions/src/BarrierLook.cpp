// Look-barrier options (Bermin): a barrier monitored until t1, then a fixed-strike
// lookback over [t1, T]. The knock-out is Bermin's closed form and the knock-in the
// partial-time lookback (Heynen and Kat) less it; touched, or with no window left, the
// option is that lookback or nothing. The closed form divides by the carry and by the
// lengths of the two periods; at small carry and at either end of the window the
// knock-out is taken instead as e^{-rT} times the integral over the level k of the chance
// that the lookback's extreme passes k while the barrier holds, each chance a sum of
// bivariate normals (the killed density at t1 against the extreme after it). That
// integral weighs the chances by e^k up to where the extreme can reach, about sigma^2 T:
// far out the chances are round-off next to what e^k multiplies them by, so beyond a
// reach of kIntegralReach the closed form is taken across zero carry instead.
#include <algorithm>
#include <cmath>

#include <boost/math/quadrature/gauss_kronrod.hpp>

#include "ExoticFrame.h"
#include "LookbackMaths.h"
#include "qvshared/BivariateNormal.h"
#include "tovic/Normal.h"

namespace qvmod::exotic {

using qvshared::BivariateCumNormal;


namespace {

struct TLookBarrierDeal {
  bool down, in;
  double spot, strike, barrier, riskFree, carry, volatility, barrierTime, expiryTime;
};

constexpr auto kLookBarrierRoles = PlainSingleAssetRoles<TLookBarrierDeal>(
    &LengthenTimes<TLookBarrierDeal, &TLookBarrierDeal::barrierTime,
                   &TLookBarrierDeal::expiryTime>);

// e^{logFactor} times a chance, finite where the product is: where e^{logFactor} alone
// overflows, the chance is small enough to take the product through its logarithm.
double ExpTimes(double logFactor, double chance) {
  if (logFactor < 700.0) return std::exp(logFactor) * chance;
  if (chance == 0.0) return 0.0;
  return std::copysign(std::exp(logFactor + std::log(std::fabs(chance))), chance);
}

// In the frame Y = eta ln(S_t / S) (eta = 1 for the up barrier and the call's maximum,
// -1 for the down barrier and the put's minimum): drift nu, barrier at h > 0, and the
// extreme over [t1, T] measured as a maximum of Y.
class CLookBarrierFrame {
 public:
  CLookBarrierFrame(double nu, double sigma, double h, double t1, double T)
      : m_nu(nu), m_h(h), m_t1(t1), m_T(T) {
    m_s1 = sigma * std::sqrt(t1);
    m_sT = sigma * std::sqrt(T);
    m_rho = std::sqrt(t1 / T);
    m_a = 2.0 * nu / (sigma * sigma);
  }

  // P(max of Y on [0, t1] < h).
  double Alive() const {
    return CumNormal((m_h - m_nu * m_t1) / m_s1) -
           std::exp(m_a * m_h) * CumNormal((-m_h - m_nu * m_t1) / m_s1);
  }
  // P(max on [0, t1] < h and max on [t1, T] > kappa): the killed density at t1 (the path
  // and its image in h) against the chance that the rest passes kappa.
  double AliveAndExtremeAbove(double k) const {
    const double h = m_h, nu = m_nu, t1 = m_t1, T = m_T, u = std::min(h, k);
    const double a1 = (u - nu * t1) / m_s1, b1 = (k - nu * T) / m_sT;
    const double a3 = (u - 2.0 * h - nu * t1) / m_s1, b3 = (k - 2.0 * h - nu * T) / m_sT;
    const double reflected =
        ExpTimes(m_a * k, BivariateCumNormal((u + nu * t1) / m_s1, (-k - nu * T) / m_sT, -m_rho)) -
        ExpTimes(m_a * (k - h), BivariateCumNormal((u - 2.0 * h + nu * t1) / m_s1,
                                                   (2.0 * h - k - nu * T) / m_sT, -m_rho));
    // M(a, b; rho) = N(a) - M(a, -b; -rho); at or above the barrier the N terms add to
    // the chance of staying alive, which cancels.
    const double direct = BivariateCumNormal(a1, -b1, -m_rho) -
                          std::exp(m_a * h) * BivariateCumNormal(a3, -b3, -m_rho);
    if (k >= h) return direct + reflected;
    return Alive() - CumNormal(a1) + std::exp(m_a * h) * CumNormal(a3) + direct + reflected;
  }

 private:
  double m_nu, m_h, m_t1, m_T, m_s1, m_sT, m_rho, m_a;
};

// Bermin's knock-out: the up-and-out call (up) or the down-and-out put.
double BerminKnockOut(bool up, double S, double X, double H, double t1, double T, double r,
                      double b, double v) {
  auto M = BivariateCumNormal;
  const double v2 = v * v, hh = std::log(H / S), K = std::log(X / S);
  const double mu1 = b - v2 / 2, mu2 = b + v2 / 2, rho = std::sqrt(t1 / T);
  const double eta = up ? 1.0 : -1.0, m = up ? std::min(hh, K) : std::max(hh, K);
  const double s1 = v * std::sqrt(t1), sT = v * std::sqrt(T), sr = v * std::sqrt(T - t1);
  const double image1 = std::exp(2 * mu1 * hh / v2), image2 = std::exp(2 * mu2 * hh / v2);
  auto killed = [&](double mu, double image) {  // P(no touch by t1, Y_t1 between m and h)
    return (CumNormal(eta * (hh - mu * t1) / s1) - image * CumNormal(eta * (-hh - mu * t1) / s1)) -
           (CumNormal(eta * (m - mu * t1) / s1) - image * CumNormal(eta * (m - 2 * hh - mu * t1) / s1));
  };
  const double g1 = killed(mu2, image2), g2 = killed(mu1, image1);
  const double forward = S * std::exp((b - r) * T), df = std::exp(-r * T);
  const double part1 =
      forward * (1 + v2 / (2 * b)) *
      (M(eta * (m - mu2 * t1) / s1, eta * (-K + mu2 * T) / sT, -rho) -
       image2 * M(eta * (m - 2 * hh - mu2 * t1) / s1, eta * (2 * hh - K + mu2 * T) / sT, -rho));
  const double part2 =
      -X * df *
      (M(eta * (m - mu1 * t1) / s1, eta * (-K + mu1 * T) / sT, -rho) -
       image1 * M(eta * (m - 2 * hh - mu1 * t1) / s1, eta * (2 * hh - K + mu1 * T) / sT, -rho));
  const double part3 =
      -df * v2 / (2 * b) *
      (S * std::pow(S / X, -2 * b / v2) * M(eta * (m + mu1 * t1) / s1, eta * (-K - mu1 * T) / sT, -rho) -
       H * std::pow(H / X, -2 * b / v2) *
           M(eta * (m - 2 * hh + mu1 * t1) / s1, eta * (2 * hh - K - mu1 * T) / sT, -rho));
  const double part4 =
      forward *
          ((1 + v2 / (2 * b)) * CumNormal(eta * mu2 * (T - t1) / sr) +
           std::exp(-b * (T - t1)) * (1 - v2 / (2 * b)) * CumNormal(-eta * mu1 * (T - t1) / sr)) *
          g1 -
      df * X * g2;
  return eta * (part1 + part2 + part3 + part4);
}

// sigma^2 T up to which the integral keeps its digits: there it agrees with the closed form
// to 1e-12 of the lookback, at 64 only to 2e-10.
constexpr double kIntegralReach = 25.0;

double KnockOutByIntegral(const TLookBarrierDeal& d);

// The knock-out, with a window to watch the barrier in and the barrier not yet touched.
double KnockOut(const TLookBarrierDeal& d) {
  const double S = d.spot, X = d.strike, H = d.barrier, v = d.volatility, b = d.carry;
  const double T = d.expiryTime, t1 = d.barrierTime;
  const bool up = !d.down;
  // The closed forms lose their digits as sigma^2 / (2 b) grows, and as either period
  // shrinks to nothing.
  const bool interior = t1 > 1e-9 * T && t1 < (1.0 - 1e-9) * T;
  if (interior && v * v < 2e4 * std::fabs(b))
    return std::max(0.0, BerminKnockOut(up, S, X, H, t1, T, d.riskFree, b, v));
  if (!interior || v * v * T <= kIntegralReach) return KnockOutByIntegral(d);
  const double step = lookback::ZeroCarryStep(v, T, std::fabs(std::log(H / S)) + std::fabs(std::log(X / S)));
  return std::max(0.0, lookback::AcrossZeroCarry(b, step, [&](double carry) {
                    return BerminKnockOut(up, S, X, H, t1, T, d.riskFree, carry, v);
                  }));
}

double LookBarrierValue(const TLookBarrierDeal& d) {
  const double S = d.spot, X = d.strike, T = d.expiryTime, t1 = d.barrierTime;
  const bool touched = d.down ? S <= d.barrier : S >= d.barrier;
  if (T <= 0.0) {
    const double intrinsic = std::max(0.0, d.down ? X - S : S - X);
    return d.in == touched ? intrinsic : 0.0;
  }
  const bool call = !d.down;
  auto lookback = [&] {
    return lookback::PartialTimeFixedStrike(call, S, X, d.riskFree, d.carry, d.volatility, T, t1);
  };
  // Touched, the knock-out is void and the knock-in is the lookback; with no window left
  // (and not touched now) the other way round.
  if (touched || t1 <= 0.0) return touched == d.in ? lookback() : 0.0;
  const double out = KnockOut(d);
  if (!d.in) return out;
  return std::max(0.0, lookback() - out);
}

using GaussKronrod = boost::math::quadrature::gauss_kronrod<double, 31>;

// The rule's estimate on [a, b] (with its error), halved while a half's error passes its
// share of an absolute target.
template <class F>
double Refine(const F& f, double a, double b, double estimate, double error, double target, unsigned levels) {
  if (levels == 0 || !(error > target)) return estimate;
  const double mid = 0.5 * (a + b);
  double lowError = 0.0, highError = 0.0;
  const double low = GaussKronrod::integrate(f, a, mid, 0, 0.0, &lowError);
  const double high = GaussKronrod::integrate(f, mid, b, 0, 0.0, &highError);
  return Refine(f, a, mid, low, lowError, 0.5 * target, levels - 1) +
         Refine(f, mid, b, high, highError, 0.5 * target, levels - 1);
}

double KnockOutByIntegral(const TLookBarrierDeal& d) {
  const double S = d.spot, X = d.strike, H = d.barrier, sigma = d.volatility;
  const double T = d.expiryTime, t1 = d.barrierTime;
  const double eta = d.down ? -1.0 : 1.0;  // down: a put on the minimum
  const double nu = eta * (d.carry - 0.5 * sigma * sigma);
  const double h = eta * std::log(H / S), kStrike = eta * std::log(X / S);
  // The chance that the extreme after t1 passes the level e^{eta kappa} S while the
  // barrier held until t1.
  const CLookBarrierFrame frame(nu, sigma, h, t1, T);
  auto integrand = [&](double k) { return ExpTimes(eta * k, frame.AliveAndExtremeAbove(k)); };
  // Pieces between the strike, the spot (where the whole-life extreme starts) and the
  // barrier, where the integrand has kinks; 12 standard deviations past where the
  // extreme can reach it is nil.
  const double sd = sigma * std::sqrt(T);
  const double top = std::max(kStrike, 0.0) + std::fabs(nu) * T + sd * sd + 12.0 * sd;
  double cuts[4] = {kStrike, std::clamp(0.0, kStrike, top), std::clamp(h, kStrike, top), top};
  std::sort(cuts + 1, cuts + 3);
  // Each interval is refined to an error small against the whole (1e-12 of it, or 1e-15
  // of the spot where the whole is less), never against itself: an interval that is nil
  // next to the others, or only round-off, would otherwise be halved to the last level.
  double estimate[3] = {}, error[3] = {}, scale = 0.0;
  for (int i = 0; i < 3; ++i) {
    if (!(cuts[i + 1] > cuts[i])) continue;
    double l1 = 0.0;
    estimate[i] = GaussKronrod::integrate(integrand, cuts[i], cuts[i + 1], 0, 0.0, &error[i], &l1);
    scale += l1;
  }
  const double target = std::max(1e-12 * scale, 1e-15) / 3.0;
  double integral = 0.0;
  for (int i = 0; i < 3; ++i)
    if (cuts[i + 1] > cuts[i]) integral += Refine(integrand, cuts[i], cuts[i + 1], estimate[i], error[i], target, 12);
  // A value that is not finite stays so, for the figures to refuse.
  const double out = std::exp(-d.riskFree * T) * S * integral;
  return out < 0.0 ? 0.0 : out;
}

}  // namespace
}  // namespace qvmod::exotic

using namespace qvmod::exotic;

QVMOD_API bool LookBarrierOption(bool down, bool in, double spot, double strike, double barrier,
                                 double riskFree, double carry, double volatility,
                                 double barrierTime, double expiryTime,
                                 QvExoticFigures* figures, char* errorText,
                                 int32_t outputFlag) {
  return qvmod::GuardedExport(errorText, [&] {
    const CFigureRequest request(figures, outputFlag, qvmod::kExoticSingleAssetLayout);
    CheckPositive(spot, "Spot");
    CheckPositive(strike, "Strike");
    CheckPositive(barrier, "Barrier");
    CheckSingleAssetMarket(riskFree, carry, volatility);
    CheckTime(barrierTime, "time to the barrier's end (ValueDate to BarrierEndDate)");
    CheckExpiryTime(expiryTime);
    if (barrierTime > expiryTime)
      Refuse("Error - the BarrierEndDate must not be after the ExpiryDate");
    const TLookBarrierDeal deal{down,  in,         spot,        strike,    barrier,
                                riskFree, carry, volatility, barrierTime, expiryTime};
    WriteSingleAssetFigures(request, deal, LookBarrierValue, kLookBarrierRoles);
  });
}
