#pragma once
// The console reporter of the bond benchmarks: at the end, QuantLib's time over ours for
// each shape, from the runs named Ours<shape>, QuantLibFresh<shape> and
// QuantLibKept<shape> (the median of repeated runs, CTimeReporter).
#include <cstdio>
#include <initializer_list>
#include <string>

#include <ql/version.hpp>

#include "TimeReporter.h"

namespace qvbench {

class CLeadReporter : public CTimeReporter {
public:
    void PrintLeads(std::initializer_list<const char*> shapes) const
    {
        std::printf("\nQuantLib %s\n", QL_VERSION);
        for (const char* what : shapes) {
            const double ours = Seconds(std::string("Ours") + what);
            const double fresh = Seconds(std::string("QuantLibFresh") + what);
            const double kept = Seconds(std::string("QuantLibKept") + what);
            if (ours > 0.0 && fresh > 0.0 && kept > 0.0)
                std::printf("%-6s QuantLib fresh / ours = %.1f   QuantLib kept / ours = %.1f\n", what, fresh / ours,
                            kept / ours);
        }
    }
};

} // namespace qvbench
