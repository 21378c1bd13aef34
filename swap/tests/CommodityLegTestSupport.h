// Helpers shared by the commodity and knock-out leg tests: dates, rate objects, a
// guarded row buffer and the independent discounting the figures are checked against.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <tovic/Calendar.h>
#include <tovic/Rate.h>
#include <tovic/TamberDate.h>
#include <tovic/ZeroCurve.h>

#include "belmund/BelmundExports.h"

namespace legtest
{

inline int32_t Day(int32_t y, int32_t m, int32_t d)
{
    return static_cast<int32_t>(CTamberDate(y, m, d).GetSerial());
}

inline BelmundRatePtr Flat(double r) { return BelmundRatePtr(new CRate(r)); }

// A zero curve flat at the annual rate z from its base date: DF(d) = (1 + z)^(-d/365).
inline BelmundRatePtr FlatZeroCurve(int32_t baseDate, double z)
{
    boost::shared_ptr<CZeroCurve> curve(new CZeroCurve(CTamberDate(static_cast<double>(baseDate))));
    curve->SetInterpolateDiscountFactors(false);
    curve->Add(CZeroCurveRow(0, z, true));
    curve->Add(CZeroCurveRow(40000, z, true));
    return curve;
}

inline BelmundHolidaysPtr NoHolidays() { return BelmundHolidaysPtr(new CDateVector()); }

// The reference discount factor of an annual rate on actual/365, from `from` to `to`.
inline double AnnualDF(double z, double from, double to) { return std::pow(1.0 + z, -(to - from) / 365.0); }

// Rows of a map with guard rows after the capacity: the caller's array holds
// capacity + 1 rows (the notional-exchange row); the guard rows after them must stay
// untouched by every export.
template <class Row>
class GuardedRows
{
public:
    explicit GuardedRows(int32_t capacity, int32_t guardRows = 2)
        : m_Capacity(capacity),
          m_Storage(static_cast<std::size_t>((capacity > 0 ? capacity : 0) + 1 + guardRows))
    {
        std::memset(static_cast<void*>(m_Storage.data()), 0xA5, m_Storage.size() * sizeof(Row));
        Buffer.Rows = m_Storage.data();
        Buffer.Capacity = capacity;
    }

    const Row& operator[](std::size_t i) const { return m_Storage[i]; }

    // True when no byte from `first` on was written.
    bool UntouchedFrom(std::size_t first) const
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(m_Storage.data());
        for (std::size_t b = first * sizeof(Row); b < m_Storage.size() * sizeof(Row); ++b)
            if (p[b] != 0xA5)
                return false;
        return true;
    }

    TRowBuffer Buffer;
    int32_t Count = -7;  // the maps reset it

private:
    int32_t m_Capacity;
    std::vector<Row> m_Storage;
};

}  // namespace legtest
