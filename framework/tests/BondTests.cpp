/*
 * Checks bond pricing, accrued interest, date derivation and coupon schedules in two ways. Some
 * tests compare the library with sums worked here from hand-listed cash flows, within a tolerance.
 * Others build two bonds on the same terms, one open to the library's shortcuts and one whose
 * calculator, rate, convention or frequency is a subclass it does not recognise, and mostly demand
 * exactly equal doubles, so a mere reordering of arithmetic on one side can fail them. Tables of
 * cases feed builder functions that apply the settings, then the dates and the coupon behaviour,
 * and build the event map last, because pricing reads that map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/Bond.h"
#include "framework/BondMaths.h"
#include "framework/DateUtil.h"
#include "framework/RateCalculationMethods.h"
#include "framework/RegularCouponsBehaviour.h"
#include "../src/ScheduleDatesList.h"

namespace {

CTamberDate D(int32_t y, int32_t m, int32_t d) { return CTamberDate(y, m, d); }

// A zero date for first or penultimate leaves that date for the bond to derive. One basis serves
// accrual, coupon and yield alike, and coupons and compounding are both semi-annual, which is what
// lets the reference sums use f = 2 throughout.
BondPtr MakeBond(const CTamberDate& dated, const CTamberDate& first, const CTamberDate& penultimate,
                 const CTamberDate& maturity, double coupon, DaysBasisEnum basis, const CTamberDate& settle)
{
    BondPtr bond(new CBond());
    bond->SetCouponFrequency(IPeriodFrequencyPtr(new CSemiAnnualFrequency()));
    bond->SetCompoundingFrequency(IPeriodFrequencyPtr(new CSemiAnnualFrequency()));
    bond->SetAccrualBasis(CDaysBasisFactory::GetDaysBasis(basis));
    bond->SetCouponBasis(CDaysBasisFactory::GetDaysBasis(basis));
    bond->SetYieldBasis(CDaysBasisFactory::GetDaysBasis(basis));
    bond->SetCouponRate(boost::shared_ptr<IRate>(new CRate(coupon)));
    bond->SetFaceValue(100.0);
    bond->SetDates(dated, first, penultimate, maturity);
    bond->DealMapFactory.AddBehaviour(
        boost::shared_ptr<IDealMapBehaviour>(new CRegularCouponsBehaviour(RegularCouponsParameters(false))));
    // Built once everything else is set, since the events are generated from the bond's terms. The
    // window opens at settle, so a test that needs earlier coupons has to pass an earlier date
    // here.
    bond->DealMap = bond->DealMapFactory.BuildDealMap(settle, settle, settle, maturity, bond);
    return bond;
}

// Textbook street-convention pricing: cash flows at times t (in coupon periods from
// settlement), discounted at v = 1/(1 + y/f).
struct TFlow { double amount, t; };

// Reference results for a list of flows. Durations are in years, because the derivatives are taken
// with respect to the annual yield, and pvbp is a positive amount on the same scale as the flows.
struct TReference {
    double price, modified, macaulay, convexity, pvbp;
};

// The derivatives are exact, not differenced: v changes with y at -v * v / f, so each
// differentiation brings down a power of t and one more v / f. A single flow of 100 at t = 1 with
// y 0.05 and f 2 gives a price of 97.5610, dp of -47.5907, a modified duration of 0.487805 and a
// Macaulay duration of 0.5 years. The flows must not be empty, as the measures divide by the
// price.
TReference Textbook(const std::vector<TFlow>& flows, double y, double f)
{
    const double v = 1.0 / (1.0 + y / f);
    double p = 0.0, dp = 0.0, d2p = 0.0;
    for (const TFlow& c : flows) {
        p += c.amount * std::pow(v, c.t);
        dp -= c.t * c.amount * std::pow(v, c.t + 1.0) / f;
        d2p += c.t * (c.t + 1.0) * c.amount * std::pow(v, c.t + 2.0) / (f * f);
    }
    TReference r;
    r.price = p;
    r.modified = -dp / p;
    r.macaulay = r.modified * (1.0 + y / f);
    r.convexity = d2p / p;
    r.pvbp = -dp / 10000.0;
    return r;
}

double TextbookYield(const std::vector<TFlow>& flows, double dirty)
{
    double lo = -0.5, hi = 1.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (Textbook(flows, mid, 2.0).price > dirty ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Regular coupons of c/2 per 100 at t = x, x+1, ..., with the redemption at the last.
std::vector<TFlow> RegularFlows(double firstCoupon, double coupon, int n, double x, double finalExtra = 0.0,
                                double redemptionShift = 0.0)
{
    std::vector<TFlow> flows;
    // Here coupon is the amount for one period, not the annual rate; the cases pass 2.25 for a
    // 4.5% bond. Just the first payment may differ, for a short first period.
    for (int k = 1; k <= n; ++k)
        flows.push_back({k == 1 ? firstCoupon : coupon, x + k - 1});
    // Redemption is a flow of its own, and an odd last coupon is paid with it. For the odd last
    // case, n = 7 and a shift of 0.5 put the last regular coupon at x + 6 and 100 + 1.125 at x +
    // 6.5.
    flows.push_back({100.0 + finalExtra, x + n - 1 + redemptionShift});
    return flows;
}

// One bond with its expected flows and accrued interest written out by hand, so that the
// expectation does not lean on the schedule or day count code under test. Zero dates stand for
// dates the bond must derive. Times in flows are in coupon periods counted from settle, so
// changing settle means reworking flows and accrued too.
struct TBondCase {
    const char* name;
    CTamberDate dated, first, penultimate, maturity, settle;
    DaysBasisEnum basis;
    double coupon;
    std::vector<TFlow> flows;  // from settlement, per 100
    double accrued;
};

// Several tests take Cases()[0] by position and rely on its eight remaining coupons of 2.25 and
// its 30/360 periods of 180 days, so new cases belong after it.
std::vector<TBondCase> Cases()
{
    std::vector<TBondCase> cases;
    // Amount per 100 for half a year, 2.25. The cases repeat the coupon as the annual 0.045 that
    // CRate takes, and the two must be changed together.
    const double c = 4.5 / 2.0;
    {
        // 30/360: 15 Jan 2014 to 3 Apr 2014 is 78 days of a 180-day period; 8 coupons left.
        TBondCase b{"30/360 regular", D(2013, 1, 15), CTamberDate(0.0), CTamberDate(0.0), D(2018, 1, 15),
                    D(2014, 4, 3), Basis_30_360_US, 0.045, {}, c * 78.0 / 180.0};
        // The first time is what is left of the current period: 180 - 78 = 102 days. The eight
        // coupons run from 15 July 2014 to 15 January 2018.
        b.flows = RegularFlows(c, c, 8, 102.0 / 180.0);
        cases.push_back(b);
    }
    {
        // Act/Act ICMA, short first coupon 1 Mar to 15 Jul 2013 in the quasi period
        // 15 Jan to 15 Jul 2013 (181 days); settlement 1 May 2013.
        const double c1 = c * 136.0 / 181.0;
        // Accrued interest is the earned share of the short coupon, 61 of its 136 days. That
        // equals 2.25 * 61 / 181, or about 0.7583, since the coupon itself was already scaled by
        // 136 / 181.
        TBondCase b{"ICMA short first", D(2013, 3, 1), D(2013, 7, 15), CTamberDate(0.0), D(2018, 1, 15),
                    D(2013, 5, 1), Basis_Act_Act_ICMA, 0.045, {}, c1 * 61.0 / 136.0};
        // Discounting counts 75 days against the 181-day quasi period and not the 136-day stub, so
        // the first time is a fraction of a full coupon period even though the first coupon is
        // short.
        b.flows = RegularFlows(c1, c, 10, 75.0 / 181.0);
        cases.push_back(b);
    }
    {
        // Same bond after its first coupon: regular periods (15 Jan to 15 Jul 2014, 181 days).
        TBondCase b{"ICMA short first, later", D(2013, 3, 1), D(2013, 7, 15), CTamberDate(0.0), D(2018, 1, 15),
                    D(2014, 4, 3), Basis_Act_Act_ICMA, 0.045, {}, c * 78.0 / 181.0};
        b.flows = RegularFlows(c, c, 8, 103.0 / 181.0);
        cases.push_back(b);
    }
    {
        // Odd last period 15 Jul to 15 Oct 2017 (92 days of the 184-day quasi period).
        const double fl = 92.0 / 184.0;
        TBondCase b{"ICMA odd last", D(2013, 1, 15), CTamberDate(0.0), D(2017, 7, 15), D(2017, 10, 15),
                    D(2014, 4, 3), Basis_Act_Act_ICMA, 0.045, {}, c * 78.0 / 181.0};
        // Seven regular coupons remain up to 15 July 2017. The odd coupon is 2.25 * 92 / 184 =
        // 1.125 and falls half a period after the last of them, which is why fl serves as both the
        // amount's factor and the time shift.
        b.flows = RegularFlows(c, c, 7, 103.0 / 181.0, c * fl, fl);
        cases.push_back(b);
    }
    {
        // Settlement inside the odd last period: redemption and final coupon over 44/184.
        const double fl = 92.0 / 184.0;
        TBondCase b{"ICMA inside odd last", D(2013, 1, 15), CTamberDate(0.0), D(2017, 7, 15), D(2017, 10, 15),
                    D(2017, 9, 1), Basis_Act_Act_ICMA, 0.045, {}, c * fl * 48.0 / 92.0};
        // No regular coupon is left, so there is a single flow. Its accrued interest counts 48 of
        // the stub's 92 days, about 0.5870, while its time divides the remaining 44 days by the
        // quasi period of 184.
        b.flows = {{100.0 + c * fl, 44.0 / 184.0}};
        cases.push_back(b);
    }
    return cases;
}

} // namespace

TEST(BondTextbook, PriceFromYieldAndRiskMeasures)
{
    for (const TBondCase& c : Cases()) {
        BondPtr bond = MakeBond(c.dated, c.first, c.penultimate, c.maturity, c.coupon, c.basis, c.settle);
        const double y = 0.05;
        const TReference ref = Textbook(c.flows, y, 2.0);
        BondPriceResult r;
        // The last argument tells Calculate how to read the number before it. As used across these
        // tests, 0 is a clean price, 1 a dirty price and 2 a yield.
        bond->Calculate(r, c.settle, c.settle, y, 2);
        EXPECT_NEAR(ref.price, r.DirtyPrice, 1e-8) << c.name;
        EXPECT_NEAR(c.accrued, r.AccruedInterest, 1e-8) << c.name;
        EXPECT_NEAR(ref.price - c.accrued, r.CleanPrice, 1e-8) << c.name;
        EXPECT_NEAR(ref.modified, r.ModifiedDuration, 1e-8) << c.name;
        EXPECT_NEAR(ref.macaulay, r.MacaulayDuration, 1e-8) << c.name;
        EXPECT_NEAR(ref.convexity, r.Convexity, 1e-8) << c.name;
        // Held to a tighter tolerance than the other measures because the value is ten thousand
        // times smaller than the price derivative it comes from.
        EXPECT_NEAR(ref.pvbp, r.PVBP, 1e-10) << c.name;
        // PriceFromYield returns the dirty price, so it is compared with the full reference price
        // before accrued interest is taken off.
        EXPECT_NEAR(ref.price, bond->PriceFromYield(c.settle, c.settle, y), 1e-8) << c.name;
        EXPECT_NEAR(r.CleanAmount, r.CleanPrice, 1e-12) << c.name;  // face value 100
    }
}

TEST(BondTextbook, YieldFromCleanPriceAndRoundTrip)
{
    for (const TBondCase& c : Cases()) {
        BondPtr bond = MakeBond(c.dated, c.first, c.penultimate, c.maturity, c.coupon, c.basis, c.settle);
        BondPriceResult r;
        bond->Calculate(r, c.settle, c.settle, 98.50, 0);
        // The reference solver works on dirty prices, so the hand-worked accrued interest is added
        // to the clean input first. An error in the library's own accrual therefore shows up here
        // as a different yield.
        EXPECT_NEAR(TextbookYield(c.flows, 98.50 + c.accrued), r.Yield, 1e-8) << c.name;
        EXPECT_NEAR(98.50, r.CleanPrice, 1e-12) << c.name;

        BondPriceResult back;
        bond->Calculate(back, c.settle, c.settle, r.Yield, 2);
        EXPECT_NEAR(98.50, back.CleanPrice, 1e-9) << c.name;

        // Dirty-price input solves to the same yield.
        BondPriceResult fromDirty;
        bond->Calculate(fromDirty, c.settle, c.settle, r.DirtyPrice, 1);
        EXPECT_NEAR(r.Yield, fromDirty.Yield, 1e-9) << c.name;
        // Goes from yield to price and back at points away from the 98.50 case. Zero is among them
        // because there every discount factor is 1, and the solver still has to land on it from a
        // price well above par.
        for (double y : {0.0, 0.01, 0.12}) {
            BondPriceResult p, q;
            bond->Calculate(p, c.settle, c.settle, y, 2);
            bond->Calculate(q, c.settle, c.settle, p.CleanPrice, 0);
            EXPECT_NEAR(y, q.Yield, 1e-9) << c.name << " y=" << y;
        }
    }
}

TEST(BondTextbook, ZeroYieldPricesUndiscountedFlows)
{
    const TBondCase c = Cases()[0];
    BondPtr bond = MakeBond(c.dated, c.first, c.penultimate, c.maturity, c.coupon, c.basis, c.settle);
    // With a yield of zero the discount factor is 1 for each flow, so timing drops out and the
    // dirty price is the plain sum 8 * 2.25 + 100 = 118.
    EXPECT_NEAR(8 * 2.25 + 100.0, bond->PriceFromYield(c.settle, c.settle, 0.0), 1e-10);
}

TEST(BondCalculate, SettlementAtMaturityGivesZeros)
{
    const TBondCase c = Cases()[0];
    BondPtr bond = MakeBond(c.dated, c.first, c.penultimate, c.maturity, c.coupon, c.basis, c.settle);
    BondPriceResult r;
    // A value that cannot be mistaken for a result: it shows that settling at maturity overwrites
    // the caller's structure with zeros instead of returning early and leaving it untouched.
    r.Yield = 7.0;
    bond->Calculate(r, c.maturity, c.maturity, 0.05, 2);
    const double* f = &r.CleanAmount;
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(0.0, f[i]) << i;
    EXPECT_EQ(0.0, bond->PriceFromYield(c.maturity, c.maturity, 0.05));
}

TEST(BondCalculate, BadPricesFailClearlyInsteadOfReturningAYield)
{
    const TBondCase c = Cases()[0];
    BondPtr bond = MakeBond(c.dated, c.first, c.penultimate, c.maturity, c.coupon, c.basis, c.settle);
    // A clean price of zero is refused although the accrued interest of 0.975 would leave a
    // positive dirty price. NaN is listed because it fails every ordered comparison, so a check
    // written as price <= 0 would let it through.
    for (double clean : {0.0, -5.0, std::nan("")}) {
        BondPriceResult r;
        try {
            bond->Calculate(r, c.settle, c.settle, clean, 0);
            ADD_FAILURE() << "no error for clean " << clean;
        } catch (const CFailedToConverge& e) {
            EXPECT_EQ(13, e.GetCode());
            // A find result of 0 means that the message begins with the prefix, which is stricter
            // than merely containing it.
            EXPECT_EQ(0, e.GetMessage().find("Error - "));
        }
    }
    // A price no yield above -100% a period reaches (in doubles): the solve says so. A
    // price of 1e12 is a yield near -190% semi-annually, which the bracket finds.
    BondPriceResult r;
    try {
        bond->Calculate(r, c.settle, c.settle, 1e300, 0);
        ADD_FAILURE() << "a yield for a price of 1e300: " << r.Yield;
    } catch (const CFailedToConverge& e) {
        EXPECT_EQ(0, e.GetMessage().find("Error - no yield gives this price")) << e.GetMessage();
    }
    bond->Calculate(r, c.settle, c.settle, 1e12, 0);
    // At -2.0 the semi-annual growth factor 1 + y / 2 reaches zero, so that is the floor for a
    // solution. Just above it prices explode: at -1.9 each period multiplies by 20, and over the
    // last flow's 7.567 periods 100 grows to about 7e11, close to the 1e12 asked for.
    EXPECT_GT(r.Yield, -2.0);
    EXPECT_LT(r.Yield, -1.5);
    // Compared as a ratio, since at a price of 1e12 the spacing of doubles is about 1e-4 and an
    // absolute tolerance like those above could not be met.
    EXPECT_NEAR(1.0, bond->PriceFromYield(c.settle, c.settle, r.Yield) / r.DirtyPrice, 1e-12);
}

TEST(BondCalculate, RiskMeasuresAtZeroPriceAreZeroNotInfinite)
{
    const TBondCase c = Cases()[0];
    BondPtr bond = MakeBond(c.dated, c.first, c.penultimate, c.maturity, c.coupon, c.basis, c.settle);
    CCompoundYieldCalculator calc;
    // The derivatives are supplied directly, with a price of zero beside them. Durations and
    // convexity are ratios to the price and would be infinite, so they must come back as zero;
    // PVBP does not divide by the price and keeps its value, 4 * 100 / 10000 = 0.04.
    TPriceDerivatives d = {-4.0, 20.0};
    const TRiskMeasures m = calc.CalculateRiskMeasures(bond.get(), c.settle, c.settle, 0.0, 0.0, 0.05, &d);
    EXPECT_EQ(0.0, m.ModifiedDuration);
    EXPECT_EQ(0.0, m.MacaulayDuration);
    EXPECT_EQ(0.0, m.Convexity);
    EXPECT_NEAR(4.0 * 100.0 / 10000.0, m.PVBP, 1e-15);
}

TEST(PerPeriodFactor, FrequenciesAndZeroCounts)
{
    // The arguments are the yield, the compounding periods in a year and the coupon periods in a
    // year. The factor is (1 + y / m) to the power -m / f: with 2 and 2 that is 1 / 1.025, and on
    // the next line annual compounding with two coupons a year gives 1.05 to the power -0.5.
    EXPECT_DOUBLE_EQ(1.0 / 1.025, qvfw::PerPeriodDiscountFactor(0.05, 2.0, 2.0));
    EXPECT_DOUBLE_EQ(std::pow(1.05, -0.5), qvfw::PerPeriodDiscountFactor(0.05, 1.0, 2.0));
    // No compounding count: compounding per coupon period, never a division by zero.
    EXPECT_DOUBLE_EQ(1.0 / 1.025, qvfw::PerPeriodDiscountFactor(0.05, 0.0, 2.0));
    // A missing coupon count borrows the compounding count, the mirror of the case above. With
    // both missing there is nothing to fall back on, hence the exception that follows.
    EXPECT_DOUBLE_EQ(1.0 / 1.05, qvfw::PerPeriodDiscountFactor(0.05, 1.0, 0.0));
    EXPECT_THROW(qvfw::PerPeriodDiscountFactor(0.05, 0.0, 0.0), CInvalidParameterError);
    // Only -100% a compounding period has no factor; -1 compounded twice a year is -50% a
    // period.
    EXPECT_EQ(1.0, qvfw::PerPeriodDiscountFactor(-1.0, 1.0, 1.0));
    // Here 1 + y / m is zero and has no reciprocal, so the function answers 1 in place of an
    // infinite factor.
    EXPECT_EQ(1.0, qvfw::PerPeriodDiscountFactor(-2.0, 2.0, 2.0));
    EXPECT_DOUBLE_EQ(2.0, qvfw::PerPeriodDiscountFactor(-1.0, 2.0, 2.0));
    // The base is 1 - 1 / 2 = 0.5 in both of these. One coupon period spans one compounding period
    // above, giving 2, and two of them here, giving 0.5 to the power -2 = 4.
    EXPECT_DOUBLE_EQ(4.0, qvfw::PerPeriodDiscountFactor(-1.0, 2.0, 1.0));
}

TEST(BondCalculate, AnnualCompoundingOfSemiAnnualCouponsHasExactDerivatives)
{
    const TBondCase c = Cases()[0];
    BondPtr bond = MakeBond(c.dated, c.first, c.penultimate, c.maturity, c.coupon, c.basis, c.settle);
    bond->SetCompoundingFrequency(IPeriodFrequencyPtr(new CAnnualFrequency()));
    // Central differences over a yield step of 1e-5 stand in for the closed form, which Textbook
    // does not cover when compounding and coupon frequencies differ. The second difference divides
    // by h * h = 1e-10, which magnifies rounding in the prices, so convexity gets a tolerance a
    // thousand times wider than duration.
    const double y = 0.05, h = 1e-5;
    const double p0 = bond->PriceFromYield(c.settle, c.settle, y);
    const double pu = bond->PriceFromYield(c.settle, c.settle, y + h);
    const double pd = bond->PriceFromYield(c.settle, c.settle, y - h);
    BondPriceResult r;
    bond->Calculate(r, c.settle, c.settle, y, 2);
    EXPECT_NEAR(-(pu - pd) / (2 * h) / p0, r.ModifiedDuration, 1e-6);
    EXPECT_NEAR((pu - 2 * p0 + pd) / (h * h) / p0, r.Convexity, 1e-3);
}

TEST(BondAccrual, ExDividendAndCouponDates)
{
    const TBondCase c = Cases()[0];
    // The map's window starts at the dated date so that every coupon is present.
    BondPtr bond = MakeBond(c.dated, c.first, c.penultimate, c.maturity, c.coupon, c.basis, c.dated);
    CCompoundYieldCalculator calc;
    // Accrual starts from nothing on the dated date, is back at nothing on a coupon date, and is
    // zero, not negative, for a date before the bond begins.
    EXPECT_EQ(0.0, calc.CalculateAccruedInterest(bond.get(), c.dated, false));
    EXPECT_EQ(0.0, calc.CalculateAccruedInterest(bond.get(), D(2014, 1, 15), true));
    EXPECT_EQ(0.0, calc.CalculateAccruedInterest(bond.get(), D(2012, 1, 15), true));
    const double cum = calc.CalculateAccruedInterest(bond.get(), D(2014, 7, 14), false);
    // By 30/360, 15 January to 14 July is 179 days of 180, one day short of the whole coupon of
    // 2.25, so this gives 2.2375.
    EXPECT_NEAR(2.25 * 179.0 / 180.0, cum, 1e-12);
    EXPECT_EQ(cum, calc.CalculateAccruedInterest(bond.get(), D(2014, 7, 14), true));
    bond->SetExDividendConvention(MakeExDividendConvention(2, 7, boost::shared_ptr<CDateVector>(new CDateVector())));
    // Inside the ex-dividend period the coming coupon belongs to the seller, so the whole coupon
    // is taken off the accrued amount: 2.2375 - 2.25 = -0.0125. The next line is the same fact in
    // days, 179 - 180 = -1.
    EXPECT_NEAR(2.25 * 179.0 / 180.0 - 2.25, calc.CalculateAccruedInterest(bond.get(), D(2014, 7, 14), false), 1e-12);
    EXPECT_NEAR(-1.0, calc.CalculateAccruedDays(bond.get(), D(2014, 7, 14)), 1e-12);
    // Settlement one day before a coupon keeps it only when cum.
    bond->SetExDividendConvention(OffsetConventionPtr(new CNoOffsetConvention()));
    const double before = bond->PriceFromYield(D(2014, 7, 14), D(2014, 7, 14), 0.05);
    const double on = bond->PriceFromYield(D(2014, 7, 15), D(2014, 7, 15), 0.05);
    // The two prices differ by the coupon paid on the 15th, apart from one day of discounting on
    // the rest of the bond. The tolerance of 0.05 covers that day and is still far below 2.25.
    EXPECT_NEAR(2.25, before - on, 0.05);
}

TEST(BondDates, DerivationAndChecks)
{
    auto semi = [](CBond& b) { b.SetCouponFrequency(IPeriodFrequencyPtr(new CSemiAnnualFrequency())); };
    {
        CBond b;
        semi(b);
        // Stepping back from maturity gives 15 January 2014 and 15 July 2013. The next step, 15
        // January 2013, falls before the dated date, so July becomes the first coupon date and the
        // period before it is a stub.
        b.SetDates(D(2013, 2, 1), CTamberDate(0.0), CTamberDate(0.0), D(2014, 7, 15));
        EXPECT_TRUE(b.HasFirstStub());
        EXPECT_EQ(D(2013, 7, 15).GetSerial(), b.GetFirstCouponDate().GetSerial());
        EXPECT_FALSE(b.HasLastStub());
        // Forward building moves the odd period to the other end. From 1 February 2013 the steps
        // reach 1 February 2014, and the following 1 August is past maturity, so the derived date
        // is now the penultimate one.
        b.SetBuildForward(true);
        b.SetDates(D(2013, 2, 1), CTamberDate(0.0), CTamberDate(0.0), D(2014, 7, 15));
        EXPECT_FALSE(b.HasFirstStub());
        EXPECT_EQ(D(2014, 2, 1).GetSerial(), b.GetPenultimateCouponDate().GetSerial());
    }
    {
        CBond b;
        semi(b);
        // Dates given explicitly do not by themselves make a stub. These lie exactly on the
        // regular schedule, so both ends count as whole periods.
        b.SetDates(D(2013, 1, 15), D(2013, 7, 15), D(2014, 1, 15), D(2014, 7, 15));
        EXPECT_FALSE(b.HasFirstStub());
        EXPECT_FALSE(b.HasLastStub());
    }
    {
        CBond b;
        semi(b);
        // Six months back from 20 June 2015 is 20 December 2014. The end-of-month rule moves that
        // step to the 31st, even though maturity itself is not a month end.
        b.SetAdjustCouponsToEndOfMonth(true);
        b.SetDates(D(2013, 1, 31), CTamberDate(0.0), CTamberDate(0.0), D(2015, 6, 20));
        EXPECT_EQ(D(2014, 12, 31).GetSerial(), b.GetPenultimateCouponDate().GetSerial());
    }
    {
        // A first coupon date without a dated date is refused when the dates are set,
        // every time, and the bond keeps the dates it had.
        CBond b;
        semi(b);
        b.SetDates(D(2013, 1, 15), CTamberDate(0.0), CTamberDate(0.0), D(2014, 7, 15));
        // The second attempt shows that a refusal leaves nothing behind that would let the same
        // dates through later.
        for (int i = 0; i < 2; ++i) {
            try {
                b.SetDates(CTamberDate(0.0), D(2013, 7, 15), CTamberDate(0.0), D(2014, 7, 15));
                ADD_FAILURE() << "a first coupon date without a dated date was taken";
            } catch (const CInvalidParameterError& e) {
                EXPECT_EQ("Error - if the First Coupon Date is specified, the Dated Date must also be specified",
                          e.GetMessage());
            }
            EXPECT_EQ(D(2013, 1, 15).GetSerial(), b.GetDatedDate().GetSerial());
            EXPECT_EQ(D(2014, 7, 15).GetSerial(), b.GetMaturityDate().GetSerial());
            EXPECT_EQ(0.0, b.GetFirstCouponDate().GetSerial());
            EXPECT_FALSE(b.HasFirstStub());
            // The kept schedule steps must survive the refusal too, still answering for the old
            // maturity as their anchor, and not just the visible dates.
            ASSERT_NE(nullptr, b.GetScheduleWalk()->StepsOf(*b.GetCouponFrequency(), qvfw::WholeDay(D(2014, 7, 15)), -1, false));
        }
    }
    CBond b;
    struct Bad { CTamberDate d, f, p, m; const char* message; };
    // Each row breaks a single rule, so the expected message does not depend on the order in which
    // SetDates makes its checks. The last row, for one, has both coupon dates within the bond's
    // life and fails on their order alone.
    const Bad bad[] = {
        {D(2014, 1, 1), CTamberDate(0.0), CTamberDate(0.0), D(2013, 1, 1), "Error - the Maturity Date must be greater than the Dated Date"},
        {D(2013, 1, 1), D(2015, 1, 1), CTamberDate(0.0), D(2014, 1, 1), "Error - the First Coupon Date must be between the Dated Date and the Maturity Date"},
        {D(2013, 1, 1), CTamberDate(0.0), D(2012, 1, 1), D(2014, 1, 1), "Error - the Penultimate Coupon Date must be between the Dated Date and the Maturity Date"},
        {D(2013, 1, 1), D(2013, 9, 1), D(2013, 6, 1), D(2014, 1, 1), "Error - the First Coupon Date must be prior to the Penultimate Coupon Date"},
    };
    for (const Bad& x : bad) {
        try {
            b.SetDates(x.d, x.f, x.p, x.m);
            ADD_FAILURE() << x.message;
        } catch (const CInvalidParameterError& e) {
            EXPECT_EQ(x.message, e.GetMessage());
        }
    }
    EXPECT_THROW(b.SetFaceValue(-1.0), CInvalidParameterError);
    EXPECT_THROW(b.SetFaceValue(std::nan("")), CInvalidParameterError);
    // An infinite face value is refused with a flat rate's own message.
    std::string rateMessage;
    // The expected wording is taken from CRate at run time, so a change of that message needs no
    // change here. The check that it is not empty proves that CRate did throw; otherwise there
    // would be no message to compare with.
    try {
        CRate r(HUGE_VAL);
    } catch (const CInvalidParameterError& e) {
        rateMessage = e.GetMessage();
    }
    EXPECT_FALSE(rateMessage.empty());
    try {
        b.SetFaceValue(HUGE_VAL);
        ADD_FAILURE() << "infinite face value accepted";
    } catch (const CInvalidParameterError& e) {
        EXPECT_EQ(rateMessage, e.GetMessage());
    }
    // Refused values leave the face value as it was; accepted ones read back unchanged.
    for (double face : {0.0, 100.0, 1e-300, 1e300, 98.765432109876}) {
        b.SetFaceValue(face);
        EXPECT_EQ(face, b.GetFaceValue());
        EXPECT_THROW(b.SetFaceValue(-HUGE_VAL), CInvalidParameterError);
        EXPECT_EQ(face, b.GetFaceValue());
    }
    EXPECT_THROW(b.SetCalculator(BondCalculatorPtr()), CInvalidParameterError);
}

TEST(RegularCoupons, SemiAnnualBackwardScheduleEvents)
{
    BondPtr bond = MakeBond(D(2013, 1, 15), CTamberDate(0.0), CTamberDate(0.0), D(2016, 1, 15), 0.05,
                            Basis_30_360_US, D(2013, 1, 15));
    // Three years of half-yearly coupons give six events of 5 / 2 = 2.5, exact because each 30/360
    // period is 180 days. The single rate event sits at the dated date, and the two face value
    // events are the opening balance and the repayment.
    int coupons = 0, rates = 0, faces = 0;
    for (CDealMap::Position it = bond->DealMap.Begin(); it != bond->DealMap.End(); ++it) {
        const CDealMapEvent& e = *it->second;
        if (e.GetEventType() == EVENT_COUPON) {
            ++coupons;
            EXPECT_NEAR(2.5, e.Value, 1e-12);
        }
        if (e.GetEventType() == EVENT_RATE) {
            ++rates;
            EXPECT_EQ(D(2013, 1, 15).GetSerial(), e.NominalEventDate.GetSerial());
        }
        if (e.GetEventType() == EVENT_FACEVALUE)
            ++faces;
    }
    EXPECT_EQ(6, coupons);
    EXPECT_EQ(1, rates);
    EXPECT_EQ(2, faces);
    // The cast relies on the map ending with the repayment, which holds here because there is no
    // last stub. With a short last stub the coupon is filed after the repayment, as the stub test
    // below shows.
    const CFaceValueEvent& last = static_cast<const CFaceValueEvent&>(*bond->DealMap.Last()->second);
    EXPECT_EQ(0.0, last.Value);
    EXPECT_EQ(-100.0, last.Change);
    EXPECT_EQ(6u, bond->GetPayments().size());

    // A later window starts at the last schedule date on or before it.
    bond->DealMap = bond->DealMapFactory.BuildDealMap(D(2015, 3, 1), D(2015, 3, 1), D(2015, 3, 1), D(2016, 1, 15), bond);
    CDealMap c;
    bond->DealMap.CopyEventsOfKind(c, EVENT_COUPON, false);
    EXPECT_EQ(2, c.Count());
    EXPECT_EQ(D(2015, 1, 15).GetSerial(), static_cast<const CCouponEvent&>(*c.Begin()->second).StartDate.GetSerial());
}

TEST(RegularCoupons, StubsAndMissingInterfaces)
{
    // Long first coupon: 15 Mar to 15 Sep 2013 virtual (start 1 June), then real.
    BondPtr bond = MakeBond(D(2013, 6, 1), D(2014, 3, 15), CTamberDate(0.0), D(2016, 3, 15), 0.05,
                            Basis_Act_Act_ICMA, D(2013, 6, 1));
    CDealMap c;
    bond->DealMap.CopyEventsOfKind(c, EVENT_COUPON, false);
    // The long first period is held as two events in date order: a virtual one for the part up to
    // the quasi coupon date, then the real one. Both pointers index into the copy c, so they
    // depend on that order.
    const CCouponEvent& v = static_cast<const CCouponEvent&>(*c.Begin()->second);
    const CCouponEvent& r = static_cast<const CCouponEvent&>(*std::next(c.Begin())->second);
    EXPECT_TRUE(v.Virtual);
    EXPECT_EQ(D(2013, 6, 1).GetSerial(), v.StartDate.GetSerial());
    EXPECT_FALSE(r.Virtual);
    // The real coupon carries the whole long period: 106 of the 184 days in the virtual part, 2.5
    // * 106 / 184 = 1.4402, plus one full coupon of 2.5, which makes 3.9402.
    EXPECT_NEAR(2.5 * 106.0 / 184.0 + 2.5, r.Value, 1e-12);

    // Short last stub: its quasi period ends 15 Sep 2020, the coupon 1 May 2020, where it
    // is filed, after the repayment at maturity.
    BondPtr last = MakeBond(D(2018, 3, 15), CTamberDate(0.0), D(2020, 3, 15), D(2020, 5, 1), 0.05,
                            Basis_Act_Act_ICMA, D(2018, 3, 15));
    CDealMap::Position e = last->DealMap.Last();
    ASSERT_EQ(EVENT_COUPON, e->second->GetEventType());
    EXPECT_EQ(EVENT_FACEVALUE, std::prev(e)->second->GetEventType());
    EXPECT_EQ(D(2020, 5, 1).GetSerial(), std::prev(e)->first.GetSerial());
    EXPECT_EQ(D(2020, 5, 1).GetSerial(), e->first.GetSerial());
    EXPECT_EQ(D(2020, 5, 1).GetSerial(), e->second->NominalEventDate.GetSerial());
    EXPECT_FALSE(e->second->Virtual);

    CRegularCouponsBehaviour b((RegularCouponsParameters(false)));
    class CNotABond : public IInstrument {};
    boost::shared_ptr<IInstrument> other(new CNotABond());
    // SupportsInstrument answers quietly, while GenerateEvents on the same object throws and names
    // the interface it wanted. Callers can therefore ask first, but skipping the question is still
    // caught.
    EXPECT_FALSE(b.SupportsInstrument(other));
    CDealMap m;
    try {
        b.GenerateEvents(m, other, D(2013, 1, 1), D(2013, 1, 1), D(2013, 1, 1), D(2013, 1, 1));
        ADD_FAILURE();
    } catch (const CUnsupportedInterfaceError& err) {
        EXPECT_EQ(19, err.GetCode());
        EXPECT_NE(std::string::npos, err.GetMessage().find(" - IBasicBond"));
    }
}

// ---- shared coupon amounts and kept schedule steps against the general paths

namespace {

// Calculators and factors of the recognised kinds that the coupons behaviour cannot
// recognise, so that it works every amount out per coupon; the general bond also
// gives its coupons a convention object of their own.
class CPlainCouponAmounts : public CNormalCouponAmountCalculator {};
// Behaves exactly as CRate and differs in type alone. A mismatch between the two bonds of a pair
// therefore points to the path taken and not to the inputs.
class CPlainRate : public CRate {
public:
    explicit CPlainRate(double r) : CRate(r) {}
};

// Terms for one bond in the paired comparisons. No expected values are held, because two bonds
// built from the same row are checked against each other. A zero date is left for the bond to
// derive, and factor scales the coupon amounts through the behaviour's rate.
struct TTermsCase {
    const char* name;
    CTamberDate dated, first, penultimate, maturity, settle;
    DaysBasisEnum basis;
    int32_t frequency;  // 1 annual, 2 semi-annual, 4 quarterly, 12 monthly
    bool endOfMonth, forward, equalCoupons, holidays;
    double factor;
};

// Counts other than 1, 4 and 12 all end as semi-annual, so a row with a new frequency needs a
// branch here.
IPeriodFrequencyPtr FrequencyOf(int32_t perYear)
{
    if (perYear == 1)
        return IPeriodFrequencyPtr(new CAnnualFrequency());
    if (perYear == 4)
        return IPeriodFrequencyPtr(new CQuarterlyFrequency());
    if (perYear == 12)
        return IPeriodFrequencyPtr(new CMonthlyFrequency());
    return IPeriodFrequencyPtr(new CSemiAnnualFrequency());
}

// A bond with the case's frequency, basis, coupon and flags; dates and conventions
// are left to the caller.
BondPtr TermsBond(const TTermsCase& c)
{
    BondPtr bond(new CBond());
    bond->SetCouponFrequency(FrequencyOf(c.frequency));
    bond->SetCompoundingFrequency(FrequencyOf(c.frequency));
    bond->SetAccrualBasis(CDaysBasisFactory::GetDaysBasis(c.basis));
    bond->SetCouponBasis(CDaysBasisFactory::GetDaysBasis(c.basis));
    bond->SetYieldBasis(CDaysBasisFactory::GetDaysBasis(c.basis));
    // AmountsByPeriodCountTheCouponYear repeats this 0.0475, and the face value of 100 below, in
    // its expected amounts, so they have to change together.
    bond->SetCouponRate(boost::shared_ptr<IRate>(new CRate(0.0475)));
    bond->SetFaceValue(100.0);
    bond->SetAdjustCouponsToEndOfMonth(c.endOfMonth);
    bond->SetBuildForward(c.forward);
    bond->SetEqualCoupons(c.equalCoupons);
    return bond;
}

// Builds one half of a pair. With general set, the amount calculator, the factor's rate and the
// coupons' convention are objects the behaviour cannot recognise or share, so it works coupon by
// coupon; without it the shortcuts apply. The terms are otherwise the same, which is what entitles
// the caller to expect equal results.
BondPtr MakeTermsBond(const TTermsCase& c, bool general)
{
    BondPtr bond = TermsBond(c);
    RegularCouponsParameters p(false);
    if (c.holidays) {
        const CDateVectorPtr holidays(new CDateVector());
        // The years reach past both ends of the table, whose latest maturity is in 2043. In the
        // holiday case each 15 January and 15 July coupon falls on one of these dates, so each
        // needs adjusting.
        for (int32_t y = 2010; y <= 2045; ++y) {
            holidays->Add(CTamberDate(y, 1, 15));
            holidays->Add(CTamberDate(y, 7, 15));
            holidays->Add(CTamberDate(y, 12, 31));
        }
        const IBusinessDayConventionPtr bdc(new CBDC_ModifiedFollowing(holidays));
        bond->SetBusinessDayConvention(bdc);
        bond->SetMaturityBDC(bdc);
        // One convention object for the bond and its coupons lets each date be adjusted once.
        p.WithBusinessDayConvention(general ? IBusinessDayConventionPtr(new CBDC_ModifiedFollowing(holidays)) : bdc);
    }
    if (general) {
        bond->SetCouponAmountCalculator(CouponAmountCalculatorPtr(new CPlainCouponAmounts()));
        p.WithRate(boost::shared_ptr<IRate>(new CPlainRate(c.factor)));
    } else {
        p.WithRate(boost::shared_ptr<IRate>(new CRate(c.factor)));
    }
    // The conventions, the end-of-month rule and the direction are in place before the dates,
    // since deriving a missing coupon date depends on such settings. The map follows last.
    bond->SetDates(c.dated, c.first, c.penultimate, c.maturity);
    bond->DealMapFactory.AddBehaviour(boost::shared_ptr<IDealMapBehaviour>(new CRegularCouponsBehaviour(p)));
    bond->DealMap = bond->DealMapFactory.BuildDealMap(c.settle, c.settle, c.settle, c.maturity, bond);
    return bond;
}

// Rows are chosen so that each strains a different part of the schedule: clipped month ends, a
// stub at either end or both, holidays, scaling, and windows that open late in the bond's life.
// The first row is also used by itself through front(), where more than fifty coupons on 15
// January and 15 July are needed, so it should stay a long bond on those days.
std::vector<TTermsCase> TermsCases()
{
    const CTamberDate none(0.0);
    return {
        {"30y semi-annual", D(2013, 1, 15), none, none, D(2043, 1, 15), D(2013, 4, 3), Basis_Act_Act_ICMA, 2,
         false, false, true, false, 1.0},
        {"month ends from a leap day", D(2012, 2, 29), none, none, D(2022, 8, 31), D(2012, 3, 1), Basis_Act_365F,
         2, true, false, true, false, 1.0},
        {"month ends forward", D(2012, 2, 29), none, none, D(2020, 8, 31), D(2012, 3, 1), Basis_30_360_US, 4, true,
         true, true, false, 1.0},
        {"short first stub", D(2013, 3, 1), D(2013, 7, 15), none, D(2023, 1, 15), D(2013, 3, 1),
         Basis_Act_Act_ICMA, 2, false, false, true, false, 1.0},
        {"long first stub", D(2013, 6, 1), D(2014, 3, 15), none, D(2026, 3, 15), D(2013, 6, 1),
         Basis_Act_Act_ICMA, 2, false, false, true, false, 1.0},
        {"short last stub", D(2018, 3, 15), none, D(2030, 3, 15), D(2030, 5, 1), D(2018, 3, 15),
         Basis_Act_Act_ICMA, 2, false, false, true, false, 1.0},
        {"long last stub, forward", D(2013, 1, 15), none, D(2020, 7, 15), D(2021, 3, 1), D(2013, 1, 15),
         Basis_30_360_US, 2, false, true, true, false, 1.0},
        {"both stubs", D(2013, 2, 1), D(2013, 7, 15), D(2019, 7, 15), D(2019, 11, 1), D(2013, 2, 1),
         Basis_Act_365F, 2, false, false, true, false, 1.0},
        {"holidays on coupon dates", D(2013, 1, 15), none, none, D(2033, 7, 15), D(2013, 4, 3), Basis_Act_360, 2,
         false, false, true, true, 1.0},
        {"monthly, scaled amounts", D(2013, 1, 31), none, none, D(2018, 1, 31), D(2013, 2, 1), Basis_Act_365F, 12,
         true, false, true, false, 1.25},
        {"amounts by period", D(2013, 1, 15), none, none, D(2028, 1, 15), D(2013, 4, 3), Basis_Act_365F, 2, false,
         false, false, true, 1.0},
        {"window after the start", D(2013, 1, 15), none, none, D(2043, 1, 15), D(2031, 9, 30), Basis_Act_Act_ICMA,
         2, false, false, true, false, 0.5},
        {"value date on maturity's eve", D(2013, 1, 15), none, none, D(2016, 1, 15), D(2016, 1, 14),
         Basis_30_360_US, 2, false, false, true, false, 1.0},
    };
}

void ExpectSameDate(const CTamberDate& a, const CTamberDate& b, const std::string& what)
{
    EXPECT_EQ(a.GetSerial(), b.GetSerial()) << what;
}

} // namespace

TEST(RegularCoupons, SharedAmountsMatchThePerCouponAmounts)
{
    for (const TTermsCase& c : TermsCases()) {
        const BondPtr fast = MakeTermsBond(c, false);
        const BondPtr general = MakeTermsBond(c, true);
        // The maps must be equally long before the loop starts, because it tests just one iterator
        // for the end and advances the other blindly.
        ASSERT_EQ(general->DealMap.Count(), fast->DealMap.Count()) << c.name;
        CDealMap::Position g = general->DealMap.Begin();
        int coupons = 0;
        for (CDealMap::Position f = fast->DealMap.Begin(); f != fast->DealMap.End(); ++f, ++g) {
            const std::string at = std::string(c.name) + " at " + std::to_string(f->first.GetSerial());
            const CDealMapEvent& a = *f->second;
            const CDealMapEvent& b = *g->second;
            // Asserted and not merely expected: the casts to CCouponEvent further down trust that
            // both events are of the kind read from one of them.
            ASSERT_EQ(b.GetEventType(), a.GetEventType()) << at;
            ExpectSameDate(g->first, f->first, at);
            ExpectSameDate(b.StartDate, a.StartDate, at);
            ExpectSameDate(b.EndDate, a.EndDate, at);
            ExpectSameDate(b.NominalEventDate, a.NominalEventDate, at);
            ExpectSameDate(b.ActualEventDate, a.ActualEventDate, at);
            EXPECT_EQ(b.Virtual, a.Virtual) << at;
            // Exact equality on purpose. The shared amount must be the very double that the
            // per-coupon calculation gives, so multiplying and dividing in another order on one
            // path can fail this in the last bit.
            EXPECT_EQ(b.Value, a.Value) << at;
            if (a.GetEventType() != EVENT_COUPON)
                continue;
            ++coupons;
            const CCouponEvent& x = static_cast<const CCouponEvent&>(a);
            const CCouponEvent& y = static_cast<const CCouponEvent&>(b);
            ExpectSameDate(y.AccrualStartDate, x.AccrualStartDate, at);
            ExpectSameDate(y.AccrualEndDate, x.AccrualEndDate, at);
            ExpectSameDate(y.DiscountDate, x.DiscountDate, at);
            EXPECT_EQ(y.Percentage, x.Percentage) << at;
            EXPECT_EQ(y.ActualDays, x.ActualDays) << at;
            EXPECT_EQ(y.AccrualDays, x.AccrualDays) << at;
            EXPECT_EQ(y.RateUsed, x.RateUsed) << at;
            EXPECT_EQ(y.DebugText(), x.DebugText()) << at;
        }
        // Guards against a comparison that passes because neither map holds a coupon.
        EXPECT_GT(coupons, 0) << c.name;
        // Leaves out bonds with a day or less to run. In the table that is the row settling on 14
        // January 2016 for a maturity on the 15th, whose events are still compared above.
        if (qvfw::WholeDay(c.settle) < qvfw::WholeDay(c.maturity) - 1) {
            BondPriceResult rf, rg;
            fast->Calculate(rf, c.settle, c.settle, 0.05, 2);
            general->Calculate(rg, c.settle, c.settle, 0.05, 2);
            EXPECT_EQ(rg.DirtyPrice, rf.DirtyPrice) << c.name;
            EXPECT_EQ(rg.AccruedInterest, rf.AccruedInterest) << c.name;
            EXPECT_EQ(rg.Convexity, rf.Convexity) << c.name;
        }
    }
}

// Coupons by period pay the rate times the period's days over its coupon year: under
// Act/Act ICMA a regular period is 1/frequency of a year and a short first stub its days
// over the frequency times its notional period's days; under Act/365L with annual
// coupons a period holding 29 February has a year of 366 whatever its end year.
TEST(RegularCoupons, AmountsByPeriodCountTheCouponYear)
{
    const CTamberDate none(0.0);
    // A full year's coupon, 4.75. The short first coupon below is then 4.75 * 137 / (2 * 184) =
    // 1.7683, and the first Act/365F coupon is 4.75 * 184 / 365 = 2.3945, larger than a plain half
    // because that period is 184 days long.
    const double c = 0.0475 * 100.0;
    const struct {
        TTermsCase terms;
        std::vector<double> expected;  // the first coupons' amounts
    } cases[] = {
        {{"ICMA semi-annual", D(2024, 3, 15), none, none, D(2026, 3, 15), D(2024, 3, 15), Basis_Act_Act_ICMA, 2,
          false, false, false, false, 1.0},
         {c / 2, c / 2, c / 2, c / 2}},
        {{"ICMA short first", D(2024, 5, 1), D(2024, 9, 15), none, D(2025, 9, 15), D(2024, 5, 1),
          Basis_Act_Act_ICMA, 2, false, false, false, false, 1.0},
         {c * 137.0 / (2 * 184.0), c / 2, c / 2}},
        {{"365L annual over 29 Feb", D(2024, 2, 18), none, none, D(2026, 2, 18), D(2024, 2, 18), Basis_Act_365L, 1,
          false, false, false, false, 1.0},
         {c, c}},
        {{"Act/365F semi-annual", D(2024, 3, 15), none, none, D(2025, 3, 15), D(2024, 3, 15), Basis_Act_365F, 2,
          false, false, false, false, 1.0},
         {c * 184.0 / 365.0, c * 181.0 / 365.0}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.terms.name);
        const BondPtr bond = MakeTermsBond(k.terms, false);
        std::vector<double> amounts;
        for (CDealMap::Position p = bond->DealMap.Begin(); p != bond->DealMap.End(); ++p)
            if (p->second->GetEventType() == EVENT_COUPON && !p->second->Virtual)
                amounts.push_back(p->second->Value);
        // The sizes must agree before the loop indexes expected by position. Virtual coupons were
        // left out above because they are parts of a real coupon and not payments.
        ASSERT_EQ(k.expected.size(), amounts.size());
        for (std::size_t i = 0; i < amounts.size(); ++i)
            EXPECT_NEAR(k.expected[i], amounts[i], 1e-12) << "coupon " << i;
    }
}

TEST(RegularCoupons, KeptScheduleStepsMatchFreshSteps)
{
    for (const TTermsCase& c : TermsCases()) {
        const BondPtr bond = MakeTermsBond(c, false);
        const TScheduleWalk* walk = bond->GetScheduleWalk();
        ASSERT_NE(nullptr, walk) << c.name;
        int32_t W = qvfw::WholeDay(c.settle);
        const int32_t P = qvfw::WholeDay(bond->GetPenultimateCouponDate());
        // With a last stub the window may not open on or after the penultimate date, so its start
        // is pulled back to the day before. The loop below then uses the adjusted start as its
        // first window.
        if (bond->HasLastStub() && W >= P)
            W = P - 1;
        // Besides settlement, the windows open well before the bond begins, on its first day and
        // on the day before maturity, so the kept steps are tried where the list is longest and
        // where it is shortest.
        const int32_t windows[] = {W, qvfw::WholeDay(c.dated) - 400, qvfw::WholeDay(c.dated), qvfw::WholeDay(c.maturity) - 1};
        for (int32_t w : windows) {
            std::vector<int32_t> kept, fresh;
            GenerateCouponDateList(kept, w, qvfw::WholeDay(bond->GetDatedDate()), qvfw::WholeDay(bond->GetFirstCouponDate()), P,
                                   qvfw::WholeDay(bond->GetMaturityDate()), c.forward, bond->HasFirstStub(),
                                   bond->HasLastStub(), c.endOfMonth, bond->GetCouponFrequency(), walk);
            // The same call without the walk argument, so that no kept steps are on offer and the
            // list has to be stepped afresh.
            GenerateCouponDateList(fresh, w, qvfw::WholeDay(bond->GetDatedDate()), qvfw::WholeDay(bond->GetFirstCouponDate()),
                                   P, qvfw::WholeDay(bond->GetMaturityDate()), c.forward, bond->HasFirstStub(),
                                   bond->HasLastStub(), c.endOfMonth, bond->GetCouponFrequency());
            EXPECT_EQ(fresh, kept) << c.name << " from " << w;
        }
    }
    // Kept steps answer only the walk that took them.
    CBond b;
    b.SetCouponFrequency(IPeriodFrequencyPtr(new CSemiAnnualFrequency()));
    b.SetDates(D(2013, 1, 15), CTamberDate(0.0), CTamberDate(0.0), D(2016, 1, 15));
    const TScheduleWalk& walk = *b.GetScheduleWalk();
    const IPeriodFrequency& f = *b.GetCouponFrequency();
    const int32_t m = qvfw::WholeDay(D(2016, 1, 15));
    ASSERT_NE(nullptr, walk.StepsOf(f, m, -1, false));
    // Three years back from maturity in half-years is six steps, counted from the first step away
    // from the anchor.
    EXPECT_EQ(6u, walk.StepsOf(f, m, -1, false)->size());
    // From here each call changes one part of the key: direction, end-of-month flag, anchor day,
    // then the frequency. A null answer tells the caller to step for itself, and reusing the steps
    // for any of these would give wrong dates.
    EXPECT_EQ(nullptr, walk.StepsOf(f, m, 1, false));
    EXPECT_EQ(nullptr, walk.StepsOf(f, m, -1, true));
    EXPECT_EQ(nullptr, walk.StepsOf(f, m - 1, -1, false));
    // The same type as the bond's frequency but a different object, which is enough to be refused:
    // the kept steps belong to the one frequency instance that produced them.
    CSemiAnnualFrequency other;
    EXPECT_EQ(nullptr, walk.StepsOf(other, m, -1, false));
    // Runs past the six kept steps on purpose. For -7 and -8 nothing is kept, so
    // KeptOrScheduleStep has to work the step out and still agree with ScheduleStep.
    for (int32_t n = -1; n >= -8; --n)
        EXPECT_EQ(ScheduleStep(f, m, n, false), KeptOrScheduleStep(walk.StepsOf(f, m, -1, false), f,
                                                                    CTamberDate(static_cast<double>(m)), n, false))
            << n;
    // A changed frequency drops the kept steps with the derived dates.
    b.SetCouponFrequency(IPeriodFrequencyPtr(new CQuarterlyFrequency()));
    EXPECT_EQ(nullptr, b.GetScheduleWalk()->StepsOf(f, m, -1, false));
    // Twelve quarters in the same three years, where there were six half-years, show that the walk
    // was rebuilt for the new frequency without another call to SetDates.
    EXPECT_EQ(12u, b.GetScheduleWalk()->StepsOf(*b.GetCouponFrequency(), m, -1, false)->size());
}

namespace {

void ExpectSameResult(const BondPriceResult& a, const BondPriceResult& b, const std::string& what)
{
    EXPECT_EQ(a.CleanPrice, b.CleanPrice) << what;
    EXPECT_EQ(a.DirtyPrice, b.DirtyPrice) << what;
    EXPECT_EQ(a.AccruedInterest, b.AccruedInterest) << what;
    EXPECT_EQ(a.Yield, b.Yield) << what;
    EXPECT_EQ(a.FirstDerivative, b.FirstDerivative) << what;
    EXPECT_EQ(a.SecondDerivative, b.SecondDerivative) << what;
    EXPECT_EQ(a.MacaulayDuration, b.MacaulayDuration) << what;
    EXPECT_EQ(a.ModifiedDuration, b.ModifiedDuration) << what;
    EXPECT_EQ(a.Convexity, b.Convexity) << what;
    EXPECT_EQ(a.PVBP, b.PVBP) << what;
}

} // namespace

TEST(BondPricing, OneCalculatorSharedByBondsKeepsNothingBetweenThem)
{
    // Every bond priced with one calculator object, the bonds taken in turn, must give
    // exactly what each bond gives with a calculator of its own: nothing one pricing
    // works out may reach the next.
    const std::vector<TTermsCase> cases = TermsCases();
    const BondCalculatorPtr shared(new CCompoundYieldCalculator());
    // Two yields, a clean price and a dirty price, so that both the direct calculation and the
    // solver are run through the shared calculator.
    const struct { double input; int32_t mode; } runs[] = {{0.05, 2}, {0.0, 2}, {98.5, 0}, {101.25, 1}};
    for (const auto& r : runs) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const TTermsCase& c = cases[i];
            // The remainder makes the last row pair with the first, so each case is priced
            // straight after a bond on different terms.
            const TTermsCase& next = cases[(i + 1) % cases.size()];
            const BondPtr own = MakeTermsBond(c, false);
            const BondPtr sharing = MakeTermsBond(c, false);
            const BondPtr other = MakeTermsBond(next, false);
            // Both slots receive the one object, since a bond may use a separate calculator for
            // its final period and would otherwise escape the sharing there.
            sharing->SetCalculator(shared);
            sharing->SetFinalPeriodCalculator(shared);
            other->SetCalculator(shared);
            other->SetFinalPeriodCalculator(shared);
            const std::string what = std::string(c.name) + " mode " + std::to_string(r.mode);
            BondPriceResult a, b, ignored;
            try {
                // Runs first to leave the shared calculator with another bond's workings. The
                // result does not matter, nor does a failure, as an error part way through must
                // not affect the next pricing either.
                other->Calculate(ignored, next.settle, next.settle, r.input, r.mode);
            } catch (const CTamberError&) {
            }
            try {
                // The bond with its own calculator decides what is right. If it fails on these
                // terms, the sharing bond has to fail as well, and there are no results left to
                // compare.
                own->Calculate(a, c.settle, c.settle, r.input, r.mode);
            } catch (const CTamberError&) {
                EXPECT_THROW(sharing->Calculate(b, c.settle, c.settle, r.input, r.mode), CTamberError) << what;
                continue;
            }
            sharing->Calculate(b, c.settle, c.settle, r.input, r.mode);
            ExpectSameResult(a, b, what);
        }
    }
    for (const TTermsCase& c : cases) {
        // A changed map is read afresh by the same calculator.
        const BondPtr held = MakeTermsBond(c, false);
        // Relies on a new bond holding a CCompoundYieldCalculator unless told otherwise;
        // MakeTermsBond sets no calculator. The same object prices before and after the map is
        // replaced, which is the point of the check.
        CCompoundYieldCalculator& calc = static_cast<CCompoundYieldCalculator&>(*held->GetCalculator());
        const double before = calc.CalculateDirtyPrice(held.get(), 0.05, c.settle, c.settle);
        // The map's events are read only: the changed map is made of changed copies.
        CDealMap changed;
        // Copies each event by its own type, so that nothing is sliced. The final branch takes
        // whatever is neither a coupon nor a face value event for a rate event, so a new kind of
        // event in the map would need a branch of its own.
        for (CDealMap::Position it = held->DealMap.Begin(); it != held->DealMap.End(); ++it) {
            const CDealMapEvent& e = *it->second;
            if (const CCouponEvent* coupon = qvfw::EventAs<CCouponEvent>(&e)) {
                boost::shared_ptr<CCouponEvent> twice(new CCouponEvent(*coupon));
                // Doubling the percentage changes the cash flows but leaves the dates and the
                // number of events as they were, so a calculator that recognised the old map by
                // those would be caught returning the old price.
                twice->Percentage *= 2.0;
                changed.Insert(twice);
            } else if (const CFaceValueEvent* face = qvfw::EventAs<CFaceValueEvent>(&e)) {
                changed.Insert(DealMapEventPtr(new CFaceValueEvent(*face)));
            } else {
                changed.Insert(DealMapEventPtr(new CRateEvent(static_cast<const CRateEvent&>(e))));
            }
        }
        held->DealMap = changed;
        // Drops the row that settles a day before maturity; the others have years to run and
        // coupons whose doubling must show in the price.
        if (qvfw::WholeDay(c.settle) < qvfw::WholeDay(c.maturity) - 200) {
            EXPECT_NE(before, calc.CalculateDirtyPrice(held.get(), 0.05, c.settle, c.settle)) << c.name;
        }
    }
}

namespace {

// Leaves dates as they are but does not say it is plain, so the coupons behaviour asks
// it for every date.
class CPlainNoAdjustment : public CBDC_No_Adjustment {
public:
    explicit CPlainNoAdjustment(const CDateVectorPtr& holidays) : CBDC_No_Adjustment(holidays) {}
    // The one departure from the base class. The dates returned are the same, so the two kinds of
    // bond in the test below must agree event by event.
    const CBusinessDayConventionBase* AsPlain() const override { return nullptr; }
};

// Leaving out couponBdc leaves the behaviour's parameters without a convention for the coupons;
// passing one sets it apart from the bond's own.
BondPtr MakeConventionBond(const TTermsCase& c, const IBusinessDayConventionPtr& bondBdc,
                           const IBusinessDayConventionPtr& couponBdc = IBusinessDayConventionPtr())
{
    BondPtr bond = TermsBond(c);
    bond->SetBusinessDayConvention(bondBdc);
    bond->SetMaturityBDC(bondBdc);
    bond->SetDates(c.dated, c.first, c.penultimate, c.maturity);
    RegularCouponsParameters p(false);
    if (couponBdc)
        p.WithBusinessDayConvention(couponBdc);
    bond->DealMapFactory.AddBehaviour(boost::shared_ptr<IDealMapBehaviour>(new CRegularCouponsBehaviour(p)));
    bond->DealMap = bond->DealMapFactory.BuildDealMap(c.settle, c.settle, c.settle, c.maturity, bond);
    return bond;
}

} // namespace

// Coupon dates under a bond convention that leaves dates as they are are taken from the
// behaviour's own adjustment; they must match those of the convention's own walk.
TEST(RegularCoupons, UnadjustedCouponDatesMatchTheConventionsOwnAdjustment)
{
    const CDateVectorPtr holidays(new CDateVector());
    for (int32_t y = 2010; y <= 2045; ++y) {
        holidays->Add(CTamberDate(y, 1, 15));
        holidays->Add(CTamberDate(y, 7, 15));
        // The last day of February, the 29th in leap years such as 2012 and otherwise the 28th.
        // With the two mid-month dates this puts holidays on many coupon dates, so a convention
        // wrongly applied would move them and be noticed.
        holidays->Add(CTamberDate(y, 2, 29 - (IsLeapYear(y) ? 0 : 1)));
    }
    for (const TTermsCase& c : TermsCases()) {
        const BondPtr fast = MakeConventionBond(c, IBusinessDayConventionPtr(new CBDC_No_Adjustment(holidays)));
        // The plain bond asks its conventions, the coupons' own included, for every date.
        const BondPtr plain = MakeConventionBond(c, IBusinessDayConventionPtr(new CPlainNoAdjustment(holidays)),
                                                 IBusinessDayConventionPtr(new CPlainNoAdjustment(holidays)));
        ASSERT_EQ(plain->DealMap.Count(), fast->DealMap.Count()) << c.name;
        CDealMap::Position a = fast->DealMap.Begin();
        for (CDealMap::Position b = plain->DealMap.Begin(); b != plain->DealMap.End(); ++a, ++b) {
            const CDealMapEvent& x = *a->second;
            const CDealMapEvent& y = *b->second;
            ASSERT_EQ(y.GetEventType(), x.GetEventType()) << c.name;
            ExpectSameDate(y.NominalEventDate, x.NominalEventDate, c.name);
            ExpectSameDate(y.ActualEventDate, x.ActualEventDate, c.name);
            ExpectSameDate(y.StartDate, x.StartDate, c.name);
            ExpectSameDate(y.EndDate, x.EndDate, c.name);
            EXPECT_EQ(y.Value, x.Value) << c.name;
            EXPECT_EQ(y.Virtual, x.Virtual) << c.name;
            if (x.GetEventType() == EVENT_COUPON) {
                ExpectSameDate(static_cast<const CCouponEvent&>(y).AccrualStartDate,
                               static_cast<const CCouponEvent&>(x).AccrualStartDate, c.name);
                ExpectSameDate(static_cast<const CCouponEvent&>(y).AccrualEndDate,
                               static_cast<const CCouponEvent&>(x).AccrualEndDate, c.name);
                EXPECT_EQ(static_cast<const CCouponEvent&>(y).AccrualDays,
                          static_cast<const CCouponEvent&>(x).AccrualDays) << c.name;
                // Agreement between the bonds would not reveal both of them moving a date, so this
                // pins the payment day to the nominal one directly.
                EXPECT_EQ(qvfw::WholeDay(x.NominalEventDate), qvfw::WholeDay(x.ActualEventDate)) << c.name;
            }
        }
    }
    // A convention that moves dates still moves the payment dates off the holidays.
    const TTermsCase c = TermsCases().front();
    const BondPtr moved = MakeConventionBond(c, IBusinessDayConventionPtr(new CBDC_Following(holidays)));
    int32_t movedCoupons = 0;
    for (CDealMap::Position it = moved->DealMap.Begin(); it != moved->DealMap.End(); ++it) {
        const CDealMapEvent& e = *it->second;
        if (e.GetEventType() != EVENT_COUPON)
            continue;
        // Puts the nominal date to the convention again and expects the stored payment date, so
        // the test needs no list of expected dates of its own.
        EXPECT_EQ(moved->GetBusinessDayConvention()->GetAdjustedBusinessDay(e.NominalEventDate).GetSerial(),
                  e.ActualEventDate.GetSerial());
        if (qvfw::WholeDay(e.ActualEventDate) != qvfw::WholeDay(e.NominalEventDate))
            ++movedCoupons;
    }
    // The first row has sixty half-yearly coupons, all on 15 January or 15 July and so all on
    // holidays. The bound of fifty shows that the dates really moved and leaves room for small
    // changes to the row.
    EXPECT_GT(movedCoupons, 50);
}

namespace {

// The library's semi-annual steps, under a kind the bond's walk does not recognise.
class CPlainSemiAnnual : public CSemiAnnualFrequency {};
class CPlainQuarterly : public CQuarterlyFrequency {};
class CPlainMonthly : public CMonthlyFrequency {};

// Has no annual kind: a count of 1 would come back as semi-annual. Callers with annual terms must
// use FrequencyOf instead, as the derived stub date test does.
IPeriodFrequencyPtr PlainFrequencyOf(int32_t perYear)
{
    if (perYear == 4)
        return IPeriodFrequencyPtr(new CPlainQuarterly());
    if (perYear == 12)
        return IPeriodFrequencyPtr(new CPlainMonthly());
    return IPeriodFrequencyPtr(new CPlainSemiAnnual());
}

} // namespace

// The derived dates and the kept walk come out the same whether the walk reads the
// month arithmetic directly or asks the frequency for each step.
TEST(BondDates, MonthStepWalkMatchesTheFrequencysOwnSteps)
{
    for (const TTermsCase& c : TermsCases()) {
        CBond direct, asked;
        direct.SetCouponFrequency(FrequencyOf(c.frequency));
        asked.SetCouponFrequency(PlainFrequencyOf(c.frequency));
        // Both bonds get the same settings in the same order, with the flags ahead of the dates
        // because the derivation follows them. The frequency's type is then the sole difference.
        for (CBond* b : {&direct, &asked}) {
            b->SetAdjustCouponsToEndOfMonth(c.endOfMonth);
            b->SetBuildForward(c.forward);
            b->SetDates(c.dated, c.first, c.penultimate, c.maturity);
        }
        ExpectSameDate(asked.GetFirstCouponDate(), direct.GetFirstCouponDate(), c.name);
        ExpectSameDate(asked.GetPenultimateCouponDate(), direct.GetPenultimateCouponDate(), c.name);
        EXPECT_EQ(asked.HasFirstStub(), direct.HasFirstStub()) << c.name;
        EXPECT_EQ(asked.HasLastStub(), direct.HasLastStub()) << c.name;
        // Compares the whole list of kept steps and not just the derived dates, so a wrong step in
        // the middle of the schedule is caught even when both ends agree.
        EXPECT_EQ(asked.GetScheduleWalk()->Steps, direct.GetScheduleWalk()->Steps) << c.name;
        EXPECT_EQ(asked.GetScheduleWalk()->Direction, direct.GetScheduleWalk()->Direction) << c.name;
    }
}

// A first (penultimate) coupon date left to the bond is whole periods back from the
// maturity (on from the dated date), whether the walk reads the month arithmetic or asks the
// frequency: a February that clips one step does not clip the steps after it (30 August,
// 28 February, 30 August, not 28 August).
TEST(BondDates, DerivedStubDatesAreWholePeriodsFromTheirAnchor)
{
    // Each row crosses a short month on its way and has a dated date or maturity that leaves a
    // stub. Going back by quarters from 30 November 2028 passes a clipped February yet reaches 30
    // November 2025; the next step, 30 August 2025, is a day before the dated date and is not
    // used.
    struct TCase {
        const char* name;
        int32_t frequency;
        bool forward;
        CTamberDate dated, maturity, expected;
    } cases[] = {
        {"semi-annual back from 30 August 2029", 2, false, D(2025, 4, 30), D(2029, 8, 30), D(2025, 8, 30)},
        {"semi-annual back from 29 August 2031", 2, false, D(2027, 4, 29), D(2031, 8, 29), D(2027, 8, 29)},
        {"quarterly back from 30 November 2028", 4, false, D(2025, 8, 31), D(2028, 11, 30), D(2025, 11, 30)},
        {"monthly back from 30 June 2026", 12, false, D(2025, 3, 10), D(2026, 6, 30), D(2025, 3, 30)},
        {"semi-annual on from 30 August 2024", 2, true, D(2024, 8, 30), D(2025, 12, 15), D(2025, 8, 30)},
        {"quarterly on from 31 May 2025", 4, true, D(2025, 5, 31), D(2026, 7, 15), D(2026, 5, 31)},
    };
    for (const TCase& c : cases)
        for (bool plain : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (plain ? ", stepped by the frequency" : ""));
            CBond b;
            // PlainFrequencyOf would turn an annual count into a semi-annual frequency, so annual
            // rows keep the ordinary kind in both passes.
            b.SetCouponFrequency(plain && c.frequency != 1 ? PlainFrequencyOf(c.frequency) : FrequencyOf(c.frequency));
            b.SetBuildForward(c.forward);
            b.SetDates(c.dated, CTamberDate(0.0), CTamberDate(0.0), c.maturity);
            // The direction decides which date was derived. Built forward, the odd period is at
            // the end and the penultimate date is checked; built back, it is at the start and the
            // first coupon date is checked.
            if (c.forward) {
                EXPECT_TRUE(b.HasLastStub());
                ExpectSameDate(c.expected, b.GetPenultimateCouponDate(), c.name);
            } else {
                EXPECT_TRUE(b.HasFirstStub());
                ExpectSameDate(c.expected, b.GetFirstCouponDate(), c.name);
            }
        }
}

// Every rate method counts its days on a day count, and refuses none with one message.
TEST(RateMethods, EachRefusesAMissingDayCount)
{
    const boost::shared_ptr<IRate> flat(new CRate(0.04));
    const CCompoundedRateCalculationMethod compounded;
    const CCurveRateCalculationMethod curve(flat);
    const CForwardCurveRateCalculationMethod forward(D(2020, 1, 1), flat, flat);
    // Held through the interface so that one loop puts the same call to all three methods. The map
    // stays empty, as the refusal is expected whatever it holds.
    const IRateCalculationMethod* methods[] = {&compounded, &curve, &forward};
    const CDealMap map;
    for (const IRateCalculationMethod* m : methods) {
        // No day count comes out as -1, so finding it unchanged afterwards shows that the method
        // threw before writing to its output.
        double days = -1.0;
        try {
            m->CalculateRate(D(2020, 3, 1), D(2020, 9, 1), map, boost::shared_ptr<IDaysBasis>(), days);
            ADD_FAILURE() << "a missing day count was accepted";
        } catch (const CInvalidParameterError& e) {
            EXPECT_STREQ(e.what(), "Error - the day count basis cannot be empty");
        }
        EXPECT_EQ(days, -1.0);
    }
}
