#include "trees/BinomialModels.h"

#include <cmath>

#include <tovic/TamberError.h>

#include "core/Option.h"

namespace {

const char kModel0Source[] = "BlackDermanToyIROTreeModel";
const char kModel1Source[] = "BlackDermanToy2IROTreeModel";
const char kGenerateFailure[] = "Error - unable to generate the interest rate lattice";
const double kBump = 0.000001;
const double kTolerance = 1e-11;

} // namespace

CBlackDermanToyModelBase::CBlackDermanToyModelBase(const IIROValuerPtr& valuer, const char* source)
    : IIROTreeModel(valuer, source), m_Tree(nullptr), m_Dt(0.0), m_Dtd(0.0)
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
    const int32_t maturity = tree.GetUnderlying().MaturityDate();
    if (maturity <= tree.GetStartDate())
        throw CInvalidParameterError("Error - the underlying instrument matures on or before the valuation date",
                                     GetSource());
    m_Dt = (maturity - tree.GetStartDate()) / 365.0 / (m_Tree->GetStepCount() - 1);
    m_Dtd = m_Dt * 365.0;
}

double CBlackDermanToyModelBase::StepDate(int32_t k) const { return m_Start.GetSerial() + RoundTreeDays(k * m_Dtd); }

double CBlackDermanToyModelBase::StepRate(int32_t i) const
{
    const double r = m_ZeroCurve->Rate(CTamberDate(StepDate(i + 1)));
    return (std::pow(1.0 + r, m_Dt) - 1.0) / m_Dt;
}

void CBlackDermanToyModelBase::SetStepTerms(CIROBinomialTreeStep& step, int32_t i) const
{
    step.StartDate = StepDate(i);
    step.EndDate = StepDate(i + 1);
    step.Dt = m_Dt;
    step.Median = StepRate(i);
    step.P = std::pow(1.0 + step.Median * m_Dt, -(i + 1.0));
}

double CBlackDermanToyModelBase::VolatilityAt(double serial) const { return m_Volatility->Rate(CTamberDate(serial)); }

void CBlackDermanToyModelBase::FailToGenerate() const { throw CFailedToConverge(kGenerateFailure, GetSource()); }

// ---------------------------------------------------------------------------------------

CBlackDermanToyIROTreeModel::CBlackDermanToyIROTreeModel(const IIROValuerPtr& valuer)
    : CBlackDermanToyModelBase(valuer, kModel0Source)
{
}

void CBlackDermanToyIROTreeModel::OnFirstStep(CIROTreeStep& base)
{
    CIROBinomialTreeStep& step = static_cast<CIROBinomialTreeStep&>(base);
    SetStepTerms(step, 0);
    step.Volatility = VolatilityAt(m_Start.GetSerial());
}

void CBlackDermanToyIROTreeModel::OnStepCreated(int32_t i, CIROTreeStep& base)
{
    CIROBinomialTreeStep& step = static_cast<CIROBinomialTreeStep&>(base);
    SetStepTerms(step, i);
    step.Volatility = VolatilityAt(StepDate(i + 1));
}

void CBlackDermanToyIROTreeModel::OnRootNode(CIROTreeNode& root)
{
    const CIROBinomialTreeStep& step0 = m_Tree->GetStep(0);
    root.Q = 1.0;
    root.Rate = step0.Median;
    root.DiscountFactor = 1.0 / (1.0 + step0.Median * m_Dt);
}

void CBlackDermanToyIROTreeModel::OnNode(CIROTreeNode& base, int32_t)
{
    CIROBinomialTreeNode& node = static_cast<CIROBinomialTreeNode&>(base);
    double q = 0.0;
    if (node.ParentA != kNoLink) {
        const CIROBinomialTreeNode& a = m_Tree->Node(node.ParentA);
        q += 0.5 * a.Q * a.DiscountFactor;
    }
    if (node.ParentB != kNoLink) {
        const CIROBinomialTreeNode& b = m_Tree->Node(node.ParentB);
        q += 0.5 * b.Q * b.DiscountFactor;
    }
    node.Q = q;
}

