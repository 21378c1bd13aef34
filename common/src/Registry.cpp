#include "tovic/Registry.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "tovic/TamberError.h"

#ifdef TOVIC_HAVE_QV_PLATFORM
#include "qv/platform/Settings.h"
#endif

namespace
{
const char* const kSource = "Registry";

std::string FullKey(RegistryRootEnum root, const std::string& key)
{
    return root == Registry_LocalMachine ? "Machine\\" + key : key;
}

bool StoreRead(const std::string& key, const std::string& name, std::string& value)
{
#ifdef TOVIC_HAVE_QV_PLATFORM
    return qvplat::ReadSetting(key, name, value);
#else
    (void)key;
    (void)name;
    (void)value;
    return false;
#endif
}

// Where the store looked, for a message: " in FILE", or what is missing.
std::string StoreWhere()
{
#ifdef TOVIC_HAVE_QV_PLATFORM
    return qvplat::SettingsFileText();
#else
    return std::string();
#endif
}

// The file a write went to, for a message.
std::string StoreTarget()
{
#ifdef TOVIC_HAVE_QV_PLATFORM
    const std::string path = qvplat::SettingsFilePath();
    return path.empty() ? std::string(" (there is no settings file to write)") : " to " + path;
#else
    return std::string();
#endif
}

bool StoreWrite(const std::string& key, const std::string& name, const std::string& value)
{
#ifdef TOVIC_HAVE_QV_PLATFORM
    return qvplat::WriteSetting(key, name, value);
#else
    (void)key;
    (void)name;
    (void)value;
    return false;
#endif
}
}  // namespace

bool CRegistry::TryReadStringValue(RegistryRootEnum root, const std::string& key, const std::string& name,
                                   std::string& value)
{
    return StoreRead(FullKey(root, key), name, value);
}

std::string CRegistry::ReadStringValue(RegistryRootEnum root, const std::string& key, const std::string& name)
{
    std::string value;
    if (!TryReadStringValue(root, key, name, value))
        throw CNotInCollectionError(
            "Error - the setting '" + name + "' under '" + key + "' was not found" + StoreWhere(), kSource);
    return value;
}

int32_t CRegistry::ReadLongValue(RegistryRootEnum root, const std::string& key, const std::string& name)
{
    const std::string text = ReadStringValue(root, key, name);
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t' || *end == '\r'))
        ++end;
    if (text.empty() || end == text.c_str() || *end != '\0' || errno == ERANGE || v < INT32_MIN ||
        v > INT32_MAX)
        throw CInvalidParameterError("Error - the setting '" + name + "' is not a whole number", kSource);
    return static_cast<int32_t>(v);
}

void CRegistry::WriteStringValue(RegistryRootEnum root, const std::string& key, const std::string& name,
                                 const std::string& value)
{
    if (!StoreWrite(FullKey(root, key), name, value))
        throw CTamberError("Error - the setting '" + name + "' could not be saved" + StoreTarget(), 0, kSource);
}

void CRegistry::WriteLongValue(RegistryRootEnum root, const std::string& key, const std::string& name,
                               int32_t value)
{
    WriteStringValue(root, key, name, std::to_string(value));
}
