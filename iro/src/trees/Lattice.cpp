#include "trees/Lattice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include <tovic/ZeroCurve.h>

#include "core/Option.h"
#include "trees/TreeModel.h"

namespace korrint {

namespace {

const char kTreeSource[] = "IROTree";
const char kBinomialSource[] = "IROBinomialTree";
const char kTrinomialSource[] = "IROTrinomialTree";

static_assert(kMaxLatticeNodes <= std::numeric_limits<int32_t>::max() &&
                  kMaxTrinomialNodes <= std::numeric_limits<int32_t>::max(),
              "node indices are 32-bit");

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
    return style.getExerciseType() == Exercise_American && day < style.GetExpiryDate().GetWholeSerial() &&
        style.CanExercise(CTamberDate(day));
}

int32_t AfterLockouts(const IExerciseStyle& style, int32_t from)
{
    const CAmericanExercise* american = dynamic_cast<const CAmericanExercise*>(&style);
    int32_t t = from;
    if (!american)
        return t;
    for (const std::pair<CTamberDate, CTamberDate>& period : american->GetLockouts()) {
        if (t < period.first.GetWholeSerial())
            break;
        t = std::max(t, period.second.GetWholeSerial());
    }
    return t;
}

void RefuseOversizedLattice(int32_t steps, const std::function<TLatticeSize(int32_t)>& sizeAt, int64_t maxNodes,
                            int64_t maxSteps, const char* source)
{
    auto fits = [&](const TLatticeSize& size) { return size.Nodes <= maxNodes && size.Steps <= maxSteps; };
    // The sizes grow with the steps: the largest count below `steps` that fits.
    int32_t lo = 0;
    int32_t hi = steps;
    while (hi - lo > 1) {
        const int32_t mid = lo + (hi - lo) / 2;
        (fits(sizeAt(mid)) ? lo : hi) = mid;
    }
    // The bound the next count up passes names the limit.
    const bool nodes = sizeAt(lo + 1).Nodes > maxNodes;
    std::string message = "Error - the lattice would hold more than the " +
        std::to_string(nodes ? maxNodes : maxSteps) + (nodes ? " nodes" : " steps") + " one valuation may hold: ";
    if (lo >= 1)
        message += "use at most " + std::to_string(lo) + (lo == 1 ? " step" : " steps") + " per coupon period";
    else
        message += "even 1 step per coupon period is too many for the time from the Value Date to the last date "
                   "(check the dates)";
    throw CInvalidParameterError(message, source);
}

void ExponentialRow(double c, int32_t from, int32_t first, int32_t count, double* out)
{
    if (count <= 0)
        return;
    // Each block of 64 terms from the row's start: an exact exponential, then products
    // of e^c. The blocks' chains do not depend on one another, so four run side by side.
    const double step = std::exp(c);
    const int32_t end = first + count;
    int32_t start = first / 64 * 64;
    auto base = [&](int32_t at) { return std::exp(c * (static_cast<double>(from) + at)); };
    if (start < first) {
        // A block begun before the first term asked for.
        double value = base(start);
        const int32_t stop = std::min(end, start + 64);
        for (int32_t n = start + 1; n < stop; ++n) {
            value *= step;
            if (n >= first)
                out[n - first] = value;
        }
        start = stop;
    }
    double* o = out + (start - first);
    for (; start + 256 <= end; start += 256, o += 256) {
        double v0 = base(start);
        double v1 = base(start + 64);
        double v2 = base(start + 128);
        double v3 = base(start + 192);
        o[0] = v0;
        o[64] = v1;
        o[128] = v2;
        o[192] = v3;
        for (int32_t r = 1; r < 64; ++r) {
            v0 *= step;
            v1 *= step;
            v2 *= step;
            v3 *= step;
            o[r] = v0;
            o[64 + r] = v1;
            o[128 + r] = v2;
            o[192 + r] = v3;
        }
    }
    for (; start < end; start += 64, o += 64) {
        double value = base(start);
        const int32_t stop = std::min(end - start, 64);
        o[0] = value;
        for (int32_t r = 1; r < stop; ++r) {
            value *= step;
            o[r] = value;
        }
    }
}

namespace {

// e^-x for x from 1/16 to 708 (beyond, 0): x = k ln 2 - r with |r| <= ln 2 / 2, e^-x =
// 2^-k e^r, e^r by its series to r^13 (what it leaves out is below 5e-18 of the value) in
// Estrin's order, so that its terms are worked out side by side; within two roundings of
// the library's value, inline and without a branch, so that a loop of them runs on a
// vector of nodes at once.
inline double ExpOfNegative(double x)
{
    const double keep = x < 708.0 ? 1.0 : 0.0; // past e^-708 a double holds next to nothing
    const double y = -x * keep;
    const double shifter = 6755399441055744.0; // 1.5 2^52: adding it rounds to a whole number
    const double t = y * 1.4426950408889634 + shifter;
    const double k = t - shifter;
    const double r = (y - k * 6.93147180369123816490e-01) - k * 1.90821492927058770002e-10;
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    const double p03 = (1.0 + r) + r2 * (0.5 + r * (1.0 / 6.0));
    const double p47 = (1.0 / 24.0 + r * (1.0 / 120.0)) + r2 * (1.0 / 720.0 + r * (1.0 / 5040.0));
    const double p811 = (1.0 / 40320.0 + r * (1.0 / 362880.0)) + r2 * (1.0 / 3628800.0 + r * (1.0 / 39916800.0));
    const double p813 = p811 + r4 * (1.0 / 479001600.0 + r * (1.0 / 6227020800.0));
    const double p = (p03 + r4 * p47) + r8 * p813;
    // 2^k from the whole number's own bits, which hold k in the low ones.
    uint64_t bits = 0;
    std::memcpy(&bits, &t, sizeof bits);
    bits = (bits + 1023) << 52;
    double scale = 0.0;
    std::memcpy(&scale, &bits, sizeof scale);
    return p * scale * keep;
}

// e^-x for x below 1/16 by the series to the ninth power (what it leaves out is below
// 3e-19 of the value).
inline double SeriesOfNegative(double x)
{
    double p = -1.0 / 362880.0;
    p = p * x + 1.0 / 40320.0;
    p = p * x - 1.0 / 5040.0;
    p = p * x + 1.0 / 720.0;
    p = p * x - 1.0 / 120.0;
    p = p * x + 1.0 / 24.0;
    p = p * x - 1.0 / 6.0;
    p = p * x + 0.5;
    p = p * x - 1.0;
    return p * x + 1.0;
}

constexpr double kSeriesBound = 1.0 / 16.0;

} // namespace

void NegativeExponentials(const double* a, int32_t count, double* out)
{
    // The row falls, so its far nodes (the high rates) come first: those from 708 on are
    // 0, those from the series' bound on by the power of 2 and the series of what is left,
    // the rest by the series, each on a vector of nodes. Where a step's roundings let the
    // row rise by an ulp or so about a bound, either side's figure holds there.
    const double* end = a + count;
    const double* zero = std::partition_point(a, end, [](double x) { return !(x < 708.0); });
    const double* series = std::partition_point(zero, end, [](double x) { return !(x < kSeriesBound); });
    const int32_t first = static_cast<int32_t>(zero - a);
    const int32_t near = static_cast<int32_t>(series - a);
    for (int32_t n = 0; n < first; ++n)
        out[n] = 0.0;
    for (int32_t n = first; n < near; ++n)
        out[n] = ExpOfNegative(a[n]);
    for (int32_t n = near; n < count; ++n)
        out[n] = SeriesOfNegative(a[n]);
}

// ---------------------------------------------------------------------------------------

namespace {

// Inline here rather than the common library's CumNormal and NormalDensity (the same
// function): the exercise smoothing calls them at every node near a decision, where an
// out-of-line call costs a tenth of a small lattice's time.
double NormalCdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }
double NormalPdf(double z) { return 0.3989422804014327 * std::exp(-0.5 * z * z); }

// The integral of A z^2 + B z + C against the standard normal density from lo to hi
// (either end may be infinite).
double NormalQuadraticIntegral(double A, double B, double C, double lo, double hi)
{
    const double mass = NormalCdf(hi) - NormalCdf(lo);
    const double pdfLo = std::isfinite(lo) ? NormalPdf(lo) : 0.0;
    const double pdfHi = std::isfinite(hi) ? NormalPdf(hi) : 0.0;
    const double zPdfLo = std::isfinite(lo) ? lo * pdfLo : 0.0;
    const double zPdfHi = std::isfinite(hi) ? hi * pdfHi : 0.0;
    return C * mass + B * (pdfLo - pdfHi) + A * (mass + zPdfLo - zPdfHi);
}

} // namespace

