// The rows of a strip's cash-flow table (IRODealCFM, IROBarrierCFM): one per optlet the
// table shows, numbered from 1, up to the caller's capacity.
#pragma once

#include <cstdint>

#include <framework/DealMap.h>

#include "exports/ExportFrame.h"
#include "korrint/KorrintExports.h"

namespace korrint {

// Writes the optlets whose unadjusted period end is after the settlement date, in date
// order, until the writer is full; every figure of a row must be finite (a row that is not
// fails the export with a message naming the field and the row).
void WriteOptletRows(const CDealMap& strip, double settlementDate, uint8_t capFlag,
                     CRowWriter<OptletCashflowRow>& writer, const char* source);

} // namespace korrint
