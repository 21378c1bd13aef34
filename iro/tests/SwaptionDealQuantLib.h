// The swaption of SwaptionDeal.h in QuantLib: the same curve (annually compounded
// actual/365 zero rates, linear), fixed coupons of half a year's rate each (30/360 on the
// 15th, as the bond's are), and a floating leg on its own curve, worth par at every reset.
#pragma once

#include <dlfcn.h>

#include <cmath>
#include <vector>

#include <ql/currencies/europe.hpp>
#include <ql/exercise.hpp>
#include <ql/indexes/iborindex.hpp>
#include <ql/instruments/swaption.hpp>
#include <ql/instruments/vanillaswap.hpp>
#include <ql/math/interpolations/linearinterpolation.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/yield/zerocurve.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>
#include <ql/time/daycounters/thirty360.hpp>
#include <ql/time/schedule.hpp>

#include "SwaptionDealTerms.h"

namespace swaptiondeal {

namespace ql = QuantLib;

inline ql::Date QlDate(int32_t serial) { return ql::Date(static_cast<ql::Date::serial_type>(serial)); }

// Debian's QuantLib rolls its lattices back on OpenMP threads; timed and tested on one,
// as ours runs.
inline void UseOneThread()
{
    if (void* f = dlsym(RTLD_DEFAULT, "omp_set_num_threads"))
        reinterpret_cast<void (*)(int)>(f)(1);
}

// Sets the evaluation date and makes the curve.
inline ql::Handle<ql::YieldTermStructure> QuantLibCurve()
{
    ql::Settings::instance().evaluationDate() = QlDate(kValue);
    std::vector<ql::Date> dates = {QlDate(kValue)};
    std::vector<ql::Rate> rates = {kCurve.front().second};
    for (const std::pair<double, double>& p : kCurve) {
        dates.push_back(QlDate(kValue) + static_cast<ql::Integer>(std::lround(p.first * 365.0)));
        rates.push_back(p.second);
    }
    ql::Handle<ql::YieldTermStructure> curve(ql::ext::make_shared<ql::InterpolatedZeroCurve<ql::Linear>>(
        dates, rates, ql::Actual365Fixed(), ql::NullCalendar(), ql::Linear(), ql::Compounded, ql::Annual));
    curve->enableExtrapolation();
    return curve;
}

// The swap of a swaption: from the effective date to the maturity, the fixed leg
// semi-annual on 30/360 at the fixed rate, the floating leg on the curve.
struct TSwapTerms {
    int32_t Effective = kEffective;
    int32_t Maturity = kMaturity;
    double Fixed = kFixed;
    ql::VanillaSwap::Type Type = ql::VanillaSwap::Payer;
};

inline ql::ext::shared_ptr<ql::Swaption> QuantLibSwaption(const ql::Handle<ql::YieldTermStructure>& curve,
                                                          const std::vector<int32_t>& exercise,
                                                          const TSwapTerms& terms = TSwapTerms())
{
    const ql::ext::shared_ptr<ql::IborIndex> index =
        ql::ext::make_shared<ql::IborIndex>("6M", ql::Period(6, ql::Months), 0, ql::EURCurrency(), ql::NullCalendar(),
                                            ql::Unadjusted, false, ql::Actual365Fixed(), curve);
    const ql::Schedule schedule(QlDate(terms.Effective), QlDate(terms.Maturity), ql::Period(6, ql::Months),
                                ql::NullCalendar(), ql::Unadjusted, ql::Unadjusted, ql::DateGeneration::Backward,
                                false);
    const ql::ext::shared_ptr<ql::VanillaSwap> swap = ql::ext::make_shared<ql::VanillaSwap>(
        terms.Type, 100.0, schedule, terms.Fixed, ql::Thirty360(ql::Thirty360::BondBasis), schedule, index, 0.0,
        ql::Actual365Fixed());
    std::vector<ql::Date> dates;
    for (int32_t d : exercise)
        dates.push_back(QlDate(d));
    ql::ext::shared_ptr<ql::Exercise> style;
    if (dates.size() == 1)
        style = ql::ext::make_shared<ql::EuropeanExercise>(dates.front());
    else
        style = ql::ext::make_shared<ql::BermudanExercise>(dates);
    return ql::ext::make_shared<ql::Swaption>(swap, style);
}

} // namespace swaptiondeal
