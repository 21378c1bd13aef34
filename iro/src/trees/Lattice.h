// The short-rate lattices on which the tree models place rates and the tree valuers roll
// values back: a recombining binomial lattice of equally spaced steps (Black-Derman-Toy)
// and a trinomial lattice whose steps fall on the underlying's payment dates and the
// option's exercise dates (Hull-White, Ho-Lee, Black-Karasinski).
//
// A lattice does not compute rates: at fixed points of its build it calls back into its
// model (trees/TreeModel.h), which fills the steps and nodes.
//
// Storage: a lattice is built once per valuation, and every bumped valuation of a greek
// builds another, so the build is what a valuation costs. Steps live by value in one
// vector and every node of every step by value in one node vector, a step's nodes
// contiguous and in order; links between nodes (children, parents) are indices into the
// node vector, links between steps indices into the step vector. The node vector is sized
// exactly before the first node is made (the trinomial widths follow from the steps'
// space steps and the model's expected factor), so a build allocates it at most once; a
// model builds into the memory of its previous lattice when no valuer reads that one.
// The trinomial model constructs each step's nodes in that storage in one loop of its own
// (OnStepNodes, the per-node callback without a virtual call a node), so a node is written
// once; the valuers roll the bond and the option back in one pass over a step. A
// trinomial node is one cache line and the roll-back only reads it: the values it rolls
// back live in two rows of the widest step (Underlyings, OptionValues), the step being
// written in one and the step after it read from the other, so that they stay in the
// cache while the nodes stream past.
// Nodes of a step are reached as tree.Nodes(step) (node 0 first).
//
// The trinomial build calls the model for a step's nodes, then links the step to the one
// before and calibrates it, step by step: a step's levels and branches depend only on the
// levels of the step before, so this is the lattice that linking and calibrating every
// step after the last node would give, made while the two steps are still in the cache.
//
// Dates: both shapes put a node on every payment date, exercise date and expiry, so that
// a payoff is valued on its own date. A segment between two such dates is cut into steps
// of one length, in fractions of a day where need be, so that more steps always mean a
// finer lattice. The curve is read at a fraction of a day by its discount factors of the
// days either side, log-linearly (a flat forward rate through the day).
#pragma once

#include <cmath>
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <tovic/ExerciseStyle.h>
#include <tovic/Rate.h>
#include <tovic/TamberDate.h>

#include "trees/TreeUnderlying.h"

class IOption;
class IIROTreeModel;
class IIROTrinomialTreeModel;
class CZeroCurve;

// Fields shared by the steps of both shapes.
struct CIROTreeStep {
    double StartDate = 0.0; // serial
    double EndDate = 0.0; // serial: trinomial nodes live on it; binomial rates apply until it
    double Dt = 0.0; // length in years (days / 365)
    double Coupon = 0.0; // paid at the step, per 100 of face; the valuers fill it
    int32_t Index = 0; // position in the lattice
    int32_t FirstNode = 0; // index of node 0 of the step in the lattice's node vector
    int32_t NodeCount = 0;
};

// Fields shared by the nodes of both shapes.
struct CIROTreeNode {
    double Q = 0.0; // value today of 1 paid at the node
    double DiscountFactor = 1.0; // over the node's period
    double Rate = 0.0; // short rate (or the factor, before calibration)
};

// An absent node or step link.
constexpr int32_t kNoLink = -1;

// The most nodes one lattice may hold (a valuation and each of its greeks builds one): a
// lattice beyond it is refused with the steps per period that would fit.
constexpr int64_t kMaxLatticeNodes = int64_t(1) << 24;

// Whether a serial is a whole day.
inline bool IsWholeDay(double serial) { return serial == std::floor(serial); }

// The end of step s (0 .. steps - 1) of a segment from `from` to `to` (whole days, to >
// from): the segment's steps are of one length, in fractions of a day where the days do
// not divide by the steps (10 days in 3 steps: 3 1/3 days each), since steps of one and
// two days side by side make a lattice worse than steps of one and a half; a step ending
// on a whole day ends exactly on it, the last exactly on `to`.
double SegmentStepEnd(int32_t from, int32_t to, int64_t steps, int64_t s);
// The length in years of each step of such a segment, the same for all.
double SegmentStepLength(int32_t from, int32_t to, int64_t steps);

// The zero curve's discount factor at a serial that may hold a fraction of a day: the
// day's own, or log-linearly between the two days about it.
double LatticeDiscountFactor(const CZeroCurve& curve, double serial);

