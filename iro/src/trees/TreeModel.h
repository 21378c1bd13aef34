// The tree models' interfaces. A tree model is the valuation model of a tree option: for
// every valuation it builds a new lattice, fills its steps and nodes with rates fitted to
// the zero curve through the lattice's callbacks, and hands the built lattice to its
// valuer, which computes the results.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <tovic/Rate.h>
#include <tovic/ResultSet.h>
#include <tovic/TamberDate.h>

#include "core/Model.h"
#include "trees/Lattice.h"
#include "trees/TreeValuer.h"

namespace korrint {

class IIROTreeModel : public IModel {
public:
    // A null valuer: CNullPointerError.
    IIROTreeModel(const IIROValuerPtr& valuer, const char* source);
    ~IIROTreeModel() override;

    // Valuation: refuses a model without volatility (CProgramFlowError "Error - The
    // selected option pricing model requires the Volatility to be set before valuing an
    // option"), builds a new lattice from the date for the option (BuildLattice), then asks
    // the valuer for every result or for one.
    void Calculate(COptionResultSet& out, const IOption& option, const CTamberDate& date) override;
    void GetResultIds(std::vector<int32_t>& out, const IOption& option) const override;
    double CalculateValue(int32_t resultId, const IOption& option, const CTamberDate& date) override;

    // The first half of a valuation: the volatility check, then a new lattice built from
    // the date for the option, which replaces the lattice of the previous valuation.
    CIROTree& BuildLattice(const IOption& option, const CTamberDate& date);

    // The lattice's callbacks, in the order a build calls them: OnBuildStart, OnFirstStep,
    // OnRootNode, OnStepComplete(0); per step i >= 1 OnStepCreated, OnNode per node (the
    // binomial lattice's; the trinomial lattice keeps no node and makes none, its
    // trinomial model's step figures say what its nodes are), OnStepComplete; OnBuildEnd.
    // The step and node are of the model's lattice shape.
    virtual void OnBuildStart(CIROTree& tree) = 0;
    virtual void OnStepCreated(int32_t i, CIROTreeStep& step) = 0;
    virtual void OnFirstStep(CIROTreeStep& step0) = 0;
    virtual void OnRootNode(CIROTreeNode& root) = 0;
    virtual void OnNode(CIROTreeNode& node, int32_t i) = 0;
    virtual void OnStepComplete(int32_t i, CIROTreeStep& step) = 0;
    virtual void OnBuildEnd(CIROTree& tree) = 0;

    // Shift the volatility in place by the model's bump (GetVolatilityBump basis points),
    // up or down; Down undoes Up.
    virtual void BumpVolatilityUp();
    virtual void BumpVolatilityDown();
    virtual double GetVolatilityBump() const = 0;

    // The setters refuse an empty pointer (CInvalidParameterError, STR_InvalidParameter).
    virtual void SetVolatility(const boost::shared_ptr<IRate>& volatility);
    virtual void SetZeroCurve(const boost::shared_ptr<IRate>& curve);
    // n <= 0: CInvalidParameterError (STR_StepsLessThanOne); a held lattice is built again.
    void SetStepsPerPeriod(int32_t n);

    const boost::shared_ptr<IRate>& GetVolatility() const { return m_Volatility; }
    const boost::shared_ptr<IRate>& GetZeroCurve() const { return m_ZeroCurve; }
    int32_t GetStepsPerPeriod() const { return m_StepsPerPeriod; }
    const IIROValuerPtr& GetValuer() const { return m_Valuer; }
    // The lattice of the last valuation (null before the first).
    const CIROTreePtr& GetLattice() const { return m_Lattice; }
    // The option of the current (or last) valuation; null before the first.
    const IOption* GetOption() const { return m_Option; }
    const char* GetSource() const { return m_Source; }

protected:
    virtual CIROTreePtr CreateLattice(const CTamberDate& date) = 0;
    // Called before the lattice is made (the trinomial models remember the date).
    virtual void OnValuationStart(const CTamberDate& /*date*/) { }

