#pragma once
// Calls of the floating-rate-note exports with their storage set up as the add-in sets it,
// and the notes and curves the tests value.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <tovic/Frequency.h>
#include <tovic/Interpolation.h>
#include <tovic/Rate.h>
#include <tovic/RateCurve.h>
#include <tovic/ZeroCurve.h>

#include "BondTestSupport.h"

namespace frntest {

using namespace bondtest;

// Worksheet codes less 1: the exports' day counts.
inline constexpr int32_t kAct360 = 2;
inline constexpr int32_t kAct365 = 3;

inline bond::RatePtr FlatRate(double r) { return boost::make_shared<CRate>(r); }

// (date, value) rows held as steps: margins, notionals, past rates.
inline bond::RatePtr Steps(double base, const std::vector<std::pair<double, double>>& rows)
{
    auto curve = boost::make_shared<CRateCurve>(CTamberDate(base), boost::make_shared<CPreviousItemInterpolation>());
    for (const auto& r : rows)
        curve->Add(CTamberDate(r.first), r.second);
    return curve;
}

// A zero curve of (date, annually compounded Act/365 rate) rows, linear in rates and held
// flat outside them.
inline boost::shared_ptr<CZeroCurve> ZeroCurve(double base, const std::vector<std::pair<double, double>>& rows)
{
    auto curve = boost::make_shared<CZeroCurve>(CTamberDate(base));
    for (const auto& r : rows)
        curve->Add(CZeroCurveRow(static_cast<int32_t>(r.first - base), r.second, true));
    curve->SetStartExtrapolation(boost::make_shared<CPreviousItemInterpolation>());
    curve->SetEndExtrapolation(boost::make_shared<CNextItemInterpolation>());
    return curve;
}

// A standard note's terms as the exports take them.
struct TStandardNote {
    int32_t model = 1;
    double valuation = 0.0;
    double settlement = 0.0;
    double effective = Serial(2024, 3, 15);
    double maturity = Serial(2029, 3, 15);
    int32_t frequency = 3; // quarterly
    double quotedMargin = 0.0; // basis points
    double notional = 1000000.0;
    double lastReset = 0.04;
    bond::RatePtr forecast;
    bond::RatePtr discount;
    int32_t basis = kAct360;
    int32_t convention = 1;
    bond::HolidaysPtr holidays = NoHolidays();
};

#define QV_TEST_STANDARD_DATES(n)                                                                                      \
    n.valuation, n.settlement, n.effective, n.maturity, n.frequency, n.quotedMargin, n.notional, n.lastReset, n.forecast

inline TCall<TPriceVector> StandardPrice(const TStandardNote& n, double margin)
{
    return Run<TPriceVector>([&](double* v, char* e) {
        return FRNStandardPrice(n.model, margin, QV_TEST_STANDARD_DATES(n), n.discount, n.basis, n.convention,
                                n.holidays, v, e);
    });
}
inline TCall<TPriceVector> StandardMargin(const TStandardNote& n, double cleanPrice)
{
    return Run<TPriceVector>([&](double* v, char* e) {
        return FRNStandardDiscountMargin(n.model, cleanPrice, QV_TEST_STANDARD_DATES(n), n.discount, n.basis,
                                         n.convention, n.holidays, v, e);
    });
}


inline TTable<TFRNStandardDateRow> StandardDates(const TStandardNote& n, int32_t capacity)
{
    return Table<TFRNStandardDateRow>(capacity, [&](TRowBuffer* rows, int32_t* count, char* e) {
        return FRNStandardDateTable(n.model, QV_TEST_STANDARD_DATES(n), n.convention, n.holidays, rows, count, e);
    });
}
inline TTable<TFRNStandardCouponRow> StandardCoupons(const TStandardNote& n, int32_t capacity)
{
    return Table<TFRNStandardCouponRow>(capacity, [&](TRowBuffer* rows, int32_t* count, char* e) {
        return FRNStandardCouponTable(n.model, QV_TEST_STANDARD_DATES(n), n.basis, n.convention, n.holidays, rows,
                                      count, e);
    });
}

// A customised note's terms as the exports take them.
struct TCustomNote {
    double valuation = 0.0;
    double settlement = 0.0;
    double effective = Serial(2024, 3, 15);
    double firstCoupon = 0.0;
    double penultimateCoupon = 0.0;
    double maturity = Serial(2029, 3, 15);
    int32_t resetFrequency = 3;
    int32_t paymentFrequency = 3;
    bond::RatePtr resetMargin = FlatRate(0.0);
    bond::RatePtr couponMargin = FlatRate(0.0);
    bond::RatePtr notional = FlatRate(1000000.0);
    int32_t notionalFlag = 1;
    bond::RatePtr pastRates = FlatRate(0.04);
    bond::RatePtr zeroCurve;
    int32_t resetBasis = kAct360;
    int32_t accrualBasis = kAct360;
    int32_t resetConvention = 1;
    int32_t paymentConvention = 1;
    int32_t resetOffset = 0;
    bond::HolidaysPtr holidays = NoHolidays();
    int32_t exCouponType = 1;
    int32_t exCouponDays = 0;
    int32_t resetCycle = 0;
};

#define QV_TEST_CUSTOM_TERMS(n)                                                                                        \
    n.valuation, n.settlement, n.effective, n.firstCoupon, n.penultimateCoupon, n.maturity, n.resetFrequency,          \
        n.paymentFrequency, n.resetMargin, n.couponMargin, n.notional, n.notionalFlag, 0, n.pastRates, n.zeroCurve,    \
        n.resetBasis, n.accrualBasis, n.accrualBasis, n.accrualBasis, n.resetConvention, n.paymentConvention,          \
        n.resetOffset, n.holidays, n.exCouponType, n.exCouponDays, n.resetCycle
#define QV_TEST_CUSTOM_DATES(n)                                                                                        \
    n.valuation, n.settlement, n.effective, n.firstCoupon, n.penultimateCoupon, n.maturity, n.resetFrequency

inline TCall<TPriceVector> CustomPrice(const TCustomNote& n, double margin)
{
    return Run<TPriceVector>([&](double* v, char* e) { return FRNCustomPrice(margin, QV_TEST_CUSTOM_TERMS(n), v, e); });
}
inline TCall<TPriceVector> CustomMargin(const TCustomNote& n, double cleanPrice)
{
    return Run<TPriceVector>(
        [&](double* v, char* e) { return FRNCustomDiscountMargin(cleanPrice, QV_TEST_CUSTOM_TERMS(n), v, e); });
}
inline TTable<TFRNCustomCashflowRow> CustomFlows(const TCustomNote& n, int32_t capacity)
{
    return Table<TFRNCustomCashflowRow>(capacity, [&](TRowBuffer* rows, int32_t* count, char* e) {
        return FRNCustomCashflowMap(0.0, QV_TEST_CUSTOM_TERMS(n), rows, count, e);
    });
}
inline TTable<TFRNCustomResetDateRow> CustomResetDates(const TCustomNote& n, int32_t capacity)
{
    return Table<TFRNCustomResetDateRow>(capacity, [&](TRowBuffer* rows, int32_t* count, char* e) {
        return FRNCustomResetDates(QV_TEST_CUSTOM_DATES(n), n.paymentFrequency, n.resetConvention, n.paymentConvention,
                                   n.resetOffset, n.holidays, n.resetCycle, rows, count, e);
    });
}
inline TTable<TFRNCustomCouponDateRow> CustomCouponDates(const TCustomNote& n, int32_t capacity)
{
    return Table<TFRNCustomCouponDateRow>(capacity, [&](TRowBuffer* rows, int32_t* count, char* e) {
        return FRNCustomCouponDates(QV_TEST_CUSTOM_DATES(n), n.paymentFrequency, n.paymentConvention, n.holidays,
                                    n.resetCycle, rows, count, e);
    });
}
inline TTable<TFRNCustomResetRow> CustomResetMap(const TCustomNote& n, int32_t capacity)
{
    return Table<TFRNCustomResetRow>(capacity, [&](TRowBuffer* rows, int32_t* count, char* e) {
        return FRNCustomResetMap(QV_TEST_CUSTOM_DATES(n), n.resetMargin, n.pastRates, n.zeroCurve, n.resetBasis,
                                 n.accrualBasis, n.accrualBasis, n.resetConvention, n.resetOffset, n.holidays,
                                 n.resetCycle, rows, count, e);
    });
}

// Annually compounded Act/365: the discount factor from a to b at rate r.
inline double FlatDiscount(double r, double a, double b) { return std::pow(1.0 + r, -(b - a) / 365.0); }

} // namespace frntest
