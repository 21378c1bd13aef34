// A small recursive-descent parser for formula texts: numbers, texts, booleans, error
// literals, array constants, references (A1, $A$1, A1:B2, Sheet!A1, 'My Sheet'!A1:B2,
// '[Book]Sheet'!A1), function calls with omitted arguments, unary minus and the operators
// + - * / ^ & = <> < <= > >=. It recurses only into parentheses, calls and array
// constants, and only kMaxFormulaNesting deep; operators of one precedence form one flat
// chain and signs one node, so neither a long formula nor a run of signs deepens the tree.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "qv/host/Formula.h"
#include "qv/xl/XlCall.h"

namespace qvhost {

std::string ColumnName(int32_t col) {
  std::string s;
  for (int64_t c = static_cast<int64_t>(col) + 1; c > 0; c = (c - 1) / 26)
    s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
  return s;
}

std::string CellName(int32_t row, int32_t col) { return ColumnName(col) + std::to_string(row + 1); }

namespace {

// Reads [$]LETTERS[$]DIGITS at text[pos]; advances pos on success.
bool ReadCell(const std::string& t, size_t& pos, int32_t& row, int32_t& col) {
  size_t p = pos;
  if (p < t.size() && t[p] == '$') ++p;
  size_t letters = p;
  int64_t c = 0;
  while (p < t.size() && std::isalpha(static_cast<unsigned char>(t[p])) && p - letters < 3) {
    c = c * 26 + (std::toupper(static_cast<unsigned char>(t[p])) - 'A' + 1);
    ++p;
  }
  if (p == letters) return false;
  if (p < t.size() && std::isalpha(static_cast<unsigned char>(t[p]))) return false;
  if (p < t.size() && t[p] == '$') ++p;
  size_t digits = p;
  int64_t r = 0;
  while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p])) && p - digits < 8) {
    r = r * 10 + (t[p] - '0');
    ++p;
  }
  if (p == digits || r < 1 || r > kSheetRows || c > kSheetCols) return false;
  if (p < t.size() && (std::isalnum(static_cast<unsigned char>(t[p])) || t[p] == '_' || t[p] == '.' || t[p] == '('))
    return false;
  row = static_cast<int32_t>(r - 1);
  col = static_cast<int32_t>(c - 1);
  pos = p;
  return true;
}

class Parser {
 public:
  explicit Parser(const std::string& text) : t_(text) {}

