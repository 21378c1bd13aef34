// What the in-process front-end tests' recording fakes share: a recorder of one export's
// own type that notes the call and hands each argument to the test's Receive overloads,
// answers a refusal with the fake's text, and otherwise lets the test write what the export
// writes; a module whose slots hold recorders for an object's lifetime; how the tests show
// what an entry returned; and the check of a table of refusals.
//
// A fake is a type with
//   State                      what one call collects: a TCallNotes and what else the
//                              test's own Receive(State&, argument) overloads keep
//   static Received()          the record of the last call (calls, exportName, ...), cleared
//                              at each call
//   static Answer()            how the fake answers (succeed, text, ...)
//   static Write(name, state)  what a successful call writes into the export's outputs
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ModuleBinding.h"
#include "WorksheetFrame.h"
#include "test_readers_sheet.h"

namespace recordtest {

// A double as the recorders note it: every digit that tells it apart.
inline std::string Text(double d) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", d);
  return buffer;
}

// A worksheet value as one line: a number with every digit, a whole number "i<n>", an
// error or a text as shown, "nil", an array "[a,b;c,d]".
inline std::string Shown(const qvxll::CXlValue& v) {
  if (v.IsNumber()) return Text(v.AsNumber());
  if (v.IsInt()) return "i" + Text(v.AsNumber());
  if (v.IsError()) return qvxll::ErrorText(v.ErrorCode());
  if (v.IsText()) return v.AsText();
  if (v.IsNil()) return "nil";
  if (!v.IsArray()) return "?";
  std::string out = "[";
  for (int32_t r = 0; r < v.Rows(); ++r) {
    out += r ? ";" : "";
    for (int32_t c = 0; c < v.Cols(); ++c) out += (c ? "," : "") + Shown(v.Cell(r, c));
  }
  return out + "]";
}

// A fake's figure vector holds 100 + i at place i: the figures at the places given as a
// column, and one of them.
inline std::string Column(std::initializer_list<int> places) {
  std::string out = "[";
  bool first = true;
  for (int p : places) {
    out += (first ? "" : ";") + Text(100.0 + p);
    first = false;
  }
  return out + "]";
}
inline std::string Figure(int place) { return Text(100.0 + place); }

// What every recorder keeps of a call, and the arguments every fake notes alike: a whole
// number "i<n>", a double as Text, a bool "true"/"false", a row buffer "cap<capacity>" and
// the count it comes with "count<n>" (the rows are left to the fake to write).
struct TCallNotes {
  std::vector<std::string>* args = nullptr;  // the last call's record, set by the recorder
  TRowBuffer* rows = nullptr;
  int32_t* count = nullptr;
  char* errorText = nullptr;
};
inline void Receive(TCallNotes& s, int32_t n) { s.args->push_back("i" + std::to_string(n)); }
inline void Receive(TCallNotes& s, double d) { s.args->push_back(Text(d)); }
inline void Receive(TCallNotes& s, bool b) { s.args->push_back(b ? "true" : "false"); }
inline void Receive(TCallNotes& s, TRowBuffer* rows) {
  s.rows = rows;
  s.args->push_back("cap" + std::to_string(rows->Capacity));
}
inline void Receive(TCallNotes& s, int32_t* count) {
  s.count = count;
  s.args->push_back("count" + std::to_string(*count));
}
inline void Receive(TCallNotes& s, char* errorText) { s.errorText = errorText; }

// What an entry returned, as Shown; the static return value is cleared for the next call.
inline std::string Returned(XLOPER* value) {
  const std::string shown = Shown(qvxll::CXlValue(*value));
  qvxll::StaticReturnValue().Clear();
  return shown;
}

template <class Fake, class Export, class Fn = typename Export::Function>
struct TRecorder;
template <class Fake, class Export, class... A>
struct TRecorder<Fake, Export, bool(A...)> {
  static inline const char* name = "";
  static bool Call(A... a) {
    auto& received = Fake::Received();
    received = {};
    received.calls = 1;
    received.exportName = name;
    typename Fake::State s;
    s.args = &received.args;
    (Receive(s, a), ...);
    const auto& answer = Fake::Answer();
    if (!answer.succeed) {
      qvmod::CopyModuleError(s.errorText, answer.text.c_str());
      return false;
    }
    Fake::Write(name, s);
    return true;
  }
};

// A module's slots while the object lives: those it is told to record hold the fake's
// recorders; every old slot comes back at its end.
template <class Fake>
class CRecordedModule {
 public:
  explicit CRecordedModule(quorvane::ModuleId module)
      : info_(quorvane::FindModuleInfo(module)), saved_(info_->slots, info_->slots + info_->exportCount) {}
  ~CRecordedModule() { std::copy(saved_.begin(), saved_.end(), info_->slots); }
  CRecordedModule(const CRecordedModule&) = delete;
  CRecordedModule& operator=(const CRecordedModule&) = delete;

  template <class Export>
  void Record(const char* name) {
    TRecorder<Fake, Export>::name = name;
    info_->slots[Export::kIndex] = reinterpret_cast<void*>(&TRecorder<Fake, Export>::Call);
  }

 private:
  const quorvane::TModuleInfo* info_;
  std::vector<void*> saved_;
};

// A check that refuses: the message in a cell, #VALUE! in the Function Arguments dialog,
// and no call of the module.
struct TRefusal {
  const char* what;
  std::function<XLOPER*()> call;
  std::string message;
};

// Each refusal with the dialog closed and open, against the fake's record of calls.
template <class Fake, std::size_t N>
void ExpectRefused(readertest::FakeSheet& sheet, const TRefusal (&cases)[N]) {
  for (const TRefusal& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool dialog : {false, true}) {
      sheet.SetWizard(dialog);
      Fake::Received() = {};
      EXPECT_EQ(dialog ? "#VALUE!" : c.message, Returned(c.call()));
      EXPECT_EQ(0, Fake::Received().calls);
    }
  }
}

}  // namespace recordtest

// Puts the recorder of export `n` into its slot of `module` (a CRecordedModule).
#define QV_RECORD_EXPORT(module, n) (module).Record<QV_EXPORT(n)>(#n)
