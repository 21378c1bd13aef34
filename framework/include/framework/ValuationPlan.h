#pragma once
// What a deal map's build works out once for the valuations of the map.
#include <cstdint>
#include <vector>

struct TValuationPlan {
};
