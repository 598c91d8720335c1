#pragma once
// Raw tables generated from the Unicode Character Database (see tools/gen_unicode_tables.py).
// Use the queries of unicode_props.h instead of reading these directly.

#include <span>

namespace vantle::util::unicode_data {

// An inclusive range of code points; tables are sorted and non-overlapping.
struct CodeRange {
  char32_t first;
  char32_t last;
};

// A code point and the first code point of its full lower-case mapping; sorted by code point.
struct CaseMapping {
  char32_t code_point;
  char32_t lower;
};

extern const std::span<const CodeRange> alphabetic_table;
extern const std::span<const CodeRange> number_table;
extern const std::span<const CodeRange> uppercase_table;
extern const std::span<const CodeRange> white_space_table;
extern const std::span<const CodeRange> id_start_table;
extern const std::span<const CodeRange> id_continue_table;
extern const std::span<const CaseMapping> lowercase_table;

}  // namespace vantle::util::unicode_data
