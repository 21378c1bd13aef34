// What the tests of the cap, floor, barrier and swaption exports share: a 5-year quarterly
// cap on a zero curve of discount factors with holidays and a 2-day reset offset, the
// curve worked out by hand (linear in discount factors between its days), and calls of
// the exports with the deal's terms.
#pragma once

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include <tovic/Interpolation.h>
#include <tovic/Rate.h>
#include <tovic/RateList.h>
#include <tovic/ResultSet.h>
#include <tovic/ZeroCurve.h>

#include "CalendarTestSupport.h"
#include "korrint/KorrintExports.h"

namespace exporttest {

using calendartest::D;
using calendartest::TCalendar;

// Days from the value date and discount factors of the curve's rows; between them the
// factors are linear in days (the curve's switch to interpolate discount factors is on).
const int kCurveDays[] = {0, 91, 182, 365, 730, 1095, 1461, 1826, 2191, 2556};
const double kCurveZeroRates[] = {0.030, 0.030, 0.031, 0.032, 0.034, 0.036, 0.037, 0.038, 0.039, 0.040};
const int kCurveRows = sizeof kCurveDays / sizeof kCurveDays[0];

inline double NodeDiscountFactor(int i) { return std::exp(-kCurveZeroRates[i] * kCurveDays[i] / 365.0); }

struct TCapDeal {
    // Valued on Friday 15 March 2024; the cap runs from 17 April 2024 to 17 April 2029.
    double value = D(2024, 3, 15);
    double settlement = D(2024, 3, 15);
    double effective = D(2024, 4, 17);
    double first = 0.0, penultimate = 0.0;
    double maturity = D(2029, 4, 17);
    int32_t basis = 2; // Act/360 (the worksheet's code 3, less one)
    int32_t convention = 3; // modified following
    int32_t frequency = 3; // quarterly
    int32_t resetOffset = 2;
    bool forward = false;
    bool atEnd = true;
    double notional = 1e6;
    double strike = 0.032;
    double sigma = 0.22;
    // A holiday the day before a period start (its reset moves back a day), one on a
    // period start (modified following moves it), one on a Monday start.
    TCalendar calendar {D(2024, 10, 16), D(2025, 7, 17), D(2028, 1, 17)};

    KorrintRatePtr forecast = Curve();
    KorrintRatePtr discount = forecast;
    KorrintRatePtr pastFixings = boost::make_shared<CRate>(0.031);
    KorrintRatePtr volatility; // null: a flat sigma
    KorrintRateListPtr strikes; // null: one strike for every optlet
    KorrintRateListPtr notionals; // null: the one notional for every optlet

    KorrintRatePtr Curve() const
    {
        boost::shared_ptr<CZeroCurve> curve = boost::make_shared<CZeroCurve>(CTamberDate(value));
        curve->Add(CZeroCurveRow(0, kCurveZeroRates[0], 1.0));
        for (int i = 1; i < kCurveRows; ++i)
            curve->Add(CZeroCurveRow(kCurveDays[i], NodeDiscountFactor(i), false));
        curve->SetInterpolateDiscountFactors(true);
        curve->SetStartExtrapolation(boost::make_shared<CPreviousItemInterpolation>());
        curve->SetEndExtrapolation(boost::make_shared<CNextItemInterpolation>());
        return curve;
    }

    // The curve's discount factor from the value date, worked out here.
    double HandDiscountFactor(double date) const
    {
        const double d = date - std::trunc(value);
        for (int i = 1; i < kCurveRows; ++i)
            if (d <= kCurveDays[i]) {
                const double w = (d - kCurveDays[i - 1]) / (kCurveDays[i] - kCurveDays[i - 1]);
                return NodeDiscountFactor(i - 1) + w * (NodeDiscountFactor(i) - NodeDiscountFactor(i - 1));
            }
        return NodeDiscountFactor(kCurveRows - 1);
    }

    KorrintRatePtr Volatility() const { return volatility ? volatility : boost::make_shared<CRate>(sigma); }
    KorrintRateListPtr Strikes(double k) const { return strikes ? strikes : boost::make_shared<CRateList>(k); }
    KorrintRateListPtr Notionals() const { return notionals ? notionals : boost::make_shared<CRateList>(notional); }

    // IRODealPrice of a cap (or floor) at the strike; the error text when it fails.
    bool Price(bool cap, double k, COptionResultSet& out, std::string* error = nullptr) const
    {
        char text[kKorrintErrorTextSize] = "";
        const bool ok = IRODealPrice(cap, Whole(value), Whole(settlement), Whole(effective), Whole(first),
                                     Whole(penultimate), Whole(maturity), basis, convention, frequency, resetOffset,
                                     forward, atEnd, Notionals(), Strikes(k), Volatility(), pastFixings, forecast,
                                     discount, calendar.Vector(), &out, text);
        if (error)
            *error = text;
        return ok;
    }
    double Value(bool cap, double k) const
    {
        COptionResultSet out;
        std::string error;
        if (!Price(cap, k, out, &error))
            throw std::runtime_error(error);
        return out.Get(0);
    }

    // IRODealCFM's rows (capacity rows offered); the error text when it fails.
    bool Rows(bool cap, double k, int32_t capacity, std::vector<OptletCashflowRow>& rows,
              std::string* error = nullptr) const
    {
        std::vector<OptletCashflowRow> buffer(static_cast<size_t>(capacity) + 1);
        TRowBuffer rowBuffer {buffer.data(), capacity};
        int32_t count = 0;
        char text[kKorrintErrorTextSize] = "";
        const bool ok = IRODealCFM(cap, value, settlement, effective, first, penultimate, maturity, basis,
                                   convention, frequency, resetOffset, forward, atEnd, Notionals(), Strikes(k),
                                   Volatility(), pastFixings, forecast, discount, calendar.Vector(), &rowBuffer,
                                   &count, text);
        if (error)
            *error = text;
        rows.assign(buffer.begin(), buffer.begin() + count);
        return ok;
    }
    std::vector<OptletCashflowRow> Rows(bool cap, double k) const
    {
        std::vector<OptletCashflowRow> rows;
        std::string error;
        if (!Rows(cap, k, 100, rows, &error))
            throw std::runtime_error(error);
        return rows;
    }

    // ZeroCostCollar on the deal: the other leg's strike for a known leg's strike and the
    // premium (*strike left as it was when it fails); the error text when it fails.
    bool Collar(bool knownIsCap, double premium, double knownStrike, double* strike, std::string* error = nullptr) const
    {
        char text[kKorrintErrorTextSize] = "";
        const bool ok = ZeroCostCollar(knownIsCap, premium, value, settlement, effective, first, penultimate, maturity,
                                       basis, convention, frequency, resetOffset, forward, atEnd, Notionals(),
                                       Strikes(knownStrike), Volatility(), pastFixings, forecast, discount,
                                       calendar.Vector(), strike, text);
        if (error)
            *error = text;
        return ok;
    }

    static int32_t Whole(double d) { return static_cast<int32_t>(d); }
};

inline double Relative(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

} // namespace exporttest
