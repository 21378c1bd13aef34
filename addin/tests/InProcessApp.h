// A shared base for the tests that drive the application object in-process: a small fake
// host answers the calls the add-in makes, each test gets its own temporary folder with a
// settings file, and every message box is recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "QuorvaneApp.h"
#include "qv/platform/MessageBox.h"
#include "qv/xll/Xll.h"

namespace qvtest {

// What the fake host was asked: the texts of every registration and how many withdrawals;
// and what it holds now: the live registrations by id, kept as a spreadsheet keeps them
// (registering a live name again replaces it: the name stays, under the new id).
struct TFakeHost {
  std::string xllPath;
  std::vector<std::vector<std::string>> registrations;
  int unregistered = 0;
  double nextId = 1.0;
  std::map<double, std::string> live;  // id -> worksheet name
  int replaced = 0;                    // registrations of a name that was live
  int unknownUnregisters = 0;          // withdrawals of an id that is not live (answered false)
};

inline std::string XlText(const XLOPER* v) {
  if (!v || (v->xltype & xltypeKindMask) != xltypeStr || !v->val.str) return "";
  return std::string(v->val.str + 1, static_cast<unsigned char>(v->val.str[0]));
}

inline int32_t FakeHostDispatch(void* context, int32_t xlfn, XLOPER* result, int32_t count,
                                XLOPER** args) {
  auto* host = static_cast<TFakeHost*>(context);
  switch (xlfn) {
    case xlGetName:
      result->xltype = xltypeStr | xlbitXLFree;
      result->val.str = qvxll::MakeCountedText(host->xllPath);
      return xlretSuccess;
    case xlfRegister: {
      std::vector<std::string> texts;
      for (int32_t i = 0; i < count; ++i) texts.push_back(XlText(args[i]));
      host->registrations.push_back(texts);
      for (auto it = host->live.begin(); it != host->live.end();) {
        if (it->second == texts.at(3)) {
          ++host->replaced;
          it = host->live.erase(it);
        } else {
          ++it;
        }
      }
      host->live[host->nextId] = texts.at(3);
      result->xltype = xltypeNum;
      result->val.num = host->nextId++;
      return xlretSuccess;
    }
    case xlfUnregister: {
      ++host->unregistered;
      const bool known =
          count == 1 && (args[0]->xltype & xltypeKindMask) == xltypeNum && host->live.erase(args[0]->val.num);
      host->unknownUnregisters += !known;
      result->xltype = xltypeBool;
      result->val.xbool = known;
      return xlretSuccess;
    }
    case xlFree:
      for (int32_t i = 0; i < count; ++i) qvxll::ReleaseValue(*args[i]);
      return xlretSuccess;
    default:
      result->xltype = xltypeErr;
      result->val.err = xlerrValue;
      return xlretFailed;
  }
}

// The temporary folder is named after the prefix, the process and the test, so parallel
// runs and tests never share one.
class CInProcessApp : public ::testing::Test {
 protected:
  explicit CInProcessApp(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           (prefix_ + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "addin");
    settings_ = (dir_ / "settings.ini").string();
    ::setenv("QUORVANE_SETTINGS", settings_.c_str(), 1);
    host_.xllPath = (dir_ / "addin" / "Quorvane.xll").string();
    previous_ = QvXlSetDispatcher(&FakeHostDispatch, &host_);
    qvplat::SetMessageBoxHook([this](const qvplat::MessageBoxRecord& r) { boxes_.push_back(r); });
  }
  void TearDown() override {
    if (app_) app_->AutoClose();  // release the modules this test bound
    app_.reset();
    qvplat::SetMessageBoxHook({});
    QvXlSetDispatcher(previous_, nullptr);
    ::unsetenv("QUORVANE_SETTINGS");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Opens a fresh application object on the settings file as it now stands.
  quorvane::CQuorvaneApp& Open() {
    app_ = std::make_unique<quorvane::CQuorvaneApp>();
    EXPECT_EQ(1, app_->AutoOpen());
    return *app_;
  }

  std::string prefix_;
  std::filesystem::path dir_;
  std::string settings_;
  TFakeHost host_;
  QvXlDispatcher previous_ = nullptr;
  std::vector<qvplat::MessageBoxRecord> boxes_;
  std::unique_ptr<quorvane::CQuorvaneApp> app_;
};

}  // namespace qvtest
