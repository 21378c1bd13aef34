// The Black-Derman-Toy models on the binomial lattice: lognormal short rates on equally
// spaced steps from the valuation date to the underlying's maturity, simple compounding
// over a step. Model code 0 reads one volatility per step and fits each step's median
// rate to the zero curve; model code 1 reads the volatility object as the yield
// volatilities of the zero bonds and fits each step's median rate and short-rate
// volatility to both. A lattice of N steps has N (N + 1) / 2 nodes.
//
// Notation: s the start date, dt the step length in years, t_k = s + round(k dt 365),
// R(d) the zero curve's annually compounded rate to d, f_i = ((1 + R(t_{i+1}))^dt - 1) / dt
// the simple one-step rate equivalent to it, P_i = (1 + f_i dt)^-(i + 1).
#pragma once

#include <cstdint>
#include <vector>

#include "trees/TreeModel.h"

class CBlackDermanToyModelBase : public IIROTreeModel {
public:
    CBlackDermanToyModelBase(const IIROValuerPtr& valuer, const char* source);

    // dt = (maturity - s) / 365 / (N - 1). A maturity on or before s: CInvalidParameterError.
    void OnBuildStart(CIROTree& tree) override;
    double GetVolatilityBump() const override { return 100.0; }
    double GetStepLength() const { return m_Dt; }

protected:
    CIROTreePtr CreateLattice(const CTamberDate& date) override;
    // t_k, f_i and P_i of the notation above.
    double StepDate(int32_t k) const;
    double StepRate(int32_t i) const;
    // Step i runs from t_i to t_{i+1}; its median starts as f_i and its target is P_i.
    void SetStepTerms(CIROBinomialTreeStep& step, int32_t i) const;
    double VolatilityAt(double serial) const;
    // "Error - unable to generate the interest rate lattice" (CFailedToConverge).
    [[noreturn]] void FailToGenerate() const;

    CIROBinomialTree* m_Tree;
    double m_Dt;
    double m_Dtd;
    CTamberDate m_Start;
};

class CBlackDermanToyIROTreeModel : public CBlackDermanToyModelBase {
public:
    explicit CBlackDermanToyIROTreeModel(const IIROValuerPtr& valuer);

    void OnFirstStep(CIROTreeStep& step0) override;
    void OnStepCreated(int32_t i, CIROTreeStep& step) override;
    void OnRootNode(CIROTreeNode& root) override;
    void OnNode(CIROTreeNode& node, int32_t i) override;
    // Newton search of the step's median from the previous one; an iterate below 0, or 20
    // iterations without a move below 1e-11: CFailedToConverge.
    void OnStepComplete(int32_t i, CIROTreeStep& step) override;
    void OnBuildEnd(CIROTree&) override { }

private:
    std::vector<double> m_Spread; // per node of the step: e^(sigma sqrt(dt) (i - 2j)) dt
};

class CBlackDermanToy2IROTreeModel : public CBlackDermanToyModelBase {
public:
    explicit CBlackDermanToy2IROTreeModel(const IIROValuerPtr& valuer);

    void OnFirstStep(CIROTreeStep& step0) override;
    // The step's target prices Pu and Pd seen from the up and down nodes of step 1.
    void OnStepCreated(int32_t i, CIROTreeStep& step) override;
    void OnRootNode(CIROTreeNode&) override { }
    void OnNode(CIROTreeNode&, int32_t) override { }
    void OnStepComplete(int32_t, CIROTreeStep&) override { }
    // Fits every step's median and volatility to Pu and Pd by a two-dimensional Newton
    // search. A singular Jacobian, an iterate not above 0, or 20 iterations without the
    // fit: CFailedToConverge.
    void OnBuildEnd(CIROTree& tree) override;

private:
    void FitStep(int32_t i);

    double m_SqrtDt;
    double m_D0;
    double m_TwiceGrowth; // 2 (1 + f_0 dt)
};
