#include "ModulePaths.h"

#include "qv/platform/Settings.h"
#include "tovic/PathReader.h"
#include "tovic/Registry.h"

namespace quorvane {

void SetAddInFolderFromPath(const std::string& xllPath) {
  std::string::size_type slash = xllPath.find_last_of('/');
  if (slash == std::string::npos) return;
  CQuorvanePathReader::SetAddinFolder(xllPath.substr(0, slash + 1));
  // The settings shipped with the add-in serve a user who has none of their own.
  qvplat::SetShippedSettingsFile(xllPath.substr(0, slash + 1) + kShippedSettingsFile);
}

std::string ReadProductString(const std::string& valueName) {
  return CRegistry::ReadStringValue(Registry_CurrentUser, KEY_QUORVANE, valueName);
}

std::string ModuleFileForTitle(const std::string& title) {
  return CQuorvanePathReader::GetDLLFilename(title);
}

std::string HelpFileName() { return CQuorvanePathReader::GetHelpFilename(); }

}  // namespace quorvane
