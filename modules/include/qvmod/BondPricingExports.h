// The exports of the outside pricing module "Bond Pricing", as the module
// defines them and the add-in binds and calls them. Calling form: ModuleContract.h.
#pragma once

// Every export the add-in binds, in binding order: the one list that the module, the
// add-in's binder and the test modules are built from. X(name) for each export.
#define QV_BOND_PRICING_EXPORTS(X) \
  X(BondXX_Price) \
  X(BondXX_Yield) \
  X(BondXX_CashflowMap) \
  X(BondXX_CashflowInfo) \
  X(BondXX_EquivalentYield) \
  X(GenericBond_Price) \
  X(GenericBond_Yield) \
  X(GenericBond_CashflowMap) \
  X(GenericBond_CashflowInfo) \
  X(GenericBond_EquivalentYield) \
  X(MoneyMarketCouponYield) \
  X(MoneyMarketCouponPrice) \
  X(MoneyMarketDiscountYield) \
  X(MoneyMarketDiscountPrice) \
  X(MoneyMarketConvertToYield) \
  X(MoneyMarketConvertToDiscountRate) \
  X(FRNStandardPrice) \
  X(FRNStandardDiscountMargin) \
  X(FRNStandardDateTable) \
  X(FRNStandardCouponTable) \
  X(FRNCustomPrice) \
  X(FRNCustomDiscountMargin) \
  X(FRNCustomResetDates) \
  X(FRNCustomCouponDates) \
  X(FRNCustomCashflowMap) \
  X(FRNCustomResetMap)

// The typed declarations follow when the module is built; a test module defines the
// names alone (QVMOD_NAMES_ONLY). Each export's function type will be
// qvmod::bond::<name>_Fn, the rule of every module (ModuleContract.h); the module's row
// in tovic/PricingModules.h then says the header is typed.
#if !defined(QVMOD_NAMES_ONLY)
#include "qvmod/ModuleContract.h"
#endif
