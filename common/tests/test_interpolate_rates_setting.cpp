// The interpolate-rates setting, and the zero curve's switch, which no setting moves (the
// add-in's readers pass the setting to the curves they build: test_readers_rates.cpp).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>

#include "tovic/Registry.h"
#include "tovic/ZeroCurve.h"

#ifdef TOVIC_HAVE_QV_PLATFORM
namespace {

// Points the settings store at a file of its own for the test, and back afterwards.
class InterpolateRatesSetting : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("QUORVANE_SETTINGS");
        hadOld = old != nullptr;
        if (hadOld)
            oldValue = old;
        char name[] = "/tmp/tovic_interp_XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path = name;
        setenv("QUORVANE_SETTINGS", path.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadOld)
            setenv("QUORVANE_SETTINGS", oldValue.c_str(), 1);
        else
            unsetenv("QUORVANE_SETTINGS");
        std::remove(path.c_str());
        GetInterpolateRates(true);
    }
    static std::string Key() { return std::string(KEY_QUORVANE) + "\\" + KEY_SETTINGS; }

    bool hadOld = false;
    std::string oldValue, path;
};

TEST_F(InterpolateRatesSetting, MissingSettingMeansRates)
{
    EXPECT_TRUE(GetInterpolateRates(true));
    EXPECT_FALSE(CZeroCurve(CTamberDate(40000.0)).GetInterpolateDiscountFactors());
}

TEST_F(InterpolateRatesSetting, ReloadTakesUpANewValue)
{
    CRegistry::WriteLongValue(Key(), KEY_INTERPOLATE_RATES, 0);
    EXPECT_FALSE(GetInterpolateRates(true));
    CRegistry::WriteLongValue(Key(), KEY_INTERPOLATE_RATES, 1);
    EXPECT_FALSE(GetInterpolateRates());  // kept until reloaded
    EXPECT_TRUE(GetInterpolateRates(true));
}

// A curve is a maths object: the setting, whatever it says, leaves its switch off.
TEST_F(InterpolateRatesSetting, ACurveReadsNoSetting)
{
    CRegistry::WriteLongValue(Key(), KEY_INTERPOLATE_RATES, 0);
    ASSERT_FALSE(GetInterpolateRates(true));
    CZeroCurve curve(CTamberDate(40000.0));
    EXPECT_FALSE(curve.GetInterpolateDiscountFactors());
    curve.SetInterpolateDiscountFactors(true);
    EXPECT_TRUE(CZeroCurve(curve, 0.0).GetInterpolateDiscountFactors());  // a copy keeps it
}

}  // namespace
#endif
