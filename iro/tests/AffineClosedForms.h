// The affine short-rate models (Hull-White, Ho-Lee) as the textbooks write them, for the
// tests that hold the lattices against closed forms: zero bonds, options on zero bonds,
// and Jamshidian's decomposition of an option on a coupon bond (or a swaption, an option
// on the fixed leg struck at par) into options on its zero bonds.
#pragma once

#include <cmath>
#include <vector>

#include <boost/math/distributions/normal.hpp>
#include <boost/shared_ptr.hpp>

#include <tovic/ZeroCurve.h>

namespace treetest {

inline double N(double x) { return boost::math::cdf(boost::math::normal(), x); }

// The affine model as the textbook writes it, on the instantaneous short rate r:
// P(t, T) = A(t, T) e^(-B(t, T) r), from the market curve P(0, .) and its instantaneous
// forward f(0, t).
struct TAffineModel {
    bool holee;
    double a;
    double sigma;
    boost::shared_ptr<CZeroCurve> curve;
    int32_t v;

    double P(double years) const { return curve->DiscountFactor(CTamberDate(v + years * 365.0)); }
    double Forward(double years) const
    {
        const double h = 1.0 / 365.0;
        return -(std::log(P(years + h)) - std::log(P(years - h))) / (2.0 * h);
    }
    double B(double t, double T) const { return holee ? T - t : (1.0 - std::exp(-a * (T - t))) / a; }
    double A(double t, double T) const
    {
        const double b = B(t, T);
        const double variance = holee ? 0.5 * sigma * sigma * t * b * b
                                      : sigma * sigma / (4.0 * a) * (1.0 - std::exp(-2.0 * a * t)) * b * b;
        return P(T) / P(t) * std::exp(b * Forward(t) - variance);
    }
    double Bond(double t, double T, double r) const { return A(t, T) * std::exp(-B(t, T) * r); }
    // Standard deviation of ln P(T, S) seen from today.
    double SigmaP(double T, double S) const
    {
        return holee ? sigma * (S - T) * std::sqrt(T)
                     : sigma * B(T, S) * std::sqrt((1.0 - std::exp(-2.0 * a * T)) / (2.0 * a));
    }
    // Option at T on the zero bond paying 1 at S, strike X.
    double ZeroBondOption(bool call, double T, double S, double X) const
    {
        const double sp = SigmaP(T, S);
        const double h = std::log(P(S) / (X * P(T))) / sp + 0.5 * sp;
        return call ? P(S) * N(h) - X * P(T) * N(h - sp) : X * P(T) * N(sp - h) - P(S) * N(-h);
    }
};

// A flow of a coupon bond, per 100 of face, years from the valuation date.
struct TFlow {
    double years;
    double amount;
};

// Jamshidian: the option on the flows with strike X is the sum of options on each zero
// bond with strike P(T, T_i; r*), r* the rate at which the flows are worth X at T.
inline double CouponBondOption(const TAffineModel& m, bool call, double T, const std::vector<TFlow>& flows, double X)
{
    auto worth = [&](double r) {
        double s = 0.0;
        for (const TFlow& f : flows)
            s += f.amount * m.Bond(T, f.years, r);
        return s;
    };
    double lo = -1.0, hi = 1.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (worth(mid) > X ? lo : hi) = mid;
    }
    const double rStar = 0.5 * (lo + hi);
    double value = 0.0;
    for (const TFlow& f : flows)
        value += f.amount * m.ZeroBondOption(call, T, f.years, m.Bond(T, f.years, rStar));
    return value;
}

} // namespace treetest
