// The spreadsheet C API as Quorvane's add-ins see it: the value record (XLOPER), the
// function numbers that Excel4/Excel4v understand, and the entry by which the host
// that loaded an add-in installs its dispatcher.
//
// Ownership of a value's texts and arrays:
//   - a value that Excel4 hands back carries xlbitXLFree; release it with Excel4(xlFree).
//   - a value that an add-in hands back carries xlbitDLLFree; the host copies it and
//     then passes the same pointer to the add-in's xlAutoFree.
// Counted texts: val.str points at a length byte (0..255) followed by that many
// characters. Every text built by this platform is also NUL-terminated after the last
// character, but readers must rely on the count only.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define QV_XL_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

// ---- value kinds (val is chosen by the kind; the two free bits may be or-ed in) ----
enum {
  xltypeNum = 0x0001,      // val.num
  xltypeStr = 0x0002,      // val.str (counted text)
  xltypeBool = 0x0004,     // val.xbool (0 or 1)
  xltypeRef = 0x0008,      // val.mref: one rectangle on the sheet val.mref.idSheet
  xltypeErr = 0x0010,      // val.err (one of the xlerr codes)
  xltypeMulti = 0x0040,    // val.array: rows x columns, row-major, any kinds but Multi/Ref
  xltypeMissing = 0x0080,  // an argument that was not given
  xltypeNil = 0x0100,      // an empty cell
  xltypeSRef = 0x0400,     // val.sref: one rectangle on the calling sheet
  xltypeInt = 0x0800,      // val.w (a whole number; appears inside tables)
  xlbitXLFree = 0x1000,    // the host owns the contents: release with Excel4(xlFree)
  xlbitDLLFree = 0x4000,   // the add-in owns the contents: the host calls xlAutoFree
  xltypeKindMask = 0x0FFF
};

// ---- error codes (val.err) ----
enum {
  xlerrNull = 0,
  xlerrDiv0 = 7,
  xlerrValue = 15,
  xlerrRef = 23,
  xlerrName = 29,
  xlerrNum = 36,
  xlerrNA = 42
};

// ---- Excel4/Excel4v return codes ----
enum {
  xlretSuccess = 0,
  xlretAbort = 1,
  xlretInvXlfn = 2,      // unknown function number
  xlretInvCount = 4,     // wrong number of arguments
  xlretInvXloper = 8,    // an argument of the wrong kind
  xlretFailed = 32,      // the call failed (for example no host is installed)
  xlretUncalced = 64,    // a referenced cell is not calculated yet (or lies on a cycle)
  xlretNotThreadSafe = 128
};

// ---- function numbers ----
// Worksheet-function equivalents (xlf...) and add-in services (xl...). Arguments in
// brackets are optional.
enum {
  // Services.
  xlFree = 0x4000 + 0,         // (value...) releases host-owned contents; result unused
  xlCoerce = 0x4000 + 2,       // (value [, xltype mask]) -> values of a reference, or the
                               // value converted to the first kind in the mask
  xlSheetNm = 0x4000 + 8,      // (reference) -> text "[Book]Sheet"
  xlGetName = 0x4000 + 9,      // () -> text: the full path of the calling add-in
  // Worksheet-function equivalents.
  xlfCaller = 89,              // () -> reference of the calling range; error when none
  xlfRegister = 149,           // (path, entry, type, name, args, macro type, category,
                               //  shortcut [, help ref, function help, arg helps...])
                               // -> number: the registration id
  xlfUnregister = 201,         // (registration id) -> bool
  xlfReftext = 146,            // (reference [, a1]) -> text "[Book]Sheet!$A$1:$B$2"
  xlfIndirect = 148,           // (text [, a1]) -> reference, or #REF!
  xlfDatevalue = 140,          // (text) -> serial number, or #VALUE!
  xlfDay = 67,                 // (serial or date text) -> number
  xlfMonth = 68,
  xlfYear = 69,
  xlfDate = 65,                // (year, month, day) -> serial number
  // Stand-ins for what the Windows add-in learns from the window system.
  xlqvFunctionWizard = 0x6000 + 1,  // () -> bool: the Function Arguments dialog is open
  xlqvMainWindow = 0x6000 + 2       // () -> number: an opaque handle of the main window
};

