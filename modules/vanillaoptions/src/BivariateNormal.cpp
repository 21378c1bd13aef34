// The bivariate normal distribution by Genz's method (Statistics and Computing 14, 2004,
// "Numerical computation of rectangular bivariate and trivariate normal and t
// probabilities"): Gauss-Legendre quadrature of Drezner and Wesolowsky's integral in the
// arcsine of the correlation, and for |rho| >= 0.925 of the integral around the
// singular point; double precision throughout.
#include <algorithm>
#include <cmath>

#include "Models.h"
#include "tovic/Normal.h"

namespace qvmod {
namespace vanilla {

namespace {

// Half of the 6, 12 and 20-point Gauss-Legendre rules (abscissae negative).
const double kW[3][10] = {
    {0.1713244923791705, 0.3607615730481384, 0.4679139345726904},
    {0.04717533638651177, 0.1069393259953183, 0.1600783285433464, 0.2031674267230659,
     0.2334925365383547, 0.2491470458134029},
    {0.01761400713915212, 0.04060142980038694, 0.06267204833410906, 0.08327674157670475,
     0.1019301198172404, 0.1181945319615184, 0.1316886384491766, 0.1420961093183821,
     0.1491729864726037, 0.1527533871307259}};
const double kX[3][10] = {
    {-0.9324695142031522, -0.6612093864662647, -0.2386191860831970},
    {-0.9815606342467191, -0.9041172563704750, -0.7699026741943050, -0.5873179542866171,
     -0.3678314989981802, -0.1252334085114692},
    {-0.9931285991850949, -0.9639719272779138, -0.9122344282513259, -0.8391169718222188,
     -0.7463319064601508, -0.6360536807265150, -0.5108670019508271, -0.3737060887154196,
     -0.2277858511416451, -0.07652652113349733}};

const double kTwoPi = 6.283185307179586;

// P(X > h, Y > k) at correlation r.
double UpperTail(double h, double k, double r) {
  int ng, lg;
  if (std::fabs(r) < 0.3) {
    ng = 0;
    lg = 3;
  } else if (std::fabs(r) < 0.75) {
    ng = 1;
    lg = 6;
  } else {
    ng = 2;
    lg = 10;
  }
  double hk = h * k;
  double bvn = 0.0;
  if (std::fabs(r) < 0.925) {
    const double hs = 0.5 * (h * h + k * k);
    const double asr = std::asin(r);
    for (int i = 0; i < lg; ++i) {
      double sn = std::sin(asr * (kX[ng][i] + 1.0) * 0.5);
      bvn += kW[ng][i] * std::exp((sn * hk - hs) / (1.0 - sn * sn));
      sn = std::sin(asr * (1.0 - kX[ng][i]) * 0.5);
      bvn += kW[ng][i] * std::exp((sn * hk - hs) / (1.0 - sn * sn));
    }
    return bvn * asr / (2.0 * kTwoPi) + CumNormal(-h) * CumNormal(-k);
  }
  if (r < 0.0) {
    k = -k;
    hk = -hk;
  }
  if (std::fabs(r) < 1.0) {
    const double as = (1.0 - r) * (1.0 + r);
    double a = std::sqrt(as);
    const double bs = (h - k) * (h - k);
    const double c = (4.0 - hk) / 8.0;
    const double d = (12.0 - hk) / 16.0;
    bvn = a * std::exp(-(bs / as + hk) * 0.5) *
          (1.0 - c * (bs - as) * (1.0 - d * bs / 5.0) / 3.0 + c * d * as * as / 5.0);
    if (hk > -160.0) {
      const double b = std::sqrt(bs);
      bvn -= std::exp(-hk * 0.5) * std::sqrt(kTwoPi) * CumNormal(-b / a) * b *
             (1.0 - c * bs * (1.0 - d * bs / 5.0) / 3.0);
    }
    a *= 0.5;
    for (int i = 0; i < lg; ++i) {
      double xs = a * (kX[ng][i] + 1.0);
      xs *= xs;
      double rs = std::sqrt(1.0 - xs);
      bvn += a * kW[ng][i] *
             (std::exp(-bs / (2.0 * xs) - hk / (1.0 + rs)) / rs -
              std::exp(-(bs / xs + hk) * 0.5) * (1.0 + c * xs * (1.0 + d * xs)));
      xs = as * (1.0 - kX[ng][i]) * (1.0 - kX[ng][i]) / 4.0;
      rs = std::sqrt(1.0 - xs);
      bvn += a * kW[ng][i] * std::exp(-(bs / xs + hk) * 0.5) *
             (std::exp(-hk * (1.0 - rs) / (2.0 * (1.0 + rs))) / rs - (1.0 + c * xs * (1.0 + d * xs)));
    }
    bvn = -bvn / kTwoPi;
  }
  if (r > 0.0) return bvn + CumNormal(-std::max(h, k));
  return -bvn + std::max(0.0, CumNormal(-h) - CumNormal(-k));
}

}  // namespace

double BivariateNormal(double a, double b, double rho) {
  return UpperTail(-a, -b, rho);
}

}  // namespace vanilla
}  // namespace qvmod
