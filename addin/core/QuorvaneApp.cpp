#include "QuorvaneApp.h"

#include <new>

#include <pugixml.hpp>

#include "FunctionRows.h"
#include "HolidayStartup.h"
#include "ModuleMask.h"
#include "ModulePaths.h"
#include "qv/platform/MessageBox.h"
#include "tovic/Strings.h"
#include "tovic/TamberError.h"

namespace quorvane {

std::string& RegisteredModuleTitles() {
  static std::string titles;
  return titles;
}
bool ModuleSetUpCompleted = false;

namespace {
const char kXmlUpdatePage[] = "https://www.quorvane.example/xmlupdate.asp";
const char kModuleNotLoadedCaption[] = "Pricing Module Not Loaded";
}

CQuorvaneApp::CQuorvaneApp() {
  // One application object per load: it starts from the load's initial state.
  ModuleMask = 0;
  RegisteredModuleTitles().clear();
  ModuleSetUpCompleted = false;
  ClearAllModuleSlots();
  ClearModuleBindFailures();
}

// Releases the record map only; libraries are released at close, never here.
CQuorvaneApp::~CQuorvaneApp() = default;

bool CQuorvaneApp::InitInstance() {
  if (!CXllApp::InitInstance()) return false;
  SetAddInTitle(kAddInTitle);
  SetAddInFolderFromPath(GetXllPath());
  BuildFunctionDescriptors();
  AssignHelpTopics();
  CheckXmlParser();
  if (xmlAvailable_) LoadHolidayListsAtStart();
  return true;
}

int CQuorvaneApp::ExitInstance() { return CXllApp::ExitInstance(); }

void CQuorvaneApp::AssignHelpTopics() {
  SetHelpFile(HelpFileName());
  for (const TFunctionRow* row : RegisteredRows()) {
    if (qvxll::FunctionDescriptor* d = FindFunction(row->record.worksheetName))
      d->helpTopic = static_cast<uint16_t>(row->helpTopic);
  }
}

void CQuorvaneApp::CheckXmlParser() {
  try {
    pugi::xml_document probe;
    xmlAvailable_ = true;
  } catch (...) {
    xmlAvailable_ = false;
    qvplat::ShowMessageBox(
        std::string("You do not appear to have the Microsoft XML Parser 3.0 installed.  Most Quorvane\n"
                    "dialogs will revert to compatibility mode, though some will be disabled.\n"
                    "\n"
                    "To correct this problem, install the latest version of Microsoft XML Parser 3.0.\n"
                    "An easy way to do this is to view the XML Parser Update page on our website:\n") +
            kXmlUpdatePage,
        "XML Not Available", qvplat::MbInformation);
  }
}

void CQuorvaneApp::LoadHolidayListsAtStart() {
  std::string message;
  try {
    std::string folder = ReadProductString("Application Data Path");
    LoadHolidayListsFromFile(folder + "HolidayLists.xml");
    return;
  } catch (const CTamberError& e) {
    message = e.GetMessage();
  } catch (const std::bad_alloc&) {
    message = STR_OutOfMemory;
  } catch (...) {
    message = STR_Unknown;
  }
  qvplat::ShowMessageBox(message, "Error Loading Holiday List", qvplat::MbExclamation);
  RemoveFunction("oGetHolidayLists");
  RemoveFunction("oGetHolidays");
}

bool CQuorvaneApp::OnAddInOpen() {
  try {
    SetUpModules();
  } catch (...) {
    // The set-up ends where it stood and the close releases nothing; still, nothing a
    // missing module would serve may be registered.
    try {
      RemoveDisabledFunctions(*this);
    } catch (...) {
    }
  }
  return true;
}

void CQuorvaneApp::SetUpModules() {
  // An open after a close binds afresh: the earlier open of this load (the library stays
  // mapped when the host unloads it) left its mask, titles and records behind, and a
  // set-up that failed part-way left libraries the close did not release.
  ModuleSetUpCompleted = false;
  for (auto& [id, record] : modules_) UnloadPricingModule(record);
  modules_.clear();
  ClearAllModuleSlots();
  ModuleMask = 0;
  RegisteredModuleTitles().clear();
  ClearModuleBindFailures();
  for (std::size_t i = 0; i < kModuleCount; ++i) EnableModule(ModuleTable()[i]);
  ReadRegistryModuleFlag(kQdrxSwitchBit, "QDRX Functions", "enabled");
  ReadRegistryModuleFlag(kQuorvaneSwitchBit, "Quorvane Functions", "debug");
  RemoveDisabledFunctions(*this);
  ModuleSetUpCompleted = true;
}

void CQuorvaneApp::EnableModule(const TModuleInfo& info) {
  ModuleRecord record;
  try {
    record = BindModule(info);
  } catch (const CTamberError&) {
    // The module stays off. An absent module is simply not installed and says nothing; a
    // file that is there but does not bind is named, with why, once at open.
    if (const TModuleFailure* failure = FindModuleBindFailure(info.title))
      qvplat::ShowMessageBox(failure->title + ": " + failure->reason, kModuleNotLoadedCaption,
                             qvplat::MbExclamation);
    return;
  }
  try {
    if (!RegisteredModuleTitles().empty()) RegisteredModuleTitles() += ", ";
    RegisteredModuleTitles() += info.title;
    ModuleMask |= info.bit;
    modules_[info.id] = record;
  } catch (...) {
    // Not recorded, so never released at close: release it now and forget its slots.
    ModuleMask &= ~info.bit;
    ClearModuleSlots(info.id);
    UnloadPricingModule(record);
    throw;
  }
}

void CQuorvaneApp::OnAddInClose() {
  if (!ModuleSetUpCompleted) return;
  try {
    for (auto& [id, record] : modules_) {
      UnloadPricingModule(record);
      // The functions stay registered: they must find the module gone, not call into it.
      ClearModuleSlots(id);
    }
  } catch (...) {
  }
}

CQuorvaneApp& GetQuorvaneApp(const char* callerUnit) {
  auto* app = dynamic_cast<CQuorvaneApp*>(qvxll::CXllApp::GetApp());
  if (!app) throw CPointerConversionFailure(callerUnit ? callerUnit : "QuorvaneApp");
  return *app;
}

}  // namespace quorvane
