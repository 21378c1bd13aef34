/*
 * Moves results between result sets and the raw arrays that callers own. Allocation and release
 * keep a buffer's pointer and count in step, and the writers trust that count as their limit,
 * checking the pointer before the first write. The set functions copy entries, so source and copy
 * can change separately afterwards.
 */
#include "core/Results.h"

#include <algorithm>

#include <tovic/Strings.h>
#include <tovic/TamberError.h>

namespace korrint {

namespace {
const char kSource[] = "ResultItemBuffer";
}

void AllocResultItems(ResultItemBuffer& buffer, int32_t count)
{
    if (count < 0)
        throw CInvalidParameterError("Error - the number of result entries cannot be negative", kSource);
    // Allocated before the old array goes, so a failed allocation leaves the buffer whole.
    ResultItem* items = new ResultItem[static_cast<size_t>(count) + 1];
    // One entry more than the count is cleared. A count of 0 therefore still gives a real
    // one-entry array, not a null pointer.
    std::fill(items, items + count + 1, ResultItem {0, 0.0});
    delete[] buffer.Items;
    buffer.Items = items;
    buffer.Count = count;
}

void FreeResultItems(ResultItemBuffer& buffer) noexcept
{
    // Deleting null does nothing and the pointer is cleared next, so releasing the same buffer
    // twice is harmless.
    delete[] buffer.Items;
    buffer.Items = nullptr;
    buffer.Count = 0;
}

namespace {

void CheckBuffer(const ResultItemBuffer* buffer)
{
    // A null array passes when the count is 0 or less, because the writers then never index it.
    if (!buffer || (!buffer->Items && buffer->Count > 0))
        throw CNullPointerError(kSource);
}

} // namespace

int32_t WriteResultItems(ResultItemBuffer* buffer, const CResultSet& results)
{
    CheckBuffer(buffer);
    const std::vector<ResultItem>& items = results.Items();
    int32_t written = 0;
    // With a count of 3 and five results, the first three are written and 3 is returned; a
    // negative count writes nothing.
    while (written < buffer->Count && static_cast<size_t>(written) < items.size()) {
        buffer->Items[written] = items[static_cast<size_t>(written)];
        ++written;
    }
    return written;
}

int32_t WriteResultItem(ResultItemBuffer* buffer, int32_t id, double value)
{
    CheckBuffer(buffer);
    if (buffer->Count <= 0)
        return 0;
    buffer->Items[0] = ResultItem {id, value};
    return 1;
}

void ReplaceResults(CResultSet& target, const CResultSet& source)
{
    if (&target != &source)
        target.Items() = source.Items();
}

boost::shared_ptr<COptionResultSet> MakeOptionResultSet(const CResultSet& source)
{
    boost::shared_ptr<COptionResultSet> copy(new COptionResultSet());
    copy->Items() = source.Items();
    return copy;
}

} // namespace korrint
