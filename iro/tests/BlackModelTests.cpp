/*
 * Checks the Black model for caps and floors in two ways: on a full optlet with reset, start and
 * end dates, and through an option that is given only a valuation date. In the first, an option is
 * built over a set of rates and the model, and Calculate fills a result set that is compared with
 * the written-out formula, finite differences or a payoff. In the second, the option's price is
 * set on the model as its market value, and the solves must find the inputs again. Dates are day
 * serials counted from one fixed pricing date.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <boost/make_shared.hpp>

#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "BlackTestSupport.h"
#include "black/BlackModel.h"

using namespace korrint;

namespace {

using namespace blacktest;

const CTamberDate kPricing(2021, 1, 15);

// One optlet: reset, period start and end, as days after the pricing date.
struct TOptlet {
    int reset, start, end;
    bool call;
    double strike, sigma;
};

// The ids do not run in the order of the fields: 4 and 5 fill the fourth and fifth and 3 comes
// last. The initialiser goes by position, so a change to the ids or the fields must be followed
// here.
TOptionFigures Figures(const COptionResultSet& set)
{
    return TOptionFigures {set.Get(0), set.Get(1), set.Get(2), set.Get(4), set.Get(5), set.Get(3)};
}

// Caplets on a zero curve: the model against Black's formula on the optlet's own forward,
// expiry time and discount factor.
TEST(BlackModel, CapletsAndFloorletsAreBlacksFormula)
{
    const TOptlet optlets[] = {
        {90, 92, 183, true, 0.02, 0.25},   {90, 92, 183, false, 0.02, 0.25}, {365, 367, 457, true, 0.035, 0.18},
        {365, 367, 457, false, 0.035, 0.18}, {1460, 1462, 1553, true, 0.06, 0.3}, {1460, 1462, 1553, false, 0.01, 0.4},
        {3, 5, 96, true, 0.0301, 0.22},    {700, 702, 1067, false, 0.028, 0.15},
    };
    TOptionParts parts;
    const boost::shared_ptr<CZeroCurve> curve = MakeZeroCurve(kPricing, {0.02, 0.025, 0.03, 0.032, 0.035});
    parts.Forecast = curve;
    parts.Discount = curve;
    parts.PastFixings = boost::make_shared<CRate>(0.05);
    // The expected value does not read atEnd: for an optlet still to reset, both payment settings
    // must give the same price.
    for (bool atEnd : {true, false}) {
        for (const TOptlet& o : optlets) {
            SCOPED_TRACE(::testing::Message() << o.reset << (o.call ? " cap" : " floor") << " atEnd " << atEnd);
            parts.Volatility = boost::make_shared<CRate>(o.sigma);
            const CTamberDate reset(kPricing.GetSerial() + o.reset), start(kPricing.GetSerial() + o.start),
                end(kPricing.GetSerial() + o.end);
            boost::shared_ptr<CBlackModel> model(new CBlackModel());
            model->SetPaymentAtPeriodEnd(atEnd);
            const auto option = parts.Make(model, o.call, reset, o.strike);
            COptionResultSet out;
            model->Calculate(out, *option, kPricing, reset, start, end);

            // Counted from the reset, not from the start: the first optlet's rate runs over 183 -
            // 90 = 93 days, although its period has 91.
            const double days = o.end - o.reset;
            const double forward = (curve->DiscountFactor(reset) / curve->DiscountFactor(end) - 1.0) * 365.0 / days;
            const double t = o.reset / 365.0;
            // On a zero curve the discount factor is the one to the period's end, while the
            // volatility's time stops at the reset.
            const double discount = curve->DiscountFactor(end);
            const double want = Black(o.call, forward, o.strike, o.sigma, t, discount);
            EXPECT_LT(Relative(out.Get(0), want), 1e-10) << out.Get(0) << " vs " << want;
            ASSERT_EQ(out.Count(), 6);
            const int32_t order[] = {0, 1, 2, 4, 5, 3};
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(out.Items()[i].ResultId, order[i]);
        }
    }
}

// The greeks against central differences of the model's own value, on a forecast curve
// whose forward is set and a flat continuous discount rate (so the discount factor is
// e^(-r t), the footing the theta and rho formulas stand on).
struct TGreekCase {
    bool call;
    double forward, strike, sigma, days, rate;
};

// Prices one case repeatedly with some inputs moved. The calls share one model object but get new
// rates and a new option each time, so a figure carried over from an earlier call could spoil a
// difference.
class CGreekHarness {
public:
    explicit CGreekHarness(const TGreekCase& c) : m_Case(c), m_Model(new CBlackModel()) { }

    // The value with the inputs moved: forward, volatility, expiry in days, rate.
    double Value(double forward, double sigma, double days, double rate)
    {
        TOptionParts parts;
        parts.Forecast = boost::make_shared<CFlatForwardCurve>(forward);
        parts.PastFixings = boost::make_shared<CRate>(0.0);
        parts.Volatility = boost::make_shared<CRate>(sigma);
        parts.Discount = ContinuousRate(rate);
        // The reset passed to Calculate stays at the case's own day; only the option's expiry
        // moves with the argument. At 180.01 days the option expires a hundredth of a day later
        // over an unmoved period.
        const CTamberDate reset(kPricing.GetSerial() + m_Case.days);
        const auto option = parts.Make(m_Model, m_Case.call, CTamberDate(kPricing.GetSerial() + days), m_Case.strike);
        COptionResultSet out;
        m_Model->Calculate(out, *option, kPricing, reset, CTamberDate(reset.GetSerial() + 2),
                           CTamberDate(reset.GetSerial() + 93));
        return out.Get(0);
    }
    TOptionFigures Figures()
    {
        Value(m_Case.forward, m_Case.sigma, m_Case.days, m_Case.rate);
        TOptionParts parts;
        parts.Forecast = boost::make_shared<CFlatForwardCurve>(m_Case.forward);
        parts.PastFixings = boost::make_shared<CRate>(0.0);
        parts.Volatility = boost::make_shared<CRate>(m_Case.sigma);
        parts.Discount = ContinuousRate(m_Case.rate);
        const CTamberDate reset(kPricing.GetSerial() + m_Case.days);
        const auto option = parts.Make(m_Model, m_Case.call, reset, m_Case.strike);
        COptionResultSet out;
        m_Model->Calculate(out, *option, kPricing, reset, CTamberDate(reset.GetSerial() + 2),
                           CTamberDate(reset.GetSerial() + 93));
        // The qualifier is needed: a plain Figures would find this member, which takes no
        // argument, and not the function above.
        return ::Figures(out);
    }

private:
    TGreekCase m_Case;
    boost::shared_ptr<CBlackModel> m_Model;
};

TEST(BlackModel, GreeksAreCentralDifferencesOfTheValue)
{
    const TGreekCase cases[] = {
        {true, 0.03, 0.03, 0.2, 180, 0.03},  {false, 0.03, 0.03, 0.2, 180, 0.03}, {true, 0.045, 0.03, 0.35, 730, 0.02},
        {false, 0.045, 0.03, 0.35, 730, 0.02}, {true, 0.02, 0.03, 0.15, 365, 0.05}, {false, 0.02, 0.035, 0.5, 1500, 0.01},
    };
    for (const TGreekCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.call ? "cap " : "floor ") << c.forward << " " << c.strike << " "
                                          << c.days);
        CGreekHarness h(c);
        const TOptionFigures f = h.Figures();
        // Steps small beside the spread of the forward, large beside rounding.
        const double hf = 1e-5 * c.forward, hg = 5e-5 * c.forward, hs = 1e-6, hd = 0.01, hr = 1e-6;
        const double delta = (h.Value(c.forward + hf, c.sigma, c.days, c.rate)
                              - h.Value(c.forward - hf, c.sigma, c.days, c.rate)) / (2 * hf);
        // f.Value serves as the middle point, so Figures must price at exactly the inputs of
        // Value; any gap between the two would be divided by hg squared, 2.25e-12 for a forward of
        // 0.03.
        const double gamma = (h.Value(c.forward + hg, c.sigma, c.days, c.rate) - 2 * f.Value
                              + h.Value(c.forward - hg, c.sigma, c.days, c.rate)) / (hg * hg);
        // Per 1.0 of volatility, not per percentage point.
        const double vega = (h.Value(c.forward, c.sigma + hs, c.days, c.rate)
                             - h.Value(c.forward, c.sigma - hs, c.days, c.rate)) / (2 * hs);
        // Theta per year as time passes: minus the change with the time left.
        const double theta = -(h.Value(c.forward, c.sigma, c.days + hd, c.rate)
                               - h.Value(c.forward, c.sigma, c.days - hd, c.rate)) / (2 * hd / 365.0);
        // Rho holds the discounted forward (the spot) and moves the rate.
        const double t = c.days / 365.0;
        // The first case gives 0.03 * e^(-0.03 * 180 / 365) = 0.02956. Growing it again at the
        // moved rate shifts forward and discount factor together; with the forward held instead,
        // the difference would be just -t times the value.
        const double spot = c.forward * std::exp(-c.rate * t);
        const double rho = (h.Value(spot * std::exp((c.rate + hr) * t), c.sigma, c.days, c.rate + hr)
                            - h.Value(spot * std::exp((c.rate - hr) * t), c.sigma, c.days, c.rate - hr)) / (2 * hr);
        EXPECT_LT(Relative(f.Delta, delta), 1e-6) << f.Delta << " " << delta;
        EXPECT_LT(Relative(f.Gamma, gamma), 1e-6) << f.Gamma << " " << gamma;
        EXPECT_LT(Relative(f.Vega, vega), 1e-6) << f.Vega << " " << vega;
        EXPECT_LT(Relative(f.Theta, theta), 1e-6) << f.Theta << " " << theta;
        EXPECT_LT(Relative(f.Rho, rho), 1e-6) << f.Rho << " " << rho;
    }
}

// Where an optlet stands on the pricing date decides its figures.
struct TStateCase {
    const char* name;
    bool atEnd;
    int reset, start, end; // days after the pricing date
    bool call;
    double strike;
    // Zero: paid before the pricing date. Intrinsic: fixed, and paid on the pricing date or later.
    // Black: the reset is still ahead. The payment date is the end or the start, as atEnd says.
    enum { Zero, Intrinsic, Black } want;
};

TEST(BlackModel, FixedOptletsAreTheirDiscountedPayoffAndPaidOnesNothing)
{
    // Lies between the strikes 0.02 and 0.04: the fixed caplets are worth 0.011 or 0 before
    // discounting, the floorlet at 0.04 is worth 0.009.
    const double fixing = 0.031;
    const TStateCase cases[] = {
        {"paying at the end, fixed, in the money", true, -10, -8, 83, true, 0.02, TStateCase::Intrinsic},
        {"paying at the end, fixed, out of the money: never below 0", true, -10, -8, 83, true, 0.04,
         TStateCase::Intrinsic},
        {"a floorlet fixed in the money", true, -10, -8, 83, false, 0.04, TStateCase::Intrinsic},
        {"fixed on the pricing date", true, 0, 2, 93, true, 0.02, TStateCase::Intrinsic},
        {"paying at the start, fixed, start still to come", false, -1, 1, 92, true, 0.02, TStateCase::Intrinsic},
        {"paying at the start, paid today", false, -2, 0, 91, true, 0.02, TStateCase::Intrinsic},
        {"paying at the start, paid yesterday", false, -3, -1, 90, true, 0.02, TStateCase::Zero},
        {"paying at the end, paid today", true, -93, -91, 0, true, 0.02, TStateCase::Intrinsic},
        {"paying at the end, paid yesterday", true, -94, -92, -1, true, 0.02, TStateCase::Zero},
        {"open", true, 30, 32, 123, true, 0.02, TStateCase::Black},
    };
    for (bool zeroCurve : {true, false}) {
        TOptionParts parts;
        const boost::shared_ptr<CZeroCurve> curve = MakeZeroCurve(kPricing, {0.02, 0.025, 0.03});
        parts.Forecast = curve;
        parts.Discount = zeroCurve ? boost::shared_ptr<IRate>(curve) : ContinuousRate(0.03);
        parts.PastFixings = boost::make_shared<CRate>(fixing);
        parts.Volatility = boost::make_shared<CRate>(0.2);
        for (const TStateCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << (zeroCurve ? " on a zero curve" : " on a flat rate"));
            const CTamberDate reset(kPricing.GetSerial() + c.reset), start(kPricing.GetSerial() + c.start),
                end(kPricing.GetSerial() + c.end);
            boost::shared_ptr<CBlackModel> model(new CBlackModel());
            model->SetPaymentAtPeriodEnd(c.atEnd);
            const auto option = parts.Make(model, c.call, reset, c.strike);
            COptionResultSet out;
            model->Calculate(out, *option, kPricing, reset, start, end);
            // Reckoned to the period's end under both payment settings, so a payment made today at
            // the start is still discounted over 91 days. On the flat rate the first row takes
            // e^(-0.03 * 83 / 365) = 0.9932, and its 0.011 becomes 0.010925.
            const double discount = zeroCurve ? curve->DiscountFactor(kPricing, end) : std::exp(-0.03 * c.end / 365.0);
            switch (c.want) {
            case TStateCase::Zero: EXPECT_EQ(out.Get(0), 0.0); break;
            case TStateCase::Intrinsic:
                EXPECT_NEAR(out.Get(0), std::max(0.0, (c.call ? 1 : -1) * (fixing - c.strike)) * discount, 1e-15);
                break;
            case TStateCase::Black: EXPECT_GT(out.Get(0), 0.0); break;
            }
            // Forward and volatility no longer move a fixed payoff. Theta and rho must be exact
            // zeros too, although the value still carries a discount factor.
            if (c.want != TStateCase::Black) {
                for (int id : {1, 2, 3, 4, 5})
                    EXPECT_EQ(out.Get(id), 0.0) << "id " << id;
            }
        }
    }
}

// For an open optlet a flat rate discounts to the expiry, not to the period's end as a zero curve
// does: here e^(-0.04 * 200 / 365) = 0.9783, where running on to day 293 would give 0.9684. A
// fixed optlet is discounted to the end on both.
TEST(BlackModel, AFlatRateDiscountsOverTheTimeToExpiry)
{
    TOptionParts parts;
    parts.Forecast = boost::make_shared<CFlatForwardCurve>(0.03);
    parts.PastFixings = boost::make_shared<CRate>(0.0);
    parts.Volatility = boost::make_shared<CRate>(0.2);
    parts.Discount = ContinuousRate(0.04);
    boost::shared_ptr<CBlackModel> model(new CBlackModel());
    const CTamberDate reset(kPricing.GetSerial() + 200);
    const auto option = parts.Make(model, true, reset, 0.028);
    COptionResultSet out;
    model->Calculate(out, *option, kPricing, reset, CTamberDate(reset.GetSerial() + 2),
                     CTamberDate(reset.GetSerial() + 93));
    const double t = 200 / 365.0;
    EXPECT_LT(Relative(out.Get(0), Black(true, 0.03, 0.028, 0.2, t, std::exp(-0.04 * t))), 1e-12);
}

// Each row spoils one input and leaves the other two valid, so the message tells which check
// fired. Zero is refused like a negative number: the logarithm of forward over strike and the
// division by sigma need values above 0.
TEST(BlackModel, RefusesInputsBlacksFormulaCannotTake)
{
    // NaN must fall under the negative-volatility message, infinity under another. Ordering
    // comparisons with NaN are false, so a check in the form sigma <= 0 would let it pass.
    struct TCase {
        double forward, strike, sigma;
        std::string message;
    } const cases[] = {
        {0.0, 0.03, 0.2, STR_NegativeForwardError},
        {-0.01, 0.03, 0.2, STR_NegativeForwardError},
        {0.03, 0.0, 0.2, STR_NegativeStrikeError},
        {0.03, -0.01, 0.2, STR_NegativeStrikeError},
        {0.03, 0.03, 0.0, STR_NegativeVolatilityError},
        {0.03, 0.03, -0.2, STR_NegativeVolatilityError},
        {0.03, 0.03, std::numeric_limits<double>::quiet_NaN(), STR_NegativeVolatilityError},
        {0.03, 0.03, std::numeric_limits<double>::infinity(), "Error - the Volatility must be a finite number"},
        {std::numeric_limits<double>::infinity(), 0.03, 0.2, "Error - the Forward must be a finite number"},
    };
    for (const TCase& c : cases) {
        TOptionParts parts;
        parts.Forecast = boost::make_shared<CFlatForwardCurve>(c.forward);
        parts.PastFixings = boost::make_shared<CRate>(0.0);
        parts.Volatility = boost::make_shared<CFlatForwardCurve>(c.sigma);
        parts.Discount = ContinuousRate(0.02);
        boost::shared_ptr<CBlackModel> model(new CBlackModel());
        const CTamberDate reset(kPricing.GetSerial() + 100);
        const auto option = parts.Make(model, true, reset, c.strike);
        COptionResultSet out;
        // The option is built outside the try, so the refusal has to come from Calculate.
        // EXPECT_THROW would check the type but not the message and source.
        try {
            model->Calculate(out, *option, kPricing, reset, CTamberDate(reset.GetSerial() + 2),
                             CTamberDate(reset.GetSerial() + 93));
            ADD_FAILURE() << "accepted: " << c.message << " value " << out.Get(0);
        } catch (const CInvalidParameterError& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
            EXPECT_EQ(e.GetSource(), "BlackModel");
        }
    }
}

// The option on the rate the underlying gives at the valuation date (its past fixing),
// valued through the one-date forms and solved back.
struct TSolveFixture {
    TOptionParts parts;
    // Shared with the option: a market value set through this pointer after the option is built is
    // what the option's solves aim at.
    boost::shared_ptr<CBlackModel> model {new CBlackModel()};
    boost::shared_ptr<CVanillaOption> option;

    // The rate is used only for the flat discount; with zeroCurve one curve serves as both
    // forecast and discount. Days of 0 or less make an expired option.
    TSolveFixture(bool call, double fixing, double strike, double sigma, int days, bool zeroCurve, double rate = 0.03)
    {
        parts.Forecast = MakeZeroCurve(kPricing, {0.02, 0.025, 0.03});
        parts.Discount = zeroCurve ? parts.Forecast : ContinuousRate(rate);
        parts.PastFixings = boost::make_shared<CRate>(fixing);
        parts.Volatility = boost::make_shared<CRate>(sigma);
        option = parts.Make(model, call, CTamberDate(kPricing.GetSerial() + days), strike);
    }
    double Value() { return option->CalculateValue(0, kPricing); }
    void Target(double value) { model->SetMarketValues(boost::make_shared<CRate>(value)); }
};

// A round trip: the option is priced from known inputs, that price becomes the target, and each
// solve has to come back to the input it looks for.
TEST(BlackModel, SolvesReturnTheVolatilityForwardAndStrikeThatPricedTheOption)
{
    struct TCase {
        bool call;
        double fixing, strike, sigma;
        int days;
        bool zeroCurve;
        double rate;
    } const cases[] = {
        {true, 0.03, 0.03, 0.2, 365, true, 0.0},    {false, 0.03, 0.03, 0.2, 365, true, 0.0},
        {true, 0.04, 0.03, 0.35, 730, true, 0.0},   {false, 0.04, 0.03, 0.35, 730, false, 0.02},
        {true, 0.02, 0.03, 0.15, 180, false, 0.05}, {false, 0.02, 0.035, 0.5, 1000, true, 0.0},
        // At the money on a zero rate the usual start of the volatility solve is 0.
        {true, 0.03, 0.03, 0.25, 365, false, 0.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.call ? "cap " : "floor ") << c.fixing << " " << c.strike << " "
                                          << c.days << (c.zeroCurve ? " zero curve" : " flat"));
        TSolveFixture f(c.call, c.fixing, c.strike, c.sigma, c.days, c.zeroCurve, c.rate);
        const double value = f.Value();
        // A price of 0 would fit many volatilities, so the round trip would prove nothing.
        ASSERT_GT(value, 0.0);
        f.Target(value);
        EXPECT_NEAR(f.option->CalculateValue(CBlackModel::ResultId_ImpliedVolatility, kPricing), c.sigma, 1e-10);
        // The forward to be found is the fixing, as that is the rate the fixture's option is
        // valued on.
        EXPECT_LT(Relative(f.option->CalculateValue(CBlackModel::ResultId_ImpliedForward, kPricing), c.fixing), 1e-9);
        EXPECT_LT(Relative(f.option->CalculateValue(CBlackModel::ResultId_ImpliedStrike, kPricing), c.strike), 1e-9);
        for (int32_t id : {CBlackModel::ResultId_VolatilitySolveError, CBlackModel::ResultId_ForwardSolveError,
                           CBlackModel::ResultId_StrikeSolveError})
            EXPECT_LE(f.option->CalculateValue(id, kPricing), 1e-12) << "id " << id;
        // The solves leave the option's own figures as they were.
        EXPECT_EQ(f.Value(), value);
    }
}

TEST(BlackModel, SolvesRefuseExpiredOptionsAndValuesNoInputReaches)
{
    struct TCase {
        int32_t id;
        const char* afterExpiry;
        const char* impossible;
    } const cases[] = {
        {CBlackModel::ResultId_ImpliedVolatility, STR_CantCalculateIVAfterExpiry, STR_ImpossibleIVOptionValue},
        {CBlackModel::ResultId_ImpliedForward, STR_CantCalculateISAfterExpiry, STR_ImpossibleISOptionValue},
        {CBlackModel::ResultId_ImpliedStrike, STR_CantCalculateIXAfterExpiry, STR_ImpossibleIXOptionValue},
    };
    for (const TCase& c : cases) {
        // An expiry on the valuation date already counts as past.
        for (int days : {0, -30}) {
            TSolveFixture expired(true, 0.03, 0.03, 0.2, days, true);
            expired.Target(0.001);
            try {
                expired.option->CalculateValue(c.id, kPricing);
                ADD_FAILURE() << "solved after the expiry, id " << c.id;
            } catch (const CInvalidParameterError& e) {
                EXPECT_EQ(e.GetMessage(), c.afterExpiry);
            }
        }
        TSolveFixture live(false, 0.03, 0.03, 0.2, 365, true);
        // A floor is worth at most its discounted strike; the forward solve's reach is
        // bounded the same way by its extreme inputs.
        live.Target(c.id == CBlackModel::ResultId_ImpliedStrike ? -1.0 : 1.0);
        try {
            live.option->CalculateValue(c.id, kPricing);
            ADD_FAILURE() << "solved an impossible value, id " << c.id;
        } catch (const CInvalidParameterError& e) {
            EXPECT_EQ(e.GetMessage(), c.impossible);
        }
    }
}

// The option is 0.02 in the money on its fixing and must still give 0 in every figure. The fixed
// optlets above keep their payoff until it is paid, because there Calculate is given the period's
// dates.
TEST(BlackModel, AnExpiredOptionIsWorthNothingWhicheverWayTheDatesLie)
{
    for (int days : {0, -1, -400}) {
        TSolveFixture f(true, 0.05, 0.03, 0.2, days, false);
        COptionResultSet out;
        f.option->Calculate(out, kPricing);
        for (const ResultItem& r : out.Items())
            EXPECT_EQ(r.Value, 0.0) << "id " << r.ResultId << " days " << days;
        EXPECT_EQ(f.Value(), 0.0);
    }
}

TEST(BlackModel, RefusesIdsItDoesNotGive)
{
    TSolveFixture f(true, 0.03, 0.03, 0.2, 365, true);
    // 6 is a gap inside the range of ids, 13 the first number past its end and -1 below its start.
    for (int32_t id : {6, 13, -1}) {
        try {
            f.option->CalculateValue(id, kPricing);
            ADD_FAILURE() << "id " << id;
        } catch (const CInvalidParameterError& e) {
            EXPECT_EQ(e.GetMessage(), STR_InvalidResultID);
        }
    }
    // The second argument has its own range here: 3 is refused although the list of result ids
    // below holds a 3.
    EXPECT_THROW(f.model->Evaluate(0.2, 3), CInvalidParameterError);
    EXPECT_THROW(f.model->Derivative(0.2, -1), CInvalidParameterError);
    std::vector<int32_t> ids;
    f.model->GetResultIds(ids, *f.option);
    EXPECT_EQ(ids, (std::vector<int32_t> {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}));
}

} // namespace
