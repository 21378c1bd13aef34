// Belmund's two service exports, which cannot fail.
#include "ExportFrame.h"

extern "C" {

BELMUND_API void GetDllName(char* title)
{
    belmund::CopyBoundedText(title, kBelmundServiceTextSize, kBelmundTitle);
}

BELMUND_API void GetVersionInfo(char* version, char* buildDate)
{
    belmund::CopyBoundedText(version, kBelmundServiceTextSize, kBelmundVersion);
    belmund::CopyBoundedText(buildDate, kBelmundServiceTextSize, kBelmundBuildDate);
}

BELMUND_API void GetDllNameEx(char* title, int32_t titleSize)
{
    belmund::CopyBoundedText(title, titleSize, kBelmundTitle);
}

BELMUND_API void GetVersionInfoEx(char* version, int32_t versionSize, char* buildDate, int32_t buildDateSize)
{
    belmund::CopyBoundedText(version, versionSize, kBelmundVersion);
    belmund::CopyBoundedText(buildDate, buildDateSize, kBelmundBuildDate);
}

}  // extern "C"
