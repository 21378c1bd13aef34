// A small recursive-descent parser for formula texts: numbers, texts, booleans, error
// literals, array constants, references (A1, $A$1, A1:B2, Sheet!A1, 'My Sheet'!A1:B2,
// '[Book]Sheet'!A1), function calls with omitted arguments, unary minus and the operators
// + - * / ^ & = <> < <= > >=. It recurses only into parentheses, calls and array
// constants, and only kMaxFormulaNesting deep; operators of one precedence form one flat
// chain and signs one node, so neither a long formula nor a run of signs deepens the tree.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <new>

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

// How a formula keeps a node: 32 bytes, whatever its kind.
struct Node {
  Expr::Type kind = Expr::Literal;
  uint8_t literal = Value::Nil;  // Literal: its Value::Kind
  bool flag = false;             // Literal: a boolean's value
  int32_t small = 0;             // Literal: an error's code; Negate: its signs; Call: its
                                 // resolution's slot; ArrayLiteral: its rows
  // The operands: positions first to first + count - 1 of the operand list. A Reference
  // has none: these are its sheet part's place among the texts.
  uint32_t first = 0, count = 0;
  struct Span {
    uint32_t offset, length;
  };
  union {
    double number;  // Literal: a number
    Rect rect;      // Reference
    Span text;      // Literal: a text; Call: its name; Binary: its operators
    int32_t cols;   // ArrayLiteral
  } u{};
};
static_assert(sizeof(Node) == 32, "a formula's node stays small");

// A formula as the parser builds it, before it is packed.
struct FormulaParts {
  std::vector<Node> nodes;
  std::vector<uint32_t> operands;
  std::string texts;
  int32_t calls = 0;
  uint32_t root = 0;

  uint32_t Add(const Node& n) {
    nodes.push_back(n);
    return static_cast<uint32_t>(nodes.size() - 1);
  }
  Node::Span Text(std::string_view s) {
    Node::Span span{static_cast<uint32_t>(texts.size()), static_cast<uint32_t>(s.size())};
    texts.append(s);
    return span;
  }
  void SetOperands(uint32_t node, const std::vector<uint32_t>& list) {
    nodes[node].first = static_cast<uint32_t>(operands.size());
    nodes[node].count = static_cast<uint32_t>(list.size());
    operands.insert(operands.end(), list.begin(), list.end());
  }
  uint32_t Call(std::string_view name, const std::vector<uint32_t>& arguments) {
    Node n;
    n.kind = Expr::Call;
    n.small = calls++;
    n.u.text = Text(name);
    const uint32_t node = Add(n);
    SetOperands(node, arguments);
    return node;
  }
  uint32_t Literal(const Value& v) {
    Node n;
    n.kind = Expr::Literal;
    n.literal = static_cast<uint8_t>(v.kind);
    switch (v.kind) {
      case Value::Number: n.u.number = v.num; break;
      case Value::Text: n.u.text = Text(v.text); break;
      case Value::Bool: n.flag = v.flag; break;
      case Value::Error: n.small = v.err; break;
      default: break;
    }
    return Add(n);
  }
};

}  // namespace

// The nodes, the call resolutions, the operand list and the texts of a formula, in one
// block after this header.
class FormulaStore {
 public:
  static std::shared_ptr<const FormulaStore> Pack(const FormulaParts& parts) {
    const size_t bytes = NodesAt() + parts.nodes.size() * sizeof(Node) + parts.calls * sizeof(CallResolution) +
                         parts.operands.size() * sizeof(uint32_t) + parts.texts.size();
    void* block = ::operator new(bytes);
    auto* store = new (block) FormulaStore(parts);
    return std::shared_ptr<const FormulaStore>(store, [](const FormulaStore* s) {
      s->~FormulaStore();
      ::operator delete(const_cast<FormulaStore*>(s));
    });
  }

  const Node& At(uint32_t i) const { return Nodes()[i]; }
  uint32_t Operand(uint32_t at) const { return Operands()[at]; }
  std::string_view Text(uint32_t offset, uint32_t length) const { return {Texts() + offset, length}; }
  CallResolution& Resolution(int32_t slot) const { return Calls()[slot]; }
  uint32_t Root() const { return root_; }
  uint32_t NodeCount() const { return nodes_; }

 private:
  explicit FormulaStore(const FormulaParts& parts)
      : root_(parts.root),
        nodes_(static_cast<uint32_t>(parts.nodes.size())),
        calls_(static_cast<uint32_t>(parts.calls)),
        operands_(static_cast<uint32_t>(parts.operands.size())) {
    std::uninitialized_copy(parts.nodes.begin(), parts.nodes.end(), Nodes());
    std::uninitialized_value_construct_n(Calls(), calls_);
    std::uninitialized_copy(parts.operands.begin(), parts.operands.end(), Operands());
    std::uninitialized_copy(parts.texts.begin(), parts.texts.end(), Texts());
  }
  static constexpr size_t NodesAt() { return (sizeof(FormulaStore) + 7) / 8 * 8; }
  char* Base() const { return reinterpret_cast<char*>(const_cast<FormulaStore*>(this)); }
  Node* Nodes() const { return reinterpret_cast<Node*>(Base() + NodesAt()); }
  CallResolution* Calls() const { return reinterpret_cast<CallResolution*>(Nodes() + nodes_); }
  uint32_t* Operands() const { return reinterpret_cast<uint32_t*>(Calls() + calls_); }
  char* Texts() const { return reinterpret_cast<char*>(Operands() + operands_); }

