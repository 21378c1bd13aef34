// The exports of the outside pricing module "Hedge Analysis", as the module
// defines them and the add-in binds and calls them. Calling form: ModuleContract.h.
#pragma once

// Every export the add-in binds, in binding order: the one list that the module, the
// add-in's binder and the test modules are built from. X(name) for each export.
#define QV_HEDGE_ANALYSIS_EXPORTS(X) \
  X(LeastSquaresProb) \
  X(LeastSquaresRange) \
  X(DollarOffsetRatio) \
  X(VolatilityReduction)

// The typed declarations follow when the module is built; a test module defines the
// names alone (QVMOD_NAMES_ONLY). Each export's function type will be
// qvmod::hedge::<name>_Fn, the rule of every module (ModuleContract.h); the module's row
// in tovic/PricingModules.h then says the header is typed.
#if !defined(QVMOD_NAMES_ONLY)
#include "qvmod/ModuleContract.h"
#endif