// Whether the option may be exercised at a lattice date: on a whole day, what the style
// says; within a day, only an American option that may be exercised on that day and
// expires after it.
bool ExercisableAt(const IExerciseStyle& style, double serial);

// The date an American style's lockouts push the first exercise to: from the given
// date, each period in order that has begun by then moves it to the period's end (its
// last locked day). Any other style: the date itself.
int32_t AfterLockouts(const IExerciseStyle& style, int32_t from);

// CInvalidParameterError "Error - the lattice would hold more than the 16777216 nodes one
// valuation may hold: use at most n steps per coupon period", n the largest count below
// `steps` whose lattice fits, or the word that not even one step does. nodesAt(n)
// answers the nodes of the lattice at n steps per period (anything above the bound when
// it is beyond it).
[[noreturn]] void RefuseOversizedLattice(int32_t steps, const std::function<int64_t(int32_t)>& nodesAt,
                                         const char* source);

struct CIROBinomialTreeStep : CIROTreeStep {
    // The chance of the up child (node j of the next step; the down child, node j + 1, has
    // the rest): 1/2 on a lattice of equal steps (CIROBinomialTree::Build).
    double UpProbability = 0.5;
    double Median = 0.0;
    double P = 1.0; // target discount factor of the step's end
    double Pu = 0.0; // target prices from the up and down nodes of step 1 (volatility-curve model)
    double Pd = 0.0;
    double Volatility = 0.0;
    bool Exercisable = false; // set by the valuers
};

// Node j of step i: parent A is node j of step i - 1 (whose up child it is), parent B
// node j - 1 (whose down child it is); its children are nodes j and j + 1 of step i + 1.
struct CIROBinomialTreeNode : CIROTreeNode {
    double Underlying = 0.0; // bond or swap value rolled back by a valuer
    double Option = 0.0; // option value
    double Qu = 0.0; // state prices seen from the up and down nodes of step 1
    double Qd = 0.0;
    int32_t Up = kNoLink; // node indices
    int32_t Down = kNoLink;
    int32_t ParentA = kNoLink;
    int32_t ParentB = kNoLink;
};

struct CIROTrinomialTreeStep : CIROTreeStep {
    double P = 1.0; // market discount factor of the end date
    double V = 0.0; // factor variance (set by the model)
    double Dx = 0.0; // space step
    int32_t JMax = 0;
    int32_t JMin = 0;
    bool Exercisable = false; // the lattice's exercise style allows exercise on the end date
    int32_t Previous = kNoLink;
    int32_t Next = kNoLink;
};

// The middle child is the node of level K in the next step, the up child level K + 1 and
// the down child level K - 1; they are adjacent there, up first. What the roll-back reads
// of a node fills one cache line; the values it writes live beside the nodes (the
// lattice's Underlyings and OptionValues), so that the nodes are only read on the way back.
struct CIROTrinomialTreeNode : CIROTreeNode {
    double Pu = 0.0;
    double Pm = 0.0;
    double Pd = 0.0;
    int32_t K = 0; // level of the middle child
    int32_t J = 0; // own level
    int32_t Up = kNoLink; // node index of the up child; the middle and down children follow it

    int32_t UpChild() const { return Up; }
    int32_t MiddleChild() const { return Up == kNoLink ? kNoLink : Up + 1; }
    int32_t DownChild() const { return Up == kNoLink ? kNoLink : Up + 2; }
};
static_assert(sizeof(CIROTrinomialTreeNode) == 64, "a trinomial node is one cache line");

// Memory for a lattice's nodes: cache-line aligned; a block of many megabytes in huge
// pages where the system offers them, as a lattice that size is written and read end to
// end each valuation and would otherwise take a page fault and a TLB miss every 4 KB.
// Throws std::bad_alloc. Freed with FreeNodeStorage.
void* AllocateNodeStorage(size_t bytes);
void FreeNodeStorage(void* p) noexcept;

