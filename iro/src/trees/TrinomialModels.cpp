#include "trees/TrinomialModels.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <qvshared/BracketedSolve.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include <tovic/ZeroCurve.h>

#include "core/Option.h"

namespace korrint {

namespace {

const char kHullWhiteSource[] = "HullWhiteIROTreeModel";
const char kHoLeeSource[] = "HoLeeIROTreeModel";
const char kBlackKarasinskiSource[] = "BlackKarasinskiIROTreeModel";
const char kLatticeFailure[] = "Error - unable to construct the interest rate lattice.  Check the inputs to the zero "
                               "curve";
const char kNeedsMeanReversion[] = "Error - The selected option pricing model requires a Mean Reversion greater than "
                                   "zero";

CTamberDate DateOf(double serial) { return CTamberDate(serial); }

// (1 - e^(-2 a dt)) / (2 a), the variance of the factor over dt per unit volatility
// squared; dt when there is no mean reversion.
double VarianceFactor(double a, double dt) { return a > 0.0 ? -std::expm1(-2.0 * a * dt) / (2.0 * a) : dt; }

void CheckMeanReversion(double a, const char* source)
{
    if (!(a > 0.0) || !std::isfinite(a))
        throw CInvalidParameterError(kNeedsMeanReversion, source);
}

} // namespace

// ---------------------------------------------------------------------------------------

CIROTrinomialTreeModelBase::CIROTrinomialTreeModelBase(const IIROValuerPtr& valuer, const char* source)
    : IIROTrinomialTreeModel(valuer, source), m_Tree(nullptr), m_ValuationDate(0),
      m_Continuous(new CContinuousFrequency()), m_RootBasis(CDaysBasisFactory::GetDaysBasis(3, 4))
{
    if (!dynamic_cast<CIROTrinomialTreeValuer*>(valuer.get()))
        throw CInvalidParameterError("Error - The selected option pricing model requires a trinomial tree valuer",
                                     source);
}

void CIROTrinomialTreeModelBase::SetZeroCurve(const boost::shared_ptr<IRate>& curve)
{
    if (curve && !dynamic_cast<const CZeroCurve*>(curve.get()))
        throw CPointerConversionFailure("Error - the selected option pricing model requires a zero curve (a range "
                                        "of dates and rates), not a single rate",
                                        GetSource());
    IIROTrinomialTreeModel::SetZeroCurve(curve);
}

CIROTreePtr CIROTrinomialTreeModelBase::CreateLattice(const CTamberDate& date)
{
    return CIROTreePtr(new CIROTrinomialTree(date, m_StepsPerPeriod, m_ZeroCurve, m_Volatility, m_Option, this));
}

void CIROTrinomialTreeModelBase::OnValuationStart(const CTamberDate& date)
{
    m_ValuationDate = date.GetWholeSerial();
}

void CIROTrinomialTreeModelBase::OnBuildStart(CIROTree& tree) { m_Tree = &static_cast<CIROTrinomialTree&>(tree); }

double CIROTrinomialTreeModelBase::VolatilityAt(double serial) const { return m_Volatility->Rate(DateOf(serial)); }

void CIROTrinomialTreeModelBase::FailToConverge() const { throw CFailedToConverge(kLatticeFailure, GetSource()); }

void CIROTrinomialTreeModelBase::OnFirstStep(CIROTreeStep& step)
{
    CIROTrinomialTreeStep& step0 = static_cast<CIROTrinomialTreeStep&>(step);
    step0.JMax = 0;
    step0.JMin = 0;
    step0.V = GetStepVariance(DateOf(step0.EndDate), m_Tree->GetStep(1).Dt);
}

void CIROTrinomialTreeModelBase::OnStepCreated(int32_t i, CIROTreeStep& base)
{
    CIROTrinomialTreeStep& step = static_cast<CIROTrinomialTreeStep&>(base);
    const CIROTrinomialTreeStep& prev = m_Tree->GetStep(i - 1);
    step.JMax = static_cast<int32_t>(MiddleChildLevel(prev, prev.JMax)) + 1;
    step.JMin = static_cast<int32_t>(MiddleChildLevel(prev, prev.JMin)) - 1;
    const CIROTrinomialTreeStep& next = step.Next != kNoLink ? m_Tree->GetStep(step.Next) : step;
    step.V = GetStepVariance(DateOf(step.EndDate), next.Dt);
    step.NextDx = next.Dx;
    step.PerNextLevel = 1.0 / next.Dx;
    step.Scale = GetExpectedFactorScale(next.Dt);
    step.InvSixV = 1.0 / (6.0 * step.V);
    step.InvThreeV = 1.0 / (3.0 * step.V);
    step.InvTwoRootThreeV = 1.0 / (2.0 * std::sqrt(3.0) * std::sqrt(step.V));
}

void CIROTrinomialTreeModelBase::OnRootNode(CIROTreeNode& base)
{
    CIROTrinomialTreeNode& root = static_cast<CIROTrinomialTreeNode&>(base);
    const CTamberDate end = DateOf(m_Tree->GetStep(1).EndDate);
    root.Q = 1.0;
    root.K = 0;
    root.J = 0;
    root.DiscountFactor = LatticeDiscountFactor(m_Tree->GetCurve(), end.GetSerial());
    // Within a day the rate is the one of the discount factor over the fraction.
    root.Rate = IsWholeDay(end.GetSerial()) ? m_ZeroCurve->Rate(end, m_Continuous, m_RootBasis)
                                            : -std::log(root.DiscountFactor) / m_Tree->GetStep(1).Dt;
    root.Pu = 1.0 / 6.0;
    root.Pm = 2.0 / 3.0;
    root.Pd = 1.0 / 6.0;
}

namespace {

// The node of its level, as the step's branching figures make it, the factor as its rate.
inline void MakeNode(const CIROTrinomialTreeStep& step, CIROTrinomialTreeNode& node)
{
    double k = 0.0;
    TrinomialBranch(step, node.J, k, node.Pu, node.Pm, node.Pd);
    node.K = static_cast<int32_t>(k);
    node.Rate = static_cast<double>(node.J) * step.Dx;
}

} // namespace

void CIROTrinomialTreeModelBase::OnNode(CIROTreeNode& base, int32_t i)
{
    MakeNode(m_Tree->GetStep(i), static_cast<CIROTrinomialTreeNode&>(base));
}

void CIROTrinomialTreeModelBase::OnStepNodes(int32_t, CIROTrinomialTreeStep& step, CIROTrinomialTreeNode* nodes)
{
    // Each node made whole in registers and stored once, rather than stored as a default
    // node and then written again field by field.
    const int32_t count = step.NodeCount;
    const int32_t top = step.JMax;
    for (int32_t n = 0; n < count; ++n) {
        CIROTrinomialTreeNode node;
        node.J = top - n;
        MakeNode(step, node);
        new (nodes + n) CIROTrinomialTreeNode(node);
    }
}

void CIROTrinomialTreeModelBase::StepDiscountFactors(const CIROTrinomialTreeStep& step, int32_t first, int32_t count,
                                                     double* out) const
{
    if (step.Index == 0)
        std::fill(out, out + count, step.ShiftFactor);
    else
        NodeDiscountFactors(step, first, count, out);
}

void CIROTrinomialTreeModelBase::StepRates(const CIROTrinomialTreeStep& step, int32_t first, int32_t count,
                                           double* out) const
{
    if (step.Index == 0)
        std::fill(out, out + count, step.Shift);
    else
        NodeRates(step, first, count, out);
}

void CIROTrinomialTreeModelBase::CalibrationTarget(const CIROTrinomialTreeStep& step, double& dt, double& p) const
{
    if (step.Next != kNoLink) {
        const CIROTrinomialTreeStep& next = m_Tree->GetStep(step.Next);
        dt = next.Dt;
        p = next.P;
        return;
    }
    dt = step.Dt;
    p = LatticeDiscountFactor(m_Tree->GetCurve(), step.EndDate + dt * 365.0);
}

// ---------------------------------------------------------------------------------------

void CAffineIROTreeModelBase::CalibrateStep(CIROTrinomialTreeStep& step, double* discountFactors)
{
    double dt = 0.0;
    double p = 0.0;
    CalibrationTarget(step, dt, p);
    const double* q = m_Tree->StatePrices(step.Index);
    const int32_t count = step.NodeCount;
    // e^(-dt x) with x = j dx, j from JMax down, summed with the state prices; scaled by
    // the shift found, the nodes' discount factors.
    double* e = discountFactors;
    ExponentialRow(dt * step.Dx, -step.JMax, 0, count, e);
    double s = 0.0;
    for (int32_t n = 0; n < count; ++n)
        s += q[n] * e[n];
    const double alpha = (std::log(s) - std::log(p)) / dt;
    if (!(s > 0.0) || !std::isfinite(alpha))
        FailToConverge();
    step.FitDt = dt;
    step.Shift = alpha;
    step.ShiftFactor = std::exp(-alpha * dt);
    const double shift = step.ShiftFactor;
    for (int32_t n = 0; n < count; ++n)
        e[n] *= shift;
}

void CAffineIROTreeModelBase::NodeDiscountFactors(const CIROTrinomialTreeStep& step, int32_t first, int32_t count,
                                                  double* out) const
{
    ExponentialRow(step.FitDt * step.Dx, -step.JMax, first, count, out);
    const double shift = step.ShiftFactor;
    for (int32_t n = 0; n < count; ++n)
        out[n] *= shift;
}

void CAffineIROTreeModelBase::NodeRates(const CIROTrinomialTreeStep& step, int32_t first, int32_t count,
                                        double* out) const
{
    const int32_t top = step.JMax - first;
    for (int32_t n = 0; n < count; ++n)
        out[n] = static_cast<double>(top - n) * step.Dx + step.Shift;
}

CTamberDate CAffineIROTreeModelBase::GetLastTreeDate() const { return m_Option->GetExerciseStyle()->GetExpiryDate(); }

void CAffineIROTreeModelBase::PriceUnderlyingAtStep(const CTamberDate& valuationDate, CIROTrinomialTree& tree,
                                                    int32_t stepIndex)
{
    const CIROTrinomialTreeStep& step = tree.GetStep(stepIndex);
    const CZeroCurve& curve = tree.GetCurve();
    const CTreeUnderlying& bond = tree.GetUnderlying();
    const int32_t v = valuationDate.GetWholeSerial();
    const int32_t s = WholeDay(step.EndDate);
    const double dt = step.Next != kNoLink ? tree.GetStep(step.Next).Dt : step.Dt;

    TAffineCashflow base;
    base.t = (step.EndDate - v) / 365.0;
    base.Pt = LatticeDiscountFactor(curve, step.EndDate);
    base.PtDt = LatticeDiscountFactor(curve, step.EndDate + dt * 365.0);

    std::vector<TTreeCoupon> coupons;
    bond.CollectCoupons(v + 1, bond.MaturityDate(), coupons);
    std::vector<TAffineCashflow> records;
    records.reserve(coupons.size() + 1);
    auto add = [&](int32_t nominal, int32_t paid, double amount) {
        TAffineCashflow r = base;
        r.Date = nominal;
        r.T = (paid - v) / 365.0;
        r.PT = curve.DiscountFactor(DateOf(paid));
        r.Amount = amount;
        r.B = GetAffineB(r, dt);
        r.A = GetAffineA(r, dt);
        records.push_back(r);
    };
    for (const TTreeCoupon& c : coupons)
        if (!IsCouponOnLattice(c, s))
            add(c.Nominal, c.Actual, c.Percentage);
    // The redemption is valued even when no coupon remains after the step.
    if (records.empty())
        add(bond.MaturityDate(), bond.Adjust(bond.MaturityDate()), 0.0);

    // Each zero bond A e^(-B r) at the nodes, its A the closed form's scaled so that the
    // nodes' state prices give the curve's price of the bond: the closed form rests on the
    // model's continuous distribution of the rate, of which the lattice's nodes are only an
    // approximation, and unscaled its bonds were off the curve by the step's order.
    const double* q = tree.StatePrices(stepIndex);
    double* underlyings = tree.Underlyings(stepIndex);
    const int32_t count = step.NodeCount;
    m_Rates.resize(static_cast<size_t>(count));
    double* rates = m_Rates.data();
    StepRates(step, 0, count, rates);
    for (int32_t n = 0; n < count; ++n)
        underlyings[n] = step.Coupon;
    m_Bonds.resize(static_cast<size_t>(count));
    double* bonds = m_Bonds.data();
    const size_t last = records.size() - 1;
    for (size_t k = 0; k <= last; ++k) {
        const TAffineCashflow& r = records[k];
        double priced = 0.0;
        for (int32_t n = 0; n < count; ++n) {
            bonds[n] = r.A * std::exp(-r.B * rates[n]);
            priced += q[n] * bonds[n];
        }
        if (!(priced > 0.0) || !std::isfinite(priced))
            FailToConverge();
        const double amount = (r.Amount + (k == last ? 100.0 : 0.0)) * r.PT / priced;
        for (int32_t n = 0; n < count; ++n)
            underlyings[n] += amount * bonds[n];
    }
}

// ---------------------------------------------------------------------------------------

CHullWhiteIROTreeModel::CHullWhiteIROTreeModel(const IIROValuerPtr& valuer)
    : CAffineIROTreeModelBase(valuer, kHullWhiteSource), m_MeanReversion(0.0)
{
}

void CHullWhiteIROTreeModel::SetMeanReversion(double a)
{
    CheckMeanReversion(a, GetSource());
    m_MeanReversion = a;
}

double CHullWhiteIROTreeModel::CheckedVolatility(const CTamberDate& date) const
{
    const double sigma = m_Volatility->Rate(date);
    if (!(sigma > 0.0) || !std::isfinite(sigma))
        throw CInvalidParameterError(STR_NegativeVolatilityError, kHullWhiteSource);
    return sigma;
}

double CHullWhiteIROTreeModel::GetStepVariance(const CTamberDate& date, double dt) const
{
    const double sigma = CheckedVolatility(date);
    return sigma * sigma * VarianceFactor(m_MeanReversion, dt);
}

double CHullWhiteIROTreeModel::GetSpaceStep(const CTamberDate& date, double dt) const
{
    // Checked here too: a space step of 0 would leave the next step's levels undefined
    // before its variance is asked for.
    const double sigma = CheckedVolatility(date);
    return sigma * std::sqrt(3.0 * VarianceFactor(m_MeanReversion, dt));
}

double CHullWhiteIROTreeModel::GetExpectedFactorScale(double dtNext) const
{
    return std::exp(-m_MeanReversion * dtNext);
}

double CHullWhiteIROTreeModel::B(double years) const
{
    return m_MeanReversion > 0.0 ? -std::expm1(-m_MeanReversion * years) / m_MeanReversion : years;
}

double CHullWhiteIROTreeModel::GetAffineB(const TAffineCashflow& r, double dt) const
{
    return dt * B(r.T - r.t) / B(dt);
}

double CHullWhiteIROTreeModel::GetAffineA(const TAffineCashflow& r, double dt) const
{
    const double a = m_MeanReversion;
    const double sigma = m_Volatility->Rate(DateOf(r.Date));
    const double bT = B(r.T - r.t);
    const double bDt = B(dt);
    const double variance =
        a > 0.0 ? -std::expm1(-2.0 * a * r.t) * sigma * sigma / (4.0 * a) : 0.5 * sigma * sigma * r.t;
    const double lnA = std::log(r.PT / r.Pt) - (bT / bDt) * std::log(r.PtDt / r.Pt) - variance * bT * (bT - bDt);
    return std::exp(lnA);
}

// ---------------------------------------------------------------------------------------

CHoLeeIROTreeModel::CHoLeeIROTreeModel(const IIROValuerPtr& valuer) : CAffineIROTreeModelBase(valuer, kHoLeeSource) { }

double CHoLeeIROTreeModel::GetStepVariance(const CTamberDate& date, double dt) const
{
    const double sigma = m_Volatility->Rate(date);
    return sigma * sigma * dt;
}

double CHoLeeIROTreeModel::GetSpaceStep(const CTamberDate& date, double dt) const
{
    return m_Volatility->Rate(date) * std::sqrt(3.0 * dt);
}

double CHoLeeIROTreeModel::GetAffineB(const TAffineCashflow& r, double) const { return r.T - r.t; }

double CHoLeeIROTreeModel::GetAffineA(const TAffineCashflow& r, double dt) const
{
    const double sigma = m_Volatility->Rate(DateOf(r.Date));
    const double b = r.T - r.t;
    const double lnA =
        std::log(r.PT / r.Pt) - (b / dt) * std::log(r.PtDt / r.Pt) - 0.5 * sigma * sigma * r.t * b * (b - dt);
    return std::exp(lnA);
}

// ---------------------------------------------------------------------------------------

CBlackKarasinskiIROTreeModel::CBlackKarasinskiIROTreeModel(const IIROValuerPtr& valuer)
    : CIROTrinomialTreeModelBase(valuer, kBlackKarasinskiSource), m_MeanReversion(0.0)
{
}

void CBlackKarasinskiIROTreeModel::SetMeanReversion(double a)
{
    CheckMeanReversion(a, GetSource());
    m_MeanReversion = a;
}

double CBlackKarasinskiIROTreeModel::GetStepVariance(const CTamberDate& date, double dt) const
{
    const double sigma = m_Volatility->Rate(date);
    return sigma * sigma * VarianceFactor(m_MeanReversion, dt);
}

double CBlackKarasinskiIROTreeModel::GetSpaceStep(const CTamberDate& date, double dt) const
{
    const double sigma = m_Volatility->Rate(date);
    return sigma > 0.0 ? sigma * std::sqrt(3.0 * VarianceFactor(m_MeanReversion, dt)) : sigma * std::sqrt(3.0 * dt);
}

double CBlackKarasinskiIROTreeModel::GetExpectedFactorScale(double dtNext) const
{
    return std::exp(-m_MeanReversion * dtNext);
}

CTamberDate CBlackKarasinskiIROTreeModel::GetLastTreeDate() const
{
    return CTamberDate(static_cast<double>(m_Tree->GetUnderlying().MaturityDate()));
}

void CBlackKarasinskiIROTreeModel::CalibrateStep(CIROTrinomialTreeStep& step, double* discountFactors)
{
    double dt = 0.0;
    double p = 0.0;
    CalibrationTarget(step, dt, p);
    const double* q = m_Tree->StatePrices(step.Index);
    const int32_t count = step.NodeCount;
    m_Row.resize(static_cast<size_t>(count));
    // dt e^(dx j), j from JMax down.
    double* weights = m_Row.data();
    ExponentialRow(-step.Dx, -step.JMax, 0, count, weights);
    for (int32_t n = 0; n < count; ++n)
        weights[n] = dt * weights[n];
    // g(alpha) = P - sum of Q exp(-dt exp(alpha + dx j)), increasing in alpha; the nodes'
    // exponentials worked out on a vector of them, then summed in order.
    m_Scratch.resize(2 * static_cast<size_t>(count));
    double* a = m_Scratch.data();
    double* e = a + count;
    auto g = [&](double alpha, double* slope, double* curvature) {
        const double scale = std::exp(alpha);
        for (int32_t n = 0; n < count; ++n)
            a[n] = scale * weights[n];
        NegativeExponentials(a, count, e);
        double f = 0.0;
        double df = 0.0;
        double d2f = 0.0;
        for (int32_t n = 0; n < count; ++n) {
            const double qe = q[n] * e[n];
            f += qe;
            const double qew = qe * weights[n];
            df += qew;
            d2f += qew * weights[n];
        }
        if (slope)
            *slope = scale * df; // dg / dalpha
        if (curvature)
            *curvature = scale * df - scale * scale * d2f; // d2g / dalpha2
        return p - f;
    };
    // Newton's last sum was taken at `summed`, a move short of the shift it returns: the
    // nodes' exponentials are those of that sum, carried on to the shift (below).
    double alpha = 0.0;
    double summed = 0.0;
    if (!SolveByNewton(g, step.Index, alpha, summed)) {
        if (!SolveByBracket(g, alpha))
            FailToConverge();
        g(alpha, nullptr, nullptr);
        summed = alpha;
    }
    m_PreviousShift = step.Index > 1 ? m_Shift : alpha;
    m_Shift = alpha;
    step.FitDt = dt;
    step.Shift = alpha;
    step.ShiftFactor = std::exp(summed);
    step.ShiftCarry = summed == alpha ? 0.0 : std::exp(summed) * std::expm1(alpha - summed);
    CarryOn(step.ShiftCarry, weights, e, count, discountFactors);
}

void CBlackKarasinskiIROTreeModel::CarryOn(double carry, const double* weights, const double* e, int32_t count,
                                           double* out)
{
    // exp(-w e^alpha) = exp(-w e^s) exp(-w (e^alpha - e^s)), the second to second order in
    // a move below 1e-5 (what is left is below 1e-15 of the value at the nodes whose state
    // prices count, where w e^s is small).
    for (int32_t n = 0; n < count; ++n) {
        const double t = carry * weights[n];
        out[n] = e[n] * (1.0 - t * (1.0 - 0.5 * t));
    }
}

void CBlackKarasinskiIROTreeModel::NodeDiscountFactors(const CIROTrinomialTreeStep& step, int32_t first, int32_t count,
                                                       double* out) const
{
    // As the calibration left them: exp(-a), a = e^s (dt e^(dx j)) as its last sum took
    // it, carried on to the step's shift; by blocks.
    const double scale = step.ShiftFactor;
    const double dt = step.FitDt;
    double w[256];
    double a[256];
    for (int32_t from = 0; from < count; from += 256) {
        const int32_t n = std::min(256, count - from);
        ExponentialRow(-step.Dx, -step.JMax, first + from, n, w);
        for (int32_t k = 0; k < n; ++k) {
            w[k] = dt * w[k];
            a[k] = scale * w[k];
        }
        NegativeExponentials(a, n, out + from);
        CarryOn(step.ShiftCarry, w, out + from, n, out + from);
    }
}

void CBlackKarasinskiIROTreeModel::NodeRates(const CIROTrinomialTreeStep& step, int32_t first, int32_t count,
                                             double* out) const
{
    ExponentialRow(-step.Dx, -step.JMax, first, count, out);
    const double scale = std::exp(step.Shift);
    const double dt = step.FitDt;
    for (int32_t n = 0; n < count; ++n)
        out[n] = scale * (dt * out[n]) / dt; // exp(x + alpha)
}

template <class TResidual>
bool CBlackKarasinskiIROTreeModel::SolveByNewton(TResidual& g, int32_t stepIndex, double& alpha, double& summed) const
{
    // From the shifts of the last two steps carried on (the root's rate for the first
    // step): rates move smoothly from one step to the next, and the residual is smooth
    // and increasing in the shift.
    const double rootRate = m_Tree->GetStep(0).Shift;
    double x = rootRate > 0.0 ? std::log(rootRate) : -2.7625;
    if (stepIndex > 2)
        x = 2.0 * m_Shift - m_PreviousShift;
    else if (stepIndex > 1)
        x = m_Shift;
    double previous = 0.0;
    for (int32_t iteration = 0; iteration < 20; ++iteration) {
        double slope = 0.0;
        double curvature = 0.0;
        const double residual = g(x, &slope, &curvature);
        if (!std::isfinite(residual) || !(slope > 0.0) || !std::isfinite(slope))
            return false;
        const double move = residual / slope;
        // Halley's move where the curvature allows it: the same sum gives the residual's
        // second derivative, and its cubic convergence saves the sum (an exponential a
        // node) that Newton's quadratic one would take again.
        const double denominator = 2.0 * slope * slope - residual * curvature;
        const double halley = 2.0 * residual * slope / denominator;
        const double step = (denominator > 0.0 && std::isfinite(halley)) ? halley : move;
        // Converged: from a shift this close, Halley's move leaves the root within the
        // sum's own rounding (its error goes as the move cubed, and a move of 1e-5 leaves
        // less than the sum's rounding moves the root by, some 1e-12), so the move is
        // taken without another sum; a move that, small, no longer shrinks is that rounding.
        const double size = std::fabs(move);
        if (size < 1e-5 || residual == 0.0 || (iteration > 0 && size > 0.5 * previous && size < 1e-3)) {
            alpha = residual == 0.0 ? x : x - step;
            summed = x;
            return std::isfinite(alpha);
        }
        previous = size;
        x -= step;
        if (!std::isfinite(x))
            return false;
    }
    return false;
}

template <class TResidual>
bool CBlackKarasinskiIROTreeModel::SolveByBracket(TResidual& g, double& alpha) const
{
    auto value = [&](double x) { return g(x, nullptr, nullptr); };
    double lo = -2.775;
    double hi = -2.75;
    double gLo = value(lo);
    double gHi = value(hi);
    for (int32_t moves = 0; gLo * gHi >= 0.0 && gLo != 0.0 && gHi != 0.0 && moves < 50; ++moves) {
        if (std::fabs(gHi) > std::fabs(gLo)) {
            lo += 1.6 * (lo - hi);
            gLo = value(lo);
        } else {
            hi += 1.6 * (hi - lo);
            gHi = value(hi);
        }
    }
    // No shift prices the step's zero bond between the two ends: nothing to solve.
    if (!(gLo * gHi <= 0.0) || !std::isfinite(gLo) || !std::isfinite(gHi))
        return false;
    try {
        alpha = qvshared::SolveBracketed(value, lo, hi, gLo, gHi, qvshared::TSolveFailure {kLatticeFailure, GetSource()},
                                         1e-15);
    } catch (const CFailedToConverge&) {
        return false;
    }
    return std::isfinite(alpha);
}

} // namespace korrint
