// The flat rate CRate and the rate list CRateList.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tovic/Rate.h"
#include "tovic/RateList.h"
#include "tovic/TamberError.h"
#include "tovic/ZeroCurve.h"

namespace {

IPeriodFrequencyPtr Freq(int32_t code) { return GetFrequency(code); }
IDaysBasisPtr Act365() { return CDaysBasisFactory::GetDaysBasis(Basis_Act_365F); }
IDaysBasisPtr Act360() { return CDaysBasisFactory::GetDaysBasis(Basis_Act_360); }

const CTamberDate kStart(40000.0);

// Discount factors of a flat 5% over 730 actual days, by the textbook growth formulas
// (t = 730/365 = 2 years on actual/365, 730/360 on actual/360). Tolerance 1e-15.
struct TDiscountCase {
    const char* name;
    int32_t frequency;
    bool act360;
    double expected;
};

const TDiscountCase kDiscountCases[] = {
    {"annual act/365: 1.05^-2", Freq_Annual, false, 1.0 / 1.1025},
    {"semi-annual: 1.025^-4", Freq_SemiAnnual, false, std::pow(1.025, -4.0)},
    {"quarterly: 1.0125^-8", Freq_Quarterly, false, std::pow(1.0125, -8.0)},
    {"continuous: e^-0.1", Freq_Continuous, false, std::exp(-0.1)},
    {"term (simple): 1/1.1", Freq_Term, false, 1.0 / 1.1},
    {"annual act/360: 1.05^-(730/360)", Freq_Annual, true, std::pow(1.05, -730.0 / 360.0)},
};

TEST(Rate, DiscountFactorMatchesTheCompoundingFormula)
{
    for (const TDiscountCase& c : kDiscountCases)
    {
        SCOPED_TRACE(c.name);
        const CRate rate(0.05, Freq(c.frequency), c.act360 ? Act360() : Act365());
        EXPECT_NEAR(rate.DiscountFactor(kStart, kStart.AddDays(730)), c.expected, 1e-15);
        // Backwards the factor is the inverse.
        EXPECT_NEAR(rate.DiscountFactor(kStart.AddDays(730), kStart), 1.0 / c.expected, 1e-14);
    }
}

TEST(Rate, DefaultIsAnnualActual365)
{
    const CRate rate(0.05);
    EXPECT_EQ(rate.Rate(kStart), 0.05);
    EXPECT_NEAR(rate.DiscountFactor(kStart, kStart.AddDays(365)), 1.0 / 1.05, 1e-15);
    EXPECT_EQ(rate.GetCompoundingFrequency()->GetFrequency(), Freq_Annual);
    EXPECT_EQ(rate.GetDaysBasis()->GetBasis(), Basis_Act_365F);
}

TEST(Rate, RestatesCompounding)
{
    const CRate annual(0.05);
    // Annual 5% is ln(1.05) continuously, 2(sqrt(1.05) - 1) semi-annually.
    EXPECT_NEAR(annual.Rate(CTamberDate(0.0), Freq(Freq_Continuous), Act365()), std::log(1.05), 1e-15);
    EXPECT_NEAR(annual.Rate(kStart, Freq(Freq_SemiAnnual), Act365()), 2.0 * (std::sqrt(1.05) - 1.0),
                1e-15);
    const CRate continuous(0.05, Freq(Freq_Continuous), Act365());
    EXPECT_NEAR(continuous.Rate(kStart, Freq(Freq_Annual), Act365()), std::exp(0.05) - 1.0, 1e-15);
    // Same frequency and basis: unchanged.
    EXPECT_NEAR(annual.Rate(kStart, Freq(Freq_Annual), Act365()), 0.05, 1e-16);
}

TEST(Rate, ForwardRateIsTheSimpleRateOverThePeriod)
{
    const CRate rate(0.05);
    const CTamberDate s = kStart.AddDays(100), e = kStart.AddDays(282);
    // F = ((1.05)^(182/365) - 1) * 360 / 182
    const double expected = (std::pow(1.05, 182.0 / 365.0) - 1.0) * 360.0 / 182.0;
    EXPECT_NEAR(rate.ForwardRate(s, e, 360.0), expected, 1e-15);
    EXPECT_NEAR(rate.ForwardRate(kStart, s, e, 360.0), expected, 1e-15);
    // The caller's own day count: 180 days of a 360-day year.
    EXPECT_NEAR(rate.ForwardRate(kStart, s, e, 180.0, 360.0),
                (std::pow(1.05, 182.0 / 365.0) - 1.0) * 2.0, 1e-15);
}

TEST(Rate, BadInputsGiveErrorsNotNumbers)
{
    const CRate rate(0.05);
    EXPECT_THROW(rate.DiscountFactor(kStart), CInvalidParameterError);  // no base date
    EXPECT_THROW(rate.ForwardRate(kStart, kStart, 365.0), CInvalidParameterError);
    EXPECT_THROW(rate.ForwardRate(kStart, kStart.AddDays(10), 0.0), CInvalidParameterError);
    EXPECT_THROW(CRate(std::nan("")), CInvalidParameterError);
    EXPECT_THROW(CRate(0.05, IPeriodFrequencyPtr(), Act365()), CInvalidParameterError);
    // A rate of -150% compounded annually has no discount factor.
    EXPECT_THROW(CRate(-1.5).DiscountFactor(kStart, kStart.AddDays(365)), CInvalidParameterError);
}

// One floor for every compounded rate: with n periods a year, 1 + r/n must be positive.
// The flat rate's discount factors, its restated rates and the zero curve's rows all
// draw the line at the same place; continuous rates have none.
TEST(Rate, OneFloorForEveryCompoundedRate)
{
    const struct
    {
        double rate, periods;
        bool clears;
    } table[] = {
        {-0.999999, 1, true}, {-1.0, 1, false},  {-1.5, 1, false},   {-1.999, 2, true}, {-2.0, 2, false},
        {-3.0, 2, false},     {-11.9, 12, true}, {-12.0, 12, false}, {-50.0, 0, true},  {0.05, 1, true},
        {std::nan(""), 1, false}, {INFINITY, 0, false}, {-1e300, 1, false},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(std::to_string(row.rate) + " x" + std::to_string(row.periods));
        EXPECT_EQ(row.clears, IsAboveRateFloor(row.rate, row.periods));
        if (row.clears)
            continue;
        try
        {
            CheckRateFloor(row.rate, row.periods, "test");
            ADD_FAILURE() << "accepted";
        }
        catch (const CInvalidParameterError& e)
        {
            EXPECT_EQ(0u, e.GetMessage().find("Error - the rate ")) << e.GetMessage();
            EXPECT_LT(e.GetMessage().size(), 100u) << e.GetMessage();
        }
    }
    // The annual flat rate and the zero curve refuse exactly the same rates.
    for (double r : {-0.999999, -1.0, -1.0000001, -7.0})
    {
        const bool flatRefuses = [&] {
            try
            {
                CRate(r).DiscountFactor(kStart, kStart.AddDays(365));
                CRate(r).Rate(kStart, Freq(Freq_Continuous), Act365());
                return false;
            }
            catch (const CInvalidParameterError&)
            {
                return true;
            }
        }();
        const bool curveRefuses = [&] {
            try
            {
                CZeroCurve(kStart).Add(CZeroCurveRow(10, r, true));
                return false;
            }
            catch (const CZeroCurveError&)
            {
                return true;
            }
        }();
        EXPECT_EQ(!IsAboveRateFloor(r, 1.0), flatRefuses) << r;
        EXPECT_EQ(flatRefuses, curveRefuses) << r;
    }
    // Continuously compounded, any finite rate grows: e^(-5 t).
    EXPECT_NEAR(CRate(-5.0, Freq(Freq_Continuous), Act365()).DiscountFactor(kStart, kStart.AddDays(365)),
                std::exp(5.0), 1e-9);
    // The message shows the number short, whatever its size.
    try
    {
        CRate(-1e300).DiscountFactor(kStart, kStart.AddDays(365));
        ADD_FAILURE();
    }
    catch (const CInvalidParameterError& e)
    {
        EXPECT_EQ("Error - the rate -1e+300 is impossible: compounded once a year it must be above -1 (-100%)",
                  e.GetMessage());
    }
}

TEST(Rate, ShiftMakesAnIndependentShiftedCopy)
{
    CRate rate(0.05, Freq(Freq_SemiAnnual), Act360());
    const boost::shared_ptr<IRate> up = rate.Shift(25.0);
    const boost::shared_ptr<CRate> upRate = boost::dynamic_pointer_cast<CRate>(up);
    ASSERT_TRUE(upRate);
    EXPECT_NEAR(up->Rate(kStart), 0.0525, 1e-16);
    EXPECT_EQ(upRate->GetCompoundingFrequency()->GetFrequency(), Freq_SemiAnnual);
    EXPECT_EQ(rate.Rate(kStart), 0.05);
    rate.ShiftCurve(-100.0);  // moving the source leaves the copy alone
    EXPECT_NEAR(up->Rate(kStart), 0.0525, 1e-16);
}

TEST(Rate, ShiftCurveUpThenDownRestores)
{
    CRate rate(0.0437);
    for (double x : {1.0, 0.37, 10.0, 100.0, 1e-3})
    {
        rate.ShiftCurve(x);
        EXPECT_NEAR(rate.Rate(kStart), 0.0437 + x * 1e-4, 1e-15);
        rate.ShiftCurve(-x);
        EXPECT_NEAR(rate.Rate(kStart), 0.0437, 1e-15);
    }
}

TEST(RateList, AnswersByIndex)
{
    CRateList list;
    EXPECT_THROW(list.GetAt(0), CCollectionEmptyError);
    list.AddToEnd(100.0);
    list.AddToEnd(90.0);
    list.AddToEnd(80.0);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetAt(0), 100.0);
    EXPECT_EQ(list[2], 80.0);
    EXPECT_THROW(list.GetAt(3), CInvalidIndexError);
    EXPECT_THROW(list.GetAt(-1), CInvalidIndexError);
    EXPECT_THROW(list.AddToEnd(std::nan("")), CInvalidParameterError);
}

TEST(RateList, OneValueAnswersEveryIndex)
{
    const CRateList list(0.05);
    EXPECT_EQ(list.GetAt(0), 0.05);
    EXPECT_EQ(list.GetAt(17), 0.05);
    EXPECT_THROW(list.GetAt(-1), CInvalidIndexError);
}

}  // namespace