double ExpectedPositivePart(double a, double b, double c, double mean, double variance, double onLattice)
{
    const double sd = std::sqrt(variance);
    const double inf = std::numeric_limits<double>::infinity();
    // The roots of the quadratic, in order; the intervals where it is above 0 between them.
    double roots[2];
    int32_t count = 0;
    const double scale = std::fabs(a) + std::fabs(b) + std::fabs(c);
    if (!(scale > 0.0) || !(sd > 0.0))
        return onLattice;
    if (std::fabs(a) <= 1e-12 * scale) {
        if (b != 0.0)
            roots[count++] = -c / b;
        a = 0.0;
    } else {
        const double disc = b * b - 4.0 * a * c;
        if (disc > 0.0) {
            const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
            const double r1 = q / a;
            const double r2 = q != 0.0 ? c / q : r1;
            roots[0] = std::min(r1, r2);
            roots[1] = std::max(r1, r2);
            count = 2;
        }
    }
    bool near = false;
    for (int32_t k = 0; k < count; ++k)
        near = near || std::fabs(roots[k] - mean) <= 8.0 * sd;
    if (!near)
        return onLattice;
    // Q(mean + sd z) = A z^2 + B z + C.
    const double A = a * variance;
    const double B = (2.0 * a * mean + b) * sd;
    const double C = (a * mean + b) * mean + c;
    auto z = [&](double u) { return (u - mean) / sd; };
    auto above = [&](double u) { return (a * u + b) * u + c > 0.0; };
    double value = 0.0;
    // Walk the pieces the roots cut the line into, integrating where the quadratic is
    // above 0 (tested at a point inside each piece).
    double edges[4] = {-inf, 0.0, 0.0, inf};
    for (int32_t k = 0; k < count; ++k)
        edges[k + 1] = roots[k];
    edges[count + 1] = inf;
    for (int32_t k = 0; k <= count; ++k) {
        const double lo = edges[k];
        const double hi = edges[k + 1];
        const double inside = std::isfinite(lo) ? (std::isfinite(hi) ? 0.5 * (lo + hi) : lo + 1.0) : hi - 1.0;
        if (above(inside))
            value +=
                NormalQuadraticIntegral(A, B, C, std::isfinite(lo) ? z(lo) : -inf, std::isfinite(hi) ? z(hi) : inf);
    }
    return value > 0.0 ? value : 0.0;
}

