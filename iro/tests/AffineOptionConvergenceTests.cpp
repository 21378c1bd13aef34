// European options on zero-coupon and coupon bonds under Hull-White and Ho-Lee against
// their closed forms: the zero-bond option formula and, for a coupon bond, Jamshidian's
// decomposition into zero-bond options. The lattice must converge to them at least at
// first order in the step length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AffineClosedForms.h"
#include "TreeValuerSupport.h"

using namespace treetest;

namespace {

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
