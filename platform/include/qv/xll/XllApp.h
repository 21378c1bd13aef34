// CXllApp: the application base of an add-in. An add-in defines exactly one static
// object of a class derived from it; the toolkit's entry points (xlAutoOpen,
// xlAutoClose, xlAutoAdd, xlAutoRemove, xlAutoFree, xlAddInManagerInfo) are compiled
// into the add-in with this class and forward to it.
//
// Lifecycle:
//   load     static initialisation links the records and constructs the object; the
//            first entry point the host calls then runs InitInstance (once). When it
//            returns false, every entry point fails (xlAutoOpen returns 0).
//   open     xlAutoOpen: OnAddInOpen, then RegisterAllFunctions, then the opened flag is
//            set; while open, a later call returns 1 at once (also after xlAutoRemove).
//            An open after a close starts again from the table as InitInstance left it,
//            keeping the ids the earlier open was given, so that the hook's RemoveFunction
//            unregisters what it withdraws now; then every function left is registered
//            again (the host replaces its entry of the same name, or adds it anew when it
//            dropped the add-in's functions).
//   close    xlAutoClose: OnAddInClose; the functions stay registered; the opened flag is
//            cleared.
//   remove   xlAutoRemove: every registered function is unregistered.
//   unload   ExitInstance runs when the library is unloaded (dlclose). A library that
//            stays resident (unique symbols keep it mapped) is not initialised again on
//            its next load: its next open is an open after a close.
// No exception leaves an entry point.
#pragma once

#include <cstdint>
#include <string>

#include "qv/xl/XlCall.h"
#include "qv/xll/Registration.h"

namespace qvxll {

class CXllApp {
 public:
  CXllApp();
  virtual ~CXllApp();
  CXllApp(const CXllApp&) = delete;
  CXllApp& operator=(const CXllApp&) = delete;

  // The toolkit's own initialisation (returns true). A derived InitInstance calls it
  // first, then sets its title, then calls BuildFunctionDescriptors.
  virtual bool InitInstance();
  // Clears the function table. A derived ExitInstance calls it last.
  virtual int ExitInstance();
  // Hooks of xlAutoOpen (before registration) and xlAutoClose. Defaults do nothing.
  virtual bool OnAddInOpen();
  virtual void OnAddInClose();

  // The add-in's application object (null before it is constructed).
  static CXllApp* GetApp() noexcept;

  void SetAddInTitle(const std::string& title) { title_ = title; }
  const std::string& GetAddInTitle() const noexcept { return title_; }
  void SetHelpFile(const std::string& file) { helpFile_ = file; }
  const std::string& GetHelpFile() const noexcept { return helpFile_; }

  // One descriptor per linked record, filed by worksheet name (a later one in the list
  // replaces an earlier one of the same name). Returns the number of records.
  int BuildFunctionDescriptors();
  FunctionDescriptor* FindFunction(const std::string& worksheetName);
  // Unregisters the function when registered, then drops it; unknown names are ignored.
  void RemoveFunction(const std::string& worksheetName);
  // Registers every descriptor not registered yet, in table order; returns how many the
  // host accepted. A refused registration leaves the descriptor unregistered.
  int RegisterAllFunctions();
  void UnregisterAllFunctions();
  FunctionTable& Functions() noexcept { return table_; }
  const FunctionTable& Functions() const noexcept { return table_; }

  bool IsOpened() const noexcept { return opened_; }
  // The add-in's own file path as the host reports it (xlGetName).
  std::string GetXllPath() const;

  // Entry-point bodies (the exported C entries forward here).
  int32_t AutoOpen();
  int32_t AutoClose();
  int32_t AutoAdd();
  int32_t AutoRemove();
  XLOPER* AddInManagerInfo(const XLOPER* action);

  // Runs InitInstance once; false when it failed (or threw).
  bool EnsureInitialised() noexcept;

 private:
  friend void DetachApp() noexcept;
  // Registers the descriptors not registered yet, or with again every one of them.
  int RegisterFunctions(bool again);

  enum class State { Constructed, Initialising, Ready, Failed, Exited };
  State state_ = State::Constructed;
  bool opened_ = false;
  bool everOpened_ = false;  // an earlier open may have withdrawn functions
  std::string title_;
  std::string helpFile_;
  FunctionTable table_;
  FunctionTable loaded_;     // the table as InitInstance left it
};

}  // namespace qvxll
