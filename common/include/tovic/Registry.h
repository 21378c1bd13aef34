// Settings of the current user (the registry of the product), kept by the platform's
// settings store. Key paths use backslashes, as registry keys do.
#pragma once

#include <cstdint>
#include <string>

#include "tovic/Export.h"

// The product's key, the settings key under it, and the interpolate-rates value name
// (read under KEY_QUORVANE "\" KEY_SETTINGS).
inline constexpr char KEY_QUORVANE[] = "Software\\Quorvane";
inline constexpr char KEY_SETTINGS[] = "Settings";
inline constexpr char KEY_INTERPOLATE_RATES[] = "InterpolateRates";
// The value under KEY_QUORVANE naming an extra folder in which modules are looked for.
inline constexpr char KEY_MODULE_PATH[] = "Module Path";

enum RegistryRootEnum : int32_t
{
    Registry_CurrentUser = 0,
    Registry_LocalMachine = 1  // kept under the key prefix "Machine\"
};

class TOVIC_API CRegistry
{
public:
    // A missing key or value: CNotInCollectionError (source Registry).
    static std::string ReadStringValue(RegistryRootEnum root, const std::string& key,
                                       const std::string& name);
    // As ReadStringValue; a value that is not a whole number in the 32-bit range:
    // CInvalidParameterError.
    static int32_t ReadLongValue(RegistryRootEnum root, const std::string& key,
                                 const std::string& name);
    // False (nothing thrown) when the value is missing.
    static bool TryReadStringValue(RegistryRootEnum root, const std::string& key,
                                   const std::string& name, std::string& value);
    // A store that cannot be written: CTamberError (source Registry).
    static void WriteStringValue(RegistryRootEnum root, const std::string& key,
                                 const std::string& name, const std::string& value);
    static void WriteLongValue(RegistryRootEnum root, const std::string& key,
                               const std::string& name, int32_t value);

    // The current-user forms.
    static std::string ReadStringValue(const std::string& key, const std::string& name)
    { return ReadStringValue(Registry_CurrentUser, key, name); }
    static int32_t ReadLongValue(const std::string& key, const std::string& name)
    { return ReadLongValue(Registry_CurrentUser, key, name); }
    static void WriteStringValue(const std::string& key, const std::string& name, const std::string& value)
    { WriteStringValue(Registry_CurrentUser, key, name, value); }
    static void WriteLongValue(const std::string& key, const std::string& name, int32_t value)
    { WriteLongValue(Registry_CurrentUser, key, name, value); }
};
