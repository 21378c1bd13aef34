#include "HolidayStartup.h"

#include <pugixml.hpp>

#include "HolidayCalculator.h"

namespace quorvane {

// The settings give the path as UTF-8; the reader takes it as wide text.
void LoadHolidayListsFromFile(const std::string& path) {
  ApplicationHolidayLists().Load(pugi::as_wide(path), true);
}

}  // namespace quorvane
