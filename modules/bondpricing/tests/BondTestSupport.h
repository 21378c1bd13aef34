#pragma once
// Calls of the module's exports with their storage set up as the add-in sets it, and the
// terms of the bonds the tests price.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <tovic/Calendar.h>
#include <tovic/TamberDate.h>

#include "qvmod/BondPricingExports.h"

namespace bondtest {

namespace bond = qvmod::bond;

inline double Serial(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d).GetSerial(); }

inline bond::HolidaysPtr NoHolidays() { return boost::make_shared<CDateVector>(); }

using TPriceVector = std::array<double, bond::kPriceFigureCount>;
using TYieldVector = std::array<double, bond::kEquivalentYieldCount>;

// What an export gave: its result, its message and its figures.
template <class T>
struct TCall {
    bool ok = false;
    std::string error;
    T figures {};
};

// The 22 terms of a generic bond; the defaults are oBond1's constants.
struct TGenericBond {
    double settlement = 0.0;
    double dated = 0.0;
    double firstCoupon = 0.0;
    double penultimateCoupon = 0.0;
    double maturity = 0.0;
    double faceValue = 100.0;
    double couponRate = 0.05;
    int32_t couponFrequency = 2;
    int32_t compoundingFrequency = 2;
    int32_t businessDayConvention = 1;
    int32_t yieldMethod = bond::YieldMethod_Street;
    int32_t firstPeriodYieldMethod = bond::FirstPeriod_Compound;
    int32_t accrualBasis = 0;
    int32_t couponBasis = 0;
    int32_t yieldBasis = 0;
    int32_t exDateConvention = 1;
    int32_t exDayUnit = 0;
    TPPHRounding rounding = bond::kNoPriceRounding;
    bool couponType = true;
    int32_t finalPeriodStart = 1;
    bool adjustToEndOfMonth = false;
    bond::HolidaysPtr holidays = NoHolidays();

    TGenericBond& Basis(int32_t b)
    {
        accrualBasis = couponBasis = yieldBasis = b;
        return *this;
    }
};

#define QV_TEST_GENERIC_TERMS(b)                                                                                       \
    b.settlement, b.dated, b.firstCoupon, b.penultimateCoupon, b.maturity, b.faceValue, b.couponRate,                  \
        b.couponFrequency, b.compoundingFrequency, b.businessDayConvention, b.yieldMethod, b.firstPeriodYieldMethod,   \
        b.accrualBasis, b.couponBasis, b.yieldBasis, b.exDateConvention, b.exDayUnit, b.rounding, b.couponType,        \
        b.finalPeriodStart, b.adjustToEndOfMonth, b.holidays

// A market bond: a country index and the terms the country functions pass.
struct TMarketBond {
    int32_t country = bond::Country_US;
    double settlement = 0.0;
    double dated = 0.0;
    double firstCoupon = 0.0;
    double maturity = 0.0;
    double faceValue = 100.0;
    double couponRate = 0.05;
    bond::HolidaysPtr holidays = NoHolidays();
};

// A market's bond from its dates and coupon.
inline TMarketBond MarketBond(int32_t country, double settlement, double dated, double maturity, double couponRate,
                              double faceValue = 100.0)
{
    TMarketBond b;
    b.country = country;
    b.settlement = settlement;
    b.dated = dated;
    b.maturity = maturity;
    b.couponRate = couponRate;
    b.faceValue = faceValue;
    return b;
}

// The markets' codes by country index: the contract's list.
inline const auto& kCountryCodes = bond::kBondCountryCodes;

// The markets paying twice a year; the others pay once.
inline bool PaysTwiceAYear(int32_t country)
{
    switch (country) {
    case bond::Country_AU:
    case bond::Country_CA:
    case bond::Country_IT:
    case bond::Country_JP:
    case bond::Country_NZ:
    case bond::Country_ZA:
    case bond::Country_GB:
    case bond::Country_US: return true;
    default: return false;
    }
}

// The bond most tests price: 4.25% from 15 March 2024 to 15 March 2034, in a market.
inline TMarketBond TenYearBond(int32_t country, double settlement)
{
    TMarketBond b;
    b.country = country;
    b.settlement = settlement;
    b.dated = Serial(2024, 3, 15);
    b.maturity = Serial(2034, 3, 15);
    b.couponRate = 0.0425;
    return b;
}

