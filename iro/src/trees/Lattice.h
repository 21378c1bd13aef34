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
// vector. The binomial lattice keeps every node of every step by value in one node vector,
// a step's nodes contiguous and in order, its links indices into it (its model fits a
// step from the state prices of the nodes before it). The trinomial lattice keeps no node
// at all: a node of it is its level, and everything else about it follows from its
// step's figures (the space step, the node range, the branching figures and the fitted
// shift), so the build and the valuers work a step's nodes out again, a block at a time
// in separate arrays of their fields, as they pass over it; what it keeps is its steps
// and a few rows of the widest step's width (the state prices of the last two steps, and
// the values a valuer rolls back), a valuation's memory growing with its steps and its
// width, not its nodes. A model builds into the memory of its previous lattice when no
// valuer reads that one. Nodes of a binomial step are reached as tree.Nodes(step) (node 0
// first); those of a trinomial step are made again whole by GetNodes.
//
// The values a valuer rolls back live in two rows of the widest step on both shapes
// (Underlyings, OptionValues), the step being written in one and the step after it read
// from the other. One roll-back serves every valuer on either shape: RollStep rolls the
// rows of one step back from the next, ValueToday sums a step's values with the state
// prices of the step before.
//
// The trinomial build makes each step's levels, then links it to the one before and fits
// it, step by step: a step's levels and branches depend only on the levels of the step
// before, so this is the lattice that linking and fitting every step after the last
// levels would give, made while the two steps are still in the cache.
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
#include <functional>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <tovic/ExerciseStyle.h>
#include <tovic/Rate.h>
#include <tovic/TamberDate.h>

#include "trees/TreeUnderlying.h"

class CZeroCurve;

