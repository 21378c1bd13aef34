/*
 * Checks the two forward option models, Black's formula and the cash digital, against values
 * worked out in the test and against differences of the models' own figures. A test row goes
 * through Fill into the model's parameter set and back through SetParameters, and GetValue then
 * gives one figure by id. FigureOf does all of that on a new model, so a moved input leaves
 * nothing behind for the next one. The later tests cover expired options, refused inputs and the
 * kinds of parameter set a model takes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "BlackTestSupport.h"
#include "exotic/ForwardOptionModels.h"

using namespace korrint;

namespace {

using namespace blacktest;

// Rows are filled by position, so the order of the fields matters. The payoff is read for the
// digital only; the other model ignores it.
struct TInputs {
    bool call;
    double forward, strike, payoff, sigma, t, rate;
};

// Fills the model's own records; the discount factor is e^(-r t), the footing of the
// theta and rho formulas.
void Fill(CForwardOptionModel& model, const TInputs& in, bool digital)
{
    const CExoticOptionParameterSetPtr set = model.GetParameters();
    set->SetFlag(ExoticParameter_Call, in.call);
    set->SetReal(ExoticParameter_ForwardRate, in.forward);
    set->SetReal(ExoticParameter_Strike, in.strike);
    // The black model's set has no payoff record, which is what the last test relies on when it
    // offers that set to a digital.
    if (digital)
        set->SetReal(ExoticParameter_Payoff, in.payoff);
    // Worked out from the same rate and t as the records below, so moving either one moves the
    // discount factor too: 0.03 over 0.5 gives e^(-0.015), about 0.98511.
    set->SetReal(ExoticParameter_DiscountFactor, std::exp(-in.rate * in.t));
    set->SetReal(ExoticParameter_RiskFree, in.rate);
    set->SetReal(ExoticParameter_Volatility, in.sigma);
    set->SetReal(ExoticParameter_Expiry, in.t);
    model.SetParameters(set);
}

double FigureOf(bool digital, const TInputs& in, int32_t id)
{
    CBlackOptionModel black;
    CDigitalIROModel cash;
    // The cast makes the base class the common type of both arms, so the reference binds to one of
    // the two locals without copying it.
    CForwardOptionModel& model = digital ? static_cast<CForwardOptionModel&>(cash) : black;
    Fill(model, in, digital);
    return model.GetValue(id);
}

double ValueOf(bool digital, const TInputs& in) { return FigureOf(digital, in, 0); }

// Calls at, in and out of the money, then puts at, out of and in the money, taken in pairs. Every
// forward, sigma and t is well above 0, so the small moves in the Greeks test stay within what the
// models accept.
const TInputs kCases[] = {
    {true, 0.03, 0.03, 0.01, 0.2, 0.5, 0.03},   {false, 0.03, 0.03, 0.01, 0.2, 0.5, 0.03},
    {true, 0.045, 0.03, 0.02, 0.35, 2.0, 0.02}, {false, 0.045, 0.03, 0.02, 0.35, 2.0, 0.02},
    {true, 0.02, 0.03, 0.015, 0.25, 1.0, 0.05}, {false, 0.02, 0.035, 0.005, 0.5, 4.0, 0.01},
};

TEST(ForwardOptionModels, ValuesAreBlacksFormulaAndTheCashDigital)
{
    for (const TInputs& in : kCases) {
        SCOPED_TRACE(::testing::Message() << (in.call ? "call " : "put ") << in.forward << " " << in.strike);
        const double discount = std::exp(-in.rate * in.t);
        EXPECT_LT(Relative(ValueOf(false, in), Black(in.call, in.forward, in.strike, in.sigma, in.t, discount)),
                  1e-12);
        // First row: sd is 0.2 * sqrt(0.5) = 0.14142 and the logarithm is 0, so d2 is -0.07071.
        // The digital call is 0.98511 * 0.01 * Phi(-0.07071), about 0.004648, and the put about
        // 0.005203; together they make the discounted payoff.
        const double sd = in.sigma * std::sqrt(in.t);
        const double d2 = std::log(in.forward / in.strike) / sd - 0.5 * sd;
        EXPECT_LT(Relative(ValueOf(true, in), discount * in.payoff * Phi(in.call ? d2 : -d2)), 1e-12);
    }
}

TEST(ForwardOptionModels, GreeksAreCentralDifferencesOfTheValue)
{
    for (bool digital : {false, true}) {
        for (const TInputs& in : kCases) {
            SCOPED_TRACE(::testing::Message() << (digital ? "digital " : "black ") << (in.call ? "call " : "put ")
                                              << in.forward << " " << in.strike);
            CBlackOptionModel black;
            CDigitalIROModel cash;
            CForwardOptionModel& model = digital ? static_cast<CForwardOptionModel&>(cash) : black;
            Fill(model, in, digital);
            // Works on a copy of the row and prices it on a new model, so the moves never add up
            // and the model under test keeps its inputs.
            auto movedFigure = [&](int32_t id, double df, double ds, double dt, double dr) {
                TInputs m = in;
                m.forward += df;
                m.sigma += ds;
                m.t += dt;
                m.rate += dr;
                return FigureOf(digital, m, id);
            };
            auto moved = [&](double df, double ds, double dt, double dr) { return movedFigure(0, df, ds, dt, dr); };
            // The forward's step is scaled to the forward, 3e-7 at 0.03, while sigma, t and the
            // rate move by a fixed 1e-6.
            const double hf = 1e-5 * in.forward, h = 1e-6;
            const double delta = (moved(hf, 0, 0, 0) - moved(-hf, 0, 0, 0)) / (2 * hf);
            // Gamma as the change of the delta just checked: a second difference of a
            // digital's value loses too much to rounding.
            const double gamma = (movedFigure(1, hf, 0, 0, 0) - movedFigure(1, -hf, 0, 0, 0)) / (2 * hf);
            const double vega = (moved(0, h, 0, 0) - moved(0, -h, 0, 0)) / (2 * h);
            // t is the time left, which shrinks as the days pass, hence the minus sign.
            const double theta = -(moved(0, 0, h, 0) - moved(0, 0, -h, 0)) / (2 * h);
            // The forward is held still, so only the discount factor moves and rho comes to -t
            // times the value.
            const double rho = (moved(0, 0, 0, h) - moved(0, 0, 0, -h)) / (2 * h);
            // The ids are 1 delta, 2 gamma, 3 rho, 4 theta and 5 vega, with 0 the value itself.
            EXPECT_LT(Relative(model.GetValue(1), delta), 1e-6) << model.GetValue(1) << " " << delta;
            EXPECT_LT(Relative(model.GetValue(2), gamma), 1e-6) << model.GetValue(2) << " " << gamma;
            EXPECT_LT(Relative(model.GetValue(4), theta), 1e-6) << model.GetValue(4) << " " << theta;
            EXPECT_LT(Relative(model.GetValue(5), vega), 1e-6) << model.GetValue(5) << " " << vega;
            EXPECT_LT(Relative(model.GetValue(3), rho), 1e-6) << model.GetValue(3) << " " << rho;
        }
    }
}

TEST(ForwardOptionModels, NoTimeLeftGivesZerosWithoutChecks)
{
    for (bool digital : {false, true}) {
        for (double t : {0.0, -0.5}) {
            CBlackOptionModel black;
            CDigitalIROModel cash;
            CForwardOptionModel& model = digital ? static_cast<CForwardOptionModel&>(cash) : black;
            // A negative forward, a zero strike and a zero sigma would each be refused with time
            // left; here they must pass unnoticed, at expiry and after it.
            Fill(model, TInputs {true, -0.01, 0.0, 1.0, 0.0, t, 0.03}, digital);
            std::vector<int32_t> ids;
            model.GetResultIds(ids);
            // The order is part of what is checked: rho, id 3, comes last.
            EXPECT_EQ(ids, (std::vector<int32_t> {0, 1, 2, 4, 5, 3}));
            for (int32_t id : ids)
                EXPECT_EQ(model.GetValue(id), 0.0);
        }
    }
}

TEST(ForwardOptionModels, RefusesInputsTheLogarithmCannotTake)
{
    // Each row breaks one rule only, so its message cannot come from another check.
    struct TCase {
        double forward, strike, sigma;
        const char* message;
    } const cases[] = {
        {0.03, 0.0, 0.2, "Error - The Strike must be greater than zero"},
        {0.03, 0.03, 0.0, "Error - The Volatility must be greater than zero"},
        {0.0, 0.03, 0.2, "Error - The Forward Rate must be greater than zero"},
        {-0.01, 0.03, 0.2, "Error - The Forward Rate must be greater than zero"},
    };
    for (bool digital : {false, true}) {
        for (const TCase& c : cases) {
            try {
                // ValueOf both fills the model and asks for the value, so the test does not fix
                // which of the two steps throws.
                ValueOf(digital, TInputs {true, c.forward, c.strike, 1.0, c.sigma, 1.0, 0.03});
                ADD_FAILURE() << "accepted: " << c.message;
            } catch (const CInvalidParameterError& e) {
                EXPECT_EQ(e.GetMessage(), c.message);
                EXPECT_EQ(e.GetSource(), digital ? "DigitalIROModel" : "BlackOptionModel");
            }
        }
    }
}

// Here d2 is ln(0.08 / 0.03) / 0.2 - 0.1, about 4.80, so the put is worth less than 1e-6 of a
// payoff of 1. The delta must still be strictly below 0: a tail rounded away to nothing would
// fail.
TEST(ForwardOptionModels, ADigitalPutFarBelowTheForwardIsNearlyWorthlessAndFalls)
{
    CDigitalIROModel model;
    Fill(model, TInputs {false, 0.08, 0.03, 1.0, 0.2, 1.0, 0.03}, true);
    EXPECT_LT(model.GetValue(0), 1e-5);
    EXPECT_LT(model.GetValue(1), 0.0);
}

TEST(ForwardOptionModels, TakeTheirRecordsFromAParameterSetOnly)
{
    CBlackOptionModel model;
    EXPECT_THROW(model.SetParameter(TExoticParameter::OfReal(ExoticParameter_Strike, 0.03)), CInvalidParameterError);
    // The result ids run from 0 to 5, so 6 is the first one past the end.
    EXPECT_THROW(model.GetValue(6), CInvalidParameterError);
    // A set without the digital's payoff cannot fill it.
    CDigitalIROModel digital;
    try {
        digital.SetParameters(model.GetParameters());
        ADD_FAILURE() << "filled from a set without its payoff";
    } catch (const CInvalidParameterError& e) {
        EXPECT_EQ(e.GetMessage(), "Error - Invalid parameter ID");
    }
    // Calls itself complete, so it can only be refused for its type.
    class COtherSet : public IParameterSet {
    public:
        bool IsComplete() const override { return true; }
    };
    EXPECT_THROW(model.SetParameters(boost::shared_ptr<IParameterSet>(new COtherSet())), CPointerConversionFailure);
    // After the refusals above, each model still hands out a set of its own type.
    EXPECT_NE(dynamic_cast<CBlackOptionModel::Parameters*>(model.GetParameters().get()), nullptr);
    EXPECT_NE(dynamic_cast<CDigitalIROModel::Parameters*>(digital.GetParameters().get()), nullptr);
}

} // namespace
