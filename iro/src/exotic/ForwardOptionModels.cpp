/*
 * Values options on a forward rate, with one base class doing the record handling and checks and
 * two derived classes supplying the formulas. A caller takes a set from GetParameters, fills it
 * and returns it through SetParameters; GetValue then gathers the records into TInputs, checks
 * them, has Figures work out all the figures and picks the one asked for. The records start unset,
 * so GetValue throws until SetParameters has delivered a full set. Nothing is cached: each
 * GetValue call computes the figures again.
 */
#include "exotic/ForwardOptionModels.h"

#include <cmath>

#include <tovic/Normal.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

namespace korrint {

namespace {

// This list decides which identifiers SetParameters demands from a set, and its order decides
// which missing one is reported first. Lookups inside the model go by identifier, so they do not
// depend on the order.
std::vector<TExoticParameter> ModelRecords(bool withPayoff)
{
    std::vector<TExoticParameter> records;
    records.push_back(TExoticParameter::Unset(ExoticParameter_Call, ExoticParameterType_Flag));
    records.push_back(TExoticParameter::Unset(ExoticParameter_ForwardRate, ExoticParameterType_Real));
    records.push_back(TExoticParameter::Unset(ExoticParameter_Strike, ExoticParameterType_Real));
    if (withPayoff)
        records.push_back(TExoticParameter::Unset(ExoticParameter_Payoff, ExoticParameterType_Real));
    records.push_back(TExoticParameter::Unset(ExoticParameter_DiscountFactor, ExoticParameterType_Real));
    records.push_back(TExoticParameter::Unset(ExoticParameter_RiskFree, ExoticParameterType_Real));
    records.push_back(TExoticParameter::Unset(ExoticParameter_Volatility, ExoticParameterType_Real));
    records.push_back(TExoticParameter::Unset(ExoticParameter_Expiry, ExoticParameterType_Real));
    return records;
}

const TExoticParameter& RecordOf(const std::vector<TExoticParameter>& records, int32_t id)
{
    for (const TExoticParameter& p : records)
        if (p.Id == id)
            return p;
    throw CInvalidParameterError("Error - Invalid parameter ID", "Parameter");
}

} // namespace

// Only the pointer to the source name is kept, so the text must outlive the model; both derived
// classes pass string literals.
CForwardOptionModel::CForwardOptionModel(const char* source, bool withPayoff)
    : m_Source(source), m_Records(ModelRecords(withPayoff))
{
}

void CForwardOptionModel::SetParameters(const boost::shared_ptr<IParameterSet>& parameters)
{
    // A null parameter pointer also casts to null and ends in the same conversion error.
    const CExoticOptionParameterSet* set = dynamic_cast<const CExoticOptionParameterSet*>(parameters.get());
    if (!set)
        throw CPointerConversionFailure(m_Source);
    // Copied into a scratch list first, so that a failed copy leaves the model as it was.
    std::vector<TExoticParameter> copied = m_Records;
    // The model's own list drives the loop, so extra records in the set are ignored, while one
    // missing identifier stops the whole copy.
    for (TExoticParameter& record : copied)
        record.CopyFrom(set->GetParameter(record.Id));
    m_Records.swap(copied);
}

void CForwardOptionModel::SetParameter(const TExoticParameter&)
{
    throw CInvalidParameterError("Error - Invalid parameter ID", m_Source);
}

void CForwardOptionModel::GetResultIds(std::vector<int32_t>& out) const
{
    static const int32_t ids[] = {0, 1, 2, 4, 5, 3};
    // The identifiers are appended, and whatever the caller already had in the vector stays.
    out.insert(out.end(), std::begin(ids), std::end(ids));
}

CForwardOptionModel::TInputs CForwardOptionModel::Inputs() const
{
    TInputs in;
    in.Call = RecordOf(m_Records, ExoticParameter_Call).GetFlag();
    in.Forward = RecordOf(m_Records, ExoticParameter_ForwardRate).GetReal();
    in.Strike = RecordOf(m_Records, ExoticParameter_Strike).GetReal();
    // The Black model has no payoff record and RecordOf would throw for it, hence the zero default
    // and the loop that tolerates a missing record.
    in.Payoff = 0.0;
    for (const TExoticParameter& p : m_Records)
        if (p.Id == ExoticParameter_Payoff)
            in.Payoff = p.GetReal();
    in.DiscountFactor = RecordOf(m_Records, ExoticParameter_DiscountFactor).GetReal();
    in.RiskFree = RecordOf(m_Records, ExoticParameter_RiskFree).GetReal();
    in.Volatility = RecordOf(m_Records, ExoticParameter_Volatility).GetReal();
    in.Expiry = RecordOf(m_Records, ExoticParameter_Expiry).GetReal();
    return in;
}

double CForwardOptionModel::GetValue(int32_t resultId)
{
    if (resultId < 0 || resultId > 5)
        throw CInvalidParameterError(STR_InvalidResultID, m_Source);
    const TInputs in = Inputs();
    // Returning here keeps a zero time away from the divisions by its square root. The strike,
    // volatility and forward are not range-checked in this case, but they must still be set,
    // because Inputs has already read them.
    if (!(in.Expiry > 0.0))
        return 0.0;
    CheckGreaterThanZero(in.Strike, ExoticParameter_Strike, m_Source);
    CheckGreaterThanZero(in.Volatility, ExoticParameter_Volatility, m_Source);
    // The logarithm of Black's d1 and d2 needs a positive forward as much as a strike.
    CheckGreaterThanZero(in.Forward, ExoticParameter_ForwardRate, m_Source);
    return FigureOfId(Figures(in, BlackTerms(in.Forward, in.Strike, in.Volatility, in.Expiry)), resultId, m_Source);
}

CBlackOptionModel::CBlackOptionModel() : CForwardOptionModel("BlackOptionModel", false) { }

// After a SetParameters call the new set carries the stored values, so a caller can change one
// input and hand the rest back as they were.
CExoticOptionParameterSetPtr CBlackOptionModel::GetParameters() const
{
    return CExoticOptionParameterSetPtr(new Parameters(Records()));
}

TOptionFigures CBlackOptionModel::Figures(const TInputs& in, const TBlackTerms& terms) const
{
    const double s = in.Call ? 1.0 : -1.0;
    const double d = in.DiscountFactor;
    const double f = in.Forward;
    const double n1 = NormalDensity(terms.D1);
    const TBlackSensitivities greeks = BlackSensitivities(in.Call, f, in.Volatility, d, terms);
    TOptionFigures out;
    // Not floored: a put is the same expression with the signs applied.
    out.Value = d * BlackForwardValue(in.Call, f, in.Strike, terms);
    out.Delta = greeks.Delta;
    out.Gamma = greeks.Gamma;
    // Theta is the fall in value as time to expiry grows, with the forward held fixed and the
    // discount factor treated as exp(-RiskFree * Expiry). The first and last terms together are
    // RiskFree times the value; the middle one is the loss of time value.
    out.Theta = s * CumNormal(s * terms.D1) * in.RiskFree * d * f - n1 * in.Volatility * d * f / (2.0 * terms.SqrtT)
        - s * CumNormal(s * terms.D2) * in.RiskFree * d * in.Strike;
    out.Vega = greeks.Vega;
    // With the forward held fixed the rate acts through discounting alone, so an expiry of 2 and a
    // value of 0.01 give a rho of -0.02.
    out.Rho = -in.Expiry * out.Value;
    return out;
}

CDigitalIROModel::CDigitalIROModel() : CForwardOptionModel("DigitalIROModel", true) { }

CExoticOptionParameterSetPtr CDigitalIROModel::GetParameters() const
{
    return CExoticOptionParameterSetPtr(new Parameters(Records()));
}

TOptionFigures CDigitalIROModel::Figures(const TInputs& in, const TBlackTerms& terms) const
{
    const double s = in.Call ? 1.0 : -1.0;
    const double dp = in.DiscountFactor * in.Payoff;
    const double f = in.Forward;
    const double sigma = in.Volatility;
    const double t = in.Expiry;
    const double stdDev = sigma * terms.SqrtT;
    const double d2 = terms.D2;
    const double n2 = NormalDensity(d2);
    // Derivative of d2 with respect to time to expiry. With forward equal to strike, sigma 0.2 and
    // t 1 it is -0.1 + 0.02 / 0.4 = -0.05, which matches d2 = -0.1 * sqrt(t) in that case.
    const double dd2dt = -sigma / (2.0 * terms.SqrtT) - (std::log(f / in.Strike) - 0.5 * sigma * sigma * t)
        / (2.0 * sigma * t * terms.SqrtT);
    TOptionFigures out;
    // A call and a put on the same inputs add up to dp, since the two normal probabilities sum to
    // one.
    out.Value = CumNormal(s * d2) * dp;
    out.Delta = s * n2 * dp / (stdDev * f);
    out.Gamma = s * dp * n2 * (-d2 / (stdDev * f) - 1.0 / f) / (stdDev * f);
    out.Theta = dp * (in.RiskFree * CumNormal(s * d2) - s * n2 * dd2dt);
    // The bracket is the derivative of d2 with respect to volatility, and equals -d1 / sigma
    // because d1 is d2 plus stdDev.
    out.Vega = s * n2 * (-terms.SqrtT - d2 / sigma) * dp;
    out.Rho = -t * dp * CumNormal(s * d2);
    return out;
}

} // namespace korrint
