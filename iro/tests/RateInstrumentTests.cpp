/*
 * Checks the instrument that supplies an optlet strip with its schedule terms and reset rates.
 * Construction settles the stub dates and refuses dates out of order or a null curve; after that
 * the instrument gives the past fixing or the forward for a reset and answers rate queries from
 * its forecast curve. TTerms holds the curves and the accrual basis, and a test replaces one of
 * these before it calls Make.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include <tovic/BusinessDay.h>
#include <tovic/RateCurve.h>
#include <tovic/TamberError.h>

#include "BlackTestSupport.h"
#include "rates/RateInstrument.h"

using namespace korrint;

namespace {

using blacktest::MakeZeroCurve;

// A serial number rather than a date, so that the tables can write 0 for a date not given.
double D(int y, int m, int d) { return CTamberDate(y, m, d).GetSerial(); }

struct TTerms {
    boost::shared_ptr<IRate> forecast = MakeZeroCurve(CTamberDate(2020, 1, 15), {0.02, 0.025, 0.03, 0.032, 0.035});
    boost::shared_ptr<IRate> fixings = boost::make_shared<CRate>(0.041);
    boost::shared_ptr<IRate> volatility = boost::make_shared<CRate>(0.2);
    IDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(Basis_Act_360);

    // Business days are left unadjusted, so the dates the tests read back are those of the bare
    // schedule.
    CRateInstrument Make(double dated, double first, double penultimate, double maturity,
                         int32_t frequency = Freq_Quarterly) const
    {
        return CRateInstrument(1.0, forecast, fixings, volatility, CTamberDate(dated), CTamberDate(first),
                               CTamberDate(penultimate), CTamberDate(maturity), GetFrequency(frequency), basis,
                               boost::make_shared<CBDC_No_Adjustment>());
    }
};

// A wanted date of 0 means that the instrument reports none, either because the periods are whole
// at that end or because the date given was regular and is dropped.
struct TStubCase {
    const char* name;
    double dated, first, penultimate, maturity;
    int32_t frequency;
    double wantFirst, wantPenultimate;
    bool firstStub, lastStub;
};

TEST(RateInstrument, DerivesTheStubDatesItsScheduleImplies)
{
    // An irregular date fixes the roll dates for the whole schedule. From a first date of 1 March
    // 2020, quarters reach 1 December 2024; the next would pass the maturity of 15 January 2025,
    // so a last stub remains. A penultimate date of 1 December 2024 works the same way backwards
    // to 1 March 2020. In the monthly case five months from 31 January give 30 June, and a sixth
    // would pass 15 July.
    const TStubCase cases[] = {
        {"whole periods", D(2020, 1, 15), 0, 0, D(2025, 1, 15), Freq_Quarterly, 0, 0, false, false},
        {"effective between roll dates", D(2020, 3, 1), 0, 0, D(2025, 1, 15), Freq_Quarterly, D(2020, 4, 15), 0,
         true, false},
        {"a regular first date is dropped", D(2020, 1, 15), D(2020, 4, 15), 0, D(2025, 1, 15), Freq_Quarterly, 0, 0,
         false, false},
        {"a first stub on the schedule stays", D(2020, 3, 1), D(2020, 4, 15), 0, D(2025, 1, 15), Freq_Quarterly,
         D(2020, 4, 15), 0, true, false},
        {"a first date off the schedule gives a last stub", D(2020, 1, 15), D(2020, 3, 1), 0, D(2025, 1, 15),
         Freq_Quarterly, D(2020, 3, 1), D(2024, 12, 1), true, true},
        {"a penultimate date off the schedule gives a first stub", D(2020, 1, 15), 0, D(2024, 12, 1),
         D(2025, 1, 15), Freq_Quarterly, D(2020, 3, 1), D(2024, 12, 1), true, true},
        {"a regular penultimate date is dropped", D(2020, 1, 15), 0, D(2024, 10, 15), D(2025, 1, 15),
         Freq_Quarterly, 0, 0, false, false},
        {"dated on maturity", D(2020, 1, 15), 0, 0, D(2020, 1, 15), Freq_Quarterly, 0, 0, false, false},
        {"a period shorter than one step", D(2020, 3, 1), 0, 0, D(2020, 4, 15), Freq_Quarterly, D(2020, 4, 15), 0,
         true, false},
        // Counted from the first coupon date as the schedule counts its periods: the month
        // ends stay month ends (a chain of single steps would drift to the 29th).
        {"month ends stay month ends", D(2020, 1, 10), D(2020, 1, 31), 0, D(2020, 7, 15), Freq_Monthly,
         D(2020, 1, 31), D(2020, 6, 30), true, true},
    };
    TTerms terms;
    for (const TStubCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CRateInstrument r = terms.Make(c.dated, c.first, c.penultimate, c.maturity, c.frequency);
        EXPECT_EQ(r.GetFirstCouponDate().GetSerial(), c.wantFirst);
        EXPECT_EQ(r.GetPenultimateCouponDate().GetSerial(), c.wantPenultimate);
        EXPECT_EQ(r.HasFirstStub(), c.firstStub);
        EXPECT_EQ(r.HasLastStub(), c.lastStub);
        EXPECT_EQ(r.GetDatedDate().GetSerial(), c.dated);
        EXPECT_EQ(r.GetMaturityDate().GetSerial(), c.maturity);
    }
}

TEST(RateInstrument, RefusesDatesOutOfOrder)
{
    // The bounds on the coupon dates are strict: a first date on the dated date or on maturity is
    // refused, and so is one equal to the penultimate date. Maturity may fall on the dated date,
    // as the stub table shows, but not a day before it.
    struct TCase {
        double dated, first, penultimate, maturity;
        const char* message;
    } const cases[] = {
        {D(2020, 1, 15), 0, 0, D(2020, 1, 14), "Error - the Maturity Date must be greater than the Dated Date"},
        {D(2020, 1, 15), D(2020, 1, 15), 0, D(2025, 1, 15),
         "Error - the First Coupon Date must be between the Dated Date and the Maturity Date"},
        {D(2020, 1, 15), D(2025, 1, 15), 0, D(2025, 1, 15),
         "Error - the First Coupon Date must be between the Dated Date and the Maturity Date"},
        {D(2020, 1, 15), D(2021, 1, 15), D(2021, 1, 15), D(2025, 1, 15),
         "Error - the First Coupon Date must be prior to the Penultimate Coupon Date"},
        {D(2020, 1, 15), 0, D(2025, 1, 15), D(2025, 1, 15),
         "Error - the Penultimate Coupon Date must be between the Dated Date and the Maturity Date"},
        {0, D(2021, 1, 15), 0, D(2025, 1, 15),
         "Error - if the First Coupon Date is specified, the Dated Date must also be specified"},
    };
    TTerms terms;
    for (const TCase& c : cases) {
        try {
            terms.Make(c.dated, c.first, c.penultimate, c.maturity);
            // Reached only if the constructor let the dates through. An exception of another type
            // is not caught here and fails the test as a whole.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const CInvalidParameterError& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
            EXPECT_EQ(e.GetSource(), "RateInstrument");
        }
    }
}

// The dates are valid, so the null volatility is what the constructor objects to, at once and not
// at the first use of the curve.
TEST(RateInstrument, RefusesAMissingCurve)
{
    TTerms terms;
    terms.volatility.reset();
    EXPECT_THROW(terms.Make(D(2020, 1, 15), 0, 0, D(2025, 1, 15)), CNullPointerError);
}

TEST(RateInstrument, AResetOnOrBeforeThePricingDateTakesThePastFixing)
{
    TTerms terms;
    // The two fixings differ and lie exactly on the reset dates asked for, so the rate returned
    // tells which date was looked up, and no interpolation comes into it.
    boost::shared_ptr<CRateCurve> fixings = boost::make_shared<CRateCurve>(CTamberDate(2019, 1, 1));
    fixings->Add(CTamberDate(2020, 1, 13), 0.017);
    fixings->Add(CTamberDate(2020, 4, 13), 0.019);
    terms.fixings = fixings;
    const CRateInstrument r = terms.Make(D(2020, 1, 15), 0, 0, D(2025, 1, 15));
    const CTamberDate end(2020, 7, 15);
    // The boundary: a reset on the pricing date itself already counts as fixed. The next two calls
    // move the pricing date to 1 May, which must not change the fixing found, and then ask for an
    // earlier reset.
    EXPECT_DOUBLE_EQ(r.GetResetRate(CTamberDate(2020, 4, 13), CTamberDate(2020, 4, 13), end), 0.019);
    EXPECT_DOUBLE_EQ(r.GetResetRate(CTamberDate(2020, 5, 1), CTamberDate(2020, 4, 13), end), 0.019);
    EXPECT_DOUBLE_EQ(r.GetResetRate(CTamberDate(2020, 5, 1), CTamberDate(2020, 1, 13), end), 0.017);
}

TEST(RateInstrument, AForwardResetIsTheSimpleRateOfTheAccrualBasis)
{
    TTerms terms;
    const CRateInstrument r = terms.Make(D(2020, 1, 15), 0, 0, D(2025, 1, 15));
    // Act/360: the rate whose fraction days/360 gives the curve's growth over the period.
    const CTamberDate a(2020, 1, 15), b(2021, 4, 13), c(2021, 7, 13);
    const double growth = terms.forecast->DiscountFactor(b) / terms.forecast->DiscountFactor(c);
    // The period from 13 April to 13 July 2021 has 91 days. A growth of 1.0075 over it, for
    // example, would be a rate of 0.0075 * 360 / 91, about 2.97%.
    const double want = (growth - 1.0) * 360.0 / (c.GetSerial() - b.GetSerial());
    EXPECT_NEAR(r.GetResetRate(a, b, c), want, 1e-15);
}

// The simple rate is the growth over the period divided by its fraction, which can't be done when
// the basis counts no days. The instrument then falls back on the forward over actual days / 365,
// scaled by 360/365.
TEST(RateInstrument, APeriodOfNoBasisDaysKeepsTheConvertedForward)
{
    TTerms terms;
    terms.basis = CDaysBasisFactory::GetDaysBasis(Basis_30_360_US);
    const CRateInstrument r = terms.Make(D(2020, 1, 15), 0, 0, D(2025, 1, 15));
    // 30 to 31 March is one calendar day but no 30/360 day.
    const CTamberDate a(2020, 1, 15), b(2021, 3, 30), c(2021, 3, 31);
    // Without a count of 0 the test would go through the ordinary division and prove nothing about
    // the fallback.
    ASSERT_EQ(terms.basis->DaysBetween(b, c), 0.0);
    // One calendar day, so the growth less 1 is multiplied by 365 and not divided further. A
    // growth of 1.00008 would give 0.0292, and 0.0288 after the scaling.
    const double f365 = (terms.forecast->DiscountFactor(b) / terms.forecast->DiscountFactor(c) - 1.0) * 365.0;
    EXPECT_NEAR(r.GetResetRate(a, b, c), f365 * 360.0 / 365.0, 1e-15);
}

TEST(RateInstrument, AnswersAsItsForecastCurveAndShiftsIt)
{
    TTerms terms;
    const CRateInstrument r = terms.Make(D(2020, 1, 15), 0, 0, D(2025, 1, 15));
    const CTamberDate d(2022, 6, 1);
    EXPECT_EQ(r.Rate(d), terms.forecast->Rate(d));
    EXPECT_EQ(r.DiscountFactor(d), terms.forecast->DiscountFactor(d));
    EXPECT_EQ(r.GetInstrumentRate(d), terms.forecast->Rate(d));
    EXPECT_EQ(r.GetCouponRate(), 0.0);
    EXPECT_TRUE(r.GetEqualCoupons());

    // Shifts are in basis points, so 25 adds 0.0025 to the rate. Shift returns a new object and
    // leaves the volatility out of the move.
    const boost::shared_ptr<IRate> shifted = r.Shift(25.0);
    // The result comes back as an IRate but has to be a full rate instrument still, terms
    // included. The plain pointer is good for as long as shifted holds the object.
    const CRateInstrument* moved = dynamic_cast<const CRateInstrument*>(shifted.get());
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(moved->Rate(d) - r.Rate(d), 0.0025, 1e-12);
    EXPECT_EQ(moved->GetVolatility(), r.GetVolatility());
    EXPECT_EQ(r.Rate(d), terms.forecast->Rate(d)); // the original is left as it was

    // ShiftCurve, unlike Shift, changes the object it is called on, so this part works on an
    // instrument of its own.
    CRateInstrument inPlace = terms.Make(D(2020, 1, 15), 0, 0, D(2025, 1, 15));
    const double before = inPlace.Rate(d);
    inPlace.ShiftCurve(10.0);
    EXPECT_NEAR(inPlace.Rate(d) - before, 0.001, 1e-12);
    inPlace.ShiftCurve(-10.0);
    // Exact equality is meant: shifting up and back by the same amount must leave no rounding
    // residue in the rate.
    EXPECT_EQ(inPlace.Rate(d), before);
}

} // namespace
