#include "BarrierReflection.h"

#include <cmath>

#include <boost/math/quadrature/gauss_kronrod.hpp>

#include "tovic/Normal.h"

namespace qvmod::exotic {

namespace {

// d2 = (ln(S/X) + (b - sigma^2/2) T) / (sigma sqrt T); d1 = d2 + sigma sqrt T.
double D2(double S, double X, double b, double sigma, double T) {
  return (std::log(S / X) + (b - 0.5 * sigma * sigma) * T) / (sigma * std::sqrt(T));
}

}  // namespace

double CashDigital(bool callSide, double S, double X, double r, double b, double sigma,
                   double T) {
  const double d2 = D2(S, X, b, sigma, T);
  return std::exp(-r * T) * CumNormal(callSide ? d2 : -d2);
}

double AssetDigital(bool callSide, double S, double X, double r, double b, double sigma,
                    double T) {
  const double d1 = D2(S, X, b, sigma, T) + sigma * std::sqrt(T);
  return S * std::exp((b - r) * T) * CumNormal(callSide ? d1 : -d1);
}

CBarrierReflection::CBarrierReflection(bool down, double S, double H, double r, double b,
                                       double sigma, double T)
    : m_down(down), m_S(S), m_H(H), m_r(r), m_b(b), m_sigma(sigma), m_T(T) {
  m_sd = sigma * std::sqrt(T);
  m_mu = (b - 0.5 * sigma * sigma) / (sigma * sigma);
  m_cashDf = std::exp(-r * T);
  m_assetDf = S * std::exp((b - r) * T);
  const double logRatio = std::log(H / S);
  m_reflect = std::exp(2.0 * m_mu * logRatio);
  m_assetReflect = std::exp(2.0 * (m_mu + 1.0) * logRatio);
}

// With x = ln(S/X)/sd + mu sd and y = ln(H^2/(S X))/sd + mu sd, the killed digital is
// N(eta x) - (H/S)^(2 mu) N(eta y), eta = 1 down, -1 up; the asset's uses mu + 1.
double CBarrierReflection::CashBeyond(double X) const {
  const double eta = m_down ? 1.0 : -1.0;
  const double x = std::log(m_S / X) / m_sd + m_mu * m_sd;
  const double y = std::log(m_H * m_H / (m_S * X)) / m_sd + m_mu * m_sd;
  return m_cashDf * (CumNormal(eta * x) - m_reflect * CumNormal(eta * y));
}

double CBarrierReflection::AssetBeyond(double X) const {
  const double eta = m_down ? 1.0 : -1.0;
  const double x = std::log(m_S / X) / m_sd + (m_mu + 1.0) * m_sd;
  const double y = std::log(m_H * m_H / (m_S * X)) / m_sd + (m_mu + 1.0) * m_sd;
  return m_assetDf * (CumNormal(eta * x) - m_assetReflect * CumNormal(eta * y));
}

double CBarrierReflection::Unbarred(double X, double shift) const {
  const double eta = m_down ? 1.0 : -1.0;
  return CumNormal(eta * (std::log(m_S / X) / m_sd + (m_mu + shift) * m_sd));
}

double CBarrierReflection::Reflected(double X, double shift) const {
  const double eta = m_down ? 1.0 : -1.0;
  const double y = std::log(m_H * m_H / (m_S * X)) / m_sd + (m_mu + shift) * m_sd;
  return (shift == 0.0 ? m_reflect : m_assetReflect) * CumNormal(eta * y);
}

// A path that ends beyond X on the far side of the barrier, having touched it, is the
// mirror image of one that did not; paths that end on the near side have touched.
double CBarrierReflection::KnockIn(bool callSide, double X, double shift) const {
  const bool farSide = m_down == callSide;
  const bool strikeLive = m_down ? X > m_H : X < m_H;
  const double eta = m_down ? 1.0 : -1.0;
  auto x = [&](double level) { return eta * (std::log(m_S / level) / m_sd + (m_mu + shift) * m_sd); };
  if (farSide) {
    if (strikeLive) return Reflected(X, shift);
    // Ended between X and H (no touch needed), or beyond H having touched.
    const double between = x(m_H) > 0.0 ? CumNormal(-x(m_H)) - CumNormal(-x(X))
                                        : CumNormal(x(X)) - CumNormal(x(m_H));
    return between + Reflected(m_H, shift);
  }
  if (strikeLive) return CumNormal(-x(m_H)) + Reflected(m_H, shift) - Reflected(X, shift);
  return CumNormal(-x(X));
}

double CBarrierReflection::CashKnockIn(bool callSide, double X) const {
  return m_cashDf * KnockIn(callSide, X, 0.0);
}

double CBarrierReflection::AssetKnockIn(bool callSide, double X) const {
  return m_assetDf * KnockIn(callSide, X, 1.0);
}

double CBarrierReflection::CashNoTouch() const { return CashBeyond(m_H); }
double CBarrierReflection::AssetNoTouch() const { return AssetBeyond(m_H); }

double CBarrierReflection::CashKnockOut(bool callSide, double X) const {
  // The live side of a down barrier is above it: a call's condition is either the
  // whole live region (X below H) or its part beyond X; a put's the rest.
  const bool farSide = m_down == callSide;
  const bool strikeLive = m_down ? X > m_H : X < m_H;
  if (farSide) return strikeLive ? CashBeyond(X) : CashNoTouch();
  return strikeLive ? CashNoTouch() - CashBeyond(X) : 0.0;
}

double CBarrierReflection::AssetKnockOut(bool callSide, double X) const {
  const bool farSide = m_down == callSide;
  const bool strikeLive = m_down ? X > m_H : X < m_H;
  if (farSide) return strikeLive ? AssetBeyond(X) : AssetNoTouch();
  return strikeLive ? AssetNoTouch() - AssetBeyond(X) : 0.0;
}

double CBarrierReflection::AtTouch() const {
  const double sigma2 = m_sigma * m_sigma;
  const double lambda2 = m_mu * m_mu + 2.0 * m_r / sigma2;
  const double h = std::log(m_H / m_S);
  if (lambda2 >= 0.0) {
    const double eta = m_down ? 1.0 : -1.0;
    const double lambda = std::sqrt(lambda2);
    const double z = h / m_sd + lambda * m_sd;
    return std::exp((m_mu + lambda) * h) * CumNormal(eta * z) +
           std::exp((m_mu - lambda) * h) * CumNormal(eta * z - 2.0 * eta * lambda * m_sd);
  }
  // A negative rate below -mu^2 sigma^2 / 2 leaves the closed form without a real
  // exponent. By parts over the distribution F of the touching time,
  // E[e^{-r tau}; tau <= T] = e^{-rT} F(T) + r int_0^T e^{-rt} F(t) dt, and F is smooth.
  const double nu = m_b - 0.5 * sigma2, a = std::fabs(h), side = h > 0.0 ? 1.0 : -1.0;
  const double image = std::exp(2.0 * nu * h / sigma2);
  auto touched = [&](double t) {
    if (t <= 0.0) return 0.0;
    const double sd = m_sigma * std::sqrt(t);
    return CumNormal((-a + side * nu * t) / sd) + image * CumNormal((-a - side * nu * t) / sd);
  };
  const double integral = boost::math::quadrature::gauss_kronrod<double, 31>::integrate(
      [&](double t) { return std::exp(-m_r * t) * touched(t); }, 0.0, m_T, 12, 1e-13);
  return std::exp(-m_r * m_T) * touched(m_T) + m_r * integral;
}

}  // namespace qvmod::exotic
