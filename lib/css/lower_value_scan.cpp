#include "lib/css/lower_value_scan.h"

namespace vantle::css {

namespace {

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool is_name_start(char c) {
  return is_name_char(c) && !(c >= '0' && c <= '9');
}

// Walks a value token by token: strings, comments and escapes are stepped over whole, so that their
// contents never count as names, parentheses or commas.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool done() const { return at_ >= text_.size(); }
  std::size_t at() const { return at_; }
  char peek() const { return text_[at_]; }

  // Steps over one string, comment or escape at the current position; false when there is none.
  bool skip_opaque() {
    char c = text_[at_];
    if (c == '"' || c == '\'') {
      for (++at_; at_ < text_.size() && text_[at_] != c; ++at_) {
        if (text_[at_] == '\\') ++at_;
      }
      if (at_ < text_.size()) ++at_;
      return true;
    }
    if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '*') {
      std::size_t close = text_.find("*/", at_ + 2);
      at_ = close == std::string_view::npos ? text_.size() : close + 2;
      return true;
    }
    if (c == '\\') {
      at_ = std::min(text_.size(), at_ + 2);
      return true;
    }
    if (c == '#') {  // a hash (#fff, #id): never a name of its own
      for (++at_; at_ < text_.size() && is_name_char(text_[at_]);) ++at_;
      return true;
    }
    return false;
  }

  // Steps over a number with its unit ("800ms", "-.5em", "1e3%"); false when none starts here.
  bool skip_number() {
    auto digit = [&](std::size_t i) { return i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; };
    std::size_t i = at_;
    if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) ++i;
    if (!digit(i) && !(i < text_.size() && text_[i] == '.' && digit(i + 1))) return false;
    while (digit(i) || (i < text_.size() && text_[i] == '.')) ++i;
    if (i + 1 < text_.size() && (text_[i] == 'e' || text_[i] == 'E') && digit(i + 1)) {
      for (++i; digit(i);) ++i;
    }
    while (i < text_.size() && (is_name_char(text_[i]) || text_[i] == '%')) ++i;
    at_ = i;
    return true;
  }

  // Reads a name (identifier or function name) starting here, or returns an empty view.
  std::string_view read_name() {
    std::size_t start = at_;
    if (text_[at_] == '-' && at_ + 1 < text_.size() && text_[at_ + 1] == '-') at_ += 2;
    while (at_ < text_.size() && (is_name_char(text_[at_]) || text_[at_] == '\\')) {
      at_ += text_[at_] == '\\' ? 2 : 1;
    }
    at_ = std::min(at_, text_.size());
    return text_.substr(start, at_ - start);
  }

  void advance() { ++at_; }

  // From just after an opening parenthesis, moves past its closing one (or to the end).
  void skip_block() {
    int depth = 1;
    while (!done() && depth > 0) {
      if (skip_opaque()) continue;
      if (peek() == '(') ++depth;
      if (peek() == ')') --depth;
      ++at_;
    }
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// Whether one of `names` stands right before a "(" somewhere in `value`: without that, no call of them
// can be found, and the full scan is spared (most values call none).
bool may_call(std::string_view value, std::initializer_list<std::string_view> names) {
  for (std::size_t open = value.find('('); open != std::string_view::npos; open = value.find('(', open + 1)) {
    for (std::string_view name : names) {
      if (open >= name.size() && equals_ascii_ci(value.substr(open - name.size(), name.size()), name))
        return true;
    }
  }
  return false;
}

bool names_contain(std::initializer_list<std::string_view> names, std::string_view name) {
  for (std::string_view n : names) {
    if (equals_ascii_ci(n, name)) return true;
  }
  return false;
}

bool is_css_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

std::string_view trim_css_space(std::string_view text) {
  while (!text.empty() && is_css_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_css_space(text.back())) text.remove_suffix(1);
  return text;
}

bool equals_ascii_ci(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

bool is_css_wide_keyword(std::string_view value) {
  value = trim_css_space(value);
  for (std::string_view keyword : {"inherit", "initial", "unset", "revert", "revert-layer"}) {
    if (equals_ascii_ci(value, keyword)) return true;
  }
  return false;
}

std::vector<FunctionSpan> find_functions(std::string_view value,
                                         std::initializer_list<std::string_view> names) {
  std::vector<FunctionSpan> found;
  if (!may_call(value, names)) return found;
  Scanner scan(value);
  while (!scan.done()) {
    if (scan.skip_opaque() || scan.skip_number()) continue;
    if (!is_name_start(scan.peek())) {
      scan.advance();
      continue;
    }
    std::size_t start = scan.at();
    std::string_view name = scan.read_name();
    if (name.empty()) {
      scan.advance();
      continue;
    }
    if (scan.done() || scan.peek() != '(') continue;
    scan.advance();
    std::size_t args_start = scan.at();
    bool wanted = names_contain(names, name);
    if (!wanted && !equals_ascii_ci(name, "url")) continue;  // look inside other calls
    scan.skip_block();
    if (wanted) found.push_back({name, start, args_start, scan.at()});
  }
  return found;
}

std::vector<std::string_view> top_level_identifiers(std::string_view value) {
  std::vector<std::string_view> found;
  Scanner scan(value);
  while (!scan.done()) {
    if (scan.skip_opaque() || scan.skip_number()) continue;
    if (scan.peek() == '(') {
      scan.advance();
      scan.skip_block();
      continue;
    }
    if (!is_name_start(scan.peek())) {
      scan.advance();
      continue;
    }
    std::string_view name = scan.read_name();
    if (name.empty()) {
      scan.advance();
      continue;
    }
    if (!scan.done() && scan.peek() == '(') continue;  // a function: its block is skipped next
    found.push_back(name);
  }
  return found;
}

std::vector<std::string_view> split_top_level_commas(std::string_view text) {
  std::vector<std::string_view> pieces;
  Scanner scan(text);
  std::size_t piece_start = 0;
  while (!scan.done()) {
    if (scan.skip_opaque()) continue;
    if (scan.peek() == '(') {
      scan.advance();
      scan.skip_block();
      continue;
    }
    if (scan.peek() == ',') {
      pieces.push_back(trim_css_space(text.substr(piece_start, scan.at() - piece_start)));
      piece_start = scan.at() + 1;
    }
    scan.advance();
  }
  pieces.push_back(trim_css_space(text.substr(piece_start)));
  return pieces;
}

std::vector<std::string_view> split_top_level_spaces(std::string_view text) {
  std::vector<std::string_view> pieces;
  Scanner scan(text);
  std::size_t piece_start = 0;
  auto close_piece = [&](std::size_t end) {
    if (end > piece_start) pieces.push_back(text.substr(piece_start, end - piece_start));
  };
  while (!scan.done()) {
    if (scan.skip_opaque()) continue;
    char c = scan.peek();
    scan.advance();
    if (c == '(') {
      scan.skip_block();
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
      close_piece(scan.at() - 1);
      piece_start = scan.at();
    }
  }
  close_piece(text.size());
  return pieces;
}

bool has_substitution(std::string_view value) {
  return !find_functions(value, {"var", "env", "attr"}).empty();
}

}  // namespace vantle::css