// ---------------------------------------------------------------------------------------

CIROTree::CIROTree(const CTamberDate& startDate, int32_t stepsPerPeriod, const boost::shared_ptr<IRate>& zeroCurve,
                   const boost::shared_ptr<IRate>& volatility, const IOption* option, IIROTreeModel* model)
    : m_StartDate(startDate.GetWholeSerial()), m_StepsPerPeriod(stepsPerPeriod),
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
        SwapStorage(*other);
        m_Nodes.swap(other->m_Nodes);
        m_Nodes.clear();
        other->m_StepCount = 0;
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
        const int32_t d = WholeDay(serial);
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
    // Only the nodes bound a binomial lattice: it keeps them all.
    auto sizeAt = [&](int32_t k) { return TLatticeSize {BinomialNodes(stepsAt(k)), 0}; };
    if (BinomialNodes(n) > kMaxLatticeNodes)
        RefuseOversizedLattice(m_StepsPerPeriod, sizeAt, kMaxLatticeNodes, std::numeric_limits<int64_t>::max(),
                               kBinomialSource);
    m_StepCount = static_cast<int32_t>(n);
    m_Steps.clear();
    m_Nodes.clear();
    ClearRows();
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
    m_TotalNodes = static_cast<int32_t>(m_Nodes.size());
    // The last step is the widest.
    SizeRows(static_cast<size_t>(m_StepCount));
}

int32_t CIROBinomialTree::StepAt(double date, int32_t first, int32_t last) const
{
    const auto at = std::lower_bound(m_Steps.begin(), m_Steps.begin() + m_StepCount, date,
                                     [](const CIROBinomialTreeStep& step, double d) { return step.StartDate < d; });
    const int32_t i = static_cast<int32_t>(at - m_Steps.begin());
    return std::min(std::max(i, first), last);
}

namespace {

// Node j's expectation over its children j and j + 1 (of a step of `children` nodes) of
// the positive part of their gains: the quadratic through the two with the gains'
// curvature about them, over the move of mean 1 - p and variance p (1 - p) spacings
// that branches of up chance p make (ExpectedPositivePart).
double BinomialGain(const double* g, int32_t j, int32_t children, double p)
{
    const double up = g[j];
    const double down = g[j + 1];
    double curvature = 0.0;
    int32_t terms = 0;
    if (j >= 1) {
        curvature += g[j - 1] - 2.0 * up + down;
        ++terms;
    }
    if (j + 2 < children) {
        curvature += up - 2.0 * down + g[j + 2];
        ++terms;
    }
    const double a = terms > 0 ? 0.5 * curvature / terms : 0.0;
    return ExpectedPositivePart(a, down - up - a, up, 1.0 - p, p * (1.0 - p),
                                p * std::max(up, 0.0) + (1.0 - p) * std::max(down, 0.0));
}

} // namespace

