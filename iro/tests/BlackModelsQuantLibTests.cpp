// The closed-form models against QuantLib's Black calculator and formula.
#include <gtest/gtest.h>

#include <cmath>

#include <boost/make_shared.hpp>
#include <ql/instruments/payoffs.hpp>
#include <ql/pricingengines/blackcalculator.hpp>
#include <ql/pricingengines/blackformula.hpp>

#include "BlackTestSupport.h"
#include "black/BlackModel.h"
#include "exotic/ForwardOptionModels.h"
#include "swaption/BlackSwaptionModel.h"

using namespace korrint;

namespace {

using namespace blacktest;
namespace ql = QuantLib;

const CTamberDate kPricing(2021, 1, 15);

struct TCase {
    bool call;
    double forward, strike, sigma, t, rate;
};

const TCase kCases[] = {
    {true, 0.03, 0.03, 0.2, 0.5, 0.03},   {false, 0.03, 0.03, 0.2, 0.5, 0.03}, {true, 0.045, 0.03, 0.35, 2.0, 0.02},
    {false, 0.045, 0.03, 0.35, 2.0, 0.02}, {true, 0.02, 0.03, 0.15, 1.0, 0.05}, {false, 0.02, 0.035, 0.5, 4.0, 0.01},
};

ql::Option::Type TypeOf(bool call) { return call ? ql::Option::Call : ql::Option::Put; }

TEST(BlackModelsQuantLib, CapletValueAgreesWithBlackFormula)
{
    for (const TCase& c : kCases) {
        TOptionParts parts;
        parts.Forecast = boost::make_shared<CFlatForwardCurve>(c.forward);
        parts.PastFixings = boost::make_shared<CRate>(0.0);
        parts.Volatility = boost::make_shared<CRate>(c.sigma);
        parts.Discount = ContinuousRate(c.rate);
        boost::shared_ptr<CBlackModel> model(new CBlackModel());
        // Whole days only, so 0.5 years (182.5 days) is cut to 182, and t below is taken back from
        // the days: 182 / 365 = 0.4986. With c.t itself QuantLib would price a different expiry.
        const int days = static_cast<int>(c.t * 365.0);
        const CTamberDate reset(kPricing.GetSerial() + days);
        const auto option = parts.Make(model, c.call, reset, c.strike);
        COptionResultSet out;
        model->Calculate(out, *option, kPricing, reset, CTamberDate(reset.GetSerial() + 2),
                         CTamberDate(reset.GetSerial() + 93));
        const double t = days / 365.0;
        // QuantLib takes the standard deviation to the expiry, sigma times the root of t, not the
        // volatility itself, and a ready-made discount factor.
        const double theirs
            = ql::blackFormula(TypeOf(c.call), c.strike, c.forward, c.sigma * std::sqrt(t), std::exp(-c.rate * t));
        EXPECT_LT(Relative(out.Get(0), theirs), 1e-12);
        ql::BlackCalculator calc(TypeOf(c.call), c.strike, c.forward, c.sigma * std::sqrt(t), std::exp(-c.rate * t));
        // The model's delta and gamma are slopes in the forward, so the calculator's forward
        // versions are the match, not those in the spot.
        EXPECT_LT(Relative(out.Get(1), calc.deltaForward()), 1e-12);
        EXPECT_LT(Relative(out.Get(2), calc.gammaForward()), 1e-10);
        // The calculator was given only the standard deviation, so it needs t to turn that into a
        // slope in the volatility.
        EXPECT_LT(Relative(out.Get(5), calc.vega(t)), 1e-12);
    }
}

// Sets the inputs of either model. A payoff of 0 stands for a model that has none, and the
// parameter is then left untouched.
void Fill(CForwardOptionModel& model, const TCase& c, double payoff)
{
    const CExoticOptionParameterSetPtr set = model.GetParameters();
    set->SetFlag(ExoticParameter_Call, c.call);
    set->SetReal(ExoticParameter_ForwardRate, c.forward);
    set->SetReal(ExoticParameter_Strike, c.strike);
    if (payoff > 0.0)
        set->SetReal(ExoticParameter_Payoff, payoff);
    // The discount factor and the rate are separate inputs and are kept consistent here: 0.5 years
    // at 0.03 gives 0.9851.
    set->SetReal(ExoticParameter_DiscountFactor, std::exp(-c.rate * c.t));
    set->SetReal(ExoticParameter_RiskFree, c.rate);
    set->SetReal(ExoticParameter_Volatility, c.sigma);
    set->SetReal(ExoticParameter_Expiry, c.t);
    model.SetParameters(set);
}

TEST(BlackModelsQuantLib, ForwardOptionModelsAgreeWithBlackCalculator)
{
    for (const TCase& c : kCases) {
        // These models take the expiry in years, so c.t goes in without rounding to days.
        const double sd = c.sigma * std::sqrt(c.t), discount = std::exp(-c.rate * c.t);
        CBlackOptionModel black;
        Fill(black, c, 0.0);
        ql::BlackCalculator vanilla(TypeOf(c.call), c.strike, c.forward, sd, discount);
        EXPECT_LT(Relative(black.GetValue(0), vanilla.value()), 1e-12);
        EXPECT_LT(Relative(black.GetValue(1), vanilla.deltaForward()), 1e-12);
        EXPECT_LT(Relative(black.GetValue(2), vanilla.gammaForward()), 1e-10);
        EXPECT_LT(Relative(black.GetValue(5), vanilla.vega(c.t)), 1e-12);

        const double payoff = 0.01;
        CDigitalIROModel digital;
        Fill(digital, c, payoff);
        // Pays a fixed 0.01 when the option ends in the money, however far.
        ql::BlackCalculator cash(ql::ext::make_shared<ql::CashOrNothingPayoff>(TypeOf(c.call), c.strike, payoff),
                                 c.forward, sd, discount);
        EXPECT_LT(Relative(digital.GetValue(0), cash.value()), 1e-12);
        EXPECT_LT(Relative(digital.GetValue(1), cash.deltaForward()), 1e-10);
        EXPECT_LT(Relative(digital.GetValue(5), cash.vega(c.t)), 1e-10);
    }
}

TEST(BlackModelsQuantLib, SwaptionValueAgreesWithBlackFormulaOnTheAnnuity)
{
    const TSwaptionMapPtr map = boost::make_shared<TSwaptionMap>();
    double weight = 0.0;
    // Ten half-year rows discounted over 1.5 to 6 years; the first adds 0.5 * 1e6 * e^(-0.045),
    // about 478,000, to the annuity. The map and its rate of 0.03 serve every case, and c.rate
    // plays no part.
    for (int i = 1; i <= 10; ++i) {
        map->push_back(TSwaptionMapRow {0.5, 1e6, std::exp(-0.03 * (1.0 + 0.5 * i))});
        weight += 0.5 * 1e6 * map->back().DiscountFactor;
    }
    for (const TCase& c : kCases) {
        // The expiry is cut to a whole day, and t is taken back from it so that both sides use the
        // same time.
        const double expiry = kPricing.GetSerial() + std::floor(c.t * 365.0);
        const double t = (expiry - kPricing.GetSerial()) / 365.0;
        CBasicSwaption swaption(c.call, expiry, c.sigma, c.forward, c.strike, Basis_Act_360, Freq_SemiAnnual, map);
        CBlackSwaptionModel model;
        // The annuity stands where the caplet had its discount factor. Black's formula is linear
        // in that factor, so the sum over the rows can be passed in one go.
        const double theirs = ql::blackFormula(TypeOf(c.call), c.strike, c.forward, c.sigma * std::sqrt(t), weight);
        EXPECT_LT(Relative(model.Value(swaption, kPricing.GetSerial()), theirs), 1e-12);
    }
}

} // namespace