void CBlackDermanToyIROTreeModel::OnStepComplete(int32_t i, CIROTreeStep& base)
{
    if (i == 0)
        return;
    CIROBinomialTreeStep& step = static_cast<CIROBinomialTreeStep&>(base);
    CIROBinomialTreeNode* nodes = m_Tree->Nodes(i);
    const int32_t count = step.NodeCount;
    const double spread = step.Volatility * std::sqrt(m_Dt);
    m_Spread.resize(static_cast<size_t>(count));
    for (int32_t j = 0; j < count; ++j)
        m_Spread[static_cast<size_t>(j)] = std::exp(spread * (i - 2 * j));
    auto price = [&](double u) {
        double sum = 0.0;
        for (int32_t j = 0; j < count; ++j)
            sum += nodes[j].Q / (1.0 + u * m_Spread[static_cast<size_t>(j)] * m_Dt);
        return sum;
    };
    double u = m_Tree->GetStep(i - 1).Median;
    bool found = false;
    for (int32_t iteration = 0; iteration < 20 && !found; ++iteration) {
        const double sum = price(u);
        const double slope = (price(u + kBump) - sum) / kBump;
        const double move = (step.P - sum) / slope;
        u += move;
        if (!(u >= 0.0) || !std::isfinite(move))
            FailToGenerate();
        found = std::fabs(move) < kTolerance;
    }
    if (!found)
        FailToGenerate();
    step.Median = u;
    for (int32_t j = 0; j < count; ++j) {
        const double r = u * m_Spread[static_cast<size_t>(j)];
        nodes[j].Rate = r;
        nodes[j].DiscountFactor = 1.0 / (1.0 + r * m_Dt);
    }
}

// ---------------------------------------------------------------------------------------

CBlackDermanToy2IROTreeModel::CBlackDermanToy2IROTreeModel(const IIROValuerPtr& valuer)
    : CBlackDermanToyModelBase(valuer, kModel1Source), m_SqrtDt(0.0), m_D0(0.0), m_TwiceGrowth(0.0)
{
}

void CBlackDermanToy2IROTreeModel::OnFirstStep(CIROTreeStep& base)
{
    CIROBinomialTreeStep& step = static_cast<CIROBinomialTreeStep&>(base);
    SetStepTerms(step, 0);
    step.Volatility = VolatilityAt(StepDate(1));
    step.Pu = 1.0;
    step.Pd = 1.0;
    m_SqrtDt = std::sqrt(m_Dt);
    m_D0 = 1.0 / (1.0 + step.Median * m_Dt);
    m_TwiceGrowth = 2.0 * (1.0 + step.Median * m_Dt);
}

void CBlackDermanToy2IROTreeModel::OnStepCreated(int32_t i, CIROTreeStep& base)
{
    CIROBinomialTreeStep& step = static_cast<CIROBinomialTreeStep&>(base);
    SetStepTerms(step, i);
    const double sigma = VolatilityAt(StepDate(i + 1));
    step.Volatility = sigma;
    // The up node's price Pu of the zero bond, with the down node's Pu^c, c = e^(-2 sigma
    // sqrt(dt)), averages to the bond's price one step on: Pu + Pu^c = 2 (1 + f_0 dt) P_i.
    const double c = std::exp(-2.0 * sigma * m_SqrtDt);
    const double target = m_TwiceGrowth * step.P;
    auto h = [&](double x) { return x + std::pow(x, c) - target; };
    double x = m_D0;
    bool found = false;
    for (int32_t iteration = 0; iteration < 19 && !found; ++iteration) {
        const double hx = h(x);
        const double slope = (h(x + kBump) - hx) / kBump;
        const double move = -hx / slope;
        x += move;
        if (!(x >= 0.0) || !std::isfinite(move))
            FailToGenerate();
        found = std::fabs(move) < kTolerance;
    }
    if (!found)
        FailToGenerate();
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
        for (int32_t j = 0; j <= i; ++j) {
            CIROBinomialTreeNode& node = nodes[j];
            double q = 0.0;
            if (node.ParentA != kNoLink)
                q += 0.5 * m_Tree->Node(node.ParentA).Q * m_Tree->Node(node.ParentA).DiscountFactor;
            if (node.ParentB != kNoLink)
                q += 0.5 * m_Tree->Node(node.ParentB).Q * m_Tree->Node(node.ParentB).DiscountFactor;
            node.Q = q;
        }
        // The state prices of step i seen from the up and down nodes of step 1, kept on the
        // nodes of step i - 1: Qu on node n is node n's, Qd on node n is node n + 1's.
        if (i >= 2) {
            CIROBinomialTreeNode* prev = m_Tree->Nodes(i - 1);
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
                p.Qu = 0.5 * dfUpper * quB + 0.5 * p.DiscountFactor * quA;
                p.Qd = 0.5 * dfLower * qdA + 0.5 * p.DiscountFactor * qdB;
            }
        }
        FitStep(i);
    }
}

