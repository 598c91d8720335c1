/*
 * Answers character property queries and first-character lowercasing. ASCII input is settled by
 * direct comparisons, and everything from 0x80 up by a binary search in sorted tables.
 */
#include "lib/util/unicode_props.h"

#include <algorithm>

#include "lib/util/unicode_tables.h"

namespace vantle::util {
namespace {

using unicode_data::CaseMapping;
using unicode_data::CodeRange;

bool in_table(std::span<const CodeRange> table, char32_t c) {
  // The search finds the first range that starts after `c`, so only the range before it can hold
  // `c`. If the search stops at the beginning, `c` lies below the whole table and there is no
  // earlier range to look at.
  auto it = std::upper_bound(table.begin(), table.end(), c,
                             [](char32_t value, const CodeRange& range) { return value < range.first; });
  return it != table.begin() && c <= std::prev(it)->last;
}

bool is_ascii_letter(char32_t c) {
  // Setting bit 0x20 folds upper case onto lower case: 'A' (0x41) becomes 0x61.
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
bool is_ascii_digit(char32_t c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool is_alphabetic(char32_t c) {
  return c < 0x80 ? is_ascii_letter(c) : in_table(unicode_data::alphabetic_table, c);
}

bool is_number(char32_t c) {
  return c < 0x80 ? is_ascii_digit(c) : in_table(unicode_data::number_table, c);
}

bool is_uppercase(char32_t c) {
  return c < 0x80 ? (c >= 'A' && c <= 'Z') : in_table(unicode_data::uppercase_table, c);
}

bool is_white_space(char32_t c) {
  return c < 0x80 ? (c == ' ' || (c >= 0x09 && c <= 0x0D)) : in_table(unicode_data::white_space_table, c);
}

bool is_id_start(char32_t c) {
  return c < 0x80 ? is_ascii_letter(c) : in_table(unicode_data::id_start_table, c);
}

bool is_id_continue(char32_t c) {
  return c < 0x80 ? (is_ascii_letter(c) || is_ascii_digit(c) || c == '_')
                  : in_table(unicode_data::id_continue_table, c);
}

char32_t lowercase_first(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
  const auto table = unicode_data::lowercase_table;
  // Finds the first entry not below `c`, which may belong to a later code point, hence the
  // equality test before its mapping is used.
  auto it = std::lower_bound(table.begin(), table.end(), c,
                             [](const CaseMapping& m, char32_t value) { return m.code_point < value; });
  return it != table.end() && it->code_point == c ? it->lower : c;
}

}  // namespace vantle::util