namespace korrint {

class IOption;
class IIROTreeModel;
class IIROTrinomialTreeModel;

// Fields shared by the steps of both shapes.
struct CIROTreeStep {
    double StartDate = 0.0; // serial
    double EndDate = 0.0; // serial: trinomial nodes live on it; binomial rates apply until it
    double Dt = 0.0; // length in years (days / 365)
    double Coupon = 0.0; // paid at the step, per 100 of face; the valuers fill it
    int32_t Index = 0; // position in the lattice
    int32_t FirstNode = 0; // index of node 0 of the step among the lattice's nodes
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

// The most nodes one binomial lattice may hold (a valuation and each of its greeks builds
// one, and keeps every node): a lattice beyond it is refused with the steps per period
// that would fit.
constexpr int64_t kMaxLatticeNodes = int64_t(1) << 24;
// What one trinomial lattice may cost: its nodes are the work of its build and of every
// roll-back over it (about a second a valuation at the bound), its steps what it keeps.
constexpr int64_t kMaxTrinomialNodes = int64_t(1) << 27;
constexpr int64_t kMaxTrinomialSteps = int64_t(1) << 18;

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

// A lattice's size at a count of steps per period, for its bound: nodes and steps (either
// may stand for anything beyond its bound once it is past it).
struct TLatticeSize {
    int64_t Nodes = 0;
    int64_t Steps = 0;
};

// CInvalidParameterError "Error - the lattice would hold more than the <bound> nodes one
// valuation may hold: use at most n steps per coupon period" (or "... the <bound> steps
// ..." when the steps are what is past their bound), n the largest count below `steps`
// whose lattice fits both bounds, or the words that not even one step does. sizeAt(n)
// answers the lattice at n steps per period.
[[noreturn]] void RefuseOversizedLattice(int32_t steps, const std::function<TLatticeSize(int32_t)>& sizeAt,
                                         int64_t maxNodes, int64_t maxSteps, const char* source);

// The roll-back of an exercise decision over one step: the value at a node of
// E[max(g, 0)] over the next step, g the gain of exercising at the children. On the
// lattice that expectation takes the children's max(g_c, 0) as they are, so that the
// value's slope jumps each time a moved curve carries the exercise boundary across a
// child (and a greek's second difference over a basis point reads those jumps, not the
// option's curvature). Where a child's gain changes sign within reach of the step (eight
// standard deviations of its move), the expectation is instead taken over the normal
// move of the same mean and variance as the node's branches (`mean` and `variance` in
// children's spacings from the child at 0) of the quadratic a u^2 + b u + c through the
// children's gains: the same expectation of g itself as the branches give, and smooth in
// the boundary's place. Elsewhere it is `onLattice`, the branches' own expectation of
// max(g, 0).
double ExpectedPositivePart(double a, double b, double c, double mean, double variance, double onLattice);

// What a roll-back over one step reads and writes, as rows of values by the nodes of the
// step (node 0 first) and of the next step: the bond (or swap) with the step's coupon
// added, and the option, to which the expected positive part of the gains of a decision
// taken at the next step is added (ExpectedPositivePart). A null row is not rolled.
struct TRollRows {
    const double* NextBond = nullptr;
    double* Bond = nullptr;
    double Coupon = 0.0;
    const double* NextOption = nullptr;
    double* Option = nullptr;
    const double* NextGains = nullptr;
};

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
// The values a valuer rolls back live in the lattice's rows, not in the nodes.
struct CIROBinomialTreeNode : CIROTreeNode {
    double Qu = 0.0; // state prices seen from the up and down nodes of step 1
    double Qd = 0.0;
    int32_t Up = kNoLink; // node indices
    int32_t Down = kNoLink;
    int32_t ParentA = kNoLink;
    int32_t ParentB = kNoLink;
};

// A trinomial step. The node of level j (node n = JMax - j of the step) has the factor
// j Dx; its expected factor one step on is j Dx Scale, its middle child the next step's
// level K nearest that (PerNextLevel = 1 / NextDx, the next step's space step), its up
// and down children levels K + 1 and K - 1, and its chances follow from the offset of
// the expected factor from the middle child's and the step's variance (InvSixV = 1 / (6
// V), InvThreeV = 1 / (3 V), InvTwoRootThreeV = 1 / (2 sqrt(3 V))); TrinomialBranch. The
// model sets these with the step's levels; the last step branches as if to a step of its
// own kind. The fit, set by the model's calibration: the nodes discount over FitDt years
// (the next step's length, the last step's own) at rates the model's shift of the step
// gives (Shift, and ShiftFactor and ShiftCarry, figures of it the model's discount factors
// read); on step 0 they are the root's own rate and discount factor.
struct CIROTrinomialTreeStep : CIROTreeStep {
    double P = 1.0; // market discount factor of the end date
    double V = 0.0; // factor variance (set by the model)
    double Dx = 0.0; // space step
    int32_t JMax = 0;
    int32_t JMin = 0;
    bool Exercisable = false; // the lattice's exercise style allows exercise on the end date
    int32_t Previous = kNoLink;
    int32_t Next = kNoLink;
    double NextDx = 0.0;
    double PerNextLevel = 0.0;
    double Scale = 1.0;
    double InvSixV = 0.0;
    double InvThreeV = 0.0;
    double InvTwoRootThreeV = 0.0;
    double FitDt = 0.0;
    double Shift = 0.0;
    double ShiftFactor = 1.0;
    double ShiftCarry = 0.0;
};

// A trinomial node made whole (CIROTrinomialTree::GetNodes, a model's OnNode): the
// middle child is the node of level K in the next step, the up child level K + 1 and the
// down child level K - 1; they are adjacent there, up first.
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

// The nearest whole number, halves away from zero, as std::round gives it, for |x| below
// 2^31: the build and the roll-backs round once per node, and the library call costs more
// than the node (a 32-bit conversion also runs on a vector of nodes at once).
inline double RoundHalfAway(double x)
{
    const double t = static_cast<double>(static_cast<int32_t>(x));
    const double rest = x - t; // exact
    const double up = rest >= 0.5 ? 1.0 : 0.0;
    const double down = rest <= -0.5 ? 1.0 : 0.0;
    return t + up - down;
}

// The level of the middle child of the node of level j of a step.
inline double MiddleChildLevel(const CIROTrinomialTreeStep& step, int32_t j)
{
    return RoundHalfAway(static_cast<double>(j) * step.Dx * step.Scale * step.PerNextLevel);
}

// The middle child's level k and the chances of the node of level j of a step.
inline void TrinomialBranch(const CIROTrinomialTreeStep& step, int32_t j, double& k, double& pu, double& pm, double& pd)
{
    const double m = static_cast<double>(j) * step.Dx * step.Scale;
    k = RoundHalfAway(m * step.PerNextLevel);
    const double e = m - k * step.NextDx;
    const double e2 = e * e;
    pu = 1.0 / 6.0 + e2 * step.InvSixV + e * step.InvTwoRootThreeV;
    pm = 2.0 / 3.0 - e2 * step.InvThreeV;
    pd = 1.0 / 6.0 + e2 * step.InvSixV - e * step.InvTwoRootThreeV;
}

// The terms first .. first + count - 1 of the row e^(c (from + n)), n = 0, 1, ..., into
// out[0 ..]: by products of e^c started afresh from an exact exponential every 64 terms
// of the row, so that no term is more than about 64 roundings from its exact value and
// every term is the same whatever part of the row it is asked with: one exponential a
// node would cost more than the node.
void ExponentialRow(double c, int32_t from, int32_t first, int32_t count, double* out);

// out[n] = e^(-a[n]) for a[n] >= 0 falling along the row, as a step's nodes' rates times
// its length do (but for the roundings of ExponentialRow), 0 from 708 on (a and out
// apart): where a[n] is below 1/16, as most nodes' is, by the series to the ninth power
// (what it leaves out is below 3e-19 of the value), elsewhere (the far nodes of a wide
// step) from a power of 2 and the series of what is left, within two roundings of the
// library's exponential, which is a call a node; on vectors of nodes.
void NegativeExponentials(const double* a, int32_t count, double* out);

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

// What both lattices keep alike: their steps, and the rows of values a valuer rolls back,
// one per node of a step in the nodes' order: the underlying (bond or swap) and the
// option. A roll-back reads a step's values only from the step after it, so two steps'
// worth are kept, the even steps' in one row and the odd steps' in the other: a step's
// values last until the step two before it is written. The rows are storage only: the
// build leaves them unset, and a valuer writes a step's before it reads them.
template <class TStep>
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
    int32_t GetTotalNodeCount() const { return m_TotalNodes; }

