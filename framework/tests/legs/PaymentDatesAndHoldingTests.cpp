// Short cuts against the general rule they stand for: a coupon's payment date taken
// from its adjusted accrual end when the payment convention moves dates as the
// coupons behaviour's own does, a coupon's holding test read as a comparison of whole
// days when the leg has no ex-dividend offset, and the compounded stretches' day
// counts worked out for the fixed-year actual bases.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <tovic/BusinessDay.h>
#include <tovic/Calendar.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/Interpolation.h>
#include <tovic/Rate.h>
#include <tovic/RateCurve.h>
#include <tovic/ZeroCurve.h>
#include "framework/DealMap.h"
#include "framework/OffsetConventions.h"
#include "framework/RateCalculationMethods.h"
#include "framework/RegularCouponsBehaviour.h"
#include "framework/legs/FRN.h"
#include "framework/legs/LegCalculators.h"
#include "framework/legs/LegFactory.h"

#include "LegTestCurves.h"

namespace {

using namespace legtest;

// Month ends, quarter days and 29 February of every year: dates that roll forward,
// back and across month ends under the modified conventions.
boost::shared_ptr<CDateVector> MonthEndHolidays()
{
    boost::shared_ptr<CDateVector> h(new CDateVector());
    for (int32_t year = 2023; year <= 2036; ++year) {
        for (int32_t month = 1; month <= 12; ++month) {
            h->Add(D(year, month, 15));
            h->Add(CTamberDate(D(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1).GetSerial() - 1.0));
        }
        if (year % 4 == 0)
            h->Add(D(year, 2, 29));
    }
    return h;
}

boost::shared_ptr<IRate> Curve(const CTamberDate& base) { return YearlyZeroCurve(base, 15, 0.02); }

boost::shared_ptr<IRate> Amortising(const CTamberDate& base)
{
    return YearlySteps(base, 2024, 2035, 1000000.0, -50000.0, LastOfFebruary);
}

enum THolidaySet { kNoHolidays, kSameSet, kEqualCopy, kOtherSet };

// ---------------------------------------------------------------------------
// Payment dates.

struct TPaymentCase {
    std::string Name;
    int32_t LegCode;        // the leg's business-day code (payment dates)
    int32_t CouponsCode;    // the coupons behaviour's own code (accrual dates)
    THolidaySet CouponsSet;  // the behaviour's holidays against the leg's
    bool OtherWeekDays;     // the behaviour's convention works Saturdays too
    CTamberDate FirstCoupon;
    CTamberDate Penultimate;
};

void PrintTo(const TPaymentCase& c, std::ostream* os) { *os << c.Name; }

class PaymentDateTest : public ::testing::TestWithParam<TPaymentCase> {};

TEST_P(PaymentDateTest, EachCouponIsPaidOnItsNominalDateMovedByThePaymentConvention)
{
    const TPaymentCase& c = GetParam();
    const CTamberDate value = D(2024, 1, 31);
    const CTamberDate effective = D(2024, 1, 31);
    const CTamberDate maturity = D(2034, 1, 31);
    const boost::shared_ptr<CDateVector> holidays = MonthEndHolidays();
    FRNPtr leg(new CFRN());
    TFloatingLegTerms legTerms =
        BaseFloatingTerms(value, value, effective, maturity, Flat(1000000.0), Curve(value), holidays);
    legTerms.FirstCouponDate = c.FirstCoupon.GetSerial();
    legTerms.PenultimateCouponDate = c.Penultimate.GetSerial();
    legTerms.BuildNow = false;
    legTerms.NotionalPayment = 2;
    legTerms.BusinessDayConvention = Convention(c.LegCode, legTerms.Holidays);
    legTerms.ProjectionCurve = Flat(0.03);
    MakeFloatingLeg(legTerms, leg);

    boost::shared_ptr<CDateVector> couponsHolidays;
    switch (c.CouponsSet) {
    case kNoHolidays: couponsHolidays.reset(new CDateVector()); break;
    case kSameSet: couponsHolidays = holidays; break;
    case kEqualCopy: couponsHolidays.reset(new CDateVector(*holidays)); break;
    case kOtherSet:
        couponsHolidays.reset(new CDateVector());
        couponsHolidays->Add(D(2026, 4, 30));
        break;
    }
    IBusinessDayConventionPtr couponsBdc = GetBDC(c.CouponsCode, couponsHolidays);
    if (c.OtherWeekDays) {
        CWeekDays days = couponsBdc->WeekDays();
        days.Saturday(true);
        static_cast<CBusinessDayConventionBase&>(*couponsBdc).SetWeekDays(days);
    }
    RegularCouponsParameters parameters(false);
    parameters.WithoutInitialRateEvent().WithoutInitialFaceValueEvent().WithBusinessDayConvention(couponsBdc);
    CRegularCouponsBehaviour behaviour(parameters);
    CDealMap map;
    const boost::shared_ptr<IInstrument> instrument = leg;
    behaviour.GenerateEvents(map, instrument, value, value, effective, maturity);

    const IBusinessDayConvention& payment = *leg->GetBusinessDayConvention();
    const IBusinessDayConvention& atMaturity = *leg->GetMaturityBDC();
    const bool lastStub = leg->HasLastStub();
    int32_t coupons = 0;
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it) {
        if (it->second->GetEventType() != EVENT_COUPON)
            continue;
        const CCouponEvent& e = static_cast<const CCouponEvent&>(*it->second);
        const std::string at = "coupon filed on " + std::to_string(it->first.GetWholeSerial());
        // The last stub's final coupon keeps its own rule, outside the regular periods:
        // it accrues to its quasi-coupon date and is filed under its own, maturity.
        if (lastStub && !(e.NominalEventDate.GetSerial() < maturity.GetSerial())) {
            EXPECT_EQ(maturity.GetSerial(), it->first.GetSerial()) << at;
            continue;
        }
        EXPECT_EQ(couponsBdc->GetAdjustedBusinessDay(CTamberDate(it->first.GetSerial())).GetSerial(),
                  e.AccrualEndDate.GetSerial())
            << at;
        const IBusinessDayConvention& rule =
            e.NominalEventDate.GetSerial() >= maturity.GetSerial() ? atMaturity : payment;
        EXPECT_EQ(rule.GetAdjustedBusinessDay(e.NominalEventDate).GetSerial(), e.ActualEventDate.GetSerial()) << at;
        ++coupons;
    }
    EXPECT_GE(coupons, 38);
}

