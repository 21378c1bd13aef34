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

// A term a behaviour needs (an instrument terms record's flag), named by its interface
// when the instrument does not offer it.
template <class TInterface, class TTerms>
void RequireTerm(const TTerms& terms, uint32_t has, const char* source)
{
    if (!terms.Offers(has))
        throw MakeUnsupportedInterfaceError<TInterface>(source);
}

// Refuses the end-of-month business-day codes (6 and above) with frequencies
// shorter than a month (codes above 4).
void CheckEndOfMonthConvention(int32_t frequencyCode, int32_t businessDayCode);
