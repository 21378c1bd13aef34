// Black's formula on a forward, the pieces that every closed-form model of this library
// shares: d1 and d2, the undiscounted payoff value, and the six figures a model hands
// back in one record.
#pragma once

#include <cstdint>

#include <tovic/ResultSet.h>

namespace korrint {

// d1 and d2 of Black's formula for a forward F, strike K, volatility sigma and time t in
// years; the caller has made sure that all four are positive and finite.
struct TBlackTerms {
    double SqrtT;
    double D1;
    double D2;
};

TBlackTerms BlackTerms(double forward, double strike, double sigma, double t);

// s·(F·N(s·d1) - K·N(s·d2)), s = +1 for a call and -1 for a put: the value, per unit of
// discount factor, of an option on the forward.
double BlackForwardValue(bool call, double forward, double strike, const TBlackTerms& terms);

// Delta, gamma and vega of Black's formula, for a value that is the weight times the
// payoff value on the forward (the weight a discount factor, or a swap's annuity):
// delta w·N(d1) for a call and w·(N(d1) - 1) for a put, gamma w·n(d1) / (√t·σ·F), vega
// √t·n(d1)·F·w. The caller has made sure that the time is positive.
struct TBlackSensitivities {
    double Delta;
    double Gamma;
    double Vega;
};

TBlackSensitivities BlackSensitivities(bool call, double forward, double sigma, double weight,
                                       const TBlackTerms& terms);

// The value and risk figures of one valuation, by result id.
struct TOptionFigures {
    double Value;
    double Delta;
    double Gamma;
    double Theta;
    double Vega;
    double Rho;
};

// Every figure 0.0.
inline constexpr TOptionFigures kNoOptionFigures = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};

// The figure of a result id 0 to 5; any other id: CInvalidParameterError with the invalid
// result id text, from the caller's source unit.
double FigureOfId(const TOptionFigures& figures, int32_t resultId, const char* source);

// Replaces the set's entries by ids 0 value, 1 delta, 2 gamma, 4 theta, 5 vega and, when
// asked, 3 rho, in this order.
void SetFigures(CResultSet& out, const TOptionFigures& figures, bool withRho);

// Refuse an input that a logarithm or a square root of Black's formula cannot take.
// Zero, negative and NaN give the common library's negative-value text of the input;
// an infinite value a finite-number text. Each names the caller's source unit.
void CheckBlackForward(double forward, const char* source);
void CheckBlackStrike(double strike, const char* source);
void CheckBlackVolatility(double sigma, const char* source);

} // namespace korrint
