#include "trees/Lattice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include <sys/mman.h>

#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include <tovic/ZeroCurve.h>

#include "core/Option.h"
#include "trees/TreeModel.h"

namespace {

const char kTreeSource[] = "IROTree";
const char kBinomialSource[] = "IROBinomialTree";
const char kTrinomialSource[] = "IROTrinomialTree";

// Indices into a lattice's node vector are 32-bit.
constexpr int64_t kMaxNodes = std::numeric_limits<int32_t>::max();

const IInstrument& UnderlyingOf(const IOption* option)
{
    if (!option)
        throw CInvalidParameterError("Error - the Option pointer cannot be null", kTreeSource);
    const IInstrument* underlying = option->GetUnderlying().get();
    if (!underlying)
        throw CInvalidParameterError("Error - the Option pointer cannot be null", kTreeSource);
    return *underlying;
}

CTamberDate DateOf(double serial) { return CTamberDate(serial); }

[[noreturn]] void RefuseTooLarge(const char* source)
{
    throw CInvalidParameterError("Error - the lattice would hold more nodes than can be valued: reduce the number of "
                                 "steps",
                                 source);
}

} // namespace

// ---------------------------------------------------------------------------------------

void* AllocateNodeStorage(size_t bytes)
{
    // A huge page is 2 MB; below a few of them the small pages cost little.
    constexpr size_t kHugePage = size_t(2) << 20;
    const bool huge = bytes >= 4 * kHugePage;
    const size_t alignment = huge ? kHugePage : 64;
    const size_t size = (bytes + alignment - 1) / alignment * alignment;
    void* p = nullptr;
    if (posix_memalign(&p, alignment, size) != 0 || !p)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    if (huge)
        madvise(p, size, MADV_HUGEPAGE); // advice only: small pages serve as well
#endif
    return p;
}

void FreeNodeStorage(void* p) noexcept { std::free(p); }

// ---------------------------------------------------------------------------------------

CIROTree::CIROTree(const CTamberDate& startDate, int32_t stepsPerPeriod, const boost::shared_ptr<IRate>& zeroCurve,
                   const boost::shared_ptr<IRate>& volatility, const IOption* option, IIROTreeModel* model)
    : m_StartDate(static_cast<int32_t>(std::trunc(startDate.GetSerial()))), m_StepsPerPeriod(stepsPerPeriod),
      m_ZeroCurve(zeroCurve), m_Volatility(volatility), m_Option(option), m_Model(model),
      m_Underlying(UnderlyingOf(option), kTreeSource)
{
    if (!volatility)
        throw CInvalidParameterError("Error - the volatility pointer cannot be null", kTreeSource);
    if (!zeroCurve)
        throw CInvalidParameterError("Error - the Zero Curve pointer cannot be null", kTreeSource);
    if (stepsPerPeriod <= 0)
        throw CInvalidParameterError("Error - the number of steps must be greater than zero", kTreeSource);
    if (!model)
        throw CInvalidParameterError("Error - the Model pointer cannot be null", kTreeSource);
}

CIROTree::~CIROTree() { }

void CIROTree::SetStepsPerPeriod(int32_t n)
{
    if (n <= 0)
        throw CInvalidParameterError("Error - the number of steps must be greater than zero", kTreeSource);
    m_StepsPerPeriod = n;
    Build(*m_Model);
}

void CIROTree::CollectTreePayments(std::vector<TTreeDatePair>& out) const
{
    m_Underlying.CollectPayments(m_StartDate, out);
}

void CIROTree::CheckStep(int32_t step, int32_t count) const
{
    if (step < 0 || step >= count)
        throw CInvalidIndexError(kTreeSource);
}

// ---------------------------------------------------------------------------------------

CIROBinomialTree::CIROBinomialTree(const CTamberDate& startDate, int32_t stepsPerPeriod,
                                   const boost::shared_ptr<IRate>& zeroCurve,
                                   const boost::shared_ptr<IRate>& volatility, const IOption* option,
                                   IIROTreeModel* model)
    : CSteppedTree(startDate, stepsPerPeriod, zeroCurve, volatility, option, model), m_StepCount(0)
{
}

void CIROBinomialTree::TakeStorage(CIROTree& previous)
{
    if (CIROBinomialTree* other = dynamic_cast<CIROBinomialTree*>(&previous)) {
        m_Steps.swap(other->m_Steps);
        m_Nodes.swap(other->m_Nodes);
        m_Steps.clear();
        m_Nodes.clear();
        other->m_StepCount = 0;
        other->m_Steps.clear();
        other->m_Nodes.clear();
    }
}

