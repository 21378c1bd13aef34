// The tree-option export as the add-in calls it: every model with every valuer kind, one
// result and all results, the buffer rules, the mismatched pairs and the other refusals,
// the greeks against finite differences of the export's own price, the curve and
// volatility left as they were when a bumped valuation fails, and a Hull-White swaption
// against Jamshidian's closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include <tovic/ZeroCurve.h>

#include "AffineClosedForms.h"
#include "TreeExportSupport.h"

using namespace treeexport;
using treetest::Date;
using treetest::Serial;

namespace {

// The three families' deals: an option on a 5% bond, the same bond callable each July,
// and a Bermudan payer swaption into a 4% five-year swap starting in a year.
TTreeCall Deal(int32_t family, int32_t model)
{
    TTreeCall c = TTreeCall::On(model, KindOn(family, model));
    const int32_t v = c.valueDate;
    if (family == kCallable) {
        c.style = 3;
        c.schedule =
            Schedule(v, {{Serial(2021, 7, 15), 100.0}, {Serial(2022, 7, 15), 100.0}, {Serial(2023, 7, 15), 100.0}});
    } else if (family == kSwaption) {
        c.dated = Serial(2021, 1, 15);
        c.maturity = Serial(2026, 1, 15);
        c.coupon = 0.04;
        c.call = false;
        c.style = 3;
        c.schedule = Schedule(v, {{Serial(2021, 1, 15), 0.0}, {Serial(2022, 1, 15), 0.0}, {Serial(2023, 1, 15), 0.0}});
    }
    return c;
}

const std::vector<int32_t>& IdsOf(int32_t family)
{
    static const std::vector<int32_t> bondOption = {0, 1, 2, 4, 5, 16, 17, 13, 14, 15};
    static const std::vector<int32_t> callable = {16, 15, 17, 18, 19, 4, 20};
    static const std::vector<int32_t> swaption = {0, 1, 2, 4, 5};
    return family == kBondOption ? bondOption : family == kCallable ? callable : swaption;
}

const char* FamilyName(int32_t family)
{
    return family == kBondOption ? "bond option" : family == kCallable ? "callable bond" : "swaption";
}

bool ScaledToNotional(int32_t id) { return id == 0 || (id >= 13 && id <= 17); }

TEST(TreeOptionExport, EveryModelAndValuerKindAnswersOneResultAndAllResults)
{
    for (int32_t family : {kBondOption, kCallable, kSwaption}) {
        for (int32_t model = kBDT; model <= kBK; ++model) {
            SCOPED_TRACE(std::string(FamilyName(family)) + " on " + ModelName(model));
            const TTreeCall deal = Deal(family, model);
            const std::vector<int32_t>& ids = IdsOf(family);
            const TTreeCall::TAnswer all = deal.Run(0, true, 12);
            ASSERT_TRUE(all.ok) << all.error;
            for (size_t i = 0; i < ids.size(); ++i) {
                SCOPED_TRACE(ids[i]);
                const ResultItem& item = all.items[i];
                EXPECT_EQ(ids[i], item.ResultId);
                EXPECT_TRUE(std::isfinite(item.Value));
                // Asked alone, each result is the one of the whole set.
                EXPECT_NEAR(item.Value, deal.Value(ids[i]), 1e-12 * std::max(1.0, std::fabs(item.Value)));
            }
            // Nothing written beyond the results, nor into the spare entry.
            for (size_t i = ids.size(); i < all.items.size(); ++i)
                EXPECT_EQ(-7, all.items[i].ResultId) << i;
            // Worth something: an option's value, a bond's dirty price near par.
            const double head = family == kCallable ? all.items[2].Value : all.items[0].Value;
            EXPECT_GT(head, family == kCallable ? 80.0 : 0.1);

            // A buffer shorter than the results takes the first ones only.
            const TTreeCall::TAnswer three = deal.Run(0, true, 3);
            ASSERT_TRUE(three.ok) << three.error;
            for (int32_t i = 0; i < 3; ++i)
                EXPECT_EQ(all.items[i].ResultId, three.items[i].ResultId);
            EXPECT_EQ(-7, three.items[3].ResultId);

            // Values and prices scale with the notional; the risk figures stay per 100.
            TTreeCall large = deal;
            large.notional = 2.5e6;
            const TTreeCall::TAnswer scaled = large.Run(0, true, 12);
            ASSERT_TRUE(scaled.ok) << scaled.error;
            for (size_t i = 0; i < ids.size(); ++i) {
                const double factor = ScaledToNotional(ids[i]) ? 2.5e4 : 1.0;
                EXPECT_NEAR(all.items[i].Value * factor, scaled.items[i].Value,
                            1e-9 * std::max(1.0, std::fabs(scaled.items[i].Value)))
                    << ids[i];
            }
        }
    }
}

TEST(TreeOptionExport, AValuerOfTheOtherLatticeIsRefusedWithTheModelsOrTheValuersText)
{
    for (int32_t model = kBDT; model <= kBK; ++model) {
        for (int32_t kind = kBondOption; kind <= kTriSwaption; ++kind) {
            const bool trinomialKind = kind >= kTriBondOption;
            if (trinomialKind == IsTrinomialModel(model))
                continue;
            SCOPED_TRACE(std::string(ModelName(model)) + " with kind " + std::to_string(kind));
            TTreeCall c = Deal(kind % 3, model);
            c.kind = kind;
            const std::string expected = IsTrinomialModel(model)
                ? "Error - The selected option pricing model requires a trinomial tree valuer"
                : "Error - The selected option valuer requires a trinomial tree";
            for (bool all : {false, true}) {
                const TTreeCall::TAnswer a = c.Run(kind % 3 == kCallable ? 16 : 0, all, 12);
                EXPECT_FALSE(a.ok);
                EXPECT_EQ(expected, a.error);
                EXPECT_EQ(-7, a.items[0].ResultId);
            }
        }
    }
}

TEST(TreeOptionExport, CodesOutOfRangeReadAsTheFirstModelAndKind)
{
    const double reference = Deal(kBondOption, kBDT).Value();
    struct TCase {
        int32_t model;
        int32_t kind;
    };
    for (const TCase& c : {TCase {7, 0}, TCase {-1, 0}, TCase {0, 6}, TCase {0, -3}}) {
        SCOPED_TRACE(std::to_string(c.model) + "/" + std::to_string(c.kind));
        TTreeCall call = Deal(kBondOption, kBDT);
        call.model = c.model;
        call.kind = c.kind;
        EXPECT_EQ(reference, call.Value());
    }
}

TEST(TreeOptionExport, AnOptionWhoseLastExerciseDateHasComeIsRefusedAsExpired)
{
    // On or after its last exercise date an option has expired, whatever it is written on:
    // a callable bond always said so, bond options and swaptions answered zeros (also a
    // bond option's bond prices, and at a value date of 9999-12-31), which read as figures.
    for (int32_t family : {kBondOption, kCallable, kSwaption}) {
        for (int32_t model : {kBDT, kBDT2, kHW}) {
            for (int32_t daysAfter : {0, 30}) {
                SCOPED_TRACE(std::string(FamilyName(family)) + " on " + ModelName(model) + ", value date " +
                             std::to_string(daysAfter) + " days after");
                TTreeCall c = Deal(family, model);
                c.schedule = Schedule(c.valueDate - daysAfter, {{c.valueDate - daysAfter, 100.0}});
                for (bool all : {false, true}) {
                    const TTreeCall::TAnswer a = c.Run(16, all, 4);
                    EXPECT_FALSE(a.ok);
                    EXPECT_EQ(family == kCallable
                                  ? "Error - The embedded option has expired (the Value Date is on or after the last "
                                    "exercise date).  Value this instrument as a straight bond"
                                  : "Error - The option has expired (the Value Date is on or after the last exercise "
                                    "date)",
                              a.error);
                    EXPECT_EQ(-7, a.items[0].ResultId);
                }
            }
        }
    }
    TTreeCall late = Deal(kBondOption, kHW);
    late.valueDate = Serial(9999, 12, 31);
    const TTreeCall::TAnswer a = late.Run(14, false, 1);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ("Error - The option has expired (the Value Date is on or after the last exercise date)", a.error);
}

TEST(TreeOptionExport, AValueDateYearsBeforeTheCurveOrALatticeTooLargeIsRefused)
{
    // A value date of 1900 against a curve from 2020 built a lattice over 126 years (6.4 s
    // and 1.7 GB); a first row up to a year after the value date is a curve that starts at
    // a deposit or a swap's first period, and prices. Whatever the dates, a lattice of
    // more nodes than one valuation may hold is refused naming the steps that fit.
    TTreeCall c = Deal(kSwaption, kHW);
    const boost::shared_ptr<IRate> curve = c.curve; // rows from 3 months after 15 January 2020
    c.valueDate = 2;
    c.curve = treetest::SlopedCurve(Serial(2020, 1, 15));
    TTreeCall::TAnswer a = c.Run(0, false, 1);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ("Error - the Value Date (1900/01/01) is more than a year before the Zero Curve's first date "
              "(2020/04/15)",
              a.error);
    // A year back is still within reach.
    TTreeCall yearBack = Deal(kSwaption, kHW);
    yearBack.curve = treetest::MakeCurve(yearBack.valueDate, {{1.0, 0.03}, {10.0, 0.04}});
    EXPECT_GT(yearBack.Value(), 0.1);
    struct TCase {
        int32_t model;
        const char* message;
    };
    // The largest step count whose lattice fits: the trinomial lattice of six periods to
    // the last exercise date (the forward start's two counted), about (6 n)^2 nodes with
    // no mean reversion to speak of at these step lengths, at most 2^27 (a trinomial
    // lattice keeps its steps, not its nodes: its nodes are its work); the binomial one,
    // which keeps every node, of twelve to the swap's end, (12 n)^2 / 2, at most 2^24.
    const std::string trinomial =
        "Error - the lattice would hold more than the 134217728 nodes one valuation may hold: ";
    const std::string binomial = "Error - the lattice would hold more than the 16777216 nodes one valuation may hold: ";
    for (const TCase& k : {TCase {kHW, "use at most 1931 steps per coupon period"},
                           TCase {kHL, "use at most 1931 steps per coupon period"},
                           TCase {kBDT, "use at most 482 steps per coupon period"}}) {
        SCOPED_TRACE(ModelName(k.model));
        TTreeCall big = Deal(kSwaption, k.model);
        big.steps = 100000;
        a = big.Run(0, false, 1);
        EXPECT_FALSE(a.ok);
        EXPECT_EQ((IsTrinomialModel(k.model) ? trinomial : binomial) + k.message, a.error);
    }
    // So a trinomial lattice is bounded in its steps too (2^18, what it keeps): a mean
    // reversion strong enough to hold it a few dozen nodes wide fits its nodes in the
    // bound at more steps than that. Six periods, 6 n + 1 steps.
    TTreeCall narrow = Deal(kSwaption, kHW);
    narrow.meanReversion = 1000.0;
    narrow.steps = 100000;
    a = narrow.Run(0, false, 1);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ("Error - the lattice would hold more than the 262144 steps one valuation may hold: use at most 43690 "
              "steps per coupon period",
              a.error);
}

// A zero curve that no model can read from, and a rate that is not a zero curve.
boost::shared_ptr<IRate> OneRate(double r) { return boost::shared_ptr<IRate>(new CRate(r)); }

TEST(TreeOptionExport, BadTermsAreRefusedWithTheirMessages)
{
    struct TCase {
        const char* name;
        std::function<void(TTreeCall&)> change;
        std::string message;
    };
    const int32_t v = Serial(2020, 1, 15);
    const std::vector<TCase> cases = {
        {"no exercise date", [&](TTreeCall& c) { c.schedule.reset(new CRateCurve(Date(v))); },
         "Error - You must specify at least one exercise date"},
        {"no schedule", [](TTreeCall& c) { c.schedule.reset(); },
         "Error - You must specify at least one exercise date"},
        {"exercise after maturity",
         [&](TTreeCall& c) {
             c.schedule = Schedule(v, {{c.maturity + 1, 100.0}});
         },
         "Error - All exercise dates must be earlier than the maturity date of the underlying instrument"},
        {"exercise style 0", [](TTreeCall& c) { c.style = 0; },
         "Error - The Exercise Style must be between 1 and 3, inclusive"},
        {"exercise style 4", [](TTreeCall& c) { c.style = 4; },
         "Error - The Exercise Style must be between 1 and 3, inclusive"},
        // Before any pricing: without a volatility the model would fail otherwise.
        {"negative coupon",
         [](TTreeCall& c) {
             c.coupon = -0.01;
             c.volatility.reset();
         },
         "Error - the Coupon Rate cannot be less than zero"},
        {"coupon not a number", [](TTreeCall& c) { c.coupon = std::nan(""); },
         "Error - the Coupon Rate cannot be less than zero"},
        {"notional 0", [](TTreeCall& c) { c.notional = 0.0; },
         "Error - the Notional must be a number greater than zero"},
        {"notional infinite", [](TTreeCall& c) { c.notional = HUGE_VAL; },
         "Error - the Notional must be a number greater than zero"},
        {"value date 0", [](TTreeCall& c) { c.valueDate = 0; },
         "Error - the Value Date is not a date of the years 1900 to 9999"},
        {"maturity beyond the calendar", [](TTreeCall& c) { c.maturity = 3000000; },
         "Error - the Maturity Date is not a date of the years 1900 to 9999"},
        {"dated date beyond the calendar", [](TTreeCall& c) { c.dated = 3000000; },
         "Error - the Dated Date is not a date of the years 1900 to 9999"},
        {"penultimate coupon beyond the calendar", [](TTreeCall& c) { c.penultimate = 3000000; },
         "Error - the Penultimate Coupon Date is not a date of the years 1900 to 9999"},
        {"maturity before the dated date", [](TTreeCall& c) { c.maturity = c.dated - 1; },
         "Error - the Maturity Date must be greater than the Dated Date"},
        {"end-of-month convention with weekly coupons",
         [](TTreeCall& c) {
             c.convention = 6;
             c.frequency = 5;
         },
         "Error - The End Of Month business day conventions cannot be used when the frequency is greater than "
         "monthly"},
        {"no volatility", [](TTreeCall& c) { c.volatility.reset(); }, "Error - the Volatility was not supplied"},
        {"no zero curve", [](TTreeCall& c) { c.curve.reset(); }, "Error - the Zero Curve was not supplied"},
        {"one rate for a trinomial model", [](TTreeCall& c) { c.curve = OneRate(0.04); },
         "Error - the selected option pricing model requires a zero curve (a range of dates and rates), not a "
         "single rate"},
        {"mean reversion 0", [](TTreeCall& c) { c.meanReversion = 0.0; },
         "Error - The selected option pricing model requires a Mean Reversion greater than zero"},
        {"no steps", [](TTreeCall& c) { c.steps = 0; }, STR_StepsLessThanOne},
        {"an id the valuer does not give",
         [](TTreeCall& c) {
             c.kind = kTriSwaption;
             c.coupon = 0.0;
         },
         STR_InvalidResultID},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTreeCall call = Deal(kBondOption, kHW);
        c.change(call);
        const TTreeCall::TAnswer a = call.Run(13, false, 2);
        EXPECT_FALSE(a.ok);
        EXPECT_EQ(c.message, a.error);
        EXPECT_EQ(-7, a.items[0].ResultId);
    }
    // No buffer at all.
    const TTreeCall c = Deal(kBondOption, kHW);
    char error[kKorrintErrorTextSize] = "";
    EXPECT_FALSE(IROTreeOption(c.valueDate, c.dated, 0, 0, c.maturity, c.basis, c.convention, c.frequency, c.steps,
                               c.style, c.model, c.kind, 0, c.notional, c.coupon, c.meanReversion, c.call, false,
                               c.schedule, c.volatility, c.curve, c.holidays, nullptr, error));
    EXPECT_STREQ("Error - no result buffer was supplied for the results", error);
    // An exercise date on the maturity itself is allowed.
    TTreeCall atMaturity = Deal(kBondOption, kHW);
    atMaturity.schedule = Schedule(atMaturity.valueDate, {{atMaturity.maturity, 100.0}});
    EXPECT_TRUE(atMaturity.Run(0, false, 1).ok);
}

// The deal with its zero curve moved by whole basis points (a new curve: the export's own
// price on it), and its volatility by an amount.
TTreeCall OnShiftedCurve(const TTreeCall& c, double basisPoints)
{
    TTreeCall moved = c;
    moved.curve.reset(new CZeroCurve(dynamic_cast<const CZeroCurve&>(*c.curve), basisPoints));
    return moved;
}

TTreeCall WithVolatility(const TTreeCall& c, double sigma)
{
    TTreeCall moved = c;
    moved.volatility.reset(new CRate(sigma));
    return moved;
}

TEST(TreeOptionExport, GreeksAreFiniteDifferencesOfTheExportsOwnPrice)
{
    for (int32_t family : {kBondOption, kSwaption, kCallable}) {
        for (int32_t model = kBDT; model <= kBK; ++model) {
            SCOPED_TRACE(std::string(FamilyName(family)) + " on " + ModelName(model));
            const TTreeCall deal = Deal(family, model);
            const std::vector<ResultItem> all = deal.All();
            auto figure = [&](int32_t id) {
                for (const ResultItem& item : all)
                    if (item.ResultId == id)
                        return item.Value;
                ADD_FAILURE() << "no result " << id;
                return 0.0;
            };
            // Bumps of the models: 10 basis points of a normal volatility, 100 of a
            // lognormal one.
            const double bump = model == kHW || model == kHL ? 0.001 : 0.01;
            const double sigma = TypicalVolatility(model);
            TTreeCall dayLater = deal;
            dayLater.valueDate += 1;
            // Identical arithmetic both ways: the bumped valuations are the export's own.
            const double tolerance = 1e-10;
            if (family == kCallable) {
                const double v = OnShiftedCurve(deal, 0.0).Value(17);
                const double up = OnShiftedCurve(deal, 1.0).Value(17);
                const double down = OnShiftedCurve(deal, -1.0).Value(17);
                const double pvbp = (down - up) / 2.0;
                EXPECT_NEAR(pvbp, figure(20), tolerance);
                EXPECT_NEAR(pvbp / (v * 1e-4), figure(18), 1e-7);
                EXPECT_NEAR((down - 2.0 * v + up) / (v * 1e-8), figure(19), 1e-3);
                EXPECT_NEAR(dayLater.Value(17) - v, figure(4), tolerance);
                EXPECT_GT(pvbp, 0.0);
                continue;
            }
            const double v = deal.Value(0);
            const double up1 = OnShiftedCurve(deal, 1.0).Value(0);
            const double up2 = OnShiftedCurve(deal, 2.0).Value(0);
            EXPECT_NEAR(up1 - v, figure(1), tolerance);
            EXPECT_NEAR((up2 - up1) - (up1 - v), figure(2), tolerance);
            EXPECT_NEAR(dayLater.Value(0) - v, figure(4), tolerance);
            EXPECT_NEAR(WithVolatility(deal, sigma + bump).Value(0) - v, figure(5), tolerance);
            // Real figures, not zeros: an option is worth more with more volatility.
            EXPECT_GT(figure(5), 0.0);
        }
    }
}

// A zero curve that fails while it is shifted up, and a volatility that fails while it is
// bumped: a bumped valuation then fails and the export with it.
class CFailingWhenRaisedCurve : public CZeroCurve {
public:
    explicit CFailingWhenRaisedCurve(const CZeroCurve& source) : CZeroCurve(source, 0.0) { }
    double DiscountFactor(const CTamberDate& date) const override
    {
        if (GetShift() > 0.0)
            throw CZeroCurveError("Error - the raised curve cannot be read", "test");
        return CZeroCurve::DiscountFactor(date);
    }
    double Rate(const CTamberDate& date) const override
    {
        if (GetShift() > 0.0)
            throw CZeroCurveError("Error - the raised curve cannot be read", "test");
        return CZeroCurve::Rate(date);
    }
    using CZeroCurve::DiscountFactor;
    using CZeroCurve::Rate;
};

class CFailingWhenBumpedRate : public CRate {
public:
    explicit CFailingWhenBumpedRate(double r) : CRate(r) { }
    double Rate(const CTamberDate& date) const override
    {
        if (GetShift() != 0.0)
            throw CInvalidParameterError("Error - the bumped volatility cannot be read", "test");
        return CRate::Rate(date);
    }
    using CRate::Rate;
};

TEST(TreeOptionExport, AFailedBumpedValuationLeavesTheCurveAndVolatilityAsTheyWere)
{
    for (int32_t model = kBDT; model <= kBK; ++model) {
        SCOPED_TRACE(ModelName(model));
        TTreeCall deal = Deal(kBondOption, model);
        const double value = deal.Value(0);
        // The curve: delta's valuation fails.
        boost::shared_ptr<CFailingWhenRaisedCurve> curve(
            new CFailingWhenRaisedCurve(dynamic_cast<const CZeroCurve&>(*deal.curve)));
        TTreeCall failing = deal;
        failing.curve = curve;
        const TTreeCall::TAnswer a = failing.Run(1, false, 1);
        EXPECT_FALSE(a.ok);
        EXPECT_EQ("Error - the raised curve cannot be read", a.error);
        EXPECT_EQ(0.0, curve->GetShift());
        EXPECT_EQ(value, failing.Value(0));
        // The volatility: vega's valuation fails.
        boost::shared_ptr<CFailingWhenBumpedRate> vol(new CFailingWhenBumpedRate(TypicalVolatility(model)));
        failing = deal;
        failing.volatility = vol;
        const TTreeCall::TAnswer b = failing.Run(0, true, 12);
        EXPECT_FALSE(b.ok);
        EXPECT_EQ("Error - the bumped volatility cannot be read", b.error);
        EXPECT_EQ(0.0, vol->GetShift());
        EXPECT_EQ(value, failing.Value(0));
    }
}

TEST(TreeOptionExport, BermudanDatesAreMovedByTheBusinessDayConvention)
{
    // 15 July 2023 is a Saturday: following moves it to Monday the 17th.
    TTreeCall given = Deal(kCallable, kHW);
    given.convention = 2;
    TTreeCall moved = given;
    moved.schedule = Schedule(
        given.valueDate, {{Serial(2021, 7, 15), 100.0}, {Serial(2022, 7, 15), 100.0}, {Serial(2023, 7, 17), 100.0}});
    const double a = given.Value(17);
    EXPECT_NEAR(a, moved.Value(17), 1e-12);
    // A date moved onto the next one keeps one exercise.
    TTreeCall twice = given;
    twice.schedule = Schedule(given.valueDate,
                              {{Serial(2021, 7, 15), 100.0},
                               {Serial(2022, 7, 15), 100.0},
                               {Serial(2023, 7, 15), 100.0},
                               {Serial(2023, 7, 16), 100.0}});
    EXPECT_NEAR(a, twice.Value(17), 1e-12);
}

// A European payer swaption under Hull-White against Jamshidian's price of the put on the
// fixed leg struck at par: the error falls with the steps and is below 1e-4 of the
// notional at the finest grid.
TEST(TreeOptionExport, AHullWhiteSwaptionConvergesToJamshidiansPrice)
{
    TTreeCall c = TTreeCall::On(kHW, kTriSwaption);
    c.basis = Basis_30_360_US; // semi-annual coupons on the 15th: half the rate each
    // Expiry and payments away from the curve's nodes, where its forward rate is defined.
    c.dated = Serial(2021, 4, 15);
    c.maturity = Serial(2026, 4, 15);
    c.coupon = 0.04;
    c.call = false;
    c.style = 1;
    c.schedule = Schedule(c.valueDate, {{c.dated, 0.0}});
    const double sigma = 0.01;
    const treetest::TAffineModel m {false, c.meanReversion, sigma, boost::dynamic_pointer_cast<CZeroCurve>(c.curve),
                                    c.valueDate};
    std::vector<treetest::TFlow> flows;
    for (int32_t k = 1; k <= 10; ++k) {
        const int32_t year = 2021 + k / 2;
        const int32_t date = Serial(year, k % 2 == 0 ? 4 : 10, 15);
        flows.push_back({(date - c.valueDate) / 365.0, 2.0});
    }
    flows.back().amount += 100.0;
    const double T = (c.dated - c.valueDate) / 365.0;
    const double reference = treetest::CouponBondOption(m, false, T, flows, 100.0);
    ASSERT_GT(reference, 1.0);
    const std::vector<int32_t> grid = {4, 6, 12, 24, 48, 96, 128};
    std::vector<double> errors;
    for (int32_t steps : grid) {
        c.steps = steps;
        errors.push_back(std::fabs(c.Value(0) - reference));
        RecordProperty("error_" + std::to_string(steps), std::to_string(errors.back()));
    }
    // Within 1e-4 of the notional (100) at the finest grid, and falling at least at first
    // order: the strike's place among the nodes makes the error oscillate (measured 2.2e-2
    // at 4 steps a period, 6.5e-4 and 1.1e-3 at 96 and 128), so the largest error of the
    // two finest grids is held against the largest of the two coarsest, scaled by their
    // step ratio (6 / 96), with a factor 2.5 for the oscillation.
    const size_t n = errors.size();
    EXPECT_LT(errors.back(), 1e-4 * 100.0) << errors.back();
    const double coarse = std::max(errors[0], errors[1]);
    const double fine = std::max(errors[n - 2], errors[n - 1]);
    EXPECT_LT(fine, 2.5 * coarse * grid[1] / grid[n - 2]) << coarse << " " << fine;
}

} // namespace
