/*
 * Turns a forward, strike, volatility and time into Black's value and sensitivities, and hands
 * figures back by result id. BlackTerms comes first: the value and sensitivity functions take its
 * d1 and d2 and do not check that they belong to the forward passed beside them. The Check
 * functions guard the inputs, but nothing here calls them for the caller, who has to do so before
 * BlackTerms.
 */
#include "black/BlackFormula.h"

#include <cmath>
#include <string>

#include <tovic/Normal.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

namespace korrint {

TBlackTerms BlackTerms(double forward, double strike, double sigma, double t)
{
    TBlackTerms terms;
    terms.SqrtT = std::sqrt(t);
    const double stdDev = sigma * terms.SqrtT;
    const double moneyness = std::log(forward / strike);
    // F = K, sigma = 0.2 and t = 1 give 0.02 / 0.2 = 0.1, and a D2 of -0.1. A zero sigma or t
    // would divide by zero here.
    terms.D1 = (moneyness + 0.5 * stdDev * stdDev) / stdDev;
    terms.D2 = terms.D1 - stdDev;
    return terms;
}

double BlackForwardValue(bool call, double forward, double strike, const TBlackTerms& terms)
{
    if (call)
        return forward * CumNormal(terms.D1) - strike * CumNormal(terms.D2);
    // With the same terms, call less put is F - K, which is put-call parity before discounting.
    return strike * CumNormal(-terms.D2) - forward * CumNormal(-terms.D1);
}

TBlackSensitivities BlackSensitivities(bool call, double forward, double sigma, double weight,
                                       const TBlackTerms& terms)
{
    const double n1 = NormalDensity(terms.D1);
    TBlackSensitivities s;
    s.Delta = call ? weight * CumNormal(terms.D1) : weight * (CumNormal(terms.D1) - 1.0);
    s.Gamma = n1 * weight / (terms.SqrtT * sigma * forward);
    s.Vega = terms.SqrtT * n1 * forward * weight;
    return s;
}

double FigureOfId(const TOptionFigures& figures, int32_t resultId, const char* source)
{
    switch (resultId) {
    case 0: return figures.Value;
    case 1: return figures.Delta;
    case 2: return figures.Gamma;
    case 3: return figures.Rho;
    case 4: return figures.Theta;
    case 5: return figures.Vega;
    default: throw CInvalidParameterError(STR_InvalidResultID, source);
    }
}

void SetFigures(CResultSet& out, const TOptionFigures& figures, bool withRho)
{
    std::vector<ResultItem>& items = out.Items();
    // Entries of an earlier valuation go first, so no id can occur twice.
    items.clear();
    items.push_back(ResultItem {0, figures.Value});
    items.push_back(ResultItem {1, figures.Delta});
    items.push_back(ResultItem {2, figures.Gamma});
    items.push_back(ResultItem {4, figures.Theta});
    items.push_back(ResultItem {5, figures.Vega});
    if (withRho)
        items.push_back(ResultItem {3, figures.Rho});
}

namespace {

void CheckPositiveFinite(double x, const char* negativeText, const char* name, const char* source)
{
    // Negated because NaN fails every ordered comparison: a test for x <= 0.0 would let it
    // through.
    if (!(x > 0.0))
        throw CInvalidParameterError(negativeText, source);
    if (!std::isfinite(x))
        throw CInvalidParameterError(std::string("Error - the ") + name + " must be a finite number", source);
}

} // namespace

void CheckBlackForward(double forward, const char* source)
{
    CheckPositiveFinite(forward, STR_NegativeForwardError, "Forward", source);
}

void CheckBlackStrike(double strike, const char* source)
{
    CheckPositiveFinite(strike, STR_NegativeStrikeError, "Strike", source);
}

void CheckBlackVolatility(double sigma, const char* source)
{
    CheckPositiveFinite(sigma, STR_NegativeVolatilityError, "Volatility", source);
}

} // namespace korrint
