// What every Belmund export shares: the service texts, bounded copies into caller
// buffers, the handling of every kind of failure, and binding by plain name.
#include <dlfcn.h>

#include <cstring>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "ZeroCurveTestSupport.h"

using namespace zctest;

namespace
{

TEST(ServiceExports, CopyTheModuleTexts)
{
    // The arrays are far larger than the texts, so this test checks content only; the next one
    // checks the limits. The longest text, the build date, needs 18 bytes with its terminator.
    char title[256];
    char version[256];
    char buildDate[256];
    GetDllName(title);
    GetVersionInfo(version, buildDate);
    EXPECT_STREQ(title, "Swap Pricing");
    EXPECT_STREQ(version, "3.0.0.0");
    EXPECT_STREQ(buildDate, "30 September 2013");
}

TEST(ServiceExports, StayWithinTheBuffersTheyAreGiven)
{
    // The plain forms write at most the 20 bytes the add-in provides.
    char title[64];
    // The filler makes stray writes visible: any byte from kServiceTextSize on that is no longer
    // 'x' was overwritten.
    std::memset(title, 'x', sizeof(title));
    GetDllName(title);
    for (std::size_t i = kServiceTextSize; i < sizeof(title); ++i)
        ASSERT_EQ(title[i], 'x');

    // The bounded forms cut the text and still terminate it.
    char small[8];
    std::memset(small, 'x', sizeof(small));
    // The size counts the terminator, so 5 bytes hold the four letters of "Swap" and a zero. Byte
    // 5 is the first outside the limit.
    GetDllNameEx(small, 5);
    EXPECT_STREQ(small, "Swap");
    EXPECT_EQ(small[5], 'x');

    char v[4], d[6];
    std::memset(v, 'x', sizeof(v));
    std::memset(d, 'x', sizeof(d));
    // Size 1 leaves room for the terminator alone. Size 0 leaves no room even for that, so d is
    // not terminated and must be checked by byte, not as a string.
    GetVersionInfoEx(v, 1, d, 0);
    EXPECT_EQ(v[0], '\0');
    EXPECT_EQ(v[1], 'x');
    EXPECT_EQ(d[0], 'x');  // size 0: nothing written
    GetVersionInfoEx(nullptr, 10, nullptr, 10);  // null buffers are ignored
}

// A day-count basis that fails in the way the test asks, to drive the export's
// failure handlers from inside a real call.
class CFailingBasis : public IDaysBasis
{
public:
    enum Mode
    {
        TamberError,
        EmptyTamberError,
        LongTamberError,
        OutOfMemory,
        OtherException
    };
    explicit CFailingBasis(Mode mode) : m_Mode(mode) {}

