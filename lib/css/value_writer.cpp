#include "lib/css/value_writer.h"

#include <charconv>
#include <cmath>

#include "lib/css/serialize.h"

namespace vantle::css {
namespace {

bool is_delim(const Value& token, char c) {
  return token.kind == ValueKind::Delim && token.text[0] == c;
}

// A unit that starts like an exponent ("e3") gets its "e" escaped, so that it does not read back as one.
void serialize_unit(std::string_view unit, std::string& out) {
  auto digit = [&](std::size_t i) { return i < unit.size() && unit[i] >= '0' && unit[i] <= '9'; };
  bool exponent_like = !unit.empty() && (unit[0] == 'e' || unit[0] == 'E') &&
                       (digit(1) || (unit.size() > 1 && (unit[1] == '+' || unit[1] == '-') && digit(2)));
  if (!exponent_like) return serialize_identifier(unit, out);
  out += unit[0] == 'e' ? "\\65 " : "\\45 ";
  serialize_name(unit.substr(1), out);
}

// Integers exactly as written (a single-precision value would round 2147483647); others in the
// number form.
void write_number(const Value& token, std::string& out) {
  if (!token.is_integer) return serialize_number(token.number, false, token.has_sign, out);
  if (token.has_sign && !std::signbit(token.number))
    out += '+';
  else if (token.int_value == 0 && std::signbit(token.number))
    out += '-';  // "-0"
  char buffer[12];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, token.int_value).ptr);
}

// Whether `text` ends in a backslash that escapes nothing (a bad URL cut off by the end of the input):
// backslashes pair up into escapes of each other.
bool ends_in_lone_backslash(std::string_view text) {
  std::size_t backslashes = 0;
  while (backslashes < text.size() && text[text.size() - 1 - backslashes] == '\\') ++backslashes;
  return backslashes % 2 == 1;
}

const ScopedToken* find(std::span<const ScopedToken> scoped, const Value& token) {
  for (const ScopedToken& entry : scoped)
    if (entry.token == &token) return &entry;
  return nullptr;
}

}  // namespace

ValueWriter::Edge ValueWriter::start_edge(const Value& token) {
  switch (token.kind) {
    case ValueKind::Ident:
      return Edge::Ident;
    case ValueKind::Function:
      return Edge::Function;
    case ValueKind::Url:
    case ValueKind::BadUrl:
      return Edge::Url;
    case ValueKind::Number:
      return Edge::Number;
    case ValueKind::Percentage:
      return Edge::Percentage;
    case ValueKind::Dimension:
      return Edge::Dimension;
    case ValueKind::Cdc:
      return Edge::Cdc;
    case ValueKind::ParenBlock:
      return Edge::OpenParen;
    case ValueKind::AtKeyword:
      return Edge::AtKeyword;
    case ValueKind::Hash:
      return Edge::Hash;
    case ValueKind::Delim:
      switch (token.text[0]) {
        case '-':
          return Edge::Minus;
        case '#':
          return Edge::HashDelim;
        case '@':
          return Edge::AtDelim;
        case '.':
          return Edge::Dot;
        case '+':
          return Edge::Plus;
        case '/':
          return Edge::Slash;
        case '*':
          return Edge::Star;
        case '%':
          return Edge::PercentDelim;
        default:
          return Edge::Other;
      }
    default:
      return Edge::Other;
  }
}

// The pairs that CSS Syntax lists as needing a separator when serialised next to each other.
bool ValueWriter::needs_space(Edge before, Edge after) {
  auto ident_like = [&] { return after == Edge::Ident || after == Edge::Function || after == Edge::Url; };
  auto numeric = [&] {
    return after == Edge::Number || after == Edge::Percentage || after == Edge::Dimension;
  };
  switch (before) {
    case Edge::Ident:
      return ident_like() || after == Edge::Minus || numeric() || after == Edge::Cdc ||
             after == Edge::OpenParen;
    case Edge::AtKeyword:
    case Edge::Hash:
    case Edge::Dimension:
    case Edge::HashDelim:
      return ident_like() || after == Edge::Minus || numeric() || after == Edge::Cdc;
    case Edge::Minus:
      return ident_like() || numeric();
    case Edge::Number:
      return ident_like() || numeric() || after == Edge::PercentDelim;
    case Edge::AtDelim:
      return ident_like() || after == Edge::Minus;
    case Edge::Dot:
    case Edge::Plus:
      return numeric();
    case Edge::Slash:
      return after == Edge::Star;
    default:
      return false;
  }
}

void ValueWriter::begin(Edge edge) {
  if (needs_space(last_, edge)) out_ += ' ';
}

// A fraction such as 0.5 right after a name is written ".5" with no space: "--0" ".05rem" read back as
// those two tokens, where a space would add a white-space token that was not there.
bool ValueWriter::write_fraction_unspaced(const Value& token, Edge edge) {
  bool after_name = last_ == Edge::Ident || last_ == Edge::AtKeyword || last_ == Edge::Hash ||
                    last_ == Edge::HashDelim || last_ == Edge::Dimension;
  bool numeric = edge == Edge::Number || edge == Edge::Percentage || edge == Edge::Dimension;
  if (!after_name || !numeric || token.is_integer || token.has_sign) return false;
  std::string number;
  write_number(token, number);
  if (!number.starts_with("0.")) return false;
  out_.append(number, 1);
  if (token.kind == ValueKind::Percentage) out_ += '%';
  if (token.kind == ValueKind::Dimension) serialize_unit(token.text, out_);
  last_ = edge;
  return true;
}