void CIROBinomialTree::RollStep(int32_t i, const TRollRows& rows) const
{
    const CIROBinomialTreeStep& step = m_Steps[static_cast<size_t>(i)];
    const CIROBinomialTreeNode* nodes = Nodes(i);
    const double up = step.UpProbability;
    const int32_t count = step.NodeCount;
    if (rows.Bond) {
        const double* b = rows.NextBond;
        for (int32_t j = 0; j < count; ++j)
            rows.Bond[j] = (up * b[j] + (1.0 - up) * b[j + 1]) * nodes[j].DiscountFactor + rows.Coupon;
    }
    if (rows.Option) {
        const double* o = rows.NextOption;
        for (int32_t j = 0; j < count; ++j)
            rows.Option[j] = (up * o[j] + (1.0 - up) * o[j + 1]) * nodes[j].DiscountFactor;
        if (rows.NextGains)
            for (int32_t j = 0; j < count; ++j)
                rows.Option[j] += BinomialGain(rows.NextGains, j, count + 1, up) * nodes[j].DiscountFactor;
    }
}

double CIROBinomialTree::ValueToday(int32_t step, const double* values, const double* gains) const
{
    if (step <= 0)
        return 0.0;
    const CIROBinomialTreeNode* parents = Nodes(step - 1);
    const double up = m_Steps[static_cast<size_t>(step - 1)].UpProbability;
    double sum = 0.0;
    for (int32_t j = 0; j < step; ++j) {
        double c = up * values[j] + (1.0 - up) * values[j + 1];
        if (gains)
            c += BinomialGain(gains, j, step + 1, up);
        sum += parents[j].Q * parents[j].DiscountFactor * c;
    }
    return sum;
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
        SwapStorage(*other);
        m_Dates.swap(other->m_Dates);
        m_StatePrices.swap(other->m_StatePrices);
        m_LinkDiscountFactors.swap(other->m_LinkDiscountFactors);
        m_Recomputed.swap(other->m_Recomputed);
        m_Dates.clear();
        other->m_Dates.clear();
        other->m_StatePrices.clear();
        other->m_Recomputed.clear();
        other->m_PlannedNodes = 0;
        other->m_LinkedSteps = 0;
        other->m_RecomputedStep = kNoLink;
    }
}

void CIROTrinomialTree::Build(IIROTreeModel& treeModel)
{
    IIROTrinomialTreeModel* model = dynamic_cast<IIROTrinomialTreeModel*>(&treeModel);
    if (!model)
        throw CInvalidParameterError("Error - the trinomial tree requires a trinomial tree model to price correctly",
                                     kTrinomialSource);
    m_Model = &treeModel;
    m_TrinomialModel = model;
    m_Steps.clear();
    m_Dates.clear();
    ClearRows();
    m_TotalNodes = 0;
    m_PlannedNodes = 0;
    m_LinkedSteps = 0;
    m_RecomputedStep = kNoLink;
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
    const int32_t start = bermudan->GetStartDate().GetWholeSerial();
    const int32_t expiry = bermudan->GetExpiryDate().GetWholeSerial();
    std::vector<std::pair<CTamberDate, double>> moved;
    for (const std::pair<CTamberDate, double>& d : bermudan->GetDates()) {
        const int32_t date = d.first.GetWholeSerial();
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
            const int32_t e = d.first.GetWholeSerial();
            // Not when it already is the payment date of a payment pair.
            const bool paid = std::any_of(m_Dates.begin(), m_Dates.begin() + static_cast<std::ptrdiff_t>(payments),
                                          [e](const TTreeDatePair& p) { return p.Actual == e; });
            if (!paid)
                more.push_back(TTreeDatePair {e, m_Underlying.Adjust(e)});
        }
    }
    const int32_t expiry = m_ExerciseStyle->GetExpiryDate().GetWholeSerial();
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
    const int32_t lastDate = model.GetLastTreeDate().GetWholeSerial();
    const std::vector<TSegment> plan = PlanTrinomialSegments(lastDate);
    // Every step after the first has three nodes at least.
    auto sizeAt = [&](int32_t perPeriod) -> TLatticeSize {
        const int64_t steps = StepsOf(plan, perPeriod);
        if (steps > kMaxTrinomialSteps || steps > kMaxTrinomialNodes / 3)
            return TLatticeSize {steps > kMaxTrinomialNodes / 3 ? kMaxTrinomialNodes + 1 : 0, steps};
        std::vector<CIROTrinomialTreeStep> trial;
        MakeSteps(model, plan, perPeriod, trial);
        return TLatticeSize {CountNodes(model, trial), steps};
    };
    const int64_t steps = StepsOf(plan, m_StepsPerPeriod);
    if (steps > kMaxTrinomialSteps || steps > kMaxTrinomialNodes / 3)
        RefuseOversizedLattice(m_StepsPerPeriod, sizeAt, kMaxTrinomialNodes, kMaxTrinomialSteps, kTrinomialSource);
    MakeSteps(model, plan, m_StepsPerPeriod, m_Steps);
    // The index of the last step of the first segment.
    if (!plan.empty())
        m_FirstSegmentIndex = static_cast<int32_t>(plan.front().Periods * m_StepsPerPeriod);
    if (m_Steps.size() >= 2 && CountNodes(model, m_Steps) > kMaxTrinomialNodes)
        RefuseOversizedLattice(m_StepsPerPeriod, sizeAt, kMaxTrinomialNodes, kMaxTrinomialSteps, kTrinomialSource);
}

