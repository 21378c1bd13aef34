/*
 * Checks that the vanilla option is a holder of parts that leaves the pricing to its model. TParts
 * makes a full set of parts, with a recording model and a simple underlying in place of real ones,
 * and Set passes them to the option as a parameter set. The tests then compare pointers to see
 * that the option kept those very objects, and read the model's record to see which option and
 * date reached it. They also cover what a refused set, an empty pointer or a failing model leaves
 * behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <tovic/ExerciseStyle.h>
#include <tovic/Rate.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "core/Option.h"
#include "core/Results.h"

using namespace korrint;

namespace {

// A model that records what it was asked and answers from a fixed table.
class CRecordingModel : public IModel {
public:
    std::vector<ResultItem> Answers {{0, 1.25}, {1, -0.5}};
    const IOption* LastOption = nullptr;
    double LastDate = 0.0;
    int32_t LastId = -1;
    // Makes Calculate throw once its first answer is written, so the failure comes with a
    // half-filled result set. CalculateValue ignores it.
    bool Fail = false;

    void Calculate(COptionResultSet& out, const IOption& option, const CTamberDate& date) override
    {
        Remember(option, date);
        for (const ResultItem& r : Answers) {
            out.Set(r.ResultId, r.Value);
            if (Fail)
                throw CInvalidParameterError("Error - the model failed", "TestModel");
        }
    }
    void GetResultIds(std::vector<int32_t>& out, const IOption&) const override
    {
        for (const ResultItem& r : Answers)
            out.push_back(r.ResultId);
    }
    double CalculateValue(int32_t id, const IOption& option, const CTamberDate& date) override
    {
        Remember(option, date);
        LastId = id;
        // The answer depends on the id, so a wrong id shows in the result: 5 gives 50.
        return id * 10.0;
    }

private:
    void Remember(const IOption& option, const CTamberDate& date)
    {
        // Kept only to compare addresses; the model does not own the option and must not use the
        // pointer later.
        LastOption = &option;
        LastDate = date.GetSerial();
    }
};

// The rate is made from the date's serial, so a test can tell that the date it asked for arrived
// unchanged.
class CRatedInstrument : public IInstrument {
public:
    double GetInstrumentRate(const CTamberDate& date) const override { return date.GetSerial() * 1e-6; }
};

// Each TParts makes its own objects, so two of them never share a pointer and a test can tell
// whose parts an option holds.
struct TParts {
    boost::shared_ptr<CRecordingModel> model {new CRecordingModel()};
    boost::shared_ptr<IInstrument> underlying {new CRatedInstrument()};
    IExerciseStylePtr style {new CEuropeanExercise(CTamberDate(2020, 1, 1), CTamberDate(2021, 1, 1), 99.0)};
    boost::shared_ptr<IRate> curve {new CRate(0.05)};
    IDaysBasisPtr basis {CDaysBasisFactory::GetDaysBasis(Basis_Act_365F)};

    // Reads the pointers at the time of the call, so a part reset beforehand is missing from the
    // set. The expiry date given here is the same as the style's.
    CVanillaOptionParameterSet Set(bool call = true) const
    {
        return CVanillaOptionParameterSet(call, CTamberDate(2021, 1, 1), model, underlying, style, curve, basis);
    }
};

TEST(VanillaOption, BuildsFromACompleteSetWithAnEmptyAuxiliaryObject)
{
    TParts p;
    CVanillaOption option(p.Set(false));
    EXPECT_EQ(option.GetModel(), p.model);
    EXPECT_EQ(option.GetUnderlying(), p.underlying);
    EXPECT_EQ(option.GetExerciseStyle(), p.style);
    EXPECT_EQ(option.GetZeroCurve(), p.curve);
    EXPECT_EQ(option.GetBasis(), p.basis);
    EXPECT_FALSE(option.GetCallFlag());
    EXPECT_FALSE(option.GetAuxiliary());
}

TEST(VanillaOption, AnIncompleteSetOrAnotherKindOfSetIsRefused)
{
    struct TCase {
        const char* name;
        std::function<void(TParts&)> drop;
    };
    // Each row drops one part from an otherwise full set, so every part is shown to be required by
    // itself.
    const TCase cases[] = {
        {"no model", [](TParts& p) { p.model.reset(); }},
        {"no underlying", [](TParts& p) { p.underlying.reset(); }},
        {"no exercise style", [](TParts& p) { p.style.reset(); }},
        {"no zero curve", [](TParts& p) { p.curve.reset(); }},
        {"no basis", [](TParts& p) { p.basis.reset(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TParts p;
        c.drop(p);
        EXPECT_FALSE(p.Set().IsComplete());
        try {
            CVanillaOption option(p.Set());
            ADD_FAILURE() << "built";
        } catch (const CInvalidParameterError& e) {
            EXPECT_EQ(e.GetMessage(), STR_InvalidParameter);
            EXPECT_EQ(e.GetSource(), STR_Unknown);
        }
    }
    class COtherSet : public IParameterSet {
    public:
        bool IsComplete() const override { return true; }
    };
    // The braces matter: with round brackets this would declare a function instead of building an
    // option.
    EXPECT_THROW(CVanillaOption option {COtherSet()}, CInvalidParameterError);
}

TEST(VanillaOption, ARefusedSetLeavesTheOptionAsItWas)
{
    TParts p;
    CVanillaOption option(p.Set());
    TParts other;
    // This set differs in its model and its call flag as well, so an option that took over parts
    // before finding the missing curve would show it below.
    other.curve.reset();
    EXPECT_THROW(option.ApplyParameterSet(other.Set(false)), CInvalidParameterError);
    EXPECT_EQ(option.GetModel(), p.model);
    EXPECT_TRUE(option.GetCallFlag());
}

TEST(VanillaOption, SettersRefuseEmptyPointers)
{
    TParts p;
    CVanillaOption option(p.Set());
    EXPECT_THROW(option.SetModel(IModelPtr()), CInvalidParameterError);
    EXPECT_THROW(option.SetUnderlying(boost::shared_ptr<IInstrument>()), CInvalidParameterError);
    EXPECT_THROW(option.SetExerciseStyle(IExerciseStylePtr()), CInvalidParameterError);
    EXPECT_THROW(option.SetZeroCurve(boost::shared_ptr<IRate>()), CInvalidParameterError);
    EXPECT_THROW(option.SetBasis(IDaysBasisPtr()), CInvalidParameterError);
    // The auxiliary object is empty in a new option, yet it cannot be set to empty.
    EXPECT_THROW(option.SetAuxiliary(boost::shared_ptr<void>()), CInvalidParameterError);
    EXPECT_EQ(option.GetModel(), p.model);
    // The shared pointer remembers that it holds an int, so the object is deleted correctly even
    // through a pointer to void.
    boost::shared_ptr<void> aux(new int(7));
    option.SetAuxiliary(aux);
    EXPECT_EQ(option.GetAuxiliary(), aux);
}

TEST(VanillaOption, TheExpiryDateIsTheExerciseStyles)
{
    TParts p;
    CVanillaOption option(p.Set());
    EXPECT_EQ(option.GetExpiryDate().GetSerial(), CTamberDate(2021, 1, 1).GetSerial());
    // The option passes the date on to the style object it shares with p, so whoever else holds
    // that style sees the new expiry too.
    option.SetExpiryDate(CTamberDate(2022, 6, 30));
    EXPECT_EQ(p.style->GetExpiryDate().GetSerial(), CTamberDate(2022, 6, 30).GetSerial());
    EXPECT_EQ(option.GetExpiryDate().GetSerial(), CTamberDate(2022, 6, 30).GetSerial());
}

TEST(VanillaOption, ResultsComeFromTheModelForThisOptionAndReplaceTheCallersSet)
{
    TParts p;
    CVanillaOption option(p.Set());
    COptionResultSet out;
    // An id the model never answers; it must be gone after Calculate, which shows the results
    // replace the set rather than join it.
    out.Set(42, 4.2);
    option.Calculate(out, CTamberDate(2020, 3, 2));
    EXPECT_EQ(p.model->LastOption, &option);
    EXPECT_EQ(p.model->LastDate, CTamberDate(2020, 3, 2).GetSerial());
    ASSERT_EQ(out.Count(), 2);
    EXPECT_FALSE(out.Contains(42));
    EXPECT_EQ(out.Get(0), 1.25);
    EXPECT_EQ(out.Get(1), -0.5);

    EXPECT_EQ(option.CalculateValue(5, CTamberDate(2020, 4, 1)), 50.0);
    EXPECT_EQ(p.model->LastId, 5);

    // A failing model leaves the caller's set alone.
    p.model->Fail = true;
    // The model writes id 0 and then throws. Had it been writing straight into a cleared set of
    // the caller's, one result would be left instead of two.
    EXPECT_THROW(option.Calculate(out, CTamberDate(2020, 3, 2)), CInvalidParameterError);
    EXPECT_EQ(out.Count(), 2);
    EXPECT_EQ(out.Get(0), 1.25);

    // CalculateWith applies the set first.
    p.model->Fail = false;
    TParts q;
    // The new parts stay in the option after the call; they are not used for this one calculation
    // only.
    option.CalculateWith(out, q.Set(false), CTamberDate(2020, 5, 1));
    EXPECT_EQ(option.GetModel(), q.model);
    EXPECT_FALSE(option.GetCallFlag());
    EXPECT_EQ(q.model->LastOption, &option);
}

TEST(VanillaOption, RatesComeFromTheCurveAndTheUnderlying)
{
    TParts p;
    CVanillaOption option(p.Set());
    const CTamberDate d(2023, 1, 1);
    IPeriodFrequencyPtr continuous(new CContinuousFrequency());
    // Compared with the curve's own answer for the same date, frequency and basis, so the option
    // may not change any of them on the way.
    EXPECT_EQ(option.GetRate(d, continuous, p.basis), p.curve->Rate(d, continuous, p.basis));
    EXPECT_EQ(option.GetInstrumentRate(d), d.GetSerial() * 1e-6);
    // No calculation has been run on this option, and its price, value and accrued are expected to
    // read exactly 0.
    EXPECT_EQ(option.GetPrice(), 0.0);
    EXPECT_EQ(option.GetValue(), 0.0);
    EXPECT_EQ(option.GetAccrued(), 0.0);
}

} // namespace
