// A library for the export check's own tests: one C export, and a C++ function with
// default visibility that only a version script keeps out of the dynamic symbols.
#include <string>

__attribute__((visibility("default"))) std::string QvExportCheckLeak(int n) { return std::to_string(n); }

extern "C" __attribute__((visibility("default"))) int QvExportCheckListed(int n)
{
    return static_cast<int>(QvExportCheckLeak(n).size());
}
