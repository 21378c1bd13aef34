// CRateList: a plain list of doubles (notionals or strikes per period).
#pragma once

#include <cstdint>
#include <vector>

#include "tovic/Export.h"

class TOVIC_API CRateList {
public:
    CRateList();
    // A one-value list: it answers every index with that value.
    explicit CRateList(double value);

    // Throws CInvalidParameterError for a value that is not a finite number.
    void AddToEnd(double value);

    // The value at a 0-based index. A one-value list answers every index >= 0; a longer
    // list throws CInvalidIndexError past its end (a short schedule is an input error,
    // not something to fill in); an empty list throws CCollectionEmptyError.
    double GetAt(int32_t index) const;
    double operator[](int32_t index) const { return GetAt(index); }

    int32_t Count() const { return static_cast<int32_t>(m_values.size()); }
    bool IsEmpty() const { return m_values.empty(); }
    void Clear() { m_values.clear(); }
    const std::vector<double>& Values() const { return m_values; }

private:
    std::vector<double> m_values;
};
