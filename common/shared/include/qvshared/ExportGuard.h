// The guard every pricing export runs its body in, and the bounded copy into a caller's
// text buffer. No exception leaves an export, and the only texts that reach the caller
// are the system's own: a CTamberError's message, or the common library's out-of-memory
// or unknown-error text. Anything else (a standard library or Boost exception, whose
// what() is the library's internal wording) gives the unknown-error text.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>

#include "tovic/Strings.h"
#include "tovic/TamberError.h"

namespace qvshared {

// Copies text into dest, which holds destSize bytes: at most destSize - 1 characters and
// always a terminating zero. A null dest or a size of 0 or less writes nothing; a null
// text writes an empty text. Reads no further into text than it copies.
inline void CopyBoundedText(char* dest, std::ptrdiff_t destSize, const char* text) noexcept
{
    if (dest == nullptr || destSize <= 0)
        return;
    if (text == nullptr)
        text = "";
    const std::size_t room = static_cast<std::size_t>(destSize) - 1;
    std::size_t length = 0;
    while (length < room && text[length] != '\0')
        ++length;
    std::memmove(dest, text, length);
    dest[length] = '\0';
}

// Runs an export's body: true when it returns; on any exception false, with the error
// text (errorTextSize bytes, null allowed) receiving, in this order of handlers, a
// CTamberError's message, the out-of-memory text for a failed allocation, or the
// unknown-error text.
template <class Body>
bool GuardedExport(char* errorText, std::ptrdiff_t errorTextSize, Body&& body) noexcept
{
    try
    {
        body();
        return true;
    }
    catch (const CTamberError& e)
    {
        CopyBoundedText(errorText, errorTextSize, e.GetMessage().c_str());
    }
    catch (const std::bad_alloc&)
    {
        CopyBoundedText(errorText, errorTextSize, STR_OutOfMemory);
    }
    catch (...)
    {
        CopyBoundedText(errorText, errorTextSize, STR_Unknown);
    }
    return false;
}

}  // namespace qvshared
