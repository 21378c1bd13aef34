#include "trees/BinomialModels.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <qvshared/BracketedSolve.h>
#include <tovic/TamberError.h>

#include "core/Option.h"

namespace korrint {

namespace {

const char kModel0Source[] = "BlackDermanToyIROTreeModel";
const char kModel1Source[] = "BlackDermanToy2IROTreeModel";
const char kGenerateFailure[] = "Error - unable to generate the interest rate lattice";
// The farthest a step's rates may spread about its median: e^(+-300).
const double kMaxSpread = 300.0;

std::string DayText(double serial) { return CTamberDate(std::floor(serial)).ToText(); }

std::string NumberText(double x)
{
    std::ostringstream text;
    text.precision(6);
    text << x;
    return text.str();
}

} // namespace

CBlackDermanToyModelBase::CBlackDermanToyModelBase(const IIROValuerPtr& valuer, const char* source)
    : IIROTreeModel(valuer, source), m_Tree(nullptr)
{
}

CIROTreePtr CBlackDermanToyModelBase::CreateLattice(const CTamberDate& date)
{
    return CIROTreePtr(new CIROBinomialTree(date, m_StepsPerPeriod, m_ZeroCurve, m_Volatility, m_Option, this));
}

void CBlackDermanToyModelBase::OnBuildStart(CIROTree& tree)
{
    m_Tree = &static_cast<CIROBinomialTree&>(tree);
    m_Start = CTamberDate(static_cast<double>(tree.GetStartDate()));
    if (tree.GetUnderlying().MaturityDate() <= tree.GetStartDate())
        throw CInvalidParameterError("Error - the underlying instrument matures on or before the valuation date",
                                     GetSource());
}

double CBlackDermanToyModelBase::DiscountTo(double serial) const
{
    const double s = m_Start.GetSerial();
    auto whole = [&](double day) {
        return day <= s ? 1.0 : std::pow(1.0 + m_ZeroCurve->Rate(CTamberDate(day)), -(day - s) / 365.0);
    };
    const double day = std::floor(serial);
    const double p0 = whole(day);
    return day == serial ? p0 : p0 * std::pow(whole(day + 1.0) / p0, serial - day);
}

void CBlackDermanToyModelBase::SetStepTerms(CIROBinomialTreeStep& step) const
{
    step.P = DiscountTo(step.EndDate);
    step.Median = (DiscountTo(step.StartDate) / step.P - 1.0) / step.Dt;
    // The root's rate is the forward itself; every other step's median is solved for.
    if (step.Index == 0 && !(step.Median > 0.0))
        FailForward(step);
}

void CBlackDermanToyModelBase::FailForward(const CIROBinomialTreeStep& step) const
{
    FailToGenerate("the zero curve's forward rate from " + DayText(step.StartDate) + " to " + DayText(step.EndDate) +
                   " is not above 0, and the Black-Derman-Toy rates are");
}

double CBlackDermanToyModelBase::LevelScale() const { return std::sqrt(m_Tree->GetSpreadLength()); }

double CBlackDermanToyModelBase::StatePrice(const CIROBinomialTreeNode& node, int32_t i) const
{
    const double up = m_Tree->GetStep(i - 1).UpProbability;
    double q = 0.0;
    if (node.ParentA != kNoLink) {
        const CIROBinomialTreeNode& a = m_Tree->Node(node.ParentA);
        q += up * a.Q * a.DiscountFactor;
    }
    if (node.ParentB != kNoLink) {
        const CIROBinomialTreeNode& b = m_Tree->Node(node.ParentB);
        q += (1.0 - up) * b.Q * b.DiscountFactor;
    }
    return q;
}

double CBlackDermanToyModelBase::VolatilityAt(double serial) const { return m_Volatility->Rate(CTamberDate(serial)); }

void CBlackDermanToyModelBase::FailToGenerate(const std::string& cause) const
{
    throw CFailedToConverge(cause.empty() ? std::string(kGenerateFailure) : std::string(kGenerateFailure) + ": " + cause,
                            GetSource());
}

bool CBlackDermanToyModelBase::IsLastStep(int32_t i) const { return i + 1 == m_Tree->GetStepCount(); }

void CBlackDermanToyModelBase::SetUnfittedRates(CIROBinomialTreeStep& step, double spread) const
{
    CIROBinomialTreeNode* nodes = m_Tree->Nodes(step.Index);
    for (int32_t j = 0; j < step.NodeCount; ++j) {
        const double r = step.Median * std::exp(std::min(spread * (step.Index - 2 * j), kMaxSpread));
        nodes[j].Rate = r;
        nodes[j].DiscountFactor = 1.0 / (1.0 + r * step.Dt);
    }
}

double CBlackDermanToyModelBase::SolveMedian(const double* q, int32_t i, double spread,
                                             const CIROBinomialTreeStep& step, double guess) const
{
    const int32_t count = i + 1;
    const double dt = step.Dt;
    const double p = step.P;
    // Rates spread beyond e^(+-kMaxSpread) about the median leave nothing a double can value.
    if (!(std::fabs(spread * i) <= kMaxSpread))
        FailToGenerate("the volatility spreads the rates of the step from " + DayText(step.StartDate) +
                       " too far apart to be valued (check the Volatility)");
    m_Weights.resize(static_cast<size_t>(count));
    double* w = m_Weights.data();
    const double top = std::exp(spread * i) * dt;
    ExponentialRow(-2.0 * spread, 0, 0, count, w);
    for (int32_t j = 0; j < count; ++j)
        w[j] = top * w[j];
    // f(U) = sum q_j / (1 + U w_j) - P falls and is convex in U: Newton's method from
    // below the root climbs to it, from above it steps below it once and then climbs.
    auto f = [&](double u, double* slope) {
        double sum = 0.0;
        double d = 0.0;
        for (int32_t j = 0; j < count; ++j) {
            const double g = 1.0 / (1.0 + u * w[j]);
            sum += q[j] * g;
            d += q[j] * w[j] * g * g;
        }
        if (slope)
            *slope = -d;
        return sum - p;
    };
    double u = guess > 0.0 && std::isfinite(guess) ? guess : step.Median;
    double previous = 0.0;
    for (int32_t iteration = 0; iteration < 50 && u > 0.0 && std::isfinite(u); ++iteration) {
        double slope = 0.0;
        const double residual = f(u, &slope);
        if (!(slope < 0.0) || !std::isfinite(residual))
            break;
        const double move = -residual / slope;
        const double next = u + move;
        if (!(next > 0.0) || !std::isfinite(next))
            break;
        // Quadratic convergence: a move this small leaves the root to round-off, and a
        // small move that no longer shrinks is the sum's own rounding.
        const double size = std::fabs(move);
        if (size <= 1e-12 * next || residual == 0.0 || (iteration > 0 && size < 1e-9 * next && size > 0.5 * previous))
            return next;
        previous = size;
        u = next;
    }
    // Newton strayed: the root lies between 0, where the sum is the state prices' total,
    // and a median high enough to price the step's zero bond below its target.
    double sum = 0.0;
    for (int32_t j = 0; j < count; ++j)
        sum += q[j];
    if (!(sum > p))
        FailForward(step);
    double high = std::max(step.Median, 1e-4);
    for (int32_t k = 0; k < 200 && f(high, nullptr) > 0.0; ++k)
        high *= 2.0;
    return qvshared::SolveBracketed([&](double x) { return f(x, nullptr); }, 0.0, high,
                                    qvshared::TSolveFailure {kGenerateFailure, GetSource()}, 1e-12);
}

// ---------------------------------------------------------------------------------------

CBlackDermanToyIROTreeModel::CBlackDermanToyIROTreeModel(const IIROValuerPtr& valuer)
    : CBlackDermanToyModelBase(valuer, kModel0Source)
{
}

void CBlackDermanToyIROTreeModel::OnFirstStep(CIROTreeStep& base)
{
    CIROBinomialTreeStep& step = static_cast<CIROBinomialTreeStep&>(base);
    SetStepTerms(step);
    step.Volatility = VolatilityAt(m_Start.GetSerial());
}

void CBlackDermanToyIROTreeModel::OnStepCreated(int32_t, CIROTreeStep& base)
{
    CIROBinomialTreeStep& step = static_cast<CIROBinomialTreeStep&>(base);
    SetStepTerms(step);
    step.Volatility = VolatilityAt(step.EndDate);
}

void CBlackDermanToyIROTreeModel::OnRootNode(CIROTreeNode& root)
{
    const CIROBinomialTreeStep& step0 = m_Tree->GetStep(0);
    root.Q = 1.0;
    root.Rate = step0.Median;
    root.DiscountFactor = 1.0 / (1.0 + step0.Median * step0.Dt);
}

void CBlackDermanToyIROTreeModel::OnNode(CIROTreeNode& base, int32_t i)
{
    CIROBinomialTreeNode& node = static_cast<CIROBinomialTreeNode&>(base);
    node.Q = StatePrice(node, i);
}

void CBlackDermanToyIROTreeModel::OnStepComplete(int32_t i, CIROTreeStep& base)
{
    if (i == 0)
        return;
    CIROBinomialTreeStep& step = static_cast<CIROBinomialTreeStep&>(base);
    CIROBinomialTreeNode* nodes = m_Tree->Nodes(i);
    const int32_t count = step.NodeCount;
    m_Q.resize(static_cast<size_t>(count));
    for (int32_t j = 0; j < count; ++j)
        m_Q[static_cast<size_t>(j)] = nodes[j].Q;
    const double spread = step.Volatility * LevelScale();
    if (IsLastStep(i)) {
        SetUnfittedRates(step, spread);
        return;
    }
    const double u = SolveMedian(m_Q.data(), i, spread, step, m_Tree->GetStep(i - 1).Median);
    step.Median = u;
    for (int32_t j = 0; j < count; ++j) {
        const double r = u * m_Weights[static_cast<size_t>(j)] / step.Dt;
        nodes[j].Rate = r;
        nodes[j].DiscountFactor = 1.0 / (1.0 + r * step.Dt);
    }
}

// ---------------------------------------------------------------------------------------

CBlackDermanToy2IROTreeModel::CBlackDermanToy2IROTreeModel(const IIROValuerPtr& valuer)
    : CBlackDermanToyModelBase(valuer, kModel1Source), m_SqrtDt0(0.0), m_D0(0.0), m_Growth(0.0)
{
}

void CBlackDermanToy2IROTreeModel::OnFirstStep(CIROTreeStep& base)
{
    CIROBinomialTreeStep& step = static_cast<CIROBinomialTreeStep&>(base);
    SetStepTerms(step);
    step.Volatility = VolatilityAt(step.EndDate);
    step.Pu = 1.0;
    step.Pd = 1.0;
    m_SqrtDt0 = LevelScale();
    m_D0 = 1.0 / (1.0 + step.Median * step.Dt);
    m_Growth = 1.0 + step.Median * step.Dt;
}

void CBlackDermanToy2IROTreeModel::OnStepCreated(int32_t i, CIROTreeStep& base)
{
    CIROBinomialTreeStep& step = static_cast<CIROBinomialTreeStep&>(base);
    SetStepTerms(step);
    const double sigma = VolatilityAt(step.EndDate);
    step.Volatility = sigma;
    if (IsLastStep(i))
        return;
    if (!(sigma > 0.0) || !std::isfinite(sigma))
        FailToGenerate("the yield volatility at " + DayText(step.EndDate) + " is not a number above 0");
    // The up node's price Pu of the zero bond, with the down node's Pu^c, c = e^(-2 sigma
    // sqrt(dt)) (the first step's yields a spread apart, dt the spread's length), averages
    // over the first step's chances to the bond's price one step on: p Pu + (1 - p) Pu^c =
    // (1 + f_0 dt_0) P. The left side rises from 0, above the right side by Pu = right / p.
    const double c = std::exp(-2.0 * sigma * m_SqrtDt0);
    const double up = m_Tree->GetStep(0).UpProbability;
    const double target = m_Growth * step.P;
    const double x = qvshared::SolveBracketed([&](double v) { return up * v + (1.0 - up) * std::pow(v, c) - target; },
                                              0.0, target / up,
                                              qvshared::TSolveFailure {kGenerateFailure, GetSource()}, 1e-15);
    step.Pu = x;
    step.Pd = std::pow(x, c);
}

void CBlackDermanToy2IROTreeModel::OnBuildEnd(CIROTree&)
{
    CIROBinomialTreeStep& step0 = m_Tree->GetStep(0);
    CIROBinomialTreeNode& root = m_Tree->Node(0);
    root.Q = 1.0;
    root.Qu = 1.0;
    root.Qd = 1.0;
    root.Rate = step0.Median;
    root.DiscountFactor = m_D0;
    for (int32_t i = 1; i < m_Tree->GetStepCount(); ++i) {
        CIROBinomialTreeNode* nodes = m_Tree->Nodes(i);
        for (int32_t j = 0; j <= i; ++j)
            nodes[j].Q = StatePrice(nodes[j], i);
        // The state prices of step i seen from the up and down nodes of step 1, kept on the
        // nodes of step i - 1: Qu on node n is node n's, Qd on node n is node n + 1's.
        if (i >= 2) {
            CIROBinomialTreeNode* prev = m_Tree->Nodes(i - 1);
            const double up = m_Tree->GetStep(i - 1).UpProbability;
            for (int32_t n = 0; n < i; ++n) {
                CIROBinomialTreeNode& p = prev[n];
                const bool hasA = p.ParentA != kNoLink;
                const bool hasB = p.ParentB != kNoLink;
                const double dfUpper = hasB ? prev[n - 1].DiscountFactor : 0.0;
                const double dfLower = hasA ? prev[n + 1].DiscountFactor : 0.0;
                const double quA = hasA ? m_Tree->Node(p.ParentA).Qu : 0.0;
                const double qdA = hasA ? m_Tree->Node(p.ParentA).Qd : 0.0;
                const double quB = hasB ? m_Tree->Node(p.ParentB).Qu : 0.0;
                const double qdB = hasB ? m_Tree->Node(p.ParentB).Qd : 0.0;
                p.Qu = (1.0 - up) * dfUpper * quB + up * p.DiscountFactor * quA;
                p.Qd = up * dfLower * qdA + (1.0 - up) * p.DiscountFactor * qdB;
            }
        }
        if (IsLastStep(i))
            SetUnfittedRates(m_Tree->GetStep(i), m_Tree->GetStep(i - 1).Volatility * LevelScale());
        else
            FitStep(i);
    }
}

void CBlackDermanToy2IROTreeModel::FitStep(int32_t i)
{
    CIROBinomialTreeStep& step = m_Tree->GetStep(i);
    const CIROBinomialTreeStep& prevStep = m_Tree->GetStep(i - 1);
    const CIROBinomialTreeNode* prev = m_Tree->Nodes(i - 1);
    CIROBinomialTreeNode* nodes = m_Tree->Nodes(i);
    m_Q.resize(static_cast<size_t>(i) + 1);
    for (int32_t j = 0; j <= i; ++j)
        m_Q[static_cast<size_t>(j)] = nodes[j].Q;
    const double scale = LevelScale();
    const double dt = step.Dt;
    // For a volatility, the median that fits the curve; then the price from the up node
    // (its nodes 0 .. i - 1 of the step) less its target. Once the curve is fitted, the up
    // node's price meeting Pu is the down node's meeting Pd.
    double median = prevStep.Median;
    auto upGap = [&](double sigma) {
        median = SolveMedian(m_Q.data(), i, sigma * scale, step, median);
        const double* w = m_Weights.data();
        double su = 0.0;
        for (int32_t n = 0; n < i; ++n)
            su += prev[n].Qu / (1.0 + median * w[n]);
        return su - step.Pu;
    };
    // A bracket about the previous step's volatility, widened both ways, up to a
    // volatility that spreads the step's rates over e^(+-kMaxSpread) about the median: a
    // wider one only ever means the curve cannot be met.
    const double start = i > 1 ? prevStep.Volatility : step.Volatility;
    const double ceiling = kMaxSpread / (scale * i) * (1.0 - 1e-12);
    double hi = std::min(start * 1.25, ceiling);
    double lo = hi / 1.5625;
    double gLo = upGap(lo);
    double gHi = upGap(hi);
    const double floor = lo * 1e-6;
    while (gLo * gHi > 0.0 && (lo > floor || hi < ceiling)) {
        if (lo > floor && (hi >= ceiling || std::fabs(gLo) < std::fabs(gHi))) {
            lo = std::max(lo / 4.0, floor);
            gLo = upGap(lo);
        } else {
            hi = std::min(hi * 4.0, ceiling);
            gHi = upGap(hi);
        }
    }
    if (!(gLo * gHi <= 0.0) || !std::isfinite(gLo) || !std::isfinite(gHi))
        FailToGenerate("no short-rate volatility meets the yield volatility of " + NumberText(step.Volatility) +
                       " at " + DayText(step.EndDate) +
                       (std::fabs(gLo) < std::fabs(gHi) ? " (the volatility curve falls too steeply before it)"
                                                        : " (it is higher than the lattice can give)"));
    const double sigma = qvshared::SolveBracketed(upGap, lo, hi, gLo, gHi,
                                                  qvshared::TSolveFailure {kGenerateFailure, GetSource()}, 1e-12);
    const double u = SolveMedian(m_Q.data(), i, sigma * scale, step, median);
    step.Median = u;
    step.Volatility = sigma;
    for (int32_t j = 0; j <= i; ++j) {
        const double r = u * m_Weights[static_cast<size_t>(j)] / dt;
        nodes[j].Rate = r;
        nodes[j].DiscountFactor = 1.0 / (1.0 + r * dt);
    }
}

} // namespace korrint