void CIROBinomialTree::Build(IIROTreeModel& model)
{
    m_Model = &model;
    std::vector<TTreeDatePair> payments;
    CollectTreePayments(payments);
    if (payments.empty())
        throw CInvalidParameterError("Error - the underlying instrument makes no payment after the valuation date",
                                     kBinomialSource);
    const int64_t n = static_cast<int64_t>(m_StepsPerPeriod) * static_cast<int64_t>(payments.size()) + 1;
    if (n > kMaxNodes || n * (n + 1) / 2 > kMaxNodes)
        RefuseTooLarge(kBinomialSource);
    m_StepCount = static_cast<int32_t>(n);
    m_Steps.clear();
    m_Nodes.clear();
    m_Steps.reserve(static_cast<size_t>(n));
    m_Nodes.reserve(static_cast<size_t>(n * (n + 1) / 2));

    model.OnBuildStart(*this);

    m_Steps.emplace_back();
    CIROBinomialTreeStep& step0 = m_Steps.back();
    step0.Index = 0;
    step0.FirstNode = 0;
    step0.NodeCount = 1;
    m_Nodes.emplace_back();
    model.OnFirstStep(step0);
    model.OnRootNode(m_Nodes[0]);
    model.OnStepComplete(0, step0);

    for (int32_t i = 1; i < m_StepCount; ++i) {
        const int32_t parentFirst = m_Steps.back().FirstNode;
        m_Steps.emplace_back();
        CIROBinomialTreeStep& step = m_Steps.back();
        step.Index = i;
        step.FirstNode = static_cast<int32_t>(m_Nodes.size());
        step.NodeCount = i + 1;
        model.OnStepCreated(i, step);
        for (int32_t j = 0; j <= i; ++j) {
            const int32_t index = static_cast<int32_t>(m_Nodes.size());
            m_Nodes.emplace_back();
            CIROBinomialTreeNode& node = m_Nodes.back();
            if (j < i) {
                node.ParentA = parentFirst + j;
                m_Nodes[static_cast<size_t>(node.ParentA)].Up = index;
            }
            if (j > 0) {
                node.ParentB = parentFirst + j - 1;
                m_Nodes[static_cast<size_t>(node.ParentB)].Down = index;
            }
            model.OnNode(node, i);
        }
        model.OnStepComplete(i, step);
    }
    model.OnBuildEnd(*this);
    m_StepCount = static_cast<int32_t>(m_Steps.size());
}

// ---------------------------------------------------------------------------------------

CIROTrinomialTree::CIROTrinomialTree(const CTamberDate& startDate, int32_t stepsPerPeriod,
                                     const boost::shared_ptr<IRate>& zeroCurve,
                                     const boost::shared_ptr<IRate>& volatility, const IOption* option,
                                     IIROTreeModel* model)
    : CSteppedTree(startDate, stepsPerPeriod, zeroCurve, volatility, option, model),
      m_Curve(dynamic_cast<const CZeroCurve*>(zeroCurve.get())), m_FirstSegmentIndex(0)
{
    if (!m_Curve)
        throw CPointerConversionFailure("Error - the trinomial tree requires a zero curve (a range of dates and "
                                        "rates), not a single rate",
                                        kTrinomialSource);
}

void CIROTrinomialTree::TakeStorage(CIROTree& previous)
{
    if (CIROTrinomialTree* other = dynamic_cast<CIROTrinomialTree*>(&previous)) {
        m_Steps.swap(other->m_Steps);
        m_Nodes.swap(other->m_Nodes);
        m_Dates.swap(other->m_Dates);
        m_Underlyings.swap(other->m_Underlyings);
        m_OptionValues.swap(other->m_OptionValues);
        m_Steps.clear();
        m_Nodes.clear();
        m_Dates.clear();
        m_Underlyings.clear();
        m_OptionValues.clear();
        other->m_Steps.clear();
        other->m_Nodes.clear();
        other->m_Dates.clear();
        other->m_Underlyings.clear();
        other->m_OptionValues.clear();
        m_RowWidth = 0;
        other->m_RowWidth = 0;
    }
}