int64_t CIROTrinomialTree::CountNodes(const IIROTrinomialTreeModel& model,
                                      const std::vector<CIROTrinomialTreeStep>& steps, int64_t* widest)
{
    // The levels of a step follow from the previous step's extreme nodes (the middle
    // child's level grows with the factor), so the widths are known before any node:
    // worked out as the build does (MiddleChildLevel). Counting stops once past the bound.
    int64_t total = 1;
    int64_t jmax = 0;
    int64_t jmin = 0;
    int64_t most = 1;
    for (size_t i = 1; i < steps.size() && total <= kMaxTrinomialNodes; ++i) {
        const CIROTrinomialTreeStep& prev = steps[i - 1];
        const CIROTrinomialTreeStep& cur = steps[i];
        const double perLevel = 1.0 / cur.Dx;
        const double top = model.GetExpectedFactor(static_cast<double>(jmax) * prev.Dx, cur.Dt) * perLevel;
        const double bottom = model.GetExpectedFactor(static_cast<double>(jmin) * prev.Dx, cur.Dt) * perLevel;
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
        most = std::max(most, jmax - jmin + 1);
    }
    if (widest)
        *widest = most;
    return total;
}

// ---------------------------------------------------------------------------------------

// Blocks of this many nodes fit the cache beside the rows they read and write.
struct CIROTrinomialTree::TBranches {
    static constexpr int32_t kSize = 256;
    int32_t Up[kSize]; // the up child's place in the next step's row
    double Pu[kSize];
    double Pm[kSize];
    double Pd[kSize];
    double Df[kSize];
};

namespace {

[[noreturn]] void FailLevels()
{
    throw CProgramFlowError("Error - the trinomial tree's levels do not hold the children of a node", kTrinomialSource);
}

} // namespace

void CIROTrinomialTree::MakeBranches(int32_t i, int32_t first, int32_t count, TBranches& out,
                                     bool discountFactors) const
{
    const CIROTrinomialTreeStep& step = m_Steps[static_cast<size_t>(i)];
    const size_t next = static_cast<size_t>(i) + 1;
    // The step's figures held apart from the block they are written into, so that the
    // loops run on a vector of nodes at once (TrinomialBranch, node by node).
    const CIROTrinomialTreeStep figures = step;
    const int32_t above = (next < m_Steps.size() ? m_Steps[next].JMax : 0) - 1;
    const int32_t top = step.JMax - first;
    int32_t* __restrict up = out.Up;
    double* __restrict pu = out.Pu;
    double* __restrict pm = out.Pm;
    double* __restrict pd = out.Pd;
    // The middle child's level less the node's own falls as the level rises (each
    // rounding of the expected factor is monotonic in the level): equal at the block's
    // two ends, it is the same for every node between, and the rounding can be left out.
    const int32_t bottom = top - (count - 1);
    const double lag = static_cast<double>(top) - MiddleChildLevel(figures, top);
    if (lag == static_cast<double>(bottom) - MiddleChildLevel(figures, bottom)) {
        for (int32_t n = 0; n < count; ++n) {
            const int32_t j = top - n;
            const double m = static_cast<double>(j) * figures.Dx * figures.Scale;
            const double k = static_cast<double>(j) - lag;
            const double e = m - k * figures.NextDx;
            const double e2 = e * e;
            pu[n] = 1.0 / 6.0 + e2 * figures.InvSixV + e * figures.InvTwoRootThreeV;
            pm[n] = 2.0 / 3.0 - e2 * figures.InvThreeV;
            pd[n] = 1.0 / 6.0 + e2 * figures.InvSixV - e * figures.InvTwoRootThreeV;
        }
        const int32_t base = above - top + static_cast<int32_t>(lag);
        for (int32_t n = 0; n < count; ++n)
            up[n] = base + n;
    } else {
        for (int32_t n = 0; n < count; ++n) {
            double k = 0.0;
            TrinomialBranch(figures, top - n, k, pu[n], pm[n], pd[n]);
            up[n] = static_cast<int32_t>(static_cast<double>(above) - k);
        }
    }
    if (discountFactors)
        m_TrinomialModel->StepDiscountFactors(step, first, count, out.Df);
}

