#include <gtest/gtest.h>

#include "tovic/ExerciseStyle.h"
#include "tovic/Rate.h"
#include "tovic/RateCurve.h"

namespace
{
CTamberDate D(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d); }

TEST(ExerciseStyle, EuropeanOnlyAtExpiry)
{
    CEuropeanExercise e(D(2013, 1, 1), D(2014, 1, 1), 101.0);
    EXPECT_EQ(e.getExerciseType(), 2);
    EXPECT_TRUE(e.CanExercise(D(2014, 1, 1)));
    EXPECT_TRUE(e.CanExercise(CTamberDate(D(2014, 1, 1).GetSerial() + 0.5)));
    EXPECT_FALSE(e.CanExercise(D(2013, 12, 31)));
    EXPECT_EQ(e.getStrike(D(2013, 6, 1)), 101.0);
    IExerciseStylePtr c = e.Clone();
    c->SetExpiryDate(D(2015, 1, 1));
    EXPECT_TRUE(e.CanExercise(D(2014, 1, 1)));  // the clone is independent
    EXPECT_TRUE(c->CanExercise(D(2015, 1, 1)));
}

TEST(ExerciseStyle, AmericanBetweenStartAndExpiryOutsideLockouts)
{
    CAmericanExercise a(D(2013, 1, 1), D(2013, 12, 31), boost::shared_ptr<IRate>(new CRate(100.0)));
    a.AddLockout(D(2013, 1, 1), D(2013, 3, 31));
    EXPECT_EQ(a.getExerciseType(), 0);
    EXPECT_FALSE(a.CanExercise(D(2012, 12, 31)));
    EXPECT_FALSE(a.CanExercise(D(2013, 3, 31)));
    EXPECT_TRUE(a.CanExercise(D(2013, 4, 1)));
    EXPECT_TRUE(a.CanExercise(D(2013, 12, 31)));
    EXPECT_FALSE(a.CanExercise(D(2014, 1, 1)));
    EXPECT_EQ(a.getStrike(D(2013, 6, 1)), 100.0);
    EXPECT_THROW(a.AddLockout(D(2013, 5, 1), D(2013, 4, 1)), CInvalidParameterError);
    EXPECT_THROW(CAmericanExercise(D(2013, 1, 1), D(2014, 1, 1), boost::shared_ptr<IRate>()),
                 CInvalidParameterError);
}

TEST(ExerciseStyle, BermudanOnItsOwnDates)
{
    boost::shared_ptr<CRateCurve> dates(new CRateCurve(CTamberDate(0.0)));
    dates->Add(D(2013, 6, 1), 102.0);
    dates->Add(D(2013, 12, 1), 101.0);
    dates->Add(D(2014, 6, 1), 100.0);
    CBermudanExercise b(D(2013, 1, 1), D(2013, 12, 31), dates);
    EXPECT_EQ(b.getExerciseType(), 1);
    EXPECT_EQ(b.GetDateCount(), 3);
    EXPECT_TRUE(b.CanExercise(D(2013, 6, 1)));
    EXPECT_TRUE(b.CanExercise(D(2013, 12, 1)));
    EXPECT_FALSE(b.CanExercise(D(2013, 6, 2)));
    EXPECT_FALSE(b.CanExercise(D(2014, 6, 1)));  // after expiry
    EXPECT_EQ(b.getStrike(D(2013, 12, 1)), 101.0);
    EXPECT_EQ(b.getStrike(D(2013, 7, 1)), 102.0);
    EXPECT_EQ(b.getStrike(D(2013, 1, 1)), 102.0);
    EXPECT_EQ(b.Clone()->getExerciseType(), 1);
}
}  // namespace
