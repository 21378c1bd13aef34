// The floating, payment-to-payment and knock-out coupon-amount calculators, and
// the fixed leg's annuity at a coupon rate of 0.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <tovic/Frequency.h>
#include <tovic/Rate.h>
#include <tovic/TamberError.h>
#include "framework/Bond.h"
#include "framework/legs/FRN.h"
#include "framework/legs/FloatingCouponAmountCalculators.h"
#include "framework/legs/LegFactory.h"
#include "framework/legs/LegValuation.h"

#include "LegTestCurves.h"

void PrintTo(const CTamberDate& d, std::ostream* os);

namespace {

using legtest::D;
using legtest::Flat;
using legtest::SwapFrequency;
using legtest::Basis;
int32_t Days(const CTamberDate& a, const CTamberDate& b) { return b.GetWholeSerial() - a.GetWholeSerial(); }

const double kFace = 1000000.0;
const double kIndex = 0.05;
const double kMargin = 0.002;

// Answers kIndex for every period and records the period it was asked about and
// which form was used; the five-argument form covers the basis's days.
class CProbeMethod : public IRateCalculationMethod {
public:
    double CalculateRate(const CTamberDate& start, const CTamberDate& end, const CDealMap&) const override
    {
        Record(start, end, false);
        return Rate;
    }
    double CalculateRate(const CTamberDate& start, const CTamberDate& end, const CDealMap&,
                         const boost::shared_ptr<IDaysBasis>& basis, double& days) const override
    {
        Record(start, end, true);
        days = basis->DaysBetween(start, end);
        return Rate;
    }
    double Rate = kIndex;
    mutable CTamberDate Start, End;
    mutable bool FiveArguments = false;

private:
    void Record(const CTamberDate& s, const CTamberDate& e, bool five) const
    {
        Start = s;
        End = e;
        FiveArguments = five;
    }
};

boost::shared_ptr<CCouponEvent> Coupon(const CTamberDate& accrualStart, const CTamberDate& accrualEnd,
                                       const CTamberDate& nominal, const CTamberDate& actual, double value,
                                       bool isVirtual)
{
    boost::shared_ptr<CCouponEvent> e(new CCouponEvent(accrualStart, nominal));
    e->AccrualStartDate = accrualStart;
    e->AccrualEndDate = accrualEnd;
    e->NominalEventDate = nominal;
    e->ActualEventDate = actual;
    e->Value = value;
    e->Virtual = isVirtual;
    return e;
}

// Semi-annual note, dated 14 Feb 2020 with a short first coupon to 15 Jul 2020,
// penultimate coupon 15 Jul 2021, maturity 15 Apr 2022; coupon basis Act/365F,
// reset basis Act/360, margin 0.2%. The map holds one coupon per regular date, a
// virtual one before the first coupon date and one after the penultimate date,
// and a fall of the face value to 600,000 on 15 Oct 2020.
class FloatingCouponTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        note.reset(new CFRN());
        note->SetCouponFrequency(IPeriodFrequencyPtr(new CSemiAnnualFrequency()));
        note->SetCouponBasis(CDaysBasisFactory::GetDaysBasis(Basis_Act_365F));
        note->SetResetBasis(CDaysBasisFactory::GetDaysBasis(Basis_Act_360));
        note->SetCouponMargin(Flat(kMargin));
        note->SetFaceValue(kFace);
        note->SetEqualCoupons(false);
        note->SetDates(D(2020, 2, 14), D(2020, 7, 15), D(2021, 7, 15), D(2022, 4, 15));
        ASSERT_EQ(note->GetFirstCouponDate().GetWholeSerial(), D(2020, 7, 15).GetWholeSerial());
        ASSERT_EQ(note->GetPenultimateCouponDate().GetWholeSerial(), D(2021, 7, 15).GetWholeSerial());

