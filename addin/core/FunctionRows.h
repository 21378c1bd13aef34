// The declaration of a worksheet function: its name, category, help, topic and module needs
// and, per argument, its kind (type letter), name and help, written once beside its body.
// From that one list follow the registration row (type text, argument names, argument
// helps), the exported C entry's prototype and the head of its definition, so the letters
// the host calls by and the C++ signature cannot disagree. Example (a unit in addin/core;
// the body's frame is WorksheetFrame.h):
//
//   #include "WorksheetFrame.h"
//   QV_FUNCTION(oCriticalT, kUtilityCategory, 3599, kNeedsNothing, kAnyModule,
//               "Calculates the critical value of Student's t distribution",
//               R, (J, DF, "Degrees of freedom")
//                  (B, SigLevel, "Level of significance")) {
//     return WorksheetBody([&](qvxll::CXlValue& result) {
//       result.SetNumber(...DF...SigLevel...);  // throw a CTamberError to show its message
//     });
//   }
//
// QV_FUNCTION(entry, category, topic, needsAll, needsAny, help, result, arguments)
//   entry      the exported C entry; the worksheet name is the same text
//   category   the worksheet category (k<module>Category, kUtilityCategory)
//   topic      the help file's context number (0: none); the record's own stays 0 and the
//              topic of the row is assigned at load
//   needsAll   module bits that must all be available (0: no such test)
//   needsAny   module bits of which one must be available (0: no such test)
//   help       the function's help text
//   result     the result's type letter
//   arguments  (letter, Name, "help") for each argument in order (a pair without its help
//              does not compile), none for no argument;
//              Name is the worksheet's argument name and the C++ parameter's; "" where the
//              argument has no help
// QV_FUNCTION_NAMED(entry, "worksheetName", ...) the same, for an entry whose worksheet
// name differs; QV_COMMAND(entry, topic, help, result, arguments) a command of
// "Quorvane - System" (macro type 2), needing no module.
//
// Type letters and the C++ parameter each makes (the host converts a cell to the letter's
// kind and calls through it):
//   P  an Excel value (a reference already turned into its values)   XLOPER*
//   R  an Excel value or a reference                                 XLOPER*
//   B  a double                                                      double
//   J  a 32-bit whole number                                         int32_t
//   A  a 16-bit boolean                                              XLBOOL
//   C  a NUL-ended text                                              const char*
//
// The argument helps are registered in order; an argument without help before one with
// help is registered as a single blank, so every later help stays beside its argument,
// and the empty helps at the end are not registered.
//
// A family whose members differ only in constants keeps its body in one routine that takes
// the worksheet arguments and the constants; each member is its declaration and a body
// that calls the routine with its own constants (WorksheetFrame.h). Members that take the
// same arguments declare them once, as a macro of the argument sequence, from which also
// follow the routine's parameters and the members' call:
//
//   #define QV_TREE_ARGUMENTS (P, ValueDate, "The value date")(J, Steps, "Time steps")
//   XLOPER* TreeOption(int32_t model, QV_ARGUMENT_LIST(QV_TREE_ARGUMENTS)) { ... }
//   QV_FUNCTION(oIRtree_HW, ..., R, QV_TREE_ARGUMENTS) {
//     return TreeOption(2, QV_FORWARD_ARGUMENTS(QV_TREE_ARGUMENTS));
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <boost/preprocessor/arithmetic/dec.hpp>
#include <boost/preprocessor/cat.hpp>
#include <boost/preprocessor/control/expr_if.hpp>
#include <boost/preprocessor/control/if.hpp>
#include <boost/preprocessor/punctuation/comma_if.hpp>
#include <boost/preprocessor/seq/for_each_i.hpp>
#include <boost/preprocessor/seq/variadic_seq_to_seq.hpp>
#include <boost/preprocessor/stringize.hpp>
#include <boost/preprocessor/tuple/eat.hpp>
#include <boost/preprocessor/tuple/elem.hpp>
#include <boost/preprocessor/tuple/size.hpp>

