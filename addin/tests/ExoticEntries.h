// The 63 "Quorvane - Exotic Options" entries as the in-process tests call them, declared
// here from their published signatures: the tests' own statement of each entry, which the
// tests hold against the registered type texts before they call it.
#pragma once

#include <cstdint>

#include "qv/xl/XlCall.h"

extern "C" {
XLOPER* oX_Asian_Levy(int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double, double,
    int32_t);
XLOPER* oX_Asian_GAR1(int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double, double,
    int32_t);
XLOPER* oX_Asian_GAR2(int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double, double,
    XLOPER*, int32_t);
XLOPER* oX_Asian_Curran(int32_t, XLOPER*, XLOPER*, XLOPER*, double, int32_t, double, double, double, double,
    double, int32_t);
XLOPER* oX_Asian_GAS1(int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double, int32_t,
    XLOPER*, int32_t);
XLOPER* oX_Asian_Levy_Imp(double, int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double,
    double, int32_t);
XLOPER* oX_Asian_GAR2_Imp(double, int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double,
    double, XLOPER*, int32_t);
XLOPER* oX_Asian_Curran_Imp(double, int32_t, XLOPER*, XLOPER*, XLOPER*, double, int32_t, double, double,
    double, double, double, int32_t);
XLOPER* oX_Asian_GAS1_Imp(double, int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double,
    int32_t, int32_t, XLOPER*);
XLOPER* oX_Asian_TW(int32_t, XLOPER*, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double,
    double, int32_t);
XLOPER* oX_Asian_TW_Imp(double, int32_t, XLOPER*, XLOPER*, XLOPER*, XLOPER*, double, double, double, double,
    double, double, int32_t);
XLOPER* oX_Asian_ARO_MC(int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double, double,
    XLOPER*, int32_t, int32_t);
XLOPER* oX_Asian_ASO_MC(int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double, XLOPER*,
    int32_t, int32_t);
XLOPER* oX_Barrier(int32_t, int32_t, int32_t, XLOPER*, XLOPER*, double, double, double, double, double,
    double, double, int32_t);
XLOPER* oX_DoubleBarrier(int32_t, int32_t, XLOPER*, XLOPER*, double, double, double, double, double, double,
    double, double, double, int32_t);
XLOPER* oX_SoftBarrier(int32_t, XLOPER*, XLOPER*, double, double, double, double, double, double, double,
    int32_t);
XLOPER* oX_SoftBarrier_Imp(double, int32_t, XLOPER*, XLOPER*, double, double, double, double, double, double);
XLOPER* oX_AdjustBarrier(int32_t, double, double, double);
XLOPER* oX_LookBarrier(int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double, double,
    int32_t);
XLOPER* oX_Gap(int32_t, XLOPER*, XLOPER*, double, double, double, double, double, double, int32_t);
XLOPER* oX_Gap_Imp(double, int32_t, XLOPER*, XLOPER*, double, double, double, double, double, double,
    int32_t);
XLOPER* oX_Binary(int32_t, int32_t, XLOPER*, XLOPER*, double, double, double, double, double, double,
    int32_t);
XLOPER* oX_Binary_Imp(double, int32_t, int32_t, XLOPER*, XLOPER*, double, double, double, double, double,
    double, int32_t);
XLOPER* oX_TwoAssetCashOrNothing(int32_t, int32_t, XLOPER*, XLOPER*, double, double, double, double, double,
    double, double, double, double, double, double, int32_t);
XLOPER* oX_TwoAssetCashOrNothing_Imp(double, int32_t, int32_t, XLOPER*, XLOPER*, double, double, double,
    double, double, double, double, double, double, double, double, int32_t);
XLOPER* oX_Supershare(XLOPER*, XLOPER*, double, double, double, double, double, double, int32_t);
XLOPER* oX_Supershare_Imp(double, XLOPER*, XLOPER*, double, double, double, double, double, double, int32_t);
XLOPER* oX_BinaryBarrier(int32_t, XLOPER*, XLOPER*, double, double, double, double, double, double, double,
    int32_t);
XLOPER* oX_Chooser_Smpl(XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double, int32_t);
XLOPER* oX_Chooser_Cmplx(XLOPER*, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double, double,
    int32_t);
XLOPER* oX_Chooser_Smpl_Imp(double, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double,
    int32_t);
XLOPER* oX_Chooser_Cmplx_Imp(double, XLOPER*, XLOPER*, XLOPER*, XLOPER*, double, double, double, double,
    double, double, int32_t);
XLOPER* oX_Exchange(XLOPER*, XLOPER*, int32_t, double, double, double, double, double, double, double, double,
    double, double, int32_t);
XLOPER* oX_Exchange_Imp(double, XLOPER*, XLOPER*, int32_t, double, double, double, double, double, double,
    double, double, double, double, int32_t);
XLOPER* oX_Extendible(int32_t, int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double,
    double, double, int32_t);
XLOPER* oX_OptionOnOption(int32_t, int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double,
    double, int32_t);
XLOPER* oX_OptionOnOption_Imp(double, int32_t, int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double,
    double, double, double, int32_t);
XLOPER* oX_ForeignEquity(int32_t, int32_t, double, XLOPER*, XLOPER*, double, double, double, double, double,
    double, double, int32_t);
XLOPER* oX_Quanto(int32_t, int32_t, double, double, XLOPER*, XLOPER*, double, double, double, double, double,
    double, double, double, int32_t);
XLOPER* oX_EquityLinkedForEx(int32_t, int32_t, double, XLOPER*, XLOPER*, double, double, double, double,
    double, double, double, double, int32_t);
XLOPER* oX_TakeOverForEx(int32_t, double, double, XLOPER*, XLOPER*, double, double, double, double, double,
    double, int32_t);
XLOPER* oX_ForeignEquity_Imp(double, int32_t, int32_t, double, XLOPER*, XLOPER*, double, double, double,
    double, double, double, double, int32_t);
XLOPER* oX_Quanto_Imp(double, int32_t, int32_t, double, double, XLOPER*, XLOPER*, double, double, double,
    double, double, double, double, double, int32_t);
XLOPER* oX_EquityLinkedForEx_Imp(double, int32_t, int32_t, double, XLOPER*, XLOPER*, double, double, double,
    double, double, double, double, double, int32_t);
XLOPER* oX_TakeOverForEx_Imp(double, int32_t, double, double, XLOPER*, XLOPER*, double, double, double,
    double, double, double, int32_t);
XLOPER* oX_Lookback_FXStrike(int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double,
    double, int32_t);
XLOPER* oX_Lookback_FLStrike(int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double,
    int32_t);
XLOPER* oX_Lookback_FXStrike_Imp(double, int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double,
    double, double, int32_t);
XLOPER* oX_ExtremeSpread(int32_t, int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double,
    double, int32_t);
XLOPER* oX_MaxMin(int32_t, int32_t, XLOPER*, XLOPER*, double, double, double, double, double, double, double,
    double, double, int32_t);
XLOPER* oX_MaxMin_Imp(double, int32_t, int32_t, XLOPER*, XLOPER*, double, double, double, double, double,
    double, double, double, double, int32_t);
XLOPER* oX_FuturesSpread(int32_t, XLOPER*, XLOPER*, double, double, double, double, double, double, double,
    int32_t);
XLOPER* oX_FuturesSpread_Imp(double, int32_t, XLOPER*, XLOPER*, double, double, double, double, double,
    double, double, int32_t);
XLOPER* oX_TwoAssetCorrelation(int32_t, XLOPER*, XLOPER*, double, double, double, double, double, double,
    double, double, double, double, int32_t);
XLOPER* oX_TwoAssetCorrelation_Imp(double, int32_t, XLOPER*, XLOPER*, double, double, double, double, double,
    double, double, double, double, double, int32_t);
XLOPER* oX_ExecStockOptn(int32_t, XLOPER*, XLOPER*, double, double, double, double, double, double, int32_t);
XLOPER* oX_ExecStockOptn_Imp(double, int32_t, XLOPER*, XLOPER*, double, double, double, double, double,
    double, int32_t);
XLOPER* oX_ForwardStart(int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double, int32_t);
XLOPER* oX_ForwardStart_Imp(double, int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double,
    double, int32_t);
XLOPER* oX_Ratchet(int32_t, XLOPER*, XLOPER*, double, double, double, double, double, int32_t, int32_t);
XLOPER* oX_Ratchet_Imp(double, int32_t, XLOPER*, XLOPER*, double, double, double, double, double, int32_t,
    int32_t);
XLOPER* oX_TimeSwitch(int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double, double,
    int32_t, int32_t, int32_t);
XLOPER* oX_TimeSwitch_Imp(double, int32_t, XLOPER*, XLOPER*, XLOPER*, double, double, double, double, double,
    double, int32_t, int32_t, int32_t);
}
