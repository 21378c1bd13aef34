// Korrint's two service exports, which cannot fail (the shared frame's).
#include "exports/ExportFrame.h"

extern "C" {

QV_SERVICE_EXPORTS(KORRINT_API, IROPricing, kKorrintVersion, kKorrintBuildDate)

} // extern "C"
