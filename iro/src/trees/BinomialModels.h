// The Black-Derman-Toy models on the binomial lattice: lognormal short rates with simple
// compounding over a step, on the lattice's steps (a node on every payment, exercise and
// expiry date; trees/Lattice.h). Model code 0 reads one volatility per step and fits each
// step's median rate to the zero curve; model code 1 reads the volatility object as the
// yield volatilities of the zero bonds and fits each step's median rate and short-rate
// volatility to both. A lattice of N steps has N (N + 1) / 2 nodes.
//
// Notation: s the start date, step i from t_i to t_{i+1} with dt_i = (t_{i+1} - t_i) / 365
// years; P(d) the zero curve's discount factor from s to d, (1 + R(d))^(-(d - s) / 365) on
// a whole day d (R the curve's annually compounded rate), log-linear within a day. Node j
// of step i has the rate U_i e^(sigma_i sqrt(dt) (i - 2j)), dt the lattice's spread length
// (CIROBinomialTree::GetSpreadLength), and moves to the node j of the next step with the
// step's up chance p_i, to node j + 1 with the rest: the model's ln r = ln U + sigma W, W a
// Brownian motion whose every step has its own length's variance, 4 p_i (1 - p_i) dt =
// dt_i. On equal steps every chance is 1/2 and dt the step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trees/TreeModel.h"

namespace korrint {

class CBlackDermanToyModelBase : public IIROTreeModel {
public:
    CBlackDermanToyModelBase(const IIROValuerPtr& valuer, const char* source);

    // A maturity on or before s: CInvalidParameterError.
    void OnBuildStart(CIROTree& tree) override;
    double GetVolatilityBump() const override { return 100.0; }

protected:
    CIROTreePtr CreateLattice(const CTamberDate& date) override;
    // P(d) of the notation above.
    double DiscountTo(double serial) const;
    // The step's target P(t_{i+1}) and its median's first guess, the simple forward rate
    // over the step (the root's rate: not above 0, CFailedToConverge naming the dates).
    void SetStepTerms(CIROBinomialTreeStep& step) const;
    // The square root of the lattice's spread length: the spread per unit of volatility
    // between adjacent levels of every step.
    double LevelScale() const;
    // A node's state price from its parents, each by its step's chance of the move.
    double StatePrice(const CIROBinomialTreeNode& node, int32_t i) const;
    double VolatilityAt(double serial) const;
    // The median U with sum of q_j / (1 + U e^(spread (i - 2j)) dt) = P over the step's
    // nodes, by Newton's method from the guess and a bracketed search should it stray;
    // to the precision of the sum. A forward rate over the step of 0 or below, which no
    // positive median gives: CFailedToConverge naming the step's dates.
    double SolveMedian(const double* q, int32_t i, double spread, const CIROBinomialTreeStep& step,
                       double guess) const;
    // The lattice's last step, whose nodes live on its last date: its rates apply beyond
    // it, where nothing is valued, so they are not fitted (SetUnfittedRates: the step's
    // forward spread as its volatility gives).
    bool IsLastStep(int32_t i) const;
    void SetUnfittedRates(CIROBinomialTreeStep& step, double spread) const;
    // "Error - unable to generate the interest rate lattice", and the cause when one is
    // given (CFailedToConverge).
    [[noreturn]] void FailToGenerate(const std::string& cause = std::string()) const;
    // The step's forward rate is not above 0.
    [[noreturn]] void FailForward(const CIROBinomialTreeStep& step) const;

    CIROBinomialTree* m_Tree;
    CTamberDate m_Start;
    std::vector<double> m_Q; // the state prices of the step being fitted
    mutable std::vector<double> m_Weights; // per node of that step: e^(spread (i - 2j)) dt
};

class CBlackDermanToyIROTreeModel : public CBlackDermanToyModelBase {
public:
    explicit CBlackDermanToyIROTreeModel(const IIROValuerPtr& valuer);

    void OnFirstStep(CIROTreeStep& step0) override;
    void OnStepCreated(int32_t i, CIROTreeStep& step) override;
    void OnRootNode(CIROTreeNode& root) override;
    void OnNode(CIROTreeNode& node, int32_t i) override;
    // The step's median fitted to the curve (SolveMedian) from the previous one.
    void OnStepComplete(int32_t i, CIROTreeStep& step) override;
    void OnBuildEnd(CIROTree&) override { }
};

class CBlackDermanToy2IROTreeModel : public CBlackDermanToyModelBase {
public:
    explicit CBlackDermanToy2IROTreeModel(const IIROValuerPtr& valuer);

    void OnFirstStep(CIROTreeStep& step0) override;
    // The step's target prices Pu and Pd seen from the up and down nodes of step 1, from
    // the yield volatility at its end (not above 0: CFailedToConverge naming the date).
    void OnStepCreated(int32_t i, CIROTreeStep& step) override;
    void OnRootNode(CIROTreeNode&) override { }
    void OnNode(CIROTreeNode&, int32_t) override { }
    void OnStepComplete(int32_t, CIROTreeStep&) override { }
    // Fits every step's median and volatility to Pu and Pd: for a volatility, the median
    // that fits the curve; the volatility by a bracketed search for the one whose up-node
    // price is Pu (and so the down node's Pd). No volatility that does: CFailedToConverge
    // naming the date whose yield volatility cannot be met.
    void OnBuildEnd(CIROTree& tree) override;

private:
    void FitStep(int32_t i);

    double m_SqrtDt0; // the spread per unit of volatility (LevelScale)
    double m_D0;
    double m_Growth; // 1 + f_0 dt_0 = 1 / D0
};

} // namespace korrint
