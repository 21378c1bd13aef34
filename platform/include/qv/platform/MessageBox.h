// Message boxes: written to standard error as "caption: text", and handed to a capture
// hook when one is set (tests use it to see what a user would have seen). A box that asks
// (Yes and No) is put to the answerer the host installs, which stands for the user.
#pragma once
#include <functional>
#include <string>

#include "qv/platform/Settings.h"  // QV_PLATFORM_API

namespace qvplat {

enum MessageBoxIcon : unsigned { MbNoIcon = 0, MbInformation = 1, MbExclamation = 2, MbError = 3 };
// The buttons, by the window system's style values.
enum MessageBoxButtons : unsigned { MbOk = 0, MbYesNo = 4 };
// What a box answers, by the window system's values.
enum MessageBoxResult : int { IdOk = 1, IdYes = 6, IdNo = 7 };

struct MessageBoxRecord {
  std::string caption;
  std::string text;
  unsigned icon = MbNoIcon;
  unsigned buttons = MbOk;
};

using MessageBoxHook = std::function<void(const MessageBoxRecord&)>;
// Answers a Yes/No box in the user's place: true for Yes.
using MessageBoxAnswerer = std::function<bool(const MessageBoxRecord&)>;

// Shows the box. An OK box returns IdOk. A Yes/No box returns IdYes or IdNo as the
// answerer says; with no answerer there is nobody to say Yes: it is written out as an OK
// box is, and returns IdNo.
QV_PLATFORM_API int ShowMessageBox(const std::string& text, const std::string& caption,
                                   unsigned icon = MbNoIcon, unsigned buttons = MbOk);
// Sets the hook (an empty one removes it); returns the previous one. While a hook is
// set, nothing is written to standard error unless echo is true.
QV_PLATFORM_API MessageBoxHook SetMessageBoxHook(MessageBoxHook hook, bool echo = false);
// Sets the answerer of Yes/No boxes (an empty one removes it); returns the previous one.
// The answerer shows the question itself, as it sees fit.
QV_PLATFORM_API MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

}  // namespace qvplat