        // The quasi-coupon periods of the long stubs carry their own rates; a long first
        // stub's earliest part accrues from 1 September 2019.
        boost::shared_ptr<CCouponEvent> earliest =
            Coupon(D(2019, 7, 15), D(2020, 1, 15), D(2020, 1, 15), D(2020, 1, 15), 1000.0, true);
        earliest->RateUsed = 0.04;
        earliest->StubStartDate = D(2019, 9, 1);
        map.Insert(earliest);
        first = Coupon(D(2020, 1, 15), D(2020, 7, 15), D(2020, 7, 15), D(2020, 7, 16), 2000.0, false);
        first->StartDate = D(2020, 2, 14);
        first->RateUsed = 0.06;
        map.Insert(first);
        regular = Coupon(D(2020, 7, 15), D(2021, 1, 15), D(2021, 1, 15), D(2021, 1, 18), 3000.0, false);
        map.Insert(regular);
        map.Insert(Coupon(D(2021, 1, 15), D(2021, 7, 15), D(2021, 7, 15), D(2021, 7, 15), 4000.0, false));
        boost::shared_ptr<CCouponEvent> quasiLast =
            Coupon(D(2021, 7, 15), D(2022, 1, 15), D(2022, 1, 15), D(2022, 1, 15), 700.0, true);
        quasiLast->RateUsed = 0.045;
        map.Insert(quasiLast);
        last = Coupon(D(2022, 1, 15), D(2022, 7, 15), D(2022, 4, 15), D(2022, 4, 19), 900.0, false);
        last->StartDate = D(2021, 7, 15);
        map.Insert(last);
        shortLast = Coupon(D(2021, 7, 15), D(2022, 1, 15), D(2022, 4, 15), D(2022, 4, 19), 0.0, false);
        shortLast->StartDate = D(2021, 7, 15);
        boost::shared_ptr<CFaceValueEvent> fall(new CFaceValueEvent(D(2020, 10, 15), D(2020, 10, 15), 600000.0));
        map.Insert(fall);
    }

public:
    FRNPtr note;
    CDealMap map;
    boost::shared_ptr<CCouponEvent> first, regular, last, shortLast;
};

enum TOperation { kRegular, kShortFirst, kLongFirst, kShortLast, kLongLast };

double RunOperation(ICouponAmountCalculator& c, TOperation op, CBond* bond, const CDealMap& map, CCouponEvent* e,
           double& rate, double& face)
{
    switch (op) {
    case kRegular: return c.CalculateAmount(bond, map, e, rate, face);
    case kShortFirst: return c.CalculateShortFirstAmount(bond, map, e, rate, face);
    case kLongFirst: return c.CalculateLongFirstAmount(bond, map, e, rate, face);
    case kShortLast: return c.CalculateShortLastAmount(bond, map, e, rate, face);
    default: return c.CalculateLongLastAmount(bond, map, e, rate, face);
    }
}

struct TCase {
    std::string Name;
    std::function<CouponAmountCalculatorPtr()> Make;
    TOperation Operation;
    boost::shared_ptr<CCouponEvent> FloatingCouponTest::*Event;
    bool EqualCoupons;
    CTamberDate RateStart, RateEnd;  // the period the method is asked about
    bool FiveArguments;
    double Rate, Face, Amount;       // expected outputs
};

CouponAmountCalculatorPtr MakeFRN() { return CouponAmountCalculatorPtr(new CFRNCouponAmountCalculator()); }
CouponAmountCalculatorPtr MakeQDRX() { return CouponAmountCalculatorPtr(new CQDRXCouponAmountCalculator()); }
CouponAmountCalculatorPtr MakeKnockout()
{
    return CouponAmountCalculatorPtr(new CKnockoutCouponCalculator(Flat(0.5), boost::shared_ptr<IRate>()));
}