namespace {

// Calls body(begin, end, shift) for the runs of a block's nodes whose up children lie
// `shift` places on from their own places (up[n] = n + shift): within a run the children
// of successive nodes are successive, so its loop reads the next step's row in order.
template <class TBody>
inline void ForEachRun(const int32_t* up, int32_t count, TBody&& body)
{
    int32_t begin = 0;
    while (begin < count) {
        const int32_t shift = up[begin] - begin;
        int32_t end = begin + 1;
        while (end < count && up[end] - end == shift)
            ++end;
        body(begin, end, shift);
        begin = end;
    }
}

} // namespace

void CIROTrinomialTree::BuildTrinomialNodes(IIROTrinomialTreeModel& model)
{
    int64_t widest = 0;
    m_PlannedNodes = static_cast<int32_t>(CountNodes(model, m_Steps, &widest));
    // Rows of the widest step: the state prices of the steps being linked and the
    // valuers' values (a few kilobytes to a few hundred, kept in the cache while the steps
    // stream past).
    SizeRows(static_cast<size_t>(widest));
    m_StatePrices.assign(2 * GetRowWidth(), 0.0);
    m_LinkDiscountFactors.assign(GetRowWidth(), 0.0);

    CIROTrinomialTreeStep& step0 = m_Steps[0];
    step0.FirstNode = 0;
    step0.NodeCount = 1;
    model.OnFirstStep(step0);
    // The root is made as a node and kept as step 0's figures: its rate and discount
    // factor, which no calibration moves, and its state price.
    CIROTrinomialTreeNode root;
    model.OnRootNode(root);
    step0.Shift = root.Rate;
    step0.ShiftFactor = root.DiscountFactor;
    step0.FitDt = m_Steps[1].Dt;
    m_StatePrices[0] = root.Q;
    m_RootStatePrice = root.Q;
    m_LinkDiscountFactors[0] = root.DiscountFactor;
    m_LinkedSteps = 1;
    m_TotalNodes = 1;
    model.OnStepComplete(0, step0);

    for (size_t i = 1; i < m_Steps.size(); ++i) {
        CIROTrinomialTreeStep& step = m_Steps[i];
        const int32_t index = static_cast<int32_t>(i);
        model.OnStepCreated(index, step);
        const int64_t count = static_cast<int64_t>(step.JMax) - step.JMin + 1;
        if (count < 1 || count > widest || static_cast<int64_t>(m_TotalNodes) + count > m_PlannedNodes)
            FailLevels();
        step.FirstNode = m_TotalNodes;
        step.NodeCount = static_cast<int32_t>(count);
        m_TotalNodes += step.NodeCount;
        model.OnStepComplete(index, step);
        // Linked and fitted while the two steps are still in the cache. A step's levels
        // depend only on the levels of the step before, never on a state price or a
        // rate, so this is what linking every step after the last levels would give.
        LinkTrinomialStep(index, m_StatePrices.data() + Row(index - 1), m_LinkDiscountFactors.data(),
                          m_StatePrices.data() + Row(index));
        m_LinkedSteps = index + 1;
        model.CalibrateStep(step, m_LinkDiscountFactors.data());
    }
    if (m_TotalNodes != m_PlannedNodes)
        FailLevels();
}

