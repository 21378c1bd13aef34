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

static_assert(kMaxLatticeNodes <= std::numeric_limits<int32_t>::max(), "node indices are 32-bit");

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

// The nodes of a binomial lattice of n steps, or one more than the bound when they are
// beyond it (no overflow).
int64_t BinomialNodes(int64_t steps)
{
    return steps > (int64_t(1) << 20) ? kMaxLatticeNodes + 1 : steps * (steps + 1) / 2;
}

} // namespace

// ---------------------------------------------------------------------------------------

double SegmentStepEnd(int32_t from, int32_t to, int64_t steps, int64_t s)
{
    const int64_t days = static_cast<int64_t>(to) - from;
    if (s + 1 >= steps)
        return static_cast<double>(to);
    // Whole days exactly where the step's end falls on one.
    const double part = static_cast<double>(days) * static_cast<double>(s + 1);
    const double whole = std::floor(part / static_cast<double>(steps) + 0.5);
    return from + (whole * static_cast<double>(steps) == part ? whole : part / static_cast<double>(steps));
}

double SegmentStepLength(int32_t from, int32_t to, int64_t steps)
{
    return static_cast<double>(static_cast<int64_t>(to) - from) / static_cast<double>(steps) / 365.0;
}

double LatticeDiscountFactor(const CZeroCurve& curve, double serial)
{
    const double day = std::floor(serial);
    const double p0 = curve.DiscountFactor(CTamberDate(day));
    if (day == serial)
        return p0;
    const double p1 = curve.DiscountFactor(CTamberDate(day + 1.0));
    return p0 * std::pow(p1 / p0, serial - day);
}

bool ExercisableAt(const IExerciseStyle& style, double serial)
{
    const double day = std::floor(serial);
    if (day == serial)
        return style.CanExercise(CTamberDate(serial));
    return style.getExerciseType() == Exercise_American && day < std::trunc(style.GetExpiryDate().GetSerial()) &&
        style.CanExercise(CTamberDate(day));
}

int32_t AfterLockouts(const IExerciseStyle& style, int32_t from)
{
    const CAmericanExercise* american = dynamic_cast<const CAmericanExercise*>(&style);
    int32_t t = from;
    if (!american)
        return t;
    for (const std::pair<CTamberDate, CTamberDate>& period : american->GetLockouts()) {
        if (t < static_cast<int32_t>(std::trunc(period.first.GetSerial())))
            break;
        t = std::max(t, static_cast<int32_t>(std::trunc(period.second.GetSerial())));
    }
    return t;
}

void RefuseOversizedLattice(int32_t steps, const std::function<int64_t(int32_t)>& nodesAt, const char* source)
{
    // The node counts grow with the steps: the largest count below `steps` that fits.
    int32_t lo = 0;
    int32_t hi = steps;
    while (hi - lo > 1) {
        const int32_t mid = lo + (hi - lo) / 2;
        (nodesAt(mid) <= kMaxLatticeNodes ? lo : hi) = mid;
    }
    std::string message = "Error - the lattice would hold more than the " + std::to_string(kMaxLatticeNodes) +
        " nodes one valuation may hold: ";
    if (lo >= 1)
        message += "use at most " + std::to_string(lo) + (lo == 1 ? " step" : " steps") + " per coupon period";
    else
        message += "even 1 step per coupon period is too many for the time from the Value Date to the last date "
                   "(check the dates)";
    throw CInvalidParameterError(message, source);
}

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