std::vector<TCase> Cases()
{
    const double i = kIndex, m = kMargin, F = kFace, Fafter = 600000.0;
    const CTamberDate dated = D(2020, 2, 14), maturity = D(2022, 4, 15);
    // Accrual periods: regular 15 Jul 2020 - 15 Jan 2021 (184 days, paid 18 Jan);
    // first 15 Jan - 15 Jul 2020 (182 days); last 15 Jan - 15 Jul 2022 (181 days);
    // short last 15 Jul 2021 - 15 Jan 2022 (184 days). Act/365F years are 365 days.
    const double c = 365.0, b = 360.0;
    // Equal coupons divide by 2 periods a year over the basis's days in the period,
    // which for Act/365F are half its year.
    const double pFirst = 182.5, pLast = 182.5, pShortLast = 182.5;

    // Regular floating coupon: a = days accrual start to payment (187), x the days
    // the rate covers (184, Act/360), r = i * c / b * x / a + m, amount = a / c * r * F.
    const double a = 187.0, x = 184.0;
    const double rFRN = i * c / b * x / a + m;
    // Payment-to-payment coupon: from the previous payment (16 Jul 2020) to this one
    // (18 Jan 2021), 186 days, no rescaling: r = i + m, amount = 186 / c * r * F.
    const double rQDRX = i + m;
    // A long stub shows the rate its coupon is paid at: its parts' rates weighted by the
    // shares of a year they pay for. Long first: the earliest part from 1 Sep 2019 to
    // 15 Jan 2020 (136 days at 4%), the real one to its payment on 16 Jul 2020 (183 days
    // at 6%); long last: the quasi period to 15 Jan 2022 (184 days at 4.5%), the final
    // part to maturity (90 days at the index and the margin).
    const double rLongFirst = (0.04 * 136.0 + 0.06 * 183.0) / (136.0 + 183.0);
    const double rLongLast = (0.045 * 184.0 + (i + m) * 90.0) / (184.0 + 90.0);

    std::vector<TCase> t = {
        {"FRN regular", MakeFRN, kRegular, &FloatingCouponTest::regular, false, D(2020, 7, 15), D(2021, 1, 15),
         true, rFRN, F, a / c * rFRN * F},
        // Short first: (i + m) * F * days(dated, end) / year; face value before the end.
        {"FRN short first", MakeFRN, kShortFirst, &FloatingCouponTest::first, false, dated, D(2020, 7, 15), true,
         i + m, F, (i + m) * F * Days(dated, D(2020, 7, 15)) / c},
        // With equal coupons the rate used is (i + m) / 2 over the period's days; the
        // rate output stays undivided.
        {"FRN short first, equal coupons", MakeFRN, kShortFirst, &FloatingCouponTest::first, true, dated,
         D(2020, 7, 15), true, i + m, F, (i + m) / 2.0 * F * Days(dated, D(2020, 7, 15)) / pFirst},
        // Long first: the coupons from the first in the map to the first real one.
        {"FRN long first", MakeFRN, kLongFirst, &FloatingCouponTest::first, false, D(2020, 1, 15), D(2020, 7, 15),
         true, rLongFirst, F, 1000.0 + 2000.0},
        // Short last: days(accrual start, maturity) / year * F' * (i + m), the method
        // over accrual start to maturity; F' is the face value after the fall.
        {"FRN short last", MakeFRN, kShortLast, &FloatingCouponTest::shortLast, false, D(2021, 7, 15), maturity,
         true, i + m, Fafter, Days(D(2021, 7, 15), maturity) / c * Fafter * (i + m)},
        // Long last: days(accrual start, maturity) / year * F' * (i + m) + the virtual
        // coupons after the penultimate date. With equal coupons the margin is divided
        // with the rate, so that it is paid over the stub's share of the year too.
        {"FRN long last", MakeFRN, kLongLast, &FloatingCouponTest::last, false, D(2022, 1, 15), D(2022, 7, 15),
         false, rLongLast, Fafter, Days(D(2022, 1, 15), maturity) / c * Fafter * (i + m) + 700.0},
        {"FRN long last, equal coupons", MakeFRN, kLongLast, &FloatingCouponTest::last, true, D(2022, 1, 15),
         D(2022, 7, 15), false, rLongLast, Fafter,
         Days(D(2022, 1, 15), maturity) / pLast * Fafter * (i + m) / 2.0 + 700.0},

        {"QDRX regular", MakeQDRX, kRegular, &FloatingCouponTest::regular, false, D(2020, 7, 16), D(2021, 1, 18),
         true, rQDRX, F, 186.0 / c * rQDRX * F},
        // Short first: three-argument rate from the dated date to the payment date; with
        // equal coupons the rate and the margin are divided together, (i + m) / 2 * F *
        // days / period, and the rate output is the rate paid.
        {"QDRX short first", MakeQDRX, kShortFirst, &FloatingCouponTest::first, false, dated, D(2020, 7, 16),
         false, i + m, F, (i + m) * F * Days(dated, D(2020, 7, 15)) / c},
        {"QDRX short first, equal coupons", MakeQDRX, kShortFirst, &FloatingCouponTest::first, true, dated,
         D(2020, 7, 16), false, i + m, F, (i + m) / 2.0 * F * Days(dated, D(2020, 7, 15)) / pFirst},
        {"QDRX long first", MakeQDRX, kLongFirst, &FloatingCouponTest::first, false, D(2020, 1, 15),
         D(2020, 7, 16), false, rLongFirst, F, 1000.0 + 2000.0},
        // Short last: the method over the accrual period, days from the event start.
        {"QDRX short last, equal coupons", MakeQDRX, kShortLast, &FloatingCouponTest::shortLast, true,
         D(2021, 7, 15), D(2022, 1, 15), false, i + m, Fafter,
         Days(D(2021, 7, 15), maturity) / pShortLast * (i + m) / 2.0 * Fafter},
        // Long last: the method from the accrual start to the payment date.
        {"QDRX long last", MakeQDRX, kLongLast, &FloatingCouponTest::last, false, D(2022, 1, 15), D(2022, 4, 19),
         false, rLongLast, Fafter, Days(D(2022, 1, 15), maturity) / c * (i + m) * Fafter + 700.0},

        // Knock-out level 50% is never reached: the floating amounts, except that
        // the stubs take the three-argument rate and the fixed class's formulas.
        {"knock-out regular", MakeKnockout, kRegular, &FloatingCouponTest::regular, false, D(2020, 7, 15),
         D(2021, 1, 15), true, rFRN, F, a / c * rFRN * F},
        // The rate output is the rate paid, not the one divided for equal coupons.
        {"knock-out short first", MakeKnockout, kShortFirst, &FloatingCouponTest::first, true, dated,
         D(2020, 7, 15), false, i + m, F, (i + m) / 2.0 * F * Days(dated, D(2020, 7, 15)) / pFirst},
        {"knock-out long first", MakeKnockout, kLongFirst, &FloatingCouponTest::first, false, D(2020, 1, 15),
         D(2020, 7, 15), false, rLongFirst, F, 1000.0 + 2000.0},
        {"knock-out short last", MakeKnockout, kShortLast, &FloatingCouponTest::shortLast, false, D(2021, 7, 15),
         D(2022, 1, 15), false, i + m, Fafter, Days(D(2021, 7, 15), maturity) / c * (i + m) * Fafter},
        {"knock-out long last", MakeKnockout, kLongLast, &FloatingCouponTest::last, false, D(2022, 1, 15),
         D(2022, 7, 15), false, rLongLast, Fafter, Days(D(2022, 1, 15), maturity) / c * (i + m) * Fafter + 700.0},
    };
    (void)b;
    return t;
}

