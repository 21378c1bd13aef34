// What every Korrint export shares: the service texts, the guard that turns every kind of
// failure into false and a bounded text, the row writer's bounds, and the module as the
// add-in loads it (every name of the list resolves by plain name).
#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tovic/Calendar.h>
#include <tovic/Rate.h>
#include <tovic/RateCurve.h>
#include <tovic/RateList.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "ExportTestSupport.h"
#include "exports/ExportFrame.h"

using namespace korrint;

namespace {

TEST(KorrintServiceExports, CopyTheModuleTextsWithinTheirBuffers)
{
    char title[64], version[64], buildDate[64];
    // The filler marks bytes the exports have not written, so a write beyond the agreed size shows
    // up in the loop below.
    std::memset(title, 'x', sizeof title);
    std::memset(version, 'x', sizeof version);
    std::memset(buildDate, 'x', sizeof buildDate);
    GetDllName(title);
    GetVersionInfo(version, buildDate);
    EXPECT_STREQ(title, "IRO Pricing");
    EXPECT_STREQ(version, "3.0.0.0");
    EXPECT_STREQ(buildDate, "30 September 2013");
    // The arrays are larger than kServiceTextSize, the size a caller must provide, so the bytes
    // from there on must still hold the filler.
    for (size_t i = kServiceTextSize; i < sizeof title; ++i) {
        ASSERT_EQ(title[i], 'x');
        ASSERT_EQ(version[i], 'x');
        ASSERT_EQ(buildDate[i], 'x');
    }
}

TEST(KorrintExportFrame, EveryKindOfFailureIsFalseWithItsText)
{
    struct TCase {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*body)();
        std::string text;
    };
    // The expected texts set the rules of the guard. A library error passes on its own message,
    // even an empty one, and 1000 characters are cut to kKorrintErrorTextMaxLength. The what()
    // text of a standard exception is not shown to the caller: the range-check message becomes
    // STR_Unknown, as does a thrown int. A failed allocation has a text of its own.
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
        // Eight bytes beyond the official size hold the filler, so an overrun lands in memory the
        // test owns and can inspect.
        std::vector<char> text(kKorrintErrorTextSize + 8, 'x');
        EXPECT_FALSE(korrint::RunGuarded(text.data(), c.body));
        // Reading up to the terminator also proves there is one: for the error without text, the
        // first 'x' must have been replaced by a null character.
        EXPECT_EQ(std::string(text.data()), c.text);
        for (size_t i = kKorrintErrorTextSize; i < text.size(); ++i)
            ASSERT_EQ(text[i], 'x') << "written past the buffer at " << i;
        // No text buffer at all: still false, nothing thrown.
        EXPECT_FALSE(korrint::RunGuarded(nullptr, c.body));
    }
    // Success must leave the buffer alone, so after a true result it still holds whatever the
    // caller put there.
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
    // A negative capacity counts as zero. With capacity 2 and five rows offered, two are written
    // and the other three are dropped without an error.
    const TCase cases[] = {{0, 3, 0}, {-5, 3, 0}, {2, 5, 2}, {4, 3, 3}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.capacity);
        // Appended values start at 1, so -1 can only mean a slot that was not written.
        std::vector<double> rows(8, -1.0);
        TRowBuffer buffer {rows.data(), c.capacity};
        // The odd starting value shows that the constructor itself resets the count, before a row
        // is appended.
        int32_t count = 99;
        korrint::CRowWriter<double> writer(&buffer, &count, "test");
        EXPECT_EQ(count, 0);
        for (int i = 0; i < c.offered; ++i)
            writer.Append(i + 1.0);
        EXPECT_EQ(count, c.written);
        // For capacity 2 the slots must read 1, 2 and then six times -1, which covers both the
        // order of the rows and the end of the writing.
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i], static_cast<int32_t>(i) < c.written ? i + 1.0 : -1.0) << i;
    }
    // Null storage is refused when it claims room for three rows, but accepted below with capacity
    // 0, where nothing could be written. The buffer itself and the count are required in either
    // case.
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
    const char* const notADate = "Error - the Maturity Date is not a date of the years 1900 to 9999";
    // Zero means no date and passes only where the date is optional; negative numbers and NaN fail
    // in both forms. The last day, 31 December 9999, is serial 2958465, so 2958465.5 still falls
    // on it and passes, while 2958466 is one day too late. The value 1e300 would not fit an
    // integer, so it has to be refused before a conversion.
    const TCase cases[] = {
        {45000, false, nullptr}, {0, true, nullptr},      {1, false, nullptr},         {0, false, notADate},
        {-3, false, notADate},   {-3, true, notADate},    {nan, false, notADate},      {nan, true, notADate},
        {3e6, false, notADate},  {1e300, true, notADate}, {2958465.5, false, nullptr}, {2958466, false, notADate},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.serial);
        // The text stays empty when nothing is thrown, which is what an accepted date is compared
        // with below.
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
        // RTLD_NOW resolves the module's undefined functions at load, so a missing one fails here
        // and not in the middle of a later call. RTLD_LOCAL keeps the module's symbols out of the
        // global scope, so the tests reach them through this handle.
        m_Handle = dlopen(KORRINT_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_Handle, nullptr) << dlerror();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the handle can still be
        // null here.
        if (m_Handle)
            dlclose(m_Handle);
    }
    // Looks an export up by its unmangled name and gives null if it is absent, so the callers
    // assert on the result first. The cast cannot verify the signature: Fn must match the export's
    // real type. The pointer is good only until TearDown closes the module.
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
    // The list macro applies KORRINT_FIND to its names, so an export added to the list is covered
    // here without a change to the test. EXPECT lets the run go on and report the other missing
    // names too.
    KORRINT_EXPORTS(KORRINT_FIND)
