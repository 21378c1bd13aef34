#include "Checks.h"

#include <cmath>
#include <string>
#include <tovic/TamberError.h>

namespace qvbond {

namespace {

[[noreturn]] void Refuse(const std::string& message) { throw CInvalidParameterError(message, kModuleSource); }

} // namespace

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