// The trinomial lattice's node storage: one block sized before the first node is made,
// whose nodes the model constructs in place as it makes them (AppendUninitialized), so
// that a node is written once rather than value-initialised and then written again. The
// nodes are plain values (trivially copied and destroyed).
template <class TNode>
class CNodeBuffer {
    static_assert(std::is_trivially_copyable<TNode>::value && std::is_trivially_destructible<TNode>::value,
                  "nodes are plain values");

public:
    CNodeBuffer() = default;
    ~CNodeBuffer() { Release(); }
    CNodeBuffer(const CNodeBuffer&) = delete;
    CNodeBuffer& operator=(const CNodeBuffer&) = delete;

    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity; }
    void clear() { m_Size = 0; }
    void swap(CNodeBuffer& other)
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }
    // Room for n nodes in all; the nodes made so far are kept.
    void reserve(size_t n)
    {
        if (n <= m_Capacity)
            return;
        TNode* data = static_cast<TNode*>(AllocateNodeStorage(n * sizeof(TNode)));
        if (m_Size > 0)
            std::memcpy(static_cast<void*>(data), m_Data, m_Size * sizeof(TNode));
        Release();
        m_Data = data;
        m_Capacity = n;
    }
    // The next count nodes, not yet constructed: the caller constructs each before use.
    TNode* AppendUninitialized(size_t count)
    {
        if (m_Size + count > m_Capacity)
            reserve(std::max(m_Size + count, 2 * m_Capacity));
        TNode* first = m_Data + m_Size;
        m_Size += count;
        return first;
    }
    TNode& emplace_back() { return *new (AppendUninitialized(1)) TNode(); }
    TNode& operator[](size_t i) { return m_Data[i]; }
    const TNode& operator[](size_t i) const { return m_Data[i]; }

private:
    void Release()
    {
        FreeNodeStorage(m_Data);
        m_Data = nullptr;
        m_Capacity = 0;
        m_Size = 0;
    }
    TNode* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};

class CIROTree {
public:
    // Checks, in this order (CInvalidParameterError unless said): no option; an
    // underlying without a maturity date (CUnsupportedInterfaceError); no volatility; no
    // zero curve; steps per period not above 0; no model. The option and the model are
    // not owned and must outlive the lattice.
    CIROTree(const CTamberDate& startDate, int32_t stepsPerPeriod, const boost::shared_ptr<IRate>& zeroCurve,
             const boost::shared_ptr<IRate>& volatility, const IOption* option, IIROTreeModel* model);
    virtual ~CIROTree();
    CIROTree(const CIROTree&) = delete;
    CIROTree& operator=(const CIROTree&) = delete;

    virtual int32_t GetStepCount() const = 0;
    // Builds the lattice from nothing with the model's callbacks.
    virtual void Build(IIROTreeModel& model) = 0;
    // Nodes of a step; a step that does not exist: CInvalidIndexError.
    virtual int32_t GetNodeCount(int32_t step) const = 0;
    // Takes over the memory of a lattice of the same shape that nobody reads any more (a
    // greek's next valuation builds into the storage of the one before); its contents are
    // dropped, this lattice is unbuilt until Build.
    virtual void TakeStorage(CIROTree& previous) = 0;

    // Stores the count and builds again with the stored model; n <= 0:
    // CInvalidParameterError "Error - the number of steps must be greater than zero".
    void SetStepsPerPeriod(int32_t n);

    int32_t GetStartDate() const { return m_StartDate; }
    int32_t GetStepsPerPeriod() const { return m_StepsPerPeriod; }
    const boost::shared_ptr<IRate>& GetZeroCurve() const { return m_ZeroCurve; }
    const boost::shared_ptr<IRate>& GetVolatility() const { return m_Volatility; }
    const IOption& GetOption() const { return *m_Option; }
    IIROTreeModel& GetModel() const { return *m_Model; }
    const CTreeUnderlying& GetUnderlying() const { return m_Underlying; }

    // The payment pairs of the underlying after the start date (CollectTreePayments).
    void CollectTreePayments(std::vector<TTreeDatePair>& out) const;

protected:
    void CheckStep(int32_t step, int32_t count) const;

    int32_t m_StartDate;
    int32_t m_StepsPerPeriod;
    boost::shared_ptr<IRate> m_ZeroCurve;
    boost::shared_ptr<IRate> m_Volatility;
    const IOption* m_Option;
    IIROTreeModel* m_Model;
    CTreeUnderlying m_Underlying;
};

typedef boost::shared_ptr<CIROTree> CIROTreePtr;

// What both lattices keep alike: their steps, and the nodes of every step in one store
// (TStore), a step's from the index of its first node.
template <class TStep, class TNode, class TStore>
class CSteppedTree : public CIROTree {
public:
    using CIROTree::CIROTree;

    int32_t GetNodeCount(int32_t step) const override { return GetStep(step).NodeCount; }

