/*
 * Values one optlet period by sorting its dates into a state and calling the derived model only
 * when something is left to pay. A fixed period asks FixedValue, an open one OpenFigures, and both
 * kinds of answer reach the caller's set through SetFigures. The free functions read the option
 * for such models, taking the discount factor from a zero curve when there is one and from a
 * single rate otherwise.
 */
#include "black/Optlet.h"

#include <cmath>

#include <boost/make_shared.hpp>

#include <framework/FrameworkErrors.h>
#include <tovic/DaysBasis.h>
#include <tovic/Frequency.h>

namespace korrint {

void COptletModel::Calculate(COptionResultSet& out, const IOption& option, const CTamberDate& pricingDate,
                             const CTamberDate& resetDate, const CTamberDate& periodStart,
                             const CTamberDate& periodEnd)
{
    Prepare(option, pricingDate, resetDate, periodEnd);
    // The paid case leaves these figures untouched and the fixed case writes only Value, so the
    // remaining results come from this start.
    TOptionFigures figures = kNoOptionFigures;
    switch (OptletState(pricingDate, resetDate, periodStart, periodEnd, m_PaymentAtPeriodEnd)) {
    case OptletState_Paid: break;
    case OptletState_Fixed: figures.Value = FixedValue(option, pricingDate, resetDate, periodEnd); break;
    case OptletState_Open: figures = OpenFigures(option, pricingDate, resetDate, periodEnd); break;
    }
    SetFigures(out, figures, true);
}

void COptletModel::Prepare(const IOption&, const CTamberDate&, const CTamberDate&, const CTamberDate&) { }

const CRateInstrument& OptletUnderlying(const IOption& option, const char* source)
{
    // A missing underlying casts to null and throws too. The reference returned is not owning, so
    // it lasts only while the option keeps that underlying.
    const CRateInstrument* underlying = dynamic_cast<const CRateInstrument*>(option.GetUnderlying().get());
    if (!underlying)
        throw MakeUnsupportedInterfaceError<CRateInstrument>(source);
    return *underlying;
}

const CZeroCurve* OptionZeroCurve(const IOption& option)
{
    return dynamic_cast<const CZeroCurve*>(option.GetZeroCurve().get());
}

double ContinuousDiscountRate(const IOption& option, const CTamberDate& date)
{
    // Built on the first call and reused by later ones.
    static const IPeriodFrequencyPtr continuous = boost::make_shared<CContinuousFrequency>();
    static const IDaysBasisPtr actual365 = CDaysBasisFactory::GetDaysBasis(Basis_Act_365F, LeapYear_BasisDefault);
    return option.GetRate(date, continuous, actual365);
}

double FixedOptletDiscountFactor(const IOption& option, const CTamberDate& pricingDate, const CTamberDate& periodEnd)
{
    if (const CZeroCurve* curve = OptionZeroCurve(option))
        return curve->DiscountFactor(pricingDate, periodEnd);
    // Dividing by 365 matches the basis the rate is quoted on: 73 days give 0.2 years, and at 5% a
    // factor of exp(-0.01), about 0.99005.
    const double years = (periodEnd.GetSerial() - pricingDate.GetSerial()) / 365.0;
    return std::exp(-ContinuousDiscountRate(option, periodEnd) * years);
}

} // namespace korrint
