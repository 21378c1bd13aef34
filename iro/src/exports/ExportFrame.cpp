#include "exports/ExportFrame.h"

#include <cmath>

#include <tovic/Strings.h>
#include <tovic/TamberDate.h>

namespace korrint {

void CopyServiceText(char* dest, const char* text) noexcept
{
    qvshared::CopyBoundedText(dest, kKorrintServiceTextSize, text);
}

void CheckDate(double serial, const char* name, const char* source)
{
    // A serial that compares with nothing fails the first test.
    if (!(serial >= 1.0))
        throw CInvalidParameterError(STR_InvalidDate, source);
    if (!(serial < CTamberDate::MaxSerial + 1.0))
        throw CInvalidParameterError(std::string("Error - the ") + name + " is not a date in years 1 to 9999", source);
}

void CheckOptionalDate(double serial, const char* name, const char* source)
{
    if (serial != 0.0)
        CheckDate(serial, name, source);
}

void CheckValueNotAfterSettlement(double valueDate, double settlementDate, const char* source)
{
    if (std::trunc(valueDate) > std::trunc(settlementDate))
        throw CInvalidParameterError("Error - the Value Date cannot be after the Settlement Date", source);
}

void CheckStripDates(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                     double penultimateDate, double maturityDate, const char* source)
{
    CheckDate(valueDate, "Value Date", source);
    CheckDate(settlementDate, "Settlement Date", source);
    CheckDate(effectiveDate, "Effective Date", source);
    CheckOptionalDate(firstCouponDate, "First Coupon Date", source);
    CheckOptionalDate(penultimateDate, "Penultimate Coupon Date", source);
    CheckDate(maturityDate, "Maturity Date", source);
    CheckValueNotAfterSettlement(valueDate, settlementDate, source);
}

void CheckFinite(double value, const char* name, const char* source)
{
    if (!std::isfinite(value))
        throw CInvalidParameterError(std::string("Error - the ") + name + " is not a finite number", source);
}

void ThrowMissing(const char* name, const char* source)
{
    throw CInvalidParameterError(std::string("Error - the ") + name + " was not supplied", source);
}

void ThrowNoOutput(const char* name, const char* source)
{
    throw CInvalidParameterError(std::string("Error - no ") + name + " was supplied for the results", source);
}

void CheckRowOutput(const TRowBuffer* buffer, const int32_t* count, const char* source)
{
    if (!buffer)
        ThrowNoOutput("row buffer", source);
    if (!count)
        ThrowNoOutput("row count", source);
    if (buffer->Capacity > 0 && !buffer->Rows)
        throw CInvalidParameterError("Error - the row buffer has a capacity but no rows", source);
}

} // namespace korrint
