/*
 * Turns a token into the text that error messages show for it. describe_token picks the form by
 * the token's kind: textual tokens get their text through quoted, numeric ones get their fields
 * through number_fields, and punctuation and blocks get a fixed name. A block is described by its
 * kind alone, without its contents.
 */
#include "lib/css/parse_error.h"

#include "lib/css/serialize.h"

namespace vantle::css {
namespace {

// Puts a backslash before quotes and backslashes, so a"b comes out as "a\"b".
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A number as the reference compiler's messages show it: "1.0", "0.5", with the integer value if any.
std::string number_fields(const Value& token, float value, const char* value_name) {
  // Leaves the opening brace unclosed: the caller closes it, which lets a dimension add its unit
  // first. The integer 10 gives "{ has_sign: false, value: 10.0, int_value: Some(10)".
  std::string number;
  serialize_number(value, true, false, number);
  // A whole number gets ".0" to read as a float; one with a point or an exponent already does.
  if (number.find_first_of(".e") == std::string::npos) number += ".0";
  std::string integer = token.is_integer ? "Some(" + std::to_string(token.int_value) + ")" : "None";
  return std::string("{ has_sign: ") + (token.has_sign ? "true" : "false") + ", " + value_name + ": " +
         number + ", int_value: " + integer;
}

}  // namespace

std::string describe_token(const Value& token) {
  switch (token.kind) {
    case ValueKind::Ident:
      return "Ident(" + quoted(token.text) + ")";
    case ValueKind::Function:
      return "Function(" + quoted(token.text) + ")";
    case ValueKind::AtKeyword:
      return "AtKeyword(" + quoted(token.text) + ")";
    case ValueKind::Hash:
      return (token.is_id ? "IDHash(" : "Hash(") + quoted(token.text) + ")";
    case ValueKind::String:
      return "String(" + quoted(token.text) + ")";
    case ValueKind::Url:
      return "UnquotedUrl(" + quoted(token.text) + ")";
    case ValueKind::BadString:
      return "BadString(" + quoted(token.text) + ")";
    case ValueKind::BadUrl:
      return "BadUrl(" + quoted(token.text) + ")";
    case ValueKind::Number:
      return "Number " + number_fields(token, token.number, "value") + " }";
    case ValueKind::Percentage:
      // 50% is shown with the unit_value 0.5, while int_value is taken from the token undivided.
      return "Percentage " + number_fields(token, token.number / 100, "unit_value") + " }";
    case ValueKind::Dimension:
      return "Dimension " + number_fields(token, token.number, "value") + ", unit: " + quoted(token.text) +
             " }";
    case ValueKind::UnicodeRange:
      return "UnicodeRange(" + quoted(token.text) + ")";
    case ValueKind::Delim:
      return "Delim('" + std::string(token.text) + "')";
    case ValueKind::Whitespace:
      return "WhiteSpace";
    case ValueKind::Colon:
      return "Colon";
    case ValueKind::Semicolon:
      return "Semicolon";
    case ValueKind::Comma:
      return "Comma";
    case ValueKind::Match: {
      static constexpr std::pair<char, const char*> kNames[] = {{'~', "IncludeMatch"},
                                                                {'|', "DashMatch"},
                                                                {'^', "PrefixMatch"},
                                                                {'$', "SuffixMatch"},
                                                                {'*', "SubstringMatch"}};
      // The first character is enough to tell the operators apart; one that is not in the table is
      // taken for the column token.
      for (auto [c, name] : kNames)
        if (token.text[0] == c) return name;
      return "Column";
    }
    case ValueKind::Cdo:
      return "CDO";
    case ValueKind::Cdc:
      return "CDC";
    case ValueKind::CloseParen:
      return "CloseParenthesis";
    case ValueKind::CloseSquare:
      return "CloseSquareBracket";
    case ValueKind::CloseCurly:
      return "CloseCurlyBracket";
    case ValueKind::ParenBlock:
      return "ParenthesisBlock";
    case ValueKind::SquareBlock:
      return "SquareBracketBlock";
    case ValueKind::CurlyBlock:
      return "CurlyBracketBlock";
  }
  // Reached only by a kind without a case above.
  return "Token";
}

}  // namespace vantle::css