#include "qv/xl/XlCall.h"
#include "qv/xll/Registration.h"
#include "tovic/PricingModules.h"

// Worksheet entries are the only symbols the add-in exports besides the toolkit's.
#define QV_WORKSHEET_ENTRY extern "C" __attribute__((visibility("default")))

namespace quorvane {

// Available-module bits (ModuleMask): one per module of the module table,
// k<module>Bit (kVanillaOptionsBit, kSwapPricingBit, ...), and one per switch.
#define QV_MODULE_BIT(id, listing, title, file, bit, ...) inline constexpr uint32_t k##id##Bit = bit;
QV_PRICING_MODULES(QV_MODULE_BIT)
#undef QV_MODULE_BIT
inline constexpr uint32_t kQdrxSwitchBit = 0x80;
inline constexpr uint32_t kQuorvaneSwitchBit = 0x100;
inline constexpr uint32_t kAnyModule = AllModuleBits();  // as needsAny: any bound module will do
inline constexpr uint32_t kNeedsNothing = 0;
static_assert((kAnyModule & (kQdrxSwitchBit | kQuorvaneSwitchBit)) == 0, "switch bits are no module's");

// Worksheet categories: each module's, k<module>Category (null for a module without
// functions), and the add-in's own two.
#define QV_MODULE_CATEGORY(id, listing, title, file, bit, category, ...) \
  inline constexpr const char* k##id##Category = category;
QV_PRICING_MODULES(QV_MODULE_CATEGORY)
#undef QV_MODULE_CATEGORY
inline constexpr char kUtilityCategory[] = "Quorvane - Utility";
inline constexpr char kSystemCategory[] = "Quorvane - System";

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

// ---- the argument-help block ----------------------------------------------------------------

// One text per argument, each ended by a NUL, the block ended by an empty text (the
// registration record's form). N bounds the block's length.
template <std::size_t N>
struct THelpBlock {
  char text[N];
};

// The block of the argument helps, in argument order: an empty help before a later
// non-empty one becomes a single blank (an empty text would end the block there), the
// empty helps at the end are left out.
template <std::size_t... M>
constexpr THelpBlock<((M + 1) + ... + 1)> HelpBlock(const char (&... helps)[M]) {
  THelpBlock<((M + 1) + ... + 1)> block{};
  const char* const texts[] = {helps..., nullptr};
  constexpr std::size_t count = sizeof...(M);
  std::size_t used = 0;  // the helps up to the last non-empty one
  for (std::size_t i = 0; i < count; ++i)
    if (texts[i][0] != '\0') used = i + 1;
  std::size_t at = 0;
  for (std::size_t i = 0; i < used; ++i) {
    if (texts[i][0] == '\0') block.text[at++] = ' ';
    for (const char* c = texts[i]; *c != '\0'; ++c) block.text[at++] = *c;
    block.text[at++] = '\0';
  }
  return block;  // the rest, the block's end included, stays NUL
}

// ---- the entry's signature against its type text --------------------------------------------

// The letter (or, for P and R, the pair) a C++ parameter type stands for, as the host
// converts a cell for it; '?' for a type no letter gives.
template <class T>
constexpr char KindOf() {
  if (std::is_same<T, XLOPER*>::value) return 'X';  // P or R
  if (std::is_same<T, double>::value) return 'B';
  if (std::is_same<T, int32_t>::value) return 'J';
  if (std::is_same<T, int16_t>::value) return 'A';
  if (std::is_same<T, const char*>::value) return 'C';
  return '?';
}

constexpr bool LetterOfKind(char letter, char kind) {
  return kind == 'X' ? letter == 'P' || letter == 'R' : kind != '?' && letter == kind;
}

template <class Fn>
struct TEntrySignature;
template <class Result, class... Arguments>
struct TEntrySignature<Result(Arguments...)> {
  // True when the type text has one letter for the result and one per parameter, each
  // the letter of its C++ type.
  static constexpr bool Matches(const char* typeText) {
    const char kinds[] = {KindOf<Result>(), KindOf<Arguments>()...};
    for (std::size_t i = 0; i < sizeof kinds; ++i)
      if (!LetterOfKind(typeText[i], kinds[i])) return false;
    return typeText[sizeof kinds] == '\0';
  }
};

#define QV_CHECK_ENTRY_SIGNATURE(entry, typeText)                                  \
  static_assert(::quorvane::TEntrySignature<decltype(entry)>::Matches(typeText),  \
                "the registered type text of " #entry " does not match its C++ signature")

// ---- the names of a call's arguments ---------------------------------------------------------

// One value argument (P or R) of the worksheet call in progress and its worksheet name.
struct TArgumentName {
  const XLOPER* argument;
  const char* name;
};

// The value arguments of the worksheet call in progress, by the addresses the host passed:
// a reader given one of them names it in its messages as the Function Arguments dialog
// shows it, without each front-end passing the name along. Every entry declared below
// holds one for its call; a reader given anything else (a cell of a coerced range, a
// test's value) finds no name.
class CArgumentNames {
 public:
  // `names` ends with {nullptr, nullptr} and outlives this object.
  explicit CArgumentNames(const TArgumentName* names) noexcept;
  ~CArgumentNames();
  CArgumentNames(const CArgumentNames&) = delete;
  CArgumentNames& operator=(const CArgumentNames&) = delete;

  // The worksheet name of an argument of the call in progress; null for any other value,
  // and for a value passed for more than one argument.
  static const char* Find(const XLOPER* argument) noexcept;

 private:
  const TArgumentName* names_;
  const CArgumentNames* previous_;
};

// The address of a value argument; null for a number, a flag or a text argument.
inline const XLOPER* ValueArgument(XLOPER* argument) noexcept { return argument; }
template <class T>
constexpr const XLOPER* ValueArgument(const T&) noexcept {
  return nullptr;
}

// ---- the declaration macros -----------------------------------------------------------------

#define QV_FUNCTION(entry, category, topic, needsAll, needsAny, help, result, ...)              \
  QV_DECLARE_ENTRY_(1, entry, #entry, category, topic, needsAll, needsAny, help, result,       \
                    BOOST_PP_VARIADIC_SEQ_TO_SEQ((~)__VA_ARGS__))
#define QV_FUNCTION_NAMED(entry, worksheetName, category, topic, needsAll, needsAny, help,      \
                          result, ...)                                                          \
  QV_DECLARE_ENTRY_(1, entry, worksheetName, category, topic, needsAll, needsAny, help, result, \
                    BOOST_PP_VARIADIC_SEQ_TO_SEQ((~)__VA_ARGS__))
#define QV_COMMAND(entry, topic, help, result, ...)                                             \
  QV_DECLARE_ENTRY_(2, entry, #entry, ::quorvane::kSystemCategory, topic,                       \
                    ::quorvane::kNeedsNothing, ::quorvane::kNeedsNothing, help, result,         \
                    BOOST_PP_VARIADIC_SEQ_TO_SEQ((~)__VA_ARGS__))

// The C++ type of a type letter.
#define QV_LETTER_TYPE(letter) BOOST_PP_CAT(QV_LETTER_TYPE_, letter)
#define QV_LETTER_TYPE_P ::XLOPER*
#define QV_LETTER_TYPE_R ::XLOPER*
#define QV_LETTER_TYPE_B double
#define QV_LETTER_TYPE_J ::int32_t
#define QV_LETTER_TYPE_A ::XLBOOL
#define QV_LETTER_TYPE_C const char*

// `arguments` below is a sequence whose first element, (~), stands for no argument; step
// i of each walk sees argument i - 1 and does nothing for i = 0.
#define QV_ARGUMENT_STEP_(m, i, argument) BOOST_PP_IF(i, m, BOOST_PP_TUPLE_EAT(2))(i, argument)
#define QV_ARGUMENT_LETTER_(argument) BOOST_PP_TUPLE_ELEM(3, 0, argument)
#define QV_ARGUMENT_NAME_(argument) BOOST_PP_TUPLE_ELEM(3, 1, argument)
#define QV_ARGUMENT_HELP_(argument) BOOST_PP_TUPLE_ELEM(3, 2, argument)

// "R" "J" "B" ...: the result's letter, then one per argument.
#define QV_TYPE_TEXT_(result, arguments) \
  BOOST_PP_STRINGIZE(result) BOOST_PP_SEQ_FOR_EACH_I(QV_TYPE_TEXT_STEP_, ~, arguments)
#define QV_TYPE_TEXT_STEP_(r, data, i, argument) QV_ARGUMENT_STEP_(QV_TYPE_TEXT_OF_, i, argument)
#define QV_TYPE_TEXT_OF_(i, argument) BOOST_PP_STRINGIZE(QV_ARGUMENT_LETTER_(argument))

// "" "CallPut" "," "ValueDate" ...: the argument names, comma-separated.
#define QV_ARGUMENT_NAMES_(arguments) "" BOOST_PP_SEQ_FOR_EACH_I(QV_ARGUMENT_NAMES_STEP_, ~, arguments)
#define QV_ARGUMENT_NAMES_STEP_(r, data, i, argument) QV_ARGUMENT_STEP_(QV_ARGUMENT_NAME_OF_, i, argument)
#define QV_ARGUMENT_NAME_OF_(i, argument) \
  BOOST_PP_EXPR_IF(BOOST_PP_DEC(i), ",") BOOST_PP_STRINGIZE(QV_ARGUMENT_NAME_(argument))

// help, help, ...: the argument helps, as HelpBlock's arguments.
#define QV_ARGUMENT_HELPS_(arguments) BOOST_PP_SEQ_FOR_EACH_I(QV_ARGUMENT_HELPS_STEP_, ~, arguments)
#define QV_ARGUMENT_HELPS_STEP_(r, data, i, argument) QV_ARGUMENT_STEP_(QV_ARGUMENT_HELP_OF_, i, argument)
#define QV_ARGUMENT_HELP_OF_(i, argument) BOOST_PP_COMMA_IF(BOOST_PP_DEC(i)) QV_ARGUMENT_HELP_(argument)

// int32_t CallPut, double ValueDate, ...: the entry's parameters. A worksheet function may
// leave an argument unread (one the module has no place for, one not built yet).
#define QV_PARAMETERS_(arguments) BOOST_PP_SEQ_FOR_EACH_I(QV_PARAMETERS_STEP_, ~, arguments)
#define QV_PARAMETERS_STEP_(r, data, i, argument) QV_ARGUMENT_STEP_(QV_PARAMETER_OF_, i, argument)
#define QV_PARAMETER_OF_(i, argument)                                                          \
  BOOST_PP_COMMA_IF(BOOST_PP_DEC(i))[[maybe_unused]] QV_LETTER_TYPE(QV_ARGUMENT_LETTER_(argument)) \
      QV_ARGUMENT_NAME_(argument)

// A family's shared arguments as a routine's parameters, and as the arguments of its call.
#define QV_ARGUMENT_LIST(...) QV_PARAMETERS_(BOOST_PP_VARIADIC_SEQ_TO_SEQ((~)__VA_ARGS__))
#define QV_FORWARD_ARGUMENTS(...) \
  BOOST_PP_SEQ_FOR_EACH_I(QV_FORWARD_STEP_, ~, BOOST_PP_VARIADIC_SEQ_TO_SEQ((~)__VA_ARGS__))
#define QV_FORWARD_STEP_(r, data, i, argument) QV_ARGUMENT_STEP_(QV_FORWARD_OF_, i, argument)
#define QV_FORWARD_OF_(i, argument) BOOST_PP_COMMA_IF(BOOST_PP_DEC(i)) QV_ARGUMENT_NAME_(argument)

// {ValueArgument(ValueDate), "ValueDate"}, ...: the entry's arguments by name.
#define QV_ARGUMENT_NAME_TABLE_(arguments) BOOST_PP_SEQ_FOR_EACH_I(QV_NAME_TABLE_STEP_, ~, arguments)
#define QV_NAME_TABLE_STEP_(r, data, i, argument) QV_ARGUMENT_STEP_(QV_NAME_TABLE_OF_, i, argument)
#define QV_NAME_TABLE_OF_(i, argument) \
  {::quorvane::ValueArgument(QV_ARGUMENT_NAME_(argument)), BOOST_PP_STRINGIZE(QV_ARGUMENT_NAME_(argument))},

// Name, Name, ...: the entry's arguments passed on to its body.
#define QV_PASS_ARGUMENTS_(arguments) BOOST_PP_SEQ_FOR_EACH_I(QV_FORWARD_STEP_, ~, arguments)

// true && (3 == 3) && ...: each argument a triple, so none lacks its help slot.
#define QV_ARGUMENTS_COMPLETE_(arguments) true BOOST_PP_SEQ_FOR_EACH_I(QV_COMPLETE_STEP_, ~, arguments)
#define QV_COMPLETE_STEP_(r, data, i, argument) QV_ARGUMENT_STEP_(QV_COMPLETE_OF_, i, argument)
#define QV_COMPLETE_OF_(i, argument) &&(BOOST_PP_TUPLE_SIZE(argument) == 3)

#define QV_ROW_CAT2(a, b) a##b
#define QV_ROW_CAT(a, b) QV_ROW_CAT2(a, b)

// The prototype, the row and its link, the signature check, the entry (which names its
// value arguments for the readers while its body runs), then the head of the body's
// definition, which follows.
#define QV_DECLARE_ENTRY_(macroType, entry, worksheetName, category, topic, needsAll, needsAny, help,  \
                          result, arguments)                                                          \
  QV_WORKSHEET_ENTRY QV_LETTER_TYPE(result) entry(QV_PARAMETERS_(arguments));                         \
  static QV_LETTER_TYPE(result) QV_ROW_CAT(qv_body_, entry)(QV_PARAMETERS_(arguments));               \
  static constexpr auto QV_ROW_CAT(qv_helps_, entry) = ::quorvane::HelpBlock(QV_ARGUMENT_HELPS_(arguments)); \
  static ::quorvane::TFunctionRow QV_ROW_CAT(qv_row_, entry) = {                                      \
      {nullptr, #entry, QV_TYPE_TEXT_(result, arguments), worksheetName, QV_ARGUMENT_NAMES_(arguments), \
       macroType, category, "", 0, help, QV_ROW_CAT(qv_helps_, entry).text},                          \
      topic, needsAll, needsAny};                                                                     \
  static ::quorvane::CFunctionRowLinker QV_ROW_CAT(qv_row_linker_, entry)(QV_ROW_CAT(qv_row_, entry)); \
  QV_CHECK_ENTRY_SIGNATURE(entry, QV_TYPE_TEXT_(result, arguments));                                  \
  static_assert(QV_ARGUMENTS_COMPLETE_(arguments), "every argument of " #entry " is (letter, Name, help)");  \
  QV_WORKSHEET_ENTRY QV_LETTER_TYPE(result) entry(QV_PARAMETERS_(arguments)) {                        \
    const ::quorvane::TArgumentName qv_names[] = {QV_ARGUMENT_NAME_TABLE_(arguments){nullptr, nullptr}}; \
    const ::quorvane::CArgumentNames qv_named(qv_names);                                              \
    return QV_ROW_CAT(qv_body_, entry)(QV_PASS_ARGUMENTS_(arguments));                                \
  }                                                                                                   \
  static QV_LETTER_TYPE(result) QV_ROW_CAT(qv_body_, entry)(QV_PARAMETERS_(arguments))

}  // namespace quorvane