INSTANTIATE_TEST_SUITE_P(
    Conventions, PaymentDateTest,
    ::testing::Values(
        TPaymentCase{"ModifiedFollowingOnTheSameSet", 3, 3, kSameSet, false, kNone, kNone},
        TPaymentCase{"ModifiedFollowingOnAnEqualCopy", 3, 3, kEqualCopy, false, kNone, kNone},
        TPaymentCase{"ModifiedFollowingOnAnotherSet", 3, 3, kOtherSet, false, kNone, kNone},
        TPaymentCase{"ModifiedFollowingOnOtherWeekDays", 3, 3, kSameSet, true, kNone, kNone},
        TPaymentCase{"FollowingOnTheSameSet", 2, 2, kSameSet, false, kNone, kNone},
        TPaymentCase{"FollowingOnNoHolidays", 2, 2, kNoHolidays, false, kNone, kNone},
        TPaymentCase{"PrecedingOnTheSameSet", 4, 4, kSameSet, false, kNone, kNone},
        TPaymentCase{"ModifiedPrecedingOnTheSameSet", 5, 5, kSameSet, false, kNone, kNone},
        TPaymentCase{"EndOfMonthFollowingOnTheSameSet", 6, 6, kSameSet, false, kNone, kNone},
        TPaymentCase{"EndOfMonthModifiedFollowing", 7, 7, kSameSet, false, kNone, kNone},
        TPaymentCase{"EndOfMonthPreceding", 8, 8, kSameSet, false, kNone, kNone},
        TPaymentCase{"UnadjustedOnBoth", 1, 1, kOtherSet, false, kNone, kNone},
        TPaymentCase{"PaidModifiedFollowingAccruedUnadjusted", 3, 1, kSameSet, false, kNone, kNone},
        TPaymentCase{"PaidUnadjustedAccruedModifiedFollowing", 1, 3, kSameSet, false, kNone, kNone},
        TPaymentCase{"PaidFollowingAccruedModifiedFollowing", 2, 3, kSameSet, false, kNone, kNone},
        TPaymentCase{"PaidModifiedFollowingAccruedEndOfMonth", 3, 7, kSameSet, false, kNone, kNone},
        TPaymentCase{"ShortFirstStub", 3, 3, kEqualCopy, false, D(2024, 2, 29), kNone},
        TPaymentCase{"LongFirstStubOnAnotherSet", 3, 3, kOtherSet, false, D(2024, 6, 28), kNone},
        TPaymentCase{"ShortLastStub", 3, 3, kSameSet, false, kNone, D(2033, 11, 30)},
        TPaymentCase{"LongLastStubOnAnotherSet", 2, 2, kOtherSet, false, kNone, D(2033, 8, 31)}),
    [](const ::testing::TestParamInfo<TPaymentCase>& info) { return info.param.Name; });

