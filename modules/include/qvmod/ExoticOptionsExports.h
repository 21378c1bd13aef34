// The exports of the outside pricing module "Exotic Options" (module bit 0x20), as the module
// defines them and the add-in binds and calls them. Calling form: ModuleContract.h.
#pragma once

// Every export the add-in binds, in binding order: the one list that the module, the
// add-in's binder and the test modules are built from. X(name) for each export.
#define QV_EXOTIC_OPTIONS_EXPORTS(X) \
  X(AdjustBarrier) \
  X(AmericanAssetExchangeCall) \
  X(AmericanAssetExchangeCallImp) \
  X(ArithmeticAverageRateMC) \
  X(ArithmeticAverageStrikeMC) \
  X(AssetBinaryBarrierOption) \
  X(AssetOrNothingOption) \
  X(AssetOrNothingOptionImp) \
  X(CashBinaryBarrierOption) \
  X(CashOrNothingOption) \
  X(CashOrNothingOptionImp) \
  X(ComplexChooserOption) \
  X(ComplexChooserOptionImp) \
  X(ContinuousGeometricAvgSpot) \
  X(CurranAAO) \
  X(CurranAAOImp) \
  X(DiscreteGeometricAvgSpot) \
  X(DiscreteGeometricAvgSpotImp) \
  X(DiscreteGeometricAvgStrike) \
  X(DiscreteGeometricAvgStrikeImp) \
  X(DoubleBarrierOption) \
  X(EquityLinkedForExOption) \
  X(EquityLinkedForExOptionImp) \
  X(EuropeanAssetExchangeCall) \
  X(EuropeanAssetExchangeCallImp) \
  X(ExecutiveStockOption) \
  X(ExecutiveStockOptionImp) \
  X(ExtremeSpreadOption) \
  X(FixedStrikeLookbackOption) \
  X(FixedStrikeLookbackOptionImp) \
  X(FloatingStrikeLookbackOption) \
  X(FloatingStrikeLookbackOptionImp) \
  X(ForeignEquityOption) \
  X(ForeignEquityOptionImp) \
  X(ForwardStartOption) \
  X(ForwardStartOptionImp) \
  X(FuturesSpreadOption) \
  X(FuturesSpreadOptionImp) \
  X(GapOption) \
  X(GapOptionImp) \
  X(HolderExtendibleOption) \
  X(LevyAAO) \
  X(LevyAAOImp) \
  X(LookBarrierOption) \
  X(MaxMinOption) \
  X(MaxMinOptionImp) \
  X(OptionOnOption) \
  X(OptionOnOptionImp) \
  X(PartialTimeFloatingStrikeLookbackOption) \
  X(PartialTimeFixedStrikeLookbackOption) \
  X(PartialTimeFixedStrikeLookbackOptionImp) \
  X(Quanto) \
  X(QuantoImp) \
  X(RatchetOption) \
  X(RatchetOptionImp) \
  X(SimpleChooserOption) \
  X(SimpleChooserOptionImp) \
  X(SoftBarrierOption) \
  X(SoftBarrierOptionImp) \
  X(StandardBarrierOption) \
  X(SupershareOption) \
  X(SupershareOptionImp) \
  X(TakeoverForExCallOption) \
  X(TakeoverForExCallOptionImp) \
  X(TimeSwitchOption) \
  X(TimeSwitchOptionImp) \
  X(TurnbullWakemanAAO) \
  X(TurnbullWakemanAAOImp) \
  X(TwoAssetCashOrNothingOption) \
  X(TwoAssetCashOrNothingOptionImp) \
  X(TwoAssetCorrelationOption) \
  X(TwoAssetCorrelationOptionImp) \
  X(WriterExtendibleOption) \
  X(WindowBarrierMC)

// The typed declarations follow when the module is built; a test module defines the
// names alone (QVMOD_NAMES_ONLY).
#if !defined(QVMOD_NAMES_ONLY)
#include "qvmod/ModuleContract.h"
#endif
