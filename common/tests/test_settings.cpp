#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "tovic/PathReader.h"
#include "tovic/Registry.h"
#include "tovic/TamberError.h"

namespace
{
// Points the settings store at a fresh temporary file for each test.
class Settings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char dirTemplate[] = "/tmp/tovic_settings_XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        dir = dirTemplate;
        file = dir + "/settings.ini";
        const char* old = std::getenv("QUORVANE_SETTINGS");
        hadOld = old != nullptr;
        if (hadOld)
            oldValue = old;
        setenv("QUORVANE_SETTINGS", file.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadOld)
            setenv("QUORVANE_SETTINGS", oldValue.c_str(), 1);
        else
            unsetenv("QUORVANE_SETTINGS");
        CQuorvanePathReader::SetAddinFolder("");
        std::remove(file.c_str());
        std::remove((dir + "/libbelmund.so").c_str());
        rmdir(dir.c_str());
    }
    std::string dir, file, oldValue;
    bool hadOld = false;
};

#ifdef TOVIC_HAVE_QV_PLATFORM
TEST_F(Settings, RoundTripThroughTheRegistry)
{
    const std::string key = std::string(KEY_QUORVANE) + "\\" + KEY_SETTINGS;
    CRegistry::WriteLongValue(key, KEY_INTERPOLATE_RATES, 1);
    EXPECT_EQ(CRegistry::ReadLongValue(key, KEY_INTERPOLATE_RATES), 1);
    CRegistry::WriteLongValue(key, KEY_INTERPOLATE_RATES, -7);
    EXPECT_EQ(CRegistry::ReadLongValue(key, KEY_INTERPOLATE_RATES), -7);
    CRegistry::WriteStringValue(Registry_CurrentUser, KEY_QUORVANE, "Application Data Path", "/data/q/");
    EXPECT_EQ(CRegistry::ReadStringValue(Registry_CurrentUser, KEY_QUORVANE, "Application Data Path"), "/data/q/");
    // Machine values live apart from the user's.
    std::string v;
    EXPECT_FALSE(CRegistry::TryReadStringValue(Registry_LocalMachine, KEY_QUORVANE, "Application Data Path", v));
}

TEST_F(Settings, MissingAndMalformedValues)
{
    EXPECT_THROW(CRegistry::ReadStringValue(KEY_QUORVANE, "QDRX Functions"), CNotInCollectionError);
    // The message says where the setting was looked for.
    try
    {
        CRegistry::ReadStringValue(KEY_QUORVANE, "QDRX Functions");
    }
    catch (const CNotInCollectionError& e)
    {
        EXPECT_EQ(e.GetMessage(), "Error - the setting 'QDRX Functions' under 'Software\\Quorvane' was not found: " +
                                      file + " (QUORVANE_SETTINGS) does not exist");
    }
    CRegistry::WriteStringValue(KEY_QUORVANE, "Number", "12abc");
    try
    {
        CRegistry::ReadStringValue(KEY_QUORVANE, "QDRX Functions");
    }
    catch (const CNotInCollectionError& e)
    {
        EXPECT_EQ(e.GetMessage(),
                  "Error - the setting 'QDRX Functions' under 'Software\\Quorvane' was not found in " + file);
    }
    EXPECT_THROW(CRegistry::ReadLongValue(KEY_QUORVANE, "Number"), CInvalidParameterError);
    CRegistry::WriteStringValue(KEY_QUORVANE, "Number", "99999999999");
    EXPECT_THROW(CRegistry::ReadLongValue(KEY_QUORVANE, "Number"), CInvalidParameterError);
}

TEST_F(Settings, ModuleFolderSettingIsUsedWhenItHoldsTheFile)
{
    CQuorvanePathReader::SetAddinFolder("/opt/quorvane");
    EXPECT_EQ(CQuorvanePathReader::GetDLLFilename("Swap Pricing"), "/opt/quorvane/libbelmund.so");
    CRegistry::WriteStringValue(KEY_QUORVANE, KEY_MODULE_PATH, dir);
    // The folder is set but does not hold the file yet: the add-in folder still wins.
    EXPECT_EQ(CQuorvanePathReader::GetDLLFilename("Swap Pricing"), "/opt/quorvane/libbelmund.so");
    std::ofstream(dir + "/libbelmund.so") << "x";
    EXPECT_EQ(CQuorvanePathReader::GetDLLFilename("Swap Pricing"), dir + "/libbelmund.so");
    EXPECT_EQ(CQuorvanePathReader::GetDLLFilename("IRO Pricing"), "/opt/quorvane/libkorrint.so");
}
#endif

TEST_F(Settings, ModuleFilesByTitle)
{
    CQuorvanePathReader::SetAddinFolder("/opt/quorvane/");
    const char* titles[] = {"Vanilla Options", "Bond Pricing", "Swap Pricing", "IRO Pricing",
                            "Hedge Analysis", "Exotic Options", "Credit Pricing"};
    for (const char* t : titles)
    {
        const std::string path = CQuorvanePathReader::GetDLLFilename(t);
        EXPECT_EQ(path.rfind("/opt/quorvane/lib", 0), 0u) << t;
        EXPECT_EQ(path.substr(path.size() - 3), ".so") << t;
    }
    EXPECT_EQ(CQuorvanePathReader::GetHelpFilename(), "/opt/quorvane/help/Quorvane.html");
    EXPECT_EQ(CQuorvanePathReader::GetXLLPath(), "/opt/quorvane/");
    EXPECT_THROW(CQuorvanePathReader::GetDLLFilename("Nonexistent"), CInvalidParameterError);
}

TEST_F(Settings, DefaultFolderIsTheLibrarysOwn)
{
    CQuorvanePathReader::SetAddinFolder("");
    const std::string folder = CQuorvanePathReader::GetAddinFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    std::ifstream lib(folder + "libtovic_common.so");
    EXPECT_TRUE(lib.good()) << folder;
}
}  // namespace
