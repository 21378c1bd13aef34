// The clipboard: one plain text held for the host. Open, empty, set and close mirror
// the window system's sequence; SetClipboardText needs the clipboard open.
#pragma once
#include <string>

#include "qv/platform/Settings.h"  // QV_PLATFORM_API

namespace qvplat {

// False when it is already open or made unavailable.
QV_PLATFORM_API bool OpenClipboard();
QV_PLATFORM_API bool CloseClipboard();
// False unless open.
QV_PLATFORM_API bool EmptyClipboard();
QV_PLATFORM_API bool SetClipboardText(const std::string& text);
// False when the clipboard holds no text.
QV_PLATFORM_API bool GetClipboardText(std::string& text);
// Tests: make OpenClipboard fail (false) or succeed again (true).
QV_PLATFORM_API void SetClipboardAvailable(bool available);

}  // namespace qvplat
