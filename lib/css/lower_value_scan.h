#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantle::css {

// A function call found in a declaration value: `name(` at `start`, its arguments between `args_start`
// and the closing parenthesis at `end - 1` (`end` is one past it).
struct FunctionSpan {
  std::string_view name;
  std::size_t start;
  std::size_t args_start;
  std::size_t end;
  std::string_view args(std::string_view value) const {
    return value.substr(args_start, end - 1 - args_start);
  }
};

// Every function call in `value` whose name is in `names` (ASCII case-insensitive), outermost first,
// skipping strings, comments and url() bodies; calls nested in a found call are not reported. An
// unclosed call ends at the end of the value.
std::vector<FunctionSpan> find_functions(std::string_view value,
                                         std::initializer_list<std::string_view> names);

// The identifiers at nesting depth 0 of `value` (outside every parenthesis, string and comment).
std::vector<std::string_view> top_level_identifiers(std::string_view value);

// Splits `text` at the commas at nesting depth 0, trimming white space around each piece.
std::vector<std::string_view> split_top_level_commas(std::string_view text);

// Splits `text` into its components at the white space at nesting depth 0 ("a b(c d) e" gives three).
std::vector<std::string_view> split_top_level_spaces(std::string_view text);

// Whether `value` holds a var(), env() or attr() reference, whose value is unknown until used.
bool has_substitution(std::string_view value);

bool equals_ascii_ci(std::string_view a, std::string_view b);

// Whether `value` is one of the keywords every property takes ("inherit", "initial", ...).
bool is_css_wide_keyword(std::string_view value);

// `text` without the CSS white space at its ends.
std::string_view trim_css_space(std::string_view text);

// `value` with every span replaced by the text `replace` gives for it (spans in order, not overlapping).
template <typename Replace>
std::string replace_spans(std::string_view value, const std::vector<FunctionSpan>& spans, Replace replace) {
  std::string out;
  std::size_t at = 0;
  for (const FunctionSpan& span : spans) {
    out.append(value.substr(at, span.start - at));
    out.append(replace(span));
    at = span.end;
  }
  out.append(value.substr(at));
  return out;
}

}  // namespace vantle::css
