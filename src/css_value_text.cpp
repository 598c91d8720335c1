/*
 * Builds the two halves of a CSS declaration from JavaScript values: number text and hyphenated
 * property names. Numbers are printed as shortest digits first and then laid out around the
 * decimal point. Names are walked one code point at a time.
 */
#include "src/css_value_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "lib/util/unicode_props.h"
#include "lib/util/utf8.h"

namespace vantle {

std::string css_number_text(double value) {
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (std::isnan(value)) return "NaN";
  // The shortest round-trip digits in scientific form, then moved into positional notation.
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  std::string out;
  if (text.front() == '-') {
    out.push_back('-');
    text.remove_prefix(1);
  }
  const size_t e = text.find('e');
  std::string digits;
  for (const char c : text.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  // The exponent counts from behind the first digit, hence the 1 added below: 12.5 prints as
  // "1.25e+01", giving digits "125" and point 2.
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  // The decimal point stands after `point` digits; it may lie before or after the digits.
  const long point = 1L + exponent;
  // The three layouts by example: 0.05 has digits "5" and point -1 and gives "0.05"; 1500 has "15"
  // and point 4 and gives "1500"; 12.5 splits its digits after two.
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    out += digits;
    out.append(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(point));
    out.push_back('.');
    out += digits.substr(static_cast<size_t>(point));
  }
  return out;
}

std::string hyphenate_property_name(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 4);
  size_t pos = 0;
  while (pos < name.size()) {
    const size_t begin = pos;
    const char32_t c = util::decode_utf8(name, pos);
    if (util::is_uppercase(c)) {
      if (!out.empty()) out.push_back('-');
      util::append_utf8(out, util::lowercase_first(c));
    } else {
      // Other characters keep their source bytes, so "backgroundColor" becomes "background-color".
      out.append(name.substr(begin, pos - begin));
    }
  }
  return out;
}

}  // namespace vantle
