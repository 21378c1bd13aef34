#pragma once
// The valuation of a built swap leg on a market. A built leg is read only: its deal map,
// its valuation plan and its terms stay as the build left them, so one leg may be valued
// on several markets, from several threads at once. What a valuation works out (rate
// fixings, coupon amounts, discount factors, present values) goes into figures it owns,
// one per event of the map, by the event's position.
#include <cstddef>
#include <cstdint>
#include <vector>
#include <tovic/Rate.h>
#include <tovic/TamberDate.h>
#include "framework/DealMap.h"
#include "framework/InstrumentTerms.h"

class CBond;

// The market of a valuation, passed to it whole: nothing of it is written into the
// leg, its behaviours or its calculators. The curves are only read, but a curve that
// remembers its discount factors must not be valued from two threads at once.
struct TValuationContext {
    const IRate* DiscountCurve = nullptr;    // discounts every payment (required)
    const IRate* ExchangeRate = nullptr;     // converts every payment (none: 1)
    // The rate sources the rate sets are fixed on again; with none of the three the
    // build's fixings and coupons stand.
    const IRate* ProjectionCurve = nullptr;  // projects the rate sets still to be fixed
    const IRate* PastRates = nullptr;        // fixes those already reset
    const IRate* CouponMargin = nullptr;     // the floating coupons' margin
};

// One valuation's figures of an event.
struct TEventFigures {
    double Value = 0.0;           // a rate set's fixing; a coupon's amount
    double RateUsed = 0.0;        // a coupon's rate
    double Percentage = 0.0;      // a coupon's percentage of face
    double DiscountFactor = 0.0;  // a paid coupon's discount factor to its payment
    double ExchangeRate = 0.0;    // and its conversion
    double PresentValue = 0.0;    // its converted payment, principal included, discounted
};

// The value of a leg's payments.
struct TLegValue {
    double Value = 0.0;           // every payment after the settlement date
    double Annuity = 0.0;         // the paid coupons' values, each over its own rate
    double PrincipalValue = 0.0;  // the principal flows' value
    // Paid coupons whose rate is 0: their amount tells nothing of the annuity.
    int32_t ZeroRateCoupons = 0;
};

// The day a leg's face value is paid out at its start (NotionalPayment 3): its dated
// date as its business-day convention adjusts it, where its first period starts.
CTamberDate InitialExchangeDate(const TInstrumentTerms& terms);

// Discounts the payments after the settlement date of a built map: each paid coupon
// (paid while the settlement date is before its ex-dividend date), each fall of the
// face value that is not notional, and the initial exchange when asked; every payment
// converted by the exchange rate at its date. figures (may be null) gives the coupons'
// amounts and rates, the events' own else; out (may be null) receives each paid
// coupon's discount factor, conversion and present value.
TLegValue ValueLegPayments(const TInstrumentTerms& terms, const CDealMap& map, const CTamberDate& settlementDate,
                           bool initialExchange, const IRate& discountCurve, const IRate& exchangeRate,
                           const TEventFigures* figures, TEventFigures* out);

// A built leg valued on a market: its rate sets fixed and its regular coupons worked
// out again from the build's plan when the market gives rate sources, the build's own
// figures else, and every payment after the settlement date discounted.
class CLegValuation {
public:
    // Whether the leg's coupons can be worked out on other rate sources without a new
    // build: its map's plan covers every coupon (no stub is in play) and was made on the
    // leg's terms as they are (no setter has run since the build).
    static bool CanRevalue(const CBond& leg);

    // Refuses a market with rate sources for a leg that cannot be revalued
    // (CProgramFlowError): only a new build gives its stubs' amounts, or amounts on
    // terms changed since the build.
    CLegValuation(const CBond& leg, const TValuationContext& market, const CTamberDate& valueDate,
                  const CTamberDate& settlementDate, bool initialExchange);

    const TLegValue& Value() const { return m_Value; }
    // The figures of the event at a position of the leg's map.
    const TEventFigures& operator[](std::size_t position) const { return m_Figures[position]; }
    std::size_t Size() const { return m_Figures.size(); }

private:
    std::vector<TEventFigures> m_Figures;
    TLegValue m_Value;
};
