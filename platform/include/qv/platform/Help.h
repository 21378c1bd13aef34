// Help display: each request is recorded (and announced on standard error when
// QUORVANE_HELP_ECHO is set); nothing is shown.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qv/platform/Settings.h"  // QV_PLATFORM_API

namespace qvplat {

struct HelpRequest {
  std::string file;
  int32_t topic = 0;  // 0: the file's contents page
};

// Records a request to show the topic of the help file; false when file is empty.
QV_PLATFORM_API bool ShowHelpTopic(const std::string& file, int32_t topic);
QV_PLATFORM_API std::vector<HelpRequest> HelpRequests();
QV_PLATFORM_API void ClearHelpRequests();

}  // namespace qvplat
