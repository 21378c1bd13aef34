#pragma once
// The conventions of the twenty government-bond markets, one row of data per market: the
// exports read the row and build the same bond engine for every market.
#include <cstdint>
#include <tovic/DaysBasis.h>
#include "qvmod/BondPricingExports.h"

namespace qvbond {

// How a market turns a price into its quoted yield.
enum class EYieldConvention : int32_t {
    Compound, // compounded at the compounding frequency in every period
    SimpleFinalPeriod, // compounded, but simple interest once one cash flow is left
    JapaneseSimple // (coupon + (100 - clean) / years) / clean
};

struct TMarketConvention {
    const char* Code; // the market's code in QV_BOND_COUNTRIES, checked against its index
    int32_t CouponFrequency; // frequency code: 1 annual, 2 semi-annual
    int32_t CompoundingFrequency; // frequency code of the quoted yield
    DaysBasisEnum AccrualBasis; // accrued interest
    DaysBasisEnum YieldBasis; // the broken period of discounting
    int32_t ExDividendType; // MakeExDividendConvention's type and unit
    int32_t ExDividendUnit;
    EYieldConvention Yield;
    // 1: the final period is the last coupon period; 0: it starts at the ex-dividend
    // date of the last coupon but one (from then on the buyer gets one cash flow).
    int32_t FinalPeriodRule;
    int32_t SettlementDays; // business days from trade to settlement
    int32_t PaymentConvention; // business-day code of payment dates
    TPPHRounding Rounding; // decimal places; 12 or more: none
};

// The row of a country index (0 to 19); any other index is refused.
const TMarketConvention& MarketConvention(int32_t country);

} // namespace qvbond