void CIROTrinomialTree::LinkTrinomialStep(int32_t i, const double* parents, const double* parentDiscountFactors,
                                          double* children) const
{
    const CIROTrinomialTreeStep& from = m_Steps[static_cast<size_t>(i - 1)];
    const int32_t width = m_Steps[static_cast<size_t>(i)].NodeCount;
    // Each child sums its parents' shares, parents in order. A parent's up child never
    // lies above the previous parent's, so the three children a parent reaches are a
    // window that only moves down the step: their sums are held until the window leaves
    // them, and each child's state price is written once.
    TBranches b;
    int32_t window = 0;
    double q0 = 0.0, q1 = 0.0, q2 = 0.0;
    for (int32_t first = 0; first < from.NodeCount; first += TBranches::kSize) {
        const int32_t count = std::min(TBranches::kSize, from.NodeCount - first);
        MakeBranches(i - 1, first, count, b, !parentDiscountFactors);
        const double* df = parentDiscountFactors ? parentDiscountFactors + first : b.Df;
        const double* q = parents + first;
        if (first == 0) {
            window = std::max(b.Up[0], 0);
            for (int32_t k = 0; k < window && k < width; ++k)
                children[k] = 0.0;
        }
        // Each parent's shares of its three children, on a vector of parents at once.
        double* toUp = b.Pu;
        double* toMiddle = b.Pm;
        double* toDown = b.Pd;
        for (int32_t n = 0; n < count; ++n) {
            const double flow = q[n] * df[n];
            toUp[n] = flow * toUp[n];
            toMiddle[n] = flow * toMiddle[n];
            toDown[n] = flow * toDown[n];
        }
        auto take = [&](int32_t n) {
            const int32_t up = b.Up[n];
            if (up < window || up + 2 >= width)
                FailLevels();
            while (window < up) {
                children[window++] = q0;
                q0 = q1;
                q1 = q2;
                q2 = 0.0;
            }
            q0 += toUp[n];
            q1 += toMiddle[n];
            q2 += toDown[n];
        };
        // Along a run of parents whose up children are successive, each child's sum is
        // its three parents' shares in their order, (down + middle) + up, which the
        // window would give it: worked out on a vector of children at once, once the
        // run's first four parents have passed (before them a child may still hold the
        // share of a parent ahead of the run).
        ForEachRun(b.Up, count, [&](int32_t begin, int32_t end, int32_t shift) {
            if (end - begin < 8) {
                for (int32_t n = begin; n < end; ++n)
                    take(n);
                return;
            }
            for (int32_t n = begin; n < begin + 4; ++n)
                take(n);
            if (end - 1 + shift + 2 >= width)
                FailLevels();
            double* out = children + shift - 1;
            for (int32_t m = begin + 4; m < end; ++m)
                out[m] = (toDown[m - 3] + toMiddle[m - 2]) + toUp[m - 1];
            window = end - 1 + shift;
            q0 = (toDown[end - 3] + toMiddle[end - 2]) + toUp[end - 1];
            q1 = toDown[end - 2] + toMiddle[end - 1];
            q2 = toDown[end - 1];
        });
    }
    children[window] = q0;
    children[window + 1] = q1;
    children[window + 2] = q2;
    for (int32_t k = window + 3; k < width; ++k)
        children[k] = 0.0;
}

const double* CIROTrinomialTree::StatePrices(int32_t step) const
{
    CheckStep(step, m_LinkedSteps);
    if (step >= m_LinkedSteps - 2)
        return m_StatePrices.data() + Row(step);
    // Forward from the root (or from the step last made again, when it is before this
    // one) over the fitted steps: the build's own links, so the same state prices.
    const size_t width = GetRowWidth();
    if (m_Recomputed.size() < 2 * width)
        m_Recomputed.assign(2 * width, 0.0);
    int32_t at = m_RecomputedStep;
    if (at == kNoLink || at > step) {
        at = 0;
        m_Recomputed[0] = m_RootStatePrice;
    }
    for (int32_t i = at + 1; i <= step; ++i)
        LinkTrinomialStep(i, m_Recomputed.data() + Row(i - 1), nullptr, m_Recomputed.data() + Row(i));
    m_RecomputedStep = step;
    return m_Recomputed.data() + Row(step);
}

