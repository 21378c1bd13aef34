// One built bond and one built floating leg, each valued from two threads at once on two
// different curves, many times: every figure must be the one a single thread gets. Run
// under ThreadSanitizer as well (scripts/setup test), which must report no race: the
// built instruments, their maps, plans and calculators are only read by a valuation.
// Each thread has curves of its own: a zero curve remembers the discount factors it
// gave, so one curve object is not valued from two threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>
#include <tovic/Rate.h>
#include "framework/Bond.h"
#include "framework/RegularCouponsBehaviour.h"
#include "framework/legs/FRN.h"
#include "framework/legs/FRNCalculators.h"
#include "framework/legs/LegFactory.h"
#include "framework/legs/LegValuation.h"

#include "LegTestCurves.h"
#include "qvtest/ThreadSharing.h"

namespace {

using namespace legtest;

using qvtest::ExpectSameFiguresFromTwoThreads;
using qvtest::TFigures;

// A five-year semi-annual bond with a short first coupon, Act/Act ICMA, priced by the
// compound-yield calculators.
BondPtr BuiltBond()
{
    BondPtr bond(new CBond());
    bond->SetCouponFrequency(IPeriodFrequencyPtr(new CSemiAnnualFrequency()));
    bond->SetCompoundingFrequency(IPeriodFrequencyPtr(new CSemiAnnualFrequency()));
    bond->SetAccrualBasis(CDaysBasisFactory::GetDaysBasis(Basis_Act_Act_ICMA));
    bond->SetCouponBasis(CDaysBasisFactory::GetDaysBasis(Basis_Act_Act_ICMA));
    bond->SetYieldBasis(CDaysBasisFactory::GetDaysBasis(Basis_Act_Act_ICMA));
    bond->SetCouponRate(0.045);
    bond->SetFaceValue(100.0);
    bond->SetDates(D(2024, 2, 10), D(2024, 6, 15), kNone, D(2029, 6, 15));
    bond->DealMapFactory.AddBehaviour(boost::shared_ptr<IDealMapBehaviour>(
        new CRegularCouponsBehaviour(RegularCouponsParameters(false))));
    const CTamberDate settle = D(2024, 3, 1);
    bond->DealMap = bond->DealMapFactory.BuildDealMap(settle, settle, settle, bond->GetMaturityDate(), bond);
    return bond;
}

TFigures PriceRecord(CBond& bond, const CTamberDate& settle, double input, int32_t mode)
{
    BondPriceResult r;
    bond.Calculate(r, settle, settle, input, mode);
    return {r.CleanPrice, r.DirtyPrice, r.AccruedInterest, r.Yield, r.FirstDerivative, r.SecondDerivative,
            r.MacaulayDuration, r.ModifiedDuration, r.Convexity, r.PVBP};
}

TEST(ThreadSharing, OneBuiltBondPricedFromTwoThreads)
{
    const BondPtr bond = BuiltBond();
    const CTamberDate settle = D(2024, 3, 1);
    // Two yields on the bond's own calculators, then two prices back to their yields.
    ExpectSameFiguresFromTwoThreads([&] { return PriceRecord(*bond, settle, 0.041, 2); },
                                    [&] { return PriceRecord(*bond, settle, 0.057, 2); });
    ExpectSameFiguresFromTwoThreads([&] { return PriceRecord(*bond, settle, 99.25, 0); },
                                    [&] { return PriceRecord(*bond, settle, 103.5, 0); });
}

TEST(ThreadSharing, OneBuiltBondValuedOnTwoCurvesFromTwoThreads)
{
    // The bond as a note of fixed coupons, valued by a curve calculator of each thread's
    // own curve: the bond is shared, its calculators are not needed.
    FRNPtr note(new CFRN());
    note->SetCouponFrequency(IPeriodFrequencyPtr(new CSemiAnnualFrequency()));
    note->SetCompoundingFrequency(IPeriodFrequencyPtr(new CSemiAnnualFrequency()));
    note->SetAccrualBasis(CDaysBasisFactory::GetDaysBasis(Basis_30_360_US));
    note->SetYieldBasis(CDaysBasisFactory::GetDaysBasis(Basis_30_360_US));
    note->SetCouponRate(0.05);
    note->SetFaceValue(100.0);
    note->SetDates(D(2024, 1, 15), kNone, kNone, D(2034, 1, 15));
    RegularCouponsParameters parameters(false);
    parameters.WithoutInitialRateEvent().WithoutInitialFaceValueEvent();
    note->DealMapFactory.AddBehaviour(boost::shared_ptr<IDealMapBehaviour>(new CRegularCouponsBehaviour(parameters)));
    const CTamberDate value = D(2024, 5, 2);
    note->DealMap = note->DealMapFactory.BuildDealMap(value, value, note->GetDatedDate(), note->GetMaturityDate(), note);
    const auto valuer = [&](double level) {
        return [&, level] {
            CFRNIterativeCalculator calculator(YearlyZeroCurve(value, 12, level), false);
            return TFigures{calculator.CalculateDirtyPrice(note.get(), 0.0, value, value),
                            calculator.CalculateDirtyPrice(note.get(), 0.0025, value, value)};
        };
    };
    ExpectSameFiguresFromTwoThreads(valuer(0.031), valuer(0.047));
}

TEST(ThreadSharing, OneBuiltFloatingLegValuedOnTwoCurvesFromTwoThreads)
{
    // Quarterly, Act/360, reset two business days early, amortising, past fixings: the
    // rate sets are fixed again and the coupons worked out from the plan on each market.
    const CTamberDate value = D(2025, 8, 20);
    const boost::shared_ptr<CDateVector> holidays(new CDateVector());
    holidays->Add(D(2025, 12, 15));
    holidays->Add(D(2026, 3, 16));
    TFloatingLegTerms terms =
        BaseFloatingTerms(value, value, D(2023, 3, 15), D(2031, 3, 15),
                          YearlySteps(value, 2024, 2031, 1000000.0, -90000.0, FifteenthOfMarch),
                          YearlyZeroCurve(value, 12, 0.025), holidays);
    terms.BusinessDayConvention = Convention(3, holidays);
    const FRNPtr leg(new CFRN());
    MakeFloatingLeg(terms, leg);
    ASSERT_TRUE(CLegValuation::CanRevalue(*leg));
    const boost::shared_ptr<IRate> past = Flat(0.031);
    const auto valuer = [&](double level) {
        return [&, level] {
            const boost::shared_ptr<IRate> curve = YearlyZeroCurve(value, 12, level);
            const boost::shared_ptr<IRate> margin = Flat(0.0015);
            TValuationContext market;
            market.DiscountCurve = curve.get();
            market.ProjectionCurve = curve.get();
            market.PastRates = past.get();
            market.CouponMargin = margin.get();
            const CLegValuation valuation(*leg, market, value, value, true);
            TFigures figures = {valuation.Value().Value, valuation.Value().Annuity, valuation.Value().PrincipalValue};
            for (size_t at = 0; at < valuation.Size(); ++at) {
                figures.push_back(valuation[at].Value);
                figures.push_back(valuation[at].PresentValue);
            }
            return figures;
        };
    };
    ExpectSameFiguresFromTwoThreads(valuer(0.022), valuer(0.036));
}

TEST(ThreadSharing, DatesFirstSplitFromTwoThreadsAtOnce)
{
    // Dates never split before, read from two threads at once: each thread may fill a
    // date's calendar fields, and every reader gets the date's own.
    std::vector<CTamberDate> dates;
    for (int32_t k = 0; k < 4000; ++k)
        dates.emplace_back(static_cast<double>(36526 + 7 * k));
    std::vector<CTamberDate> expected;
    for (const CTamberDate& d : dates)
        expected.emplace_back(CTamberDate(d.GetSerial()).GetYear(), CTamberDate(d.GetSerial()).GetMonth(),
                              CTamberDate(d.GetSerial()).GetDay());
    std::atomic<int> wrong(0);
    std::atomic<bool> go(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&] {
            while (!go.load())
                std::this_thread::yield();
            for (size_t i = 0; i < dates.size(); ++i)
                if (dates[i].GetYear() != expected[i].GetYear() || dates[i].GetMonth() != expected[i].GetMonth() ||
                    dates[i].GetDay() != expected[i].GetDay() || dates[i].GetSerial() != expected[i].GetSerial())
                    ++wrong;
        });
    go.store(true);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