#undef KORRINT_FIND
    GetDllName_Fn* title = Find<GetDllName_Fn>("GetDllName");
    // Calling one export shows that the lookup yields a working function and not merely an
    // address.
    ASSERT_NE(title, nullptr);
    char text[kServiceTextSize];
    title(text);
    EXPECT_STREQ(text, "IRO Pricing");
}

// A curve that fails as the test asks, to drive each export's failure handling from
// inside a real call through the module.
class CFailingCurve : public IRate {
public:
    // One mode for each kind of failure the guard tells apart: the library's own error, a failed
    // allocation, another standard exception, and a thrown value that is no exception class.
    enum EMode { LibraryError, OutOfMemory, StandardException, Anything };
    explicit CFailingCurve(EMode mode) : m_Mode(mode) { }

    using IRate::ForwardRate;
    // The rate and discount factor overrides all end in Fail, so it does not matter which of them
    // a model asks first.
    double Rate(const CTamberDate&) const override { return Fail(); }
    double Rate(const CTamberDate&, const boost::shared_ptr<IPeriodFrequency>&,
                const boost::shared_ptr<IDaysBasis>&) const override
    {
        return Fail();
    }
    double DiscountFactor(const CTamberDate&) const override { return Fail(); }
    double DiscountFactor(const CTamberDate&, const CTamberDate&) const override { return Fail(); }
    // Shifting does not throw: it yields an empty pointer here and does nothing below.
    boost::shared_ptr<IRate> Shift(double) const override { return boost::shared_ptr<IRate>(); }
    void ShiftCurve(double) override { }

private:
    double Fail() const
    {
        switch (m_Mode) {
        case LibraryError: throw CZeroCurveError("Error - the curve cannot answer", "test");
        case OutOfMemory: throw std::bad_alloc();
        case StandardException: throw std::out_of_range("map::at");
        case Anything: throw 7;
        }
        // Reached only if m_Mode holds none of the four values; the function needs a return on
        // that path.
        return 0.0;
    }
    EMode m_Mode;
};

