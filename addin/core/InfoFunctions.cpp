#include "InfoFunctions.h"

#include <new>

#include "WorksheetFrame.h"
#include "ModuleBinding.h"
#include "QuorvaneApp.h"
#include "qv/platform/Clipboard.h"
#include "qv/xll/Services.h"
#include "tovic/Strings.h"
#include "tovic/TamberError.h"

namespace quorvane {

namespace {

constexpr char kClipboardSource[] = "Clipboard";
constexpr char kInfoSource[] = "InfoFunctions";

// Name and version (or build date) of every bound module, in the module map's order.
std::vector<std::pair<std::string, std::string>> ModuleTexts(bool buildDates) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& [id, record] : GetQuorvaneApp(kInfoSource).Modules()) {
    // A released module is no longer bound; its service entries are gone with it.
    if (!record.handle) continue;
    TModuleVersion version = ReadModuleVersion(record);
    // A module without GetDllName is named by the title it was bound under.
    if (version.title.empty()) {
      if (const TModuleInfo* info = FindModuleInfo(id)) version.title = info->title;
    }
    entries.emplace_back(std::move(version.title),
                         buildDates ? std::move(version.buildDate) : std::move(version.version));
  }
  return entries;
}

}  // namespace

std::string JoinModuleTexts(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string text;
  for (const auto& [name, value] : entries) text += name + ": " + value + ", ";
  if (text.size() > 2) text.resize(text.size() - 2);
  return text;
}

std::string ModuleFailuresText() {
  std::string text;
  for (const TModuleFailure& f : ModuleBindFailures()) {
    if (!text.empty()) text += "; ";
    text += f.title + ": " + f.reason;
  }
  return text.empty() ? std::string("None") : text;
}

std::string QuorvaneInfoText(int32_t output) {
  switch (output) {
    case 2: {
      const std::string& titles = RegisteredModuleTitles();
      return titles.empty() ? std::string("None") : titles;
    }
    case 3:
      return kAddInVersion;
    case 4:
      return kAddInBuildDate;
    case 11:
      return JoinModuleTexts(ModuleTexts(false));
    case 12:
      return JoinModuleTexts(ModuleTexts(true));
    case kModuleFailuresOutput:
      return ModuleFailuresText();
    case kMakerOutput:
      return kMakerText;
    default:
      return kInvalidOutputFlag;
  }
}

CClipboard::CClipboard(uintptr_t /*ownerWindow*/) : m_Opened(qvplat::OpenClipboard()) {
  // The platform's clipboard belongs to the host as a whole; the owner names no window.
  if (!m_Opened) throw CTamberError("Error - Unable to open the clipboard", 0, kClipboardSource);
}

CClipboard::~CClipboard() {
  if (m_Opened) qvplat::CloseClipboard();
}

void CClipboard::Empty() {
  if (!qvplat::EmptyClipboard()) throw CTamberError(STR_Unknown, 0, kClipboardSource);
}

void CClipboard::SetText(const std::string& text) {
  std::string block;
  try {
    block.assign(text);
  } catch (const std::bad_alloc&) {
    throw COutOfMemoryError(kClipboardSource);
  }
  // From here the clipboard owns its copy.
  if (!qvplat::SetClipboardText(block)) throw CTamberError(STR_Unknown, 0, kClipboardSource);
}

}  // namespace quorvane

QV_FUNCTION(oGetQuorvaneInfo, quorvane::kUtilityCategory, 4018, quorvane::kNeedsNothing,
            quorvane::kNeedsNothing,
            "Returns information about Quorvane: the registered modules, their versions and build dates, the "
            "add-in's version and build date, and why a module did not load",
            R, (J, Output, "The desired output")) {
  // The Function Arguments dialog makes no difference here.
  return quorvane::WorksheetBody(quorvane::MessagePolicy(STR_Unknown), [&](qvxll::CXlValue& result) {
    result.SetText(quorvane::QuorvaneInfoText(Output));
  });
}

QV_FUNCTION(oCopyToClipboard, quorvane::kUtilityCategory, 3499, quorvane::kNeedsNothing,
            quorvane::kNeedsNothing,
            "Copies a string to the clipboard",
            A, (C, Data, "The string to be sent to the clipboard")) {
  if (!Data) return 0;
  try {
    quorvane::CClipboard clipboard(qvxll::GetExcelWindow());
    clipboard.Empty();
    clipboard.SetText(Data);
    return 1;
  } catch (...) {
    return 0;
  }
}