void ValueWriter::write(std::span<const Value> tokens, std::span<const ScopedToken> scoped) {
  for (const Value& token : tokens) write_token(token, scoped);
}

void ValueWriter::write_ident(std::string_view ident) {
  begin(Edge::Ident);
  serialize_identifier(ident, out_);
  last_ = Edge::Ident;
}

void ValueWriter::write_scoped_name(std::string_view local) {
  if (!scoper_) return write_ident(local);
  write_ident(scoper_->generated(local));
}

// Each area name of a grid-template-areas string gets its generated name; "." cells stay.
void ValueWriter::write_area_string(const Value& token) {
  std::string text;
  std::string_view rest = token.text;
  auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
  while (!rest.empty()) {
    while (!rest.empty() && is_space(rest.front())) rest.remove_prefix(1);
    std::size_t length = 0;
    while (length < rest.size() && !is_space(rest[length])) ++length;
    if (length == 0) break;
    std::string_view cell = rest.substr(0, length);
    rest.remove_prefix(length);
    if (!text.empty()) text += ' ';
    if (cell.find_first_not_of('.') == std::string_view::npos || !scoper_)
      text += cell;
    else
      text += scoper_->generated(cell);
  }
  begin(Edge::Other);
  serialize_string(text, out_);
  last_ = Edge::Other;
}

void ValueWriter::write_token(const Value& token, std::span<const ScopedToken> scoped) {
  if (!scoped.empty()) {
    if (const ScopedToken* entry = find(scoped, token)) {
      if (entry->as == ScopeAs::AreaStrings) return write_area_string(token);
      return write_scoped_name(token.text);
    }
  }
  Edge edge = start_edge(token);
  switch (token.kind) {
    case ValueKind::Whitespace:
      if (last_ != Edge::None) out_ += ' ';
      last_ = Edge::None;
      return;
    case ValueKind::Ident:
      return write_ident(token.text);
    case ValueKind::Function:
    case ValueKind::ParenBlock:
    case ValueKind::SquareBlock:
    case ValueKind::CurlyBlock: {
      begin(edge);
      char close = ')';
      if (token.kind == ValueKind::Function) {
        serialize_identifier(token.text, out_);
        out_ += '(';
      } else if (token.kind == ValueKind::ParenBlock) {
        out_ += '(';
      } else if (token.kind == ValueKind::SquareBlock) {
        out_ += '[';
        close = ']';
      } else {
        out_ += '{';
        close = '}';
      }
      last_ = Edge::None;
      write(token.children, scoped);
      out_ += close;
      last_ = Edge::Other;
      return;
    }
    default:
      break;
  }
  if (write_fraction_unspaced(token, edge)) return;
  begin(edge);
  switch (token.kind) {
    case ValueKind::AtKeyword:
      out_ += '@';
      serialize_identifier(token.text, out_);
      break;
    case ValueKind::Hash:
      out_ += '#';
      if (token.is_id)
        serialize_identifier(token.text, out_);
      else
        serialize_name(token.text, out_);
      break;
    case ValueKind::String:
      serialize_string(token.text, out_);
      break;
    case ValueKind::Url:
      out_ += "url(";
      serialize_unquoted_url(token.text, out_);
      out_ += ')';
      break;
    case ValueKind::Number:
      write_number(token, out_);
      break;
    case ValueKind::Percentage:
      write_number(token, out_);
      out_ += '%';
      break;
    case ValueKind::Dimension:
      write_number(token, out_);
      serialize_unit(token.text, out_);
      break;
    case ValueKind::Colon:
      out_ += ':';
      break;
    case ValueKind::Semicolon:
      out_ += ';';
      break;
    case ValueKind::Comma:
      out_ += ',';
      break;
    case ValueKind::Cdo:
      out_ += "<!--";
      break;
    case ValueKind::Cdc:
      out_ += "-->";
      break;
    case ValueKind::CloseParen:
      out_ += ')';
      break;
    case ValueKind::CloseSquare:
      out_ += ']';
      break;
    case ValueKind::CloseCurly:
      out_ += '}';
      break;
    // Bad strings and URLs are kept only in unknown at-rules: written back as read, so that they read back
    // the same.
    case ValueKind::BadUrl:
      out_ += "url(";
      out_ += token.text;
      if (ends_in_lone_backslash(token.text)) out_ += '\n';  // so that it does not escape the ")"
      out_ += ')';
      break;
    case ValueKind::BadString:
      out_ += '"';
      serialize_string_contents(token.text, out_);
      out_ += '\n';  // the line break that ended it, which the following white space prints as a blank
      break;
    default:
      out_ += token.text;  // Delim, Match, UnicodeRange
  }
  last_ = edge;
  if (is_delim(token, '\\')) out_ += '\n';  // a lone backslash escapes nothing but what follows
}

}  // namespace vantle::css
