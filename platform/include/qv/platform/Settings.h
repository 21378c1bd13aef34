// The registry stand-in: the current user's settings, kept in one plain text file.
//
// File: $QUORVANE_SETTINGS when set, else $XDG_CONFIG_HOME/quorvane/settings.ini,
// else $HOME/.config/quorvane/settings.ini. Format: "[Key\Path]" section lines, then
// "Name=Value" lines; '#' or ';' starts a comment line. Key paths compare
// case-insensitively, as registry keys do. A missing file, key or value reads as missing.
// Writes replace the file atomically (write a temporary file beside it, then rename).
#pragma once
#include <string>

#define QV_PLATFORM_API __attribute__((visibility("default")))

namespace qvplat {

QV_PLATFORM_API std::string SettingsFilePath();

// False when the file, the key or the value is missing.
QV_PLATFORM_API bool ReadSetting(const std::string& key, const std::string& name, std::string& value);

// False (with nothing changed) when the file cannot be written.
QV_PLATFORM_API bool WriteSetting(const std::string& key, const std::string& name, const std::string& value);

}  // namespace qvplat
