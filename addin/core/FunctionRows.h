// Registration rows: each worksheet function declares, once and beside its body, the row
// from which its registration record, its help topic and its module needs all follow.
// Example (a unit in addin/core; the body's frame is WorksheetFrame.h):
//
//   #include "WorksheetFrame.h"
//   QV_FUNCTION_ROW(oCumBiNormEx, "oCumBiNorm", "RBBB", "A,B,Rho", quorvane::kCategoryUtility,
//                   "Calculates the cumulative bivariate normal distribution ...",
//                   QV_NO_HELPS, 1124, quorvane::kNeedsNothing, quorvane::kAnyModule);
//   QV_WORKSHEET_ENTRY XLOPER* oCumBiNormEx(double a, double b, double rho) {
//     return quorvane::WorksheetBody([&](qvxll::CXlValue& result) {
//       result.SetNumber(...);            // throw a CTamberError to show its message
//     });
//   }
//
// The first macro argument is the exported entry (an identifier); argument helps are one
// literal of NUL-ended texts, split so no digit follows a \0: "Degrees of freedom\0"
// "Level of significance\0". needsAll: every bit must be available; needsAny: at least one
// (0 = no such test). Commands use QV_COMMAND_ROW (macro type 2). The record's own help
// topic stays 0; the topic of the row is assigned at load.
#pragma once

#include <cstdint>
#include <vector>

#include "qv/xl/XlCall.h"
#include "qv/xll/Registration.h"

// Worksheet entries are the only symbols the add-in exports besides the toolkit's.
#define QV_WORKSHEET_ENTRY extern "C" __attribute__((visibility("default")))

namespace quorvane {

// Available-module bits (ModuleMask).
inline constexpr uint32_t kBondPricingBit = 0x01;
inline constexpr uint32_t kVanillaOptionsBit = 0x02;
inline constexpr uint32_t kSwapPricingBit = 0x04;
inline constexpr uint32_t kHedgeAnalysisBit = 0x08;
inline constexpr uint32_t kIROPricingBit = 0x10;
inline constexpr uint32_t kExoticOptionsBit = 0x20;
inline constexpr uint32_t kCreditPricingBit = 0x40;
inline constexpr uint32_t kQdrxSwitchBit = 0x80;
inline constexpr uint32_t kQuorvaneSwitchBit = 0x100;
inline constexpr uint32_t kAnyModule = 0x7F;  // as needsAny: any bound module will do
inline constexpr uint32_t kNeedsNothing = 0;

inline constexpr char kCategoryBond[] = "Quorvane - Bond Pricing";
inline constexpr char kCategoryExotic[] = "Quorvane - Exotic Options";
inline constexpr char kCategoryVanilla[] = "Quorvane - Vanilla Options";
inline constexpr char kCategorySwap[] = "Quorvane - Swap Pricing";
inline constexpr char kCategoryIRO[] = "Quorvane - IRO Pricing";
inline constexpr char kCategoryUtility[] = "Quorvane - Utility";
inline constexpr char kCategoryHedge[] = "Quorvane - Hedge Analysis";
inline constexpr char kCategorySystem[] = "Quorvane - System";

struct TFunctionRow {
  qvxll::FunctionRegistrationRecord record;  // what the toolkit files and registers
  int32_t helpTopic;                         // context number in the help file (0: none)
  uint32_t needsAll;                         // every bit required
  uint32_t needsAny;                         // at least one bit required (0: no test)
};

// Links the row's record into the toolkit's list and files the row in RegisteredRows().
class CFunctionRowLinker {
 public:
  explicit CFunctionRowLinker(TFunctionRow& row) noexcept;
};

// Every row linked so far, in link order.
const std::vector<const TFunctionRow*>& RegisteredRows() noexcept;
const TFunctionRow* FindRow(const char* worksheetName) noexcept;
// True when a mask of available bits meets the row's needs.
bool RowNeedsMet(const TFunctionRow& row, uint32_t availableMask) noexcept;

#define QV_NO_HELPS ""
#define QV_ROW_CAT2(a, b) a##b
#define QV_ROW_CAT(a, b) QV_ROW_CAT2(a, b)

#define QV_ROW_WITH_TYPE(entry, worksheetName, typeText, argNames, macroType, category, help,  \
                         argHelps, topic, needsAll, needsAny)                                   \
  static ::quorvane::TFunctionRow QV_ROW_CAT(qv_row_, entry) = {                               \
      {nullptr, #entry, typeText, worksheetName, argNames, macroType, category, "", 0, help,   \
       argHelps},                                                                              \
      topic, needsAll, needsAny};                                                              \
  static ::quorvane::CFunctionRowLinker QV_ROW_CAT(qv_row_linker_, entry)(                     \
      QV_ROW_CAT(qv_row_, entry))

#define QV_FUNCTION_ROW(entry, worksheetName, typeText, argNames, category, help, argHelps,   \
                        topic, needsAll, needsAny)                                             \
  QV_ROW_WITH_TYPE(entry, worksheetName, typeText, argNames, 1, category, help, argHelps,      \
                   topic, needsAll, needsAny)

#define QV_COMMAND_ROW(entry, worksheetName, typeText, argNames, category, help, argHelps,    \
                       topic, needsAll, needsAny)                                              \
  QV_ROW_WITH_TYPE(entry, worksheetName, typeText, argNames, 2, category, help, argHelps,      \
                   topic, needsAll, needsAny)

}  // namespace quorvane
