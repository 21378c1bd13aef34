#include <gtest/gtest.h>

#include <vector>

#include <tovic/TamberError.h>

#include "core/Results.h"

using namespace korrint;

namespace {

CResultSet SetOf(const std::vector<ResultItem>& items)
{
    CResultSet set;
    set.Items() = items;
    return set;
}

TEST(ResultItemBuffer, AllocHoldsOneEntryMoreThanItsCountAndReplacesTheOldArray)
{
    CResultItemBufferOwner owner;
    owner.Alloc(3);
    ASSERT_NE(owner.Get()->Items, nullptr);
    EXPECT_EQ(owner.Get()->Count, 3);
    // The extra entry is addressable (ASan reports an overrun otherwise).
    for (int i = 0; i <= 3; ++i) {
        EXPECT_EQ(owner[i].ResultId, 0);
        EXPECT_EQ(owner[i].Value, 0.0);
    }
    owner.Alloc(10); // the first array is released (the sanitizer build reports a leak otherwise)
    EXPECT_EQ(owner.Get()->Count, 10);
    owner.Get()->Items[10].Value = 1.0;
}

TEST(ResultItemBuffer, NegativeCountIsRefusedAndTheBufferKept)
{
    CResultItemBufferOwner owner(2);
    ResultItem* before = owner.Get()->Items;
    EXPECT_THROW(owner.Alloc(-1), CInvalidParameterError);
    EXPECT_EQ(owner.Get()->Items, before);
    EXPECT_EQ(owner.Get()->Count, 2);
}

struct TWriteCase {
    const char* name;
    int32_t count; // the buffer's count
    size_t results; // results offered
    int32_t written; // entries the writer may fill
};

TEST(ResultItemBuffer, WritesNoMoreThanTheCountAndLeavesTheRestAlone)
{
    const std::vector<ResultItem> results = {{0, 1.5}, {1, -2.0}, {2, 3.25}, {4, 0.5}, {5, 7.0}};
    const TWriteCase cases[] = {
        {"count below results", 2, 5, 2}, {"count equals results", 5, 5, 5}, {"count above results", 7, 3, 3},
        {"count zero", 0, 5, 0},          {"no results", 4, 0, 0},
    };
    for (const TWriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        CResultItemBufferOwner owner(c.count);
        for (int32_t i = 0; i <= c.count; ++i)
            owner.Get()->Items[i] = ResultItem {-9, -9.0};
        const CResultSet set = SetOf(std::vector<ResultItem>(results.begin(), results.begin() + c.results));
        EXPECT_EQ(WriteResultItems(owner.Get(), set), c.written);
        for (int32_t i = 0; i <= c.count; ++i) {
            if (i < c.written) {
                EXPECT_EQ(owner[i].ResultId, results[i].ResultId);
                EXPECT_EQ(owner[i].Value, results[i].Value);
            } else {
                EXPECT_EQ(owner[i].ResultId, -9) << i;
                EXPECT_EQ(owner[i].Value, -9.0) << i;
            }
        }
        EXPECT_EQ(owner.Get()->Count, c.count);
    }
}

TEST(ResultItemBuffer, OneResultGoesToEntryZeroOnlyWhenThereIsRoom)
{
    CResultItemBufferOwner one(1);
    EXPECT_EQ(WriteResultItem(one.Get(), 17, 101.25), 1);
    EXPECT_EQ(one[0].ResultId, 17);
    EXPECT_EQ(one[0].Value, 101.25);
    ResultItem spare {3, 3.0};
    ResultItemBuffer none {&spare, 0};
    EXPECT_EQ(WriteResultItem(&none, 17, 101.25), 0);
    EXPECT_EQ(spare.ResultId, 3);
}

TEST(ResultItemBuffer, NullStorageIsRefused)
{
    const CResultSet set = SetOf({{0, 1.0}});
    ResultItemBuffer nullArray {nullptr, 2};
    ResultItemBuffer emptyArray {nullptr, 0};
    EXPECT_THROW(WriteResultItems(nullptr, set), CNullPointerError);
    EXPECT_THROW(WriteResultItems(&nullArray, set), CNullPointerError);
    EXPECT_THROW(WriteResultItem(&nullArray, 0, 1.0), CNullPointerError);
    EXPECT_EQ(WriteResultItems(&emptyArray, set), 0);
}

TEST(ResultSets, ReplacingDropsTheEarlierEntriesAndKeepsTheSourceOrder)
{
    CResultSet target = SetOf({{9, 9.0}, {0, -1.0}, {8, 8.0}});
    const CResultSet source = SetOf({{0, 1.0}, {1, 2.0}, {0, 3.0}});
    ReplaceResults(target, source);
    ASSERT_EQ(target.Count(), 3);
    EXPECT_FALSE(target.Contains(9));
    EXPECT_EQ(target.GetAt(2)->Value, 3.0);
    EXPECT_EQ(target.Get(0), 1.0); // the first item with the id
    ReplaceResults(target, target);
    EXPECT_EQ(target.Count(), 3);
}

TEST(ResultSets, AnOptionResultSetCopiesAnySetEntryByEntry)
{
    const CResultSet source = SetOf({{13, 99.5}, {14, 101.0}, {13, 1.0}});
    boost::shared_ptr<COptionResultSet> copy = MakeOptionResultSet(source);
    ASSERT_EQ(copy->Count(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(copy->GetAt(i)->ResultId, source.Items()[i].ResultId);
        EXPECT_EQ(copy->GetAt(i)->Value, source.Items()[i].Value);
    }
}

} // namespace
