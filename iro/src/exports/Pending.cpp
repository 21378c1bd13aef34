// The cap, floor, barrier and swaption exports, until their pricing lands.
#include <string>

#include "exports/ExportFrame.h"

namespace {

bool NotAvailable(char* errorText, const char* name)
{
    return korrint::RunGuarded(errorText, [&] {
        throw CInvalidParameterError(std::string("Error - ") + name + " is not available yet", "FuncIRO");
    });
}

} // namespace

extern "C" {

KORRINT_API bool IRODealPrice(bool, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                              int32_t, bool, bool, KorrintRateListPtr, KorrintRateListPtr, KorrintRatePtr,
                              KorrintRatePtr, KorrintRatePtr, KorrintRatePtr, KorrintHolidaysPtr, COptionResultSet*,
                              char* e)
{
    return NotAvailable(e, "IRODealPrice");
}
KORRINT_API bool IRODealCFM(bool, double, double, double, double, double, double, int32_t, int32_t, int32_t, int32_t,
                            bool, bool, KorrintRateListPtr, KorrintRateListPtr, KorrintRatePtr, KorrintRatePtr,
                            KorrintRatePtr, KorrintRatePtr, KorrintHolidaysPtr, TRowBuffer*, int32_t*, char* e)
{
    return NotAvailable(e, "IRODealCFM");
}
KORRINT_API bool IRODealDates(double, double, double, double, double, double, int32_t, int32_t, int32_t, bool, bool,
                              KorrintHolidaysPtr, TRowBuffer*, int32_t*, char* e)
{
    return NotAvailable(e, "IRODealDates");
}
KORRINT_API bool ZeroCostCollar(bool, double, double, double, double, double, double, double, int32_t, int32_t,
                                int32_t, int32_t, bool, bool, KorrintRateListPtr, KorrintRateListPtr, KorrintRatePtr,
                                KorrintRatePtr, KorrintRatePtr, KorrintRatePtr, KorrintHolidaysPtr, double*, char* e)
{
    return NotAvailable(e, "ZeroCostCollar");
}
KORRINT_API bool IROBarrierPrice(double, double, double, double, double, double, int32_t, int32_t, int32_t, int32_t,
                                 int32_t, bool, bool, KorrintRateListPtr, KorrintRateListPtr, KorrintRatePtr,
                                 KorrintRatePtr, KorrintRatePtr, KorrintRatePtr, KorrintRatePtr, KorrintRatePtr,
                                 KorrintHolidaysPtr, COptionResultSet*, char* e)
{
    return NotAvailable(e, "IROBarrierPrice");
}
KORRINT_API bool IROBarrierCFM(double, double, double, double, double, double, int32_t, int32_t, int32_t, int32_t,
                               int32_t, bool, bool, KorrintRateListPtr, KorrintRateListPtr, KorrintRatePtr,
                               KorrintRatePtr, KorrintRatePtr, KorrintRatePtr, KorrintRatePtr, KorrintRatePtr,
                               KorrintHolidaysPtr, TRowBuffer*, int32_t*, char* e)
{
    return NotAvailable(e, "IROBarrierCFM");
}
KORRINT_API bool SwaptionPrice(bool, double, double, double, double, double, int32_t, int32_t, KorrintSwapMapPtr,
                               COptionResultSet*, char* e)
{
    return NotAvailable(e, "SwaptionPrice");
}
KORRINT_API bool SwaptionIV(bool, double, double, double, double, double, int32_t, int32_t, KorrintSwapMapPtr, double*,
                            double*, char* e)
{
    return NotAvailable(e, "SwaptionIV");
}
KORRINT_API bool CreateSwapMap(double, double, double, double, double, double, int32_t, int32_t, KorrintRatePtr,
                               KorrintRatePtr, int32_t, int32_t, bool, KorrintHolidaysPtr, TRowBuffer*, int32_t*,
                               char* e)
{
    return NotAvailable(e, "CreateSwapMap");
}

} // extern "C"