TEST_F(FloatingCouponTest, EachFormAgainstItsHandFormula)
{
    for (const TCase& k : Cases()) {
        SCOPED_TRACE(k.Name);
        note->SetEqualCoupons(k.EqualCoupons);
        CouponAmountCalculatorPtr calc = k.Make();
        boost::shared_ptr<CProbeMethod> probe(new CProbeMethod());
        calc->SetRateCalculationMethod(probe);
        double rate = -1.0, face = -1.0;
        const double amount = RunOperation(*calc, k.Operation, note.get(), map, (this->*k.Event).get(), rate, face);
        EXPECT_EQ(probe->Start.GetWholeSerial(), k.RateStart.GetWholeSerial());
        EXPECT_EQ(probe->End.GetWholeSerial(), k.RateEnd.GetWholeSerial());
        EXPECT_EQ(probe->FiveArguments, k.FiveArguments);
        EXPECT_NEAR(rate, k.Rate, 1e-14);
        EXPECT_DOUBLE_EQ(face, k.Face);
        EXPECT_NEAR(amount, k.Amount, 1e-8);
    }
}

// A note of a class derived from CFRN reaches its terms through the term interfaces;
// an exact note reads them in place. Both must give the same figures to the bit,
// with the compounded method reading rate sets, for every calculator and form.
class CDerivedNote : public CFRN {};