    // The only method that throws; the others return constants so that the class can be
    // instantiated. A test using this basis reaches the failure only if the call under test asks
    // for a day count through this method.
    double DaysBetween(const CTamberDate&, const CTamberDate&) const override
    {
        switch (m_Mode)
        {
        case TamberError: throw CFailedToConverge("test");
        case EmptyTamberError: throw CTamberError("", 0, "test");
        // 1000 characters are well beyond the error buffer, which forces the copy to cut the text.
        case LongTamberError: throw CInvalidParameterError(std::string(1000, 'm'), "test");
        case OutOfMemory: throw std::bad_alloc();
        // An int does not derive from std::exception, so only a catch-all handler can stop it.
        case OtherException: throw 42;
        }
        return 0.0;
    }
    double DayCountFraction(const CTamberDate&, const CTamberDate&) const override { return 0.0; }
    double CouponDaysInYear(const CTamberDate&, const CTamberDate&, const IPeriodFrequency&) const override
    {
        return 365.0;
    }
    double BasisDaysInYear(const CTamberDate&, const CTamberDate&) const override { return 365.0; }
    double DaysRemaining(const CTamberDate&, const CTamberDate&, const CTamberDate&) const override
    {
        return 0.0;
    }
    double DaysInPeriod(const CTamberDate&, const CTamberDate&, const IPeriodFrequency&) const override
    {
        return 0.0;
    }
    DaysBasisEnum GetBasis() const override { return Basis_Act_365F; }

private:
    Mode m_Mode;
};

CurveInputs FailingCurve(CFailingBasis::Mode mode)
{
    CurveInputs in;
    // The value date has to be set before the deposit is built, because the deposit's start and
    // its end 30 days later are taken from it.
    in.valueDate = Serial(2024, 3, 4);
    // The failing basis belongs to this deposit alone, so the exception arises while the deposit
    // is being processed, inside the export.
    in.cash->push_back(boost::make_shared<CCashRateInput>(in.valueDate, in.valueDate + 30, 0.05,
                                                          boost::make_shared<CFailingBasis>(mode)));
    in.AddSwap(Serial(2025, 3, 6), 0.05);
    return in;
}

TEST(ExportFailures, EachKindOfFailureGivesFalseAndItsText)
{
    struct Case
    {
        CFailingBasis::Mode mode;
        std::string expected;
    };
    // The empty message row shows that a failed call can leave an empty text, so callers must
    // judge by the returned flag and not by whether there is a message.
    const Case cases[] = {
        {CFailingBasis::TamberError, STR_FailedToConverge},
        {CFailingBasis::EmptyTamberError, ""},
        {CFailingBasis::OutOfMemory, STR_OutOfMemory},
        {CFailingBasis::OtherException, STR_Unknown},
        // Cut to the buffer: 251 characters and the terminating zero, nothing beyond.
        {CFailingBasis::LongTamberError, std::string(kBelmundErrorTextMaxLength, 'm')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const CallResult r = RunCurve(FailingCurve(c.mode), 5);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.expected);
        EXPECT_TRUE(r.errorTailUntouched);
        // A failed call must leave the caller's rows and count as they were, so the count is
        // compared with its sentinel and not with 0.
        EXPECT_TRUE(r.rowsUntouched);
        EXPECT_EQ(r.count, kCountSentinel);
    }
}

TEST(ExportFailures, NullErrorTextIsAllowed)
{
    const CurveInputs in = FailingCurve(CFailingBasis::TamberError);
    ZeroCurvePoint rows[2];
    TRowBuffer buffer{rows, 2};
    int32_t count = 0;
    // With no place for the message the export must still catch the exception and return false; an
    // escaping exception would fail the test.
    EXPECT_FALSE(MakeCashSwapZC(in.valueDate, in.cash, in.swaps, in.settlementOffset, in.convention,
                                in.basis, in.frequency, &buffer, &count, nullptr));
}

// The add-in binds the module by plain name from a library loaded with RTLD_LOCAL.
TEST(ModuleBinding, ExportsResolveByPlainName)
{
    // RTLD_NOW resolves undefined symbols at load time, so a missing dependency shows up here and
    // not in a later call. RTLD_LOCAL keeps the module's symbols out of global lookup, so they
    // have to be fetched through this handle.
    void* module = dlopen(BELMUND_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    // dlsym matches the exact symbol name, so a C++-mangled export would give null. It carries no
    // type information either: the pointer types must be kept in step with the exports by hand.
    auto getName = reinterpret_cast<GetDllNamePtr>(dlsym(module, "GetDllName"));
    auto getVersion = reinterpret_cast<GetVersionInfoPtr>(dlsym(module, "GetVersionInfo"));
    auto makeCurve = reinterpret_cast<MakeCashSwapZCPtr>(dlsym(module, "MakeCashSwapZC"));
    ASSERT_NE(getName, nullptr);
    ASSERT_NE(getVersion, nullptr);
    ASSERT_NE(makeCurve, nullptr);

    char title[kServiceTextSize];
    getName(title);
    EXPECT_STREQ(title, "Swap Pricing");

    CurveInputs in;
    in.valueDate = Serial(2024, 3, 4);
    in.settlementOffset = 0;
    // With no settlement offset, a single swap maturing one year after the value date and no
    // deposits added here, the curve is expected to hold one point, which leaves two of the three
    // rows spare.
    in.AddSwap(Serial(2025, 3, 4), 0.05);
    ZeroCurvePoint rows[3];
    TRowBuffer buffer{rows, 3};
    int32_t count = 0;
    char error[kBelmundErrorTextSize] = "";
    EXPECT_TRUE(makeCurve(in.valueDate, in.cash, in.swaps, 0, in.convention, in.basis, in.frequency,
                          &buffer, &count, error))
        << error;
    EXPECT_EQ(count, 1);
    // The function pointers may dangle once the module is closed, so this has to follow the last
    // call made through them.
    dlclose(module);
}

}  // namespace
