// Start-up, open, binding, withdrawal and close of the application object, driven by a
// small in-process host that answers the calls the add-in makes.
#include <gtest/gtest.h>

#include <cstdlib>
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
  auto deal = quorvane::RequireEntry<Refusing>(quorvane::IROExport::IRODealPrice);
  EXPECT_FALSE(deal());
  EXPECT_NE(nullptr, quorvane::ModuleEntry(quorvane::SwapExport::AssetSwapSpread));
  EXPECT_EQ(nullptr, quorvane::ModuleEntry(quorvane::ModuleId::VanillaOptions, "BS"));

  // A second open in the same load binds and registers nothing.
  const auto registeredBefore = host_.registrations.size();
  EXPECT_EQ(1, app.AutoOpen());
  EXPECT_EQ(registeredBefore, host_.registrations.size());
  EXPECT_EQ("Swap Pricing, IRO Pricing", quorvane::RegisteredModuleTitles());

  // Close releases the modules; the functions stay registered but find them gone.
  EXPECT_EQ(1, app.AutoClose());
  for (const auto& [id, record] : app.Modules()) EXPECT_EQ(nullptr, record.handle);
  EXPECT_EQ(nullptr, quorvane::ModuleEntry(quorvane::IROExport::IRODealPrice));
  EXPECT_THROW(quorvane::RequireEntry<Refusing>(quorvane::SwapExport::FloatingLegPrice), CTamberError);
  EXPECT_EQ(0, host_.unregistered);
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

}  // namespace
