// The 1Y x 5Y Bermudan payer swaption of the swaption tests and the lattice benchmark:
// exercisable each year from the first on the fixed leg's coupon dates, a semi-annual
// fixed leg at 4.2%, on a sloped curve; written for the lattices as a put on the fixed
// leg, a bond, struck at par.
#pragma once

#include <utility>
#include <vector>

#include "TreeValuerSupport.h"

namespace swaptiondeal {

using namespace treetest;

const int32_t kValue = Serial(2024, 1, 15);
const int32_t kEffective = Serial(2025, 1, 15);
const int32_t kMaturity = Serial(2030, 1, 15);
const double kFixed = 0.042;
const double kMeanReversion = 0.1;
const std::vector<int32_t> kExercise = {Serial(2025, 1, 15), Serial(2026, 1, 15), Serial(2027, 1, 15),
                                        Serial(2028, 1, 15), Serial(2029, 1, 15)};
const std::vector<std::pair<double, double>> kCurve = {{0.25, 0.030}, {1.0, 0.034},  {2.0, 0.038},
                                                       {5.0, 0.043},  {10.0, 0.047}, {30.0, 0.050}};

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
