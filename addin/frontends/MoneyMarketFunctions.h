// The money-market functions' translation of the worksheet's accrual convention into the
// module's day-count code.
#pragma once

#include <cstdint>

namespace quorvane {
namespace bondfe {

inline constexpr char kMoneyMarketSource[] = "MoneyMarketFunctions";

// AccrualConvention 1 (Actual/360), 2 (Actual/365), 3 (30/360) as the module's codes 2, 3
// and 0; any other value is refused with the library's money-market day-count message.
int32_t MapMoneyMarketBasis(int32_t accrualConvention);

}  // namespace bondfe
}  // namespace quorvane
