// Common part of the test-only pricing modules. They prove binding and availability and
// nothing else: apart from their title and version they answer every call with false,
// touching none of the caller's arguments, and say so on standard error.
#pragma once

#include <cstdio>
#include <cstring>

#define QV_TEST_EXPORT __attribute__((visibility("default")))

inline bool qv_test_module_refuses(const char* name) {
  std::fprintf(stderr, "%s: %s refused: this is a test module and prices nothing\n",
               QV_TEST_MODULE_TITLE, name);
  return false;
}

extern "C" {
QV_TEST_EXPORT void GetDllName(char* title) { std::strcpy(title, QV_TEST_MODULE_TITLE); }
QV_TEST_EXPORT void GetVersionInfo(char* version, char* buildDate) {
  std::strcpy(version, "0.0.0.1");
  std::strcpy(buildDate, "test module");
}
}
