// European options on zero-coupon and coupon bonds under Hull-White and Ho-Lee against
// their closed forms: the zero-bond option formula and, for a coupon bond, Jamshidian's
// decomposition into zero-bond options. The lattice must converge to them at least at
// first order in the step length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <boost/math/distributions/normal.hpp>

#include "TreeValuerSupport.h"

using namespace treetest;

namespace {

double N(double x) { return boost::math::cdf(boost::math::normal(), x); }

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

struct TFlow {
    double years;
    double amount;
};

// Jamshidian: the option on the flows with strike X is the sum of options on each zero
// bond with strike P(T, T_i; r*), r* the rate at which the flows are worth X at T.
double CouponBondOption(const TAffineModel& m, bool call, double T, const std::vector<TFlow>& flows, double X)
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

struct TCase {
    const char* name;
    EModelCode model;
    double coupon;
    bool call;
    double strike; // clean, per 100
};

TEST(AffineOptionConvergence, EuropeanBondOptionsConvergeToTheirClosedForms)
{
    TBondTerms t;
    t.valueDate = Serial(2020, 1, 15);
    t.dated = Serial(2019, 9, 15);
    t.maturity = Serial(2027, 3, 15);
    t.frequency = Freq_SemiAnnual;
    const int32_t expiry = Serial(2022, 11, 2); // between coupons and away from the curve's nodes
    const double sigma = 0.011;
    const double a = 0.08;
    const std::vector<TCase> cases = {
        {"Hull-White zero-coupon call", EModelCode::HullWhite, 0.0, true, 82.0},
        {"Hull-White zero-coupon put", EModelCode::HullWhite, 0.0, false, 84.0},
        {"Ho-Lee zero-coupon call", EModelCode::HoLee, 0.0, true, 83.0},
        {"Hull-White coupon-bond call", EModelCode::HullWhite, 0.05, true, 103.0},
        {"Hull-White coupon-bond put", EModelCode::HullWhite, 0.05, false, 104.0},
        {"Ho-Lee coupon-bond put", EModelCode::HoLee, 0.05, false, 103.5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        t.coupon = c.coupon;
        boost::shared_ptr<CZeroCurve> curve = SlopedCurve(t.valueDate);
        const TAffineModel m {c.model == EModelCode::HoLee, a, sigma, curve, t.valueDate};
        const double T = (expiry - t.valueDate) / 365.0;

        // The flows after the expiry and the accrued interest at it, from the bond's own
        // coupons; the payoff compares the clean price with the strike.
        BondPtr bond = MakeBond(t);
        std::vector<TTreeCoupon> coupons;
        CTreeUnderlying(*bond, "test").CollectCoupons(t.valueDate + 1, t.maturity, coupons);
        std::vector<TFlow> flows;
        double accrued = 0.0;
        for (const TTreeCoupon& cp : coupons) {
            if (cp.Actual > expiry)
                flows.push_back({(cp.Actual - t.valueDate) / 365.0, cp.Percentage});
        }
        flows.back().amount += 100.0;
        // The bond's own accrued interest at the expiry (its framework calculator).
        accrued = bond->GetAccrualCalculator()->GetAccruedInterest(bond.get(), Date(expiry));
        if (c.coupon > 0.0) {
            ASSERT_GT(accrued, 0.5);
        }
        const double reference = CouponBondOption(m, c.call, T, flows, c.strike + accrued);
        ASSERT_GT(reference, 0.5);

        std::vector<double> errors;
        const std::vector<int32_t> grid = {4, 6, 8, 16, 32, 48, 64};
        for (int32_t steps : grid) {
            TTreeDeal deal(c.model, EKind::BondOption, t, European(t.valueDate, expiry, c.strike), c.call, steps, curve,
                           Flat(sigma), a);
            errors.push_back(std::fabs(deal.Value() - reference));
        }
        // Within 1e-4 of the notional (100) at the finest grid, and falling with the step
        // length at least at first order. The strike's place among the nodes makes the
        // error oscillate about its trend, so the envelopes are compared: the largest
        // error of the two finest grids against the largest of the two coarsest, scaled by
        // their step ratio (6 / 48), with a factor 2.5 for the oscillation. (Below a day a
        // step the lattice cannot go: its days are whole, which the grid stays above.)
        EXPECT_LT(errors.back(), 1e-4 * 100.0) << errors.back();
        const size_t n = errors.size();
        const double coarse = std::max(errors[0], errors[1]);
        const double fine = std::max(errors[n - 2], errors[n - 1]);
        EXPECT_LT(fine, 2.5 * coarse * grid[1] / grid[n - 2]) << coarse << " " << fine;
        for (size_t i = 0; i < errors.size(); ++i)
            RecordProperty(std::string("error_") + std::to_string(grid[i]), std::to_string(errors[i]));
    }
}

} // namespace
