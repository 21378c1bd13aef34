// Where the add-in finds its modules, its help file and its settings: the one place that
// talks to the common library's path reader and registry.
#pragma once

#include <string>

namespace quorvane {

// The folder of the add-in's own file (from the host's xlGetName), for the path reader.
void SetAddInFolderFromPath(const std::string& xllPath);
// The module file for a title; throws a CTamberError when the path reader has none.
std::string ModuleFileForTitle(const std::string& title);
std::string HelpFileName();
// A string value under the current user's product key; throws a CTamberError when the
// key or the value is missing.
std::string ReadProductString(const std::string& valueName);

}  // namespace quorvane
