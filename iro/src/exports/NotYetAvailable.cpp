// Exports whose pricing is still to be built. The module must export every name of its
// list for the add-in to bind it, so each is here with a body that runs in the frame and
// fails with a plain text, touching none of the caller's storage.
#include <string>

#include "exports/ExportFrame.h"

namespace {

const char kSource[] = "FuncIRO";

bool NotAvailable(char* errorText, const char* name)
{
    return korrint::RunGuarded(errorText, [&] {
        throw CInvalidParameterError(std::string("Error - ") + name + " is not available yet", kSource);
    });
}

} // namespace

extern "C" {

KORRINT_API bool IROTreeOption(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                               int32_t, int32_t, int32_t, int32_t, double, double, double, bool, bool,
                               KorrintRateCurvePtr, KorrintRatePtr, KorrintRatePtr, KorrintHolidaysPtr,
                               ResultItemBuffer*, char* errorText)
{
    return NotAvailable(errorText, "IROTreeOption");
}

KORRINT_API bool OptionAdjustedSpread(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, double,
                                      double, KorrintRatePtr, KorrintHolidaysPtr, double*, char* errorText)
{
    return NotAvailable(errorText, "OptionAdjustedSpread");
}

} // extern "C"
