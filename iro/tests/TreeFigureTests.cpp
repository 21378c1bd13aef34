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
#include "TreeValuerSupport.h"
#include "TreeExportSupport.h"
#include "exports/TreeOptionDeal.h"

using namespace korrint;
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

// The call's bond as the export builds it: coupon dates back from the maturity, each
// coupon by its accrual days, for a swap's fixed leg (swaption kinds), else forward from
// the dated date.
BondPtr BondOf(const TTreeCall& c)
{
    TTreeBondTerms terms;
    terms.ValueDate = c.valueDate;
    terms.DatedDate = c.dated;
    terms.MaturityDate = c.maturity;
    terms.Basis = c.basis;
    terms.BusinessDayConvention = c.convention;
    terms.Frequency = c.frequency;
    terms.CouponRate = c.coupon;
    terms.BuildForward = c.kind != kSwaption && c.kind != kTriSwaption;
    terms.Holidays = c.holidays;
    return MakeTreeBond(terms);
}

// The coupons of the call's bond after its value date.
std::vector<TTreeCoupon> CouponsOf(const TTreeCall& c, const BondPtr& bond)
{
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
        for (const TTreeCoupon& c : CouponsOf(terms, BondOf(terms)))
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
                double market = 100.0 * call.curve->DiscountFactor(treetest::Date(call.maturity));
                for (const TTreeCoupon& cp : CouponsOf(call, BondOf(call)))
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
        if (c.swaption) {
            call.dated = expiry;
            call.maturity = Serial(2034, 3, 15);
            call.frequency = Freq_Annual;
            call.coupon = 0.01883;
        } else {
            call.dated = Serial(2023, 9, 15);
            call.maturity = Serial(2031, 9, 15);
            call.coupon = 0.02;
        }
        const BondPtr bond = BondOf(call);
        std::vector<treetest::TFlow> flows;
        for (const TTreeCoupon& cp : CouponsOf(call, bond))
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

namespace {

// A constant-volatility Black-Derman-Toy lattice written from the model's definition, on
// given node dates: ln r = ln U + sigma W, W moving by one spread a step, of the longest
// step's length h, up with the chance p_i that gives the step its own length's variance,
// 4 p (1 - p) h = dt_i (above 1/2 on even steps, below on odd ones), down with the rest;
// node j of step i has the rate U_i e^(sigma sqrt(h) (i - 2j)) over the step, U_i found by
// bisection so that the step's zero bond is the curve's.
struct TReferenceBdt {
    std::vector<double> t; // node dates, then the last step's end
    std::vector<double> lengths; // of the steps, in years
    std::vector<std::vector<double>> rates;
    std::vector<std::vector<double>> q;
    std::vector<double> up;

    double Dt(size_t i) const { return lengths[i]; }

    // The grid is given, dates and lengths alike (a length from two dates' difference
    // differs from the lattice's own in the last bits, which the chances of steps of one
    // length, 1/2 + sqrt(1 - dt / h) / 2, would make a difference of 1e-8).
    TReferenceBdt(const std::vector<double>& dates, const std::vector<double>& stepLengths, const IRate& curve,
                  double sigma)
        : t(dates), lengths(stepLengths)
    {
        const size_t n = t.size() - 1;
        double h = 0.0;
        for (size_t i = 0; i + 1 < n; ++i)
            h = std::max(h, Dt(i));
        for (size_t i = 0; i < n; ++i)
            up.push_back(0.5 + (i % 2 ? -0.5 : 0.5) * std::sqrt(std::max(0.0, 1.0 - Dt(i) / h)));
        q.push_back({1.0});
        for (size_t i = 0; i < n; ++i) {
            const double spread = sigma * std::sqrt(h);
            const double target = treetest::DiscountFactorAt(curve, t[i + 1]);
            auto price = [&](double u) {
                double s = 0.0;
                for (size_t j = 0; j <= i; ++j)
                    s += q[i][j] / (1.0 + u * std::exp(spread * (static_cast<double>(i) - 2.0 * j)) * Dt(i));
                return s;
            };
            double lo = 0.0, hi = 1.0;
            for (int k = 0; k < 200; ++k) {
                const double mid = 0.5 * (lo + hi);
                (price(mid) > target ? lo : hi) = mid;
            }
            std::vector<double> r(i + 1);
            for (size_t j = 0; j <= i; ++j)
                r[j] = 0.5 * (lo + hi) * std::exp(spread * (static_cast<double>(i) - 2.0 * j));
            rates.push_back(r);
            std::vector<double> next(i + 2, 0.0);
            for (size_t j = 0; j <= i; ++j) {
                const double flow = q[i][j] / (1.0 + r[j] * Dt(i));
                next[j] += up[i] * flow;
                next[j + 1] += (1.0 - up[i]) * flow;
            }
            q.push_back(next);
        }
    }

    // E[max(Q(u), 0)] for u normal with the branches' mean 1 - p and variance p (1 - p),
    // Q the quadratic through (0, a0) and (1, a1) with second difference c: Simpson's rule
    // over 12 standard deviations.
    static double Smoothed(double a0, double a1, double c, double p)
    {
        const int32_t m = 6000;
        const double mean = 1.0 - p;
        const double sd = std::sqrt(p * (1.0 - p));
        const double lo = mean - 6.0 * sd;
        const double h = 12.0 * sd / m;
        double sum = 0.0;
        for (int32_t k = 0; k <= m; ++k) {
            const double u = lo + k * h;
            const double value = a0 + (a1 - a0) * u + 0.5 * c * u * (u - 1.0);
            const double z = (u - mean) / sd;
            const double density = std::exp(-0.5 * z * z) / (sd * std::sqrt(2.0 * M_PI));
            sum += (k == 0 || k == m ? 1.0 : (k % 2 ? 4.0 : 2.0)) * std::max(value, 0.0) * density;
        }
        return sum * h / 3.0;
    }

    // A European option on a bond exercised at node step k for gain(bond value) (the
    // flows by node step), the decision smoothed over the last step as the library's.
    template <class TGain>
    double European(const std::vector<double>& flows, size_t k, TGain&& gain) const
    {
        const size_t last = t.size() - 2;
        std::vector<double> bond(last + 1, 100.0 + flows[last]);
        for (size_t i = last; i-- > k;) {
            std::vector<double> here(i + 1);
            for (size_t j = 0; j <= i; ++j)
                here[j] = flows[i] + (up[i] * bond[j] + (1.0 - up[i]) * bond[j + 1]) / (1.0 + rates[i][j] * Dt(i));
            bond.swap(here);
        }
        std::vector<double> g(k + 1);
        for (size_t j = 0; j <= k; ++j)
            g[j] = gain(bond[j]);
        double value = 0.0;
        for (size_t j = 0; j < k; ++j) {
            double c = 0.0;
            int32_t terms = 0;
            if (j >= 1) {
                c += g[j - 1] - 2.0 * g[j] + g[j + 1];
                ++terms;
            }
            if (j + 2 <= k) {
                c += g[j] - 2.0 * g[j + 1] + g[j + 2];
                ++terms;
            }
            value += q[k - 1][j] / (1.0 + rates[k - 1][j] * Dt(k - 1)) *
                Smoothed(g[j], g[j + 1], terms ? c / terms : 0.0, up[k - 1]);
        }
        return value;
    }
};

TEST(TreeFigures, TheBlackDermanToyLatticeIsAnIndependentOneOnTheSameDates)
{
    // On the library's own node dates, a lattice written from the model's definition gives
    // the same rates and the same European swaption (to 1e-8 of it, its quadrature's). (On the old evenly
    // spread steps the two agreed only where the rounded expiry step fell before the swap's
    // effective date: where it fell after, the library took the accrued interest of the
    // node's date off the fixed leg, 0.496 on a 5.03% coupon 36 days on.)
    using namespace treetest;
    const TBondTerms terms = [] {
        TBondTerms b;
        b.valueDate = kForwardYear.value;
        b.dated = kForwardYear.effective;
        b.maturity = kForwardYear.maturity;
        b.coupon = kForwardYear.fixed;
        b.frequency = Freq_Annual;
        return b;
    }();
    const boost::shared_ptr<CZeroCurve> curve = MakeCurve(terms.valueDate, kForwardYear.curve);
    for (int32_t steps : {5, 20, 21, 50}) {
        for (bool receiver : {true, false}) {
            SCOPED_TRACE(std::to_string(steps) + (receiver ? " receiver" : " payer"));
            TTreeDeal deal(EModelCode::BDT0, EKind::Swaption, terms, European(terms.valueDate, terms.dated, 0.0),
                           receiver, steps, curve, Flat(kForwardYear.lognormal));
            const double ours = deal.Value();
            const CIROBinomialTree& tree = dynamic_cast<const CIROBinomialTree&>(*deal.model->GetLattice());
            std::vector<double> dates;
            std::vector<double> lengths;
            for (int32_t i = 0; i < tree.GetStepCount(); ++i) {
                dates.push_back(tree.GetStep(i).StartDate);
                lengths.push_back(tree.GetStep(i).Dt);
            }
            dates.push_back(tree.GetStep(tree.GetStepCount() - 1).EndDate);
            const TReferenceBdt reference(dates, lengths, *curve, kForwardYear.lognormal);
            for (int32_t i = 0; i + 1 < tree.GetStepCount(); i += 3)
                for (int32_t j = 0; j <= i; j += 2)
                    ASSERT_NEAR(tree.Nodes(i)[j].Rate, reference.rates[static_cast<size_t>(i)][static_cast<size_t>(j)],
                                1e-11 * tree.Nodes(i)[j].Rate)
                        << i << " " << j;
            // The flows by node: the coupon on its payment date's node, the expiry on its own.
            std::vector<double> flows(dates.size() - 1, 0.0);
            size_t expiry = 0;
            std::vector<TTreeCoupon> coupons;
            CTreeUnderlying(*deal.bond, "test").CollectCoupons(terms.valueDate + 1, terms.maturity, coupons);
            for (size_t i = 0; i + 1 < dates.size(); ++i) {
                for (const TTreeCoupon& c : coupons)
                    if (dates[i] == c.Actual)
                        flows[i] += c.Percentage;
                if (dates[i] == terms.dated)
                    expiry = i;
            }
            ASSERT_GT(expiry, 0u);
            const double sign = receiver ? 1.0 : -1.0;
            const double theirs = reference.European(flows, expiry, [&](double b) { return sign * (b - 100.0); });
            // To the reference's quadrature of the last step (Simpson's rule over a kink).
            EXPECT_NEAR(ours, theirs, 1e-8 * theirs);
        }
    }
}

} // namespace

namespace {

TEST(TreeFigures, ABlackDermanToyValueMovesSmoothlyWithTheValueDate)
{
    // The binomial lattice's segments take whole steps by their lengths, so a day's move
    // of the value date now and then takes a step from the first segment. With every step
    // at half up and half down, a lattice's rates moved with its steps' density, and the
    // value jumped by up to 2.3% of itself (0.4614 to 0.4503 in a day at 20 steps, 1.8% at
    // 100); each step's chance now gives it its own variance. A long European payer on a
    // flat 3.5% curve over eight days: the day's change stays within 0.1% of the value of
    // the next day's (measured 0.07%).
    for (int32_t model : {kBDT, kBDT2}) {
        for (int32_t steps : {20, 100}) {
            SCOPED_TRACE(std::string(ModelName(model)) + " " + std::to_string(steps));
            std::vector<double> values;
            for (int32_t day = 0; day < 8; ++day) {
                TSwapDeal deal = {"1Y x 5Y",          Serial(2025, 1, 2) + day,
                                  Serial(2026, 1, 2), Serial(2031, 1, 2),
                                  0.04,               Freq_SemiAnnual,
                                  0,                  {{0.0, 0.035}, {30.0, 0.035}},
                                  0.2,                0.01,
                                  0.1};
                TTreeCall c = SwaptionCall(deal, model, false, steps, {deal.effective});
                c.curve = treetest::FlatCurve(Serial(2025, 1, 2), 0.035);
                values.push_back(c.Value());
            }
            for (size_t d = 1; d + 1 < values.size(); ++d)
                EXPECT_NEAR(values[d + 1] - values[d], values[d] - values[d - 1], 1e-3 * values[d]) << d;
        }
    }
}

} // namespace
