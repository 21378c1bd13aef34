// CXllApp and the add-in entry points. They live in one unit on purpose: an add-in that
// defines its application object pulls this unit out of the static library, and with it
// the exported entry points.
#include "qv/xll/XllApp.h"

#include "qv/xll/Services.h"
#include "qv/xll/XlValue.h"

namespace qvxll {
namespace {
CXllApp* g_app = nullptr;
}

CXllApp::CXllApp() { g_app = this; }

CXllApp::~CXllApp() {
  if (g_app == this) g_app = nullptr;
}

bool CXllApp::InitInstance() { return true; }

int CXllApp::ExitInstance() {
  table_.clear();
  loaded_.clear();
  return 0;
}

bool CXllApp::OnAddInOpen() { return true; }
void CXllApp::OnAddInClose() {}

CXllApp* CXllApp::GetApp() noexcept { return g_app; }

bool CXllApp::EnsureInitialised() noexcept {
  if (state_ == State::Ready) return true;
  if (state_ != State::Constructed) return false;  // failed, exited, or re-entered
  state_ = State::Initialising;
  bool ok = false;
  try {
    ok = InitInstance();
  } catch (...) {
    ok = false;
  }
  if (ok) {
    try {
      loaded_ = table_;
    } catch (...) {
      ok = false;
    }
  }
  state_ = ok ? State::Ready : State::Failed;
  return ok;
}

int CXllApp::BuildFunctionDescriptors() {
  int count = 0;
  for (FunctionRegistrationRecord* r = RegistrationRecordList(); r; r = r->next, ++count) {
    FunctionDescriptor d = FunctionDescriptor::FromRecord(*r);
    std::string name = d.worksheetName;
    table_[name] = std::move(d);
  }
  return count;
}

FunctionDescriptor* CXllApp::FindFunction(const std::string& worksheetName) {
  auto it = table_.find(worksheetName);
  return it == table_.end() ? nullptr : &it->second;
}

namespace {
void Unregister(FunctionDescriptor& d) {
  if (!d.registered) return;
  CXlValue id(d.registrationId), answer;
  CallExcel(xlfUnregister, answer, {&id});
  d.registered = false;
  d.registrationId = 0.0;
}
}  // namespace

void CXllApp::RemoveFunction(const std::string& worksheetName) {
  auto it = table_.find(worksheetName);
  if (it == table_.end()) return;
  Unregister(it->second);
  table_.erase(it);
}

int CXllApp::RegisterAllFunctions() { return RegisterFunctions(false); }

int CXllApp::RegisterFunctions(bool again) {
  const std::string path = GetXllPath();
  int accepted = 0;
  for (auto& [name, d] : table_) {
    if (d.registered && !again) continue;
    std::vector<std::string> texts = RegistrationArguments(d, path, helpFile_);
    std::vector<CXlValue> values;
    values.reserve(texts.size());
    for (const std::string& t : texts) values.emplace_back(t);
    std::vector<XLOPER*> args;
    for (CXlValue& v : values) args.push_back(&v);
    XLOPER answer;
    answer.xltype = xltypeNil;
    int32_t rc = Excel4v(xlfRegister, &answer, static_cast<int32_t>(args.size()), args.data());
    if (rc == xlretSuccess && (answer.xltype & xltypeKindMask) == xltypeNum) {
      // Registered again, the host replaced its entry of this name: the new id is the one.
      d.registered = true;
      d.registrationId = answer.val.num;
      ++accepted;
    }
    // A refused registration again keeps the earlier id: the host may still offer it.
    if (rc == xlretSuccess) Excel4(xlFree, nullptr, 1, &answer);
  }
  return accepted;
}

void CXllApp::UnregisterAllFunctions() {
  for (auto& [name, d] : table_) Unregister(d);
}

std::string CXllApp::GetXllPath() const {
  CXlValue path;
  if (CallExcel(xlGetName, path, {}) != xlretSuccess || !path.IsText()) return "";
  return path.AsText();
}

int32_t CXllApp::AutoOpen() {
  if (!EnsureInitialised()) return 0;
  if (opened_) return 1;
  const bool again = everOpened_;
  if (again) {
    // An open after a close (the library may have stayed mapped while the host unloaded
    // it): the earlier open withdrew what its modules could not serve, and this one decides
    // afresh on the table as loaded. What the earlier open registered keeps its id, so
    // that withdrawing it now unregisters it; an id the host dropped is refused harmlessly.
    try {
      FunctionTable fresh = loaded_;
      for (auto& [name, d] : fresh) {
        auto it = table_.find(name);
        if (it == table_.end() || !it->second.registered) continue;
        d.registered = true;
        d.registrationId = it->second.registrationId;
      }
      for (auto& [name, d] : table_)
        if (!fresh.count(name)) Unregister(d);  // not in the table as loaded: none to keep
      table_.swap(fresh);
    } catch (...) {
      // Out of memory: open on what is left.
    }
  }
  everOpened_ = true;
  try {
    OnAddInOpen();
  } catch (...) {
    // Whatever the hook left in the table is still registered below.
  }
  try {
    // After a close, everything left is registered again: the host may have dropped it.
    RegisterFunctions(again);
  } catch (...) {
  }
  opened_ = true;
  return 1;
}

int32_t CXllApp::AutoClose() {
  if (!EnsureInitialised()) return 0;
  // The functions stay registered until the add-in is removed; the next open decides again.
  try {
    OnAddInClose();
  } catch (...) {
  }
  opened_ = false;
  return 1;
}

int32_t CXllApp::AutoAdd() { return EnsureInitialised() ? 1 : 0; }

int32_t CXllApp::AutoRemove() {
  if (!EnsureInitialised()) return 0;
  try {
    UnregisterAllFunctions();
  } catch (...) {
  }
  return 1;
}

XLOPER* CXllApp::AddInManagerInfo(const XLOPER* action) {
  CXlValue result = CXlValue::Error(xlerrValue);
  try {
    if (EnsureInitialised() && action) {
      CXlValue a;
      CoerceToValues(*action, a);
      bool one = (a.IsNumber() || a.IsInt()) && a.AsNumber() == 1.0;
      if (one) result.SetText(title_);
    }
  } catch (...) {
    result.SetError(xlerrValue);
  }
  return ReturnToExcel(result);
}

// Runs the derived ExitInstance while the derived object is still alive: on dlclose the
// library's destructor functions run before its static objects are destroyed.
void DetachApp() noexcept {
  CXllApp* app = g_app;
  if (!app || app->state_ == CXllApp::State::Exited) return;
  bool wasReady = app->state_ == CXllApp::State::Ready;
  app->state_ = CXllApp::State::Exited;
  try {
    if (wasReady) app->ExitInstance();
  } catch (...) {
  }
  StaticReturnValue().Clear();
}

}  // namespace qvxll

