// A fake put into one slot of the module binder for a test's lifetime, the slot's entry
// restored afterwards: the in-process tests call the front-ends' code against fake
// exports this way.
#pragma once

#include "ModuleBinding.h"

namespace qvtest {

class CFakeSlot {
 public:
  CFakeSlot(quorvane::ModuleId module, int index, void* entry)
      : slot_(&quorvane::FindModuleInfo(module)->slots[index]), old_(*slot_) {
    *slot_ = entry;
  }
  // By an export's position in its module's list (SwapPricingExport::FloatingLegPrice).
  template <class Export, class = decltype(quorvane::TModuleOfExport<Export>::kModule)>
  CFakeSlot(Export position, void* entry)
      : CFakeSlot(quorvane::TModuleOfExport<Export>::kModule, static_cast<int>(position), entry) {}
  ~CFakeSlot() { *slot_ = old_; }
  CFakeSlot(const CFakeSlot&) = delete;
  CFakeSlot& operator=(const CFakeSlot&) = delete;

 private:
  void** slot_;
  void* old_;
};

}  // namespace qvtest
