// A stand-in for the "Exotic Options" module in process: one recording fake of each
// export's own type put into every slot of the binder for the fixture's lifetime. A call
// leaves what the export received (its scalar arguments as text, in order, and any
// fixing-date vector) and answers as told: figures, an implied value, an adjusted
// barrier, or a failure with a text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingModule.h"
#include "qvmod/ExoticOptionsExports.h"

namespace exotictest {

// What the last call received.
struct TReceived {
  int calls = 0;
  std::string exportName;
  std::vector<std::string> args;  // bool "true"/"false", int "i<n>", double "%.17g", *double "*<%.17g>"
  bool hadFixings = false;
  std::vector<double> fixings;
};

// How the fake answers.
struct TAnswer {
  bool succeed = true;
  std::string text;                             // on failure
  std::vector<double> figures{1.5, -2.25, 3.0};  // a valuation's
  double written = 0.125;                       // an implied value, or an adjusted barrier
};

inline TReceived g_received;
inline TAnswer g_answer;

using recordtest::Text;

struct TCallState : recordtest::TCallNotes {
  QvExoticFigures* figures = nullptr;
  double* written = nullptr;
};

inline void Receive(TCallState&, const std::vector<double>* fixings) {
  g_received.hadFixings = fixings != nullptr;
  if (fixings) g_received.fixings = *fixings;
}
inline void Receive(TCallState& s, QvExoticFigures* figures) { s.figures = figures; }
inline void Receive(TCallState& s, double* written) {
  s.written = written;
  g_received.args.push_back("*" + Text(written ? *written : 0.0));
}

struct TExoticFake {
  using State = TCallState;
  static TReceived& Received() { return g_received; }
  static const TAnswer& Answer() { return g_answer; }
  static void Write(const char*, const TCallState& s) {
    if (s.figures) *s.figures = g_answer.figures;
    if (s.written) *s.written = g_answer.written;
  }
};

// Every exotic slot holds its recorder while the fixture lives; the old slots come back.
class ExoticModuleFake : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = std::make_unique<recordtest::CRecordedModule<TExoticFake>>(quorvane::ModuleId::ExoticOptions);
#define QV_INSTALL_RECORDER(n) QV_RECORD_EXPORT(*module_, n);
    QV_EXOTIC_OPTIONS_EXPORTS(QV_INSTALL_RECORDER)
#undef QV_INSTALL_RECORDER
    g_received = TReceived{};
    g_answer = TAnswer{};
  }
  void TearDown() override { module_.reset(); }

 private:
  std::unique_ptr<recordtest::CRecordedModule<TExoticFake>> module_;
};

}  // namespace exotictest