// Settlements that take the engine down its different paths.
struct TSettlement {
    const char* name;
    double annual;
    double semiAnnual;
};
inline const TSettlement kSettlements[] = {
    {"on a coupon date", Serial(2027, 3, 15), Serial(2027, 3, 15)},
    {"mid-period", Serial(2027, 6, 10), Serial(2027, 6, 10)},
    // Two days before a coupon: inside every market's ex-dividend period (a week, ten days,
    // three, five or seven business days), a plain cum date elsewhere.
    {"two days before a coupon", Serial(2028, 3, 13), Serial(2027, 9, 13)},
    {"in the final period", Serial(2033, 6, 10), Serial(2033, 11, 10)},
};

template <class T, class F>
TCall<T> Run(F&& f)
{
    TCall<T> c;
    char error[qvmod::kModuleErrorTextSize] = {};
    c.ok = f(c.figures.data(), error);
    c.error = error;
    return c;
}

inline TCall<TPriceVector> GenericPrice(const TGenericBond& b, double yield)
{
    return Run<TPriceVector>(
        [&](double* v, char* e) { return GenericBond_Price(yield, QV_TEST_GENERIC_TERMS(b), v, e); });
}
inline TCall<TPriceVector> GenericYield(const TGenericBond& b, double cleanPrice)
{
    return Run<TPriceVector>(
        [&](double* v, char* e) { return GenericBond_Yield(cleanPrice, QV_TEST_GENERIC_TERMS(b), v, e); });
}
inline TCall<TYieldVector> GenericEquivalentYields(const TGenericBond& b, int32_t method, double priceOrYield)
{
    return Run<TYieldVector>([&](double* v, char* e) {
        return GenericBond_EquivalentYield(method, priceOrYield, QV_TEST_GENERIC_TERMS(b), v, e);
    });
}
inline TCall<TPriceVector> MarketPrice(const TMarketBond& b, double yield)
{
    return Run<TPriceVector>([&](double* v, char* e) {
        return BondXX_Price(b.country, yield, b.settlement, b.dated, b.firstCoupon, 0.0, b.maturity, b.faceValue,
                            b.couponRate, b.holidays, v, e);
    });
}
inline TCall<TPriceVector> MarketYield(const TMarketBond& b, double cleanPrice)
{
    return Run<TPriceVector>([&](double* v, char* e) {
        return BondXX_Yield(b.country, cleanPrice, b.settlement, b.dated, b.firstCoupon, 0.0, b.maturity, b.faceValue,
                            b.couponRate, b.holidays, v, e);
    });
}
inline TCall<TYieldVector> MarketEquivalentYields(const TMarketBond& b, int32_t method, double priceOrYield)
{
    return Run<TYieldVector>([&](double* v, char* e) {
        return BondXX_EquivalentYield(b.country, method, priceOrYield, b.settlement, b.dated, b.firstCoupon, 0.0,
                                      b.maturity, b.faceValue, b.couponRate, b.holidays, v, e);
    });
}

// A table of `capacity` rows with the caller's spare row, as the add-in allocates it.
template <class Row>
struct TTable {
    bool ok = false;
    std::string error;
    int32_t count = -1;
    std::vector<Row> rows;
};
template <class Row, class F>
TTable<Row> Table(int32_t capacity, F&& call)
{
    TTable<Row> t;
    t.rows.assign(static_cast<std::size_t>(capacity > 0 ? capacity : 0) + 1, Row {});
    TRowBuffer buffer {t.rows.data(), capacity};
    t.count = 0;
    char error[qvmod::kModuleErrorTextSize] = {};
    t.ok = call(&buffer, &t.count, error);
    t.error = error;
    return t;
}

// A cash-flow map.
using TRows = TTable<TBondCashflowRow>;
inline TRows MarketCashflows(const TMarketBond& b, int32_t capacity)
{
    return Table<TBondCashflowRow>(capacity, [&](TRowBuffer* rows, int32_t* count, char* e) {
        return BondXX_CashflowMap(b.country, b.settlement, b.dated, b.firstCoupon, 0.0, b.maturity, b.faceValue,
                                  b.couponRate, b.holidays, rows, count, e);
    });
}
inline TRows GenericCashflows(const TGenericBond& b, int32_t capacity)
{
    return Table<TBondCashflowRow>(capacity, [&](TRowBuffer* rows, int32_t* count, char* e) {
        return GenericBond_CashflowMap(QV_TEST_GENERIC_TERMS(b), rows, count, e);
    });
}

inline TCall<TBondCashflowInfo> MarketInfo(const TMarketBond& b)
{
    TCall<TBondCashflowInfo> c;
    char error[qvmod::kModuleErrorTextSize] = {};
    c.ok = BondXX_CashflowInfo(b.country, b.settlement, b.dated, b.firstCoupon, 0.0, b.maturity, b.holidays, &c.figures,
                               error);
    c.error = error;
    return c;
}

} // namespace bondtest
