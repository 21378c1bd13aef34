/*
 * Places an optlet in time, then prices it from a plain record, keeping nothing between calls. The
 * state decides how much of the record is read: none of the figures when paid, only forward,
 * strike and discount factor when fixed, and the volatility and time as well when open.
 */
#include "black/OptletPricing.h"

#include <algorithm>
#include <cmath>

#include <tovic/Normal.h>

namespace korrint {

EOptletState OptletState(const CTamberDate& pricingDate, const CTamberDate& resetDate, const CTamberDate& periodStart,
                         const CTamberDate& periodEnd, bool paymentAtPeriodEnd)
{
    const int32_t pricing = pricingDate.GetWholeSerial();
    const int32_t payment = (paymentAtPeriodEnd ? periodEnd : periodStart).GetWholeSerial();
    // Payment is tested first and strictly. With reset on day 100 and payment on day 102, pricing
    // on days 100 to 102 gives fixed, and on day 103 paid.
    if (pricing > payment)
        return OptletState_Paid;
    if (resetDate.GetWholeSerial() <= pricing)
        return OptletState_Fixed;
    return OptletState_Open;
}

TOptionFigures PriceOptlet(const TOptletInputs& in)
{
    // The sign lets one expression serve both kinds: a fixed floorlet with forward 0.03 and strike
    // 0.05 pays -1 · (0.03 - 0.05) = 0.02.
    const double s = in.Call ? 1.0 : -1.0;
    TOptionFigures f = kNoOptionFigures;
    switch (in.State) {
    case OptletState_Paid: return f;
    case OptletState_Fixed:
        // The rate is known: what remains is its payoff, paid whatever the volatility.
        f.Value = std::max(0.0, s * (in.Forward - in.Strike)) * in.DiscountFactor;
        return f;
    case OptletState_Open: break;
    }
    const double t = in.Expiry;
    // Returning here also keeps the theta below from dividing by a zero square root of time.
    if (t <= 0.0)
        return f;
    const double df = in.DiscountFactor;
    const TBlackTerms terms = BlackTerms(in.Forward, in.Strike, in.Volatility, t);
    const double undiscounted = BlackForwardValue(in.Call, in.Forward, in.Strike, terms);
    const TBlackSensitivities greeks = BlackSensitivities(in.Call, in.Forward, in.Volatility, df, terms);
    // The floor removes a tiny negative left by rounding; theta uses the unfloored product.
    f.Value = std::max(0.0, df * undiscounted);
    f.Delta = greeks.Delta;
    f.Gamma = greeks.Gamma;
    f.Theta = in.DiscountRate * df * undiscounted
        - df * in.Forward * NormalDensity(terms.D1) * in.Volatility / (2.0 * terms.SqrtT);
    f.Vega = greeks.Vega;
    f.Rho = std::exp(-in.DiscountRate * t) * in.Strike * s * CumNormal(s * terms.D2) * t;
    return f;
}

} // namespace korrint
