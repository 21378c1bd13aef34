// The registry stand-in: the current user's settings, kept in one plain text file.
//
// File: $QUORVANE_SETTINGS when set; else the user's file, $XDG_CONFIG_HOME/quorvane/
// settings.ini or $HOME/.config/quorvane/settings.ini, when it exists; else the shipped
// settings the add-in names (SetShippedSettingsFile) when they exist; else the user's
// file, which a write creates. Reads and writes go to that one file. Format: "[Key\Path]" section lines, then
// "Name=Value" lines; '#' or ';' starts a comment line. Key paths compare
// case-insensitively, as registry keys do. A missing file, key or value reads as missing.
// Writes replace the file atomically (write a temporary file beside it, then rename).
#pragma once
#include <string>

#define QV_PLATFORM_API __attribute__((visibility("default")))

namespace qvplat {

// The settings shipped beside the add-in, read (and written) while the user has no file.
QV_PLATFORM_API void SetShippedSettingsFile(const std::string& path);

// The file the settings are read from and written to.
QV_PLATFORM_API std::string SettingsFilePath();

// For a message about a setting that is missing or cannot be saved: " in FILE" when
// the file exists, else what is missing (": FILE (QUORVANE_SETTINGS) does not exist", or
// ": there is no settings file (...)" naming every place looked at).
QV_PLATFORM_API std::string SettingsFileText();

// False when the file, the key or the value is missing.
QV_PLATFORM_API bool ReadSetting(const std::string& key, const std::string& name, std::string& value);

// False (with nothing changed) when the file cannot be written.
QV_PLATFORM_API bool WriteSetting(const std::string& key, const std::string& name, const std::string& value);

}  // namespace qvplat
