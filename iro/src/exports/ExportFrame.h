// The frame every Korrint export runs in: the one guard the pricing libraries share
// (whatever the body throws becomes false and a bounded error text, never an exception
// across the C boundary), the checks an export makes of its arguments before it builds
// anything, and the writer that puts rows into a caller's array without passing its
// capacity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include <qvshared/ExportGuard.h>
#include <tovic/RowBuffer.h>
#include <tovic/TamberError.h>

#include "korrint/KorrintExports.h"

namespace korrint {

// Runs an export's body in the shared guard: true when the body returns; on any exception
// false, the error text (kKorrintErrorTextSize bytes) receiving a CTamberError's message,
// the out-of-memory text for a failed allocation, or the generic error text.
template <class Body>
bool RunGuarded(char* errorText, Body&& body) noexcept
{
    return qvshared::GuardedExport(errorText, kKorrintErrorTextSize, body);
}

// Copies a service text into a caller's buffer of kKorrintServiceTextSize bytes.
void CopyServiceText(char* dest, const char* text) noexcept;

// ---------------------------------------------------------------------------------
// Argument checks. Each message names what it refuses.

// A date that must be given: below 1 (a blank cell is 0) the common library's invalid-date
// text; beyond the calendar, or not a number, a text naming the date.
void CheckDate(double serial, const char* name, const char* source);
// A first or penultimate coupon date: 0 is absent, anything else must be a date.
void CheckOptionalDate(double serial, const char* name, const char* source);
// "Error - the Value Date cannot be after the Settlement Date" (whole days).
void CheckValueNotAfterSettlement(double valueDate, double settlementDate, const char* source);
// The dates of a coupon strip, in this order: value, settlement, effective, the optional
// first and penultimate coupon dates, maturity; then the value date not after settlement.
void CheckStripDates(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                     double penultimateDate, double maturityDate, const char* source);
// A figure given or computed must be a finite number.
void CheckFinite(double value, const char* name, const char* source);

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

// ---------------------------------------------------------------------------------
// Rows.

// A caller's row buffer and count, before anything is computed: both present, and rows
// behind a positive capacity (a negative capacity is read as 0).
void CheckRowOutput(const TRowBuffer* buffer, const int32_t* count, const char* source);

// Writes rows of one type into a caller's TRowBuffer: the count starts at 0, rows go only
// to indexes below the capacity (never into the spare row the add-in allocates after it),
// and a row offered when the buffer is full is dropped.
template <class Row>
class CRowWriter {
public:
    CRowWriter(TRowBuffer* buffer, int32_t* count, const char* source)
        : m_Rows(nullptr), m_Capacity(0), m_Count(count)
    {
        CheckRowOutput(buffer, count, source);
        m_Rows = static_cast<Row*>(buffer->Rows);
        m_Capacity = buffer->Capacity > 0 ? buffer->Capacity : 0;
        *m_Count = 0;
    }

    bool HasRoom() const { return *m_Count < m_Capacity; }

    // Writes the row at *count and counts it; false, nothing written, when full.
    bool Append(const Row& row)
    {
        if (!HasRoom())
            return false;
        m_Rows[*m_Count] = row;
        ++*m_Count;
        return true;
    }

    int32_t Count() const { return *m_Count; }

private:
    Row* m_Rows;
    int32_t m_Capacity;
    int32_t* m_Count;
};

} // namespace korrint
