// The module's two service exports, which the add-in reads for its module information.
#include <cstddef>

#include "qvmod/ExoticOptionsExports.h"

namespace {

// The add-in's module information hands each service export a 20-byte buffer.
constexpr std::size_t kServiceTextSize = 20;
constexpr char kTitle[] = "Exotic Options";
constexpr char kVersion[] = "1.0.0.0";
constexpr char kBuildDate[] = "19 December 2026";
static_assert(sizeof(kTitle) <= kServiceTextSize && sizeof(kVersion) <= kServiceTextSize &&
                  sizeof(kBuildDate) <= kServiceTextSize,
              "service texts must fit the caller's buffer");

void CopyServiceText(char* dest, const char* text) noexcept {
  qvmod::CopyBoundedText(dest, kServiceTextSize, text);
}

}  // namespace

QVMOD_API void GetDllName(char* title) { CopyServiceText(title, kTitle); }

QVMOD_API void GetVersionInfo(char* version, char* buildDate) {
  CopyServiceText(version, kVersion);
  CopyServiceText(buildDate, kBuildDate);
}
