#pragma once
// The checks every export makes of its numbers before it builds anything: each refusal is a
// CInvalidParameterError whose message names the argument.
#include <cstdint>

namespace qvbond {

// Source of every error the module raises itself.
inline constexpr char kModuleSource[] = "BondPricing";

// A serial date of the years 1900 to 9999, cut to its whole day.
double CheckDate(double serial, const char* name);
// The same, or 0 for a date not given.
double CheckOptionalDate(double serial, const char* name);
// A finite number.
double CheckFinite(double x, const char* name);
// A finite number greater than zero.
double CheckPositive(double x, const char* name);
// Result storage the caller must give: "Error - the <name> is missing" when it is null.
void CheckStorage(const void* p, const char* name);

} // namespace qvbond
