// Inputs and a checked call of MakeCashSwapZC for the zero-curve tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include <tovic/BusinessDay.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/TamberDate.h>

#include "belmund/BelmundExports.h"

namespace zctest
{

inline int32_t Serial(int32_t y, int32_t m, int32_t d)
{
    return CTamberDate(y, m, d).GetWholeSerial();
}

// The reverse of Serial: the cast to double selects the constructor that takes a serial number
// instead of a year, month and day.
inline CTamberDate Date(int32_t serial)
{
    return CTamberDate(static_cast<double>(serial));
}

// Starts with no instruments and a valueDate of 0, which a test sets itself. The vectors are held
// by pointer, so adding an instrument to a copy also adds it to the original.
struct CurveInputs
{
    int32_t valueDate = 0;
    CCashRateInputVectorPtr cash = boost::make_shared<CCashRateInputVector>();
    CSwapRateInputVectorPtr swaps = boost::make_shared<CSwapRateInputVector>();
    int32_t settlementOffset = 2;
    BelmundBDCPtr convention = GetBDC(BDC_Following, CDateVectorPtr());
    BelmundDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(Basis_Act_365F);
    BelmundFrequencyPtr frequency = GetSwapFrequency(1);

    // Instruments stay in the order they are added, neither sorted nor checked for duplicates.
    void AddCash(int32_t start, int32_t maturity, double rate, DaysBasisEnum b)
    {
        cash->push_back(boost::make_shared<CCashRateInput>(start, maturity, rate,
                                                           CDaysBasisFactory::GetDaysBasis(b)));
    }
    void AddSwap(int32_t maturity, double rate)
    {
        swaps->push_back(boost::make_shared<CSwapRateInput>(0.0, maturity, rate));
    }
};

// Non-zero, so that a row overwritten with zeros still shows as touched.
constexpr unsigned char kFill = 0xA5;
constexpr int32_t kCountSentinel = 77;
// Has to exceed kBelmundErrorTextSize, or the tail check in RunCurve has no bytes to look at and
// passes trivially.
constexpr std::size_t kErrorBufferSize = 400;

struct CallResult
{
    bool ok = false;
    std::string error;
    int32_t count = 0;
    std::vector<ZeroCurvePoint> points;      // the first count rows
    bool rowsUntouched = false;              // every byte of every row as filled
    bool guardUntouched = false;             // the row after the capacity as filled
    bool errorTailUntouched = false;         // error buffer bytes from kBelmundErrorTextSize on
};

// Calls the export with capacity rows plus one guard row, all filled with a pattern.
inline CallResult RunCurve(const CurveInputs& in, int32_t capacity)
{
    // A capacity of 5 gives 6 rows; 0 or -3 gives 1, so there is a guard row even then.
    const std::size_t allocated = static_cast<std::size_t>(capacity > 0 ? capacity : 0) + 1;
    std::vector<ZeroCurvePoint> rows(allocated);
    std::memset(static_cast<void*>(rows.data()), kFill, allocated * sizeof(ZeroCurvePoint));
    // The export is told the capacity as given, negative values included, and not of the guard
    // row.
    TRowBuffer buffer{rows.data(), capacity};
    int32_t count = kCountSentinel;
    std::vector<char> error(kErrorBufferSize, 'x');

    CallResult r;
    r.ok = MakeCashSwapZC(in.valueDate, in.cash, in.swaps, in.settlementOffset, in.convention,
                          in.basis, in.frequency, &buffer, &count, error.data());
    r.count = count;
    // A count outside 0 to allocated leaves points empty, which avoids reading past the rows;
    // count itself still holds what was reported.
    if (r.ok && count >= 0 && static_cast<std::size_t>(count) <= allocated)
        r.points.assign(rows.begin(), rows.begin() + count);
    // The buffer is filled with 'x' and may lack a terminator, so the length is bounded by its
    // size.
    if (!r.ok)
        r.error.assign(error.data(), strnlen(error.data(), error.size()));

    auto untouched = [](const ZeroCurvePoint* p, std::size_t n) {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n * sizeof(ZeroCurvePoint); ++i)
            if (b[i] != kFill)
                return false;
        return true;
    };
    r.rowsUntouched = untouched(rows.data(), allocated);
    // With a capacity of 0 or less this is row 0, the same row that rowsUntouched covers.
    r.guardUntouched = untouched(rows.data() + (allocated - 1), 1);
    r.errorTailUntouched = true;
    for (std::size_t i = kBelmundErrorTextSize; i < error.size(); ++i)
        if (error[i] != 'x')
            r.errorTailUntouched = false;
    return r;
}

}  // namespace zctest
