// The option-adjusted spread export: the spread of a bond quoted at its price on the curve
// is 0 (the price worked out here from the coupon dates and amounts written out by hand),
// the quoted price is the clean price and the schedule runs back from the maturity, a
// spread of s moves the price by about -s times the tree export's own price value of a
// basis point, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <tovic/Strings.h>

#include "TreeExportSupport.h"

using namespace treeexport;
using treetest::Date;
using treetest::Serial;

namespace {

// A 4% semi-annual bond on 30/360 from 1 January 2020 to 15 March 2025, valued on 1 June
// 2020: its coupon dates are the maturity's anniversaries, 15 March and 15 September, the
// first a short one from the dated date.
struct TSpreadCall {
    int32_t valueDate = Serial(2020, 6, 1);
    int32_t dated = Serial(2020, 1, 1);
    int32_t first = 0;
    int32_t penultimate = 0;
    int32_t maturity = Serial(2025, 3, 15);
    int32_t basis = Basis_30_360_US;
    int32_t convention = 1;
    int32_t frequency = Freq_SemiAnnual;
    double coupon = 0.04;
    boost::shared_ptr<CZeroCurve> curve = treetest::SlopedCurve(Serial(2020, 6, 1));
    boost::shared_ptr<CDateVector> holidays = boost::shared_ptr<CDateVector>(new CDateVector());

    bool Run(double quoted, double& spread, std::string& error) const
    {
        char text[kKorrintErrorTextSize] = "untouched";
        spread = -999.0;
        const bool ok = OptionAdjustedSpread(valueDate, dated, first, penultimate, maturity, basis, convention,
                                             frequency, coupon, quoted, curve, holidays, &spread, text);
        error = ok ? "" : text;
        return ok;
    }
    double Spread(double quoted) const
    {
        double spread = 0.0;
        std::string error;
        EXPECT_TRUE(Run(quoted, spread, error)) << error;
        return spread;
    }
};

// The bond's flows by hand: the short first coupon of 74 days (1 January to 15 March on
// 30/360) and ten regular ones of half the rate, the redemption at maturity.
struct THandBond {
    std::vector<std::pair<int32_t, double>> flows;
    double accrued = 0.0; // at 1 June 2020: 76 days of the period from 15 March

