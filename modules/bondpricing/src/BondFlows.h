#pragma once
// What a bond still pays its holder after settlement, read once from the bond's deal map:
// each payment with its discounting exponent, and the closed forms of the yield
// conventions that the framework's compound-yield calculator does not hold.
#include <cstdint>
#include <functional>
#include <vector>
#include "framework/Bond.h"

namespace qvbond {

// One payment date's cash flow, per 100 of face value.
struct TBondFlow {
    double Coupon; // the coupon paid on the date (0 when the seller keeps it)
    double Principal; // the redemption paid on the date
    double Periods; // coupon periods from settlement to the scheduled date, as the
                    // compound-yield price discounts it
    double PaymentShift; // coupon periods from the scheduled date to the payment date
    int32_t Scheduled; // whole-day serials
    int32_t Paid;
    double Amount() const { return Coupon + Principal; }
};

struct TBondFlows {
    std::vector<TBondFlow> Flows; // in date order, at least one (the redemption)
    double FirstFraction = 0.0; // the part of the current period still to run (x)
    double CouponPeriods = 0.0; // coupon periods a year (p)
    double CompoundingPeriods = 0.0; // compounding periods a year of the bond's yield (c)
    int32_t Settlement = 0;
    int32_t Maturity = 0;
};

// The flows of the bond after the settlement date, cum or ex as the bond's ex-dividend
// convention has it. The deal map must have been built with a window reaching back to
// settlement.
TBondFlows CollectFlows(const CBond& bond, const CTamberDate& settlement);

// A price per 100 and its first two derivatives by the yield (a fraction).
struct TPriceSlopes {
    double Price;
    double First;
    double Second;
};

// Every flow discounted at (1 + y/c)^(-c t), t its time in years from settlement (its
// periods over p; with toPaymentDates, to its payment date). y must exceed -c.
TPriceSlopes CompoundPrice(const TBondFlows& f, double yield, double compounding, bool toPaymentDates);
// The broken first period on simple interest, the later periods compounded at c:
// (sum of flows discounted to the next coupon date) / (1 + x y / p). One flow left: simple.
TPriceSlopes TreasuryPrice(const TBondFlows& f, double yield, double compounding);
// The one flow left on simple interest over its time in years: A / (1 + y t). Two or more
// flows: compounded at c.
TPriceSlopes StreetPrice(const TBondFlows& f, double yield, double compounding);
// Every flow on simple interest over actual days to its payment date: sum A / (1 + y d / B).
TPriceSlopes MoneyMarketPrice(const TBondFlows& f, double yield, double daysInYear);

// The yield at which price(y).Price equals the target, bracketed from the guess over every
// yield at which the price is a number and solved by the shared bracketed search; a target
// that no yield gives is refused with a message naming the yield.
double SolveYield(const std::function<TPriceSlopes(double)>& price, double target, double guess, const char* yieldName);

// Years from settlement to maturity on actual days over 365: the Japanese simple yield's
// term.
double YearsToMaturity(const TBondFlows& f);

} // namespace qvbond
