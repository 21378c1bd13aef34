// Belmund's service exports, which cannot fail: the two every module has (the shared
// frame's), and the two that take the caller's buffer sizes.
#include "ExportFrame.h"

extern "C" {

QV_SERVICE_EXPORTS(BELMUND_API, SwapPricing, kBelmundVersion, kBelmundBuildDate)

BELMUND_API void GetDllNameEx(char* title, int32_t titleSize)
{
    belmund::CopyBoundedText(title, titleSize, PricingModule(EPricingModule::SwapPricing).title);
}

BELMUND_API void GetVersionInfoEx(char* version, int32_t versionSize, char* buildDate, int32_t buildDateSize)
{
    belmund::CopyBoundedText(version, versionSize, kBelmundVersion);
    belmund::CopyBoundedText(buildDate, buildDateSize, kBelmundBuildDate);
}

}  // extern "C"