// ---------------------------------------------------------------------------
// Holding test.

// Takes the convention's own route: calendar days back by nothing, left unadjusted,
// which is the coupon's whole day, as with no offset at all.
OffsetConventionPtr ZeroDaysBack() { return OffsetConventionPtr(new CCalendarDaysOffsetConvention(0)); }

struct THoldingCase {
    std::string Name;
    bool Fixed;
    CTamberDate Settlement;
    double Fraction;  // added to the settlement serial
    bool AmortisingNotional;
    int32_t NotionalPayment;
};

void PrintTo(const THoldingCase& c, std::ostream* os) { *os << c.Name; }

class HoldingTest : public ::testing::TestWithParam<THoldingCase> {};

TEST_P(HoldingTest, NoOffsetValuesAsAZeroDayOffsetToTheBit)
{
    const THoldingCase& c = GetParam();
    const CTamberDate value = D(2024, 2, 27);
    const CTamberDate effective = D(2024, 2, 29);
    const CTamberDate maturity = D(2032, 2, 29);
    const CTamberDate settlement(c.Settlement.GetSerial() + c.Fraction);
    const boost::shared_ptr<IRate> curve = Curve(value);
    const boost::shared_ptr<IRate> notional = c.AmortisingNotional ? Amortising(value) : Flat(1000000.0);
    const boost::shared_ptr<CDateVector> holidays = MonthEndHolidays();

    FRNPtr leg(new CFRN());
    if (c.Fixed)
        {
            TFixedLegTerms legTerms =
                BaseFixedTerms(value, settlement, effective, maturity, notional, curve, holidays);
            legTerms.NotionalPayment = c.NotionalPayment;
            legTerms.BusinessDayConvention = Convention(3, legTerms.Holidays);
            legTerms.CouponRate = Flat(0.045);
            MakeFixedLeg(legTerms, leg);
        }
    else
        {
            TFloatingLegTerms legTerms =
                BaseFloatingTerms(value, settlement, effective, maturity, notional, curve, holidays);
            legTerms.NotionalPayment = c.NotionalPayment;
            legTerms.BusinessDayConvention = Convention(3, legTerms.Holidays);
            MakeFloatingLeg(legTerms, leg);
        }
    if (leg->DealMap.Count() == 0)
        leg->DealMap =
            leg->DealMapFactory.BuildDealMap(value, settlement, leg->GetDatedDate(), leg->GetMaturityDate(), leg);
    const FRNCalculatorPtr calculator = GetValuationCalculator(*leg, value);

    // Directly and through the note.
    auto values = [&](std::vector<double>& out) {
        out.clear();
        if (c.Fixed) {
            const FixedLegCalculatorPtr fixed = RequireFixedLegCalculator(calculator);
            out.push_back(fixed->CalculateDirtyPrice(leg.get(), 0.0, value, settlement));
            const TLegValue v = fixed->ValueLeg(*leg, settlement);
            out.push_back(v.Annuity);
            out.push_back(v.Annuity != 0.0 ? v.PrincipalValue / v.Annuity : 0.0);
        } else {
            out.push_back(
                RequireFloatingLegCalculator(calculator)->CalculateDirtyPrice(leg.get(), 0.0, value, settlement));
        }
        BondPriceResult r;
        leg->Calculate(r, value, settlement, 0.0, 2);
        out.push_back(r.DirtyAmount);
    };
    std::vector<double> general, shortCut;
    leg->SetExDividendConvention(ZeroDaysBack());
    values(general);
    leg->SetExDividendConvention(OffsetConventionPtr(new CNoOffsetConvention()));
    values(shortCut);
    ASSERT_EQ(general.size(), shortCut.size());
    for (std::size_t i = 0; i < general.size(); ++i)
        EXPECT_EQ(general[i], shortCut[i]) << "figure " << i;
    // The direct walk and the note's reading agree too.
    EXPECT_EQ(shortCut.front(), shortCut.back());
}

