#pragma once
// Money-market instruments in closed form: a coupon instrument paying its principal and one
// coupon at maturity, a discount instrument paying its principal, both on simple interest
// over the instrument's day count (Act/360, Act/365 or 30/360).
#include <cstdint>

namespace qvbond {

// Figures of a coupon instrument from its redemption yield, or from its clean price (per
// 100); priceVector: double[13], couponAmount: the coupon in the money of the principal.
void MoneyMarketCouponFromYield(double yield, double settlement, double dated, double maturity, double principal,
                                double couponRate, int32_t basis, double* priceVector, double* couponAmount);
void MoneyMarketCouponFromPrice(double cleanPrice, double settlement, double dated, double maturity, double principal,
                                double couponRate, int32_t basis, double* priceVector, double* couponAmount);
// Figures of a discount instrument from its yield or discount rate (yieldType 1 or 2), or
// from its price per 100; position 6 holds the rate of the yield type.
void MoneyMarketDiscountFromRate(double rate, int32_t yieldType, double settlement, double maturity, double principal,
                                 int32_t basis, double* priceVector);
void MoneyMarketDiscountFromPrice(double price, int32_t yieldType, double settlement, double maturity, double principal,
                                  int32_t basis, double* priceVector);
// The redemption yield equal to a discount rate over the term, and the converse.
double MoneyMarketYieldOfDiscountRate(double discountRate, double settlement, double maturity, int32_t basis);
double MoneyMarketDiscountRateOfYield(double yield, double settlement, double maturity, int32_t basis);

} // namespace qvbond
