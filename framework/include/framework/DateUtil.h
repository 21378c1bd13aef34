#pragma once
// Small date helpers shared by the framework: whole-day arithmetic on serials.
#include <cstdint>
#include <cmath>
#include <tovic/TamberDate.h>

namespace qvfw {

inline double SerialOf(const CTamberDate& d) { return d.GetSerial(); }

// Schedule code compares dates as whole days: the serial cut toward zero (tovic/TamberDate.h).
using ::WholeDay;

inline CTamberDate DateFromSerial(double serial) { return CTamberDate(serial); }

inline int32_t DayOf(const CTamberDate& d) { return d.GetDay(); }
inline int32_t MonthOf(const CTamberDate& d) { return d.GetMonth(); }
inline int32_t YearOf(const CTamberDate& d) { return d.GetYear(); }

} // namespace qvfw
