#pragma once
// Error helpers of the instrument framework and the end-of-month code check.
#include <cstdint>
#include <string>
#include <typeinfo>
#include <boost/core/demangle.hpp>
#include <tovic/TamberError.h>
#include <tovic/Strings.h>

// The message of a missing single-property interface: the library's text,
// " - ", and the readable name of a pointer to the interface.
std::string UnsupportedInterfaceMessage(const std::type_info& pointerType);

template <class TInterface>
CUnsupportedInterfaceError MakeUnsupportedInterfaceError(const std::string& source)
{
    return CUnsupportedInterfaceError(UnsupportedInterfaceMessage(typeid(TInterface*)), source);
}

// Refuses the end-of-month business-day codes (6 and above) with frequencies
// shorter than a month (codes above 4).
void CheckEndOfMonthConvention(int32_t frequencyCode, int32_t businessDayCode);