void CBlackDermanToy2IROTreeModel::FitStep(int32_t i)
{
    CIROBinomialTreeStep& step = m_Tree->GetStep(i);
    const CIROBinomialTreeStep& prevStep = m_Tree->GetStep(i - 1);
    const CIROBinomialTreeNode* prev = m_Tree->Nodes(i - 1);
    const int32_t count = i; // nodes of step i - 1
    // Su: the step's nodes 0 .. i - 1 priced from the up node; Sd: nodes 1 .. i from the
    // down node.
    auto sums = [&](double u, double sigma, double& su, double& sd) {
        su = 0.0;
        sd = 0.0;
        const double spread = sigma * m_SqrtDt;
        for (int32_t n = 0; n < count; ++n) {
            su += prev[n].Qu / (1.0 + u * std::exp(spread * (i - 2 * n)) * m_Dt);
            sd += prev[n].Qd / (1.0 + u * std::exp(spread * (i - 2 - 2 * n)) * m_Dt);
        }
    };
    double u = prevStep.Median;
    double sigma = prevStep.Volatility;
    bool fitted = false;
    for (int32_t iteration = 0; iteration < 20 && !fitted; ++iteration) {
        double su = 0.0;
        double sd = 0.0;
        sums(u, sigma, su, sd);
        const double eu = step.Pu - su;
        const double ed = step.Pd - sd;
        if (std::fabs(eu) + std::fabs(ed) < kTolerance) {
            fitted = true;
            break;
        }
        double suU = 0.0, sdU = 0.0, suS = 0.0, sdS = 0.0;
        sums(u + kBump, sigma, suU, sdU);
        sums(u, sigma + kBump, suS, sdS);
        const double a11 = (suU - su) / kBump;
        const double a12 = (suS - su) / kBump;
        const double a21 = (sdU - sd) / kBump;
        const double a22 = (sdS - sd) / kBump;
        const double det = a11 * a22 - a12 * a21;
        // A singular Jacobian gives no move: the fit has failed, not converged.
        if (det == 0.0 || !std::isfinite(det))
            FailToGenerate();
        const double du = (eu * a22 - a12 * ed) / det;
        const double ds = (a11 * ed - a21 * eu) / det;
        if (!std::isfinite(du) || !std::isfinite(ds))
            FailToGenerate();
        if (std::fabs(du) + std::fabs(ds) < kTolerance) {
            fitted = true;
            break;
        }
        u += du;
        sigma += ds;
        if (!(u > 0.0) || !(sigma > 0.0))
            FailToGenerate();
    }
    // Keeping the step's first guesses after a failed search would price on a lattice
    // that fits neither the curve nor the volatilities.
    if (!fitted)
        FailToGenerate();
    step.Median = u;
    step.Volatility = sigma;
    CIROBinomialTreeNode* nodes = m_Tree->Nodes(i);
    const double spread = sigma * m_SqrtDt;
    for (int32_t j = 0; j <= i; ++j) {
        const double r = u * std::exp(spread * (i - 2 * j));
        nodes[j].Rate = r;
        nodes[j].DiscountFactor = 1.0 / (1.0 + r * m_Dt);
    }
}