void CIROTrinomialTree::GetNodes(int32_t step, std::vector<CIROTrinomialTreeNode>& out) const
{
    CheckStep(step, m_LinkedSteps);
    const CIROTrinomialTreeStep& s = m_Steps[static_cast<size_t>(step)];
    const bool last = static_cast<size_t>(step) + 1 == m_Steps.size();
    const int32_t nextFirst = last ? 0 : m_Steps[static_cast<size_t>(step) + 1].FirstNode;
    out.assign(static_cast<size_t>(s.NodeCount), CIROTrinomialTreeNode());
    std::vector<double> rates(static_cast<size_t>(s.NodeCount));
    m_TrinomialModel->StepRates(s, 0, s.NodeCount, rates.data());
    const double* q = StatePrices(step);
    TBranches b;
    for (int32_t first = 0; first < s.NodeCount; first += TBranches::kSize) {
        const int32_t count = std::min(TBranches::kSize, s.NodeCount - first);
        MakeBranches(step, first, count, b, true);
        for (int32_t n = 0; n < count; ++n) {
            CIROTrinomialTreeNode& node = out[static_cast<size_t>(first + n)];
            node.J = s.JMax - (first + n);
            node.K = static_cast<int32_t>(MiddleChildLevel(s, node.J));
            node.Pu = b.Pu[n];
            node.Pm = b.Pm[n];
            node.Pd = b.Pd[n];
            node.DiscountFactor = b.Df[n];
            node.Up = last ? kNoLink : nextFirst + b.Up[n];
        }
    }
    for (int32_t n = 0; n < s.NodeCount; ++n) {
        out[static_cast<size_t>(n)].Rate = rates[static_cast<size_t>(n)];
        out[static_cast<size_t>(n)].Q = q[n];
    }
}

namespace {

// A node's expectation over its children of the positive part of their gains
// (ExpectedPositivePart on the quadratic through the three), its up child's gain at g.
inline double TrinomialGain(double pu, double pm, double pd, const double* g)
{
    const double up = g[0];
    const double mid = g[1];
    const double down = g[2];
    const double onLattice = pu * std::max(up, 0.0) + pm * std::max(mid, 0.0) + pd * std::max(down, 0.0);
    // Children at +1, 0 and -1 spacings; the branches' mean and variance in spacings.
    const double mean = pu - pd;
    const double variance = pu + pd - mean * mean;
    return ExpectedPositivePart(0.5 * (up - 2.0 * mid + down), 0.5 * (up - down), mid, mean, variance, onLattice);
}

} // namespace

void CIROTrinomialTree::RollStep(int32_t i, const TRollRows& rows) const
{
    const int32_t width = m_Steps[static_cast<size_t>(i)].NodeCount;
    TBranches b;
    for (int32_t first = 0; first < width; first += TBranches::kSize) {
        const int32_t count = std::min(TBranches::kSize, width - first);
        MakeBranches(i, first, count, b, true);
        const double* pu = b.Pu;
        const double* pm = b.Pm;
        const double* pd = b.Pd;
        const double* df = b.Df;
        ForEachRun(b.Up, count, [&](int32_t begin, int32_t end, int32_t shift) {
            if (rows.Bond) {
                const double* c = rows.NextBond + shift;
                double* here = rows.Bond + first;
                const double coupon = rows.Coupon;
                for (int32_t n = begin; n < end; ++n)
                    here[n] = coupon + (pd[n] * c[n + 2] + pm[n] * c[n + 1] + pu[n] * c[n]) * df[n];
            }
            if (rows.Option) {
                const double* c = rows.NextOption + shift;
                double* here = rows.Option + first;
                for (int32_t n = begin; n < end; ++n)
                    here[n] = (pd[n] * c[n + 2] + pm[n] * c[n + 1] + pu[n] * c[n]) * df[n];
                if (rows.NextGains) {
                    const double* g = rows.NextGains + shift;
                    for (int32_t n = begin; n < end; ++n)
                        here[n] += TrinomialGain(pu[n], pm[n], pd[n], g + n) * df[n];
                }
            }
        });
    }
}

double CIROTrinomialTree::ValueToday(int32_t step, const double* values, const double* gains) const
{
    if (step <= 0)
        return 0.0;
    const int32_t i = step - 1;
    const double* q = StatePrices(i);
    const int32_t width = m_Steps[static_cast<size_t>(i)].NodeCount;
    TBranches b;
    double sum = 0.0;
    for (int32_t first = 0; first < width; first += TBranches::kSize) {
        const int32_t count = std::min(TBranches::kSize, width - first);
        MakeBranches(i, first, count, b, true);
        for (int32_t n = 0; n < count; ++n) {
            const double* c = values + b.Up[n];
            double v = (b.Pd[n] * c[2] + b.Pm[n] * c[1] + b.Pu[n] * c[0]) * b.Df[n];
            if (gains)
                v += TrinomialGain(b.Pu[n], b.Pm[n], b.Pd[n], gains + b.Up[n]) * b.Df[n];
            sum += q[first + n] * v;
        }
    }
    return sum;
}

} // namespace korrint