  std::unique_ptr<Expr> ParseAll() {
    Skip();
    if (p_ < t_.size() && t_[p_] == '=') ++p_;
    auto e = ParseComparison();
    Skip();
    if (p_ != t_.size()) Fail("unexpected '" + CharHere() + "'");
    return e;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    throw FormulaError(p_, "formula error at column " + std::to_string(p_ + 1) + ": " + what);
  }
  // The character at the position as a message quotes it (a whole UTF-8 character, or one
  // byte that is none).
  std::string CharHere() const {
    return Printable(t_.substr(p_, std::max<size_t>(Utf8CharLength(t_, p_), 1)));
  }
  void Skip() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t')) ++p_;
  }
  bool Eat(char c) {
    Skip();
    if (p_ < t_.size() && t_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  // One more level of parentheses, call or array constant, for as long as it lives.
  class Nest {
   public:
    explicit Nest(Parser& p) : p_(p) {
      if (++p_.depth_ > kMaxFormulaNesting)
        p_.Fail("parentheses, function calls and array constants nest more than " +
                std::to_string(kMaxFormulaNesting) + " deep");
    }
    ~Nest() { --p_.depth_; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;

   private:
    Parser& p_;
  };

  // Adds "op r" to the chain that l is, or starts one when l is only its first operand.
  static void Chain(std::unique_ptr<Expr>& l, bool& chained, char op, std::unique_ptr<Expr> r) {
    if (!chained) {
      auto e = std::make_unique<Expr>();
      e->kind = Expr::Binary;
      e->args.push_back(std::move(l));
      l = std::move(e);
      chained = true;
    }
    l->ops += op;
    l->args.push_back(std::move(r));
  }

  std::unique_ptr<Expr> ParseComparison() {
    auto l = ParseConcat();
    bool chained = false;
    for (;;) {
      Skip();
      char op = 0;
      if (t_.compare(p_, 2, "<=") == 0) { op = 'l'; p_ += 2; }
      else if (t_.compare(p_, 2, ">=") == 0) { op = 'g'; p_ += 2; }
      else if (t_.compare(p_, 2, "<>") == 0) { op = 'n'; p_ += 2; }
      else if (p_ < t_.size() && (t_[p_] == '<' || t_[p_] == '>' || t_[p_] == '=')) op = t_[p_++];
      else return l;
      Chain(l, chained, op, ParseConcat());
    }
  }
  std::unique_ptr<Expr> ParseConcat() {
    auto l = ParseAdditive();
    bool chained = false;
    while (Eat('&')) Chain(l, chained, '&', ParseAdditive());
    return l;
  }
  std::unique_ptr<Expr> ParseAdditive() {
    auto l = ParseTerm();
    bool chained = false;
    for (;;) {
      if (Eat('+')) Chain(l, chained, '+', ParseTerm());
      else if (Eat('-')) Chain(l, chained, '-', ParseTerm());
      else return l;
    }
  }
  std::unique_ptr<Expr> ParseTerm() {
    auto l = ParseUnary();
    bool chained = false;
    for (;;) {
      if (Eat('*')) Chain(l, chained, '*', ParseUnary());
      else if (Eat('/')) Chain(l, chained, '/', ParseUnary());
      else return l;
    }
  }
  // Signs before an operand: each '-' negates, '+' does nothing.
  std::unique_ptr<Expr> ParseUnary() {
    int32_t minus = 0;
    for (;;) {
      if (Eat('-')) ++minus;
      else if (!Eat('+')) break;
    }
    auto operand = ParsePower();
    if (minus == 0) return operand;
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Negate;
    e->negations = minus;
    e->args.push_back(std::move(operand));
    return e;
  }
  std::unique_ptr<Expr> ParsePower() {
    auto l = ParsePrimary();
    bool chained = false;
    while (Eat('^')) Chain(l, chained, '^', ParsePrimary());
    return l;
  }

  std::unique_ptr<Expr> Literal(Value v) {
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Literal;
    e->literal = std::move(v);
    return e;
  }

  // A constant inside an array literal: a number (with sign), a text, a boolean, an error.
  std::unique_ptr<Expr> ArrayConstant() {
    Skip();
    bool negative = false;
    if (Eat('-')) negative = true;
    else Eat('+');
    Skip();
    auto e = ParsePrimary();
    if (e->kind != Expr::Literal || e->literal.kind == Value::Missing)
      Fail("array constants may hold only numbers, texts, booleans and errors");
    if (negative) {
      if (e->literal.kind != Value::Number) Fail("only a number can take a sign");
      e->literal.num = -e->literal.num;
    }
    return e;
  }

  std::unique_ptr<Expr> ParseArray() {
    auto e = std::make_unique<Expr>();
    e->kind = Expr::ArrayLiteral;
    int32_t cols = -1, rowCols = 0;
    for (;;) {
      e->args.push_back(ArrayConstant());
      ++rowCols;
      if (Eat(',')) continue;
      bool endRow = Eat(';');
      bool endAll = !endRow && Eat('}');
      if (!endRow && !endAll) Fail("expected ',', ';' or '}' in array constant");
      if (cols >= 0 && rowCols != cols) Fail("array constant rows differ in length");
      cols = rowCols;
      rowCols = 0;
      ++e->rows;
      if (endAll) break;
    }
    e->cols = cols;
    return e;
  }

  std::unique_ptr<Expr> ParseReferenceAfterSheet(const std::string& sheet) {
    int32_t r0, c0, r1, c1;
    if (!ReadCell(t_, p_, r0, c0)) Fail("expected a cell address after '!'");
    r1 = r0;
    c1 = c0;
    size_t save = p_;
    if (p_ < t_.size() && t_[p_] == ':') {
      ++p_;
      if (!ReadCell(t_, p_, r1, c1)) {
        p_ = save;
        Fail("expected a cell address after ':'");
      }
    }
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Reference;
    e->sheetName = sheet;
    e->rect = {std::min(r0, r1), std::max(r0, r1), std::min(c0, c1), std::max(c0, c1)};
    return e;
  }

  // Texts and quoted sheet names alike: from the opening quote at p_ to its closing one,
  // a doubled quote standing for one; p_ ends past the closing quote.
  std::string ReadQuoted(char quote, const char* unterminated) {
    ++p_;
    std::string s;
    for (;;) {
      if (p_ >= t_.size()) Fail(unterminated);
      if (t_[p_] == quote) {
        if (p_ + 1 < t_.size() && t_[p_ + 1] == quote) {
          s += quote;
          p_ += 2;
          continue;
        }
        ++p_;
        return s;
      }
      s += t_[p_++];
    }
  }

  std::unique_ptr<Expr> ParsePrimary() {
    Skip();
    if (p_ >= t_.size()) Fail("unexpected end of formula");
    char c = t_[p_];
    if (c == '(') {
      Nest nest(*this);
      ++p_;
      auto e = ParseComparison();
      if (!Eat(')')) Fail("expected ')'");
      return e;
    }
    if (c == '{') {
      Nest nest(*this);
      ++p_;
      return ParseArray();
    }
    if (c == '"') {
      return Literal(Value::Str(ReadQuoted('"', "unterminated text")));
    }
    if (c == '#') {
      static const std::pair<const char*, int32_t> errors[] = {
          {"#NULL!", xlerrNull}, {"#DIV/0!", xlerrDiv0}, {"#VALUE!", xlerrValue}, {"#REF!", xlerrRef},
          {"#NAME?", xlerrName}, {"#NUM!", xlerrNum},    {"#N/A", xlerrNA}};
      for (const auto& [text, code] : errors) {
        size_t n = std::char_traits<char>::length(text);
        if (t_.compare(p_, n, text) == 0) {
          p_ += n;
          return Literal(Value::Err(code));
        }
      }
      Fail("unknown error literal");
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      const char* start = t_.c_str() + p_;
      char* stop = nullptr;
      double v = std::strtod(start, &stop);
      if (stop == start) Fail("bad number");
      p_ += static_cast<size_t>(stop - start);
      return Literal(Value::Num(v));
    }
    if (c == '\'') {
      const std::string sheet = ReadQuoted('\'', "unterminated sheet name");
      if (p_ >= t_.size() || t_[p_] != '!') Fail("expected '!' after a quoted sheet name");
      ++p_;
      return ParseReferenceAfterSheet(sheet);
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '[') {
      // A cell reference first, when the text reads as one.
      size_t save = p_;
      if (c != '[') {
        int32_t r, col;
        size_t q = p_;
        if (ReadCell(t_, q, r, col) && (q >= t_.size() || t_[q] != '!')) {
          return ParseReferenceAfterSheet("");
        }
        p_ = save;
      }
      std::string name;
      if (c == '[') {  // [Book]Sheet!A1
        size_t close = t_.find(']', p_);
        if (close == std::string::npos) Fail("expected ']'");
        name = t_.substr(p_, close - p_ + 1);
        p_ = close + 1;
      }
      while (p_ < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[p_])) || t_[p_] == '_' || t_[p_] == '.'))
        name += t_[p_++];
      if (name.empty()) Fail("expected a name");
      if (p_ < t_.size() && t_[p_] == '!') {
        ++p_;
        return ParseReferenceAfterSheet(name);
      }
      Skip();
      if (p_ < t_.size() && t_[p_] == '(') {
        Nest nest(*this);
        ++p_;
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Call;
        e->name = name;
        Skip();
        if (Eat(')')) return e;
        for (;;) {
          Skip();
          if (p_ < t_.size() && (t_[p_] == ',' || t_[p_] == ')')) {
            e->args.push_back(Literal(Value::Miss()));
          } else {
            e->args.push_back(ParseComparison());
          }
          if (Eat(',')) continue;
          if (Eat(')')) break;
          Fail("expected ',' or ')' in the arguments of " + Printable(name));
        }
        return e;
      }
      std::string upper;
      for (char ch : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (upper == "TRUE") return Literal(Value::Boolean(true));
      if (upper == "FALSE") return Literal(Value::Boolean(false));
      p_ = save;
      Fail("unknown name '" + Printable(name) + "'");
    }
    Fail("unexpected '" + CharHere() + "'");
  }

  const std::string& t_;
  size_t p_ = 0;
  int depth_ = 0;
};

}  // namespace

bool ParseCellName(const std::string& text, int32_t& row, int32_t& col) {
  size_t pos = 0;
  return ReadCell(text, pos, row, col) && pos == text.size();
}

Formula ParseFormula(const std::string& text) {
  Formula f;
  f.text_ = text;
  Parser parser(text);
  f.root_ = std::shared_ptr<Expr>(parser.ParseAll().release());
  return f;
}

}  // namespace qvhost
