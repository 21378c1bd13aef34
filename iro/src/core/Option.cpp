/*
 * Joins an instrument to a model and lets the model do the valuing. A calculation passes the
 * option itself to the model, which reads the underlying, curve, style and flag back through the
 * getters, so a setter's change takes effect at the next calculation. Parameters enter either one
 * at a time through the setters or together through ApplyParameterSet, and both ways check before
 * they assign.
 */
#include "core/Option.h"

#include <tovic/Strings.h>
#include <tovic/TamberError.h>

namespace korrint {

namespace {

template <class T>
void CheckPresent(const boost::shared_ptr<T>& p)
{
    if (!p)
        throw CInvalidParameterError(STR_InvalidParameter);
}

} // namespace

// Empty pointers are accepted here; they are refused only when the set is applied to an option.
CVanillaOptionParameterSet::CVanillaOptionParameterSet(bool callFlag, const CTamberDate& expiryDate,
                                                       const IModelPtr& model,
                                                       const boost::shared_ptr<IInstrument>& underlying,
                                                       const IExerciseStylePtr& exerciseStyle,
                                                       const boost::shared_ptr<IRate>& zeroCurve,
                                                       const IDaysBasisPtr& basis)
    : m_ZeroCurve(zeroCurve), m_Basis(basis), m_Model(model), m_Underlying(underlying), m_ExerciseStyle(exerciseStyle),
      m_ExpiryDate(expiryDate), m_CallFlag(callFlag)
{
}

bool CVanillaOptionParameterSet::IsComplete() const
{
    // The auxiliary object is left out of the test, so a set without one still counts as complete.
    return m_Model && m_Underlying && m_Basis && m_ZeroCurve && m_ExerciseStyle;
}

// The flag's initial value is overwritten by the set. If the set is refused, the exception leaves
// the constructor and no option exists.
CVanillaOption::CVanillaOption(const IParameterSet& parameters) : m_CallFlag(true) { ApplyParameterSet(parameters); }

void CVanillaOption::ApplyParameterSet(const IParameterSet& parameters)
{
    // Casting the address gives null for another kind of set, where casting the reference would
    // throw std::bad_cast. Both refusals come before the first assignment, so a rejected set
    // cannot leave the option half changed.
    const CVanillaOptionParameterSet* set = dynamic_cast<const CVanillaOptionParameterSet*>(&parameters);
    if (!set || !set->IsComplete())
        throw CInvalidParameterError(STR_InvalidParameter);
    m_Basis = set->GetBasis();
    m_Model = set->GetModel();
    m_Underlying = set->GetUnderlying();
    m_ExerciseStyle = set->GetExerciseStyle();
    m_CallFlag = set->GetCallFlag();
    m_ZeroCurve = set->GetZeroCurve();
    // Assigned directly: no constructor argument of the set fills it, and its setter
    // refuses the empty pointer it then holds.
    m_Auxiliary = set->GetAuxiliary();
}

double CVanillaOption::GetInstrumentRate(const CTamberDate& date) const
{
    return m_Underlying->GetInstrumentRate(date);
}

double CVanillaOption::GetRate(const CTamberDate& date, const IPeriodFrequencyPtr& frequency,
                               const IDaysBasisPtr& basis) const
{
    return m_ZeroCurve->Rate(date, frequency, basis);
}

void CVanillaOption::CalculateWith(CResultSet& out, const IParameterSet& parameters, const CTamberDate& date)
{
    // The new parameters stay in the option after the call, even when the calculation that follows
    // throws.
    ApplyParameterSet(parameters);
    Calculate(out, date);
}

void CVanillaOption::Calculate(CResultSet& out, const CTamberDate& date) const
{
    // The model fills a local set, so an exception from it passes by before out is touched. The
    // swap then exchanges the two vectors without copying entries, and the caller's old ones are
    // destroyed with the local set.
    COptionResultSet fresh;
    m_Model->Calculate(fresh, *this, date);
    out.Items().swap(fresh.Items());
}

double CVanillaOption::CalculateValue(int32_t resultId, const CTamberDate& date) const
{
    return m_Model->CalculateValue(resultId, *this, date);
}

void CVanillaOption::SetBasis(const IDaysBasisPtr& basis)
{
    // Checking before assigning keeps the previous basis in place when an empty pointer is
    // refused; the other setters that take pointers follow the same order.
    CheckPresent(basis);
    m_Basis = basis;
}

void CVanillaOption::SetModel(const IModelPtr& model)
{
    CheckPresent(model);
    m_Model = model;
}

void CVanillaOption::SetUnderlying(const boost::shared_ptr<IInstrument>& underlying)
{
    CheckPresent(underlying);
    m_Underlying = underlying;
}

void CVanillaOption::SetExerciseStyle(const IExerciseStylePtr& style)
{
    CheckPresent(style);
    m_ExerciseStyle = style;
}

CTamberDate CVanillaOption::GetExpiryDate() const { return m_ExerciseStyle->GetExpiryDate(); }

// This writes to the shared exercise style, so every other holder of that same object sees the new
// expiry as well.
void CVanillaOption::SetExpiryDate(const CTamberDate& date) { m_ExerciseStyle->SetExpiryDate(date); }

void CVanillaOption::SetZeroCurve(const boost::shared_ptr<IRate>& curve)
{
    CheckPresent(curve);
    m_ZeroCurve = curve;
}

void CVanillaOption::SetAuxiliary(const boost::shared_ptr<void>& auxiliary)
{
    CheckPresent(auxiliary);
    m_Auxiliary = auxiliary;
}

} // namespace korrint
