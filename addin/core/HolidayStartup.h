// Reading the holiday lists at start-up.
#pragma once

#include <string>

namespace quorvane {

// Loads the holiday lists from the file (clearing any lists first); throws a CTamberError
// when the file cannot be read. The reader of the holiday-list file replaces this unit.
void LoadHolidayListsFromFile(const std::string& path);

}  // namespace quorvane