void CIROTrinomialTree::Build(IIROTreeModel& treeModel)
{
    IIROTrinomialTreeModel* model = dynamic_cast<IIROTrinomialTreeModel*>(&treeModel);
    if (!model)
        throw CInvalidParameterError("Error - the trinomial tree requires a trinomial tree model to price correctly",
                                     kTrinomialSource);
    m_Model = &treeModel;
    m_Steps.clear();
    m_Nodes.clear();
    m_Dates.clear();
    m_Underlyings.clear();
    m_OptionValues.clear();
    m_RowWidth = 0;
    m_FirstSegmentIndex = 0;

    PrepareExerciseStyle();
    model->OnBuildStart(*this);
    CollectTreeDates();
    if (!m_Dates.empty())
        BuildTrinomialSteps(*model);
    // The models read step 1 from the first step on: without it there is nothing to value.
    if (m_Steps.size() < 2)
        throw CInvalidParameterError("Error - the option has expired: its expiry date is on or before the valuation "
                                     "date",
                                     kTrinomialSource);
    BuildTrinomialNodes(*model);
    model->OnBuildEnd(*this);
}

void CIROTrinomialTree::PrepareExerciseStyle()
{
    m_ExerciseStyle = m_Option->GetExerciseStyle()->Clone();
    const CBermudanExercise* bermudan = dynamic_cast<const CBermudanExercise*>(m_ExerciseStyle.get());
    if (!bermudan || bermudan->GetDateCount() == 0 || !m_Underlying.Convention())
        return;
    const int32_t start = static_cast<int32_t>(std::trunc(bermudan->GetStartDate().GetSerial()));
    const int32_t expiry = static_cast<int32_t>(std::trunc(bermudan->GetExpiryDate().GetSerial()));
    std::vector<std::pair<CTamberDate, double>> moved;
    for (const std::pair<CTamberDate, double>& d : bermudan->GetDates()) {
        const int32_t date = static_cast<int32_t>(std::trunc(d.first.GetSerial()));
        if (date >= start && date <= expiry)
            moved.emplace_back(DateOf(m_Underlying.Adjust(date)), d.second);
    }
    m_ExerciseStyle.reset(new CBermudanExercise(bermudan->GetStartDate(), bermudan->GetExpiryDate(), moved));
}

void CIROTrinomialTree::CollectTreeDates()
{
    CollectTreePayments(m_Dates);
    std::sort(m_Dates.begin(), m_Dates.end());
    m_Dates.erase(std::unique(m_Dates.begin(), m_Dates.end()), m_Dates.end());
    const size_t payments = m_Dates.size();
    std::vector<TTreeDatePair> more;
    if (const CBermudanExercise* bermudan = dynamic_cast<const CBermudanExercise*>(m_ExerciseStyle.get())) {
        for (const std::pair<CTamberDate, double>& d : bermudan->GetDates()) {
            const int32_t e = static_cast<int32_t>(std::trunc(d.first.GetSerial()));
            // Not when it already is the payment date of a payment pair.
            const bool paid = std::any_of(m_Dates.begin(), m_Dates.begin() + static_cast<std::ptrdiff_t>(payments),
                                          [e](const TTreeDatePair& p) { return p.Actual == e; });
            if (!paid)
                more.push_back(TTreeDatePair {e, m_Underlying.Adjust(e)});
        }
    }
    const int32_t expiry = static_cast<int32_t>(std::trunc(m_ExerciseStyle->GetExpiryDate().GetSerial()));
    const int32_t movedExpiry = m_Underlying.Adjust(expiry);
    more.push_back(TTreeDatePair {expiry, movedExpiry});
    // An expiry the convention moves backwards still gets a step on the expiry date
    // itself, so that the lattice never ends before the option can be exercised.
    if (movedExpiry < expiry)
        more.push_back(TTreeDatePair {expiry, expiry});
    m_Dates.insert(m_Dates.end(), more.begin(), more.end());
    std::sort(m_Dates.begin(), m_Dates.end());
    m_Dates.erase(std::unique(m_Dates.begin(), m_Dates.end()), m_Dates.end());
}

void CIROTrinomialTree::SetStepFigures(IIROTrinomialTreeModel& model, CIROTrinomialTreeStep& step)
{
    const CTamberDate end = DateOf(step.EndDate);
    step.Dx = model.GetSpaceStep(end, step.Dt);
    step.P = m_Curve->DiscountFactor(end);
    step.Exercisable = m_ExerciseStyle->CanExercise(end);
}