    TStep& GetStep(int32_t i)
    {
        CheckStep(i, static_cast<int32_t>(m_Steps.size()));
        return m_Steps[static_cast<size_t>(i)];
    }
    const TStep& GetStep(int32_t i) const
    {
        CheckStep(i, static_cast<int32_t>(m_Steps.size()));
        return m_Steps[static_cast<size_t>(i)];
    }
    TNode* Nodes(int32_t step) { return &m_Nodes[static_cast<size_t>(m_Steps[step].FirstNode)]; }
    const TNode* Nodes(int32_t step) const { return &m_Nodes[static_cast<size_t>(m_Steps[step].FirstNode)]; }
    TNode& Node(int32_t index) { return m_Nodes[static_cast<size_t>(index)]; }
    const TNode& Node(int32_t index) const { return m_Nodes[static_cast<size_t>(index)]; }
    int32_t GetTotalNodeCount() const { return static_cast<int32_t>(m_Nodes.size()); }
    // The nodes the storage was sized for (equal to the total once built).
    int32_t GetReservedNodeCount() const { return static_cast<int32_t>(m_Nodes.capacity()); }

protected:
    std::vector<TStep> m_Steps;
    TStore m_Nodes;
};

class CIROBinomialTree
    : public CSteppedTree<CIROBinomialTreeStep, CIROBinomialTreeNode, std::vector<CIROBinomialTreeNode>> {
public:
    CIROBinomialTree(const CTamberDate& startDate, int32_t stepsPerPeriod, const boost::shared_ptr<IRate>& zeroCurve,
                     const boost::shared_ptr<IRate>& volatility, const IOption* option, IIROTreeModel* model);

    // Nodes on the start date, on every payment date of the underlying after it (the last
    // node on the later of its maturity and its last payment), on its dated date when that
    // is after the start, on the option's expiry and on every exercise date between (the
    // first day of an American option's exercise after its lockouts): about the steps per
    // period times the payments after the start date in all (and as many for the coupon
    // periods a forward start spans), each segment between two such dates taking its
    // share by its length (at least one step), so that the steps are of one length as far
    // as the dates allow. Step i's nodes live on its start date; its rates apply until its
    // end, the next step's start (the last step's one step length on). Where the steps'
    // lengths differ, each has the up chance that gives its variance at the one spread
    // (GetSpreadLength), above and below 1/2 in turn from step to step so that the moves
    // stay balanced; on equal steps every chance is 1/2. The lattice sets every step's
    // dates, length and chance before the model's callbacks for it. An underlying with no
    // payment after the start date, or a lattice of more than kMaxLatticeNodes nodes:
    // CInvalidParameterError.
    void Build(IIROTreeModel& model) override;
    void TakeStorage(CIROTree& previous) override;
    int32_t GetStepCount() const override { return m_StepCount; }
    // The underlying's value at the root, once a valuer has rolled it back.
    double GetRootUnderlying() const { return m_Nodes[0].Underlying; }
    // The longest step's length in years (the last step's aside): every step moves the
    // lattice's factor by the same spread, one of this length, and a shorter step makes
    // the same move with the up and down chances that give it its own length's variance,
    // 4 p (1 - p) = dt / this; set before the first callback.
    double GetSpreadLength() const { return m_SpreadLength; }
    // The step whose nodes live on the date (every date the lattice was built on has one),
    // or the first after it; held to first .. last.
    int32_t StepAt(double date, int32_t first, int32_t last) const;

private:
    // The whole days after the start date that must have a node, in order (the last one
    // the lattice's last date).
    std::vector<int32_t> NodeDates(const std::vector<TTreeDatePair>& payments) const;

    int32_t m_StepCount;
    double m_SpreadLength = 0.0;
};

