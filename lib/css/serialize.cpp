#include "lib/css/serialize.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace vantle::css {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr int kSignificantDigits = 6;

void hex_escape(unsigned char c, std::string& out) {
  constexpr char digits[] = "0123456789abcdef";
  out += '\\';
  if (c >= 16) out += digits[c >> 4];
  out += digits[c & 15];
  out += ' ';
}

bool is_control(unsigned char c) {
  return (c >= 0x01 && c <= 0x1F) || c == 0x7F;
}

// Names are written for every identifier the printer outputs: one table read per character.
constexpr std::array<bool, 256> kPlainNameChars = [] {
  std::array<bool, 256> plain{};
  for (int c = 0; c < 256; ++c) {
    plain[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c >= 0x80;
  }
  return plain;
}();

// The length of the run of characters at the start of `text` that a name holds unescaped. Names are
// mostly long plain runs, so the table is read eight characters at a time.
std::size_t plain_run(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  auto plain = [&](std::size_t at) { return kPlainNameChars[bytes[at]]; };
  while (i + 8 <= text.size() && (plain(i) & plain(i + 1) & plain(i + 2) & plain(i + 3) & plain(i + 4) &
                                  plain(i + 5) & plain(i + 6) & plain(i + 7)))
    i += 8;
  while (i < text.size() && plain(i)) ++i;
  return i;
}

// A unit that would read back as the exponent of the number in front of it.
bool unit_looks_like_exponent(std::string_view unit) {
  if (unit.empty() || (unit[0] != 'e' && unit[0] != 'E')) return false;
  return unit.size() == 1 || unit[1] == '-' || (unit[1] >= '0' && unit[1] <= '9');
}

// Decimal digits, most significant first, and the decimal exponent of the first digit.
struct Digits {
  char text[16];  // a float's shortest form has at most nine
  int count = 0;
  int exponent = 0;
};

// The digits of the whole number `n` (at least 1) with `decimals` of them after the point.
Digits digits_of(std::uint32_t n, int decimals) {
  Digits digits;
  digits.count =
      static_cast<int>(std::to_chars(digits.text, digits.text + sizeof digits.text, n).ptr - digits.text);
  digits.exponent = digits.count - 1 - decimals;
  return digits;
}

// CSS values are mostly short decimals (0.5, 1.25, 0.875): their shortest digits are the fewest decimals
// whose nearest value reads back as `value` (positive, finite), which takes a few exact products instead
// of the general conversion. Gives nothing unless they are at most six digits, with at most six decimals.
// Every product is exact: 25 significant bits times a power of ten of at most 20.
std::optional<Digits> short_decimal_digits(float value) {
  static constexpr double kPowersOfTen[] = {10, 100, 1e3, 1e4, 1e5, 1e6};
  const double exact = value;
  // The decimals that read back as `value` lie between the midpoints to its neighbours; a decimal on a
  // midpoint reads back as the neighbour whose last bit is even.
  const double low = (exact + std::nextafter(value, 0.0f)) / 2;
  const double high = (exact + std::nextafter(value, std::numeric_limits<float>::infinity())) / 2;
  const bool midpoints_read_back = (std::bit_cast<std::uint32_t>(value) & 1) == 0;
  for (int decimals = 1; decimals <= 6; ++decimals) {
    const double scale = kPowersOfTen[decimals - 1];
    const double n = std::round(exact * scale);
    if (n >= 1e6) return std::nullopt;
    const double low_scaled = low * scale;
    const double high_scaled = high * scale;
    const bool reads_back =
        (n > low_scaled && n < high_scaled) || (midpoints_read_back && (n == low_scaled || n == high_scaled));
    if (n >= 1 && reads_back) return digits_of(static_cast<std::uint32_t>(n), decimals);
  }
  return std::nullopt;
}

// The shortest decimal digits of `value` (positive, finite) that read back as it.
Digits shortest_digits(float value) {
  if (auto digits = short_decimal_digits(value)) return *digits;
  char buffer[32];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
  Digits digits;
  const char* at = buffer;
  for (; at != end && *at != 'e'; ++at)
    if (*at != '.') digits.text[digits.count++] = *at;
  if (at == end) return digits;
  ++at;
  if (*at == '+') ++at;
  std::from_chars(at, end, digits.exponent);
  return digits;
}

// Cuts `digits` to six significant digits, rounding half up on the seventh; a carry out of the first
// digit raises the exponent.
void round_to_significant(Digits& digits) {
  if (digits.count <= kSignificantDigits) return;
  const bool round_up = digits.text[kSignificantDigits] >= '5';
  digits.count = kSignificantDigits;
  if (round_up) {
    int i = kSignificantDigits - 1;
    while (i >= 0 && digits.text[i] == '9') digits.text[i--] = '0';
    if (i >= 0) {
      ++digits.text[i];
    } else {
      digits.text[0] = '1';  // all nines: 1 followed by zeros, dropped below
      ++digits.exponent;
    }
  }
  while (digits.count > 1 && digits.text[digits.count - 1] == '0') --digits.count;
}

}  // namespace

void serialize_name(std::string_view value, std::string& out) {
  while (!value.empty()) {
    const std::size_t run = plain_run(value);
    out.append(value.data(), run);
    if (run == value.size()) return;
    const char ch = value[run];
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0) {
      out += kReplacementUtf8;
    } else if (is_control(c)) {
      hex_escape(c, out);
    } else {
      out += '\\';
      out += ch;
    }
    value.remove_prefix(run + 1);
  }
}

