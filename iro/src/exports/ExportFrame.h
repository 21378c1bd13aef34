// The frame every Korrint export runs in: the shared export frame (qvshared/ExportFrame.h:
// the guard that turns whatever the body throws into false and a bounded error text, never
// an exception across the C boundary; the date rule, the figure check and the row writer)
// on Korrint's error text, and the checks Korrint's exports make of their arguments before
// they build anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include <qvshared/ExportFrame.h>
#include <tovic/TamberError.h>

#include "korrint/KorrintExports.h"

namespace korrint {

using qvshared::CheckDate;
using qvshared::CheckFinite;
using qvshared::CheckOptionalDate;
using qvshared::CheckRowOutput;
using qvshared::CRowWriter;

// Runs an export's body in the shared guard: true when the body returns; on any exception
// false, the error text (kKorrintErrorTextSize bytes) receiving a CTamberError's message,
// the out-of-memory text for a failed allocation, or the generic error text.
template <class Body>
bool RunGuarded(char* errorText, Body&& body) noexcept
{
    return qvshared::GuardedExport(errorText, kKorrintErrorTextSize, body);
}

// ---------------------------------------------------------------------------------
// Argument checks. Each message names what it refuses. Dates follow the one rule of the
// shared frame (CheckDate, CheckOptionalDate), figures its CheckFinite.

// "Error - the Value Date cannot be after the Settlement Date" (whole days).
void CheckValueNotAfterSettlement(double valueDate, double settlementDate, const char* source);
// The dates of a coupon strip, in this order: value, settlement, effective, the optional
// first and penultimate coupon dates, maturity; then the value date not after settlement.
void CheckStripDates(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                     double penultimateDate, double maturityDate, const char* source);
// An object argument the export cannot do without: "Error - the <name> was not supplied".
void ThrowMissing(const char* name, const char* source);
template <class T>
const boost::shared_ptr<T>& Required(const boost::shared_ptr<T>& p, const char* name, const char* source)
{
    if (!p)
        ThrowMissing(name, source);
    return p;
}
// Where an export writes a result: "Error - no <name> was supplied for the results".
void ThrowNoOutput(const char* name, const char* source);
template <class T>
T& RequiredOutput(T* p, const char* name, const char* source)
{
    if (!p)
        ThrowNoOutput(name, source);
    return *p;
}

} // namespace korrint
