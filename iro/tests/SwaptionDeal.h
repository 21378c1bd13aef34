// The 1Y x 5Y Bermudan payer swaption of SwaptionDealTerms.h on the lattice models,
// written as a put on the fixed leg, a bond, struck at par.
#pragma once

#include <utility>
#include <vector>

#include "SwaptionDealTerms.h"
#include "TreeValuerSupport.h"

namespace swaptiondeal {

using namespace treetest;

// The swaption on a lattice model: exercisable on the given dates (one: European), no fee.
inline TTreeDeal Make(EModelCode model, double sigma, const std::vector<int32_t>& exercise, int32_t steps)
{
    TBondTerms t;
    t.valueDate = kValue;
    t.dated = kEffective;
    t.maturity = kMaturity;
    t.coupon = kFixed;
    std::vector<std::pair<int32_t, double>> dates;
    for (int32_t d : exercise)
        dates.emplace_back(d, 0.0);
    const IExerciseStylePtr style =
        exercise.size() == 1 ? European(kValue, exercise.front(), 0.0) : Bermudan(kValue, exercise.back(), dates);
    return TTreeDeal(model, EKind::Swaption, t, style, false, steps, MakeCurve(kValue, kCurve), Flat(sigma),
                     kMeanReversion);
}

} // namespace swaptiondeal