    THandBond()
    {
        flows.push_back({Serial(2020, 3, 15), 4.0 * 74.0 / 360.0});
        for (int32_t year = 2020; year <= 2025; ++year) {
            if (year > 2020)
                flows.push_back({Serial(year, 3, 15), 2.0});
            if (year < 2025)
                flows.push_back({Serial(year, 9, 15), 2.0});
        }
        flows.back().second += 100.0;
        accrued = 2.0 * 76.0 / 180.0;
    }
    // The clean price at the value date on the curve moved by a number of basis points
    // (each annual zero rate moved by it).
    double Clean(const TSpreadCall& c, double basisPoints = 0.0) const
    {
        double dirty = 0.0;
        for (const std::pair<int32_t, double>& f : flows) {
            if (f.first <= c.valueDate)
                continue;
            const double r = c.curve->Rate(Date(f.first)) + basisPoints * 1e-4;
            dirty += f.second * std::pow(1.0 + r, -(f.first - c.valueDate) / 365.0);
        }
        return dirty - accrued;
    }
};

TEST(OptionAdjustedSpreadExport, ABondQuotedAtItsCurvePriceHasNoSpread)
{
    const TSpreadCall c;
    const THandBond hand;
    // The solve stops within 0.0001 of the price: about 0.03 basis points here.
    EXPECT_NEAR(0.0, c.Spread(hand.Clean(c)), 0.03);
    // And the spreads of prices on the hand-shifted curve are their shifts.
    for (double bp : {-50.0, 25.0, 200.0}) {
        SCOPED_TRACE(bp);
        EXPECT_NEAR(bp, c.Spread(hand.Clean(c, bp)), 0.03);
    }
}

TEST(OptionAdjustedSpreadExport, TheQuotedPriceIsTheCleanPrice)
{
    const TSpreadCall c;
    const THandBond hand;
    // Quoting the dirty price instead reads as a bond dearer by the accrued interest: a
    // spread below 0 of about the accrued interest over the value of a basis point.
    const double pvbp = (hand.Clean(c, -1.0) - hand.Clean(c, 1.0)) / 2.0;
    const double dirtyAsQuote = c.Spread(hand.Clean(c) + hand.accrued);
    EXPECT_NEAR(-hand.accrued / pvbp, dirtyAsQuote, 0.5);
    EXPECT_LT(dirtyAsQuote, -10.0);
}

TEST(OptionAdjustedSpreadExport, ASpreadMovesThePriceByMinusItsTimesTheTreeExportsPriceValueOfABasisPoint)
{
    // The same bond on a regular schedule, as the callable-bond export values it with a call
    // that is never exercised: its price value of a basis point, per 100.
    TSpreadCall c;
    c.dated = Serial(2019, 9, 15);
    TTreeCall bond = TTreeCall::On(kHW, kTriCallable);
    bond.valueDate = c.valueDate;
    bond.dated = c.dated;
    bond.maturity = c.maturity;
    bond.basis = c.basis;
    bond.coupon = c.coupon;
    bond.curve = c.curve;
    bond.style = 1;
    bond.schedule = Schedule(c.valueDate, {{Serial(2022, 9, 15), 1000.0}});
    const double pvbp = bond.Value(20);
    const double clean = bond.Value(16);
    ASSERT_GT(pvbp, 0.03);
    EXPECT_NEAR(0.0, c.Spread(clean), 0.03);
    for (double s : {-10.0, -2.0, 2.0, 10.0}) {
        SCOPED_TRACE(s);
        // First order in s: the convexity term is below 1% of it at 10 basis points.
        EXPECT_NEAR(s, c.Spread(clean - s * pvbp), 0.01 * std::fabs(s) + 0.03);
    }
}

TEST(OptionAdjustedSpreadExport, BadTermsAndPricesOutOfReachAreRefused)
{
    const std::string noSpread = "Error - unable to find the spread at which the bond prices at the Quoted Price";
    struct TCase {
        const char* name;
        void (*change)(TSpreadCall&);
        double quoted;
        std::string message;
    };
    const TCase cases[] = {
        {"value date 0", [](TSpreadCall& c) { c.valueDate = 0; }, 100.0,
         "Error - the Value Date is not a date of the years 1900 to 9999"},
        {"dated date 0", [](TSpreadCall& c) { c.dated = 0; }, 100.0,
         "Error - the Dated Date is not a date of the years 1900 to 9999"},
        {"maturity 0", [](TSpreadCall& c) { c.maturity = 0; }, 100.0,
         "Error - the Maturity Date is not a date of the years 1900 to 9999"},
        {"first coupon beyond the calendar", [](TSpreadCall& c) { c.first = 3000000; }, 100.0,
         "Error - the First Coupon Date is not a date of the years 1900 to 9999"},
        {"penultimate coupon beyond the calendar", [](TSpreadCall& c) { c.penultimate = 3000000; }, 100.0,
         "Error - the Penultimate Coupon Date is not a date of the years 1900 to 9999"},
        {"value date at maturity", [](TSpreadCall& c) { c.valueDate = c.maturity; }, 100.0,
         "Error - the Value Date must be before the Maturity Date"},
        {"negative coupon", [](TSpreadCall& c) { c.coupon = -0.01; }, 100.0,
         "Error - the Coupon Rate cannot be less than zero"},
        {"price 0", [](TSpreadCall&) {}, 0.0, "Error - the Quoted Price must be a number greater than zero"},
        {"price negative", [](TSpreadCall&) {}, -5.0, "Error - the Quoted Price must be a number greater than zero"},
        {"price not a number", [](TSpreadCall&) {}, std::nan(""),
         "Error - the Quoted Price must be a number greater than zero"},
        {"price no curve reaches", [](TSpreadCall&) {}, 1e6, noSpread},
        {"no zero curve", [](TSpreadCall& c) { c.curve.reset(); }, 100.0, "Error - the Zero Curve was not supplied"},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.name);
        TSpreadCall c;
        t.change(c);
        double spread = 0.0;
        std::string error;
        EXPECT_FALSE(c.Run(t.quoted, spread, error));
        EXPECT_EQ(t.message, error);
        EXPECT_EQ(-999.0, spread);
    }
}

} // namespace
