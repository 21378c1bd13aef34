// The frame that every Belmund pricing export runs in: the shared export frame
// (qvshared/ExportFrame.h: the guard, the date rule, the figure check, the row writer) on
// Belmund's error text, and the checks only Belmund's exports make. Internal to Belmund.
#pragma once

#include <cstdint>
#include <initializer_list>

#include <qvshared/ExportFrame.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "belmund/BelmundExports.h"

namespace belmund
{

using qvshared::CheckDate;
using qvshared::CheckFinite;
using qvshared::CheckOptionalDate;
using qvshared::CheckRowOutput;
using qvshared::CopyBoundedText;
using qvshared::ERowCount;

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
// a few words and does not print the value. Dates follow the one rule of the shared
// frame (CheckDate, CheckOptionalDate), figures its CheckFinite.

// The six dates of a leg, in the exports' argument order.
inline void CheckLegDates(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                          double penultimateCouponDate, double maturityDate)
{
    qvshared::CheckScheduleDates(valueDate, settlementDate, effectiveDate, firstCouponDate, penultimateCouponDate,
                                 maturityDate, kSourceExportFrame);
}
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

// A writer of Belmund's rows into a caller's TRowBuffer (the shared CRowWriter): each row's
// figures are checked (CheckRowFigures) before it is written, and a row with a figure that
// is not finite is refused.
template <class Row>
qvshared::CRowWriter<Row> RowWriter(TRowBuffer* rows, int32_t* count, ERowCount start)
{
    return qvshared::CRowWriter<Row>(rows, count, kSourceExportFrame, start, &CheckRowFigures);
}

}  // namespace belmund
