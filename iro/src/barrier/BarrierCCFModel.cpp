/*
 * Values one optlet that pays only if its rate fixes on the right side of one or two levels. SetUp
 * reads forward, volatility, strike and levels into members, SetStyle turns the style into
 * weighted digitals and Black options, and SetUp loads these into the models that WeightedSum adds
 * up. Once the rate is fixed, Payoff applies the barrier test to the number itself instead. Both
 * paths read members that SetUp fills, so Prepare has to run before FixedValue or OpenFigures.
 */
#include "barrier/BarrierCCFModel.h"

#include <algorithm>
#include <cmath>

#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "black/Optlet.h"
#include "exotic/ExoticParameterSets.h"

namespace korrint {

namespace {

const char kSource[] = "BarrierCCFModel";
const char kInvalidStyle[] = "Error - Invalid Barrier Style";

// Slots in m_Components. B0 is also the border: a slot below it is a digital, and from it on slot
// i belongs to m_Blacks[i - B0], so slot 4 is the third Black option.
enum { D0 = 0, D1 = 1, B0 = 2, B1 = 3, B2 = 4 };

void CheckStyle(int32_t style)
{
    if (style < 0 || style > 15)
        throw CInvalidParameterError(kInvalidStyle, kSource);
}

// Styles 9, 10, 13 and 14 ask for both levels but knock on one: alive at or below the
// lower level and below the upper (9, 13) is alive at or below the lower level alone, since
// it lies below the upper; alive above the lower and at or above the upper (10, 14) is
// alive at or above the upper level alone. Each is a one-barrier style on that level.
struct TSingleBarrier {
    int32_t Style; // 0 to 7, or the double style itself
    bool OnLower; // the level it knocks on
};

TSingleBarrier SingleBarrierOf(int32_t style)
{
    switch (style) {
    case BarrierStyle_DoubleUpOutCall: return {BarrierStyle_UpOutCall, true};
    case BarrierStyle_DoubleUpInCall: return {BarrierStyle_UpInCall, false};
    case BarrierStyle_DoubleDownInPut: return {BarrierStyle_DownInPut, true};
    case BarrierStyle_DoubleDownOutPut: return {BarrierStyle_DownOutPut, false};
    // The flag must be false for 8, 11, 12 and 15 too: SetStyle takes u, their upper level, from
    // it.
    default: return {style, false};
    }
}

} // namespace

CBarrierCCFModel::CBarrierCCFModel(int32_t style, const boost::shared_ptr<IRate>& lowerBarrier,
                                   const boost::shared_ptr<IRate>& upperBarrier)
    : m_Style(style), m_LowerBarrier(lowerBarrier), m_UpperBarrier(upperBarrier), m_K(0.0), m_F(0.0), m_L(0.0),
      m_U(0.0), m_DF(1.0)
{
    // SetUp reads both levels whatever the style, so even a one-barrier style needs a lower level
    // object.
    if (!m_LowerBarrier || !m_UpperBarrier)
        throw CInvalidParameterError(STR_InvalidParameter, kSource);
    for (TComponent& c : m_Components)
        c = TComponent {false, 0.0, 0.0, 0.0};
    m_DigitalInputs = m_Digitals[0].GetParameters();
    m_BlackInputs = m_Blacks[0].GetParameters();
}

double CBarrierCCFModel::Payoff(int32_t style, double f, double strike, double lower, double upper)
{
    CheckStyle(style);
    // Style 9 with K = 0.03, L = 0.04 and U = 0.06 becomes style 0 on 0.04: f = 0.035 is alive and
    // pays 0.005, f = 0.045 is dead though it lies below U.
    const TSingleBarrier single = SingleBarrierOf(style);
    const int32_t s = single.Style;
    const double level = single.OnLower ? lower : upper;
    bool alive = false;
    switch (s) {
    case BarrierStyle_UpOutCall:
    case BarrierStyle_DownInPut: alive = f <= level; break;
    case BarrierStyle_UpInCall:
    case BarrierStyle_DownOutPut: alive = f >= level; break;
    case BarrierStyle_UpInCallAbove:
    case BarrierStyle_DownOutPutAbove: alive = f > level; break;
    case BarrierStyle_UpOutCallBelow:
    case BarrierStyle_DownInPutBelow: alive = f < level; break;
    case BarrierStyle_DoubleInCall:
    case BarrierStyle_DoubleInPut: alive = f <= lower || f >= upper; break;
    default: alive = lower < f && f < upper; break; // the double knock-outs, 11 and 15
    }
    const bool call = s <= BarrierStyle_UpOutCallBelow || s == BarrierStyle_DoubleInCall
        || s == BarrierStyle_DoubleOutCall;
    const double payoff = call ? f - strike : strike - f;
    return alive && payoff > 0.0 ? payoff : 0.0;
}

void CBarrierCCFModel::SetStyle()
{
    CheckStyle(m_Style);
    const double k = m_K, l = m_L;
    TComponent* c = m_Components;
    auto digital = [c](int i, bool call, double weight, double strike, double payoff) {
        c[i] = TComponent {call, weight, strike, std::max(payoff, 0.0)};
    };
    auto black = [c](int i, bool call, double weight, double strike) { c[i] = TComponent {call, weight, strike, 0.0}; };

    // The strict order L < U lets one strike check below cover both levels: K < L implies K < U,
    // and K > U implies K > L.
    if (m_Style >= BarrierStyle_DoubleInCall) {
        CheckGreaterThanZero(l, ExoticParameter_LowerBarrier, kSource);
        CheckGreaterThanZero(m_U, ExoticParameter_UpperBarrier, kSource);
        CheckGreaterThan(m_U, l, ExoticParameter_UpperBarrier, ExoticParameter_LowerBarrier, kSource);
    }
    const TSingleBarrier single = SingleBarrierOf(m_Style);
    const int32_t style = single.Style;
    // Tests m_Style because style is already 0 here: the next branch would take it and compare the
    // strike with the upper level instead of the lower.
    if (m_Style == BarrierStyle_DoubleUpOutCall) {
        // A call alive only at or below the lower level pays with its strike below that.
        CheckLessThan(k, l, ExoticParameter_Strike, ExoticParameter_LowerBarrier, kSource);
    } else if (style <= BarrierStyle_DownInPutBelow) {
        // Style 13 keeps style 4's check on the upper level: its strike lies above both.
        CheckGreaterThanZero(m_U, ExoticParameter_Barrier, kSource);
        // With the strike on the wrong side the pieces no longer add up. An up-in call with K =
        // 0.07 and U = 0.06 would have its digital floored at zero, and its call struck at U would
        // pay 0.005 at F = 0.065, where Payoff gives 0.
        if (style <= BarrierStyle_UpOutCallBelow)
            CheckLessThan(k, m_U, ExoticParameter_Strike, ExoticParameter_Barrier, kSource);
        else
            CheckGreaterThan(k, m_U, ExoticParameter_Strike, ExoticParameter_Barrier, kSource);
    } else if (style == BarrierStyle_DoubleInCall || style == BarrierStyle_DoubleOutCall) {
        CheckLessThan(k, l, ExoticParameter_Strike, ExoticParameter_LowerBarrier, kSource);
    } else {
        CheckLessThan(m_U, k, ExoticParameter_UpperBarrier, ExoticParameter_Strike, kSource);
    }
    // The level a one-barrier style knocks on below; the double styles read both.
    const double u = single.OnLower ? l : m_U;

    // Two styles sharing a case differ only at F = U exactly, a single point that carries no value
    // under Black's continuous distribution; Payoff keeps the difference once the rate is fixed.
    switch (style) {
    case BarrierStyle_UpOutCall:
    case BarrierStyle_UpOutCallBelow:
        // K = 0.03 and U = 0.05: at F = 0.04 the pieces pay 0.02 - 0.01 + 0 = 0.01, which is F -
        // K; at F = 0.02 they pay 0.02 - 0.03 + 0.01 = 0; above U none of them pays.
        digital(D0, false, 1.0, u, u - k);
        black(B0, false, -1.0, u);
        black(B1, false, 1.0, k);
        break;
    case BarrierStyle_UpInCall:
    case BarrierStyle_UpInCallAbove:
        digital(D0, true, 1.0, u, u - k);
        black(B0, true, 1.0, u);
        break;
    case BarrierStyle_DownInPut:
    case BarrierStyle_DownInPutBelow:
        digital(D0, false, 1.0, u, k - u);
        black(B0, false, 1.0, u);
        break;
    case BarrierStyle_DownOutPut:
    case BarrierStyle_DownOutPutAbove:
        // The long call at K stops the short call's loss: with K = 0.05 and U = 0.03, F = 0.06
        // gives 0.02 - 0.03 + 0.01 = 0.
        digital(D0, true, 1.0, u, k - u);
        black(B0, true, -1.0, u);
        black(B1, true, 1.0, k);
        break;
    case BarrierStyle_DoubleInCall:
        // The up-out call on L beside the up-in call on U; as L < U, the two cannot both pay.
        digital(D0, false, 1.0, l, l - k);
        digital(D1, true, 1.0, u, u - k);
        black(B0, false, -1.0, l);
        black(B1, false, 1.0, k);
        black(B2, true, 1.0, u);
        break;
    case BarrierStyle_DoubleOutCall:
        // A call alive above L less one alive above U: past U, (L - K) - (U - K) + (F - L) - (F -
        // U) = 0.
        digital(D0, true, 1.0, l, l - k);
        digital(D1, true, -1.0, u, u - k);
        black(B0, true, 1.0, l);
        black(B1, true, -1.0, u);
        break;
    case BarrierStyle_DoubleInPut:
        digital(D0, false, 1.0, l, k - l);
        digital(D1, true, 1.0, u, k - u);
        black(B0, false, 1.0, l);
        black(B1, true, -1.0, u);
        black(B2, true, 1.0, k);
        break;
    default: // BarrierStyle_DoubleOutPut
        // A put alive below U less one alive below L, so that nothing is left at F < L.
        digital(D0, false, 1.0, u, k - u);
        digital(D1, false, -1.0, l, k - l);
        black(B0, false, 1.0, u);
        black(B1, false, -1.0, l);
        break;
    }
}

void CBarrierCCFModel::SetUp(const IOption& option, const CTamberDate& a, const CTamberDate& b,
                             const CTamberDate& c)
{
    const CRateInstrument& underlying = OptletUnderlying(option, kSource);
    m_F = underlying.GetResetRate(a, b, c);
    const double sigma = underlying.GetVolatility()->Rate(b);
    const double r = ContinuousDiscountRate(option, c);
    m_L = m_LowerBarrier->Rate(b);
    m_U = m_UpperBarrier->Rate(b);
    const double t = static_cast<double>(b.GetWholeSerial() - a.GetWholeSerial()) / 365.0;
    m_K = option.GetExerciseStyle()->getStrike(b);
    if (const CZeroCurve* curve = OptionZeroCurve(option))
        m_DF = curve->DiscountFactor(a, c);
    else
        m_DF = std::exp(-r * t);

    // SetStyle writes only the slots its style uses; the rest must stand at weight 0, which the
    // loop below and WeightedSum read as unused.
    for (TComponent& component : m_Components)
        component = TComponent {false, 0.0, 0.0, 0.0};
    CheckGreaterThanZero(m_K, ExoticParameter_Strike, kSource);
    SetStyle();

    CExoticOptionParameterSet& digitals = *m_DigitalInputs;
    CExoticOptionParameterSet& blacks = *m_BlackInputs;
    for (CExoticOptionParameterSet* set : {&digitals, &blacks}) {
        set->SetReal(ExoticParameter_ForwardRate, m_F);
        set->SetReal(ExoticParameter_DiscountFactor, m_DF);
        set->SetReal(ExoticParameter_RiskFree, r);
        set->SetReal(ExoticParameter_Volatility, sigma);
        set->SetReal(ExoticParameter_Expiry, t);
    }
    // Call flag, strike and payoff are rewritten in the shared sets for each component, so
    // SetParameters has to follow its own component's writes before the next one starts.
    for (int i = 0; i < 5; ++i) {
        const TComponent& component = m_Components[i];
        if (component.Weight == 0.0)
            continue;
        const bool isDigital = i < B0;
        CExoticOptionParameterSet& set = isDigital ? digitals : blacks;
        set.SetFlag(ExoticParameter_Call, component.Call);
        set.SetReal(ExoticParameter_Strike, component.Strike);
        if (isDigital) {
            set.SetReal(ExoticParameter_Payoff, component.Payoff);
            m_Digitals[i].SetParameters(m_DigitalInputs);
        } else {
            m_Blacks[i - B0].SetParameters(m_BlackInputs);
        }
    }
}

double CBarrierCCFModel::WeightedSum(int32_t resultId)
{
    double sum = 0.0;
    for (int i = 0; i < 5; ++i) {
        const TComponent& component = m_Components[i];
        // The exact comparison holds because weights are assigned as 0, 1 or -1, not computed. A
        // skipped model was not given this valuation's parameters and must not be asked.
        if (component.Weight == 0.0)
            continue;
        IGetValue& model = i < B0 ? static_cast<IGetValue&>(m_Digitals[i]) : m_Blacks[i - B0];
        // Differentiation is linear, so the weights that replicate the value replicate the risk
        // figures as well.
        sum += component.Weight * model.GetValue(resultId);
    }
    return sum;
}

TOptionFigures CBarrierCCFModel::Replication()
{
    TOptionFigures f;
    f.Value = WeightedSum(0);
    f.Delta = WeightedSum(1);
    f.Gamma = WeightedSum(2);
    f.Theta = WeightedSum(4);
    f.Vega = WeightedSum(5);
    f.Rho = WeightedSum(3);
    return f;
}

void CBarrierCCFModel::Prepare(const IOption& option, const CTamberDate& pricingDate, const CTamberDate& resetDate,
                               const CTamberDate& periodEnd)
{
    SetUp(option, pricingDate, resetDate, periodEnd);
}

double CBarrierCCFModel::FixedValue(const IOption& option, const CTamberDate& pricingDate, const CTamberDate&,
                                    const CTamberDate& periodEnd)
{
    // The barrier decides on the fixing already made: what remains is the payoff the
    // replication pays at that rate.
    return Payoff(m_Style, m_F, m_K, m_L, m_U) * FixedOptletDiscountFactor(option, pricingDate, periodEnd);
}

TOptionFigures CBarrierCCFModel::OpenFigures(const IOption&, const CTamberDate&, const CTamberDate&,
                                             const CTamberDate&)
{
    return Replication();
}

void CBarrierCCFModel::Calculate(COptionResultSet& out, const IOption& option, const CTamberDate& date)
{
    Calculate(out, option, date, date, date, date);
}

void CBarrierCCFModel::GetResultIds(std::vector<int32_t>& out, const IOption&) const
{
    static const int32_t ids[] = {0, 1, 2, 4, 5, 3};
    out.insert(out.end(), std::begin(ids), std::end(ids));
}

double CBarrierCCFModel::CalculateValue(int32_t resultId, const IOption& option, const CTamberDate& date)
{
    // Tested before the valuation, so a wrong id fails without the option being read.
    if (resultId < 0 || resultId > 5)
        throw CInvalidParameterError(STR_InvalidResultID, kSource);
    COptionResultSet figures;
    Calculate(figures, option, date);
    return figures.Get(resultId);
}

} // namespace korrint