TEST_F(FloatingCouponTest, ExactAndDerivedNotesAgreeToTheBit)
{
    CDealMap withSets = map;
    const CTamberDate starts[] = {D(2019, 7, 15), D(2020, 1, 15), D(2020, 7, 15), D(2021, 1, 15),
                                  D(2021, 7, 15), D(2022, 1, 15), D(2022, 7, 15)};
    for (std::size_t k = 0; k + 1 < sizeof(starts) / sizeof(starts[0]); ++k) {
        boost::shared_ptr<CRateSetEvent> rs(new CRateSetEvent());
        rs->NominalEventDate = rs->ActualEventDate = rs->RateStartDate = starts[k];
        rs->RateEndDate = starts[k + 1];
        rs->Value = 0.031 + 0.0017 * k;
        withSets.Insert(rs);
    }
    FRNPtr derived(new CDerivedNote());
    derived->SetCouponFrequency(IPeriodFrequencyPtr(new CSemiAnnualFrequency()));
    derived->SetCouponBasis(CDaysBasisFactory::GetDaysBasis(Basis_Act_365F));
    derived->SetResetBasis(CDaysBasisFactory::GetDaysBasis(Basis_Act_360));
    derived->SetCouponMargin(Flat(kMargin));
    derived->SetFaceValue(kFace);
    derived->SetDates(D(2020, 2, 14), D(2020, 7, 15), D(2021, 7, 15), D(2022, 4, 15));
    const boost::shared_ptr<CCouponEvent> FloatingCouponTest::*events[] = {
        &FloatingCouponTest::first, &FloatingCouponTest::regular, &FloatingCouponTest::last,
        &FloatingCouponTest::shortLast};
    const std::vector<std::pair<CouponAmountCalculatorPtr, std::string>> calcs = {
        {MakeFRN(), "FRN"}, {MakeQDRX(), "QDRX"}, {MakeKnockout(), "knock-out"}};
    for (bool equal : {false, true}) {
        note->SetEqualCoupons(equal);
        derived->SetEqualCoupons(equal);
        for (const auto& c : calcs)
            for (int op = kRegular; op <= kLongLast; ++op)
                for (const auto event : events) {
                    SCOPED_TRACE(c.second + ", operation " + std::to_string(op) + (equal ? ", equal" : ""));
                    double rate = -1.0, face = -1.0, derivedRate = -2.0, derivedFace = -2.0;
                    CCouponEvent* e = (this->*event).get();
                    const double amount =
                        RunOperation(*c.first, static_cast<TOperation>(op), note.get(), withSets, e, rate, face);
                    const double derivedAmount = RunOperation(*c.first, static_cast<TOperation>(op), derived.get(),
                                                              withSets, e, derivedRate, derivedFace);
                    EXPECT_EQ(amount, derivedAmount);
                    EXPECT_EQ(rate, derivedRate);
                    EXPECT_EQ(face, derivedFace);
                }
    }
}

