/*
 * Values an option on a rate with Black's formula, and solves backwards from a given price for the
 * forward, volatility or strike that yields it. SetUp loads and checks the inputs as members,
 * Refresh derives d1 and d2 from them, and Inputs bundles the members for PriceOptlet. A solve
 * drives the same members: Evaluate and Derivative overwrite the unknown at each trial, and Solve
 * puts the old value back at the end. Since the inputs live in the object, one model cannot serve
 * two valuations at once.
 */
#include "black/BlackModel.h"

#include <algorithm>
#include <cmath>

#include <tovic/Normal.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "black/Optlet.h"
#include "core/Option.h"

namespace korrint {

namespace {

const char kSource[] = "BlackModel";

// One solve: what it solves for, the inputs the set-up checks, the two extreme inputs the
// target must lie between, and the texts of its failures.
struct TSolveTerms {
    // 0 is the forward, 1 the volatility, 2 the strike. Evaluate, Derivative and Solve each choose
    // by this number, so the three must agree on it.
    int32_t NewtonId;
    bool CheckForward;
    bool CheckStrike;
    bool CheckVolatility;
    double Low;
    double High;
    const char* AfterExpiryText;
    const char* ImpossibleText;
};

const TSolveTerms kForwardSolve = {0, false, true, true, 1e-10, 1e6, STR_CantCalculateISAfterExpiry,
                                   STR_ImpossibleISOptionValue};
const TSolveTerms kVolatilitySolve = {1, true, true, false, 1e-10, 1000.0, STR_CantCalculateIVAfterExpiry,
                                      STR_ImpossibleIVOptionValue};
const TSolveTerms kStrikeSolve = {2, true, false, true, 1e-10, 1e6, STR_CantCalculateIXAfterExpiry,
                                  STR_ImpossibleIXOptionValue};

const double kSolveTolerance = 1e-12;
const int32_t kSolveHalvings = 5;
const int32_t kSolveIterations = 40;

} // namespace

CBlackModel::CBlackModel()
    : m_Target(0.0), m_Sign(1.0), m_T(0.0), m_R(0.0), m_DF(1.0), m_F(0.0), m_K(0.0), m_Sigma(0.0),
      m_Terms {0.0, 0.0, 0.0}, m_VolatilitySolveError(0.0), m_ForwardSolveError(0.0), m_StrikeSolveError(0.0)
{
}

void CBlackModel::SetMarketValues(const boost::shared_ptr<IRate>& values)
{
    if (!values)
        throw CInvalidParameterError(STR_InvalidParameter, kSource);
    m_MarketValues = values;
}

void CBlackModel::SetUp(const IOption& option, const CTamberDate& a, const CTamberDate& b, const CTamberDate& c,
                        const TChecks& checks)
{
    m_Sign = option.GetCallFlag() ? 1.0 : -1.0;
    const CTamberDate expiry = option.GetExpiryDate();
    // No time is left once the expiry has passed: an expired option is not valued as
    // though its time ran again the other way.
    m_T = std::max(0.0, expiry.GetSerial() - a.GetSerial()) / 365.0;

    m_R = 0.0;
    if (const CZeroCurve* curve = OptionZeroCurve(option)) {
        m_DF = curve->DiscountFactor(a, c);
        const double tc = (c.GetSerial() - a.GetSerial()) / 365.0;
        // The flat rate that gives the curve's factor: 0.95 over one year gives -ln(0.95) =
        // 0.0513. At tc = 0 no rate can be derived and it stays 0.
        if (tc != 0.0 && m_DF > 0.0)
            m_R = -std::log(m_DF) / tc;
    } else {
        m_R = ContinuousDiscountRate(option, c);
        m_DF = std::exp(-m_R * m_T);
    }

    const CRateInstrument& underlying = OptletUnderlying(option, kSource);
    m_F = underlying.GetResetRate(a, b, c);
    m_K = option.GetExerciseStyle()->getStrike(a);
    m_Sigma = underlying.GetVolatility()->Rate(b);

    // A solve switches off the check of its own unknown, whose loaded value does not matter;
    // Refresh copes with one at or below zero.
    if (checks.Forward)
        CheckBlackForward(m_F, kSource);
    if (checks.Strike)
        CheckBlackStrike(m_K, kSource);
    if (checks.Volatility)
        CheckBlackVolatility(m_Sigma, kSource);
    Refresh();
}

void CBlackModel::Refresh()
{
    // The other branch keeps zero time and non-positive inputs out of the logarithm and the
    // division; its d1 and d2 of 0 are not results.
    if (m_T > 0.0 && m_F > 0.0 && m_K > 0.0 && m_Sigma > 0.0)
        m_Terms = BlackTerms(m_F, m_K, m_Sigma, m_T);
    else
        m_Terms = TBlackTerms {std::sqrt(m_T), 0.0, 0.0};
}

TOptletInputs CBlackModel::Inputs(EOptletState state) const
{
    return TOptletInputs {state, m_Sign > 0.0, m_F, m_K, m_Sigma, m_T, m_DF, m_R};
}

double CBlackModel::Value() const
{
    return PriceOptlet(Inputs(OptletState_Open)).Value;
}

TOptionFigures CBlackModel::OneDateFigures(const IOption& option, const CTamberDate& date)
{
    const CTamberDate expiry = option.GetExpiryDate();
    // Compared in whole days: from the expiry day on, the figures are zero and the market inputs
    // are neither read nor checked.
    if (date.GetWholeSerial() >= expiry.GetWholeSerial())
        return kNoOptionFigures;
    SetUp(option, date, date, expiry, TChecks {true, true, true});
    return PriceOptlet(Inputs(OptletState_Open));
}

void CBlackModel::Calculate(COptionResultSet& out, const IOption& option, const CTamberDate& date)
{
    SetFigures(out, OneDateFigures(option, date), true);
}

void CBlackModel::GetResultIds(std::vector<int32_t>& out, const IOption&) const
{
    static const int32_t ids[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12};
    out.insert(out.end(), std::begin(ids), std::end(ids));
}

double CBlackModel::CalculateValue(int32_t resultId, const IOption& option, const CTamberDate& date)
{
    switch (resultId) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: return FigureOfId(OneDateFigures(option, date), resultId, kSource);
    case ResultId_ImpliedVolatility:
    case ResultId_ImpliedForward:
    case ResultId_ImpliedStrike: return Solve(resultId, option, date);
    // The error ids answer for the last solve of their kind and revalue nothing: 0.0 until one has
    // reached the solver.
    case ResultId_VolatilitySolveError: return m_VolatilitySolveError;
    case ResultId_ForwardSolveError: return m_ForwardSolveError;
    case ResultId_StrikeSolveError: return m_StrikeSolveError;
    default: throw CInvalidParameterError(STR_InvalidResultID, kSource);
    }
}

