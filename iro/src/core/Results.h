// Korrint's results: the identifiers its models and valuers produce (and the add-in's
// output flags map onto), the caller-owned buffer through which an export hands them
// back, and the in-place replacement of a caller's result set.
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include <tovic/ResultSet.h>

#include "korrint/KorrintExports.h"

namespace korrint {

// Result identifiers. The numbers are shared with the add-in and never change.
enum ResultId : int32_t {
    ResultId_Value = 0, // value (premium) of the option or instrument
    ResultId_Delta = 1, // change of value for a parallel shift of the zero curve
    ResultId_Gamma = 2, // second difference of value over two curve shifts
    ResultId_Rho = 3, // closed-form models only
    ResultId_Theta = 4, // change of value when the valuation date moves a day later
    ResultId_Vega = 5, // change of value for a shift of the volatility
    ResultId_BlackFirst = 7, // 7 to 12: figures solved or stored by the Black cap model
    ResultId_BlackLast = 12,
    ResultId_CleanPrice = 13, // of the underlying bond
    ResultId_DirtyPrice = 14, // of the underlying bond
    ResultId_AccruedInterest = 15, // of the underlying bond
    ResultId_CleanPriceWithOption = 16, // bond minus a call, plus a put
    ResultId_DirtyPriceWithOption = 17,
    ResultId_ModifiedDuration = 18,
    ResultId_Convexity = 19,
    ResultId_PriceValueOfBasisPoint = 20
};

// ResultItemBuffer, the caller-owned record through which an export writes results (the
// first of the caller's entries, then how many of them the export may write), is the call
// contract's (korrint/KorrintExports.h).

// For the owner of a buffer (the add-in's front-ends): releases the array the buffer
// holds (null is fine), allocates count + 1 entries, each (0, 0.0), and sets the count.
// A negative count: CInvalidParameterError, the buffer left as it was.
void AllocResultItems(ResultItemBuffer& buffer, int32_t count);
// Releases the array and leaves the buffer empty (null, 0).
void FreeResultItems(ResultItemBuffer& buffer) noexcept;

// A buffer that releases its array when it goes out of scope, for a caller that owns one
// for the length of a call.
class CResultItemBufferOwner {
public:
    CResultItemBufferOwner() : m_Buffer {nullptr, 0} { }
    explicit CResultItemBufferOwner(int32_t count) : CResultItemBufferOwner() { AllocResultItems(m_Buffer, count); }
    ~CResultItemBufferOwner() { FreeResultItems(m_Buffer); }
    CResultItemBufferOwner(const CResultItemBufferOwner&) = delete;
    CResultItemBufferOwner& operator=(const CResultItemBufferOwner&) = delete;

    void Alloc(int32_t count) { AllocResultItems(m_Buffer, count); }
    ResultItemBuffer* Get() { return &m_Buffer; }
    const ResultItem& operator[](int32_t i) const { return m_Buffer.Items[i]; }

private:
    ResultItemBuffer m_Buffer;
};

// Writes results into a caller's buffer: entry i for i = 0 while i is below both the
// number of results and the buffer's count; the entries beyond are left as they were.
// Returns the number written. A null buffer, or a null array with a positive count:
// CNullPointerError (nothing is written).
int32_t WriteResultItems(ResultItemBuffer* buffer, const CResultSet& results);
// One result into entry 0 when the buffer's count is positive; returns the number written.
int32_t WriteResultItem(ResultItemBuffer* buffer, int32_t id, double value);

// Replaces the whole entry vector of the caller's set by the source's entries, in the
// source's order; the caller's earlier entries are gone.
void ReplaceResults(CResultSet& target, const CResultSet& source);

// A new option result set holding a copy of every entry of any result set, in order.
boost::shared_ptr<COptionResultSet> MakeOptionResultSet(const CResultSet& source);

} // namespace korrint
