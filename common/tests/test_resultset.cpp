#include <gtest/gtest.h>

#include "tovic/ResultSet.h"

namespace
{
TEST(ResultSet, NewSetIsEmpty)
{
    COptionResultSet set;
    EXPECT_EQ(set.Count(), 0);
    EXPECT_FALSE(set.Contains(0));
    EXPECT_THROW(set.Get(0), CNotInCollectionError);
    EXPECT_THROW(set.GetAt(0), CInvalidIndexError);
    set.Remove(3);  // nothing to remove
    EXPECT_EQ(set.Count(), 0);
}

TEST(ResultSet, SetReplacesTheFirstMatch)
{
    CResultSet set;
    set.Set(1, 2.5);
    set.Set(1, 3.0);
    ASSERT_EQ(set.Count(), 1);
    EXPECT_EQ(set.GetAt(0)->ResultId, 1);
    EXPECT_EQ(set.GetAt(0)->Value, 3.0);
}

class DuplicateIds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A pricing library may fill the array directly, duplicates included.
        set.Items() = {{0, 10.0}, {1, 20.0}, {0, 30.0}};
    }
    COptionResultSet set;
};

TEST_F(DuplicateIds, LookupsTakeTheFirst)
{
    EXPECT_EQ(set.Get(0), 10.0);
    set.Set(0, 11.0);
    EXPECT_EQ(set.GetAt(0)->Value, 11.0);
    EXPECT_EQ(set.GetAt(2)->Value, 30.0);
}

TEST_F(DuplicateIds, RemoveTakesEveryMatchAndKeepsOrder)
{
    set.Set(5, 50.0);
    set.Remove(0);
    ASSERT_EQ(set.Count(), 2);
    EXPECT_EQ(set.GetAt(0)->ResultId, 1);
    EXPECT_EQ(set.GetAt(1)->ResultId, 5);
    EXPECT_FALSE(set.Contains(0));
}

TEST_F(DuplicateIds, PositionsOutOfRange)
{
    EXPECT_THROW(set.GetAt(set.Count()), CInvalidIndexError);
    EXPECT_THROW(set.GetAt(-1), CInvalidIndexError);
    try
    {
        set.GetAt(3);
    }
    catch (const CTamberError& e)
    {
        EXPECT_EQ(e.GetSource(), "ResultSet");
        EXPECT_EQ(e.GetCode(), 11);
    }
}

TEST(ResultSet, WorksThroughTheInterface)
{
    IResultSet* set = new COptionResultSet();
    static_cast<CResultSet*>(set)->Set(18, 4.2);
    EXPECT_TRUE(set->Contains(18));
    EXPECT_EQ(set->Get(18), 4.2);
    delete set;
}
}  // namespace
