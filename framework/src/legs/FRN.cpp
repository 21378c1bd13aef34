/*
 * Prices a floating rate note by its discount margin. The setters fill the shared instrument
 * terms, which the calculators read back through the bond. Calculate takes a clean price, a dirty
 * price or a margin, has the calculator for the value date work out the missing figures, and
 * passes them to FillResult for the derivatives and risk measures. CalculateAtValue starts from a
 * margin and dirty price already known.
 */
#include "framework/legs/FRN.h"

#include <cstring>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>
#include "framework/DateUtil.h"
#include "framework/legs/FRNCalculators.h"

using namespace qvfw;

namespace {

const char* const kSource = "FloatingRateNote";
const char* const kNeedsFRNCalculator = "Error - an FRN must use an FRN Calculator";

template <class T>
void RequireNotNull(const boost::shared_ptr<T>& p)
{
    if (!p)
        throw CInvalidParameterError(STR_NullPointer, kSource);
}

} // namespace

// HAS_FLOATING is the mark CFRNIterativeCalculator demands before it prices a bond. The rates
// start at zero rather than null, so a note with no margins set can still be read.
CFRN::CFRN()
{
    m_Terms.Has |= TInstrumentTerms::HAS_FLOATING;
    m_Terms.ResetMargin.reset(new CRate(0.0));
    m_Terms.CouponMargin.reset(new CRate(0.0));
    m_Terms.DiscountRate.reset(new CRate(0.0));
    m_Terms.ResetBasis = CDaysBasisFactory::GetDaysBasis(Basis_Act_365F, LeapYear_BasisDefault);
    m_Terms.DiscountMargin = 0.0;
}

void CFRN::SetCalculator(const BondCalculatorPtr& calculator)
{
    // A null pointer fails the cast too, so it is refused with the same error.
    if (!dynamic_cast<IFRNCalculator*>(calculator.get()))
        throw CInvalidParameterError(kNeedsFRNCalculator, kSource);
    CBond::SetCalculator(calculator);
}

void CFRN::SetFinalPeriodCalculator(const BondCalculatorPtr& calculator)
{
    if (!dynamic_cast<IFRNCalculator*>(calculator.get()))
        throw CInvalidParameterError(kNeedsFRNCalculator, kSource);
    CBond::SetFinalPeriodCalculator(calculator);
}

void CFRN::SetResetMargin(const boost::shared_ptr<IRate>& margin)
{
    // Checked before the assignment, so a refused null leaves the terms as they were.
    RequireNotNull(margin);
    m_Terms.ResetMargin = margin;
    Revised();
}

void CFRN::SetCouponMargin(const boost::shared_ptr<IRate>& margin)
{
    RequireNotNull(margin);
    m_Terms.CouponMargin = margin;
    Revised();
}

void CFRN::SetDiscountRate(const boost::shared_ptr<IRate>& rate)
{
    RequireNotNull(rate);
    m_Terms.DiscountRate = rate;
    Revised();
}

void CFRN::SetResetBasis(const boost::shared_ptr<IDaysBasis>& basis)
{
    RequireNotNull(basis);
    m_Terms.ResetBasis = basis;
    Revised();
}

namespace {

IFRNCalculator& RunningCalculator(const CFRN& note, const CTamberDate& valueDate)
{
    const BondCalculatorPtr chosen =
        note.IsInFinalPeriod(valueDate) ? note.GetFinalPeriodCalculator() : note.GetCalculator();
    IFRNCalculator* calculator = dynamic_cast<IFRNCalculator*>(chosen.get());
    // Checked again at pricing, which also catches a note that holds no calculator for this
    // period.
    if (!calculator)
        throw CInvalidParameterError(kNeedsFRNCalculator, kSource);
    return *calculator;
}

// The figures of a price, accrued amount and margin; the derivatives worked out unless given.
void FillResult(BondPriceResult& result, IFRNCalculator& calculator, const CFRN* note, const CTamberDate& A,
                const CTamberDate& B, double clean, double dirty, double accrued, double margin,
                const TPriceDerivatives* given = nullptr)
{
    const TPriceDerivatives d = given ? *given : calculator.CalculateDerivatives(note, A, B, clean, dirty, margin);
    // Handing over the derivatives spares the calculator from repricing the note to get them.
    const TRiskMeasures r = calculator.CalculateRiskMeasures(note, A, B, clean, dirty, margin, &d);
    result.CleanAmount = clean;
    result.DirtyAmount = dirty;
    result.AccruedAmount = accrued;
    result.Yield = margin;
    PutRiskFigures(result, d, r);
}

} // namespace

void CFRN::Calculate(BondPriceResult& result, const CTamberDate& valueDate, const CTamberDate& settlementDate,
                     double input, int32_t mode)
{
    std::memset(&result, 0, sizeof(result));
    // Compared by whole days, so a note valued at any time on its maturity day returns all zeros.
    if (WholeDay(valueDate) >= WholeDay(GetMaturityDate()))
        return;
    IFRNCalculator& calculator = RunningCalculator(*this, valueDate);
    const CTamberDate& A = valueDate;
    const CTamberDate& B = settlementDate;
    // In any other mode the input is the margin itself, and no solve is needed.
    if (mode != 0 && mode != 1) {
        const double dirty = calculator.CalculateDirtyPrice(this, input, A, B);
        CalculateAtValue(result, A, B, input, dirty);
        return;
    }
    const double a0 = calculator.CalculateAccruedInterest(this, B, false);
    double clean, dirty, accrued, margin;
    if (mode == 0) {
        clean = input;
        margin = calculator.CalculateDiscountMargin(this, clean, a0, A, B);
        // The dirty price comes from the solved margin, not from clean plus a0, and accrued is
        // taken as the difference so that the three figures agree. Clean 99.5 with a0 0.4 solves
        // for 99.9.
        dirty = calculator.CalculateDirtyPrice(this, margin, A, B);
        accrued = dirty - clean;
    } else {
        dirty = input;
        // A dirty price of 100.2 with a0 0.7 gives clean 99.5, and the solve again aims at their
        // sum, 100.2.
        clean = input - a0;
        margin = calculator.CalculateDiscountMargin(this, clean, a0, A, B);
        accrued = calculator.CalculateAccruedInterest(this, B, true);
    }
    FillResult(result, calculator, this, A, B, clean, dirty, accrued, margin);
}

// The margin and dirty price must belong together: neither is checked against the other. Null
// derivatives are worked out in FillResult.
void CFRN::CalculateAtValue(BondPriceResult& result, const CTamberDate& valueDate, const CTamberDate& settlementDate,
                            double margin, double dirty, const TPriceDerivatives* derivatives) const
{
    std::memset(&result, 0, sizeof(result));
    if (WholeDay(valueDate) >= WholeDay(GetMaturityDate()))
        return;
    IFRNCalculator& calculator = RunningCalculator(*this, valueDate);
    // The calculators' figures of a note only read it.
    const double accrued = calculator.CalculateAccruedInterest(this, settlementDate, true);
    FillResult(result, calculator, this, valueDate, settlementDate, dirty - accrued, dirty, accrued, margin,
               derivatives);
}
