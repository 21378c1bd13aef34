// The frame that every Belmund pricing export runs in: one guard that turns whatever
// the body throws into false and an error text, bounded copies into caller buffers,
// and a row writer that never writes outside the caller's array. Internal to Belmund.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include <qvshared/ExportGuard.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "belmund/BelmundExports.h"

namespace belmund
{

// Copies text into dest, which holds destSize bytes: at most destSize - 1 characters and
// always a terminating zero (the shared bounded copy). A null dest or a size of 0 or less
// writes nothing; a null text writes an empty text. Never throws.
inline void CopyBoundedText(char* dest, std::ptrdiff_t destSize, const char* text) noexcept
{
    qvshared::CopyBoundedText(dest, destSize, text);
}

// Writes a message into an export's error text (kBelmundErrorTextSize bytes).
inline void WriteErrorText(char* errorText, const char* message) noexcept
{
    qvshared::CopyBoundedText(errorText, kBelmundErrorTextSize, message);
}

// Runs an export's body in the shared export guard: true when the body returns; on any
// exception the error text receives, in this order of handlers, a CTamberError's
// message, the out-of-memory text for an allocation failure, or the generic error text,
// and the result is false.
template <class Body>
bool RunGuarded(char* errorText, Body&& body) noexcept
{
    return qvshared::GuardedExport(errorText, kBelmundErrorTextSize, body);
}

inline constexpr char kSourceExportFrame[] = "FuncSwap";

// ---------------------------------------------------------------------------------
// Argument checks, made before any arithmetic on the arguments, and result checks: an
// export returns true only with finite figures. Each message names what it refuses in
// a few words and does not print the value.

// A date: a finite serial in the calendar's years 1 to 9999.
void CheckDate(double serial, const char* name);
// A coupon or payment date that may be absent: 0 is absent, anything else is a date.
void CheckOptionalDate(double serial, const char* name);
// The six dates of a leg, in the exports' argument order.
void CheckLegDates(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                   double penultimateCouponDate, double maturityDate);
// A leg settled after its maturity has nothing left to value or list: every leg export
// refuses it with the one message ("Error - The Settlement Date is after the Maturity
// Date"); settling on the maturity date passes.
void CheckSettlementNotAfterMaturity(double settlementDate, double maturityDate);
// A count of business days (a reset or settlement offset): none reaches beyond the
// calendar, so a larger one can only be refused, and refusing it keeps its negation
// and every walk it drives defined.
void CheckBusinessDayCount(int32_t days, const char* name);
// A payment frequency of an interest leg: a term (swap code 8) has no coupon periods,
// so no coupon of it has a finite amount.
void CheckInterestPaymentFrequency(int32_t swapFrequencyCode);
// A figure, given or computed.
void CheckFinite(double value, const char* name);
void CheckFiniteResult(const BondPriceResult& result);
// A figure a price export records for its caller: checked only where the caller asked
// for it (Value not null).
struct TRecordedFigure
{
    const double* Value;
    const char* Name;
};
// The price's figures (CheckFiniteResult), then each recorded figure asked for, in order.
void CheckFinitePrice(const BondPriceResult& result, std::initializer_list<TRecordedFigure> recorded);

// The figures of one row, named by column and row number (from 1).
void CheckRowFigures(const TLegCashflowRow& row, int32_t number);
void CheckRowFigures(const TCouponDateRow& row, int32_t number);
void CheckRowFigures(const TResetDateRow& row, int32_t number);
void CheckRowFigures(const TSwapMapRow& row, int32_t number);
void CheckRowFigures(const TCommodityCashflowRow& row, int32_t number);
void CheckRowFigures(const ZeroCurvePoint& row, int32_t number);

// Checks a caller's row buffer and count before anything is computed. A negative
// Capacity is read as 0; a positive Capacity needs rows.
void CheckRowOutput(const TRowBuffer* buffer, const int32_t* count);

// Writes rows of one type into a caller's TRowBuffer. Construction checks the buffer
// (CheckRowOutput) and either starts the count at 0 or continues from the caller's
// count, which must not be negative. Rows are written only at indexes in
// [0, Capacity); the rest are dropped. No row, the leading one included, goes into
// the spare row some callers allocate after the capacity.
template <class Row>
class CRowWriter
{
public:
    enum StartMode
    {
        ResetCount,       // *count := 0 first
        ContinueCount     // continue from the caller's *count
    };

    CRowWriter(TRowBuffer* buffer, int32_t* count, StartMode mode)
        : m_Rows(nullptr), m_Capacity(0), m_Count(count)
    {
        CheckRowOutput(buffer, count);
        m_Rows = static_cast<Row*>(buffer->Rows);
        m_Capacity = buffer->Capacity > 0 ? buffer->Capacity : 0;
        if (mode == ResetCount)
            *m_Count = 0;
        else if (*m_Count < 0)
            throw CInvalidParameterError("Error - the starting row count cannot be negative",
                                         kSourceExportFrame);
    }

    bool HasRoom() const { return *m_Count < m_Capacity; }

    // Writes the row at *count and counts it; false (nothing written) when full. A row
    // with a figure that is not finite is refused.
    bool Append(const Row& row)
    {
        if (!HasRoom())
            return false;
        CheckRowFigures(row, *m_Count + 1);
        m_Rows[*m_Count] = row;
        ++*m_Count;
        return true;
    }

    // The notional-exchange row of a cash-flow map, which must come first. It counts
    // against the capacity like every other row: the caller's spare row is never
    // used. False (nothing written) when the capacity is 0.
    bool AppendLeadingRow(const Row& row)
    {
        if (*m_Count != 0)
            throw CProgramFlowError("Error - the leading row must be written first", kSourceExportFrame);
        return Append(row);
    }

    int32_t Count() const { return *m_Count; }
    int32_t Capacity() const { return m_Capacity; }

private:
    Row* m_Rows;
    int32_t m_Capacity;
    int32_t* m_Count;
};

}  // namespace belmund
