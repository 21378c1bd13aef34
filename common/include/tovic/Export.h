// Symbol visibility for TovicCommon. The project builds with hidden visibility by
// default, so every type whose identity must be shared between libraries (thrown,
// dynamic_cast, held by shared pointer) and every exported function carries TOVIC_API.
#pragma once

#define TOVIC_API __attribute__((visibility("default")))
