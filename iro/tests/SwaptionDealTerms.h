// The 1Y x 5Y Bermudan payer swaption of the swaption tests and the lattice benchmark:
// exercisable each year from the first on the fixed leg's coupon dates, a semi-annual
// fixed leg at 4.2%, on a sloped curve of annually compounded actual/365 zero rates
// (years from the value date, rate). Its terms alone, for every side that values it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <tovic/TamberDate.h>

namespace swaptiondeal {

inline int32_t DealSerial(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d).GetWholeSerial(); }

const int32_t kValue = DealSerial(2024, 1, 15);
const int32_t kEffective = DealSerial(2025, 1, 15);
const int32_t kMaturity = DealSerial(2030, 1, 15);
const double kFixed = 0.042;
const double kMeanReversion = 0.1;
const std::vector<int32_t> kExercise = {DealSerial(2025, 1, 15), DealSerial(2026, 1, 15), DealSerial(2027, 1, 15),
                                        DealSerial(2028, 1, 15), DealSerial(2029, 1, 15)};
const std::vector<std::pair<double, double>> kCurve = {{0.25, 0.030}, {1.0, 0.034},  {2.0, 0.038},
                                                       {5.0, 0.043},  {10.0, 0.047}, {30.0, 0.050}};

} // namespace swaptiondeal
