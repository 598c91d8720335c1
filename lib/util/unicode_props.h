#pragma once
// Unicode character properties, answered from tables generated from the Unicode Character Database.

namespace vantle::util {

bool is_alphabetic(char32_t c);   // the Alphabetic property
bool is_number(char32_t c);       // general category Nd, Nl or No
bool is_uppercase(char32_t c);    // the Uppercase property
bool is_white_space(char32_t c);  // the White_Space property
bool is_id_start(char32_t c);     // ID_Start (identifier start in ECMAScript, without "$" and "_")
bool is_id_continue(char32_t c);  // ID_Continue (without "$", U+200C and U+200D)

// The first code point of the full lower-case mapping of `c` (unconditional mappings only), or `c` itself
// when it has none.
char32_t lowercase_first(char32_t c);

}  // namespace vantle::util