// The tree-option and spread exports through the module: a curve that fails in each way
// there is gives false and its text, the module keeps none of the caller's objects, and
// without objects or storage each refuses with a message, writing nothing.
TEST_F(KorrintModule, TheTreeAndSpreadExportsAnswerEveryFailureWithFalseAndItsText)
{
    IROTreeOption_Fn* tree = Find<IROTreeOption_Fn>("IROTreeOption");
    OptionAdjustedSpread_Fn* oas = Find<OptionAdjustedSpread_Fn>("OptionAdjustedSpread");
    ASSERT_TRUE(tree && oas);
    // One entry is enough to get past the check for exercise dates, which the call without a
    // schedule further down runs into. The failure then has to come from the curve.
    const KorrintRateCurvePtr schedule = boost::make_shared<CRateCurve>(CTamberDate(45000.0));
    schedule->Add(CTamberDate(45500.0), 100.0);
    const KorrintRatePtr vol = boost::make_shared<CRate>(0.2);
    const KorrintHolidaysPtr holidays = boost::make_shared<CDateVector>();
    const std::pair<CFailingCurve::EMode, std::string> modes[] = {
        {CFailingCurve::LibraryError, "Error - the curve cannot answer"},
        {CFailingCurve::OutOfMemory, STR_OutOfMemory},
        {CFailingCurve::StandardException, STR_Unknown},
        {CFailingCurve::Anything, STR_Unknown}};
    for (const auto& [mode, message] : modes) {
        SCOPED_TRACE(message);
        // Black-Derman-Toy reads its curve as any rate.
        const KorrintRatePtr curve = boost::make_shared<CFailingCurve>(mode);
        // The -7 entries are sentinels: a failed call must leave the caller's results as they
        // were.
        ResultItem items[2] = {{-7, -7.0}, {-7, -7.0}};
        ResultItemBuffer results {items, 1};
        char text[kKorrintErrorTextSize] = "";
        // Starting from true means that only a returned false can satisfy the check below.
        bool ok = true;
        EXPECT_NO_THROW(ok = tree(45000, 44000, 0, 0, 47000, 3, 1, 2, 4, 1, 0, 0, 0, 100.0, 0.05, 0.1, true, false,
                                  schedule, vol, curve, holidays, &results, text));
        EXPECT_FALSE(ok);
        EXPECT_EQ(std::string(text), message);
        EXPECT_EQ(items[0].ResultId, -7);
        // The local pointer must be the sole owner again; a copy kept inside the module would make
        // this 2.
        EXPECT_EQ(curve.use_count(), 1);
    }
    char text[kKorrintErrorTextSize] = "";
    // Every object is missing as well, so the message shows that the result storage is checked
    // first.
    EXPECT_FALSE(tree(45000, 44000, 0, 0, 47000, 3, 1, 2, 10, 1, 2, 3, 0, 100.0, 0.05, 0.1, true, false,
                      KorrintRateCurvePtr(), KorrintRatePtr(), KorrintRatePtr(), KorrintHolidaysPtr(), nullptr, text));
    EXPECT_STREQ(text, "Error - no result buffer was supplied for the results");
    // A buffer with no room is still a buffer, so the call now gets as far as the missing exercise
    // dates.
    ResultItemBuffer empty {nullptr, 0};
    EXPECT_FALSE(tree(45000, 44000, 0, 0, 47000, 3, 1, 2, 10, 1, 2, 3, 0, 100.0, 0.05, 0.1, true, false,
                      KorrintRateCurvePtr(), KorrintRatePtr(), KorrintRatePtr(), KorrintHolidaysPtr(), &empty, text));
    EXPECT_STREQ(text, "Error - You must specify at least one exercise date");
    // Must still be -1 after the refusal, since nothing may be written on failure.
    double spread = -1.0;
    EXPECT_FALSE(oas(45000, 44000, 0, 0, 47000, 3, 1, 2, 0.05, 100.0, KorrintRatePtr(), KorrintHolidaysPtr(), &spread,
                     text));
    EXPECT_STREQ(text, "Error - the Zero Curve was not supplied");
    EXPECT_EQ(spread, -1.0);
    // The curve is missing here too, yet the missing output is what gets reported.
    EXPECT_FALSE(oas(45000, 44000, 0, 0, 47000, 3, 1, 2, 0.05, 100.0, KorrintRatePtr(), KorrintHolidaysPtr(), nullptr,
                     text));
    EXPECT_STREQ(text, "Error - no spread was supplied for the results");
}

