#pragma once
// The checks every export makes of its numbers before it builds anything: each refusal is a
// CInvalidParameterError whose message names the argument. Dates follow the one rule of the
// shared export frame (CheckDate, CheckOptionalDate: the whole day, or 0 for a date not
// given), figures its CheckFinite.
#include <cstdint>
#include <qvshared/ExportFrame.h>

namespace qvbond {

// Source of every error the module raises itself.
inline constexpr char kModuleSource[] = "BondPricing";

using qvshared::CheckDate;
using qvshared::CheckFinite;
using qvshared::CheckOptionalDate;
using qvshared::CheckRowOutput;
using qvshared::CRowWriter;
using qvshared::IsDateSerial;

// A finite number greater than zero.
double CheckPositive(double x, const char* name);
// Result storage the caller must give: "Error - the <name> is missing" when it is null.
void CheckStorage(const void* p, const char* name);

} // namespace qvbond
