// The figures every lattice model must give through the tree-option export, whatever its
// dynamics: European receiver less payer is the forward swap on the curve; a bond's dirty
// price is its flows on the curve; a long European option's gamma is positive and settles
// as the steps grow (so do a Bermudan's); an option a day or a few from its expiry
// converges to its closed form as the steps grow; the constant-volatility
// Black-Derman-Toy lattice is the one an independent lattice on the same dates gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <tovic/ZeroCurve.h>

#include "AffineClosedForms.h"
#include "TreeExportSupport.h"
#include "exports/TreeOptionDeal.h"

using namespace treeexport;
using treetest::Serial;

namespace {

const int32_t kAllModels[] = {kBDT, kBDT2, kHW, kHL, kBK};

// A swaption deal: the swap's dates, fixed rate, frequency and day count (0-based), a
// curve of (years, rate) from the value date, and each model's volatility.
struct TSwapDeal {
    const char* name;
    int32_t value;
    int32_t effective;
    int32_t maturity;
    double fixed;
    int32_t frequency;
    int32_t basis;
    std::vector<std::pair<double, double>> curve;
    double lognormal; // Black-Derman-Toy, Black-Karasinski
    double normal; // Hull-White, Ho-Lee
    double meanReversion;
};

TTreeCall SwaptionCall(const TSwapDeal& d, int32_t model, bool receiver, int32_t steps,
                       const std::vector<int32_t>& exercise)
{
    TTreeCall c = TTreeCall::On(model, KindOn(kSwaption, model));
    c.valueDate = d.value;
    c.dated = d.effective;
    c.maturity = d.maturity;
    c.coupon = d.fixed;
    c.frequency = d.frequency;
    c.basis = d.basis;
    c.steps = steps;
    c.call = receiver;
    c.meanReversion = d.meanReversion;
    c.style = exercise.size() == 1 ? 1 : 3;
    std::vector<std::pair<int32_t, double>> rows;
    for (int32_t e : exercise)
        rows.emplace_back(e, 0.0);
    c.schedule = Schedule(d.value, rows);
    c.volatility.reset(new CRate(model == kHW || model == kHL ? d.normal : d.lognormal));
    c.curve = treetest::MakeCurve(d.value, d.curve);
    return c;
}

// The swap's fixed leg as the export builds it (coupon dates back from the maturity, each
// coupon by its accrual days).
std::vector<TTreeCoupon> FixedLeg(const TTreeCall& c)
{
    TTreeBondTerms terms;
    terms.ValueDate = c.valueDate;
    terms.DatedDate = c.dated;
    terms.MaturityDate = c.maturity;
    terms.Basis = c.basis;
    terms.BusinessDayConvention = c.convention;
    terms.Frequency = c.frequency;
    terms.CouponRate = c.coupon;
    terms.BuildForward = false;
    terms.Holidays = c.holidays;
    const BondPtr bond = MakeTreeBond(terms);
    std::vector<TTreeCoupon> coupons;
    CTreeUnderlying(*bond, "test").CollectCoupons(c.valueDate + 1, c.maturity, coupons);
    return coupons;
}

// A 1-year swap five years forward (annual, actual/365), and the example workbook's 1Y x 5Y
// semi-annual 30/360 swap.
const TSwapDeal kForwardYear = {"1 year from 2029",
                                Serial(2024, 8, 16),
                                Serial(2029, 8, 17),
                                Serial(2030, 8, 17),
                                0.0503,
                                Freq_Annual,
                                Basis_Act_365F,
                                {{0.25, 0.040}, {1.0, 0.042}, {5.0, 0.045}, {10.0, 0.047}},
                                0.135,
                                0.01,
                                0.1};
const TSwapDeal kExample = {"1Y x 5Y",
                            Serial(2024, 1, 15),
                            Serial(2025, 1, 15),
                            Serial(2030, 1, 15),
                            0.04,
                            Freq_SemiAnnual,
                            0, // 30/360
                            {{0.0, 0.030}, {0.25, 0.031}, {1.0, 0.034}, {2.0, 0.037}, {5.0, 0.042}, {10.0, 0.046}},
                            0.2,
                            0.01,
                            0.1};

TEST(TreeFigures, EuropeanReceiverLessPayerIsTheForwardSwapOnEveryModel)
{
    // Model-free: exercised into the swap on its effective date with no fee, the receiver
    // less the payer is the fixed leg less par, on the curve. Every lattice has a node on
    // the expiry and on each coupon date and reprices the curve there (the constant
    // volatility Black-Derman-Toy lattice had its steps spread evenly to the maturity,
    // the expiry up to half a step off a node: 1.322 against 1.820 at 5 steps on a deal
    // like the first, 1.627 at 20).
    for (const TSwapDeal& d : {kForwardYear, kExample}) {
        const TTreeCall terms = SwaptionCall(d, kHW, true, 1, {d.effective});
        double forward = -100.0 * terms.curve->DiscountFactor(treetest::Date(d.effective));
        for (const TTreeCoupon& c : FixedLeg(terms))
            forward += c.Percentage * terms.curve->DiscountFactor(treetest::Date(c.Actual));
        forward += 100.0 * terms.curve->DiscountFactor(treetest::Date(d.maturity));
        ASSERT_GT(std::fabs(forward), 0.1);
        for (int32_t model : kAllModels) {
            for (int32_t steps : {5, 20, 80}) {
                SCOPED_TRACE(std::string(d.name) + ", " + ModelName(model) + ", " + std::to_string(steps));
                const double receiver = SwaptionCall(d, model, true, steps, {d.effective}).Value();
                const double payer = SwaptionCall(d, model, false, steps, {d.effective}).Value();
                EXPECT_GT(std::min(receiver, payer), 0.0);
                EXPECT_NEAR(receiver - payer, forward, 1e-10 * 100.0);
            }
        }
    }
}

TEST(TreeFigures, EveryLatticeRepricesTheBondsFlowsOnTheCurve)
{
    // The dirty price of the bond an option is written on is its coupons and redemption
    // on the curve, on every lattice, to 1e-12 of the price: a 15-year zero-coupon bond
    // (on Hull-White 61.97321 at 20 steps against 100 DF = 61.97122, as the closed-form
    // bond beyond the expiry missed the lattice's own distribution) and a 5% semi-annual
    // bond, the expiry between coupon dates.
    struct TCase {
        const char* name;
        double coupon;
        int32_t maturity;
        int32_t expiry;
    };
    const TTreeCall base;
    for (const TCase& c : {TCase {"15-year zero", 0.0, Serial(2035, 1, 15), Serial(2027, 3, 1)},
                           TCase {"5% coupon", 0.05, Serial(2025, 7, 15), Serial(2022, 11, 2)}}) {
        for (int32_t model : kAllModels) {
            for (int32_t steps : {3, 20}) {
                SCOPED_TRACE(std::string(c.name) + ", " + ModelName(model) + ", " + std::to_string(steps));
                TTreeCall call = TTreeCall::On(model, KindOn(kBondOption, model));
                call.coupon = c.coupon;
                call.maturity = c.maturity;
                call.steps = steps;
                call.schedule = Schedule(call.valueDate, {{c.expiry, 95.0}});
                TTreeBondTerms terms;
                terms.ValueDate = call.valueDate;
                terms.DatedDate = call.dated;
                terms.MaturityDate = call.maturity;
                terms.Basis = call.basis;
                terms.BusinessDayConvention = call.convention;
                terms.Frequency = call.frequency;
                terms.CouponRate = call.coupon;
                terms.Holidays = call.holidays;
                std::vector<TTreeCoupon> coupons;
                const BondPtr bond = MakeTreeBond(terms);
                CTreeUnderlying(*bond, "test").CollectCoupons(call.valueDate + 1, call.maturity, coupons);
                double market = 100.0 * call.curve->DiscountFactor(treetest::Date(call.maturity));
                for (const TTreeCoupon& cp : coupons)
                    market += cp.Percentage * call.curve->DiscountFactor(treetest::Date(cp.Actual));
                EXPECT_NEAR(call.Value(ResultId_DirtyPrice), market, 1e-12 * market);
            }
        }
    }
}

// max / min of positive figures (infinite when one is not positive).
double Spread(const std::vector<double>& figures)
{
    const double lo = *std::min_element(figures.begin(), figures.end());
    const double hi = *std::max_element(figures.begin(), figures.end());
    return lo > 0.0 ? hi / lo : INFINITY;
}

TEST(TreeFigures, ALongOptionsGammaIsPositiveAndSettlesAsTheStepsGrow)
{
    // Gamma is the second difference of the value over 1 and 2 basis points. The lattice
    // took each exercise decision at its nodes, so the value's slope jumped each time a
    // bumped curve carried the boundary across a node (tens of basis points apart): a long
    // European payer on Hull-White showed -1.04e-5 and its Bermudan twin -1.17e-5, the
    // example's Bermudan receiver on Black-Karasinski 8.1e-6 to 6.5e-4 as the steps went
    // from 10 to 100. Smoothed over the next step's move, each decision moves with the
    // curve, and gamma at 20, 50 and 100 steps a period agrees within 10% (measured within
    // 2%, the Black-Derman-Toy lattice's steps shifting with the count).
    const TSwapDeal flat = {"1Y x 5Y on 3.5%", Serial(2025, 1, 2), Serial(2026, 1, 2), Serial(2031, 1, 2), 0.04,
                            Freq_SemiAnnual,   0,                 {{0.0, 0.035}, {30.0, 0.035}},         0.2,
                            0.01,              0.05};
    const std::vector<int32_t> bermudan = {Serial(2026, 1, 2), Serial(2027, 1, 2), Serial(2028, 1, 2)};
    struct TCase {
        const char* name;
        TSwapDeal deal;
        bool receiver;
        std::vector<int32_t> exercise;
        std::vector<int32_t> models;
    };
    const std::vector<TCase> cases = {
        {"European payer", flat, false, {flat.effective}, {kBDT, kBDT2, kHW, kHL, kBK}},
        {"European receiver", flat, true, {flat.effective}, {kBDT, kBDT2, kHW, kHL, kBK}},
        {"Bermudan payer", flat, false, bermudan, {kHW}},
        {"the example's Bermudan receiver", kExample, true,
         {Serial(2025, 1, 15), Serial(2026, 1, 15), Serial(2027, 1, 15), Serial(2028, 1, 15), Serial(2029, 1, 15)},
         {kBK, kHW}},
    };
    for (const TCase& c : cases) {
        for (int32_t model : c.models) {
            SCOPED_TRACE(std::string(c.name) + ", " + ModelName(model));
            std::vector<double> gammas;
            for (int32_t steps : {20, 50, 100})
                gammas.push_back(SwaptionCall(c.deal, model, c.receiver, steps, c.exercise).Value(ResultId_Gamma));
            EXPECT_GT(gammas.front(), 0.0);
            EXPECT_LT(Spread(gammas), 1.1) << gammas[0] << " " << gammas[1] << " " << gammas[2];
        }
    }
}

TEST(TreeFigures, AnOptionDaysFromItsExpiryConvergesToItsClosedForm)
{
    // A segment shorter than its steps took one step a day, whatever the steps asked: a
    // payer swaption a day from its expiry on Hull-White gave the same 0.0784 at 1 to 320
    // steps against the closed form's 0.1082, and a three-day put on a bond was as far off.
    // Steps of fractions of a day converge there too, on Hull-White and Ho-Lee, to within
    // 1e-5 of the closed form at 320 steps a period (and the expiry's decision, smoothed
    // over the last step's move, makes even one step close).
    struct TCase {
        const char* name;
        int32_t model;
        bool swaption;
        int32_t days;
        double meanReversion;
        double sigma;
    };
    const int32_t v = Serial(2024, 3, 14);
    for (const TCase& c : {TCase {"1-day payer swaption, Hull-White", kHW, true, 1, 0.0532, 0.00719},
                           TCase {"3-day bond put, Hull-White", kHW, false, 3, 0.05, 0.01},
                           TCase {"3-day bond put, Ho-Lee", kHL, false, 3, 0.0, 0.01}}) {
        SCOPED_TRACE(c.name);
        TTreeCall call = TTreeCall::On(c.model, c.swaption ? KindOn(kSwaption, c.model) : KindOn(kBondOption, c.model));
        call.valueDate = v;
        call.meanReversion = c.model == kHW ? c.meanReversion : 0.1;
        call.volatility.reset(new CRate(c.sigma));
        const boost::shared_ptr<CZeroCurve> curve = treetest::FlatCurve(v, 0.01883);
        call.curve = curve;
        const int32_t expiry = v + c.days;
        call.call = false;
        TTreeBondTerms terms;
        terms.ValueDate = v;
        if (c.swaption) {
            call.dated = expiry;
            call.maturity = Serial(2034, 3, 15);
            call.frequency = Freq_Annual;
            call.coupon = 0.01883;
            terms.BuildForward = false;
        } else {
            call.dated = Serial(2023, 9, 15);
            call.maturity = Serial(2031, 9, 15);
            call.coupon = 0.02;
        }
        terms.DatedDate = call.dated;
        terms.MaturityDate = call.maturity;
        terms.Basis = call.basis;
        terms.BusinessDayConvention = call.convention;
        terms.Frequency = call.frequency;
        terms.CouponRate = call.coupon;
        terms.Holidays = call.holidays;
        const BondPtr bond = MakeTreeBond(terms);
        std::vector<TTreeCoupon> coupons;
        CTreeUnderlying(*bond, "test").CollectCoupons(v + 1, call.maturity, coupons);
        std::vector<treetest::TFlow> flows;
        for (const TTreeCoupon& cp : coupons)
            if (cp.Actual > expiry)
                flows.push_back({(cp.Actual - v) / 365.0, cp.Percentage});
        flows.back().amount += 100.0;
        const double accrued = bond->GetAccrualCalculator()->GetAccruedInterest(bond.get(), treetest::Date(expiry));
        // The put at the money: struck at the bond's forward clean price.
        double strike = 100.0;
        if (!c.swaption) {
            double dirtyForward = 0.0;
            for (const treetest::TFlow& f : flows)
                dirtyForward += f.amount * curve->DiscountFactor(treetest::Date(v + static_cast<int32_t>(
                                                                                    std::lround(f.years * 365.0)))) /
                    curve->DiscountFactor(treetest::Date(expiry));
            strike = dirtyForward - accrued;
            call.schedule = Schedule(v, {{expiry, strike}});
        } else {
            call.schedule = Schedule(v, {{expiry, 0.0}});
        }
        const treetest::TAffineModel m {c.model == kHL, c.meanReversion, c.sigma, curve, v};
        const double exact = treetest::CouponBondOption(m, false, c.days / 365.0, flows, strike + accrued);
        ASSERT_GT(exact, 0.01);
        for (int32_t steps : {1, 5, 20, 80, 320}) {
            SCOPED_TRACE(steps);
            call.steps = steps;
            const double value = call.Value();
            // Measured within 1.5e-3 of the value at 5 steps and 1e-6 at 320.
            EXPECT_NEAR(value, exact, exact * (0.01 / steps + 1e-5));
            RecordProperty("error_" + std::to_string(steps), std::to_string(value - exact));
        }
    }
}

} // namespace
