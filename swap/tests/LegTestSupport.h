// Shared inputs of the swap leg export tests: a zero curve, a plain leg description
// with one call per export, and guarded row buffers.
#pragma once

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <tovic/Calendar.h>
#include <tovic/DaysBasis.h>
#include <tovic/Interpolation.h>
#include <tovic/Rate.h>
#include <tovic/TamberDate.h>
#include <tovic/ZeroCurve.h>

#include "belmund/BelmundExports.h"

namespace legtest
{

// Names each instance of a parameterised suite by its case's name field.
struct ByCaseName
{
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};

inline double Serial(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d).GetWholeSerial(); }

// An upward-sloping annual actual/365 zero curve from the base date, one point a year
// (and a few short ones) out to 40 years, linear in rates, flat beyond its ends.
inline boost::shared_ptr<CZeroCurve> MakeZeroCurve(double baseDate, double shortRate = 0.030,
                                                   double slopePerYear = 0.0005)
{
    boost::shared_ptr<CZeroCurve> curve = boost::make_shared<CZeroCurve>(
        CTamberDate(baseDate), boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    curve->SetInterpolateDiscountFactors(false);
    curve->Add(CZeroCurveRow(0, shortRate, true));
    curve->Add(CZeroCurveRow(30, shortRate + 0.0001, true));
    curve->Add(CZeroCurveRow(91, shortRate + 0.0002, true));
    curve->Add(CZeroCurveRow(182, shortRate + 0.0003, true));
    for (int32_t year = 1; year <= 40; ++year)
        curve->Add(CZeroCurveRow(365 * year, shortRate + 0.0003 + slopePerYear * year, true));
    curve->SetStartExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    curve->SetEndExtrapolation(boost::shared_ptr<IInterpolationMethod>(new CLinearInterpolation()));
    return curve;
}

inline BelmundRatePtr Flat(double rate) { return boost::make_shared<CRate>(rate); }

inline double RelativeDifference(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

// One leg described by plain arguments, as the add-in's front-ends pass them. Codes:
// frequencies are swap codes, day counts 0-based, the business-day code 1 leaves dates
// unadjusted.
struct Leg
{
    double valueDate = Serial(2024, 3, 1);
    double settlementDate = Serial(2024, 3, 1);
    double effectiveDate = Serial(2024, 3, 15);
    double firstCouponDate = 0.0;
    double penultimateCouponDate = 0.0;
    double maturityDate = Serial(2029, 3, 15);
    int32_t resetFrequency = 2;
    int32_t paymentFrequency = 2;
    BelmundRatePtr margin = Flat(0.0);
    BelmundRatePtr notional = Flat(1000000.0);
    int32_t notionalPayment = 2;
    BelmundRatePtr pastRates = Flat(0.05);
    BelmundRatePtr projection;
    BelmundRatePtr discount;
    BelmundRatePtr couponRate = Flat(0.04);
    int32_t resetBasis = Basis_Act_365F;
    int32_t accrualBasis = Basis_Act_365F;
    int32_t couponBasis = Basis_Act_365F;
    int32_t yieldBasis = Basis_Act_365F;
    int32_t businessDayCode = 1;
    int32_t resetOffset = 0;
    bool equalCoupons = true;
    bool buildForward = false;
    BelmundHolidaysPtr holidays = boost::make_shared<CDateVector>();

    Leg()
    {
        const BelmundRatePtr curve = MakeZeroCurve(valueDate);
        projection = curve;
        discount = curve;
    }
};

struct PriceCall
{
    bool ok = false;
    std::string error;
    double captured = 0.0;  // floating: captured value; fixed: annuity
    double ratio = 0.0;
    BondPriceResult result = {};
};

inline PriceCall FloatingPrice(const Leg& l, bool risk = false, bool shiftProjection = false)
{
    PriceCall c;
    char error[kBelmundErrorTextSize + 8];
    std::memset(error, 0, sizeof(error));
    c.ok = FloatingLegPrice(l.valueDate, l.settlementDate, l.effectiveDate, l.firstCouponDate,
                            l.penultimateCouponDate, l.maturityDate, l.resetFrequency, l.paymentFrequency,
                            l.margin, l.notional, l.notionalPayment, l.pastRates, l.projection, l.discount,
                            l.resetBasis, l.accrualBasis, l.couponBasis, l.yieldBasis, l.businessDayCode,
                            l.resetOffset, l.buildForward, l.holidays, risk, shiftProjection, &c.captured,
                            &c.result, error);
    c.error = error;
    return c;
}

inline PriceCall FixedPrice(const Leg& l, bool risk = false)
{
    PriceCall c;
    char error[kBelmundErrorTextSize + 8];
    std::memset(error, 0, sizeof(error));
    c.ok = FixedLegPrice(l.valueDate, l.settlementDate, l.effectiveDate, l.firstCouponDate, l.penultimateCouponDate,
                         l.maturityDate, l.resetFrequency, l.paymentFrequency, l.notional, l.notionalPayment,
                         l.couponRate, l.discount, l.accrualBasis, l.couponBasis, l.yieldBasis, l.businessDayCode,
                         l.equalCoupons, l.buildForward, l.holidays, risk, &c.captured, &c.ratio, &c.result, error);
    c.error = error;
    return c;
}

// A caller's row array of capacity + guard rows, every byte preset, so that a write
// beyond what the export may touch shows.
constexpr unsigned char kFill = 0xA5;

template <class Row>
struct Rows
{
    std::vector<Row> storage;
    TRowBuffer buffer;
    int32_t count;
    bool ok = false;
    std::string error;

    Rows(int32_t capacity, int32_t guardRows = 1, int32_t startCount = 0)
        : storage(static_cast<std::size_t>(std::max(capacity, 0) + guardRows)), count(startCount)
    {
        std::memset(static_cast<void*>(storage.data()), kFill, storage.size() * sizeof(Row));
        buffer.Rows = storage.data();
        buffer.Capacity = capacity;
    }

    bool Untouched(std::size_t index) const
    {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&storage[index]);
        for (std::size_t i = 0; i < sizeof(Row); ++i)
            if (bytes[i] != kFill)
                return false;
        return true;
    }
};

inline void FloatingCFM(const Leg& l, Rows<TLegCashflowRow>& rows)
{
    char error[kBelmundErrorTextSize] = {};
    rows.ok = FloatingLegCFM(l.valueDate, l.settlementDate, l.effectiveDate, l.firstCouponDate,
                             l.penultimateCouponDate, l.maturityDate, l.resetFrequency, l.paymentFrequency, l.margin,
                             l.notional, l.notionalPayment, l.pastRates, l.projection, l.discount, l.resetBasis,
                             l.accrualBasis, l.couponBasis, l.yieldBasis, l.businessDayCode, l.resetOffset,
                             l.buildForward, l.holidays, &rows.buffer, &rows.count, error);
    rows.error = error;
}

inline void FixedCFM(const Leg& l, Rows<TLegCashflowRow>& rows)
{
    char error[kBelmundErrorTextSize] = {};
    rows.ok = FixedLegCFM(l.valueDate, l.settlementDate, l.effectiveDate, l.firstCouponDate,
                          l.penultimateCouponDate, l.maturityDate, l.resetFrequency, l.paymentFrequency, l.notional,
                          l.notionalPayment, l.couponRate, l.discount, l.accrualBasis, l.couponBasis, l.yieldBasis,
                          l.businessDayCode, l.equalCoupons, l.buildForward, l.holidays, &rows.buffer, &rows.count,
                          error);
    rows.error = error;
}

inline void CouponDates(const Leg& l, Rows<TCouponDateRow>& rows)
{
    char error[kBelmundErrorTextSize] = {};
    rows.ok = SwapCouponDates(l.valueDate, l.settlementDate, l.effectiveDate, l.firstCouponDate,
                              l.penultimateCouponDate, l.maturityDate, l.resetFrequency, l.paymentFrequency,
                              l.businessDayCode, l.buildForward, l.holidays, &rows.buffer, &rows.count, error);
    rows.error = error;
}

inline void ResetDates(const Leg& l, Rows<TResetDateRow>& rows)
{
    char error[kBelmundErrorTextSize] = {};
    rows.ok = SwapResetDates(l.valueDate, l.settlementDate, l.effectiveDate, l.firstCouponDate,
                             l.penultimateCouponDate, l.maturityDate, l.resetFrequency, l.paymentFrequency,
                             l.businessDayCode, l.resetOffset, l.buildForward, l.holidays, &rows.buffer, &rows.count,
                             error);
    rows.error = error;
}

// The unadjusted regular schedule of a leg without stubs, stepping whole months back
// from maturity: the period ends, the first of them after the effective date.
inline std::vector<double> RegularPaymentDates(double effectiveDate, double maturityDate, int32_t monthsPerPeriod)
{
    std::vector<double> dates;
    const CTamberDate m(maturityDate);
    for (int32_t k = 0;; ++k)
    {
        int32_t months = m.GetYear() * 12 + (m.GetMonth() - 1) - k * monthsPerPeriod;
        const double d = CTamberDate(months / 12, months % 12 + 1, m.GetDay()).GetWholeSerial();
        if (d <= effectiveDate)
            break;
        dates.insert(dates.begin(), d);
    }
    return dates;
}

}  // namespace legtest