    double* Underlyings(int32_t step) { return m_Underlyings.data() + Row(step); }
    const double* Underlyings(int32_t step) const { return m_Underlyings.data() + Row(step); }
    double* OptionValues(int32_t step) { return m_OptionValues.data() + Row(step); }
    const double* OptionValues(int32_t step) const { return m_OptionValues.data() + Row(step); }
    // The underlying's value at the root, once a valuer has rolled it back.
    double GetRootUnderlying() const { return m_Underlyings[0]; }
    // The nodes of the widest step: the width of a row.
    size_t GetRowWidth() const { return m_RowWidth; }

protected:
    size_t Row(int32_t step) const { return (static_cast<size_t>(step) & 1u) * m_RowWidth; }
    // Rows for the widest step of `width` nodes.
    void SizeRows(size_t width)
    {
        m_RowWidth = width;
        m_Underlyings.resize(2 * width);
        m_OptionValues.resize(2 * width);
    }
    void ClearRows()
    {
        m_RowWidth = 0;
        m_Underlyings.clear();
        m_OptionValues.clear();
    }
    void SwapStorage(CSteppedTree& other)
    {
        m_Steps.swap(other.m_Steps);
        m_Underlyings.swap(other.m_Underlyings);
        m_OptionValues.swap(other.m_OptionValues);
        m_Steps.clear();
        other.m_Steps.clear();
        ClearRows();
        other.ClearRows();
        m_TotalNodes = 0;
        other.m_TotalNodes = 0;
    }

    std::vector<TStep> m_Steps;
    std::vector<double> m_Underlyings;
    std::vector<double> m_OptionValues;
    size_t m_RowWidth = 0;
    int32_t m_TotalNodes = 0;
};

class CIROBinomialTree : public CSteppedTree<CIROBinomialTreeStep> {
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
    // The longest step's length in years (the last step's aside): every step moves the
    // lattice's factor by the same spread, one of this length, and a shorter step makes
    // the same move with the up and down chances that give it its own length's variance,
    // 4 p (1 - p) = dt / this; set before the first callback.
    double GetSpreadLength() const { return m_SpreadLength; }
    // The step whose nodes live on the date (every date the lattice was built on has one),
    // or the first after it; held to first .. last.
    int32_t StepAt(double date, int32_t first, int32_t last) const;

    CIROBinomialTreeNode* Nodes(int32_t step) { return &m_Nodes[static_cast<size_t>(m_Steps[step].FirstNode)]; }
    const CIROBinomialTreeNode* Nodes(int32_t step) const
    {
        return &m_Nodes[static_cast<size_t>(m_Steps[step].FirstNode)];
    }
    CIROBinomialTreeNode& Node(int32_t index) { return m_Nodes[static_cast<size_t>(index)]; }
    const CIROBinomialTreeNode& Node(int32_t index) const { return m_Nodes[static_cast<size_t>(index)]; }
    // The nodes the storage was sized for (equal to the total once built).
    int32_t GetReservedNodeCount() const { return static_cast<int32_t>(m_Nodes.capacity()); }

    // The roll-back over step i (TRollRows): each node's discounted expectation over its
    // two children by the step's up chance.
    void RollStep(int32_t i, const TRollRows& rows) const;
    // The value today of a step's values (and of the positive part of the gains of a
    // decision taken there): the sum over the nodes of the step before of their state
    // prices times their discounted expectations. Step 0 has no step before: 0.
    double ValueToday(int32_t step, const double* values, const double* gains) const;

private:
    // The whole days after the start date that must have a node, in order (the last one
    // the lattice's last date).
    std::vector<int32_t> NodeDates(const std::vector<TTreeDatePair>& payments) const;

