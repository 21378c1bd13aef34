// The export frame's helpers.
#include "ExportFrame.h"

#include <cstring>

namespace belmund
{

void CopyBoundedText(char* dest, std::ptrdiff_t destSize, const char* text) noexcept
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

void WriteErrorText(char* errorText, const char* message) noexcept
{
    CopyBoundedText(errorText, kBelmundErrorTextSize, message);
}

void CheckRowOutput(const TRowBuffer* buffer, const int32_t* count)
{
    if (buffer == nullptr)
        throw CInvalidParameterError("Error - no row buffer was supplied for the results",
                                     kSourceExportFrame);
    if (count == nullptr)
        throw CInvalidParameterError("Error - no row count was supplied for the results",
                                     kSourceExportFrame);
    if (buffer->Capacity > 0 && buffer->Rows == nullptr)
        throw CInvalidParameterError("Error - the row buffer has a capacity but no rows",
                                     kSourceExportFrame);
}

}  // namespace belmund
