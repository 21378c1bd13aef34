// Result sets: ordered (result id, value) pairs through which a valuation hands its
// figures back to the caller.
#pragma once

#include <cstdint>
#include <vector>

#include "tovic/Export.h"
#include "tovic/TamberError.h"

struct ResultItem
{
    int32_t ResultId;
    double Value;
};

class TOVIC_API IResultSet
{
public:
    virtual ~IResultSet() {}
    virtual int32_t Count() const = 0;
    virtual bool Contains(int32_t id) const = 0;
    // The value of the first item with the id; none: CNotInCollectionError.
    virtual double Get(int32_t id) const = 0;
};

class TOVIC_API CResultSet : public IResultSet
{
public:
    CResultSet() {}
    ~CResultSet() override {}

    int32_t Count() const override;
    bool Contains(int32_t id) const override;
    double Get(int32_t id) const override;
    // The item at a position 0 to Count - 1; any other position: CInvalidIndexError.
    virtual ResultItem* GetAt(int32_t position);
    // The first item with the id gets the value; with none, (id, value) is appended.
    virtual void Set(int32_t id, double value);
    // Removes every item with the id; the others keep their order.
    virtual void Remove(int32_t id);

    // The item array, for a pricing library that fills the whole set at once.
    std::vector<ResultItem>& Items() { return m_Items; }
    const std::vector<ResultItem>& Items() const { return m_Items; }

private:
    std::vector<ResultItem> m_Items;
};

class TOVIC_API COptionResultSet : public CResultSet
{
public:
    COptionResultSet() {}
    ~COptionResultSet() override {}
};
