// The module as the add-in binds it: every export by name from the loaded library and
// nothing else of the core visible; the floating-rate notes through it; row copies bounded
// by the caller's capacity; a null holiday set read as an empty one; missing
// result storage refused.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <tovic/Rate.h>

#include "BondTestSupport.h"

using namespace bondtest;

namespace {

class CLoadedModule {
public:
    CLoadedModule() : m_Handle(dlopen(QV_BOND_MODULE_FILE, RTLD_NOW | RTLD_LOCAL)) { }
    ~CLoadedModule()
    {
        if (m_Handle)
            dlclose(m_Handle);
    }
    void* Find(const char* name) const { return m_Handle ? dlsym(m_Handle, name) : nullptr; }
    bool Loaded() const { return m_Handle != nullptr; }

private:
    void* m_Handle;
};

TMarketBond Treasury(double settlement) { return TenYearBond(bond::Country_US, settlement); }

} // namespace

TEST(ModuleContract, LoadedModuleOffersEveryExportAndNoCoreSymbol)
{
    const CLoadedModule module;
    ASSERT_TRUE(module.Loaded()) << dlerror();
#define QV_EXPECT_EXPORT(name) EXPECT_NE(nullptr, module.Find(#name)) << #name;
    QV_BOND_PRICING_EXPORTS(QV_EXPECT_EXPORT)
    QV_EXPECT_EXPORT(GetDllName)
    QV_EXPECT_EXPORT(GetVersionInfo)
#undef QV_EXPECT_EXPORT
    // The core's own functions and the framework's stay inside.
    EXPECT_EQ(nullptr, module.Find("_ZN6qvbond16MarketConventionEi"));
    EXPECT_EQ(nullptr, module.Find("_ZN5CBondC1Ev"));

    char title[kServiceTextSize] = {};
    bond::Entry<bond::GetDllName_Fn>(module.Find("GetDllName"))(title);
    EXPECT_STREQ("Bond Pricing", title);
    char version[kServiceTextSize] = {};
    char date[kServiceTextSize] = {};
    bond::Entry<bond::GetVersionInfo_Fn>(module.Find("GetVersionInfo"))(version, date);
    EXPECT_STREQ(bond::kBondVersion, version);

    // A call through the bound slot gives the figures of the linked call.
    const TMarketBond b = Treasury(Serial(2027, 6, 10));
    double figures[bond::kPriceFigureCount] = {};
    char error[qvmod::kModuleErrorTextSize] = {};
    ASSERT_TRUE(bond::Entry<bond::BondXX_Price_Fn>(module.Find("BondXX_Price"))(
        b.country, 0.04, b.settlement, b.dated, 0.0, 0.0, b.maturity, 100.0, b.couponRate, NoHolidays(), figures,
        error))
        << error;
    const TCall<TPriceVector> linked = MarketPrice(b, 0.04);
    for (int32_t k = 0; k < bond::kPriceFigureCount; ++k)
        EXPECT_EQ(linked.figures[k], figures[k]);
}

// The floating-rate notes through the bound slots give the figures of the linked calls.
TEST(ModuleContract, FloatingRateNotesThroughTheLoadedModule)
{
    const CLoadedModule module;
    ASSERT_TRUE(module.Loaded()) << dlerror();
    const bond::RatePtr curve = boost::make_shared<CRate>(0.04);
    const bond::HolidaysPtr holidays = NoHolidays();
    const double s = Serial(2026, 7, 10), e = Serial(2024, 3, 15), m = Serial(2029, 3, 15);
    double loaded[bond::kPriceFigureCount] = {};
    double linked[bond::kPriceFigureCount] = {};
    char error[qvmod::kModuleErrorTextSize] = {};
    ASSERT_TRUE(bond::Entry<bond::FRNStandardPrice_Fn>(module.Find("FRNStandardPrice"))(
        1, 20.0, s, s, e, m, 3, 10.0, 1000000.0, 0.039, curve, curve, 2, 1, holidays, loaded, error))
        << error;
    ASSERT_TRUE(FRNStandardPrice(1, 20.0, s, s, e, m, 3, 10.0, 1000000.0, 0.039, curve, curve, 2, 1, holidays, linked,
                                 error))
        << error;
    for (int32_t k = 0; k < bond::kPriceFigureCount; ++k)
        EXPECT_EQ(linked[k], loaded[k]) << k;

    TFRNCustomResetRow rows[4] = {};
    TRowBuffer buffer {rows, 3};
    int32_t count = 0;
    ASSERT_TRUE(bond::Entry<bond::FRNCustomResetMap_Fn>(module.Find("FRNCustomResetMap"))(
        s, s, e, 0, 0, m, 3, curve, curve, curve, 2, 2, 2, 1, 0, holidays, 1, &buffer, &count, error))
        << error;
    EXPECT_EQ(3, count);
    EXPECT_EQ(0, rows[3].Row); // the spare row
}

