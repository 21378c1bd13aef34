#include "Checks.h"

#include <cmath>
#include <string>
#include <tovic/TamberError.h>

namespace qvbond {

namespace {

// 31 December 9999.
constexpr double kLastSerial = 2958465.0;

[[noreturn]] void Refuse(const std::string& message) { throw CInvalidParameterError(message, kModuleSource); }

} // namespace

double CheckDate(double serial, const char* name)
{
    if (!std::isfinite(serial) || serial < 1.0 || serial >= kLastSerial + 1.0)
        Refuse(std::string("Error - the ") + name + " is not a date of the years 1900 to 9999");
    return std::trunc(serial);
}

double CheckOptionalDate(double serial, const char* name) { return serial == 0.0 ? 0.0 : CheckDate(serial, name); }

double CheckFinite(double x, const char* name)
{
    if (!std::isfinite(x))
        Refuse(std::string("Error - the ") + name + " must be a finite number");
    return x;
}

double CheckPositive(double x, const char* name)
{
    if (!(x > 0.0) || !std::isfinite(x))
        Refuse(std::string("Error - the ") + name + " must be a finite number greater than zero");
    return x;
}

void CheckStorage(const void* p, const char* name)
{
    if (!p)
        Refuse(std::string("Error - the ") + name + " is missing");
}

} // namespace qvbond