    std::vector<CIROBinomialTreeNode> m_Nodes;
    int32_t m_StepCount;
    double m_SpreadLength = 0.0;
};

class CIROTrinomialTree : public CSteppedTree<CIROTrinomialTreeStep> {
public:
    // Also: a zero curve that is not a CZeroCurve: CPointerConversionFailure.
    CIROTrinomialTree(const CTamberDate& startDate, int32_t stepsPerPeriod, const boost::shared_ptr<IRate>& zeroCurve,
                      const boost::shared_ptr<IRate>& volatility, const IOption* option, IIROTreeModel* model);

    // A model that is not a trinomial model: CInvalidParameterError. Dates that give no
    // step after step 0 (an option whose expiry is on or before the start date):
    // CInvalidParameterError; the lattice never ends before the option's expiry date.
    // Every dated segment takes the steps per period (a forward start that many for each
    // coupon period it spans), of one length (SegmentStepEnd). More than
    // kMaxTrinomialNodes nodes or kMaxTrinomialSteps steps: CInvalidParameterError.
    void Build(IIROTreeModel& model) override;
    void TakeStorage(CIROTree& previous) override;
    int32_t GetStepCount() const override { return static_cast<int32_t>(m_Steps.size()); }
    // The nodes the lattice was planned to have before its first step was linked (equal
    // to the total once built).
    int32_t GetReservedNodeCount() const { return m_PlannedNodes; }

    // The state prices of a step's nodes, node 0 first: those of the last two steps are
    // kept from the build, any other step's are made again from the root (a forward pass
    // over the fitted steps before it). Valid until the next call for another step.
    const double* StatePrices(int32_t step) const;
    // The nodes of a step made whole again from what the lattice keeps: levels,
    // branches, discount factors, rates and state prices (the last step's up child
    // kNoLink). For the lattice's readers and tests; the valuers work on rows.
    void GetNodes(int32_t step, std::vector<CIROTrinomialTreeNode>& out) const;

    // The roll-back over step i (TRollRows): each node's discounted expectation over its
    // three children.
    void RollStep(int32_t i, const TRollRows& rows) const;
    // As the binomial lattice's.
    double ValueToday(int32_t step, const double* values, const double* gains) const;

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
    // A block of a step's nodes worked out: each node's up child's place in the next
    // step's row, its chances and its discount factor.
    struct TBranches;

    void PrepareExerciseStyle();
    void CollectTreeDates();
    std::vector<TSegment> PlanTrinomialSegments(int32_t lastDate) const;
    static int64_t StepsOf(const std::vector<TSegment>& plan, int32_t perPeriod);
    void MakeSteps(IIROTrinomialTreeModel& model, const std::vector<TSegment>& plan, int32_t perPeriod,
                   std::vector<CIROTrinomialTreeStep>& steps) const;
    void BuildTrinomialSteps(IIROTrinomialTreeModel& model);
    void SetStepFigures(IIROTrinomialTreeModel& model, CIROTrinomialTreeStep& step) const;
    // The nodes the steps' levels give, counted until past kMaxTrinomialNodes; `widest`
    // the most nodes of one step.
    static int64_t CountNodes(const IIROTrinomialTreeModel& model, const std::vector<CIROTrinomialTreeStep>& steps,
                              int64_t* widest = nullptr);
    void BuildTrinomialNodes(IIROTrinomialTreeModel& model);
    // The state prices of step i's nodes from those of step i - 1 (parents), whose
    // discount factors are given or worked out.
    void LinkTrinomialStep(int32_t i, const double* parents, const double* parentDiscountFactors,
                           double* children) const;
    // Nodes first .. first + count - 1 of step i worked out into the block (their
    // discount factors only when asked).
    void MakeBranches(int32_t i, int32_t first, int32_t count, TBranches& out, bool discountFactors) const;

    const CZeroCurve* m_Curve;
    const IIROTrinomialTreeModel* m_TrinomialModel = nullptr;
    std::vector<double> m_StatePrices; // two rows: the steps of each parity's last
    std::vector<double> m_LinkDiscountFactors; // of the step fitted last, which the next link reads
    mutable std::vector<double> m_Recomputed; // two rows for a forward pass (StatePrices)
    mutable int32_t m_RecomputedStep = kNoLink;
    double m_RootStatePrice = 1.0;
    int32_t m_PlannedNodes = 0;
    int32_t m_LinkedSteps = 0; // the steps whose state prices have been worked out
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

} // namespace korrint
