// Start-up, open, binding, withdrawal and close of the application object, driven by a
// small in-process host that answers the calls the add-in makes.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "FunctionRows.h"
#include "InProcessApp.h"
#include "ModuleBinding.h"
#include "ModuleMask.h"
#include "QuorvaneApp.h"
#include "qv/platform/MessageBox.h"
#include "qv/xll/Xll.h"
#include "tovic/PathReader.h"

namespace fs = std::filesystem;

namespace {

class AppLifecycle : public qvtest::CInProcessApp {
 protected:
  AppLifecycle() : CInProcessApp("qv-addin-test-") {}

  // Settings of the product key; scenario names a folder of test modules ("" for none).
  void WriteSettings(const std::string& scenario, const std::string& extraLines = "") {
    std::ofstream out(settings_);
    out << "[Software\\Quorvane]\n";
    if (!scenario.empty()) out << "Module Path=" << QV_TEST_MODULES_DIR << "/" << scenario << "\n";
    out << extraLines;
  }

  std::set<std::string> RegisteredNames() const {
    std::set<std::string> names;
    for (const auto& r : host_.registrations) names.insert(r.at(3));
    return names;
  }
};

TEST_F(AppLifecycle, StartUpSetsTitleTopicsAndWithdrawsHolidayFunctions) {
  WriteSettings("");
  auto& app = Open();
  EXPECT_EQ("Quorvane - Financial Analytics Excel Add-in", app.GetAddInTitle());
  EXPECT_EQ((dir_ / "addin").string() + "/", CQuorvanePathReader::GetAddinFolder());
  EXPECT_TRUE(app.XmlAvailable());
  ASSERT_EQ(1u, boxes_.size());
  EXPECT_EQ("Error Loading Holiday List", boxes_[0].caption);
  EXPECT_EQ(unsigned(qvplat::MbExclamation), boxes_[0].icon);
  EXPECT_FALSE(boxes_[0].text.empty());
  EXPECT_EQ(nullptr, app.FindFunction("oGetHolidays"));
  EXPECT_EQ(nullptr, app.FindFunction("oGetHolidayLists"));
  const auto* help = app.FindFunction("ShowHelpTopic");
  ASSERT_NE(nullptr, help);
  EXPECT_EQ(3499, help->helpTopic);
  EXPECT_EQ(0, app.FindFunction("ResetInterpolateRates")->helpTopic);

  qvxll::CXlValue one(1.0), two(2.0);
  qvxll::CXlValue info(*app.AddInManagerInfo(&one));
  EXPECT_EQ(app.GetAddInTitle(), info.AsText());
  qvxll::CXlValue bad(*app.AddInManagerInfo(&two));
  EXPECT_EQ(xlerrValue, bad.ErrorCode());
}

TEST_F(AppLifecycle, NoModulesLeavesOnlyTheAlwaysOfferedFunctions) {
  WriteSettings("");
  auto& app = Open();
  EXPECT_EQ(0u, quorvane::ModuleMask);
  EXPECT_EQ("", quorvane::RegisteredModuleTitles());
  for (const auto& [name, d] : app.Functions()) {
    const quorvane::TFunctionRow* row = quorvane::FindRow(name.c_str());
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(0u, row->needsAll | row->needsAny) << name << " offered without its module";
    EXPECT_TRUE(d.registered) << name;
  }
  EXPECT_TRUE(RegisteredNames().count("ShowHelp"));
}

TEST_F(AppLifecycle, RegistrationItemsOfCommands) {
  WriteSettings("");
  auto& app = Open();
  const std::string helpFile = app.GetHelpFile();
  for (const auto& r : host_.registrations) {
    if (r.at(3) == "ShowHelp") {
      const std::vector<std::string> expected = {host_.xllPath, "ShowHelp", "A", "ShowHelp", "",
                                                 "2", "Quorvane - System", ""};
      EXPECT_EQ(expected, r);
    } else if (r.at(3) == "ShowHelpTopic") {
      const std::vector<std::string> expected = {
          host_.xllPath, "ShowHelpTopic", "AJ", "ShowHelpTopic", "TopicID", "2",
          "Quorvane - System", "", helpFile + "!3499",
          "Displays a specific topic from the help file ", "The topic name "};
      EXPECT_EQ(expected, r);
    }
  }
}

TEST_F(AppLifecycle, SwapAndIROOnlyGiveMask0x14AndTheirTitles) {
  WriteSettings("swapiro");
  auto& app = Open();
  EXPECT_EQ(0x14u, quorvane::ModuleMask);
  EXPECT_EQ("Swap Pricing, IRO Pricing", quorvane::RegisteredModuleTitles());
  ASSERT_EQ(2u, app.Modules().size());
  // Listing order: IRO before Swap.
  EXPECT_EQ(quorvane::ModuleId::IROPricing, app.Modules().begin()->first);
  auto version = quorvane::ReadModuleVersion(app.Modules().begin()->second);
  EXPECT_EQ("IRO Pricing", version.title);
  EXPECT_EQ("0.0.0.1", version.version);
  EXPECT_EQ("test module", version.buildDate);

  // A bound slot reaches the test module, which refuses to price.
  using Refusing = bool (*)(...);
  auto deal = quorvane::RequireEntry<Refusing>(quorvane::IROPricingExport::IRODealPrice);
  EXPECT_FALSE(deal());
  EXPECT_NE(nullptr, quorvane::ModuleEntry(quorvane::SwapPricingExport::AssetSwapSpread));
  EXPECT_EQ(nullptr, quorvane::ModuleEntry(quorvane::ModuleId::VanillaOptions, "BS"));

  // A second open in the same load binds and registers nothing.
  const auto registeredBefore = host_.registrations.size();
  EXPECT_EQ(1, app.AutoOpen());
  EXPECT_EQ(registeredBefore, host_.registrations.size());
  EXPECT_EQ("Swap Pricing, IRO Pricing", quorvane::RegisteredModuleTitles());

  // Close releases the modules; the functions stay registered but find them gone.
  const size_t liveBefore = host_.live.size();
  EXPECT_EQ(1, app.AutoClose());
  for (const auto& [id, record] : app.Modules()) EXPECT_EQ(nullptr, record.handle);
  EXPECT_EQ(nullptr, quorvane::ModuleEntry(quorvane::IROPricingExport::IRODealPrice));
  EXPECT_THROW(quorvane::RequireEntry<Refusing>(quorvane::SwapPricingExport::FloatingLegPrice), CTamberError);
  EXPECT_EQ(0, host_.unregistered);
  EXPECT_EQ(liveBefore, host_.live.size());
  EXPECT_EQ(0x14u, quorvane::ModuleMask);
  EXPECT_TRUE(quorvane::ReadModuleVersion(app.Modules().begin()->second).title.empty());
}

TEST_F(AppLifecycle, MissingRequiredExportKeepsModuleOffOptionalDoesNot) {
  WriteSettings("gaps");
  auto& app = Open();
  // Bond lacks FRNCustomResetMap, Swap lacks AssetSwapSpread, Hedge lacks LeastSquaresProb:
  // off. Exotic lacks only WindowBarrierMC and IRO is complete: on.
  EXPECT_EQ(0x30u, quorvane::ModuleMask);
  EXPECT_EQ("IRO Pricing, Exotic Options", quorvane::RegisteredModuleTitles());
  EXPECT_EQ(2u, app.Modules().size());
  for (const char* name : {"FloatingLegPrice", "FindSwapLeg"})
    EXPECT_EQ(nullptr, quorvane::ModuleEntry(quorvane::ModuleId::SwapPricing, name)) << name;
  EXPECT_EQ(nullptr, quorvane::ModuleEntry(quorvane::ModuleId::BondPricing, "BondXX_Price"));
  EXPECT_EQ(nullptr, quorvane::ModuleEntry(quorvane::ModuleId::ExoticOptions, "WindowBarrierMC"));
  EXPECT_NE(nullptr, quorvane::ModuleEntry(quorvane::ModuleId::ExoticOptions, "AdjustBarrier"));
}

TEST_F(AppLifecycle, ModulesThatAreThereButDoNotBindAreNamedOnce) {
  WriteSettings("gaps");
  Open();
  const std::string folder = std::string(QV_TEST_MODULES_DIR) + "/gaps/";
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Bond Pricing", folder + "libbondpricing.so lacks the export FRNCustomResetMap"},
      {"Swap Pricing", folder + "libbelmund.so lacks the export AssetSwapSpread"},
      {"Hedge Analysis", folder + "libhedgeanalysis.so lacks the export LeastSquaresProb"},
  };
  std::vector<std::pair<std::string, std::string>> failures, shown;
  for (const auto& f : quorvane::ModuleBindFailures()) failures.emplace_back(f.title, f.reason);
  EXPECT_EQ(expected, failures);
  // Absent modules (Vanilla, Credit) say nothing; each broken one has one box.
  for (const auto& box : boxes_) {
    if (box.caption != "Pricing Module Not Loaded") continue;
    EXPECT_EQ(unsigned(qvplat::MbExclamation), box.icon);
    const auto colon = box.text.find(": ");
    ASSERT_NE(std::string::npos, colon) << box.text;
    shown.emplace_back(box.text.substr(0, colon), box.text.substr(colon + 2));
  }
  EXPECT_EQ(expected, shown);

