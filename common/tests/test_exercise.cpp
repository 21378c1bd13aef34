#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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
// SetStrike: every date's strike becomes the one given, on each style; the dates the
// style may be exercised on stay; a clone taken before keeps its own strikes; a strike
// that is not finite is refused and changes nothing.
TEST(ExerciseStyle, SetStrikeReplacesEveryDatesStrike)
{
    boost::shared_ptr<CRateCurve> dates(new CRateCurve(CTamberDate(0.0)));
    dates->Add(D(2013, 6, 1), 102.0);
    dates->Add(D(2013, 12, 1), 101.0);
    struct Case
    {
        const char* name;
        IExerciseStylePtr style;
        double before;  // the strike on 1 June 2013 before the change
    };
    const std::vector<Case> cases = {
        {"European", IExerciseStylePtr(new CEuropeanExercise(D(2013, 1, 1), D(2013, 12, 1), 101.0)), 101.0},
        {"American", IExerciseStylePtr(new CAmericanExercise(D(2013, 1, 1), D(2013, 12, 31),
                                                             boost::shared_ptr<IRate>(new CRate(100.0)))), 100.0},
        {"Bermudan", IExerciseStylePtr(new CBermudanExercise(D(2013, 1, 1), D(2013, 12, 31), dates)), 102.0},
    };
    const CTamberDate probes[] = {D(2013, 1, 1), D(2013, 6, 1), D(2013, 7, 1), D(2013, 12, 1)};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const IExerciseStylePtr before = c.style->Clone();
        std::vector<bool> exercisable;
        for (const CTamberDate& d : probes)
            exercisable.push_back(c.style->CanExercise(d));
        c.style->SetStrike(97.5);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(c.style->getStrike(probes[i]), 97.5) << probes[i].GetWholeSerial();
            EXPECT_EQ(c.style->CanExercise(probes[i]), exercisable[i]);
        }
        EXPECT_EQ(before->getStrike(D(2013, 6, 1)), c.before);
        for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        {
            EXPECT_THROW(c.style->SetStrike(bad), CInvalidParameterError);
            EXPECT_EQ(c.style->getStrike(D(2013, 6, 1)), 97.5);
        }
    }
    // The Bermudan dates, as given, after the change.
    CBermudanExercise b(D(2013, 1, 1), D(2013, 12, 31), dates);
    b.SetStrike(99.0);
    ASSERT_EQ(b.GetDateCount(), 2);
    EXPECT_EQ(b.GetDates()[0].first.GetWholeSerial(), D(2013, 6, 1).GetWholeSerial());
    EXPECT_EQ(b.GetDates()[1].second, 99.0);
}
}  // namespace
