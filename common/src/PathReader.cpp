#include "tovic/PathReader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>

#include "tovic/PricingModules.h"
#include "tovic/Registry.h"
#include "tovic/TamberError.h"

namespace
{
const char* const kSource = "QuorvanePathReader";

std::string& AddinFolder()
{
    static std::string folder;
    return folder;
}

std::string WithSlash(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + "/";
}

// The folder this library was loaded from.
std::string OwnFolder()
{
    Dl_info info;
    std::memset(&info, 0, sizeof(info));
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    const std::string path(info.dli_fname);
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

void CQuorvanePathReader::SetAddinFolder(const std::string& folder)
{
    AddinFolder() = WithSlash(folder);
}

std::string CQuorvanePathReader::GetAddinFolder()
{
    if (!AddinFolder().empty())
        return AddinFolder();
    return OwnFolder();
}

std::string CQuorvanePathReader::GetModuleFileName(const std::string& title)
{
    for (const TPricingModule& m : kPricingModules)
        if (title == m.title)
            return m.file;
    throw CInvalidParameterError(std::string(STR_UnknownModule) + " ('" + title + "')", kSource);
}

std::string CQuorvanePathReader::GetDLLFilename(const std::string& title)
{
    const std::string file = GetModuleFileName(title);
    std::string folder;
    if (CRegistry::TryReadStringValue(Registry_CurrentUser, KEY_QUORVANE, KEY_MODULE_PATH, folder) &&
        !folder.empty())
    {
        const std::string candidate = WithSlash(folder) + file;
        if (FileExists(candidate))
            return candidate;
    }
    return GetAddinFolder() + file;
}

std::string CQuorvanePathReader::GetXLLPath() { return GetAddinFolder(); }
std::string CQuorvanePathReader::GetHelpFilename() { return GetAddinFolder() + "help/Quorvane.html"; }
std::string CQuorvanePathReader::GetResourcePath() { return GetAddinFolder() + "resources/"; }
std::string CQuorvanePathReader::GetFunctionFinderPath() { return GetAddinFolder() + "functionfinder/"; }
std::string CQuorvanePathReader::GetFunctionXMLPath() { return GetAddinFolder() + "resources/Functions.xml"; }
std::string CQuorvanePathReader::GetTemplatePath() { return GetAddinFolder() + "templates/"; }