  // Nothing is missing from a complete set, and a new set-up starts afresh.
  WriteSettings("all");
  Open();
  EXPECT_TRUE(quorvane::ModuleBindFailures().empty());
}

TEST_F(AppLifecycle, AllModulesBindInOrder) {
  WriteSettings("all");
  auto& app = Open();
  EXPECT_EQ(0x7Fu, quorvane::ModuleMask);
  EXPECT_EQ("Vanilla Options, Bond Pricing, Swap Pricing, IRO Pricing, Hedge Analysis, "
            "Exotic Options, Credit Pricing",
            quorvane::RegisteredModuleTitles());
  EXPECT_EQ(7u, app.Modules().size());
  for (const auto& [name, d] : app.Functions()) {
    const quorvane::TFunctionRow* row = quorvane::FindRow(name.c_str());
    EXPECT_TRUE(quorvane::RowNeedsMet(*row, 0x7F)) << name;
  }
}

TEST_F(AppLifecycle, CreditAloneKeepsUtilityFunctions) {
  WriteSettings("credit");
  auto& app = Open();
  EXPECT_EQ(0x40u, quorvane::ModuleMask);
  EXPECT_EQ("Credit Pricing", quorvane::RegisteredModuleTitles());
  for (const quorvane::TFunctionRow* row : quorvane::RegisteredRows()) {
    const std::string name = row->record.worksheetName;
    if (name == "oGetHolidays" || name == "oGetHolidayLists") continue;  // withdrawn at start-up
    EXPECT_EQ(quorvane::RowNeedsMet(*row, 0x40), app.FindFunction(name) != nullptr) << name;
  }
}

