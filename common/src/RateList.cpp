#include "tovic/RateList.h"

#include <cmath>

#include "tovic/TamberError.h"

namespace {
const char kSource[] = "RateList";
}

CRateList::CRateList() {}

CRateList::CRateList(double value)
{
    AddToEnd(value);
}

void CRateList::AddToEnd(double value)
{
    if (!std::isfinite(value))
        throw CInvalidParameterError("Error - a Rate List value is not a finite number", kSource);
    m_values.push_back(value);
}

double CRateList::GetAt(int32_t index) const
{
    if (m_values.empty())
        throw CCollectionEmptyError(kSource);
    if (index < 0)
        throw CInvalidIndexError(kSource);
    if (m_values.size() == 1)
        return m_values.front();
    if (static_cast<size_t>(index) >= m_values.size())
        throw CInvalidIndexError(kSource);
    return m_values[static_cast<size_t>(index)];
}
