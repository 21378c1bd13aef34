/*
 * Prices a swaption in two stages: SetUp copies the inputs and two sums over the swap's rows into
 * members, and Figures then works from those members alone. The single-figure methods and
 * Calculate all go through FiguresOf, which runs both. ImpliedVolatility runs SetUp itself and
 * then hands this object to the bisection, which comes back through Evaluate with trial
 * volatilities. Each call overwrites the members, so calls on one object must not overlap.
 */
#include "swaption/BlackSwaptionModel.h"

#include <algorithm>
#include <cmath>

#include <tovic/Normal.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

namespace korrint {

namespace {

const char kModelSource[] = "BlackSwaptionModel";
const char kSwaptionSource[] = "BasicSwaption";

} // namespace

CBasicSwaption::CBasicSwaption(bool payer, double expiryDate, double volatility, double parSwapRate,
                               double fixedRate, int32_t basisCode, int32_t frequencyCode,
                               const TSwaptionMapPtr& swapMap)
    : m_Payer(payer), m_ExpiryDate(expiryDate), m_Volatility(volatility), m_ParSwapRate(parSwapRate),
      m_FixedRate(fixedRate), m_Basis(CDaysBasisFactory::GetDaysBasis(basisCode, LeapYear_BasisDefault)),
      m_Frequency(GetFrequency(frequencyCode)), m_SwapMap(swapMap)
{
    // GetRowCount and GetRow dereference the map without a test, so a null one must not get past
    // construction.
    if (!m_SwapMap)
        throw CInvalidParameterError(STR_InvalidParameter, kSwaptionSource);
}

TSwaptionMapRow CBasicSwaption::GetRow(int32_t i) const
{
    // Tested while still signed: cast to size_t, an index of -1 would become a huge offset.
    if (i < 0 || i >= GetRowCount())
        throw CNotInCollectionError(kSwaptionSource);
    return (*m_SwapMap)[static_cast<size_t>(i)];
}

CBlackSwaptionModel::CBlackSwaptionModel()
    : m_Swaption(nullptr), m_T(0.0), m_Forward(0.0), m_Fixed(0.0), m_Volatility(0.0), m_Payer(true),
      m_Annuity(0.0), m_Weight(0.0)
{
}

void CBlackSwaptionModel::SetUp(const ISwaption& swaption, double valueDate, bool checkVolatility)
{
    m_Swaption = &swaption;
    m_Volatility = swaption.GetVolatility();
    m_Forward = swaption.GetParSwapRate();
    m_Fixed = swaption.GetFixedRate();
    // Written as a negated comparison so that NaN is refused too. It comes before the expiry test,
    // so an expired swaption also needs a positive fixed rate.
    if (!(m_Fixed > 0.0) || !std::isfinite(m_Fixed))
        throw CInvalidParameterError(STR_NegativeFixedRate, kModelSource);
    // Years of 365 days whatever the swaption's basis: 730 days give 2.0.
    m_T = (swaption.GetExpiryDate() - valueDate) / 365.0;
    m_Payer = swaption.GetPayerFlag();
    if (m_T > 0.0) {
        if (!(m_Forward > 0.0) || !std::isfinite(m_Forward))
            throw CInvalidParameterError("Error - the Par Swap Rate must be greater than zero", kModelSource);
        if (checkVolatility && (!(m_Volatility > 0.0) || !std::isfinite(m_Volatility)))
            throw CInvalidParameterError("Error - the Volatility must be greater than zero", kModelSource);
        // Beyond this the variance is infinite and d1 and d2 both read +infinity: the value
        // would fall to the payoff on the forward instead of rising to F times the map.
        const double stdDev = m_Volatility * std::sqrt(m_T);
        // Over one year a volatility of 1e200 passes the finite test above, but its square
        // overflows and is refused here.
        if (checkVolatility && !std::isfinite(stdDev * stdDev))
            throw CInvalidParameterError(
                "Error - the Volatility is too large: its variance to the expiry is not a finite number",
                kModelSource);
    }
    m_Annuity = 0.0;
    m_Weight = 0.0;
    const int32_t rows = swaption.GetRowCount();
    for (int32_t i = 0; i < rows; ++i) {
        const TSwaptionMapRow row = swaption.GetRow(i);
        // Two rows of fraction 0.5, notional 100 and discount factors 0.98 and 0.96 give an
        // annuity of 0.97 and a weight of 97. An empty map leaves both at 0.
        m_Annuity += row.AccrualFraction * row.DiscountFactor;
        m_Weight += row.AccrualFraction * row.Notional * row.DiscountFactor;
    }
}

TOptionFigures CBlackSwaptionModel::Figures() const
{
    if (m_T <= 0.0)
        return kNoOptionFigures;
    const TBlackTerms terms = BlackTerms(m_Forward, m_Fixed, m_Volatility, m_T);
    // The greeks on the annuity: per unit of notional.
    const TBlackSensitivities greeks = BlackSensitivities(m_Payer, m_Forward, m_Volatility, m_Annuity, terms);
    TOptionFigures f;
    f.Value = m_Weight * BlackForwardValue(m_Payer, m_Forward, m_Fixed, terms);
    f.Delta = greeks.Delta;
    f.Gamma = greeks.Gamma;
    // The decay per year with the annuity held fixed. With annuity 0.97, both rates 0.05,
    // volatility 0.2 and one year left, d1 is 0.1 and theta about -0.0019.
    f.Theta = -m_Annuity * m_Forward * m_Volatility * NormalDensity(terms.D1) / (2.0 * terms.SqrtT);
    f.Vega = greeks.Vega;
    f.Rho = 0.0;
    return f;
}

double CBlackSwaptionModel::Evaluate(double x, int32_t)
{
    if (m_T <= 0.0)
        return 0.0;
    // Figures would divide by a zero deviation here. For a payer with forward 0.05, fixed 0.04 and
    // weight 97 this returns 0.97.
    if (!(x > 0.0)) {
        const double intrinsic = m_Payer ? m_Forward - m_Fixed : m_Fixed - m_Forward;
        return m_Weight * std::max(intrinsic, 0.0);
    }
    // The trial volatility stays in the member until the next SetUp reloads the swaption's own.
    m_Volatility = x;
    return Figures().Value;
}

void CBlackSwaptionModel::Calculate(CResultSet& out, double valueDate, const ISwaption& swaption)
{
    SetFigures(out, FiguresOf(swaption, valueDate), false);
}

TOptionFigures CBlackSwaptionModel::FiguresOf(const ISwaption& swaption, double valueDate)
{
    SetUp(swaption, valueDate, true);
    return Figures();
}

double CBlackSwaptionModel::Value(const ISwaption& swaption, double valueDate)
{
    return FiguresOf(swaption, valueDate).Value;
}

double CBlackSwaptionModel::Delta(const ISwaption& swaption, double valueDate)
{
    return FiguresOf(swaption, valueDate).Delta;
}

double CBlackSwaptionModel::Gamma(const ISwaption& swaption, double valueDate)
{
    return FiguresOf(swaption, valueDate).Gamma;
}

double CBlackSwaptionModel::Theta(const ISwaption& swaption, double valueDate)
{
    return FiguresOf(swaption, valueDate).Theta;
}

double CBlackSwaptionModel::Vega(const ISwaption& swaption, double valueDate)
{
    return FiguresOf(swaption, valueDate).Vega;
}

double CBlackSwaptionModel::ImpliedVolatility(const ISwaption& swaption, double optionValue, double valueDate,
                                              double* error)
{
    // The swaption's own volatility is what is sought, so it is not checked.
    SetUp(swaption, valueDate, false);
    // After expiry Evaluate returns 0 for every volatility, so there would be nothing to search
    // on.
    if (m_T <= 0.0)
        throw CInvalidParameterError(STR_CantCalculateIVAfterExpiry, kModelSource);
    if (!std::isfinite(optionValue))
        throw CInvalidParameterError(STR_ImpossibleIVOptionValue, kModelSource);
    CBisection solver;
    // With a positive weight the value rises with volatility from the payoff at 0, so a target
    // below that payoff has no root.
    const double root = solver.Solve(this, 0.0, 0.5, false, 0.0, true, 1.0, optionValue, 1e-10, 200, 0);
    if (error)
        *error = solver.LastErrorAmount();
    return root;
}

} // namespace korrint
