#include <cstring>

#include <gtest/gtest.h>

#include "qvmod/ExoticOptionsExports.h"

namespace {

TEST(ExoticServiceExports, NameTheModuleWithinTheCallersBuffers) {
  char title[20], version[20], buildDate[20];
  std::memset(title, 'x', sizeof title);
  GetDllName(title);
  EXPECT_STREQ(title, "Exotic Options");
  GetVersionInfo(version, buildDate);
  EXPECT_STREQ(version, "1.0.0.0");
  EXPECT_LT(std::strlen(buildDate), sizeof buildDate);
  GetDllName(nullptr);  // a null buffer is ignored
  GetVersionInfo(nullptr, nullptr);
}

}  // namespace
