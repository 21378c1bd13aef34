// Where the add-in finds its modules, its help file and its settings: the one place that
// talks to the common library's path reader and registry.
#pragma once

#include <string>

namespace quorvane {

// The settings file shipped beside the add-in (the build writes it from data/settings.ini).
inline constexpr char kShippedSettingsFile[] = "settings.ini";

// The folder of the add-in's own file (from the host's xlGetName), for the path reader,
// and the shipped settings in it, read while the user has no settings file.
void SetAddInFolderFromPath(const std::string& xllPath);
// The module file for a title; throws a CTamberError when the path reader has none.
std::string ModuleFileForTitle(const std::string& title);
std::string HelpFileName();
// A string value under the current user's product key; throws a CTamberError when the
// key or the value is missing.
std::string ReadProductString(const std::string& valueName);

}  // namespace quorvane