void CIROTrinomialTree::AddTrinomialSegment(IIROTrinomialTreeModel& model, int32_t from, int32_t to, int32_t steps)
{
    // Whole days a step, the days that do not divide spread over the segment's later
    // steps: 10 days in 3 steps are 3, 3 and 4, and 181 days in 100 steps 1 or 2 days
    // each rather than 99 single days and one of 82.
    const int64_t days = to - from;
    for (int32_t s = 0; s < steps; ++s) {
        CIROTrinomialTreeStep step;
        step.Index = static_cast<int32_t>(m_Steps.size());
        step.Previous = step.Index - 1;
        step.StartDate = static_cast<double>(from + days * s / steps);
        step.EndDate = static_cast<double>(from + days * (s + 1) / steps);
        step.Dt = (step.EndDate - step.StartDate) / 365.0;
        SetStepFigures(model, step);
        m_Steps.back().Next = step.Index;
        m_Steps.push_back(step);
    }
}

void CIROTrinomialTree::BuildTrinomialSteps(IIROTrinomialTreeModel& model)
{
    // Every segment has at most the steps per period and at least a day a step.
    int64_t lastActual = m_StartDate;
    for (const TTreeDatePair& pair : m_Dates)
        lastActual = std::max<int64_t>(lastActual, pair.Actual);
    if (m_Underlying.HasDatedDate())
        lastActual = std::max<int64_t>(lastActual, m_Underlying.DatedDate());
    const int64_t bySegments = static_cast<int64_t>(m_Dates.size() + 1) * m_StepsPerPeriod;
    m_Steps.reserve(static_cast<size_t>(std::min(bySegments, lastActual - m_StartDate) + 1));

    CIROTrinomialTreeStep step0;
    step0.StartDate = m_StartDate;
    step0.EndDate = m_StartDate;
    step0.P = m_Curve->DiscountFactor(DateOf(m_StartDate));
    m_Steps.push_back(step0);

    int32_t current = m_StartDate;
    const int32_t lastDate = static_cast<int32_t>(std::trunc(model.GetLastTreeDate().GetSerial()));
    bool segmentMade = false;
    if (m_Underlying.HasDatedDate() && m_Underlying.DatedDate() > m_StartDate) {
        const int32_t dated = m_Underlying.DatedDate();
        const int32_t gap = dated - m_StartDate;
        // The steps per period for every coupon period the forward start spans (the
        // first two payments a period apart), so that the first segment is as fine as
        // the rest of the lattice.
        int64_t k = m_StepsPerPeriod;
        if (m_Dates.size() >= 2) {
            const int32_t delta = m_Dates[1].Nominal - m_Dates[0].Nominal;
            if (delta > 0 && delta < gap)
                k *= static_cast<int64_t>(std::floor(static_cast<double>(gap) / delta + 0.5));
        }
        k = std::min<int64_t>(k, gap);
        AddTrinomialSegment(model, m_StartDate, dated, static_cast<int32_t>(k));
        m_FirstSegmentIndex = static_cast<int32_t>(m_Steps.size()) - 1;
        segmentMade = true;
        current = dated;
    }
    for (const TTreeDatePair& pair : m_Dates) {
        if (pair.Nominal > lastDate)
            break;
        if (pair.Actual - current <= 0)
            continue;
        AddTrinomialSegment(model, current, pair.Actual, std::min(pair.Actual - current, m_StepsPerPeriod));
        if (!segmentMade)
            m_FirstSegmentIndex = static_cast<int32_t>(m_Steps.size()) - 1;
        segmentMade = true;
        current = pair.Actual;
    }
}

int64_t CIROTrinomialTree::CountNodes(const IIROTrinomialTreeModel& model) const
{
    // The levels of a step follow from the previous step's extreme nodes (the middle
    // child's level grows with the factor), so the widths are known before any node.
    int64_t total = 1;
    int64_t jmax = 0;
    int64_t jmin = 0;
    for (size_t i = 1; i < m_Steps.size(); ++i) {
        const CIROTrinomialTreeStep& prev = m_Steps[i - 1];
        const CIROTrinomialTreeStep& cur = m_Steps[i];
        const double top = std::round(model.GetExpectedFactor(static_cast<double>(jmax) * prev.Dx, cur.Dt) / cur.Dx);
        const double bottom = std::round(model.GetExpectedFactor(static_cast<double>(jmin) * prev.Dx, cur.Dt) / cur.Dx);
        if (!std::isfinite(top) || !std::isfinite(bottom) || std::fabs(top) > 1e9 || std::fabs(bottom) > 1e9)
            throw CInvalidParameterError("Error - the trinomial tree cannot be built: its space step is not a "
                                         "positive number (check the Volatility)",
                                         kTrinomialSource);
        jmax = static_cast<int64_t>(RoundHalfAway(top)) + 1;
        jmin = static_cast<int64_t>(RoundHalfAway(bottom)) - 1;
        total += jmax - jmin + 1;
        if (jmax < jmin || total > kMaxNodes)
            RefuseTooLarge(kTrinomialSource);
    }
    return total;
}

