// What the optlet models (the Black cap model and the barrier model) read alike from the
// option object: where an optlet stands on its pricing date, its rate underlying, and the
// option's discounting.
#pragma once

#include <tovic/TamberDate.h>
#include <tovic/ZeroCurve.h>

#include "core/Option.h"
#include "rates/RateInstrument.h"

// Where an optlet stands on its pricing date, comparing whole days. Its payment date is
// the period end when it pays at the end of its period, else the period start.
enum EOptletState {
    OptletState_Paid, // paid before the pricing date: worth nothing
    OptletState_Fixed, // reset on or before the pricing date, its payment still to come
    OptletState_Open // its rate still to be set
};

EOptletState OptletState(const CTamberDate& pricingDate, const CTamberDate& resetDate, const CTamberDate& periodStart,
                         const CTamberDate& periodEnd, bool paymentAtPeriodEnd);

// The option's underlying as a rate instrument; any other: CUnsupportedInterfaceError.
const CRateInstrument& OptletUnderlying(const IOption& option, const char* source);

// The option's discount curve when it is a zero curve, else null.
const CZeroCurve* OptionZeroCurve(const IOption& option);

// The option's discount rate at the date, continuously compounded on actual/365.
double ContinuousDiscountRate(const IOption& option, const CTamberDate& date);

// The discount factor of a fixed optlet's known payoff from the pricing date to the
// period end: the zero curve's, or the flat rate's over the same days.
double FixedOptletDiscountFactor(const IOption& option, const CTamberDate& pricingDate, const CTamberDate& periodEnd);