// The largest number of arguments Excel4 and Excel4v accept.
enum { xlMaxArgs = 30 };
// The longest counted text.
enum { xlMaxText = 255 };

typedef struct xloper XLOPER;
typedef XLOPER* LPXLOPER;

// One rectangle of cells, 0-based and inclusive.
typedef struct xlrect {
  int32_t rwFirst;
  int32_t rwLast;
  int32_t colFirst;
  int32_t colLast;
} XLRECT;

struct xloper {
  union {
    double num;
    char* str;
    int32_t xbool;
    int32_t err;
    int32_t w;
    struct {
      XLOPER* lparray;
      int32_t rows;
      int32_t columns;
    } array;
    struct {
      uint64_t idSheet;
      XLRECT ref;
    } mref;
    struct {
      XLRECT ref;
    } sref;
  } val;
  uint32_t xltype;
};

// The host's handler of every Excel4/Excel4v call: returns an xlret code and, on
// success, writes the result (when result is not null).
typedef int32_t (*QvXlDispatcher)(void* context, int32_t xlfn, XLOPER* result, int32_t count,
                                  XLOPER** args);

QV_XL_EXPORT int32_t Excel4(int32_t xlfn, XLOPER* result, int32_t count, ...);
QV_XL_EXPORT int32_t Excel4v(int32_t xlfn, XLOPER* result, int32_t count, XLOPER** args);

// Installs the host's dispatcher (null removes it); returns the previous one. Without a
// dispatcher every call returns xlretFailed and leaves result as #VALUE!.
QV_XL_EXPORT QvXlDispatcher QvXlSetDispatcher(QvXlDispatcher dispatcher, void* context);

// Storage for the cells of an array (uninitialised; null when there is none), and its
// release. Host and add-ins make and release the arrays they hand each other through
// these two. A whole column's values are 32 MB, read afresh for every formula that reads
// it: a few released blocks of a megabyte or more are kept and handed out again, so that
// such a read reuses memory rather than faulting in fresh pages (which sanitizers' and
// many allocators' fresh mappings would cost, page by page). Calls come from the
// calculation thread, one at a time, as every Excel4 call does.
QV_XL_EXPORT XLOPER* QvXlAllocateCells(size_t count);
// count is the count the cells were allocated for (or fewer); null is ignored.
QV_XL_EXPORT void QvXlReleaseCells(XLOPER* cells, size_t count);

// Type letters of registered functions and how an add-in declares each:
//   A  XLBOOL (16-bit, 0 false, non-zero true)   B  double
//   C  const char* (NUL-terminated)              J  int32_t
//   P  XLOPER* (a value; references arrive coerced)
//   R  XLOPER* (a value or a reference)
typedef int16_t XLBOOL;

// The add-in entry points a host calls (declared here so both sides agree).
typedef int32_t (*QvXlAutoFn)(void);                // xlAutoOpen, xlAutoClose, xlAutoAdd, xlAutoRemove
typedef void (*QvXlAutoFreeFn)(XLOPER*);            // xlAutoFree
typedef XLOPER* (*QvXlAddInManagerInfoFn)(XLOPER*); // xlAddInManagerInfo

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(XLRECT) == 16, "XLRECT layout is shared by host and add-ins");
static_assert(sizeof(XLOPER) == 32, "XLOPER layout is shared by host and add-ins");
static_assert(offsetof(XLOPER, xltype) == 24, "XLOPER layout is shared by host and add-ins");
static_assert(offsetof(XLOPER, val.array.rows) == 8, "XLOPER array layout");
static_assert(offsetof(XLOPER, val.mref.ref) == 8, "XLOPER reference layout");
#endif