void serialize_identifier(std::string_view value, std::string& out) {
  if (value == "-") {
    out += "\\-";
    return;
  }
  // A digit cannot start an identifier, nor follow its single leading "-" ("--" starts a name).
  const std::size_t lead = value.starts_with('-') && !value.starts_with("--") ? 1 : 0;
  if (lead < value.size() && value[lead] >= '0' && value[lead] <= '9') {
    out.append(value.data(), lead);
    hex_escape(static_cast<unsigned char>(value[lead]), out);
    value.remove_prefix(lead + 1);
  }
  serialize_name(value, out);
}

void serialize_string_contents(std::string_view value, std::string& out) {
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (c == 0) {
      out += kReplacementUtf8;
    } else if (is_control(c)) {
      hex_escape(c, out);
    } else {
      out += ch;
    }
  }
}

void serialize_string(std::string_view value, std::string& out) {
  out += '"';
  serialize_string_contents(value, out);
  out += '"';
}

void serialize_unquoted_url(std::string_view value, std::string& out) {
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F) {
      hex_escape(c, out);
    } else if (ch == '"' || ch == '\'' || ch == '(' || ch == ')' || ch == '\\') {
      out += '\\';
      out += ch;
    } else {
      out += ch;
    }
  }
}

void serialize_number(float value, bool is_integer, bool has_sign, std::string& out) {
  if (has_sign && !std::signbit(value)) out += '+';
  const std::size_t start = out.size();
  if (value == 0) {
    out += std::signbit(value) ? "-0" : "0";
  } else if (std::trunc(value) == value && std::fabs(value) < 1e6f) {
    // A whole number of at most six digits is written as it is (the common case).
    char buffer[8];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int32_t>(value)).ptr;
    out.append(buffer, end);
  } else {
    if (value < 0) out += '-';
    Digits digits = shortest_digits(std::fabs(value));
    const bool plain = digits.exponent >= -6 && digits.exponent < 21;
    round_to_significant(digits);
    const std::string_view text(digits.text, digits.count);
    const int count = digits.count;
    const int exponent = digits.exponent;
    if (!plain) {
      out += text[0];
      if (count > 1) {
        out += '.';
        out += text.substr(1);
      }
      out += 'e';
      char buffer[8];
      out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, exponent).ptr);
    } else if (exponent < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += text;
    } else if (count <= exponent + 1) {
      out += text;
      out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
      out += text.substr(0, exponent + 1);
      out += '.';
      out += text.substr(exponent + 1);
    }
  }
  if (!is_integer && std::isfinite(value) && std::trunc(value) == value &&
      out.find_first_of(".e", start) == std::string::npos) {
    out += ".0";
  }
}

void serialize_token(const Token& token, std::string& out) {
  switch (token.kind) {
    case TokenKind::Ident:
      serialize_identifier(token.value, out);
      break;
    case TokenKind::Function:
      serialize_identifier(token.value, out);
      out += '(';
      break;
    case TokenKind::AtKeyword:
      out += '@';
      serialize_identifier(token.value, out);
      break;
    case TokenKind::Hash:
      out += '#';
      if (token.is_id) {
        serialize_identifier(token.value, out);
      } else {
        serialize_name(token.value, out);
      }
      break;
    case TokenKind::String:
      serialize_string(token.value, out);
      break;
    case TokenKind::BadString:
      out += '"';
      serialize_string_contents(token.value, out);
      break;
    case TokenKind::Url:
      out += "url(";
      serialize_unquoted_url(token.value, out);
      out += ')';
      break;
    case TokenKind::BadUrl:
      out += "url(";
      out += token.value;
      out += ')';
      break;
    case TokenKind::Delim:
      out += token.delim;
      break;
    case TokenKind::Number:
      serialize_number(token.number, token.is_integer, token.has_sign, out);
      break;
    case TokenKind::Percentage:
      serialize_number(token.number * 100.0f, token.is_integer, token.has_sign, out);
      out += '%';
      break;
    case TokenKind::Dimension:
      serialize_number(token.number, token.is_integer, token.has_sign, out);
      if (unit_looks_like_exponent(token.unit)) {
        out += "\\65 ";
        serialize_name(token.unit.substr(1), out);
      } else {
        serialize_identifier(token.unit, out);
      }
      break;
    case TokenKind::Whitespace:
      out += token.value;
      break;
    case TokenKind::Comment:
    case TokenKind::EndOfInput:
      break;
    case TokenKind::Colon:
      out += ':';
      break;
    case TokenKind::Semicolon:
      out += ';';
      break;
    case TokenKind::Comma:
      out += ',';
      break;
    case TokenKind::IncludeMatch:
      out += "~=";
      break;
    case TokenKind::DashMatch:
      out += "|=";
      break;
    case TokenKind::PrefixMatch:
      out += "^=";
      break;
    case TokenKind::SuffixMatch:
      out += "$=";
      break;
    case TokenKind::SubstringMatch:
      out += "*=";
      break;
    case TokenKind::Cdo:
      out += "<!--";
      break;
    case TokenKind::Cdc:
      out += "-->";
      break;
    case TokenKind::OpenParen:
      out += '(';
      break;
    case TokenKind::CloseParen:
      out += ')';
      break;
    case TokenKind::OpenSquare:
      out += '[';
      break;
    case TokenKind::CloseSquare:
      out += ']';
      break;
    case TokenKind::OpenCurly:
      out += '{';
      break;
    case TokenKind::CloseCurly:
      out += '}';
      break;
  }
}

}  // namespace vantle::css
