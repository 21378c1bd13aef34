/*
 * Checks that typed option parameters can be written and read only under the kind declared for
 * their identifier, and that misuse is reported with an exact code, message and source. The tests
 * hand a failing action to one helper, which catches the CTamberError and compares those three
 * parts. Errors raised by the set carry code 1 and the set's own source. Reading a record wrongly
 * gives code 20 and copying into it wrongly gives code 1, both with the source Parameter. The last
 * test runs the range checks from a table in which a null message means the value must pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <tovic/TamberError.h>

#include "exotic/ExoticParameterSets.h"
#include "exotic/ForwardOptionModels.h"

using namespace korrint;

namespace {

// Both records start without a value, and Payoff is left out so that the tests have an identifier
// the set does not hold.
CExoticOptionParameterSet TwoRecords()
{
    return CExoticOptionParameterSet({TExoticParameter::Unset(ExoticParameter_Strike, ExoticParameterType_Real),
                                      TExoticParameter::Unset(ExoticParameter_Call, ExoticParameterType_Flag)});
}

// An action that returns normally is recorded as a failure under the message it should have given.
// An exception of another type is not caught here and leaves the helper.
void ExpectError(const std::function<void()>& f, int32_t code, const std::string& message, const std::string& source)
{
    try {
        f();
        ADD_FAILURE() << "no error: " << message;
    } catch (const CTamberError& e) {
        EXPECT_EQ(e.GetCode(), code);
        EXPECT_EQ(e.GetMessage(), message);
        EXPECT_EQ(e.GetSource(), source);
    }
}

TEST(ExoticParameterSet, StoresValuesOfTheirOwnKindOnly)
{
    CExoticOptionParameterSet set = TwoRecords();
    EXPECT_FALSE(set.IsComplete());
    set.SetReal(ExoticParameter_Strike, 0.03);
    set.SetFlag(ExoticParameter_Call, true);
    EXPECT_TRUE(set.IsComplete());
    EXPECT_EQ(set.GetParameter(ExoticParameter_Strike).GetReal(), 0.03);
    EXPECT_TRUE(set.GetParameter(ExoticParameter_Call).GetFlag());

    ExpectError([&] { set.SetFlag(ExoticParameter_Strike, true); }, 1, "Error - Invalid parameter type",
                "ExoticParameterSets");
    // The refused flag must not have disturbed the real value stored before it.
    EXPECT_EQ(set.GetParameter(ExoticParameter_Strike).GetReal(), 0.03);
    ExpectError([&] { set.SetReal(ExoticParameter_Payoff, 1.0); }, 1, "Error - Invalid parameter ID",
                "ExoticParameterSets");
    ExpectError([&] { set.GetParameter(ExoticParameter_Payoff); }, 1, "Error - Invalid parameter ID",
                "ExoticParameterSets");
    // Identifier and kind both match here, so the missing value is the one reason left to refuse
    // the record.
    ExpectError([&] { set.SetParameter(TExoticParameter::Unset(ExoticParameter_Strike, ExoticParameterType_Real)); },
                1, "Error - Parameter value not set", "ExoticParameterSets");
}

TEST(ExoticParameterSet, RecordsReadAndCopyOnlyTheirOwnKind)
{
    const TExoticParameter unset = TExoticParameter::Unset(ExoticParameter_Strike, ExoticParameterType_Real);
    ExpectError([&] { unset.GetReal(); }, 20, "Error - Parameter value not set", "Parameter");
    const TExoticParameter flag = TExoticParameter::OfFlag(ExoticParameter_Call, false);
    ExpectError([&] { flag.GetReal(); }, 20, "Error - Invalid parameter type", "Parameter");

    TExoticParameter target = TExoticParameter::Unset(ExoticParameter_Strike, ExoticParameterType_Real);
    ExpectError([&] { target.CopyFrom(TExoticParameter::OfReal(ExoticParameter_Payoff, 1.0)); }, 1,
                "Error - Invalid parameter ID", "Parameter");
    // The source is unset as well as of the wrong kind, and the kind is what must be reported.
    ExpectError([&] { target.CopyFrom(TExoticParameter::Unset(ExoticParameter_Strike, ExoticParameterType_Flag)); },
                1, "Error - Invalid parameter type", "Parameter");
    target.CopyFrom(TExoticParameter::OfReal(ExoticParameter_Strike, 0.04));
    EXPECT_EQ(target.GetReal(), 0.04);
}

TEST(ExoticParameterSet, AModelReadOfAParameterNeverSetFails)
{
    // Nothing has been set on the new model, so the record's own error, code 20, must come through
    // GetValue unchanged.
    CBlackOptionModel model;
    ExpectError([&] { model.GetValue(0); }, 20, "Error - Parameter value not set", "Parameter");
}

TEST(ExoticParameterSet, RangeChecksNameTheirParameters)
{
    // Ordered comparisons with NaN are false, so a check that only rejected values <= 0 would let
    // it pass.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The limits are strict: 0.05 against 0.05 fails in both directions, while 1e-300 still counts
    // as greater than zero.
    struct TCase {
        std::function<void()> check;
        const char* message; // null: passes
    } const cases[] = {
        {[] { CheckGreaterThanZero(0.0, ExoticParameter_Strike, "Here"); },
         "Error - The Strike must be greater than zero"},
        {[] { CheckGreaterThanZero(-1.0, ExoticParameter_LowerBarrier, "Here"); },
         "Error - The Lower Barrier must be greater than zero"},
        {[nan] { CheckGreaterThanZero(nan, ExoticParameter_Volatility, "Here"); },
         "Error - The Volatility must be greater than zero"},
        {[] { CheckGreaterThanZero(1e-300, ExoticParameter_Strike, "Here"); }, nullptr},
        {[] { CheckGreaterThan(0.05, 0.05, ExoticParameter_UpperBarrier, ExoticParameter_LowerBarrier, "Here"); },
         "Error - The Upper Barrier must be greater than the Lower Barrier"},
        {[] { CheckGreaterThan(0.05, 0.04, ExoticParameter_UpperBarrier, ExoticParameter_LowerBarrier, "Here"); },
         nullptr},
        {[] { CheckLessThan(0.05, 0.05, ExoticParameter_Strike, ExoticParameter_Barrier, "Here"); },
         "Error - The Strike must be less than the Barrier"},
        {[] { CheckLessThan(0.05, 0.06, ExoticParameter_Strike, ExoticParameter_Barrier, "Here"); }, nullptr},
    };
    for (const TCase& c : cases) {
        if (c.message)
            ExpectError(c.check, 1, c.message, "Here");
        else
            EXPECT_NO_THROW(c.check());
    }
}

} // namespace