TEST_F(FloatingCouponTest, QDRXFirstCouponAccruesFromItsAccrualStart)
{
    // Alone in its map, the coupon has no earlier payment: 15 Jan - 16 Jul 2020,
    // 183 days: amount = 183 / 365 * (i + m) * F.
    CDealMap alone;
    alone.Insert(first);
    CQDRXCouponAmountCalculator calc;
    boost::shared_ptr<CProbeMethod> probe(new CProbeMethod());
    calc.SetRateCalculationMethod(probe);
    double rate = 0.0, face = 0.0;
    const double amount = calc.CalculateAmount(note.get(), alone, first.get(), rate, face);
    EXPECT_EQ(probe->Start.GetWholeSerial(), D(2020, 1, 15).GetWholeSerial());
    EXPECT_NEAR(amount, 183.0 / 365.0 * (kIndex + kMargin) * kFace, 1e-8);
}

TEST_F(FloatingCouponTest, LongStubsWithoutTheirCouponsPayNothing)
{
    CDealMap empty;
    const std::vector<CouponAmountCalculatorPtr> calcs = {MakeFRN(), MakeQDRX(), MakeKnockout()};
    for (const CouponAmountCalculatorPtr& calc : calcs) {
        calc->SetRateCalculationMethod(boost::shared_ptr<CProbeMethod>(new CProbeMethod()));
        double rate = -1.0, face = -1.0;
        EXPECT_EQ(calc->CalculateLongLastAmount(note.get(), empty, last.get(), rate, face), 0.0);
        EXPECT_EQ(rate, 0.0);
        EXPECT_EQ(face, 0.0);
        EXPECT_EQ(calc->CalculateLongFirstAmount(note.get(), empty, first.get(), rate, face), 0.0);
    }
}

TEST_F(FloatingCouponTest, APlainBondIsRefusedWithItsCode)
{
    CBond bond;
    const std::vector<std::pair<CouponAmountCalculatorPtr, std::string>> calcs = {
        {MakeFRN(), "FRNCouponAmountCalculator"},
        {MakeQDRX(), "QDRXCouponAmountCalculator"},
        {MakeKnockout(), "KnockoutCouponCalculator"}};
    for (const auto& c : calcs) {
        SCOPED_TRACE(c.second);
        for (int op = kRegular; op <= kLongLast; ++op) {
            double rate = 0.0, face = 0.0;
            try {
                RunOperation(*c.first, static_cast<TOperation>(op), &bond, map, regular.get(), rate, face);
                ADD_FAILURE() << "operation " << op << " accepted a bond";
            } catch (const CTamberError& e) {
                EXPECT_EQ(e.GetCode(), op == kRegular ? 19 : 1);
                EXPECT_EQ(e.GetSource(), c.second);
                EXPECT_STREQ(e.what(), "Error - the FRN Coupon Amount Calculator can only be used with FRNs");
            }
        }
    }
}

// Knock-out rule on figures exact in binary: index 6.25%, margin 0.78125%, reset
// basis = coupon basis and payment on the accrual end, so the regular rate is
// exactly i + m = 7.03125% and amount = 184 / 365 * rate * F.
TEST_F(FloatingCouponTest, KnockoutAtTheLevelPaysNothing)
{
    const double i = 0.0625, m = 0.0078125, r = i + m;
    note->SetResetBasis(CDaysBasisFactory::GetDaysBasis(Basis_Act_365F));
    note->SetCouponMargin(Flat(m));
    boost::shared_ptr<CCouponEvent> e =
        Coupon(D(2020, 7, 15), D(2021, 1, 15), D(2021, 1, 15), D(2021, 1, 15), 0.0, false);
    const double full = 184.0 / 365.0 * kFace;
    const boost::shared_ptr<IRate> none;
    struct TKnock {
        const char* Name;
        boost::shared_ptr<IRate> Level, Paid;
        double Amount, Rate;
    } cases[] = {
        {"index plus margin at the level", Flat(r), none, 0.0, r},
        {"level just above", Flat(r + 1e-12), none, full * r, r},
        {"no level", none, none, full * r, r},
        {"paid rate below the level", Flat(0.5), Flat(0.03), full * 0.03, 0.03},
        {"paid rate, index at the level", Flat(r), Flat(0.03), 0.0, 0.03},
    };
    for (const TKnock& k : cases) {
        SCOPED_TRACE(k.Name);
        CKnockoutCouponCalculator calc(k.Level, k.Paid);
        boost::shared_ptr<CProbeMethod> probe(new CProbeMethod());
        probe->Rate = i;
        calc.SetRateCalculationMethod(probe);
        double rate = 0.0, face = 0.0;
        EXPECT_NEAR(calc.CalculateAmount(note.get(), map, e.get(), rate, face), k.Amount, 1e-8);
        EXPECT_DOUBLE_EQ(rate, k.Rate);
    }
}

