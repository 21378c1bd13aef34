// The row buffer through which a pricing module writes a table into storage its caller
// owns (cash-flow maps, date lists, swap maps): one record for every module.
#pragma once

#include <cstddef>
#include <cstdint>

// The caller owns the array of fixed-size rows and a separate 32-bit row count. An export
// writes row number *count and then increments *count while it has rows and *count is
// below Capacity; further rows are dropped without a message. A negative Capacity is read
// as 0. The add-in allocates Capacity + 1 rows; no export relies on the spare one.
struct TRowBuffer
{
    void* Rows;        // first of the caller's fixed-size rows
    int32_t Capacity;  // rows the export may write
};
static_assert(offsetof(TRowBuffer, Rows) == 0, "TRowBuffer layout");
static_assert(offsetof(TRowBuffer, Capacity) == sizeof(void*), "TRowBuffer layout");
static_assert(sizeof(TRowBuffer) == 2 * sizeof(void*), "TRowBuffer layout");