// A map writes the first `capacity` rows and no more; the caller's spare row stays as it was.
TEST(ModuleContract, CashflowRowsAreBoundedByTheCapacity)
{
    const TMarketBond b = Treasury(Serial(2027, 6, 10)); // 14 flows
    struct TCase {
        int32_t capacity;
        int32_t written;
    } cases[] = {{0, 0}, {-3, 0}, {2, 2}, {14, 14}, {40, 14}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.capacity);
        std::vector<TBondCashflowRow> rows(static_cast<std::size_t>(std::max(c.capacity, 0)) + 1);
        for (TBondCashflowRow& r : rows)
            r.Total = -1.0;
        TRowBuffer buffer {rows.data(), c.capacity};
        int32_t count = 0;
        char error[qvmod::kModuleErrorTextSize] = {};
        ASSERT_TRUE(BondXX_CashflowMap(b.country, b.settlement, b.dated, 0.0, 0.0, b.maturity, 100.0, b.couponRate,
                                       b.holidays, &buffer, &count, error))
            << error;
        EXPECT_EQ(c.written, count);
        for (std::size_t k = 0; k < rows.size(); ++k)
            EXPECT_EQ(static_cast<int32_t>(k) < c.written, rows[k].Total != -1.0) << "row " << k;
    }
    // No buffer, no rows in it, or no count: refused.
    int32_t count = 0;
    char error[qvmod::kModuleErrorTextSize] = {};
    TRowBuffer empty {nullptr, 3};
    EXPECT_FALSE(BondXX_CashflowMap(b.country, b.settlement, b.dated, 0.0, 0.0, b.maturity, 100.0, b.couponRate,
                                    b.holidays, &empty, &count, error));
    EXPECT_NE(std::string::npos, std::string(error).find("row buffer has a capacity but no rows")) << error;
    EXPECT_FALSE(BondXX_CashflowMap(b.country, b.settlement, b.dated, 0.0, 0.0, b.maturity, 100.0, b.couponRate,
                                    b.holidays, nullptr, &count, error));
    TBondCashflowRow row[2];
    TRowBuffer one {row, 1};
    EXPECT_FALSE(BondXX_CashflowMap(b.country, b.settlement, b.dated, 0.0, 0.0, b.maturity, 100.0, b.couponRate,
                                    b.holidays, &one, nullptr, error));
}

// A null holiday set is an empty one: the same figures, no failure.
TEST(ModuleContract, NullHolidaySetMeansNoHolidays)
{
    TMarketBond b = Treasury(Serial(2027, 6, 10));
    const TCall<TPriceVector> empty = MarketPrice(b, 0.04);
    b.holidays.reset();
    const TCall<TPriceVector> none = MarketPrice(b, 0.04);
    ASSERT_TRUE(none.ok) << none.error;
    EXPECT_EQ(empty.figures, none.figures);
    EXPECT_TRUE(MarketEquivalentYields(b, bond::PriceMethod_Yield, 0.04).ok);
    EXPECT_TRUE(MarketCashflows(b, 3).ok);
    EXPECT_TRUE(MarketInfo(b).ok);
    TGenericBond g;
    g.settlement = b.settlement;
    g.dated = b.dated;
    g.maturity = b.maturity;
    g.exDateConvention = 3; // business days: the convention reads the holidays
    g.exDayUnit = 5;
    g.businessDayConvention = 2;
    g.holidays.reset();
    EXPECT_TRUE(GenericPrice(g, 0.04).ok);
    // A note on a business-day convention, which reads the holidays.
    const bond::RatePtr curve = boost::make_shared<CRate>(0.04);
    double v[bond::kPriceFigureCount] = {};
    char error[qvmod::kModuleErrorTextSize] = {};
    EXPECT_TRUE(FRNStandardPrice(1, 0.0, b.settlement, b.settlement, b.dated, b.maturity, 2, 0.0, 100.0, 0.04, curve,
                                 curve, 2, 2, nullptr, v, error))
        << error;
}

// Every export refuses to write to storage that is not there.
TEST(ModuleContract, MissingResultStorageIsRefused)
{
    const TMarketBond b = Treasury(Serial(2027, 6, 10));
    char error[qvmod::kModuleErrorTextSize] = {};
    EXPECT_FALSE(BondXX_Price(b.country, 0.04, b.settlement, b.dated, 0.0, 0.0, b.maturity, 100.0, b.couponRate,
                              b.holidays, nullptr, error));
    EXPECT_STREQ("Error - the price vector is missing", error);
    EXPECT_FALSE(
        BondXX_CashflowInfo(b.country, b.settlement, b.dated, 0.0, 0.0, b.maturity, b.holidays, nullptr, error));
    EXPECT_STREQ("Error - the cash-flow information record is missing", error);
    EXPECT_FALSE(BondXX_EquivalentYield(b.country, 2, 0.04, b.settlement, b.dated, 0.0, 0.0, b.maturity, 100.0,
                                        b.couponRate, b.holidays, nullptr, error));
    EXPECT_STREQ("Error - the equivalent-yield vector is missing", error);
    double v[bond::kPriceFigureCount];
    EXPECT_FALSE(MoneyMarketCouponPrice(0.04, b.settlement, b.dated, b.maturity, 100.0, 0.03, 2, v, nullptr, error));
    EXPECT_STREQ("Error - the coupon amount is missing", error);
    EXPECT_FALSE(MoneyMarketConvertToYield(0.04, b.settlement, b.maturity, 2, nullptr, error));
    EXPECT_STREQ("Error - the result is missing", error);
    // A null error buffer loses the message, never the process.
    EXPECT_FALSE(BondXX_Price(b.country, 0.04, b.settlement, b.dated, 0.0, 0.0, b.maturity, 100.0, b.couponRate,
                              b.holidays, nullptr, nullptr));
}