std::vector<int32_t> CIROBinomialTree::NodeDates(const std::vector<TTreeDatePair>& payments) const
{
    const int32_t start = m_StartDate;
    int32_t last = m_Underlying.MaturityDate();
    for (const TTreeDatePair& p : payments)
        last = std::max(last, p.Actual);
    std::vector<int32_t> dates;
    auto add = [&](double serial) {
        const int32_t d = static_cast<int32_t>(std::trunc(serial));
        if (d > start && d <= last)
            dates.push_back(d);
    };
    for (const TTreeDatePair& p : payments)
        add(p.Actual);
    add(last);
    if (m_Underlying.HasDatedDate())
        add(m_Underlying.DatedDate());
    const IExerciseStyle& style = *m_Option->GetExerciseStyle();
    add(style.GetExpiryDate().GetSerial());
    if (const CBermudanExercise* bermudan = dynamic_cast<const CBermudanExercise*>(&style)) {
        for (const std::pair<CTamberDate, double>& d : bermudan->GetDates())
            add(d.first.GetSerial());
    } else {
        // The first day the lockouts in force at the start leave open.
        const int32_t locked = AfterLockouts(style, start);
        if (locked > start)
            add(static_cast<double>(locked) + 1.0);
    }
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    return dates;
}

void CIROBinomialTree::Build(IIROTreeModel& model)
{
    m_Model = &model;
    std::vector<TTreeDatePair> payments;
    CollectTreePayments(payments);
    if (payments.empty())
        throw CInvalidParameterError("Error - the underlying instrument makes no payment after the valuation date",
                                     kBinomialSource);
    const std::vector<int32_t> dates = NodeDates(payments);
    // Each segment's share of the steps per period times the payments by its length over
    // the time the payments span (a forward start's time to its dated date takes its share
    // on the same footing, as the periods it spans).
    const int32_t from0 =
        m_Underlying.HasDatedDate() ? std::max(m_StartDate, m_Underlying.DatedDate()) : m_StartDate;
    const double span = static_cast<double>(std::max(dates.back() - from0, 1));
    const double payments_ = static_cast<double>(payments.size());
    auto segmentSteps = [&](int32_t from, int32_t to, int32_t perPeriod) {
        const double share = std::round(static_cast<double>(to - from) / span * payments_ * perPeriod);
        return static_cast<int64_t>(std::max(1.0, std::min(share, 1e12)));
    };
    auto stepsAt = [&](int32_t perPeriod) {
        int64_t n = 1;
        int32_t from = m_StartDate;
        for (int32_t d : dates) {
            n += segmentSteps(from, d, perPeriod);
            from = d;
        }
        return n;
    };
    const int64_t n = stepsAt(m_StepsPerPeriod);
    if (BinomialNodes(n) > kMaxLatticeNodes)
        RefuseOversizedLattice(m_StepsPerPeriod, [&](int32_t k) { return BinomialNodes(stepsAt(k)); },
                               kBinomialSource);
    m_StepCount = static_cast<int32_t>(n);
    m_Steps.clear();
    m_Nodes.clear();
    m_Steps.reserve(static_cast<size_t>(n));
    m_Nodes.reserve(static_cast<size_t>(n * (n + 1) / 2));

    // The node dates t_0 .. t_{N-1}, then one step length past the last, and the steps'
    // lengths (one length within a segment).
    std::vector<double> t;
    std::vector<double> lengths;
    t.reserve(static_cast<size_t>(n) + 1);
    lengths.reserve(static_cast<size_t>(n));
    t.push_back(m_StartDate);
    int32_t from = m_StartDate;
    for (int32_t d : dates) {
        const int64_t k = segmentSteps(from, d, m_StepsPerPeriod);
        for (int64_t s = 0; s < k; ++s) {
            t.push_back(SegmentStepEnd(from, d, k, s));
            lengths.push_back(SegmentStepLength(from, d, k));
        }
        from = d;
    }
    lengths.push_back(lengths.back());
    t.push_back(t.back() + lengths.back() * 365.0);
    m_SpreadLength = *std::max_element(lengths.begin(), lengths.end() - 1);
    auto dated = [&](CIROBinomialTreeStep& step, int32_t i) {
        step.Index = i;
        step.StartDate = t[static_cast<size_t>(i)];
        step.EndDate = t[static_cast<size_t>(i) + 1];
        step.Dt = lengths[static_cast<size_t>(i)];
        // 4 p (1 - p) = dt / the spread's length: p = 1/2 +- sqrt(1 - dt / length) / 2,
        // the sign turning from step to step.
        const double shortfall = std::max(0.0, 1.0 - step.Dt / m_SpreadLength);
        step.UpProbability = 0.5 + (i % 2 == 0 ? 0.5 : -0.5) * std::sqrt(shortfall);
    };

    model.OnBuildStart(*this);

    m_Steps.emplace_back();
    CIROBinomialTreeStep& step0 = m_Steps.back();
    dated(step0, 0);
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
        dated(step, i);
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

int32_t CIROBinomialTree::StepAt(double date, int32_t first, int32_t last) const
{
    const auto at = std::lower_bound(m_Steps.begin(), m_Steps.begin() + m_StepCount, date,
                                     [](const CIROBinomialTreeStep& step, double d) { return step.StartDate < d; });
    const int32_t i = static_cast<int32_t>(at - m_Steps.begin());
    return std::min(std::max(i, first), last);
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

void CIROTrinomialTree::SetStepFigures(IIROTrinomialTreeModel& model, CIROTrinomialTreeStep& step) const
{
    step.Dx = model.GetSpaceStep(DateOf(step.EndDate), step.Dt);
    step.P = LatticeDiscountFactor(*m_Curve, step.EndDate);
    step.Exercisable = ExercisableAt(*m_ExerciseStyle, step.EndDate);
}

std::vector<CIROTrinomialTree::TSegment> CIROTrinomialTree::PlanTrinomialSegments(int32_t lastDate) const
{
    std::vector<TSegment> plan;
    int32_t current = m_StartDate;
    if (m_Underlying.HasDatedDate() && m_Underlying.DatedDate() > m_StartDate) {
        const int32_t dated = m_Underlying.DatedDate();
        const int32_t gap = dated - m_StartDate;
        // The steps per period for every coupon period the forward start spans (the
        // first two payments a period apart), so that the first segment is as fine as
        // the rest of the lattice.
        int64_t periods = 1;
        if (m_Dates.size() >= 2) {
            const int32_t delta = m_Dates[1].Nominal - m_Dates[0].Nominal;
            if (delta > 0 && delta < gap)
                periods = static_cast<int64_t>(std::floor(static_cast<double>(gap) / delta + 0.5));
        }
        plan.push_back(TSegment {m_StartDate, dated, periods});
        current = dated;
    }
    for (const TTreeDatePair& pair : m_Dates) {
        if (pair.Nominal > lastDate)
            break;
        if (pair.Actual - current <= 0)
            continue;
        plan.push_back(TSegment {current, pair.Actual, 1});
        current = pair.Actual;
    }
    return plan;
}

int64_t CIROTrinomialTree::StepsOf(const std::vector<TSegment>& plan, int32_t perPeriod)
{
    int64_t n = 1;
    for (const TSegment& segment : plan)
        n += segment.Periods * perPeriod;
    return n;
}

void CIROTrinomialTree::MakeSteps(IIROTrinomialTreeModel& model, const std::vector<TSegment>& plan,
                                  int32_t perPeriod, std::vector<CIROTrinomialTreeStep>& steps) const
{
    steps.clear();
    steps.reserve(static_cast<size_t>(StepsOf(plan, perPeriod)));
    CIROTrinomialTreeStep step0;
    step0.StartDate = m_StartDate;
    step0.EndDate = m_StartDate;
    step0.P = m_Curve->DiscountFactor(DateOf(m_StartDate));
    steps.push_back(step0);
    for (const TSegment& segment : plan) {
        // Every segment takes its steps, more steps always making it finer.
        const int64_t count = segment.Periods * perPeriod;
        for (int64_t s = 0; s < count; ++s) {
            CIROTrinomialTreeStep step;
            step.Index = static_cast<int32_t>(steps.size());
            step.Previous = step.Index - 1;
            step.StartDate = steps.back().EndDate;
            step.EndDate = SegmentStepEnd(segment.From, segment.To, count, s);
            step.Dt = SegmentStepLength(segment.From, segment.To, count);
            SetStepFigures(model, step);
            steps.back().Next = step.Index;
            steps.push_back(step);
        }
    }
}

void CIROTrinomialTree::BuildTrinomialSteps(IIROTrinomialTreeModel& model)
{
    const int32_t lastDate = static_cast<int32_t>(std::trunc(model.GetLastTreeDate().GetSerial()));
    const std::vector<TSegment> plan = PlanTrinomialSegments(lastDate);
    // Every step after the first has three nodes at least.
    auto nodesAt = [&](int32_t perPeriod) -> int64_t {
        const int64_t steps = StepsOf(plan, perPeriod);
        if (steps > kMaxLatticeNodes / 3)
            return kMaxLatticeNodes + 1;
        std::vector<CIROTrinomialTreeStep> trial;
        MakeSteps(model, plan, perPeriod, trial);
        return CountNodes(model, trial);
    };
    if (StepsOf(plan, m_StepsPerPeriod) > kMaxLatticeNodes / 3)
        RefuseOversizedLattice(m_StepsPerPeriod, nodesAt, kTrinomialSource);
    MakeSteps(model, plan, m_StepsPerPeriod, m_Steps);
    // The index of the last step of the first segment.
    if (!plan.empty())
        m_FirstSegmentIndex = static_cast<int32_t>(plan.front().Periods * m_StepsPerPeriod);
    if (m_Steps.size() >= 2 && CountNodes(model, m_Steps) > kMaxLatticeNodes)
        RefuseOversizedLattice(m_StepsPerPeriod, nodesAt, kTrinomialSource);
}

int64_t CIROTrinomialTree::CountNodes(const IIROTrinomialTreeModel& model,
                                      const std::vector<CIROTrinomialTreeStep>& steps)
{
    // The levels of a step follow from the previous step's extreme nodes (the middle
    // child's level grows with the factor), so the widths are known before any node.
    // Counting stops once past the bound.
    int64_t total = 1;
    int64_t jmax = 0;
    int64_t jmin = 0;
    for (size_t i = 1; i < steps.size() && total <= kMaxLatticeNodes; ++i) {
        const CIROTrinomialTreeStep& prev = steps[i - 1];
        const CIROTrinomialTreeStep& cur = steps[i];
        const double top = std::round(model.GetExpectedFactor(static_cast<double>(jmax) * prev.Dx, cur.Dt) / cur.Dx);
        const double bottom = std::round(model.GetExpectedFactor(static_cast<double>(jmin) * prev.Dx, cur.Dt) / cur.Dx);
        if (!std::isfinite(top) || !std::isfinite(bottom) || std::fabs(top) > 1e9 || std::fabs(bottom) > 1e9)
            throw CInvalidParameterError("Error - the trinomial tree cannot be built: its space step is not a "
                                         "positive number (check the Volatility)",
                                         kTrinomialSource);
        jmax = static_cast<int64_t>(RoundHalfAway(top)) + 1;
        jmin = static_cast<int64_t>(RoundHalfAway(bottom)) - 1;
        if (jmax < jmin)
            throw CProgramFlowError("Error - the trinomial tree's levels do not hold the children of a node",
                                    kTrinomialSource);
        total += jmax - jmin + 1;
    }
    return total;
}

void CIROTrinomialTree::BuildTrinomialNodes(IIROTrinomialTreeModel& model)
{
    m_Nodes.reserve(static_cast<size_t>(CountNodes(model, m_Steps)));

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
        if (count < 1 || static_cast<int64_t>(m_Nodes.size()) + count > static_cast<int64_t>(m_Nodes.capacity()))
            throw CProgramFlowError("Error - the trinomial tree's levels do not hold the children of a node",
                                    kTrinomialSource);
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