__attribute__((destructor)) static void QvXllUnload() { qvxll::DetachApp(); }

extern "C" {

QV_XL_EXPORT int32_t xlAutoOpen(void) {
  qvxll::CXllApp* app = qvxll::CXllApp::GetApp();
  return app ? app->AutoOpen() : 0;
}

QV_XL_EXPORT int32_t xlAutoClose(void) {
  qvxll::CXllApp* app = qvxll::CXllApp::GetApp();
  return app ? app->AutoClose() : 0;
}

QV_XL_EXPORT int32_t xlAutoAdd(void) {
  qvxll::CXllApp* app = qvxll::CXllApp::GetApp();
  return app ? app->AutoAdd() : 0;
}

QV_XL_EXPORT int32_t xlAutoRemove(void) {
  qvxll::CXllApp* app = qvxll::CXllApp::GetApp();
  return app ? app->AutoRemove() : 0;
}

QV_XL_EXPORT void xlAutoFree(XLOPER* value) {
  if (!value) return;
  if (qvxll::AutoFreeObserver observer = qvxll::GetAutoFreeObserver()) observer(value);
  qvxll::ReleaseValue(*value);
}

QV_XL_EXPORT XLOPER* xlAddInManagerInfo(XLOPER* action) {
  qvxll::CXllApp* app = qvxll::CXllApp::GetApp();
  if (!app) {
    qvxll::CXlValue error = qvxll::CXlValue::Error(xlerrValue);
    return qvxll::ReturnToExcel(error);
  }
  return app->AddInManagerInfo(action);
}

}  // extern "C"
