// What every Korrint export shares: the service texts, the guard that turns every kind of
// failure into false and a bounded text, the row writer's bounds, and the module as the
// add-in loads it (every name of the list resolves by plain name).
#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "exports/ExportFrame.h"

namespace {

TEST(KorrintServiceExports, CopyTheModuleTextsWithinTheirBuffers)
{
    char title[64], version[64], buildDate[64];
    std::memset(title, 'x', sizeof title);
    std::memset(version, 'x', sizeof version);
    std::memset(buildDate, 'x', sizeof buildDate);
    GetDllName(title);
    GetVersionInfo(version, buildDate);
    EXPECT_STREQ(title, "IRO Pricing");
    EXPECT_STREQ(version, "3.0.0.0");
    EXPECT_STREQ(buildDate, "30 September 2013");
    for (size_t i = kKorrintServiceTextSize; i < sizeof title; ++i) {
        ASSERT_EQ(title[i], 'x');
        ASSERT_EQ(version[i], 'x');
        ASSERT_EQ(buildDate[i], 'x');
    }
}

TEST(KorrintExportFrame, EveryKindOfFailureIsFalseWithItsText)
{
    struct TCase {
        const char* what;
        void (*body)();
        std::string text;
    };
    const TCase cases[] = {
        {"a library error", [] { throw CFailedToConverge("Error - it did not settle", "test"); },
         "Error - it did not settle"},
        {"an error without text", [] { throw CTamberError("", 1, "test"); }, ""},
        {"a text longer than the buffer", [] { throw CInvalidParameterError(std::string(1000, 'm'), "test"); },
         std::string(kKorrintErrorTextMaxLength, 'm')},
        {"a failed allocation", [] { throw std::bad_alloc(); }, STR_OutOfMemory},
        {"a standard exception", [] { throw std::runtime_error("vector::_M_range_check"); }, STR_Unknown},
        {"anything else", [] { throw 42; }, STR_Unknown},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> text(kKorrintErrorTextSize + 8, 'x');
        EXPECT_FALSE(korrint::RunGuarded(text.data(), c.body));
        EXPECT_EQ(std::string(text.data()), c.text);
        for (size_t i = kKorrintErrorTextSize; i < text.size(); ++i)
            ASSERT_EQ(text[i], 'x') << "written past the buffer at " << i;
        // No text buffer at all: still false, nothing thrown.
        EXPECT_FALSE(korrint::RunGuarded(nullptr, c.body));
    }
    char text[kKorrintErrorTextSize] = "untouched";
    EXPECT_TRUE(korrint::RunGuarded(text, [] { }));
    EXPECT_STREQ(text, "untouched");
}

TEST(KorrintExportFrame, RowsStayWithinTheCapacity)
{
    struct TCase {
        int32_t capacity;
        int offered;
        int32_t written;
    };
    const TCase cases[] = {{0, 3, 0}, {-5, 3, 0}, {2, 5, 2}, {4, 3, 3}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.capacity);
        std::vector<double> rows(8, -1.0);
        TRowBuffer buffer {rows.data(), c.capacity};
        int32_t count = 99;
        korrint::CRowWriter<double> writer(&buffer, &count, "test");
        EXPECT_EQ(count, 0);
        for (int i = 0; i < c.offered; ++i)
            writer.Append(i + 1.0);
        EXPECT_EQ(count, c.written);
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i], static_cast<int32_t>(i) < c.written ? i + 1.0 : -1.0) << i;
    }
    int32_t count = 0;
    TRowBuffer noRows {nullptr, 3};
    EXPECT_THROW(korrint::CRowWriter<double>(&noRows, &count, "test"), CInvalidParameterError);
    TRowBuffer empty {nullptr, 0};
    EXPECT_THROW(korrint::CRowWriter<double>(nullptr, &count, "test"), CInvalidParameterError);
    EXPECT_THROW(korrint::CRowWriter<double>(&empty, nullptr, "test"), CInvalidParameterError);
    EXPECT_NO_THROW(korrint::CRowWriter<double>(&empty, &count, "test"));
}

TEST(KorrintExportFrame, DatesAreCheckedBeforeUse)
{
    struct TCase {
        double serial;
        bool optional;
        const char* text; // null: accepted
    };
    const double nan = std::nan("");
    const TCase cases[] = {
        {45000, false, nullptr},         {0, true, nullptr},           {0, false, STR_InvalidDate},
        {-3, false, STR_InvalidDate},    {-3, true, STR_InvalidDate},  {nan, false, STR_InvalidDate},
        {nan, true, STR_InvalidDate},    {3e6, false, "Error - the Maturity Date is not a date in years 1 to 9999"},
        {1e300, true, "Error - the Maturity Date is not a date in years 1 to 9999"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.serial);
        std::string text;
        try {
            if (c.optional)
                korrint::CheckOptionalDate(c.serial, "Maturity Date", "test");
            else
                korrint::CheckDate(c.serial, "Maturity Date", "test");
        } catch (const CTamberError& e) {
            text = e.GetMessage();
        }
        EXPECT_EQ(text, c.text ? c.text : "");
    }
}

// The module as the add-in binds it: loaded by file, every export found by its plain name.
class KorrintModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Handle = dlopen(KORRINT_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_Handle, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (m_Handle)
            dlclose(m_Handle);
    }
    template <class Fn>
    Fn* Find(const char* name)
    {
        return reinterpret_cast<Fn*>(dlsym(m_Handle, name));
    }
    void* m_Handle = nullptr;
};

TEST_F(KorrintModule, ExportsEveryNameOfItsList)
{
#define KORRINT_FIND(name) EXPECT_NE(dlsym(m_Handle, #name), nullptr) << #name;
    KORRINT_EXPORTS(KORRINT_FIND)
#undef KORRINT_FIND
    GetDllName_Fn* title = Find<GetDllName_Fn>("GetDllName");
    ASSERT_NE(title, nullptr);
    char text[kKorrintServiceTextSize];
    title(text);
    EXPECT_STREQ(text, "IRO Pricing");
}

// The tree-option and spread exports are not built yet: each answers with a plain text.
TEST_F(KorrintModule, ExportsNotYetBuiltSayTheyAreNotAvailable)
{
    char text[kKorrintErrorTextSize] = "";
    IROTreeOption_Fn* tree = Find<IROTreeOption_Fn>("IROTreeOption");
    ASSERT_NE(tree, nullptr);
    ResultItemBuffer results {nullptr, 0};
    EXPECT_FALSE(tree(45000, 44000, 0, 0, 47000, 3, 1, 2, 10, 1, 2, 3, 0, 100.0, 0.05, 0.1, true, false,
                      KorrintRateCurvePtr(), KorrintRatePtr(), KorrintRatePtr(), KorrintHolidaysPtr(), &results,
                      text));
    EXPECT_STREQ(text, "Error - IROTreeOption is not available yet");
    OptionAdjustedSpread_Fn* oas = Find<OptionAdjustedSpread_Fn>("OptionAdjustedSpread");
    ASSERT_NE(oas, nullptr);
    double spread = -1.0;
    EXPECT_FALSE(oas(45000, 44000, 0, 0, 47000, 3, 1, 2, 0.05, 100.0, KorrintRatePtr(), KorrintHolidaysPtr(), &spread,
                     text));
    EXPECT_STREQ(text, "Error - OptionAdjustedSpread is not available yet");
    EXPECT_EQ(spread, -1.0);
}

} // namespace
