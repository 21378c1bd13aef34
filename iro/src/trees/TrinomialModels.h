// The trinomial tree models: Hull-White (model code 2) and Ho-Lee (3), whose rate is the
// lattice factor plus a shift and whose zero bonds are affine in the rate, and
// Black-Karasinski (4), the model of the rate's logarithm. They share the trinomial
// geometry below and read their zero curve's discount factors, so it must be a CZeroCurve.
//
// Width of the lattice: a step's levels run one beyond the extreme middle children of the
// step before. With mean reversion a (Hull-White, Black-Karasinski) the top node's middle
// child stops climbing once j (1 - e^(-a dt)) reaches 1/2, so a lattice of N steps of dt
// years is at most about 1/(a dt) + 1 nodes wide and costs O(N min(N, 1/(a dt))). Ho-Lee
// has no mean reversion: step i has 2i + 1 nodes, and N steps cost N^2 nodes in the build
// and in every roll-back, for every bumped valuation of a greek.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/Rate.h>

#include "trees/TreeModel.h"

namespace korrint {

// The geometry shared by the trinomial models: the root read from the zero curve, each
// node's middle child and branch probabilities from the expected next factor, and the
// calibration target of a step.
class CIROTrinomialTreeModelBase : public IIROTrinomialTreeModel {
public:
    // A valuer that is not a trinomial-tree valuer: CInvalidParameterError "Error - The
    // selected option pricing model requires a trinomial tree valuer".
    CIROTrinomialTreeModelBase(const IIROValuerPtr& valuer, const char* source);

    // A rate that is not a CZeroCurve: CPointerConversionFailure.
    void SetZeroCurve(const boost::shared_ptr<IRate>& curve) override;

    void OnBuildStart(CIROTree& tree) override;
    void OnFirstStep(CIROTreeStep& step0) override;
    // The step's levels (one beyond the extreme middle children of the step before), its
    // variance and its branching figures.
    void OnStepCreated(int32_t i, CIROTreeStep& step) override;
    void OnRootNode(CIROTreeNode& root) override;
    void OnNode(CIROTreeNode& node, int32_t i) override;
    // The step's nodes in one loop, each made as OnNode makes it: the lattice's
    // per-node callback without a virtual call a node.
    void OnStepNodes(int32_t i, CIROTrinomialTreeStep& step, CIROTrinomialTreeNode* nodes) final;
    void OnStepComplete(int32_t, CIROTreeStep&) override { }
    void OnBuildEnd(CIROTree&) override { }

    // Step 0 the root's own, every other step the model's (NodeDiscountFactors, NodeRates).
    void StepDiscountFactors(const CIROTrinomialTreeStep& step, int32_t first, int32_t count, double* out) const final;
    void StepRates(const CIROTrinomialTreeStep& step, int32_t first, int32_t count, double* out) const final;

    // m = x times this scale over the next step's length (e^(-a dt); 1 for Ho-Lee).
    virtual double GetExpectedFactorScale(double dtNext) const = 0;
    double GetExpectedFactor(double x, double dtNext) const final { return x * GetExpectedFactorScale(dtNext); }
    // The factor's variance over dt years from the date.
    virtual double GetStepVariance(const CTamberDate& date, double dt) const = 0;

    int32_t GetValuationDate() const { return m_ValuationDate; }

protected:
    CIROTreePtr CreateLattice(const CTamberDate& date) override;
    void OnValuationStart(const CTamberDate& date) override;
    // The target of a step's calibration: the next step's length and market discount
    // factor, or for the last step its own length and the curve round(dt 365) days on.
    void CalibrationTarget(const CIROTrinomialTreeStep& step, double& dt, double& p) const;
    // The volatility in force at the date.
    double VolatilityAt(double serial) const;
    [[noreturn]] void FailToConverge() const;
    // The discount factors and rates of a fitted step after the first.
    virtual void NodeDiscountFactors(const CIROTrinomialTreeStep& step, int32_t first, int32_t count,
                                     double* out) const = 0;
    virtual void NodeRates(const CIROTrinomialTreeStep& step, int32_t first, int32_t count, double* out) const = 0;

    CIROTrinomialTree* m_Tree;
    int32_t m_ValuationDate;
    IPeriodFrequencyPtr m_Continuous;
    IDaysBasisPtr m_RootBasis;
    std::vector<double> m_Row; // one figure per node of the step being fitted
};

// Hull-White and Ho-Lee: calibrated by the analytic shift, the bond at a node in closed form.
class CAffineIROTreeModelBase : public CIROTrinomialTreeModelBase, public IIROTrinomialTreeModel::IUseAffine {
public:
    CAffineIROTreeModelBase(const IIROValuerPtr& valuer, const char* source)
        : CIROTrinomialTreeModelBase(valuer, source)
    {
    }

