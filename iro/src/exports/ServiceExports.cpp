// Korrint's two service exports, which cannot fail.
#include "exports/ExportFrame.h"

extern "C" {

KORRINT_API void GetDllName(char* title) { korrint::CopyServiceText(title, kKorrintTitle); }

KORRINT_API void GetVersionInfo(char* version, char* buildDate)
{
    korrint::CopyServiceText(version, kKorrintVersion);
    korrint::CopyServiceText(buildDate, kKorrintBuildDate);
}

} // extern "C"
