#include "qvshared/BivariateNormal.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tovic/Normal.h"

namespace qvshared {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Gauss-Legendre abscissae (negative half) and weights for 6, 12 and 20 points on [-1, 1].
struct TGaussRule
{
    int half;
    double x[10];
    double w[10];
};

constexpr TGaussRule kRules[3] = {
    {3,
     {-0.9324695142031522, -0.6612093864662647, -0.2386191860831970},
     {0.1713244923791705, 0.3607615730481384, 0.4679139345726904}},
    {6,
     {-0.9815606342467191, -0.9041172563704750, -0.7699026741943050, -0.5873179542866171, -0.3678314989981802,
      -0.1252334085114692},
     {0.04717533638651177, 0.1069393259953183, 0.1600783285433464, 0.2031674267230659, 0.2334925365383547,
      0.2491470458134029}},
    {10,
     {-0.9931285991850949, -0.9639719272779138, -0.9122344282513259, -0.8391169718222188, -0.7463319064601508,
      -0.6360536807265150, -0.5108670019508271, -0.3737060887154196, -0.2277858511416451, -0.07652652113349733},
     {0.01761400713915212, 0.04060142980038694, 0.06267204833410906, 0.08327674157670475, 0.1019301198172404,
      0.1181945319615184, 0.1316886384491766, 0.1420961093183821, 0.1491729864726037, 0.1527533871307259}},
};

// P(X > h, Y > k) with correlation r, |r| <= 1 (Genz 2004, after Drezner and Wesolowsky 1990).
double UpperOrthant(double h, double k, double r)
{
    const double absR = std::fabs(r);
    const TGaussRule& g = absR < 0.3 ? kRules[0] : absR < 0.75 ? kRules[1] : kRules[2];
    double hk = h * k;
    double bvn = 0.0;
    if (absR < 0.925)
    {
        const double hs = (h * h + k * k) / 2.0;
        const double asr = std::asin(r);
        for (int i = 0; i < g.half; ++i)
        {
            double sn = std::sin(asr * (g.x[i] + 1.0) / 2.0);
            bvn += g.w[i] * std::exp((sn * hk - hs) / (1.0 - sn * sn));
            sn = std::sin(asr * (-g.x[i] + 1.0) / 2.0);
            bvn += g.w[i] * std::exp((sn * hk - hs) / (1.0 - sn * sn));
        }
        return bvn * asr / (2.0 * kTwoPi) + CumNormal(-h) * CumNormal(-k);
    }

    if (r < 0.0)
    {
        k = -k;
        hk = -hk;
    }
    if (absR < 1.0)
    {
        const double as = (1.0 - r) * (1.0 + r);
        double a = std::sqrt(as);
        const double bs = (h - k) * (h - k);
        const double c = (4.0 - hk) / 8.0;
        const double d = (12.0 - hk) / 16.0;
        bvn = a * std::exp(-(bs / as + hk) / 2.0) *
              (1.0 - c * (bs - as) * (1.0 - d * bs / 5.0) / 3.0 + c * d * as * as / 5.0);
        if (hk > -160.0)
        {
            const double b = std::sqrt(bs);
            bvn -= std::exp(-hk / 2.0) * std::sqrt(kTwoPi) * CumNormal(-b / a) * b *
                   (1.0 - c * bs * (1.0 - d * bs / 5.0) / 3.0);
        }
        a /= 2.0;
        for (int i = 0; i < g.half; ++i)
        {
            double xs = a * (g.x[i] + 1.0);
            xs *= xs;
            double rs = std::sqrt(1.0 - xs);
            bvn += a * g.w[i] *
                   (std::exp(-bs / (2.0 * xs) - hk / (1.0 + rs)) / rs -
                    std::exp(-(bs / xs + hk) / 2.0) * (1.0 + c * xs * (1.0 + d * xs)));
            xs = as * (-g.x[i] + 1.0) * (-g.x[i] + 1.0) / 4.0;
            rs = std::sqrt(1.0 - xs);
            bvn += a * g.w[i] * std::exp(-(bs / xs + hk) / 2.0) *
                   (std::exp(-hk * (1.0 - rs) / (2.0 * (1.0 + rs))) / rs - (1.0 + c * xs * (1.0 + d * xs)));
        }
        bvn = -bvn / kTwoPi;
    }
    if (r > 0.0)
        return bvn + CumNormal(-std::max(h, k));
    // Negative correlation: the difference of the marginals taken on the side where it
    // keeps its digits.
    bvn = -bvn;
    if (k > h)
    {
        if (h < 0.0)
            bvn += CumNormal(k) - CumNormal(h);
        else
            bvn += CumNormal(-h) - CumNormal(-k);
    }
    return bvn;
}

}  // namespace

double BivariateCumNormal(double a, double b, double rho) noexcept
{
    if (std::isnan(a) || std::isnan(b) || !(rho >= -1.0 && rho <= 1.0))
        return std::numeric_limits<double>::quiet_NaN();
    if (a == -HUGE_VAL || b == -HUGE_VAL)
        return 0.0;
    if (a == HUGE_VAL)
        return CumNormal(b);
    if (b == HUGE_VAL)
        return CumNormal(a);
    a = std::min(std::max(a, -40.0), 40.0);
    b = std::min(std::max(b, -40.0), 40.0);
    // Rounding may leave the last bits outside [0, 1].
    return std::min(1.0, std::max(0.0, UpperOrthant(-a, -b, rho)));
}

}  // namespace qvshared