// Skips SetUp and loads only sign, rate, strike and discount factor. Volatility, time and rate of
// interest in Inputs are whatever an earlier call left, so a fixed value must not come to depend
// on them.
double CBlackModel::FixedValue(const IOption& option, const CTamberDate& pricingDate, const CTamberDate& resetDate,
                               const CTamberDate& periodEnd)
{
    m_Sign = option.GetCallFlag() ? 1.0 : -1.0;
    m_F = OptletUnderlying(option, kSource).GetResetRate(pricingDate, resetDate, periodEnd);
    m_K = option.GetExerciseStyle()->getStrike(pricingDate);
    m_DF = FixedOptletDiscountFactor(option, pricingDate, periodEnd);
    return PriceOptlet(Inputs(OptletState_Fixed)).Value;
}

TOptionFigures CBlackModel::OpenFigures(const IOption& option, const CTamberDate& pricingDate,
                                        const CTamberDate& resetDate, const CTamberDate& periodEnd)
{
    SetUp(option, pricingDate, resetDate, periodEnd, TChecks {true, true, true});
    return PriceOptlet(Inputs(OptletState_Open));
}

double CBlackModel::Evaluate(double x, int32_t id)
{
    switch (id) {
    case 0:
        m_F = x;
        break;
    case 1:
        m_Sigma = x;
        break;
    case 2:
        m_K = x;
        break;
    default: throw CInvalidParameterError("Invalid value for Switch in Newton Raphson of Black", kSource);
    }
    // A Newton step may overshoot to zero or below, where the logarithm has no value. The member
    // has already taken x by then.
    if (!(x > 0.0))
        return 0.0;
    Refresh();
    return Value();
}

