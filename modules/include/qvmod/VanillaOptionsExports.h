// The exports of the outside pricing module "Vanilla Options" (module bit 0x02), as the module
// defines them and the add-in binds and calls them. Calling form: ModuleContract.h.
#pragma once

// Every export the add-in binds, in binding order: the one list that the module, the
// add-in's binder and the test modules are built from. X(name) for each export.
#define QV_VANILLA_OPTIONS_EXPORTS(X) \
  X(BLACK) \
  X(BLACK_IF) \
  X(BLACK_IV) \
  X(BLACK_IX) \
  X(BS) \
  X(BS_IS) \
  X(BS_IV) \
  X(BS_IX) \
  X(GK) \
  X(GK_IS) \
  X(GK_IV) \
  X(GK_IX) \
  X(GBS) \
  X(GBS_IS) \
  X(GBS_IV) \
  X(GBS_IX) \
  X(BSdd) \
  X(BSdd_IS) \
  X(BSdd_IV) \
  X(BSdd_IX) \
  X(BIN) \
  X(BIN_IS) \
  X(BIN_IV) \
  X(BIN_IX) \
  X(BAW) \
  X(BAW_IS) \
  X(BAW_IV) \
  X(BAW_IX) \
  X(BIN2) \
  X(BIN2_IS) \
  X(BIN2_IV) \
  X(BIN2_IX) \
  X(RGW) \
  X(RGW_IS) \
  X(RGW_IV) \
  X(RGW_IX) \
  X(BSw) \
  X(BSw_IS) \
  X(BSw_Isd) \
  X(BSw_IX) \
  X(TrinomialOption) \
  X(GBS_ZCC) \
  X(FxFwd)

// The typed declarations follow when the module is built; a test module defines the
// names alone (QVMOD_NAMES_ONLY).
#if !defined(QVMOD_NAMES_ONLY)
#include "qvmod/ModuleContract.h"
#endif
