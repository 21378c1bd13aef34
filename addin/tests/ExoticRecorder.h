// A stand-in for the "Exotic Options" module in process: one recording fake of each
// export's own type put into every slot of the binder for the fixture's lifetime. A call
// leaves what the export received (its scalar arguments as text, in order, and any
// fixing-date vector) and answers as told: figures, an implied value, an adjusted
// barrier, or a failure with a text.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ModuleBinding.h"
#include "WorksheetFrame.h"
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

inline std::string Text(double d) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", d);
  return buffer;
}

struct TCallState {
  QvExoticFigures* figures = nullptr;
  double* written = nullptr;
  char* errorText = nullptr;
};

inline void Receive(TCallState&, bool b) { g_received.args.push_back(b ? "true" : "false"); }
inline void Receive(TCallState&, int32_t n) { g_received.args.push_back("i" + std::to_string(n)); }
inline void Receive(TCallState&, double d) { g_received.args.push_back(Text(d)); }
inline void Receive(TCallState&, const std::vector<double>* fixings) {
  g_received.hadFixings = fixings != nullptr;
  if (fixings) g_received.fixings = *fixings;
}
inline void Receive(TCallState& s, QvExoticFigures* figures) { s.figures = figures; }
inline void Receive(TCallState& s, double* written) {
  s.written = written;
  g_received.args.push_back("*" + Text(written ? *written : 0.0));
}
inline void Receive(TCallState& s, char* errorText) { s.errorText = errorText; }

template <class Export, class Fn = typename Export::Function>
struct TRecorder;
template <class Export, class... A>
struct TRecorder<Export, bool(A...)> {
  static inline const char* name = "";
  static bool Call(A... a) {
    g_received = TReceived{};
    g_received.calls = 1;
    g_received.exportName = name;
    TCallState s;
    (Receive(s, a), ...);
    if (!g_answer.succeed) {
      qvmod::CopyModuleError(s.errorText, g_answer.text.c_str());
      return false;
    }
    if (s.figures) *s.figures = g_answer.figures;
    if (s.written) *s.written = g_answer.written;
    return true;
  }
};

// Every exotic slot holds its recorder while the fixture lives; the old slots come back.
class ExoticModuleFake : public ::testing::Test {
 protected:
  void SetUp() override {
    info_ = quorvane::FindModuleInfo(quorvane::ModuleId::ExoticOptions);
    saved_.assign(info_->slots, info_->slots + info_->exportCount);
#define QV_INSTALL_RECORDER(n)                                                    \
  TRecorder<QV_EXPORT(n)>::name = #n;                                             \
  info_->slots[QV_EXPORT(n)::kIndex] = reinterpret_cast<void*>(&TRecorder<QV_EXPORT(n)>::Call);
    QV_EXOTIC_OPTIONS_EXPORTS(QV_INSTALL_RECORDER)
#undef QV_INSTALL_RECORDER
    g_received = TReceived{};
    g_answer = TAnswer{};
  }
  void TearDown() override { std::copy(saved_.begin(), saved_.end(), info_->slots); }

 private:
  const quorvane::TModuleInfo* info_ = nullptr;
  std::vector<void*> saved_;
};

}  // namespace exotictest
