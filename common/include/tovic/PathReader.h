// Where the product's files are: the pricing modules by title, the help file and the
// add-in's folders. All paths are narrow (UTF-8) texts.
#pragma once

#include <string>

#include "tovic/Export.h"

class TOVIC_API CQuorvanePathReader
{
public:
    // The add-in's folder, set by the add-in at start-up. Until it is set, the folder of
    // the common library itself is used (the modules are installed beside it).
    static void SetAddinFolder(const std::string& folder);
    static std::string GetAddinFolder();

    // The module file of a title, as the module table names it (tovic/PricingModules.h:
    // "Swap Pricing" libbelmund.so, "IRO Pricing" libkorrint.so, ...). Looked for first in the folder named by the
    // setting KEY_MODULE_PATH under KEY_QUORVANE (when set and the file is there), then
    // in the add-in's folder; when neither holds it, the add-in-folder path is returned
    // (loading it then fails). An unknown title: CInvalidParameterError.
    static std::string GetDLLFilename(const std::string& title);
    // The module file name of a title, without a folder (same table, same error).
    static std::string GetModuleFileName(const std::string& title);

    static std::string GetXLLPath();               // the add-in's folder, ending in "/"
    static std::string GetHelpFilename();          // <add-in>/help/Quorvane.html
    static std::string GetResourcePath();          // <add-in>/resources/
    static std::string GetFunctionFinderPath();    // <add-in>/functionfinder/
    static std::string GetFunctionXMLPath();       // <add-in>/resources/Functions.xml
    static std::string GetTemplatePath();          // <add-in>/templates/
};
