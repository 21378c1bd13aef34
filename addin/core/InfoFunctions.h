// The two utility functions about the add-in itself: oGetQuorvaneInfo (bound modules,
// versions and build dates) and oCopyToClipboard. Neither needs a pricing module.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "qv/xl/XlCall.h"

namespace quorvane {

inline constexpr char kAddInVersion[] = "3.0.0.0";
inline constexpr char kAddInBuildDate[] = "30 September 2013";
inline constexpr char kInvalidOutputFlag[] =
    "Invalid OutputFlag value.  See the help file for a list of valid values";
// Per module whose file is present but did not bind: its title, ": " and why; "None"
// when there is none.
inline constexpr int32_t kModuleFailuresOutput = 14;
inline constexpr int32_t kMakerOutput = 28563072;
inline constexpr char kMakerText[] = "Yet another fine Mirewood product";

// "name: text" per entry, joined by ", " (an empty text for no entries).
std::string JoinModuleTexts(const std::vector<std::pair<std::string, std::string>>& entries);
// "title: reason" per module that did not bind, joined by "; " (reasons hold commas);
// "None" for no entries.
std::string ModuleFailuresText();

// The text oGetQuorvaneInfo shows for an output; throws a CTamberError when the
// application object cannot be reached for the module outputs.
std::string QuorvaneInfoText(int32_t output);

// Holds the clipboard open for its lifetime; the constructor throws a CTamberError
// (code 0, source "Clipboard") when the clipboard cannot be opened.
class CClipboard {
 public:
  explicit CClipboard(uintptr_t ownerWindow);
  ~CClipboard();
  CClipboard(const CClipboard&) = delete;
  CClipboard& operator=(const CClipboard&) = delete;

  // Empties the clipboard.
  void Empty();
  // Puts the text on the clipboard as plain text; COutOfMemoryError (source
  // "Clipboard") when its copy cannot be allocated.
  void SetText(const std::string& text);

 private:
  bool m_Opened;
};

}  // namespace quorvane

