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

CFRN::CFRN()
    : m_ResetMargin(new CRate(0.0)),
      m_CouponMargin(new CRate(0.0)),
      m_DiscountRate(new CRate(0.0)),
      m_ResetBasis(CDaysBasisFactory::GetDaysBasis(Basis_Act_365F, LeapYear_BasisDefault)),
      m_DiscountMargin(0.0)
{
}

void CFRN::SetCalculator(const BondCalculatorPtr& calculator)
{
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
    RequireNotNull(margin);
    m_ResetMargin = margin;
}

void CFRN::SetCouponMargin(const boost::shared_ptr<IRate>& margin)
{
    RequireNotNull(margin);
    m_CouponMargin = margin;
}

void CFRN::SetDiscountRate(const boost::shared_ptr<IRate>& rate)
{
    RequireNotNull(rate);
    m_DiscountRate = rate;
}

void CFRN::SetResetBasis(const boost::shared_ptr<IDaysBasis>& basis)
{
    RequireNotNull(basis);
    m_ResetBasis = basis;
}

void CFRN::Calculate(BondPriceResult& result, const CTamberDate& valueDate, const CTamberDate& settlementDate,
                     double input, int32_t mode)
{
    std::memset(&result, 0, sizeof(result));
    if (WholeDay(valueDate) >= WholeDay(GetMaturityDate()))
        return;

    const BondCalculatorPtr chosen = IsInFinalPeriod(valueDate) ? m_FinalPeriodCalculator : m_Calculator;
    IFRNCalculator* calculator = dynamic_cast<IFRNCalculator*>(chosen.get());
    if (!calculator)
        throw CInvalidParameterError(kNeedsFRNCalculator, kSource);

    const CTamberDate& A = valueDate;
    const CTamberDate& B = settlementDate;
    const double a0 = calculator->CalculateAccruedInterest(this, B, false);

    double clean, dirty, accrued, margin;
    if (mode == 0) {
        clean = input;
        margin = calculator->CalculateDiscountMargin(this, clean, a0, A, B);
        dirty = calculator->CalculateDirtyPrice(this, margin, A, B);
        accrued = dirty - clean;
    } else if (mode == 1) {
        dirty = input;
        clean = input - a0;
        margin = calculator->CalculateDiscountMargin(this, clean, a0, A, B);
        accrued = calculator->CalculateAccruedInterest(this, B, true);
    } else {
        margin = input;
        dirty = calculator->CalculateDirtyPrice(this, margin, A, B);
        accrued = calculator->CalculateAccruedInterest(this, B, true);
        clean = dirty - accrued;
    }

    const TPriceDerivatives d = calculator->CalculateDerivatives(this, A, B, clean, dirty, margin);
    const TRiskMeasures r = calculator->CalculateRiskMeasures(this, A, B, clean, dirty, margin, &d);

    result.CleanAmount = clean;
    result.DirtyAmount = dirty;
    result.AccruedAmount = accrued;
    result.Yield = margin;
    result.FirstDerivative = d.FirstDerivative;
    result.SecondDerivative = d.SecondDerivative;
    result.MacaulayDuration = r.MacaulayDuration;
    result.ModifiedDuration = r.ModifiedDuration;
    result.Convexity = r.Convexity;
    result.PVBP = r.PVBP;
}
