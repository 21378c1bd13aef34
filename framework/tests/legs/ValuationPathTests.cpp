// The leg valuation's one-pass reading of the deal map and the compounded rate's
// skipping of empty stretches, each against the plain walk it replaces: the figures
// must agree to the last bit, on ordinary legs and on maps whose events moved.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include <tovic/Calendar.h>
#include <tovic/Frequency.h>
#include <tovic/Interpolation.h>
#include <tovic/Rate.h>
#include <tovic/RateCurve.h>
#include <tovic/ZeroCurve.h>
#include "framework/RateCalculationMethods.h"
#include "framework/legs/FRN.h"
#include "framework/legs/LegCalculators.h"
#include "framework/legs/LegFactory.h"

#include "LegTestCurves.h"

namespace {

using namespace legtest;


const int32_t kAllBases[] = {Basis_30_360_US,    Basis_30E_360, Basis_Act_360, Basis_Act_365F, Basis_Act_Act_ISDA,
                             Basis_Act_Act_ICMA, Basis_Act_365L, Basis_30E_360_ISDA, Basis_Act_364, Basis_NL_365,
                             Basis_30_365,       Basis_NL_360,  Basis_Act_Act_AFB};

// ---------------------------------------------------------------------------
// Compounded rate.

// The compounded rate as the method walked it before empty stretches were skipped:
// every stretch's year and days are asked for.
double ReferenceCompoundedRate(const CTamberDate& startDate, const CTamberDate& endDate, const CDealMap& map,
                               const IDaysBasis& basis, double& days)
{
    const double start = startDate.GetSerial();
    const double end = endDate.GetSerial();
    const boost::shared_ptr<IPeriodFrequency> frequency = GetFrequency(0);
    const CDealMap extracted = map.ExtractRange(startDate, CTamberDate(static_cast<double>(static_cast<int32_t>(std::trunc(end)) - 1)),
                     EVENT_RATE | EVENT_RATESET, true, true);
    std::vector<ConstDealMapEventPtr> events;
    for (CDealMap::Position it = extracted.Begin(); it != extracted.End(); ++it)
        events.push_back(it->second);
    if (events.empty())
        return 0.0;
    days = 0.0;
    double product = 1.0, fraction = 0.0;
    auto accumulate = [&](double ps, double pe, double y, double rate) {
        const double d = basis.DaysBetween(CTamberDate(ps), CTamberDate(pe));
        if (d > 0.0 && y > 0.0) {
            days += d;
            const double f = d / y;
            fraction += f;
            product *= 1.0 + f * rate;
        }
    };
    auto asSet = [](const CDealMapEvent* e) {
        return e->GetEventType() == EVENT_RATESET ? static_cast<const CRateSetEvent*>(e) : nullptr;
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        const CDealMapEvent& e = *events[i];
        const CRateSetEvent* rs = asSet(&e);
        if (i + 1 < events.size()) {
            const CDealMapEvent* next = events[i + 1].get();
            double ps = rs ? rs->RateStartDate.GetSerial() : e.ActualEventDate.GetSerial();
            double pe = rs ? rs->RateEndDate.GetSerial() : next->ActualEventDate.GetSerial();
            const double y = basis.CouponDaysInYear(CTamberDate(ps), CTamberDate(pe), *frequency);
            const CRateSetEvent* nextSet = asSet(next);
            if (nextSet && nextSet->RateStartDate.GetSerial() < pe)
                pe = nextSet->RateStartDate.GetSerial();
            ps = std::max(ps, start);
            pe = std::min(pe, end);
            if (pe >= start && ps <= end)
                accumulate(ps, pe, y, e.Value);
            continue;
        }
        const double ps = std::max(rs ? rs->RateStartDate.GetSerial() : e.ActualEventDate.GetSerial(), start);
        const double pe = rs ? rs->RateEndDate.GetSerial() : e.ActualEventDate.GetSerial();
        if (!(ps > end || pe < start))
            accumulate(ps, end, basis.CouponDaysInYear(CTamberDate(ps), endDate, *frequency), e.Value);
    }
    return fraction > 0.0 ? (product - 1.0) / fraction : 0.0;
}

DealMapEventPtr RateSet(const CTamberDate& filed, const CTamberDate& start, const CTamberDate& end, double rate,
                        bool isVirtual = false)
{
    boost::shared_ptr<CRateSetEvent> e(new CRateSetEvent());
    e->NominalEventDate = filed;
    e->ActualEventDate = start;
    e->RateStartDate = start;
    e->RateEndDate = end;
    e->ResetDate = start.AddDays(-2);
    e->Value = rate;
    e->Virtual = isVirtual;
    return e;
}

DealMapEventPtr PlainRate(const CTamberDate& date, double rate)
{
    boost::shared_ptr<CRateEvent> e(new CRateEvent(date, date, rate));
    e->NominalEventDate = date;
    e->ActualEventDate = date;
    return e;
}

// Maps a leg's rate reading meets: back-to-back quarterly sets around a leap year
// and month ends, sets with a gap and an overlap, plain rates among sets with a
// virtual set to skip, and no events at all.
std::vector<CDealMap> RateMaps()
{
    std::vector<CDealMap> maps(6);
    const CTamberDate quarters[] = {D(2023, 11, 30), D(2024, 2, 29), D(2024, 5, 31), D(2024, 8, 31),
                                    D(2024, 11, 30), D(2025, 2, 28), D(2025, 5, 31)};
    for (std::size_t i = 0; i + 1 < sizeof(quarters) / sizeof(quarters[0]); ++i)
        maps[0].Insert(RateSet(quarters[i], quarters[i], quarters[i + 1], 0.03 + 0.001 * i));
    maps[1].Insert(RateSet(D(2024, 1, 31), D(2024, 1, 31), D(2024, 3, 15), 0.041));
    maps[1].Insert(RateSet(D(2024, 4, 2), D(2024, 4, 2), D(2024, 7, 31), 0.043));    // after a gap
    maps[1].Insert(RateSet(D(2024, 6, 28), D(2024, 6, 28), D(2024, 10, 31), 0.047));  // overlapping
    maps[2].Insert(PlainRate(D(2024, 1, 1), 0.02));
    maps[2].Insert(RateSet(D(2024, 2, 29), D(2024, 2, 29), D(2024, 5, 29), 0.025));
    maps[2].Insert(RateSet(D(2024, 4, 15), D(2024, 4, 15), D(2024, 7, 15), 0.09, true));
    maps[2].Insert(PlainRate(D(2024, 5, 29), 0.027));
    maps[2].Insert(PlainRate(D(2024, 12, 31), 0.031));
    // Sets filed under one date keep their filing order; a virtual one among them.
    maps[4].Insert(RateSet(D(2024, 2, 29), D(2024, 2, 29), D(2024, 5, 31), 0.032));
    maps[4].Insert(RateSet(D(2024, 2, 29), D(2024, 3, 15), D(2024, 6, 14), 0.036));
    maps[4].Insert(RateSet(D(2024, 2, 29), D(2024, 3, 31), D(2024, 6, 30), 0.05, true));
    maps[4].Insert(RateSet(D(2024, 5, 31), D(2024, 5, 31), D(2024, 8, 30), 0.034));
    // Sets filed under other dates than their rates start on, one of them past its
    // neighbour.
    for (std::size_t i = 0; i + 1 < sizeof(quarters) / sizeof(quarters[0]); ++i)
        maps[5].Insert(RateSet(quarters[i].AddDays(i == 0 ? 100 : 3), quarters[i], quarters[i + 1], 0.02 + 0.002 * i));
    return maps;
}

TEST(CompoundedRateTest, EqualDatesCountNoDaysOnAnyBasis)
{
    // Why a stretch that starts where it ends may be skipped.
    const CTamberDate dates[] = {D(2024, 2, 28), D(2024, 2, 29), D(2023, 2, 28), D(2024, 1, 31), D(2024, 3, 31),
                                 D(2024, 12, 31), D(2025, 1, 1), D(2024, 4, 30), D(1999, 12, 31)};
    for (int32_t code : kAllBases) {
        const boost::shared_ptr<IDaysBasis> basis = CDaysBasisFactory::GetDaysBasis(code);
        for (const CTamberDate& d : dates)
            EXPECT_EQ(0.0, basis->DaysBetween(d, d)) << "basis " << code << " on " << d.GetWholeSerial();
    }
}

TEST(CompoundedRateTest, AgreesToTheBitWithTheWalkOverEveryStretch)
{
    struct TPeriod {
        CTamberDate Start, End;
    };
    const TPeriod periods[] = {
        {D(2024, 2, 29), D(2024, 5, 31)},   // starts where a set starts and the last one ends
        {D(2024, 3, 1), D(2024, 5, 30)},    // inside sets
        {D(2024, 1, 15), D(2024, 12, 15)},  // many stretches, a gap and an overlap
        {D(2024, 5, 31), D(2024, 5, 31)},   // empty period
        {D(2024, 5, 31), D(2024, 6, 1)},    // one day
        {D(2023, 1, 31), D(2023, 4, 30)},   // before every event
        {D(2026, 1, 31), D(2026, 4, 30)},   // after every event
        {D(2024, 8, 31), D(2025, 2, 28)},   // month ends across a year end
        {D(2024, 7, 15), D(2024, 7, 31)},   // short stub
        {D(2024, 3, 14), D(2024, 7, 1)},    // one day of a set, then a gap
        {D(2024, 7, 30), D(2024, 10, 31)},  // one day of the overlapped set
    };
    const CCompoundedRateCalculationMethod method;
    const std::vector<CDealMap> maps = RateMaps();
    for (std::size_t m = 0; m < maps.size(); ++m)
        for (int32_t code : kAllBases) {
            const boost::shared_ptr<IDaysBasis> basis = CDaysBasisFactory::GetDaysBasis(code);
            for (const TPeriod& p : periods) {
                const double unset = -1.0;
                double days = unset, expectedDays = unset;
                const double rate = method.CalculateRate(p.Start, p.End, maps[m], basis, days);
                const double expected = ReferenceCompoundedRate(p.Start, p.End, maps[m], *basis, expectedDays);
                EXPECT_EQ(expected, rate) << "map " << m << ", basis " << code << ", from " << p.Start.GetWholeSerial();
                EXPECT_EQ(expectedDays, days) << "map " << m << ", basis " << code << ", from "
                                              << p.Start.GetWholeSerial();
                // On the map as a build leaves it, frozen.
                CDealMap frozen = maps[m];
                frozen.Freeze();
                double frozenDays = unset;
                EXPECT_EQ(expected, method.CalculateRate(p.Start, p.End, frozen, basis, frozenDays))
                    << "frozen, map " << m << ", basis " << code << ", from " << p.Start.GetWholeSerial();
                EXPECT_EQ(expectedDays, frozenDays)
                    << "frozen, map " << m << ", basis " << code << ", from " << p.Start.GetWholeSerial();
            }
        }
}

// ---------------------------------------------------------------------------
// Leg valuation.

struct TReferenceValue {
    double Sum = 0.0;
    double Annuity = 0.0;
    double PrincipalValue = 0.0;
    int32_t ZeroRateCoupons = 0;
};

CTamberDate DayAfter(const CTamberDate& d)
{
    return CTamberDate(static_cast<double>(static_cast<int32_t>(std::trunc(d.GetSerial())) + 1));
}

// The valuation as it read the map before the one-pass reading: a copy of the
// coupons and a search for the face value in force at each payment.
TReferenceValue ReferenceValue(CFRN& leg, const IRate& curve, bool initialExchange, const CTamberDate& s)
{
    TReferenceValue v;
    const CTamberDate after = DayAfter(s);
    // The face value goes out on the dated date as the leg's convention adjusts it.
    const CTamberDate dated = leg.GetBusinessDayConvention()->GetAdjustedBusinessDay(leg.GetDatedDate());
    const CDealMap coupons = leg.DealMap.ExtractActualRange(after, CTamberDate(2.0 * leg.GetMaturityDate().GetSerial()),
                                   EVENT_COUPON, false, false);
    double F = leg.GetFaceValue();
    bool notional = false;
    const CDealMap inForce = leg.DealMap.ExtractRange(after, after, EVENT_FACEVALUE, true, true);
    if (inForce.Count() > 0) {
        F = inForce.Begin()->second->Value;
        notional = static_cast<const CFaceValueEvent*>(inForce.Begin()->second.get())->Notional;
    }
    if (initialExchange && !notional && s.GetWholeSerial() < dated.GetWholeSerial()) {
        const double d0 = curve.DiscountFactor(s, dated);
        v.Sum = -F * d0 * 1.0;
        v.PrincipalValue = -F * d0;
    }
    for (CDealMap::Position it = coupons.Begin(); it != coupons.End(); ++it) {
        const CCouponEvent* coupon = static_cast<const CCouponEvent*>(it->second.get());
        const double D = curve.DiscountFactor(s, coupon->ActualEventDate);
        const double X = 1.0;
        double amount = 0.0;
        if (!coupon->Virtual) {
            if (leg.GetExDividendConvention()->IsBeforeOffsetDate(s, coupon->ActualEventDate))
                amount = coupon->Value;
            if (coupon->RateUsed != 0.0)
                v.Annuity += X * amount * D / coupon->RateUsed;
            else
                ++v.ZeroRateCoupons;
            CDealMap::Position fvPos =
                leg.DealMap.FindPreviousActual(EVENT_FACEVALUE, DayAfter(coupon->ActualEventDate));
            if (fvPos != leg.DealMap.End()) {
                const CFaceValueEvent* fv = static_cast<const CFaceValueEvent*>(fvPos->second.get());
                if (fv->Value != F) {
                    if (!fv->Notional) {
                        amount += F - fv->Value;
                        v.PrincipalValue += (F - fv->Value) * X * D;
                    }
                    F = fv->Value;
                }
            }
        }
        v.Sum += X * amount * D;
    }
    return v;
}

boost::shared_ptr<IRate> Curve(const CTamberDate& base) { return YearlyZeroCurve(base, 12, 0.02); }

// A notional stepping down every year on 15 March, read as the step in force.
boost::shared_ptr<IRate> Amortising(const CTamberDate& base)
{
    return YearlySteps(base, 2024, 2031, 1000000.0, -100000.0, FifteenthOfMarch);
}

struct TLegCase {
    std::string Name;
    bool Fixed;
    CTamberDate Settlement;
    CTamberDate FirstCoupon;  // 0: none
    bool AmortisingNotional;
    int32_t NotionalPayment;
    bool Holidays;  // a holiday on every 15 March, with modified following dates
    double CouponRate;
};

// A copy of an event of a leg's map, to be changed and filed in another.
DealMapEventPtr CopyOf(const CDealMapEvent& e)
{
    if (const CCouponEvent* c = qvfw::EventAs<CCouponEvent>(&e))
        return DealMapEventPtr(new CCouponEvent(*c));
    if (const CFaceValueEvent* f = qvfw::EventAs<CFaceValueEvent>(&e))
        return DealMapEventPtr(new CFaceValueEvent(*f));
    if (e.GetEventType() == EVENT_RATESET)
        return DealMapEventPtr(new CRateSetEvent(static_cast<const CRateSetEvent&>(e)));
    return DealMapEventPtr(new CRateEvent(static_cast<const CRateEvent&>(e)));
}

// The map laid again with events whose dates no longer follow its order: first only
// actual dates (a face value's earlier than its neighbour's, coupons paid before the
// ones before them), then also one coupon filed away from where its neighbours put it.
void MoveEvents(CDealMap& map, int32_t stage)
{
    if (stage == 0)
        return;
    CDealMap moved;
    std::vector<CDealMapEvent*> faceValues, coupons;
    std::vector<DealMapEventPtr> events;
    for (CDealMap::Position it = map.Begin(); it != map.End(); ++it) {
        events.push_back(CopyOf(*it->second));
        if (it->second->GetEventType() == EVENT_FACEVALUE)
            faceValues.push_back(events.back().get());
        if (it->second->GetEventType() == EVENT_COUPON && !it->second->Virtual)
            coupons.push_back(events.back().get());
    }
    ASSERT_GE(faceValues.size(), 4u);
    ASSERT_GE(coupons.size(), 12u);
    // Stage 2 starts from the map stage 1 left.
    if (stage == 1) {
        faceValues[3]->ActualEventDate = faceValues[1]->ActualEventDate.AddDays(-3);
        coupons[2]->ActualEventDate = coupons[1]->ActualEventDate.AddDays(-1);
        // Paid years early, under an earlier notional step.
        coupons[11]->ActualEventDate = coupons[3]->ActualEventDate.AddDays(-1);
    }
    if (stage == 2)
        coupons[3]->NominalEventDate = coupons[3]->NominalEventDate.AddDays(40);
    for (DealMapEventPtr& e : events)
        moved.File(std::move(e));
    moved.Freeze();
    map = moved;
}

void PrintTo(const TLegCase& c, std::ostream* os) { *os << c.Name; }

class LegValuationTest : public ::testing::TestWithParam<TLegCase> {};

TEST_P(LegValuationTest, AgreesToTheBitWithTheCopyAndSearchReading)
{
    const TLegCase& c = GetParam();
    const CTamberDate value = D(2024, 3, 13);
    const CTamberDate effective = D(2024, 3, 15);
    const CTamberDate maturity = D(2030, 3, 15);
    const boost::shared_ptr<IRate> curve = Curve(value);
    const boost::shared_ptr<IRate> notional = c.AmortisingNotional ? Amortising(value) : Flat(1000000.0);
    boost::shared_ptr<CDateVector> holidays(new CDateVector());
    if (c.Holidays)
        for (int32_t year = 2024; year <= 2031; ++year)
            holidays->Add(D(year, 3, 15));
    const int32_t businessDay = c.Holidays ? 3 : 1;
    const double first = c.FirstCoupon.GetSerial();

    FRNPtr leg(new CFRN());
    if (c.Fixed)
        {
            TFixedLegTerms legTerms =
                BaseFixedTerms(value, c.Settlement, effective, maturity, notional, curve, holidays);
            legTerms.FirstCouponDate = first;
            legTerms.NotionalPayment = c.NotionalPayment;
            legTerms.BusinessDayConvention = Convention(businessDay, legTerms.Holidays);
            legTerms.CouponRate = Flat(c.CouponRate);
            MakeFixedLeg(legTerms, leg);
        }
    else
        {
            TFloatingLegTerms legTerms =
                BaseFloatingTerms(value, c.Settlement, effective, maturity, notional, curve, holidays);
            legTerms.FirstCouponDate = first;
            legTerms.NotionalPayment = c.NotionalPayment;
            legTerms.BusinessDayConvention = Convention(businessDay, legTerms.Holidays);
            MakeFloatingLeg(legTerms, leg);
        }
    if (leg->DealMap.Count() == 0)
        leg->DealMap = leg->DealMapFactory.BuildDealMap(value, c.Settlement, leg->GetDatedDate(),
                                                        leg->GetMaturityDate(), leg);
    const bool initialExchange = NotionalPaymentFlags(c.NotionalPayment).InitialExchange;
    const FRNCalculatorPtr calculator = GetValuationCalculator(*leg, value);

    for (int32_t stage : {0, 1, 2}) {
        SCOPED_TRACE(stage == 0 ? "as built" : stage == 1 ? "actual dates moved" : "also filed elsewhere");
        MoveEvents(leg->DealMap, stage);
        const TReferenceValue expected = ReferenceValue(*leg, *curve, initialExchange, c.Settlement);
        if (c.Fixed) {
            const FixedLegCalculatorPtr fixed = RequireFixedLegCalculator(calculator);
            EXPECT_EQ(expected.Sum, fixed->CalculateDirtyPrice(leg.get(), 0.0, value, c.Settlement));
            const TLegValue v = fixed->ValueLeg(*leg, c.Settlement);
            EXPECT_EQ(expected.Sum, v.Value);
            EXPECT_EQ(expected.ZeroRateCoupons, v.ZeroRateCoupons);
            if (expected.ZeroRateCoupons == 0) {
                EXPECT_EQ(expected.Annuity, v.Annuity);
                EXPECT_EQ(expected.PrincipalValue, v.PrincipalValue);
            }
        } else {
            EXPECT_EQ(expected.Sum, RequireFloatingLegCalculator(calculator)
                                        ->CalculateDirtyPrice(leg.get(), 0.0, value, c.Settlement));
        }
        // Through the note.
        BondPriceResult r;
        leg->Calculate(r, value, c.Settlement, 0.0, 2);
        EXPECT_EQ(expected.Sum, r.DirtyAmount);
    }
}

// A note's map laid again event by event has no plan: the note calculator then walks the
// coupons and finds each face value in force as it goes. Its prices, an amortising
// note's principal falls included, agree to the bit with the planned reading, on the
// curve and on the iterative chain.
TEST(NoteValuationTest, AMapWithoutAPlanIsPricedAsThePlannedOne)
{
    const CTamberDate value = D(2024, 3, 13);
    const boost::shared_ptr<IRate> curve = Curve(value);
    const boost::shared_ptr<CDateVector> holidays(new CDateVector());
    FRNPtr note(new CFRN());
    TFloatingLegTerms terms =
        BaseFloatingTerms(value, value, D(2024, 3, 15), D(2030, 3, 15), Amortising(value), curve, holidays);
    terms.NotionalPayment = 2;
    MakeFloatingLeg(terms, note);
    ASSERT_NE(note->DealMap.Plan(), nullptr);
    const CTamberDate settlements[] = {value, D(2025, 8, 20), D(2027, 3, 14)};
    const double margins[] = {0.0, 0.0025};
    const auto prices = [&] {
        std::vector<double> p;
        for (bool iterative : {false, true}) {
            CFRNIterativeCalculator calculator(curve, iterative);
            for (const CTamberDate& s : settlements)
                for (double margin : margins)
                    p.push_back(calculator.CalculateDirtyPrice(note.get(), margin, value, s));
        }
        return p;
    };
    const std::vector<double> planned = prices();

    CDealMap unplanned;
    for (CDealMap::Position it = note->DealMap.Begin(); it != note->DealMap.End(); ++it)
        unplanned.File(CopyOf(*it->second));
    unplanned.Freeze();
    ASSERT_EQ(unplanned.Plan(), nullptr);
    const CDealMap built = note->DealMap;
    note->DealMap = unplanned;
    const std::vector<double> walked = prices();
    note->DealMap = built;

    ASSERT_EQ(walked.size(), planned.size());
    for (size_t i = 0; i < planned.size(); ++i) {
        EXPECT_TRUE(std::isfinite(planned[i])) << i;
        EXPECT_TRUE(SameBits(planned[i], walked[i])) << i << ": " << planned[i] << " planned, " << walked[i];
    }
    // The principal falls are paid: the settlement before the 2025 step values a fall the
    // later one has no more.
    EXPECT_GT(planned[0], planned[2]);
}

const CTamberDate kNone(0.0);

INSTANTIATE_TEST_SUITE_P(
    Legs, LegValuationTest,
    ::testing::Values(
        TLegCase{"FloatingFlat", false, D(2024, 3, 13), kNone, false, 2, false, 0.0},
        TLegCase{"FloatingAmortisingPaid", false, D(2024, 3, 13), kNone, true, 2, false, 0.0},
        TLegCase{"FloatingAmortisingWithExchange", false, D(2024, 3, 13), kNone, true, 3, false, 0.0},
        TLegCase{"FloatingAmortisingNotPaid", false, D(2024, 3, 13), kNone, true, 1, false, 0.0},
        TLegCase{"FloatingMidPeriodHolidays", false, D(2025, 8, 20), kNone, true, 2, true, 0.0},
        TLegCase{"FloatingOnAPaymentDate", false, D(2026, 3, 16), kNone, true, 3, true, 0.0},
        TLegCase{"FloatingDayBeforeAStep", false, D(2027, 3, 14), kNone, true, 2, false, 0.0},
        TLegCase{"FloatingShortFirstStub", false, D(2024, 3, 13), D(2024, 5, 31), true, 2, false, 0.0},
        TLegCase{"FixedFlat", true, D(2024, 3, 13), kNone, false, 2, false, 0.045},
        TLegCase{"FixedAmortisingWithExchange", true, D(2024, 3, 13), kNone, true, 3, true, 0.045},
        TLegCase{"FixedAmortisingMidPeriod", true, D(2027, 2, 28), kNone, true, 2, false, 0.045},
        TLegCase{"FixedZeroRate", true, D(2024, 3, 13), kNone, true, 2, false, 0.0},
        TLegCase{"FixedLongFirstStub", true, D(2024, 3, 13), D(2024, 11, 29), true, 2, true, 0.045}),
    [](const ::testing::TestParamInfo<TLegCase>& info) { return info.param.Name; });

} // namespace