    // S = sum of Q e^(-dt x); alpha = (ln S - ln P) / dt; r = x + alpha, DF = e^(-r dt).
    void CalibrateStep(CIROTrinomialTreeStep& step, double* discountFactors) override;
    // The option's expiry: the bond beyond it is priced in closed form.
    CTamberDate GetLastTreeDate() const override;
    // The bond's payments after the step, each priced at the nodes as the closed form's
    // zero bond scaled so that the nodes' state prices give the curve's price of it: the
    // bond is worth its market value today to the precision of the sums.
    void PriceUnderlyingAtStep(const CTamberDate& valuationDate, CIROTrinomialTree& tree, int32_t step) override;
    double GetVolatilityBump() const override { return 10.0; }

protected:
    // e^(-dt x) by the exponentials of the levels, times e^(-alpha dt) (ShiftFactor).
    void NodeDiscountFactors(const CIROTrinomialTreeStep& step, int32_t first, int32_t count,
                             double* out) const override;
    void NodeRates(const CIROTrinomialTreeStep& step, int32_t first, int32_t count, double* out) const override;

private:
    std::vector<double> m_Bonds; // one zero bond at the step's nodes
    std::vector<double> m_Rates; // the step's rates
};

class CHullWhiteIROTreeModel : public CAffineIROTreeModelBase {
public:
    explicit CHullWhiteIROTreeModel(const IIROValuerPtr& valuer);

    // Not a finite number above 0: CInvalidParameterError "Error - The selected option
    // pricing model requires a Mean Reversion greater than zero".
    void SetMeanReversion(double a);
    double GetMeanReversion() const { return m_MeanReversion; }

    // A volatility not above 0 at the date: CInvalidParameterError (STR_NegativeVolatilityError).
    double GetStepVariance(const CTamberDate& date, double dt) const override;
    double GetSpaceStep(const CTamberDate& date, double dt) const override;
    double GetExpectedFactorScale(double dtNext) const override;
    double GetAffineA(const TAffineCashflow& record, double dt) const override;
    double GetAffineB(const TAffineCashflow& record, double dt) const override;

private:
    double CheckedVolatility(const CTamberDate& date) const;
    // B(s, u) = (1 - e^(-a (u - s))) / a over u - s years (u - s itself when a is 0).
    double B(double years) const;

    double m_MeanReversion;
};

class CHoLeeIROTreeModel : public CAffineIROTreeModelBase {
public:
    explicit CHoLeeIROTreeModel(const IIROValuerPtr& valuer);

    double GetStepVariance(const CTamberDate& date, double dt) const override;
    double GetSpaceStep(const CTamberDate& date, double dt) const override;
    double GetExpectedFactorScale(double) const override { return 1.0; }
    double GetAffineA(const TAffineCashflow& record, double dt) const override;
    double GetAffineB(const TAffineCashflow& record, double dt) const override;
};

class CBlackKarasinskiIROTreeModel : public CIROTrinomialTreeModelBase {
public:
    explicit CBlackKarasinskiIROTreeModel(const IIROValuerPtr& valuer);

    // As Hull-White's.
    void SetMeanReversion(double a);
    double GetMeanReversion() const { return m_MeanReversion; }

    double GetStepVariance(const CTamberDate& date, double dt) const override;
    double GetSpaceStep(const CTamberDate& date, double dt) const override;
    double GetExpectedFactorScale(double dtNext) const override;
    // The underlying's maturity: the lattice carries the bond to its redemption.
    CTamberDate GetLastTreeDate() const override;
    // The shift alpha with sum of Q exp(-dt exp(alpha + dx j)) = P; r = exp(x + alpha),
    // to round-off. Newton's method from the previous step's shift finds it in a few
    // sums; should it fail, a bracket widened from (-2.775, -2.75) and the bracketed
    // search in it. Neither: CFailedToConverge.
    void CalibrateStep(CIROTrinomialTreeStep& step, double* discountFactors) override;
    double GetVolatilityBump() const override { return 100.0; }

protected:
    // exp(-dt e^(x + alpha)) (ShiftFactor e^alpha).
    void NodeDiscountFactors(const CIROTrinomialTreeStep& step, int32_t first, int32_t count,
                             double* out) const override;
    void NodeRates(const CIROTrinomialTreeStep& step, int32_t first, int32_t count, double* out) const override;

private:
    // alpha the shift found; summed the shift its last sum was taken at.
    template <class TResidual>
    bool SolveByNewton(TResidual& g, int32_t stepIndex, double& alpha, double& summed) const;
    // The discount factors at a shift from the exponentials e of a sum at a shift before
    // it, carry = e^alpha - e^(the sum's shift); weights dt e^(dx j).
    static void CarryOn(double carry, const double* weights, const double* e, int32_t count, double* out);
    template <class TResidual>
    bool SolveByBracket(TResidual& g, double& alpha) const;

    double m_MeanReversion;
    double m_Shift = 0.0; // of the step calibrated last
    double m_PreviousShift = 0.0; // of the one before
    std::vector<double> m_Scratch; // two figures per node of the step being fitted
};

} // namespace korrint
