// The hostile-number sweep of the option modules' tests: every number of an export's
// arguments in turn replaced by a value no deal has (the largest and smallest doubles, 0,
// -1, a value that is not a number, the infinities, 1e15), and what its answer must be: a
// true result with every figure finite, or a false one with a message of the system's own
// ("Error - ..."), never a library's wording, a "nan" or an "inf", never the unknown-error
// text, and no call taking seconds.
#pragma once

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tovic/Strings.h"

namespace qvtest {

// How many times slower the build's instrumentation makes a call: the sanitized builds
// define it (tests/QvTests.cmake), so a limit meant for a plain build is not missed there.
#ifndef QV_TEST_TIME_SCALE
#define QV_TEST_TIME_SCALE 1
#endif

// A call taking longer than this is a hang in the making, not a slow machine.
inline constexpr std::chrono::seconds kHostileCallLimit(3 * QV_TEST_TIME_SCALE);

inline const double kHostileNumbers[] = {1e308,  -1e308, 1e-308, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                                         HUGE_VAL, -HUGE_VAL, 1e15};

// One call's answer: figures (or the implied value) on success, the error text otherwise.
inline void ExpectOwnAnswer(const std::string& where, bool ok, const std::vector<double>& figures,
                            const std::string& error) {
  SCOPED_TRACE(where);
  if (ok) {
    for (double f : figures) EXPECT_TRUE(std::isfinite(f)) << f;
    return;
  }
  static const std::regex notANumber("\\b(inf|nan|infinity)\\b", std::regex::icase);
  EXPECT_EQ(error.rfind("Error - ", 0), 0u) << error;
  EXPECT_FALSE(std::regex_search(error, notANumber)) << error;
  EXPECT_EQ(error.find("boost"), std::string::npos) << error;
  EXPECT_EQ(error.find("::"), std::string::npos) << error;
  EXPECT_NE(error, STR_Unknown);
}

namespace detail {
template <class Tuple, class Replace, class Call, std::size_t... I>
void SweepEach(const std::string& name, const Tuple& base, const Replace& replace, const Call& call,
               std::index_sequence<I...>) {
  (
      [&] {
        for (double h : kHostileNumbers) {
          Tuple t = base;
          if (!replace(std::get<I>(t), h)) continue;
          char value[32];
          std::snprintf(value, sizeof value, "%g", h);
          const auto started = std::chrono::steady_clock::now();
          call(t, name + " argument " + std::to_string(I) + " = " + value);
          EXPECT_LT(std::chrono::steady_clock::now() - started, kHostileCallLimit) << name << " " << I;
        }
      }(),
      ...);
}
}  // namespace detail

// call(tuple, where) with the base arguments, then with each element that replace(slot, h)
// can replace (it returns false where it cannot: a flag, a code, a list) set to each
// hostile value in turn.
template <class... A, class Replace, class Call>
void SweepHostile(const std::string& name, const std::tuple<A...>& base, const Replace& replace, const Call& call) {
  call(base, name + " as given");
  detail::SweepEach(name, base, replace, call, std::index_sequence_for<A...>{});
}

}  // namespace qvtest
