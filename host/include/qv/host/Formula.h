// Formula texts parsed once into a tree that the host evaluates as often as needed.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "qv/host/Value.h"

namespace qvhost {

struct RegisteredFunction;
class FormulaStore;

// Which registered function or built-in a call names, as the host that evaluates it last
// found it (found again when the host's function list has changed).
struct CallResolution {
  const void* host = nullptr;
  uint64_t generation = 0;
  const RegisteredFunction* function = nullptr;
  int builtin = -1;
};

// One node of a parsed formula: a view into the formula's storage, valid while the
// formula (or a copy of it) lives. A formula keeps its nodes in one array and its texts
// in one block, so that a workbook of many formulas holds little beside them.
class Expr {
 public:
  enum Type : uint8_t { Literal, Reference, Call, Negate, Binary, ArrayLiteral };
  Type Kind() const;
  // The operands of a Binary chain or a Negate, a Call's arguments, an array's cells
  // (row by row).
  size_t ArgCount() const;
  Expr Arg(size_t i) const;
  // Literal: the constant (Missing for an omitted argument).
  Value LiteralValue() const;
  Value::Kind LiteralKind() const;
  // Reference: the sheet part as written ("" for the formula's own sheet) and the cells.
  std::string_view SheetName() const;
  Rect Cells() const;
  // Call: the function name as written, and where the host keeps what it names.
  std::string_view Name() const;
  CallResolution& Resolution() const;
  // Binary: a chain of operators of one precedence, folded from the left: Ops()[i] stands
  // between Arg(i) and Arg(i + 1); + - * / ^ &  and  = < > (comparisons) l(<=) g(>=)
  // n(<>). A chain keeps a long formula (1+1+...+1) one level deep.
  std::string_view Ops() const;
  // Negate: how many minus signs stand before the operand.
  int32_t Negations() const;
  // ArrayLiteral: its size.
  int32_t Rows() const;
  int32_t Cols() const;

 private:
  friend class Formula;
  friend class FormulaStore;
  Expr(const FormulaStore* store, uint32_t node) : store_(store), node_(node) {}
  const FormulaStore* store_;
  uint32_t node_;
};

class FormulaError : public std::runtime_error {
 public:
  FormulaError(size_t position, const std::string& message)
      : std::runtime_error(message), position_(position) {}
  size_t Position() const { return position_; }

 private:
  size_t position_;
};

class Formula {
 public:
  Formula() = default;
  Expr Root() const;
  // Every node, in no particular order (each once): what a walk over all of them needs.
  size_t NodeCount() const;
  Expr Node(size_t i) const;

 private:
  friend Formula ParseFormula(const std::string& text);
  friend Formula CallFormula(const std::string& name, const std::vector<Value>& arguments);
  std::shared_ptr<const FormulaStore> store_;
};

// Parentheses, function calls and array constants nest at most this deep in a formula;
// deeper nesting is a FormulaError, never an exhausted stack.
inline constexpr int kMaxFormulaNesting = 64;

// Parses a formula (a leading '=' is allowed). Throws FormulaError.
Formula ParseFormula(const std::string& text);
// A call of the named function on constant arguments (numbers, texts, booleans, errors,
// empty and omitted values), as a macro dialog makes one. Throws std::invalid_argument
// for an array or a reference among them.
Formula CallFormula(const std::string& name, const std::vector<Value>& arguments);

// A sheet's size: rows 1 to 1048576, columns A to XFD.
inline constexpr int32_t kSheetRows = 1048576;
inline constexpr int32_t kSheetCols = 16384;

// Column letters of a 0-based column ("A", "AA"), and a cell's A1 address.
std::string ColumnName(int32_t col);
std::string CellName(int32_t row, int32_t col);
// Parses "A1", "$B$2"; false when the text is no cell address.
bool ParseCellName(const std::string& text, int32_t& row, int32_t& col);

}  // namespace qvhost
