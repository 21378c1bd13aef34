#pragma once
// Error helpers of the instrument framework and the end-of-month code check.
#include <cstddef>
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

namespace qvfw {

// dynamic_cast to an interface, remembering the last class it served. Within an
// object of a given class an interface always lies at the same offset from the whole
// object, so later objects of that class skip the walk across their term interfaces,
// which costs more than most of what a calculator does with the answer.
template <class TInterface, class TFrom>
TInterface* InterfaceCast(TFrom* from)
{
    if (!from)
        return nullptr;
    thread_local const std::type_info* s_Class = nullptr;
    thread_local std::ptrdiff_t s_Offset = 0;
    const std::type_info& cls = typeid(*from);
    const char* whole = static_cast<const char*>(dynamic_cast<const void*>(from));
    if (s_Class == &cls)
        return reinterpret_cast<TInterface*>(const_cast<char*>(whole + s_Offset));
    TInterface* p = dynamic_cast<TInterface*>(from);
    if (p) {
        s_Class = &cls;
        s_Offset = reinterpret_cast<const char*>(p) - whole;
    }
    return p;
}

} // namespace qvfw

// Casts an object to a term interface; a missing interface is the family's error.
template <class TInterface, class TFrom>
TInterface* RequireInterface(TFrom* from, const char* source)
{
    TInterface* p = qvfw::InterfaceCast<TInterface>(from);
    if (!p)
        throw MakeUnsupportedInterfaceError<TInterface>(source);
    return p;
}

// Refuses the end-of-month business-day codes (6 and above) with frequencies
// shorter than a month (codes above 4).
void CheckEndOfMonthConvention(int32_t frequencyCode, int32_t businessDayCode);
