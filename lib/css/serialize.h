#pragma once
// Writing CSS text back: the escaping forms for identifiers, names, strings and unquoted URLs, the number
// form, and the text of a whole token.

#include <string>
#include <string_view>

#include "lib/css/tokenizer.h"

namespace vantle::css {

// An identifier, escaped so that it reads back as one identifier with the same value.
void serialize_identifier(std::string_view value, std::string& out);
// The characters of a name (as after "#" or inside an identifier), escaped.
void serialize_name(std::string_view value, std::string& out);
// The contents of a double-quoted string, without the quotes.
void serialize_string_contents(std::string_view value, std::string& out);
// A double-quoted string.
void serialize_string(std::string_view value, std::string& out);
// The contents of an unquoted url(...), without "url(" and ")".
void serialize_unquoted_url(std::string_view value, std::string& out);
// A single-precision number: at most six significant digits, "+" kept when the source had a sign,
// ".0" added to a whole value whose source had a fraction or an exponent (`is_integer` false).
void serialize_number(float value, bool is_integer, bool has_sign, std::string& out);
// The text of a token: names and values re-escaped, strings double-quoted, numbers in the number form,
// white space as in the source; comments and EndOfInput write nothing.
void serialize_token(const Token& token, std::string& out);

}  // namespace vantle::css