TEST_F(FloatingCouponTest, KnockoutStubsTestTheLevelToo)
{
    // The stubs compare the method's rate without the margin (the long first stub
    // with it), so a level between i and i + m knocks out only the long first stub.
    const double i = 0.0625, m = 0.0078125;
    note->SetCouponMargin(Flat(m));
    struct TKnock {
        const char* Name;
        double Level;
        bool ShortFirstPays, LongFirstPays, ShortLastPays, LongLastPays;
    } cases[] = {
        {"level at the index", i, false, false, false, false},
        {"level between index and index plus margin", i + m / 2.0, true, false, true, true},
        {"level at index plus margin", i + m, true, false, true, true},
        {"level above index plus margin", i + m + 1e-9, true, true, true, true},
    };
    for (const TKnock& k : cases) {
        SCOPED_TRACE(k.Name);
        CKnockoutCouponCalculator calc(Flat(k.Level), boost::shared_ptr<IRate>());
        boost::shared_ptr<CProbeMethod> probe(new CProbeMethod());
        probe->Rate = i;
        calc.SetRateCalculationMethod(probe);
        double rate = 0.0, face = 0.0;
        EXPECT_EQ(calc.CalculateShortFirstAmount(note.get(), map, first.get(), rate, face) > 0.0, k.ShortFirstPays);
        EXPECT_EQ(calc.CalculateLongFirstAmount(note.get(), map, first.get(), rate, face) > 0.0, k.LongFirstPays);
        EXPECT_EQ(calc.CalculateShortLastAmount(note.get(), map, shortLast.get(), rate, face) > 0.0,
                  k.ShortLastPays);
        // A knocked-out long last stub drops its virtual coupons too.
        EXPECT_EQ(calc.CalculateLongLastAmount(note.get(), map, last.get(), rate, face) > 0.0, k.LongLastPays);
    }
}

TEST_F(FloatingCouponTest, KnockoutStubWithAPaidRatePaysItWithoutTheMargin)
{
    // Short last: days(event start, maturity) / year * paid * F'.
    CKnockoutCouponCalculator calc(Flat(0.5), Flat(0.03));
    calc.SetRateCalculationMethod(boost::shared_ptr<CProbeMethod>(new CProbeMethod()));
    double rate = 0.0, face = 0.0;
    const double amount = calc.CalculateShortLastAmount(note.get(), map, shortLast.get(), rate, face);
    EXPECT_DOUBLE_EQ(rate, 0.03);
    EXPECT_NEAR(amount, Days(D(2021, 7, 15), D(2022, 4, 15)) / 365.0 * 0.03 * 600000.0, 1e-8);
}

// ---------------------------------------------------------------------------
// Fixed leg annuity: 2 years semi-annual from 15 Jan 2020, Act/365F, flat 3%
// discount rate, no date adjustment, NotionalPayment 2.

