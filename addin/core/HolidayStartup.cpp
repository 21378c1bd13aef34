#include "HolidayStartup.h"

#include "tovic/TamberError.h"

namespace quorvane {

// Until the holiday-list reader lands, every load reports failure, so the two holiday
// functions are withdrawn instead of answering from empty lists.
void LoadHolidayListsFromFile(const std::string& path) {
  throw CTamberError("Error - the holiday-list reader is not available to read " + path, 0,
                     "HolidayLists");
}

}  // namespace quorvane
