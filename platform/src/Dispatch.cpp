// Excel4/Excel4v: forwarded to whichever host installed its dispatcher.
#include <cstdarg>

#include "qv/xl/XlCall.h"

namespace {
QvXlDispatcher g_dispatcher = nullptr;
void* g_context = nullptr;

void SetValueError(XLOPER* result) {
  if (result) {
    result->xltype = xltypeErr;
    result->val.err = xlerrValue;
  }
}
}  // namespace

extern "C" {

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