// Every pricing export, loaded as the add-in loads it, handed a curve that fails in each
// way there is: false and the text of the failure, never an exception; then each handed
// no objects and no storage at all: false with a message.
TEST_F(KorrintModule, EveryExportAnswersEveryFailureWithFalseAndItsText)
{
    using namespace exporttest;
    const TCapDeal deal;
    auto* price = Find<IRODealPrice_Fn>("IRODealPrice");
    auto* cfm = Find<IRODealCFM_Fn>("IRODealCFM");
    auto* collar = Find<ZeroCostCollar_Fn>("ZeroCostCollar");
    auto* barrier = Find<IROBarrierPrice_Fn>("IROBarrierPrice");
    auto* barrierCfm = Find<IROBarrierCFM_Fn>("IROBarrierCFM");
    auto* swapMap = Find<CreateSwapMap_Fn>("CreateSwapMap");
    // Stops the test before a null function pointer could be called.
    ASSERT_TRUE(price && cfm && collar && barrier && barrierCfm && swapMap);
    const KorrintRateListPtr notional = deal.Notionals(), strike = deal.Strikes(0.03);
    const KorrintRatePtr vol = deal.Volatility(), fixings = deal.pastFixings, level = boost::make_shared<CRate>(0.04);
    const KorrintHolidaysPtr holidays = deal.calendar.Vector();
    const double v = deal.value, e = deal.effective, m = deal.maturity;

    struct TMode {
        CFailingCurve::EMode mode;
        std::string text;
    };
    const TMode modes[] = {{CFailingCurve::LibraryError, "Error - the curve cannot answer"},
                           {CFailingCurve::OutOfMemory, STR_OutOfMemory},
                           {CFailingCurve::StandardException, STR_Unknown},
                           {CFailingCurve::Anything, STR_Unknown}};
    for (const TMode& mode : modes) {
        SCOPED_TRACE(mode.text);
        // A new curve for each mode keeps the owner count checked below free of earlier rounds.
        // The cap, floor, collar and barrier calls take it as both forecast and discount curve, so
        // whichever is read first fails.
        const KorrintRatePtr curve = boost::make_shared<CFailingCurve>(mode.mode);
        COptionResultSet out;
        std::vector<OptletCashflowRow> rows(11);
        std::vector<TSwaptionMapRow> mapRows(11);
        TRowBuffer buffer {rows.data(), 10}, mapBuffer {mapRows.data(), 10};
        int32_t count = 0;
        double strikeOut = 0.0;
        // The lambdas reduce exports of very different signatures to one that takes only the text
        // buffer, so a single loop can apply the same checks to them. They capture by reference
        // and so must not outlive this round.
        std::vector<std::pair<const char*, std::function<bool(char*)>>> calls = {
            {"IRODealPrice",
             [&](char* t) {
                 return price(true, 45366, 45366, 45399, 0, 0, 47225, 2, 3, 3, 2, false, true, notional, strike, vol,
                              fixings, curve, curve, holidays, &out, t);
             }},
            {"IRODealCFM",
             [&](char* t) {
                 return cfm(true, v, v, e, 0, 0, m, 2, 3, 3, 2, false, true, notional, strike, vol, fixings, curve,
                            curve, holidays, &buffer, &count, t);
             }},
            {"ZeroCostCollar",
             [&](char* t) {
                 return collar(true, 0.0, v, v, e, 0, 0, m, 2, 3, 3, 2, false, true, notional, strike, vol, fixings,
                               curve, curve, holidays, &strikeOut, t);
             }},
            {"IROBarrierPrice",
             [&](char* t) {
                 return barrier(v, v, e, 0, 0, m, 0, 2, 3, 3, 2, false, true, notional, strike, level, level, vol,
                                fixings, curve, curve, holidays, &out, t);
             }},
            {"IROBarrierCFM",
             [&](char* t) {
                 return barrierCfm(v, v, e, 0, 0, m, 0, 2, 3, 3, 2, false, true, notional, strike, level, level, vol,
                                   fixings, curve, curve, holidays, &buffer, &count, t);
             }},
            {"CreateSwapMap",
             [&](char* t) {
                 return swapMap(v, v, e, 0, 0, m, 2, 2, level, curve, 2, 3, false, holidays, &mapBuffer, &count, t);
             }},
        };
        for (auto& call : calls) {
            SCOPED_TRACE(call.first);
            // A fresh buffer for each call, so the message of an earlier export cannot satisfy the
            // check for a later one.
            char text[kKorrintErrorTextSize] = "";
            bool ok = true;
            EXPECT_NO_THROW(ok = call.second(text));
            EXPECT_FALSE(ok);
            EXPECT_EQ(std::string(text), mode.text);
            // The module kept none of the caller's objects.
            EXPECT_EQ(curve.use_count(), 1);
        }
    }

    // Nothing at all: every export refuses with a message.
    char text[kKorrintErrorTextSize] = "";
    const KorrintRateListPtr noList;
    const KorrintRatePtr noRate;
    const KorrintHolidaysPtr noHolidays;
    // The dates are all zero and the objects all null, yet the missing result set is reported, so
    // storage is checked before the deal.
    EXPECT_FALSE(price(true, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, false, noList, noList, noRate, noRate, noRate, noRate,
                       noHolidays, nullptr, text));
    EXPECT_STREQ(text, "Error - no result set was supplied for the results");
    COptionResultSet out;
    // With storage and usable dates in place, the Notional list is the first of the missing
    // objects to be named.
    EXPECT_FALSE(price(true, 45366, 45366, 45399, 0, 0, 47225, 2, 3, 3, 2, false, false, noList, noList, noRate,
                       noRate, noRate, noRate, noHolidays, &out, text));
    EXPECT_STREQ(text, "Error - the Notional list was not supplied");
    int32_t count = 0;
    // The count is supplied, so the missing row buffer alone accounts for the message about
    // storage.
    EXPECT_FALSE(cfm(true, v, v, e, 0, 0, m, 2, 3, 3, 2, false, true, noList, noList, noRate, noRate, noRate, noRate,
                     noHolidays, nullptr, &count, text));
    EXPECT_STREQ(text, "Error - no row buffer was supplied for the results");
    // Everything but the output strike is valid here, including the curves, which leaves the null
    // pointer as the only reason to refuse.
    EXPECT_FALSE(collar(true, 0.0, v, v, e, 0, 0, m, 2, 3, 3, 2, false, true, notional, strike, vol, fixings,
                        deal.forecast, deal.discount, holidays, nullptr, text));
    EXPECT_STREQ(text, "Error - no strike was supplied for the results");
    auto* dates = Find<IRODealDates_Fn>("IRODealDates");
    auto* swaption = Find<SwaptionPrice_Fn>("SwaptionPrice");
    auto* iv = Find<SwaptionIV_Fn>("SwaptionIV");
    ASSERT_TRUE(dates && swaption && iv);
    // Both the buffer and the count are null, and the buffer is reported first.
    EXPECT_FALSE(dates(v, v, e, 0, 0, m, 3, 3, 2, false, true, noHolidays, nullptr, nullptr, text));
    EXPECT_STREQ(text, "Error - no row buffer was supplied for the results");
    EXPECT_FALSE(swaption(true, v, v + 300, 0.03, 0.03, 0.2, 2, 2, KorrintSwapMapPtr(), &out, text));
    EXPECT_STREQ(text, "Error - the Swap Map was not supplied");
    double vol0 = 0.0, error = 0.0;
    // The map has one row and both outputs are supplied, so the NaN passed as the swaption's value
    // is what must be refused.
    EXPECT_FALSE(iv(true, v, v + 300, std::nan(""), 0.03, 0.03, 2, 2,
                    boost::make_shared<std::vector<TSwaptionMapRow>>(1, TSwaptionMapRow {0.5, 1e6, 0.98}), &vol0,
                    &error, text));
    EXPECT_STREQ(text, "Error - the Swaption Value is not a finite number");
    // The rates and holidays are missing as well; the row buffer is again reported ahead of them.
    EXPECT_FALSE(swapMap(v, v, e, 0, 0, m, 2, 2, noRate, noRate, 2, 3, false, noHolidays, nullptr, nullptr, text));
    EXPECT_STREQ(text, "Error - no row buffer was supplied for the results");
}

} // namespace