class CIROTrinomialTree
    : public CSteppedTree<CIROTrinomialTreeStep, CIROTrinomialTreeNode, CNodeBuffer<CIROTrinomialTreeNode>> {
public:
    // Also: a zero curve that is not a CZeroCurve: CPointerConversionFailure.
    CIROTrinomialTree(const CTamberDate& startDate, int32_t stepsPerPeriod, const boost::shared_ptr<IRate>& zeroCurve,
                      const boost::shared_ptr<IRate>& volatility, const IOption* option, IIROTreeModel* model);

    // A model that is not a trinomial model: CInvalidParameterError. Dates that give no
    // step after step 0 (an option whose expiry is on or before the start date):
    // CInvalidParameterError; the lattice never ends before the option's expiry date.
    // Every dated segment takes the steps per period (a forward start that many for each
    // coupon period it spans), of one length (SegmentStepEnd). More than kMaxLatticeNodes
    // nodes: CInvalidParameterError.
    void Build(IIROTreeModel& model) override;
    void TakeStorage(CIROTree& previous) override;
    int32_t GetStepCount() const override { return static_cast<int32_t>(m_Steps.size()); }

    // The values a valuer rolls back, one per node of a step in the nodes' order: the
    // underlying (bond or swap) and the option. A roll-back reads a step's values only
    // from the step after it, so two steps' worth are kept, the even steps' in one row
    // and the odd steps' in the other: a step's values last until the step two before
    // it is written. Storage only: the build leaves them unset, and a valuer writes a
    // step's before it reads them.
    double* Underlyings(int32_t step) { return m_Underlyings.data() + Row(step); }
    const double* Underlyings(int32_t step) const { return m_Underlyings.data() + Row(step); }
    double* OptionValues(int32_t step) { return m_OptionValues.data() + Row(step); }
    const double* OptionValues(int32_t step) const { return m_OptionValues.data() + Row(step); }
    double GetRootUnderlying() const { return m_Underlyings[0]; }

    // The index of the last step of the first dated segment.
    int32_t GetFirstSegmentIndex() const { return m_FirstSegmentIndex; }
    // The lattice's own exercise style: a copy of the option's, Bermudan dates moved by
    // the underlying's convention.
    const IExerciseStylePtr& GetExerciseStyle() const { return m_ExerciseStyle; }
    const CZeroCurve& GetCurve() const { return *m_Curve; }
    // The step and node dates (CollectTreeDates), in order.
    const std::vector<TTreeDatePair>& GetDates() const { return m_Dates; }

private:
    // A dated segment of the lattice: its dates and the coupon periods it spans (its steps
    // are that many times the steps per period).
    struct TSegment {
        int32_t From;
        int32_t To;
        int64_t Periods;
    };

    void PrepareExerciseStyle();
    void CollectTreeDates();
    std::vector<TSegment> PlanTrinomialSegments(int32_t lastDate) const;
    static int64_t StepsOf(const std::vector<TSegment>& plan, int32_t perPeriod);
    void MakeSteps(IIROTrinomialTreeModel& model, const std::vector<TSegment>& plan, int32_t perPeriod,
                   std::vector<CIROTrinomialTreeStep>& steps) const;
    void BuildTrinomialSteps(IIROTrinomialTreeModel& model);
    void SetStepFigures(IIROTrinomialTreeModel& model, CIROTrinomialTreeStep& step) const;
    // The nodes the steps' levels give, counted until past kMaxLatticeNodes.
    static int64_t CountNodes(const IIROTrinomialTreeModel& model, const std::vector<CIROTrinomialTreeStep>& steps);
    void BuildTrinomialNodes(IIROTrinomialTreeModel& model);
    void LinkTrinomialStep(int32_t i);

    size_t Row(int32_t step) const { return (static_cast<size_t>(step) & 1u) * m_RowWidth; }

    const CZeroCurve* m_Curve;
    std::vector<double> m_Underlyings;
    std::vector<double> m_OptionValues;
    size_t m_RowWidth = 0; // the widest step's nodes
    int32_t m_FirstSegmentIndex;
    IExerciseStylePtr m_ExerciseStyle;
    std::vector<TTreeDatePair> m_Dates;
};

// Whether a coupon is paid on a trinomial lattice whose last step ends on lastStepEnd: due
// and paid by then. The others are priced after the lattice (affine models) or refused.
inline bool IsCouponOnLattice(const TTreeCoupon& coupon, int32_t lastStepEnd)
{
    return coupon.Nominal <= lastStepEnd && coupon.Actual <= lastStepEnd;
}

// The nearest whole number, halves away from zero, as std::round gives it, for |x| below
// 2^62: the build rounds once per node, and the library call costs more than the node.
inline double RoundHalfAway(double x)
{
    const double t = static_cast<double>(static_cast<int64_t>(x));
    const double rest = x - t; // exact
    return rest >= 0.5 ? t + 1.0 : (rest <= -0.5 ? t - 1.0 : t);
}

// Calls put(n, e^(c (from + n))) for n = 0 .. count - 1, by products of e^c started
// afresh from an exact exponential every 64 terms, so that no term is more than about 64
// roundings from its exact value: one exponential a node would cost more than the node.
template <class TPut>
void ForEachExponential(double c, int32_t from, int32_t count, TPut&& put)
{
    const double step = std::exp(c);
    double value = 1.0;
    for (int32_t n = 0; n < count; ++n) {
        value = (n % 64 == 0) ? std::exp(c * (from + n)) : value * step;
        put(n, value);
    }
}

