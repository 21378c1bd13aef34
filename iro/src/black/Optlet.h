// What the optlet models (the Black cap model and the barrier model) share: what they read
// alike from the option object (its rate underlying and its discounting), and the frame of
// one period's valuation by where the optlet stands on its pricing date (OptletState).
#pragma once

#include <tovic/ResultSet.h>
#include <tovic/TamberDate.h>
#include <tovic/ZeroCurve.h>

#include "black/BlackFormula.h"
#include "black/OptletPricing.h"
#include "core/Model.h"
#include "core/Option.h"
#include "rates/RateInstrument.h"

namespace korrint {

// The option's underlying as a rate instrument; any other: CUnsupportedInterfaceError.
const CRateInstrument& OptletUnderlying(const IOption& option, const char* source);

// The option's discount curve when it is a zero curve, else null.
const CZeroCurve* OptionZeroCurve(const IOption& option);

// The option's discount rate at the date, continuously compounded on actual/365.
double ContinuousDiscountRate(const IOption& option, const CTamberDate& date);

// The discount factor of a fixed optlet's known payoff from the pricing date to the
// period end: the zero curve's, or the flat rate's over the same days.
double FixedOptletDiscountFactor(const IOption& option, const CTamberDate& pricingDate, const CTamberDate& periodEnd);

// An optlet model: the payment timing it is told, and one period's results, ids 0, 1, 2,
// 4, 5, 3, by where the optlet stands on the pricing date (OptletState): paid, all 0.0;
// its rate fixed, the known payoff's value with greeks 0.0; open, the model's figures.
class COptletModel : public IIROModel {
public:
    void Calculate(COptionResultSet& out, const IOption& option, const CTamberDate& pricingDate,
                   const CTamberDate& resetDate, const CTamberDate& periodStart,
                   const CTamberDate& periodEnd) override;
    void SetPaymentAtPeriodEnd(bool atEnd) override { m_PaymentAtPeriodEnd = atEnd; }

    using IIROModel::Calculate;

protected:
    // Run for every period before its state is read: what the model checks of any optlet.
    virtual void Prepare(const IOption& option, const CTamberDate& pricingDate, const CTamberDate& resetDate,
                         const CTamberDate& periodEnd);
    // A fixed optlet: its known payoff discounted from the period end to the pricing date.
    virtual double FixedValue(const IOption& option, const CTamberDate& pricingDate, const CTamberDate& resetDate,
                              const CTamberDate& periodEnd) = 0;
    // An open optlet's figures, with time running to the reset date.
    virtual TOptionFigures OpenFigures(const IOption& option, const CTamberDate& pricingDate,
                                       const CTamberDate& resetDate, const CTamberDate& periodEnd) = 0;

private:
    bool m_PaymentAtPeriodEnd = false;
};

} // namespace korrint
