// The export frame's checks.
#include "qvshared/ExportFrame.h"

#include <cmath>
#include <string>

#include "tovic/TamberDate.h"

namespace qvshared {

bool IsDateSerial(double serial)
{
    // A serial that compares with nothing fails the test too.
    return serial >= kFirstDateSerial && serial < CTamberDate::MaxSerial + 1.0;
}

double CheckDate(double serial, const char* name, const char* source)
{
    if (!IsDateSerial(serial))
        throw CInvalidParameterError(std::string("Error - the ") + name + " is not a date of the years 1900 to 9999",
                                     source);
    return static_cast<double>(WholeDay(serial));
}

double CheckOptionalDate(double serial, const char* name, const char* source)
{
    return serial == 0.0 ? 0.0 : CheckDate(serial, name, source);
}

void CheckScheduleDates(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                        double penultimateCouponDate, double maturityDate, const char* source)
{
    CheckDate(valueDate, "Value Date", source);
    CheckDate(settlementDate, "Settlement Date", source);
    CheckDate(effectiveDate, "Effective Date", source);
    CheckOptionalDate(firstCouponDate, "First Coupon Date", source);
    CheckOptionalDate(penultimateCouponDate, "Penultimate Coupon Date", source);
    CheckDate(maturityDate, "Maturity Date", source);
}

double CheckFinite(double value, const char* name, const char* source)
{
    if (!std::isfinite(value))
        throw CInvalidParameterError(std::string("Error - the ") + name + " is not a finite number", source);
    return value;
}

void CheckRowOutput(const TRowBuffer* rows, const int32_t* count, const char* source)
{
    if (rows == nullptr)
        throw CInvalidParameterError("Error - no row buffer was supplied for the results", source);
    if (count == nullptr)
        throw CInvalidParameterError("Error - no row count was supplied for the results", source);
    if (rows->Capacity > 0 && rows->Rows == nullptr)
        throw CInvalidParameterError("Error - the row buffer has a capacity but no rows", source);
}

}  // namespace qvshared
