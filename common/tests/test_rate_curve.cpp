// CRateCurve: dated values, their interpolation and extrapolation, the best-fit end
// extrapolation and its binding to the curve, shifts and errors.
#include <gtest/gtest.h>

#include <cmath>

#include <boost/weak_ptr.hpp>

#include "tovic/RateCurve.h"
#include "tovic/TamberError.h"

namespace {

typedef boost::shared_ptr<IInterpolationMethod> Method;

const double kBase = 40000.0;
CTamberDate Day(double d) { return CTamberDate(kBase + d); }

boost::shared_ptr<CRateCurve> MakeCurve(const Method& interpolation)
{
    boost::shared_ptr<CRateCurve> curve(new CRateCurve(CTamberDate(kBase), interpolation));
    curve->Add(Day(100), 0.02);
    curve->Add(Day(200), 0.04);
    curve->Add(Day(400), 0.03);
    return curve;
}

TEST(RateCurve, LinearBetweenPointsAndFlatBeyondByDefault)
{
    const boost::shared_ptr<CRateCurve> curve = MakeCurve(Method(new CLinearInterpolation));
    EXPECT_NEAR(curve->Rate(Day(150)), 0.03, 1e-16);
    EXPECT_NEAR(curve->Rate(Day(300)), 0.035, 1e-16);
    EXPECT_NEAR(curve->Rate(Day(150.5)), 0.0301, 1e-16);  // fractions of a day count
    EXPECT_EQ(curve->Rate(Day(200)), 0.04);
    EXPECT_EQ(curve->Rate(Day(0)), 0.02);
    EXPECT_EQ(curve->Rate(Day(900)), 0.03);
}

TEST(RateCurve, ExtrapolationsApplyOutsideTheDates)
{
    const boost::shared_ptr<CRateCurve> curve = MakeCurve(Method(new CLinearInterpolation));
    curve->SetStartExtrapolation(Method(new CLinearInterpolation));
    curve->SetEndExtrapolation(Method(new CLinearInterpolation));
    EXPECT_NEAR(curve->Rate(Day(50)), 0.01, 1e-16);    // the 100->200 line continued back
    EXPECT_NEAR(curve->Rate(Day(600)), 0.02, 1e-16);   // the 200->400 line continued on
}

TEST(RateCurve, StepScheduleOfAnExerciseCurve)
{
    // Before the first date the first strike, between dates the earlier one, after the
    // last date the last one.
    boost::shared_ptr<CRateCurve> curve(new CRateCurve(CTamberDate(kBase)));
    curve->SetStartExtrapolation(Method(new CNextItemInterpolation));
    curve->SetInterpolation(Method(new CPreviousItemInterpolation));
    curve->SetEndExtrapolation(Method(new CPreviousItemInterpolation));
    curve->Add(Day(100), 101.0);
    curve->Add(Day(200), 102.0);
    curve->Add(Day(300), 103.0);
    const double days[] = {0, 100, 150, 199, 200, 250, 300, 500};
    const double strikes[] = {101, 101, 101, 101, 102, 102, 103, 103};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(curve->Rate(Day(days[i])), strikes[i]) << days[i];
}

TEST(RateCurve, NoInterpolationAnswersOnlyOnItsDates)
{
    const boost::shared_ptr<CRateCurve> dividends = MakeCurve(Method(new CNoInterpolation));
    EXPECT_EQ(dividends->Rate(Day(200)), 0.04);
    EXPECT_EQ(dividends->Rate(Day(150)), 0.0);
    EXPECT_EQ(dividends->Rate(Day(50)), 0.0);
    EXPECT_EQ(dividends->Rate(Day(500)), 0.0);
}

TEST(RateCurve, DiscountsWithItsCompounding)
{
    // Continuous on actual/365: DF(d) = exp(-r(d) * d/365); tolerance 1e-15.
    boost::shared_ptr<CRateCurve> curve(new CRateCurve(
        CTamberDate(kBase), Method(new CLinearInterpolation), GetFrequency(Freq_Continuous),
        CDaysBasisFactory::GetDaysBasis(Basis_Act_365F)));
    curve->Add(Day(100), 0.02);
    curve->Add(Day(200), 0.04);
    EXPECT_NEAR(curve->DiscountFactor(Day(150)), std::exp(-0.03 * 150.0 / 365.0), 1e-15);
    EXPECT_EQ(curve->DiscountFactor(CTamberDate(kBase)), 1.0);
    const double chained = curve->DiscountFactor(Day(50), Day(120)) * curve->DiscountFactor(Day(120), Day(180));
    EXPECT_NEAR(curve->DiscountFactor(Day(50), Day(180)), chained, 1e-14);
    // Annual on actual/365 restated continuously over the period: ln(1 + r).
    const boost::shared_ptr<CRateCurve> annual = MakeCurve(Method(new CLinearInterpolation));
    EXPECT_NEAR(annual->Rate(Day(150), GetFrequency(Freq_Continuous),
                             CDaysBasisFactory::GetDaysBasis(Basis_Act_365F)),
                std::log(1.03), 1e-15);
}

TEST(RateCurve, RefusesBadInput)
{
    CRateCurve curve{CTamberDate(kBase)};
    EXPECT_THROW(curve.Rate(Day(1)), CInvalidParameterError);
    EXPECT_THROW(curve.FirstDate(), CCollectionEmptyError);
    curve.Add(Day(10), 0.01);
    EXPECT_THROW(curve.Add(Day(10), 0.02), CInvalidParameterError);
    EXPECT_THROW(curve.Add(Day(5), 0.02), CInvalidParameterError);
    EXPECT_THROW(curve.Add(Day(20), std::nan("")), CInvalidParameterError);
    EXPECT_THROW(curve.GetValue(1), CInvalidIndexError);
    EXPECT_THROW(curve.SetInterpolation(Method()), CInvalidParameterError);
    EXPECT_EQ(curve.Count(), 1);
}

TEST(RateCurve, ShiftIsAnIndependentCopyAndShiftCurveRestores)
{
    const boost::shared_ptr<CRateCurve> curve = MakeCurve(Method(new CLinearInterpolation));
    const boost::shared_ptr<CRateCurve> up =
        boost::dynamic_pointer_cast<CRateCurve>(curve->Shift(100.0));
    ASSERT_TRUE(up);
    EXPECT_NEAR(up->Rate(Day(150)), 0.04, 1e-16);
    EXPECT_EQ(curve->Rate(Day(200)), 0.04);
    curve->ShiftCurve(5.0);
    EXPECT_NEAR(up->Rate(Day(200)), 0.05, 1e-16);
    curve->ShiftCurve(-5.0);
    for (double d : {0.0, 100.0, 150.0, 200.0, 333.0, 400.0, 900.0})
        EXPECT_NEAR(curve->Rate(Day(d)), MakeCurve(Method(new CLinearInterpolation))->Rate(Day(d)), 1e-15);
}

class BestFitCurve : public ::testing::Test {
protected:
    // Values 0.02, 0.04, 0.03 at days 100, 200, 400: mean day 233.33, mean value 0.03,
    // Sxx = 46666.67, Sxy = 1, slope = 3/140000 a day.
    static boost::shared_ptr<CRateCurve> Make()
    {
        boost::shared_ptr<CRateCurve> curve = MakeCurve(Method(new CLinearInterpolation));
        curve->SetEndExtrapolation(Method(new BestFitInterpolationMethod(curve)));
        return curve;
    }
    static double Line(double day) { return 0.03 + 3.0 / 140000.0 * (day - 700.0 / 3.0); }
};

TEST_F(BestFitCurve, ExtrapolatesTheLeastSquaresLine)
{
    const boost::shared_ptr<CRateCurve> curve = Make();
    EXPECT_NEAR(curve->Rate(Day(500)), Line(500.0), 1e-15);
    EXPECT_NEAR(curve->Rate(Day(1000)), Line(1000.0), 1e-15);
    EXPECT_NEAR(curve->Rate(Day(300)), 0.035, 1e-16);  // inside: still linear
    // A shifted copy fits its own shifted values.
    const boost::shared_ptr<IRate> up = curve->Shift(10.0);
    EXPECT_NEAR(up->Rate(Day(1000)), Line(1000.0) + 0.001, 1e-15);
}

TEST_F(BestFitCurve, CurveDiesWithItsLastOwner)
{
    boost::weak_ptr<CRateCurve> watch;
    boost::shared_ptr<IInterpolationMethod> method;
    {
        const boost::shared_ptr<CRateCurve> curve = Make();
        watch = curve;
        method = curve->GetEndExtrapolation();
        EXPECT_TRUE(boost::dynamic_pointer_cast<BestFitInterpolationMethod>(method)->GetCurve());
        EXPECT_NEAR(curve->Rate(Day(600)), Line(600.0), 1e-15);
        const boost::shared_ptr<IRate> copy = curve->Shift(1.0);  // copies share the method
    }
    // The end extrapolation referred back to the curve; the curve is gone all the same.
    EXPECT_TRUE(watch.expired());
    const boost::shared_ptr<BestFitInterpolationMethod> bestFit =
        boost::dynamic_pointer_cast<BestFitInterpolationMethod>(method);
    ASSERT_TRUE(bestFit);
    EXPECT_FALSE(bestFit->GetCurve());
    // The method outliving its curve still answers from the points it is given.
    EXPECT_NEAR(bestFit->Interpolate({1.0, 2.0}, {1.0, 2.0}, 3.0), 3.0, 1e-15);
}

}  // namespace