void CIROTrinomialTree::BuildTrinomialNodes(IIROTrinomialTreeModel& model)
{
    m_Nodes.reserve(static_cast<size_t>(CountNodes(model)));

    CIROTrinomialTreeStep& step0 = m_Steps[0];
    step0.FirstNode = 0;
    step0.NodeCount = 1;
    model.OnFirstStep(step0);
    m_Nodes.emplace_back();
    model.OnRootNode(m_Nodes[0]);
    model.OnStepComplete(0, step0);

    for (size_t i = 1; i < m_Steps.size(); ++i) {
        CIROTrinomialTreeStep& step = m_Steps[i];
        const int32_t index = static_cast<int32_t>(i);
        model.OnStepCreated(index, step);
        const int64_t count = static_cast<int64_t>(step.JMax) - step.JMin + 1;
        if (count < 1 || static_cast<int64_t>(m_Nodes.size()) + count > kMaxNodes)
            RefuseTooLarge(kTrinomialSource);
        step.FirstNode = static_cast<int32_t>(m_Nodes.size());
        step.NodeCount = static_cast<int32_t>(count);
        // The model makes the step's nodes where they will stay (OnNode for each).
        model.OnStepNodes(index, step, m_Nodes.AppendUninitialized(static_cast<size_t>(count)));
        model.OnStepComplete(index, step);
        // Linked and calibrated while the two steps are still in the cache. A step's nodes
        // and levels depend only on the levels of the step before, never on a state price
        // or a rate, so this is what linking every step after the last node would give.
        LinkTrinomialStep(index);
        model.CalibrateStep(step);
    }
    // Two rows of the widest step for the valuers' values (a few kilobytes, kept in the
    // cache while the nodes stream past).
    m_RowWidth = 0;
    for (const CIROTrinomialTreeStep& step : m_Steps)
        m_RowWidth = std::max(m_RowWidth, static_cast<size_t>(step.NodeCount));
    m_Underlyings.resize(2 * m_RowWidth);
    m_OptionValues.resize(2 * m_RowWidth);
}

void CIROTrinomialTree::LinkTrinomialStep(int32_t i)
{
    const CIROTrinomialTreeStep& parents = m_Steps[static_cast<size_t>(i - 1)];
    const CIROTrinomialTreeStep& children = m_Steps[static_cast<size_t>(i)];
    CIROTrinomialTreeNode* p = &m_Nodes[static_cast<size_t>(parents.FirstNode)];
    CIROTrinomialTreeNode* c = &m_Nodes[static_cast<size_t>(children.FirstNode)];
    // Each child sums its parents' shares, parents in order. A parent's up child never
    // lies above the previous parent's, so the three children a parent reaches are a
    // window that only moves down the step: their sums are held until the window leaves
    // them, and each child's state price is written once.
    int32_t window = children.JMax - (p[0].K + 1);
    double q0 = 0.0, q1 = 0.0, q2 = 0.0;
    for (int32_t k = 0; k < window && k < children.NodeCount; ++k)
        c[k].Q = 0.0;
    for (int32_t n = 0; n < parents.NodeCount; ++n) {
        const int32_t up = children.JMax - (p[n].K + 1);
        if (up < window || up + 2 >= children.NodeCount)
            throw CProgramFlowError("Error - the trinomial tree's levels do not hold the children of a node",
                                    kTrinomialSource);
        p[n].Up = children.FirstNode + up;
        while (window < up) {
            c[window++].Q = q0;
            q0 = q1;
            q1 = q2;
            q2 = 0.0;
        }
        const double flow = p[n].Q * p[n].DiscountFactor;
        q0 += flow * p[n].Pu;
        q1 += flow * p[n].Pm;
        q2 += flow * p[n].Pd;
    }
    c[window].Q = q0;
    c[window + 1].Q = q1;
    c[window + 2].Q = q2;
    for (int32_t k = window + 3; k < children.NodeCount; ++k)
        c[k].Q = 0.0;
}
