// The component models of the barrier cap: a Black option on a forward rate
// (CBlackOptionModel) and a cash-or-nothing digital on it (CDigitalIROModel). Each takes
// its inputs from a parameter set that already holds the forward rate, the discount
// factor and the time to expiry, and gives the value and greeks by result id.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <tovic/Interfaces.h>

#include "black/BlackFormula.h"
#include "exotic/ExoticParameterSets.h"

namespace korrint {

class IExoticOptionModel {
public:
    virtual ~IExoticOptionModel() { }
    // Copies each of the model's records from the set by identifier. A set of another
    // class: CPointerConversionFailure; a missing identifier or another kind: the
    // record errors.
    virtual void SetParameters(const boost::shared_ptr<IParameterSet>& parameters) = 0;
    // A new set holding copies of the model's records, to fill and hand back.
    virtual CExoticOptionParameterSetPtr GetParameters() const = 0;
    virtual double Value() = 0;
    // The models take no single parameter: always CInvalidParameterError "Error -
    // Invalid parameter ID".
    virtual void SetParameter(const TExoticParameter& record) = 0;
};

class IGetValue {
public:
    // 0 value, 1 delta, 2 gamma, 3 rho, 4 theta, 5 vega; any other id:
    // CInvalidParameterError (the invalid result id text).
    virtual double GetValue(int32_t resultId) = 0;
    // {0, 1, 2, 4, 5, 3}.
    virtual void GetResultIds(std::vector<int32_t>& out) const = 0;
    virtual ~IGetValue() { }
};

// What the two models share: the records, their copy from a set, and the figures by id.
// Every figure is 0.0 when the time to expiry is not positive; otherwise the strike, the
// volatility and the forward rate must be greater than zero.
class CForwardOptionModel : public IExoticOptionModel, public IGetValue {
public:
    ~CForwardOptionModel() override { }

    void SetParameters(const boost::shared_ptr<IParameterSet>& parameters) override;
    double Value() override { return GetValue(0); }
    void SetParameter(const TExoticParameter& record) override;
    double GetValue(int32_t resultId) override;
    void GetResultIds(std::vector<int32_t>& out) const override;

protected:
    struct TInputs {
        bool Call;
        double Forward;
        double Strike;
        double Payoff; // the digital's only
        double DiscountFactor;
        double RiskFree;
        double Volatility;
        double Expiry;
    };

    CForwardOptionModel(const char* source, bool withPayoff);
    const std::vector<TExoticParameter>& Records() const { return m_Records; }
    // Black's figures on inputs already checked, with positive time.
    virtual TOptionFigures Figures(const TInputs& in, const TBlackTerms& terms) const = 0;

private:
    TInputs Inputs() const;

    const char* m_Source;
    std::vector<TExoticParameter> m_Records;
};

class CBlackOptionModel : public CForwardOptionModel {
public:
    class Parameters : public CExoticOptionParameterSet {
    public:
        explicit Parameters(const std::vector<TExoticParameter>& records) : CExoticOptionParameterSet(records) { }
    };

    // Records Call, Forward Rate, Strike, Discount Factor, RiskFree, Volatility, Expiry,
    // all unset.
    CBlackOptionModel();
    CExoticOptionParameterSetPtr GetParameters() const override;

protected:
    TOptionFigures Figures(const TInputs& in, const TBlackTerms& terms) const override;
};

class CDigitalIROModel : public CForwardOptionModel {
public:
    class Parameters : public CExoticOptionParameterSet {
    public:
        explicit Parameters(const std::vector<TExoticParameter>& records) : CExoticOptionParameterSet(records) { }
    };

    // Records Call, Forward Rate, Strike, Payoff, Discount Factor, RiskFree, Volatility,
    // Expiry, all unset.
    CDigitalIROModel();
    CExoticOptionParameterSetPtr GetParameters() const override;

protected:
    TOptionFigures Figures(const TInputs& in, const TBlackTerms& terms) const override;
};

} // namespace korrint
