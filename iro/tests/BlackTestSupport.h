// What the tests of the closed-form models share: Black's formula written out on the
// standard library's erfc (independent of the library's CumNormal), the curves the
// fixtures stand on, and an option on a rate instrument.
#pragma once

#include <cmath>
#include <stdexcept>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <tovic/BusinessDay.h>
#include <tovic/DaysBasis.h>
#include <tovic/ExerciseStyle.h>
#include <tovic/Frequency.h>
#include <tovic/Interpolation.h>
#include <tovic/Rate.h>
#include <tovic/ZeroCurve.h>

#include "core/Model.h"
#include "core/Option.h"
#include "rates/RateInstrument.h"

namespace blacktest {

using namespace korrint;

inline double Phi(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }
inline double Density(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * M_PI); }

// Black-76: the discounted value of a call (or put) on the forward.
inline double Black(bool call, double f, double k, double sigma, double t, double discount)
{
    const double sd = sigma * std::sqrt(t);
    const double d1 = std::log(f / k) / sd + 0.5 * sd;
    const double d2 = d1 - sd;
    return call ? discount * (f * Phi(d1) - k * Phi(d2)) : discount * (k * Phi(-d2) - f * Phi(-d1));
}

// Black-76's value and risk figures written out, for a value df times the payoff value on
// the forward, r the continuously compounded discount rate: delta and gamma in the
// forward, vega in the volatility, theta per year, rho as the cap model states it.
struct TBlackFigures {
    double Value, Delta, Gamma, Theta, Vega, Rho;
};

inline TBlackFigures BlackFigures(bool call, double f, double k, double sigma, double t, double df, double r)
{
    const double s = call ? 1.0 : -1.0;
    const double sd = sigma * std::sqrt(t);
    const double d1 = std::log(f / k) / sd + 0.5 * sd;
    const double d2 = d1 - sd;
    const double undiscounted = s * (f * Phi(s * d1) - k * Phi(s * d2));
    TBlackFigures want;
    want.Value = df * undiscounted;
    want.Delta = df * (call ? Phi(d1) : Phi(d1) - 1.0);
    want.Gamma = df * Density(d1) / (f * sd);
    want.Vega = df * f * Density(d1) * std::sqrt(t);
    want.Theta = r * df * undiscounted - df * f * Density(d1) * sigma / (2.0 * std::sqrt(t));
    want.Rho = std::exp(-r * t) * k * s * Phi(s * d2) * t;
    return want;
}

inline double Relative(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

// A forecast curve whose forward rate over any period is the one it is told.
class CFlatForwardCurve : public IRate {
public:
    explicit CFlatForwardCurve(double forward) : Forward(forward) { }
    double Forward;

    using IRate::ForwardRate;
    double Rate(const CTamberDate&) const override { return Forward; }
    double Rate(const CTamberDate&, const boost::shared_ptr<IPeriodFrequency>&,
                const boost::shared_ptr<IDaysBasis>&) const override
    {
        return Forward;
    }
    double DiscountFactor(const CTamberDate&) const override { throw std::logic_error("not a discount curve"); }
    double DiscountFactor(const CTamberDate&, const CTamberDate&) const override
    {
        throw std::logic_error("not a discount curve");
    }
    double ForwardRate(const CTamberDate&, const CTamberDate&, const CTamberDate&, double daysInYear) const override
    {
        return Forward * daysInYear / 365.0;
    }
    boost::shared_ptr<IRate> Shift(double bp) const override
    {
        return boost::make_shared<CFlatForwardCurve>(Forward + bp * 1e-4);
    }
    void ShiftCurve(double bp) override { Forward += bp * 1e-4; }
};

// A zero curve of annual zero rates on whole years from the base date, extrapolated flat.
inline boost::shared_ptr<CZeroCurve> MakeZeroCurve(const CTamberDate& base, const std::vector<double>& rates)
{
    boost::shared_ptr<CZeroCurve> curve = boost::make_shared<CZeroCurve>(base);
    for (size_t i = 0; i < rates.size(); ++i)
        curve->Add(CZeroCurveRow(static_cast<int32_t>(365 * (i + 1)), rates[i], true));
    curve->SetStartExtrapolation(boost::make_shared<CPreviousItemInterpolation>());
    curve->SetEndExtrapolation(boost::make_shared<CNextItemInterpolation>());
    return curve;
}

inline boost::shared_ptr<IRate> ContinuousRate(double r)
{
    return boost::make_shared<CRate>(r, boost::make_shared<CContinuousFrequency>(),
                                     CDaysBasisFactory::GetDaysBasis(Basis_Act_365F));
}

// An option on a quarterly rate instrument, with a European style that holds the expiry
// and the strike.
struct TOptionParts {
    boost::shared_ptr<IRate> Forecast;
    boost::shared_ptr<IRate> PastFixings;
    boost::shared_ptr<IRate> Volatility;
    boost::shared_ptr<IRate> Discount;
    IDaysBasisPtr Basis = CDaysBasisFactory::GetDaysBasis(Basis_Act_365F);
    CTamberDate Dated = CTamberDate(2020, 1, 15);
    CTamberDate Maturity = CTamberDate(2025, 1, 15);

    boost::shared_ptr<CVanillaOption> Make(const IModelPtr& model, bool call, const CTamberDate& expiry,
                                           double strike) const
    {
        boost::shared_ptr<IInstrument> underlying(new CRateInstrument(
            1.0, Forecast, PastFixings, Volatility, Dated, CTamberDate(), CTamberDate(), Maturity,
            GetFrequency(Freq_Quarterly), Basis, boost::make_shared<CBDC_No_Adjustment>()));
        IExerciseStylePtr style(new CEuropeanExercise(Dated, expiry, strike));
        CVanillaOptionParameterSet set(call, expiry, model, underlying, style, Discount, Basis);
        return boost::make_shared<CVanillaOption>(set);
    }
};

} // namespace blacktest