    const IOption* m_Option;
    boost::shared_ptr<IRate> m_ZeroCurve;
    IIROValuerPtr m_Valuer;
    int32_t m_StepsPerPeriod;
    boost::shared_ptr<IRate> m_Volatility;
    CIROTreePtr m_Lattice;
    const char* m_Source;
};

typedef boost::shared_ptr<IIROTreeModel> IIROTreeModelPtr;

// One remaining coupon of a bond as an affine model prices it at a step: t the step's end
// and T the payment date in years from the valuation date; A and B the affine factors of
// the zero bond from t to T (B worked out first: A reads it); the curve's discount
// factors at t, T and t + dt; the coupon per 100 of face.
struct TAffineCashflow {
    int32_t Date = 0; // the coupon's nominal date
    double t = 0.0;
    double T = 0.0;
    double A = 0.0;
    double B = 0.0;
    double Pt = 0.0;
    double PT = 0.0;
    double PtDt = 0.0;
    double Amount = 0.0;
};

class IIROTrinomialTreeModel : public IIROTreeModel {
public:
    class IUseAffine;

    IIROTrinomialTreeModel(const IIROValuerPtr& valuer, const char* source) : IIROTreeModel(valuer, source) { }
    ~IIROTrinomialTreeModel() override { }

    // The space step of a lattice step ending on the date with that length in years.
    virtual double GetSpaceStep(const CTamberDate& date, double dt) const = 0;
    // Fits the rates of a step's nodes to the zero curve: sets the step's fit (FitDt,
    // Shift and its figures) from the state prices of its nodes (the lattice's StatePrices),
    // and writes its nodes' discount factors at the shift found, as StepDiscountFactors
    // gives them, into discountFactors (one per node).
    virtual void CalibrateStep(CIROTrinomialTreeStep& step, double* discountFactors) = 0;
    // The last date on which the lattice needs a step.
    virtual CTamberDate GetLastTreeDate() const = 0;
    // The expected factor one step on from factor x, over the next step's length: the
    // geometry's m, from which a node's middle child follows. The lattice sizes its node
    // storage from it before the first node is made.
    virtual double GetExpectedFactor(double x, double dtNext) const = 0;
    // Makes the nodes of step i whole (their levels, middle children and chances, and
    // the factor as their rate) in storage not yet constructed: node n is constructed at
    // nodes + n with level JMax - n, then OnNode(node, i) is called for it, node 0 first.
    // A model may make them in one loop of its own to the same effect. The lattice keeps
    // no node; this is for whoever wants a step's nodes whole.
    virtual void OnStepNodes(int32_t i, CIROTrinomialTreeStep& step, CIROTrinomialTreeNode* nodes);
    // The discount factors over the step's fit length (FitDt) of its nodes first .. first +
    // count - 1 (node n at level JMax - n) at the step's fitted shift, and their short
    // rates: what the lattice's links and roll-backs read of a fitted step, worked out
    // again each time from the step's figures. Step 0: the root's own.
    virtual void StepDiscountFactors(const CIROTrinomialTreeStep& step, int32_t first, int32_t count,
                                     double* out) const = 0;
    virtual void StepRates(const CIROTrinomialTreeStep& step, int32_t first, int32_t count, double* out) const = 0;
};

// The models whose zero-bond prices are affine in the node's rate: a bond is priced at
// any node in closed form, so their lattice stops at the option's expiry.
class IIROTrinomialTreeModel::IUseAffine {
public:
    virtual ~IUseAffine() { }
    // Sets the underlying value of every node of the step: the step's coupon plus the
    // bond's payments after the step, each A e^(-B r) times its amount, the redemption of
    // 100 with the last. The payments after the step are the bond's coupons with a nominal
    // date after the valuation date that are not on the lattice (nominal date or payment
    // date after the step's end date).
    virtual void PriceUnderlyingAtStep(const CTamberDate& valuationDate, CIROTrinomialTree& tree, int32_t step) = 0;
    virtual double GetAffineA(const TAffineCashflow& record, double dt) const = 0;
    virtual double GetAffineB(const TAffineCashflow& record, double dt) const = 0;
};

} // namespace korrint