struct TSwitchCase {
  const char* lines;
  uint32_t mask;
};

TEST_F(AppLifecycle, SwitchesAreReadExactly) {
  const TSwitchCase cases[] = {
      {"Quorvane Functions=debug\n", 0x100},
      {"Quorvane Functions=Debug\n", 0x000},
      {"Quorvane Functions=debug \n", 0x000},
      {"QDRX Functions=enabled\n", 0x080},
      {"QDRX Functions=Enabled\n", 0x000},
      {"QDRX Functions=enabled\nQuorvane Functions=debug\n", 0x180},
      {"", 0x000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    WriteSettings("", c.lines);
    host_.registrations.clear();
    Open();
    EXPECT_EQ(c.mask, quorvane::ModuleMask);
    for (const quorvane::TFunctionRow* row : quorvane::RegisteredRows()) {
      const std::string name = row->record.worksheetName;
      if (name == "oGetHolidays" || name == "oGetHolidayLists") continue;
      EXPECT_EQ(quorvane::RowNeedsMet(*row, c.mask), RegisteredNames().count(name) == 1) << name;
    }
  }
}

// A lifecycle as a host drives it, one letter a step: O xlAutoOpen, C xlAutoClose,
// R xlAutoRemove, A xlAutoAdd; U the host unloads the add-in and drops its functions
// while the library stays mapped (as a library with unique symbols does), so the next O
// is a load and open again; n and s point the module folder at no modules, or at Swap and
// IRO Pricing (the start), for the next open.
struct TLifecycleCase {
  const char* steps;
  bool held;      // the modules of the last open are loaded at the end
  bool offered;   // what the last open's mask serves is live in the host at the end
  uint32_t mask;  // the mask of the last open
};

TEST_F(AppLifecycle, EveryOpenOffersWhatItsModulesServeAndACloseOnlyReleasesThem) {
  const TLifecycleCase cases[] = {
      {"O", true, true, 0x14},
      {"OO", true, true, 0x14},         // a second open does nothing
      {"OC", false, true, 0x14},        // the functions stay registered over released modules
      {"OCC", false, true, 0x14},
      {"OCO", true, true, 0x14},        // closed and opened again without an unload
      {"OCUO", true, true, 0x14},       // unloaded and loaded again
      {"OCUOCUO", true, true, 0x14},
      {"OR", true, false, 0x14},        // a remove only withdraws the functions
      {"ORO", true, false, 0x14},       // while open, even after a remove, an open does nothing
      {"ORAO", true, false, 0x14},
      {"ORC", false, false, 0x14},
      {"OCR", false, false, 0x14},
      {"ORCUAO", true, true, 0x14},     // removed from the add-in list and added again
      {"ORCO", true, true, 0x14},
      {"OCnO", true, true, 0x00},       // the modules went: their functions go with them
      {"OCUnO", true, true, 0x00},      // ... also when the host had dropped them already
      {"ORCnO", true, true, 0x00},
      {"nOCsO", true, true, 0x14},      // the modules came: withdrawn functions come back
      {"OCnOCsO", true, true, 0x14},
      {"nOsO", true, true, 0x00},       // no close: the second open still does nothing
  };
  const std::string korrint = std::string(QV_TEST_MODULES_DIR) + "/swapiro/libkorrint.so";
  for (const TLifecycleCase& c : cases) {
    SCOPED_TRACE(c.steps);
    WriteSettings("swapiro");
    const std::string xllPath = host_.xllPath;
    host_ = qvtest::TFakeHost();
    host_.xllPath = xllPath;
    app_ = std::make_unique<quorvane::CQuorvaneApp>();
    for (const char* step = c.steps; *step; ++step) {
      switch (*step) {
        case 'O': EXPECT_EQ(1, app_->AutoOpen()); break;
        case 'C': EXPECT_EQ(1, app_->AutoClose()); break;
        case 'R': EXPECT_EQ(1, app_->AutoRemove()); break;
        case 'A': EXPECT_EQ(1, app_->AutoAdd()); break;
        case 'U': host_.live.clear(); break;
        case 'n': WriteSettings(""); break;
        case 's': WriteSettings("swapiro"); break;
      }
    }

    std::multiset<std::string> live, expected;
    for (const auto& [id, name] : host_.live) live.insert(name);
    if (c.offered)
      for (const quorvane::TFunctionRow* row : quorvane::RegisteredRows()) {
        const std::string name = row->record.worksheetName;
        if (name != "oGetHolidays" && name != "oGetHolidayLists" && quorvane::RowNeedsMet(*row, c.mask))
          expected.insert(name);
      }
    EXPECT_EQ(expected, live);
    // No name is live twice: an open after a close registers each name again, and the
    // host replaces its entry.
    EXPECT_EQ(std::set<std::string>(live.begin(), live.end()).size(), live.size());
    // Only an id the host dropped itself is withdrawn in vain (and refused harmlessly).
    if (!std::strchr(c.steps, 'U')) {
      EXPECT_EQ(0, host_.unknownUnregisters);
    }
    // The table says what the host holds, id for id.
    size_t registered = 0;
    for (const auto& [name, d] : app_->Functions()) {
      if (!d.registered) continue;
      ++registered;
      auto it = host_.live.find(d.registrationId);
      EXPECT_TRUE(it != host_.live.end() && it->second == name) << name;
    }
    EXPECT_EQ(host_.live.size(), registered);

    EXPECT_EQ(c.mask, quorvane::ModuleMask);
    const bool iro = c.held && (c.mask & quorvane::kIROPricingBit);
    EXPECT_EQ(iro, quorvane::ModuleEntry(quorvane::IROPricingExport::IRODealPrice) != nullptr);
    for (const auto& [id, record] : app_->Modules()) EXPECT_EQ(c.held, record.handle != nullptr);
    // No library is held twice or left behind: closed, the module is unmapped.
    void* mapped = ::dlopen(korrint.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(iro, mapped != nullptr);
    if (mapped) ::dlclose(mapped);
    if (c.held) {
      app_->AutoClose();
      mapped = ::dlopen(korrint.c_str(), RTLD_NOW | RTLD_NOLOAD);
      EXPECT_EQ(nullptr, mapped);
      if (mapped) ::dlclose(mapped);
    }
  }
}

}  // namespace
