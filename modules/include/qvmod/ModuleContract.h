// The calling form shared by the four outside pricing modules ("Vanilla Options",
// "Bond Pricing", "Hedge Analysis", "Exotic Options"). Each module's exports are
// declared once, in its own header beside this one, which the module and the add-in
// both include: a change of signature breaks the build on both sides instead of the
// stack at run time.
//
// Every export:
// - is a plain C function; arguments by value in the export's order (32-bit whole
//   numbers for codes, counts and flags; doubles for dates, prices, rates and amounts;
//   booleans in a 32-bit slot of which only the low byte counts; shared pointers by
//   value, kept by the callee only for the call);
// - then pointers to result storage the caller owns and has set up (zeroed doubles, an
//   empty vector, a row buffer), then the caller's error text buffer of
//   kModuleErrorTextSize bytes;
// - returns exactly 0 or 1; on 0 the buffer holds a NUL-terminated message of at most
//   kModuleErrorTextMaxLength characters, on 1 the buffer is not read;
// - lets no exception out, and keeps nothing between calls.
// Day-count codes arrive 0-based (worksheet code minus 1); every other code as typed.
//
// Function types: each module's header gives every export's function type after its
// list, named <name>_Fn in the module's namespace (e.g. qvmod::vanilla::BS_Fn; Belmund's
// and Korrint's in the global namespace), and the module's row in the module table
// (tovic/PricingModules.h) names that namespace. The add-in never links against the
// exports: its front-ends call through the binder's slots with that type
// (addin/core/WorksheetFrame.h):
//   call.Invoke<QV_EXPORT(BS)>(spot, ..., figures, call.ErrorText());
// so a type that changes breaks the front-end's build, not its stack.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qvshared/ExportFrame.h"

#if defined(QVMOD_BUILDING)
#define QVMOD_API extern "C" __attribute__((visibility("default")))
#else
#define QVMOD_API extern "C"
#endif

namespace qvmod {

inline constexpr int32_t kModuleErrorTextSize = 252;
inline constexpr int32_t kModuleErrorTextMaxLength = kModuleErrorTextSize - 1;

// Copies text into a caller's buffer of `size` bytes, cut to what the buffer holds and
// NUL-ended (the shared bounded copy). A null buffer gets nothing.
inline void CopyBoundedText(char* to, std::size_t size, const char* text) noexcept {
  qvshared::CopyBoundedText(to, static_cast<std::ptrdiff_t>(size), text);
}

// Copies a message into the caller's error buffer, cut to what the buffer holds. A null
// buffer loses the message.
inline void CopyModuleError(char* errorText, const char* message) noexcept {
  qvshared::CopyBoundedText(errorText, kModuleErrorTextSize, message);
}

// The one guarded body of a module export (the shared export guard on the contract's
// error buffer): work() returns nothing and throws on failure; a CTamberError gives its
// message, a failed allocation the library's out-of-memory text, anything else its
// unknown-error text, never another library's own wording.
template <class Work>
bool GuardedExport(char* errorText, Work&& work) noexcept {
  return qvshared::GuardedExport(errorText, kModuleErrorTextSize, work);
}

}  // namespace qvmod
