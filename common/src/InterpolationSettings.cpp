// The user's interpolate-rates setting.
#include "tovic/Interpolation.h"

#include <string>

#include "tovic/Registry.h"

namespace {

// Reads the stored setting; false when there is none. 1 means interpolate rates, 0
// discount factors (what the reset command writes); a value that is not a whole number
// is reported by the registry reader.
bool ReadInterpolateRatesSetting(bool& interpolateRates)
{
    const std::string key = std::string(KEY_QUORVANE) + "\\" + KEY_SETTINGS;
    std::string text;
    if (!CRegistry::TryReadStringValue(Registry_CurrentUser, key, KEY_INTERPOLATE_RATES, text))
        return false;
    interpolateRates = CRegistry::ReadLongValue(key, KEY_INTERPOLATE_RATES) != 0;
    return true;
}

bool g_loaded = false;
bool g_interpolateRates = true;

}  // namespace

bool GetInterpolateRates(bool reload)
{
    if (!g_loaded || reload)
    {
        bool value = true;
        if (!ReadInterpolateRatesSetting(value))
            value = true;
        // Kept only once read without error, so a bad value is reported again next time.
        g_interpolateRates = value;
        g_loaded = true;
    }
    return g_interpolateRates;
}
