// Excel4/Excel4v: forwarded to whichever host installed its dispatcher.
#include <cstdarg>
#include <cstdint>
#include <cstdlib>

#include "qv/xl/XlCall.h"

namespace {
QvXlDispatcher g_dispatcher = nullptr;
void* g_context = nullptr;

// Released blocks of cells kept for reuse: from a megabyte, at most four (a whole
// column read by the host and copied by an add-in, twice over).
constexpr size_t kKeptCells = (size_t(1) << 20) / sizeof(XLOPER);
constexpr size_t kKeptBlocks = 4;
struct KeptBlock {
  XLOPER* cells;
  size_t count;
};
KeptBlock g_kept[kKeptBlocks];
size_t g_keptCount = 0;

void SetValueError(XLOPER* result) {
  if (result) {
    result->xltype = xltypeErr;
    result->val.err = xlerrValue;
  }
}
}  // namespace

extern "C" {

QV_XL_EXPORT XLOPER* QvXlAllocateCells(size_t count) {
  if (count > SIZE_MAX / sizeof(XLOPER)) return nullptr;
  if (count >= kKeptCells) {
    // The smallest kept block that holds them.
    size_t best = g_keptCount;
    for (size_t i = 0; i < g_keptCount; ++i)
      if (g_kept[i].count >= count && (best == g_keptCount || g_kept[i].count < g_kept[best].count)) best = i;
    if (best != g_keptCount) {
      XLOPER* cells = g_kept[best].cells;
      g_kept[best] = g_kept[--g_keptCount];
      return cells;
    }
  }
  return static_cast<XLOPER*>(std::malloc(count ? count * sizeof(XLOPER) : 1));
}

QV_XL_EXPORT void QvXlReleaseCells(XLOPER* cells, size_t count) {
  if (!cells) return;
  if (count < kKeptCells) {
    std::free(cells);
    return;
  }
  if (g_keptCount == kKeptBlocks) {
    // Full: the smallest kept block makes room, or this one goes.
    size_t smallest = 0;
    for (size_t i = 1; i < g_keptCount; ++i)
      if (g_kept[i].count < g_kept[smallest].count) smallest = i;
    if (g_kept[smallest].count >= count) {
      std::free(cells);
      return;
    }
    std::free(g_kept[smallest].cells);
    g_kept[smallest] = g_kept[--g_keptCount];
  }
  g_kept[g_keptCount++] = {cells, count};
}

QV_XL_EXPORT QvXlDispatcher QvXlSetDispatcher(QvXlDispatcher dispatcher, void* context) {
  QvXlDispatcher previous = g_dispatcher;
  g_dispatcher = dispatcher;
  g_context = context;
  return previous;
}

QV_XL_EXPORT int32_t Excel4v(int32_t xlfn, XLOPER* result, int32_t count, XLOPER** args) {
  if (count < 0 || count > xlMaxArgs || (count > 0 && !args)) {
    SetValueError(result);
    return xlretInvCount;
  }
  for (int32_t i = 0; i < count; ++i) {
    if (!args[i]) {
      SetValueError(result);
      return xlretInvXloper;
    }
  }
  if (!g_dispatcher) {
    SetValueError(result);
    return xlretFailed;
  }
  return g_dispatcher(g_context, xlfn, result, count, args);
}

QV_XL_EXPORT int32_t Excel4(int32_t xlfn, XLOPER* result, int32_t count, ...) {
  if (count < 0 || count > xlMaxArgs) {
    SetValueError(result);
    return xlretInvCount;
  }
  XLOPER* args[xlMaxArgs];
  va_list list;
  va_start(list, count);
  for (int32_t i = 0; i < count; ++i) args[i] = va_arg(list, XLOPER*);
  va_end(list);
  return Excel4v(xlfn, result, count, args);
}

}  // extern "C"
