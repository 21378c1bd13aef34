#include "tovic/ResultSet.h"

namespace
{
const char* const kSource = "ResultSet";
}

int32_t CResultSet::Count() const
{
    return static_cast<int32_t>(m_Items.size());
}

bool CResultSet::Contains(int32_t id) const
{
    for (const ResultItem& item : m_Items)
        if (item.ResultId == id)
            return true;
    return false;
}

double CResultSet::Get(int32_t id) const
{
    for (const ResultItem& item : m_Items)
        if (item.ResultId == id)
            return item.Value;
    throw CNotInCollectionError(kSource);
}

ResultItem* CResultSet::GetAt(int32_t position)
{
    if (position < 0 || position >= Count())
        throw CInvalidIndexError(kSource);
    return &m_Items[static_cast<size_t>(position)];
}

void CResultSet::Set(int32_t id, double value)
{
    for (ResultItem& item : m_Items)
    {
        if (item.ResultId == id)
        {
            item.Value = value;
            return;
        }
    }
    m_Items.push_back(ResultItem{id, value});
}

void CResultSet::Remove(int32_t id)
{
    if (m_Items.empty())
        return;
    std::vector<ResultItem> kept;
    kept.reserve(m_Items.size() - 1);
    for (const ResultItem& item : m_Items)
        if (item.ResultId != id)
            kept.push_back(item);
    m_Items.swap(kept);
}