INSTANTIATE_TEST_SUITE_P(
    Settlements, HoldingTest,
    ::testing::Values(THoldingCase{"FloatingBeforeTheStart", false, D(2024, 2, 27), 0.0, false, 2},
                      THoldingCase{"FloatingOnAPaymentDate", false, D(2025, 5, 29), 0.0, true, 2},
                      THoldingCase{"FloatingLateOnAPaymentDate", false, D(2025, 5, 29), 0.75, true, 3},
                      THoldingCase{"FloatingDayBeforeAPayment", false, D(2025, 5, 28), 0.5, true, 2},
                      THoldingCase{"FloatingMidPeriod", false, D(2027, 12, 31), 0.0, false, 1},
                      THoldingCase{"FloatingLastPeriod", false, D(2032, 1, 15), 0.0, true, 2},
                      THoldingCase{"FixedBeforeTheStart", true, D(2024, 2, 27), 0.0, true, 3},
                      THoldingCase{"FixedOnAPaymentDate", true, D(2026, 2, 27), 0.0, true, 2},
                      THoldingCase{"FixedLateOnAPaymentDate", true, D(2026, 2, 27), 0.9, false, 2},
                      THoldingCase{"FixedLeapDay", true, D(2028, 2, 29), 0.0, true, 2}),
    [](const ::testing::TestParamInfo<THoldingCase>& info) { return info.param.Name; });

// ---------------------------------------------------------------------------
// Stretch day counts.

TEST(StretchBasisTest, GivesEveryBasisItsOwnFiguresToTheBit)
{
    const int32_t bases[] = {Basis_30_360_US,    Basis_30E_360,      Basis_Act_360,      Basis_Act_365F,
                             Basis_Act_Act_ISDA, Basis_Act_Act_ICMA, Basis_Act_365L,     Basis_30E_360_ISDA,
                             Basis_Act_364,      Basis_NL_365,       Basis_30_365,       Basis_NL_360,
                             Basis_Act_Act_AFB};
    struct TPair {
        CTamberDate Start, End;
    };
    const TPair pairs[] = {
        {D(2024, 2, 28), D(2024, 3, 1)},                          // over a leap day
        {D(2023, 2, 28), D(2023, 3, 1)},                          // the same, no leap day
        {D(2024, 1, 31), D(2024, 4, 30)},                         // month ends
        {D(2024, 3, 15), D(2024, 3, 15)},                         // nothing
        {D(2024, 6, 30), D(2024, 3, 31)},                         // reversed
        {CTamberDate(45300.75), CTamberDate(45391.25)},           // parts of days
        {D(2031, 12, 31), D(2032, 2, 29)},                        // into a leap February
    };
    const boost::shared_ptr<IPeriodFrequency> quarterly = GetFrequency(4);
    for (int32_t code : bases) {
        const IDaysBasisPtr basis = CDaysBasisFactory::GetDaysBasis(code);
        const CStretchBasis stretch(*basis);
        for (const TPair& p : pairs) {
            const std::string at = "basis " + std::to_string(code) + ", from " + std::to_string(p.Start.GetSerial());
            EXPECT_EQ(basis->DaysBetween(p.Start, p.End), stretch.DaysBetween(p.Start, p.End)) << at;
            EXPECT_EQ(basis->CouponDaysInYear(p.Start, p.End, *quarterly),
                      stretch.CouponDaysInYear(p.Start, p.End, *quarterly))
                << at;
        }
        // A date out of the calendar fails as it does on the basis.
        const CTamberDate outside(1.0e7);
        EXPECT_THROW(stretch.DaysBetween(D(2024, 1, 1), outside), CInvalidParameterError) << code;
        EXPECT_THROW(stretch.CouponDaysInYear(outside, D(2024, 1, 1), *quarterly), CInvalidParameterError) << code;
        EXPECT_THROW(basis->DaysBetween(D(2024, 1, 1), outside), CInvalidParameterError) << code;
    }
}

} // namespace
