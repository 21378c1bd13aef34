// One caplet or floorlet on Black's formula, apart from the objects that gather its inputs
// (the optlet schedule, the option object and the model, which read curves, schedules and
// the exercise style for one call): a plain record in, a plain record of figures out.
#pragma once

#include <tovic/TamberDate.h>

#include "black/BlackFormula.h"

namespace korrint {

// Where an optlet stands on its pricing date, comparing whole days. Its payment date is
// the period end when it pays at the end of its period, else the period start.
enum EOptletState {
    OptletState_Paid, // paid before the pricing date: worth nothing
    OptletState_Fixed, // reset on or before the pricing date, its payment still to come
    OptletState_Open // its rate still to be set
};

EOptletState OptletState(const CTamberDate& pricingDate, const CTamberDate& resetDate, const CTamberDate& periodStart,
                         const CTamberDate& periodEnd, bool paymentAtPeriodEnd);

// One optlet's inputs, per unit of notional and of accrual.
struct TOptletInputs {
    EOptletState State;
    bool Call; // a caplet; false: a floorlet
    double Forward; // the rate the optlet is set on: its fixing once fixed
    double Strike;
    double Volatility;
    double Expiry; // years from the pricing date to the expiry, 0 or more
    double DiscountFactor; // of the payoff
    double DiscountRate; // continuously compounded
};

// Paid: every figure 0.0. Fixed: the known payoff max(0, s·(F - K)) times the discount
// factor, s = +1 for a caplet and -1 for a floorlet, greeks 0.0. Open: Black's figures,
// every one 0.0 when no time is left: value max(0, DF·s·(F·N(s·d1) - K·N(s·d2))); delta,
// gamma and vega as BlackSensitivities on DF; theta r·DF·s·(F·N(s·d1) - K·N(s·d2)) -
// DF·F·n(d1)·σ / (2√t) per year; rho e^(-r·t)·K·s·N(s·d2)·t. An open optlet with time
// left needs a positive forward, strike and volatility, which the caller has checked.
TOptionFigures PriceOptlet(const TOptletInputs& in);

} // namespace korrint
