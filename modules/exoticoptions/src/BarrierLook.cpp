// Look-barrier options (Bermin): a barrier monitored until t1, then a fixed-strike
// lookback over [t1, T]. The knock-out is Bermin's closed form and the knock-in the
// partial-time lookback (Heynen and Kat) less it. Both divide by the carry and by the
// lengths of the two periods; at zero carry and at either end of the window the value
// is taken instead as e^{-rT} times the integral over the level k of the chance that
// the lookback's extreme passes k while the barrier holds, each chance a sum of
// bivariate normals (the killed density at t1 against the extreme after it).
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

void LengthenLookBarrier(TLookBarrierDeal& d, double years) {
  d.barrierTime += years;
  d.expiryTime += years;
}

constexpr TSingleAssetRoles<TLookBarrierDeal> kLookBarrierRoles = {
    &TLookBarrierDeal::spot,     &TLookBarrierDeal::volatility,
    &TLookBarrierDeal::riskFree, &TLookBarrierDeal::carry,
    &TLookBarrierDeal::expiryTime, &LengthenLookBarrier};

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
  // P(max of Y on [t1, T] > kappa), from the path at t1 against the rest of the life:
  // 1 - M(a, b; rho) + e^{a kappa} M(..), written with the tails so that it keeps its
  // relative accuracy where it is small.
  double ExtremeAbove(double k) const {
    const double a = (k - m_nu * m_t1) / m_s1, b = (k - m_nu * m_T) / m_sT;
    return CumNormal(-a) + CumNormal(-b) - BivariateCumNormal(-a, -b, m_rho) +
           std::exp(m_a * k) *
               BivariateCumNormal((k + m_nu * m_t1) / m_s1, (-k - m_nu * m_T) / m_sT, -m_rho);
  }
  // P(max on [0, t1] < h and max on [t1, T] > kappa): the killed density at t1 (the path
  // and its image in h) against the chance that the rest passes kappa.
  double AliveAndExtremeAbove(double k) const {
    const double h = m_h, nu = m_nu, t1 = m_t1, T = m_T, u = std::min(h, k);
    const double a1 = (u - nu * t1) / m_s1, b1 = (k - nu * T) / m_sT;
    const double a3 = (u - 2.0 * h - nu * t1) / m_s1, b3 = (k - 2.0 * h - nu * T) / m_sT;
    const double reflected =
        std::exp(m_a * k) *
            BivariateCumNormal((u + nu * t1) / m_s1, (-k - nu * T) / m_sT, -m_rho) -
        std::exp(m_a * (k - h)) *
            BivariateCumNormal((u - 2.0 * h + nu * t1) / m_s1, (2.0 * h - k - nu * T) / m_sT,
                               -m_rho);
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

// P(max of Y on [0, T] > kappa) with no barrier window (t1 = 0).
double WholeExtremeAbove(double k, double nu, double sigma, double T) {
  if (k < 0.0) return 1.0;
  const double sd = sigma * std::sqrt(T);
  return CumNormal((nu * T - k) / sd) +
         std::exp(2.0 * nu * k / (sigma * sigma)) * CumNormal((-k - nu * T) / sd);
}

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

double LookBarrierByIntegral(const TLookBarrierDeal& d);

double LookBarrierValue(const TLookBarrierDeal& d) {
  const double S = d.spot, X = d.strike, H = d.barrier, v = d.volatility, b = d.carry;
  const double T = d.expiryTime, t1 = d.barrierTime;
  const bool touched = d.down ? S <= H : S >= H;
  // The closed forms lose their digits as sigma^2 / (2 b) grows, and as either period
  // shrinks to nothing.
  const bool closedForm = T > 0.0 && t1 > 1e-9 * T && t1 < (1.0 - 1e-9) * T &&
                          v * v < 2e4 * std::fabs(b);
  if (!closedForm) return LookBarrierByIntegral(d);
  const bool call = !d.down;
  if (touched)
    return d.in ? lookback::PartialTimeFixedStrike(call, S, X, d.riskFree, b, v, T, t1) : 0.0;
  const double out = std::max(0.0, BerminKnockOut(call, S, X, H, t1, T, d.riskFree, b, v));
  if (!d.in) return out;
  return std::max(0.0, lookback::PartialTimeFixedStrike(call, S, X, d.riskFree, b, v, T, t1) - out);
}

double LookBarrierByIntegral(const TLookBarrierDeal& d) {
  const double S = d.spot, X = d.strike, H = d.barrier, sigma = d.volatility;
  const double T = d.expiryTime, t1 = d.barrierTime;
  const double eta = d.down ? -1.0 : 1.0;  // down: a put on the minimum
  const bool touched = d.down ? S <= H : S >= H;
  if (T <= 0.0) {
    const double intrinsic = std::max(0.0, eta * (S - X));
    return d.in == touched ? intrinsic : 0.0;
  }
  const double nu = eta * (d.carry - 0.5 * sigma * sigma);
  const double h = eta * std::log(H / S), kStrike = eta * std::log(X / S);
  // The chance that the extreme after t1 passes the level e^{eta kappa} S, for the
  // option asked: the lookback alone, its part with the barrier held, or the rest.
  enum class Part { Lookback, Out, In };
  Part part = touched ? (d.in ? Part::Lookback : Part::Out) : (d.in ? Part::In : Part::Out);
  if (touched && !d.in) return 0.0;
  const bool window = t1 > 0.0 && !touched;
  const CLookBarrierFrame frame(nu, sigma, h, std::max(t1, 1e-300), T);
  auto passes = [&](double k) {
    if (!window) {
      // No barrier left to watch: the lookback from t1 (or, with no window, from now).
      if (part == Part::In) return 0.0;
      return t1 > 0.0 ? frame.ExtremeAbove(k) : WholeExtremeAbove(k, nu, sigma, T);
    }
    const double out = frame.AliveAndExtremeAbove(k);
    return part == Part::Out ? out : frame.ExtremeAbove(k) - out;
  };
  auto integrand = [&](double k) { return std::exp(eta * k) * passes(k); };
  // Pieces between the strike, the spot (where the whole-life extreme starts) and the
  // barrier, where the integrand has kinks; 12 standard deviations past where the
  // extreme can reach it is nil.
  const double sd = sigma * std::sqrt(T);
  const double top = std::max(kStrike, 0.0) + std::fabs(nu) * T + sd * sd + 12.0 * sd;
  double cuts[4] = {kStrike, std::clamp(0.0, kStrike, top), std::clamp(h, kStrike, top), top};
  std::sort(cuts + 1, cuts + 3);
  double integral = 0.0;
  for (int i = 0; i < 3; ++i)
    if (cuts[i + 1] > cuts[i])
      integral += boost::math::quadrature::gauss_kronrod<double, 31>::integrate(
          integrand, cuts[i], cuts[i + 1], 12, 1e-12);
  return std::max(0.0, std::exp(-d.riskFree * T) * S * integral);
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
    CheckFinite(riskFree, "RiskFree");
    CheckFinite(carry, "Carry");
    CheckVolatility(volatility);
    CheckTime(barrierTime, "time to the barrier's end (ValueDate to BarrierEndDate)");
    CheckExpiryTime(expiryTime);
    if (barrierTime > expiryTime)
      Refuse("Error - the BarrierEndDate must not be after the ExpiryDate");
    const TLookBarrierDeal deal{down,  in,         spot,        strike,    barrier,
                                riskFree, carry, volatility, barrierTime, expiryTime};
    WriteSingleAssetFigures(request, deal, LookBarrierValue, kLookBarrierRoles);
  });
}
