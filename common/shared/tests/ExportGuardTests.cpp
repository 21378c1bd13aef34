// The export guard: what each kind of failure leaves in the caller's error text, and the
// bounded copy that writes it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "qvshared/ExportGuard.h"

namespace {

TEST(ExportGuard, EachFailureLeavesOnlyTheSystemsOwnText)
{
    struct TCase
    {
        const char* what;
        std::function<void()> body;
        bool ok;
        std::string text;
    };
    const std::string longMessage(400, 'x');
    const TCase cases[] = {
        {"a body that returns", [] {}, true, "(untouched)"},
        {"a system error", [] { throw CInvalidParameterError("Error - the Spot must be positive", "Test"); }, false,
         "Error - the Spot must be positive"},
        {"a system error without words", [] { throw CFailedToConverge("", "Test"); }, false, ""},
        {"a message longer than the buffer", [&] { throw CInvalidParameterError(longMessage, "Test"); }, false,
         std::string(251, 'x')},
        {"a failed allocation", [] { throw std::bad_alloc(); }, false, STR_OutOfMemory},
        {"a standard library error", [] { throw std::out_of_range("vector::_M_range_check: __n >= this->size()"); },
         false, STR_Unknown},
        {"a Boost error", [] { throw std::domain_error("Error in function boost::math::tools::toms748_solve"); },
         false, STR_Unknown},
        {"anything else", [] { throw 42; }, false, STR_Unknown},
    };
    for (const TCase& c : cases)
    {
        char text[252];
        std::strcpy(text, "(untouched)");
        EXPECT_EQ(qvshared::GuardedExport(text, sizeof(text), c.body), c.ok) << c.what;
        EXPECT_EQ(std::string(text), c.text) << c.what;
    }
}

TEST(ExportGuard, ANullOrEmptyErrorBufferLosesTheMessageOnly)
{
    EXPECT_FALSE(qvshared::GuardedExport(nullptr, 252, [] { throw CInvalidParameterError("Error - lost", "T"); }));
    char one = 'q';
    EXPECT_FALSE(qvshared::GuardedExport(&one, 0, [] { throw std::bad_alloc(); }));
    EXPECT_EQ(one, 'q');
}

TEST(BoundedText, CutsTerminatesAndStaysInsideTheBuffer)
{
    struct TCase
    {
        const char* text;
        std::ptrdiff_t size;
        const char* expected;  // nullptr: nothing written
    };
    const TCase cases[] = {
        {"Swap Pricing", 20, "Swap Pricing"}, {"Swap Pricing", 5, "Swap"}, {"Swap", 5, "Swap"},
        {"Swap", 1, ""},                      {nullptr, 8, ""},           {"Swap", 0, nullptr},
        {"Swap", -3, nullptr},
    };
    for (const TCase& c : cases)
    {
        char buffer[24];
        std::memset(buffer, '#', sizeof(buffer));
        qvshared::CopyBoundedText(buffer, c.size, c.text);
        if (!c.expected)
        {
            EXPECT_EQ(buffer[0], '#') << c.size;
            continue;
        }
        EXPECT_STREQ(buffer, c.expected) << c.size;
        for (std::size_t i = std::strlen(c.expected) + 1; i < sizeof(buffer); ++i)
            ASSERT_EQ(buffer[i], '#') << "written beyond the text at " << i;
    }
    qvshared::CopyBoundedText(nullptr, 10, "ignored");  // a null buffer gets nothing
}

// A text that is not NUL-ended within the buffer's size is read no further than copied.
TEST(BoundedText, ReadsNoFurtherThanItCopies)
{
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    char buffer[3];
    qvshared::CopyBoundedText(buffer, sizeof(buffer), unterminated);
    EXPECT_STREQ(buffer, "ab");
}

}  // namespace
