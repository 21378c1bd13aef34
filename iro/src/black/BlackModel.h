// CBlackModel: one caplet or floorlet on Black's formula, its risk figures, and the
// forward, volatility and strike that reproduce a given option value. The option object
// carries the rate underlying (CRateInstrument), the exercise style with the expiry and
// strike, the discount curve and the call flag (true: a cap). Each valuation reads the
// optlet's inputs from the option into the model's members and prices them with
// PriceOptlet (black/OptletPricing.h); a model serves one call on one thread.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <tovic/Rate.h>
#include <tovic/RootFinder.h>

#include "black/BlackFormula.h"
#include "black/Optlet.h"
#include "core/Results.h"

namespace korrint {

class CBlackModel : public COptletModel, public INewtonRaphsonable {
public:
    // The solved and stored figures, beside the shared value and greek ids.
    enum {
        ResultId_ImpliedVolatility = 7,
        ResultId_ImpliedForward = 8,
        ResultId_ImpliedStrike = 9,
        ResultId_VolatilitySolveError = 10,
        ResultId_ForwardSolveError = 11,
        ResultId_StrikeSolveError = 12
    };

    CBlackModel();
    ~CBlackModel() override { }

    // The option on the rate the underlying gives at the date (the past fixing there),
    // expiring at the option's expiry: ids 0, 1, 2, 4, 5, 3. On or after the expiry
    // (whole days) every figure is 0.0.
    void Calculate(COptionResultSet& out, const IOption& option, const CTamberDate& date) override;
    // {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}.
    void GetResultIds(std::vector<int32_t>& out, const IOption& option) const override;
    // Ids 0 to 5 as the one-date Calculate; 7, 8, 9 solve for the volatility, forward and
    // strike that give the market value at the date (SetMarketValues); 10, 11, 12 the
    // last error amounts of those solves. Any other id: CInvalidParameterError.
    double CalculateValue(int32_t resultId, const IOption& option, const CTamberDate& date) override;
    // One optlet (COptletModel): a fixed one's known payoff never below 0; an open one
    // Black's figures up to the option's expiry.
    using COptletModel::Calculate;

    // The option values the solves reproduce, read at the valuation date.
    void SetMarketValues(const boost::shared_ptr<IRate>& values);

    // The solves' function (Newton ids 0 forward, 1 volatility, 2 strike) and its
    // derivative, on the inputs of the last set-up.
    double Evaluate(double x, int32_t id) override;
    double Derivative(double x, int32_t id) override;

private:
    double FixedValue(const IOption& option, const CTamberDate& pricingDate, const CTamberDate& resetDate,
                      const CTamberDate& periodEnd) override;
    TOptionFigures OpenFigures(const IOption& option, const CTamberDate& pricingDate, const CTamberDate& resetDate,
                               const CTamberDate& periodEnd) override;

    struct TChecks {
        bool Forward;
        bool Strike;
        bool Volatility;
    };

    void SetUp(const IOption& option, const CTamberDate& a, const CTamberDate& b, const CTamberDate& c,
               const TChecks& checks);
    void Refresh(); // d1 and d2 from the members, for the solves' derivatives
    TOptletInputs Inputs(EOptletState state) const;
    double Value() const;
    TOptionFigures OneDateFigures(const IOption& option, const CTamberDate& date);
    double Solve(int32_t resultId, const IOption& option, const CTamberDate& date);

    double m_Target;
    double m_Sign;
    double m_T;
    double m_R;
    double m_DF;
    double m_F;
    double m_K;
    double m_Sigma;
    TBlackTerms m_Terms;
    double m_VolatilitySolveError;
    double m_ForwardSolveError;
    double m_StrikeSolveError;
    boost::shared_ptr<IRate> m_MarketValues;
};

typedef boost::shared_ptr<CBlackModel> CBlackModelPtr;

} // namespace korrint
