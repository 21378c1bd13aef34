/*
 * Builds the text for unsupported interface errors and rejects frequency and business day codes
 * that cannot be combined.
 */
#include "framework/FrameworkErrors.h"

std::string UnsupportedInterfaceMessage(const std::type_info& pointerType)
{
    return std::string(STR_UnsupportedInterfaceError) + " - " + boost::core::demangle(pointerType.name());
}

void CheckEndOfMonthConvention(int32_t frequencyCode, int32_t businessDayCode)
{
    // Frequency 4 passes with any convention; 5 throws once businessDayCode reaches 6.
    if (frequencyCode > 4 && businessDayCode >= 6)
        throw CInvalidParameterError(
            "Error - The End Of Month business day conventions cannot be used when the frequency is greater than "
            "monthly",
            "Validation");
}
