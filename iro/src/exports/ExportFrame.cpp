#include "exports/ExportFrame.h"

#include <cmath>

#include <tovic/Strings.h>
#include <tovic/TamberDate.h>

namespace korrint {

void CheckValueNotAfterSettlement(double valueDate, double settlementDate, const char* source)
{
    if (WholeDay(valueDate) > WholeDay(settlementDate))
        throw CInvalidParameterError("Error - the Value Date cannot be after the Settlement Date", source);
}

void CheckStripDates(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                     double penultimateDate, double maturityDate, const char* source)
{
    qvshared::CheckScheduleDates(valueDate, settlementDate, effectiveDate, firstCouponDate, penultimateDate,
                                 maturityDate, source);
    CheckValueNotAfterSettlement(valueDate, settlementDate, source);
}

void ThrowMissing(const char* name, const char* source)
{
    throw CInvalidParameterError(std::string("Error - the ") + name + " was not supplied", source);
}

void ThrowNoOutput(const char* name, const char* source)
{
    throw CInvalidParameterError(std::string("Error - no ") + name + " was supplied for the results", source);
}

} // namespace korrint