TLegValue AnnuityOf(double couponRate, bool equalCoupons, double& value)
{
    const CTamberDate start = D(2020, 1, 15);
    FRNPtr leg(new CFRN());
    TFixedLegTerms legTerms;
    legTerms.ValueDate = start.GetSerial();
    legTerms.SettlementDate = start.GetSerial();
    legTerms.EffectiveDate = start.GetSerial();
    legTerms.MaturityDate = D(2022, 1, 15).GetSerial();
    legTerms.EqualCoupons = equalCoupons;
    legTerms.BuildNow = true;
    legTerms.ResetFrequency = SwapFrequency(2);
    legTerms.PaymentFrequency = SwapFrequency(2);
    legTerms.NotionalPayment = 2;
    legTerms.ResetBasis = legTerms.AccrualBasis = Basis(Basis_Act_365F);
    legTerms.CouponBasis = Basis(Basis_Act_365F);
    legTerms.YieldBasis = Basis(Basis_Act_365F);
    legTerms.NotionalSchedule = Flat(kFace);
    legTerms.CouponRate = Flat(couponRate);
    legTerms.Curve = Flat(0.03);
    legTerms.ExchangeRate = Flat(1.0);
    legTerms.Holidays = boost::shared_ptr<CDateVector>();
    legTerms.BusinessDayConvention = legtest::Convention(1, legTerms.Holidays);
    MakeFixedLeg(legTerms, leg);
    FixedLegCalculatorPtr calculator = RequireFixedLegCalculator(GetValuationCalculator(*leg, start));
    BondPriceResult r;
    leg->Calculate(r, start, start, 0.0, 2);
    value = r.DirtyAmount;
    // The leg's own rate sources are left as they were.
    EXPECT_DOUBLE_EQ(leg->GetCouponRate(), couponRate);
    return calculator->ValueLeg(*leg, start);
}

// The annuity of a leg paying 0 cannot be told from its amounts (0 / 0): the valuation
// counts those coupons for the caller, who takes the annuity of the same leg paying 1
// (the swap library's fixed leg price does; its own tests check the figure).
TEST(FixedLegAnnuityTest, AZeroRateLegHasTheTrueAnnuity)
{
    const CTamberDate start = D(2020, 1, 15);
    const CTamberDate dates[] = {D(2020, 7, 15), D(2021, 1, 15), D(2021, 7, 15), D(2022, 1, 15)};
    for (bool equal : {true, false}) {
        SCOPED_TRACE(equal ? "equal coupons" : "coupons by days");
        // Annuity = sum of F * accrual fraction * discount factor, the fraction 1/2
        // with equal coupons, else the period's days / 365; the discount factor is
        // the flat curve's own.
        double hand = 0.0;
        CTamberDate from = start;
        const boost::shared_ptr<IRate> curve = Flat(0.03);
        for (const CTamberDate& d : dates) {
            const double fraction = equal ? 0.5 : Days(from, d) / 365.0;
            hand += kFace * fraction * curve->DiscountFactor(start, d);
            from = d;
        }
        double zeroValue = 0.0, oneValue = 0.0;
        const TLegValue zero = AnnuityOf(0.0, equal, zeroValue);
        const TLegValue one = AnnuityOf(0.01, equal, oneValue);
        EXPECT_EQ(zero.ZeroRateCoupons, 4);
        EXPECT_EQ(one.ZeroRateCoupons, 0);
        ASSERT_FALSE(std::isnan(zero.Annuity));
        EXPECT_EQ(zero.Annuity, 0.0);
        EXPECT_NEAR(one.Annuity, hand, 1e-6);
        // The zero-rate leg is worth its principal alone; the 1% leg adds 1% of the
        // annuity.
        EXPECT_NEAR(zeroValue, kFace * curve->DiscountFactor(start, dates[3]), 1e-6);
        EXPECT_NEAR(zero.PrincipalValue, zeroValue, 1e-6);
        EXPECT_NEAR(oneValue - zeroValue, 0.01 * one.Annuity, 1e-6);
    }
}

} // namespace
