// Message boxes: written to standard error as "caption: text", and handed to a capture
// hook when one is set (tests use it to see what a user would have seen).
#pragma once
#include <functional>
#include <string>

#include "qv/platform/Settings.h"  // QV_PLATFORM_API

namespace qvplat {

enum MessageBoxIcon : unsigned { MbNoIcon = 0, MbInformation = 1, MbExclamation = 2, MbError = 3 };

struct MessageBoxRecord {
  std::string caption;
  std::string text;
  unsigned icon = MbNoIcon;
};

using MessageBoxHook = std::function<void(const MessageBoxRecord&)>;

// Shows the box; returns 1 (the OK button).
QV_PLATFORM_API int ShowMessageBox(const std::string& text, const std::string& caption,
                                   unsigned icon = MbNoIcon);
// Sets the hook (an empty one removes it); returns the previous one. While a hook is
// set, nothing is written to standard error unless echo is true.
QV_PLATFORM_API MessageBoxHook SetMessageBoxHook(MessageBoxHook hook, bool echo = false);

}  // namespace qvplat
