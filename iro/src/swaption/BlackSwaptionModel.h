// European swaptions on Black's formula for the par swap rate, the payoff weighted by the
// underlying swap's map of periods, and the implied volatility by bisection. A swaption
// is read through ISwaption; CBasicSwaption holds one from worksheet inputs and a swap
// map.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/ResultSet.h>
#include <tovic/RootFinder.h>

#include "black/BlackFormula.h"
#include "korrint/KorrintExports.h"

namespace korrint {

// TSwaptionMapRow, one coupon period of a swaption's underlying swap (accrual fraction,
// notional, discount factor: three doubles, 24 bytes, which the add-in shows as a table
// and passes back), is the call contract's (korrint/KorrintExports.h).

typedef std::vector<TSwaptionMapRow> TSwaptionMap;
typedef boost::shared_ptr<TSwaptionMap> TSwaptionMapPtr;

class ISwaption {
public:
    virtual ~ISwaption() { }
    virtual int32_t GetRowCount() const = 0;
    // Row i; i outside 0 to count - 1: CNotInCollectionError (source BasicSwaption).
    virtual TSwaptionMapRow GetRow(int32_t i) const = 0;
    virtual double GetExpiryDate() const = 0; // serial day number
    virtual double GetVolatility() const = 0;
    virtual double GetParSwapRate() const = 0;
    virtual double GetFixedRate() const = 0;
    virtual bool GetPayerFlag() const = 0;
    virtual IDaysBasisPtr GetBasis() const = 0;
    virtual IPeriodFrequencyPtr GetPaymentFrequency() const = 0;
};

class CBasicSwaption : public ISwaption {
public:
    // The basis from its code (worksheet code minus 1) with leap-year convention 4, the
    // frequency from its code; both are carried, the Black model reads neither. A null
    // swap map: CInvalidParameterError.
    CBasicSwaption(bool payer, double expiryDate, double volatility, double parSwapRate, double fixedRate,
                   int32_t basisCode, int32_t frequencyCode, const TSwaptionMapPtr& swapMap);
    ~CBasicSwaption() override { }

    int32_t GetRowCount() const override { return static_cast<int32_t>(m_SwapMap->size()); }
    TSwaptionMapRow GetRow(int32_t i) const override;
    double GetExpiryDate() const override { return m_ExpiryDate; }
    double GetVolatility() const override { return m_Volatility; }
    double GetParSwapRate() const override { return m_ParSwapRate; }
    double GetFixedRate() const override { return m_FixedRate; }
    bool GetPayerFlag() const override { return m_Payer; }
    IDaysBasisPtr GetBasis() const override { return m_Basis; }
    IPeriodFrequencyPtr GetPaymentFrequency() const override { return m_Frequency; }

private:
    bool m_Payer;
    double m_ExpiryDate;
    double m_Volatility;
    double m_ParSwapRate;
    double m_FixedRate;
    IDaysBasisPtr m_Basis;
    IPeriodFrequencyPtr m_Frequency;
    TSwaptionMapPtr m_SwapMap;
};

// Value = sum over the rows of (fraction x notional x discount factor) times Black's
// payoff value on the par rate F and the fixed rate K; the greeks are per unit of
// notional, on the annuity A = sum of (fraction x discount factor). Expiry on or before
// the value date: every figure 0.0. A fixed rate of 0 or below is refused
// (STR_NegativeFixedRate); while the swaption is alive so are a par rate or a
// volatility of 0 or below, which the logarithm and the division of d1 cannot take, and a
// volatility whose variance to the expiry is not a finite number.
class CBlackSwaptionModel : public IRootFinderEvaluatable {
public:
    CBlackSwaptionModel();
    ~CBlackSwaptionModel() override { }

    // The value with the volatility x, on the swaption of the running solve; at x = 0 or
    // below, the limit of no volatility: the weighted payoff on the par rate.
    double Evaluate(double x, int32_t id) override;

    // Ids 0 value, 1 delta, 2 gamma, 4 theta, 5 vega, in this order, replacing the set's.
    void Calculate(CResultSet& out, double valueDate, const ISwaption& swaption);
    double Value(const ISwaption& swaption, double valueDate);
    // The volatility that gives the option value, by bisection from [0, 0.5] up to no
    // more than 1.0; the solver's last error to *error (when not null). On or after the
    // expiry: CInvalidParameterError (STR_CantCalculateIVAfterExpiry); no volatility that
    // reaches the value: CFailedToConverge.
    double ImpliedVolatility(const ISwaption& swaption, double optionValue, double valueDate, double* error);
    double Delta(const ISwaption& swaption, double valueDate);
    double Gamma(const ISwaption& swaption, double valueDate);
    double Theta(const ISwaption& swaption, double valueDate);
    double Vega(const ISwaption& swaption, double valueDate);

private:
    void SetUp(const ISwaption& swaption, double valueDate, bool checkVolatility);
    TOptionFigures Figures() const;
    TOptionFigures FiguresOf(const ISwaption& swaption, double valueDate);

    const ISwaption* m_Swaption; // the swaption under solve, not owned
    double m_T;
    double m_Forward;
    double m_Fixed;
    double m_Volatility;
    bool m_Payer;
    double m_Annuity; // sum of fraction x discount factor
    double m_Weight; // sum of fraction x notional x discount factor
};

} // namespace korrint
