// The add-in's one application object: start-up, open and close.
#pragma once

#include <map>
#include <string>

#include "ModuleBinding.h"
#include "qv/xll/XllApp.h"

namespace quorvane {

inline constexpr char kAddInTitle[] = "Quorvane - Financial Analytics Excel Add-in";

// The holiday calendars; filled by the holiday-list reader.
class CHolidayCalculatorList;

// Globals beside the application object, set afresh by the first open and by each open
// after a close; a close leaves them as they stand.
// (Functions, not objects: the application object is built during static initialisation.)
std::string& RegisteredModuleTitles();  // bound titles in binding order, ", "-joined
extern bool ModuleSetUpCompleted;

class CQuorvaneApp : public qvxll::CXllApp {
 public:
  CQuorvaneApp();
  ~CQuorvaneApp() override;

  bool InitInstance() override;
  int ExitInstance() override;
  bool OnAddInOpen() override;
  void OnAddInClose() override;

  // Start-up steps, in the order InitInstance runs them.
  void AssignHelpTopics();
  void CheckXmlParser();
  void LoadHolidayListsAtStart();

  // Open: binds the modules, reads the switches, withdraws what cannot be served.
  void SetUpModules();
  // Binds one module of the module table; a bound module adds its title, its bit and its
  // record.
  void EnableModule(const TModuleInfo& info);

  bool XmlAvailable() const noexcept { return xmlAvailable_; }
  const std::map<ModuleId, ModuleRecord>& Modules() const noexcept { return modules_; }

 private:
  std::map<ModuleId, ModuleRecord> modules_;
  bool xmlAvailable_ = false;
};

// The current application object; throws CPointerConversionFailure (source: the caller's
// unit) when there is none or it is not a CQuorvaneApp.
CQuorvaneApp& GetQuorvaneApp(const char* callerUnit);

}  // namespace quorvane
