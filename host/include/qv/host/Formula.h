// Formula texts parsed once into a tree that the host evaluates as often as needed.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "qv/host/Value.h"

namespace qvhost {

struct RegisteredFunction;

struct Expr {
  enum Kind { Literal, Reference, Call, Negate, Binary, ArrayLiteral };
  Kind kind = Literal;
  Value literal;              // Literal (Missing for an omitted argument)
  std::string sheetName;      // Reference: "" for the formula's own sheet
  Rect rect;                  // Reference
  std::string name;           // Call: the function name as written
  // Binary: a chain of operators of one precedence, folded from the left: ops[i] stands
  // between args[i] and args[i + 1]; + - * / ^ &  and  = < > (comparisons) l(<=) g(>=)
  // n(<>). A chain keeps a long formula (1+1+...+1) one level deep.
  std::string ops;
  int32_t negations = 0;      // Negate: how many minus signs stand before the operand
  std::vector<std::unique_ptr<Expr>> args;  // Call arguments, operands, array cells
  int32_t rows = 0, cols = 0;               // ArrayLiteral
  // Resolved on first call by the host that evaluates it.
  mutable const void* resolvedBy = nullptr;
  mutable uint64_t generation = 0;
  mutable const RegisteredFunction* function = nullptr;
  mutable int builtin = -1;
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
  const Expr* Root() const { return root_.get(); }
  const std::string& Text() const { return text_; }

 private:
  friend Formula ParseFormula(const std::string& text);
  std::shared_ptr<Expr> root_;
  std::string text_;
};

// Parentheses, function calls and array constants nest at most this deep in a formula;
// deeper nesting is a FormulaError, never an exhausted stack.
inline constexpr int kMaxFormulaNesting = 64;

// Parses a formula (a leading '=' is allowed). Throws FormulaError.
Formula ParseFormula(const std::string& text);

// A sheet's size: rows 1 to 1048576, columns A to XFD.
inline constexpr int32_t kSheetRows = 1048576;
inline constexpr int32_t kSheetCols = 16384;

// Column letters of a 0-based column ("A", "AA"), and a cell's A1 address.
std::string ColumnName(int32_t col);
std::string CellName(int32_t row, int32_t col);
// Parses "A1", "$B$2"; false when the text is no cell address.
bool ParseCellName(const std::string& text, int32_t& row, int32_t& col);

}  // namespace qvhost