  uint32_t root_, nodes_, calls_, operands_;
};

namespace {

class Parser {
 public:
  explicit Parser(const std::string& text) : t_(text) {}

  FormulaParts ParseAll() {
    Skip();
    if (p_ < t_.size() && t_[p_] == '=') ++p_;
    parts_.root = ParseComparison();
    Skip();
    if (p_ != t_.size()) Fail("unexpected '" + CharHere() + "'");
    return std::move(parts_);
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

  // A chain of operators of one precedence, gathered while it is read: its first operand
  // alone is no chain and stands for itself.
  struct Chain {
    std::vector<uint32_t> operands;
    std::string ops;
    void Add(char op, uint32_t operand) {
      ops += op;
      operands.push_back(operand);
    }
  };
  uint32_t Finish(uint32_t first, Chain& chain) {
    if (chain.ops.empty()) return first;
    chain.operands.insert(chain.operands.begin(), first);
    Node n;
    n.kind = Expr::Binary;
    n.u.text = parts_.Text(chain.ops);
    const uint32_t node = parts_.Add(n);
    parts_.SetOperands(node, chain.operands);
    return node;
  }

  uint32_t ParseComparison() {
    const uint32_t l = ParseConcat();
    Chain chain;
    for (;;) {
      Skip();
      char op = 0;
      if (t_.compare(p_, 2, "<=") == 0) { op = 'l'; p_ += 2; }
      else if (t_.compare(p_, 2, ">=") == 0) { op = 'g'; p_ += 2; }
      else if (t_.compare(p_, 2, "<>") == 0) { op = 'n'; p_ += 2; }
      else if (p_ < t_.size() && (t_[p_] == '<' || t_[p_] == '>' || t_[p_] == '=')) op = t_[p_++];
      else return Finish(l, chain);
      chain.Add(op, ParseConcat());
    }
  }
  uint32_t ParseConcat() {
    const uint32_t l = ParseAdditive();
    Chain chain;
    while (Eat('&')) chain.Add('&', ParseAdditive());
    return Finish(l, chain);
  }
  uint32_t ParseAdditive() {
    const uint32_t l = ParseTerm();
    Chain chain;
    for (;;) {
      if (Eat('+')) chain.Add('+', ParseTerm());
      else if (Eat('-')) chain.Add('-', ParseTerm());
      else return Finish(l, chain);
    }
  }
  uint32_t ParseTerm() {
    const uint32_t l = ParseUnary();
    Chain chain;
    for (;;) {
      if (Eat('*')) chain.Add('*', ParseUnary());
      else if (Eat('/')) chain.Add('/', ParseUnary());
      else return Finish(l, chain);
    }
  }
  // Signs before an operand: each '-' negates, '+' does nothing.
  uint32_t ParseUnary() {
    int32_t minus = 0;
    for (;;) {
      if (Eat('-')) ++minus;
      else if (!Eat('+')) break;
    }
    const uint32_t operand = ParsePower();
    if (minus == 0) return operand;
    Node n;
    n.kind = Expr::Negate;
    n.small = minus;
    const uint32_t node = parts_.Add(n);
    parts_.SetOperands(node, {operand});
    return node;
  }
  uint32_t ParsePower() {
    const uint32_t l = ParsePrimary();
    Chain chain;
    while (Eat('^')) chain.Add('^', ParsePrimary());
    return Finish(l, chain);
  }

  uint32_t Literal(const Value& v) { return parts_.Literal(v); }

  // A constant inside an array literal: a number (with sign), a text, a boolean, an error.
  uint32_t ArrayConstant() {
    Skip();
    bool negative = false;
    if (Eat('-')) negative = true;
    else Eat('+');
    Skip();
    const uint32_t e = ParsePrimary();
    Node& n = parts_.nodes[e];
    if (n.kind != Expr::Literal || n.literal == Value::Missing)
      Fail("array constants may hold only numbers, texts, booleans and errors");
    if (negative) {
      if (n.literal != Value::Number) Fail("only a number can take a sign");
      n.u.number = -n.u.number;
    }
    return e;
  }

  uint32_t ParseArray() {
    std::vector<uint32_t> cells;
    int32_t cols = -1, rowCols = 0, rows = 0;
    for (;;) {
      cells.push_back(ArrayConstant());
      ++rowCols;
      if (Eat(',')) continue;
      bool endRow = Eat(';');
      bool endAll = !endRow && Eat('}');
      if (!endRow && !endAll) Fail("expected ',', ';' or '}' in array constant");
      if (cols >= 0 && rowCols != cols) Fail("array constant rows differ in length");
      cols = rowCols;
      rowCols = 0;
      ++rows;
      if (endAll) break;
    }
    Node n;
    n.kind = Expr::ArrayLiteral;
    n.small = rows;
    n.u.cols = cols;
    const uint32_t node = parts_.Add(n);
    parts_.SetOperands(node, cells);
    return node;
  }

  uint32_t ParseReferenceAfterSheet(std::string_view sheet) {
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
    Node n;
    n.kind = Expr::Reference;
    const Node::Span name = parts_.Text(sheet);
    n.first = name.offset;
    n.count = name.length;
    n.u.rect = {std::min(r0, r1), std::max(r0, r1), std::min(c0, c1), std::max(c0, c1)};
    return parts_.Add(n);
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

  uint32_t ParsePrimary() {
    Skip();
    if (p_ >= t_.size()) Fail("unexpected end of formula");
    char c = t_[p_];
    if (c == '(') {
      Nest nest(*this);
      ++p_;
      const uint32_t e = ParseComparison();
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
        std::vector<uint32_t> arguments;
        Skip();
        if (!Eat(')')) {
          for (;;) {
            Skip();
            if (p_ < t_.size() && (t_[p_] == ',' || t_[p_] == ')')) {
              arguments.push_back(Literal(Value::Miss()));
            } else {
              arguments.push_back(ParseComparison());
            }
            if (Eat(',')) continue;
            if (Eat(')')) break;
            Fail("expected ',' or ')' in the arguments of " + Printable(name));
          }
        }
        return parts_.Call(name, arguments);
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
  FormulaParts parts_;
};

}  // namespace

bool ParseCellName(const std::string& text, int32_t& row, int32_t& col) {
  size_t pos = 0;
  return ReadCell(text, pos, row, col) && pos == text.size();
}

Formula ParseFormula(const std::string& text) {
  Formula f;
  f.store_ = FormulaStore::Pack(Parser(text).ParseAll());
  return f;
}

Formula CallFormula(const std::string& name, const std::vector<Value>& arguments) {
  FormulaParts parts;
  std::vector<uint32_t> literals;
  for (const Value& a : arguments) {
    if (a.kind == Value::Array || a.kind == Value::Ref)
      throw std::invalid_argument("a call's constant arguments hold no arrays or references");
    literals.push_back(parts.Literal(a));
  }
  parts.root = parts.Call(name, literals);
  Formula f;
  f.store_ = FormulaStore::Pack(parts);
  return f;
}

Expr Formula::Root() const { return Expr(store_.get(), store_ ? store_->Root() : 0); }
size_t Formula::NodeCount() const { return store_ ? store_->NodeCount() : 0; }
Expr Formula::Node(size_t i) const { return Expr(store_.get(), static_cast<uint32_t>(i)); }

Expr::Type Expr::Kind() const { return store_->At(node_).kind; }
size_t Expr::ArgCount() const {
  const qvhost::Node& n = store_->At(node_);
  return n.kind == Reference || n.kind == Literal ? 0 : n.count;
}
Expr Expr::Arg(size_t i) const { return Expr(store_, store_->Operand(store_->At(node_).first + static_cast<uint32_t>(i))); }
Value::Kind Expr::LiteralKind() const { return static_cast<Value::Kind>(store_->At(node_).literal); }
Value Expr::LiteralValue() const {
  const qvhost::Node& n = store_->At(node_);
  switch (n.literal) {
    case Value::Number: return Value::Num(n.u.number);
    case Value::Text: return Value::Str(std::string(store_->Text(n.u.text.offset, n.u.text.length)));
    case Value::Bool: return Value::Boolean(n.flag);
    case Value::Error: return Value::Err(n.small);
    case Value::Missing: return Value::Miss();
    default: return Value();
  }
}
std::string_view Expr::SheetName() const {
  const qvhost::Node& n = store_->At(node_);
  return store_->Text(n.first, n.count);
}
Rect Expr::Cells() const { return store_->At(node_).u.rect; }
std::string_view Expr::Name() const {
  const qvhost::Node& n = store_->At(node_);
  return store_->Text(n.u.text.offset, n.u.text.length);
}
CallResolution& Expr::Resolution() const { return store_->Resolution(store_->At(node_).small); }
std::string_view Expr::Ops() const {
  const qvhost::Node& n = store_->At(node_);
  return store_->Text(n.u.text.offset, n.u.text.length);
}
int32_t Expr::Negations() const { return store_->At(node_).small; }
int32_t Expr::Rows() const { return store_->At(node_).small; }
int32_t Expr::Cols() const { return store_->At(node_).u.cols; }

}  // namespace qvhost
