// The module's two service exports, which the add-in reads for its module information
// (the shared frame's, on the module's row of the module table).
#include "qvmod/ExoticOptionsExports.h"

namespace {

constexpr char kVersion[] = "1.0.0.0";
constexpr char kBuildDate[] = "19 December 2026";

}  // namespace

QV_SERVICE_EXPORTS(QVMOD_API, ExoticOptions, kVersion, kBuildDate)
