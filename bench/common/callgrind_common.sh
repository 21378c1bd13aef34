#!/bin/sh
# Callgrind instructions per primitive call for the bench_common benchmarks.
# usage: callgrind_common.sh <bin folder>
bin=$1
here=$(dirname "$0")
# run <benchmark> <function counted> [<function collected>]: instructions of the collected
# function (default: the benchmark's own function) per call of the counted one.
run() { MIN_TIME=0.05 "$here/callgrind_per_call.sh" "$bin/bench_common" "^$1\$" "$2" "${3:-*$1(*}" | sed "s|^|$1 |"; }
run BM_ModFollowing_BusinessDay 'CBDC_ModifiedFollowing::GetAdjustedBusinessDay*'
run BM_ModFollowing_Weekend 'CBDC_ModifiedFollowing::GetAdjustedBusinessDay*'
run BM_ModFollowing_BusinessDay_Holidays 'CBDC_ModifiedFollowing::GetAdjustedBusinessDay*'
run BM_ModFollowing_Weekend_Holidays 'CBDC_ModifiedFollowing::GetAdjustedBusinessDay*'
run BM_ModFollowing_QuarterEnds_Holidays 'CBDC_ModifiedFollowing::GetAdjustedBusinessDay*'
run BM_Following_Weekend 'CBDC_Following::GetAdjustedBusinessDay*'
run BM_Preceding_Weekend 'CBDC_Previous::GetAdjustedBusinessDay*'
run BM_EOMModFollowing_MonthEnds 'CBDC_EndOfMonth::GetAdjustedBusinessDay*'
run BM_IsBusinessDay 'CBusinessDayConventionBase::IsBusinessDay*'
run BM_ZeroCurve_DiscountFactor_Rates 'CZeroCurve::DiscountFactor(CTamberDate const&) const'
run BM_ZeroCurve_DiscountFactor_Factors 'CZeroCurve::DiscountFactor(CTamberDate const&) const'
run BM_ZeroCurve_DiscountFactorFromTo 'CZeroCurve::DiscountFactor(CTamberDate const&, CTamberDate const&) const'
run BM_ZeroCurve_ForwardRate 'IRate::ForwardRate*'
run BM_MonthStep_Quarterly30Y 'CMonthStepFrequency::GetNthNextPeriodStartDate*'
run BM_MonthStep_ThisPeriodStart 'CMonthStepFrequency::GetNthNextPeriodStartDate*'
# Per period: DaysBetween, CouponDaysInYear, BasisDaysInYear, DaysInPeriod and DayCountFraction.
for b in 2 0 4 5 6 9; do run "DayCount/$b" 'CDaysBasis::DaysInPeriod*' '*DayCount(*'; done
