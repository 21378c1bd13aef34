// What the end-to-end tests of the "IRO Pricing" functions share: a host session that binds
// the real modules of the build (Korrint among them, a dependency by target: missing, it is
// a failure), the check of a function's description, and Black's formula written out on the
// standard library's erfc.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostSession.h"

namespace qvtest {

class KorrintHostSession : public HostSession {
 protected:
  void SetUp() override {
    HostSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(std::filesystem::exists(QV_KORRINT_FILE)) << "Korrint is not built: " << QV_KORRINT_FILE;
    const std::string bin = std::filesystem::path(QV_KORRINT_FILE).parent_path().string();
    std::ofstream(settings_) << "[Software\\Quorvane]\nModule Path=" << bin << "\n";
  }
  // Expects `describe` to show the function under "IRO Pricing" with its type text; what
  // it showed, for more checks.
  std::string ExpectDescribed(const std::string& name, const std::string& type) {
    SCOPED_TRACE(name);
    const std::string d = Run("describe " + name);
    EXPECT_NE(std::string::npos, d.find("type:       " + type)) << d;
    EXPECT_NE(std::string::npos, d.find("category:   Quorvane - IRO Pricing")) << d;
    return d;
  }
};

// Black-76 per unit of discount factor: a call (or put) on the forward f at strike k.
inline double BlackValue(bool call, double f, double k, double sigma, double t) {
  const auto phi = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
  const double sd = sigma * std::sqrt(t), d1 = std::log(f / k) / sd + 0.5 * sd, d2 = d1 - sd;
  return call ? f * phi(d1) - k * phi(d2) : k * phi(-d2) - f * phi(-d1);
}

}  // namespace qvtest