double CBlackModel::Derivative(double x, int32_t id)
{
    if (id < 0 || id > 2)
        throw CInvalidParameterError("Invalid value for Switch in Newton Raphson of Black", kSource);
    // Called for its side effect: it stores x and brings d1 and d2 up to date for the formulas
    // below.
    Evaluate(x, id);
    if (!(x > 0.0))
        return 0.0;
    switch (id) {
    // With F = K, sigma = 0.2, one year and no discounting, d1 is 0.1 and the slope 0.54 for a
    // call, -0.46 for a put.
    case 0: return m_Sign > 0.0 ? m_DF * CumNormal(m_Terms.D1) : -m_DF * CumNormal(-m_Terms.D1);
    case 1: return BlackSensitivities(m_Sign > 0.0, m_F, m_Sigma, m_DF, m_Terms).Vega;
    default: return -m_DF * m_Sign * CumNormal(m_Sign * m_Terms.D2);
    }
}

double CBlackModel::Solve(int32_t resultId, const IOption& option, const CTamberDate& date)
{
    const TSolveTerms& terms = resultId == ResultId_ImpliedForward ? kForwardSolve
        : resultId == ResultId_ImpliedVolatility                   ? kVolatilitySolve
                                                                   : kStrikeSolve;
    // A reference, not a copy: it names the very member that Evaluate overwrites under the same
    // id.
    double& input = terms.NewtonId == 0 ? m_F : terms.NewtonId == 1 ? m_Sigma : m_K;
    double& lastError = terms.NewtonId == 0 ? m_ForwardSolveError
        : terms.NewtonId == 1               ? m_VolatilitySolveError
                                            : m_StrikeSolveError;

    SetUp(option, date, date, option.GetExpiryDate(),
          TChecks {terms.CheckForward, terms.CheckStrike, terms.CheckVolatility});
    if (!m_MarketValues)
        throw CInvalidParameterError("Error - no option value was given to solve for", kSource);
    m_Target = m_MarketValues->Rate(date);
    if (m_T <= 0.0)
        throw CInvalidParameterError(terms.AfterExpiryText, kSource);

    // Taken after SetUp, which reloads the member. The destructor puts it back on every way out
    // from here, thrown errors included.
    const double kept = input;
    struct TRestore {
        CBlackModel& Model;
        double& Input;
        double Kept;
        ~TRestore()
        {
            Input = Kept;
            Model.Refresh();
        }
    } restore {*this, input, kept};

    // The value runs one way in each unknown, so the two extremes bound what can be reached. Which
    // end is higher depends on the case, as a put falls when the forward rises; hence min and max
    // below.
    const double atLow = Evaluate(terms.Low, terms.NewtonId);
    const double atHigh = Evaluate(terms.High, terms.NewtonId);
    if (!(m_Target >= std::min(atLow, atHigh) && m_Target <= std::max(atLow, atHigh)))
        throw CInvalidParameterError(terms.ImpossibleText, kSource);

    double start = m_K;
    if (terms.NewtonId == 1) {
        // F = 0.05, K = 0.04, a zero rate and one year give sqrt(2 * 0.2231) = 0.668. On a zero
        // rate this is the volatility where vega peaks, so the first step does not start on a flat
        // stretch.
        start = std::sqrt(2.0 * std::fabs(std::log(m_F / m_K) + m_R * m_T) / m_T);
        // At the money on a zero rate the usual start is 0, where the value has no
        // slope; from just above it the value is concave and Newton climbs to the root.
        if (!(start > 0.0))
            start = 1e-6;
    } else if (terms.NewtonId == 2) {
        start = m_F;
    }

    CNewtonRaphson solver;
    double root = 0.0;
    try {
        // Relative to values below 1: an option worth 1e-6 of its notional still gives its
        // volatility to 1e-10, where a tolerance of 1e-12 of the notional would not.
        const double tolerance = kSolveTolerance * std::min(1.0, std::fabs(m_Target));
        root = solver.Solve(this, start, m_Target, tolerance, kSolveHalvings, kSolveIterations, terms.NewtonId);
    } catch (const CFailedToConverge&) {
        // Stored before the new error leaves, so the error amount of a failed solve can still be
        // asked for by its id.
        lastError = solver.LastErrorAmount();
        throw CFailedToConverge(kSource);
    }
    lastError = solver.LastErrorAmount();
    // Evaluate gives 0.0 at a volatility of zero or less, so a target near zero could be met
    // there; such a root is refused.
    if (!std::isfinite(root) || (terms.NewtonId == 1 && !(root > 0.0)))
        throw CFailedToConverge(kSource);
    return root;
}

} // namespace korrint
