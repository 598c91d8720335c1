#pragma once
// Reads a style sheet's text into component values: tokens, with every block and function holding its
// contents. Comments are dropped, except the licence comments ("/*!") of the leading run of white
// space and comments, which are collected.

#include <string>
#include <string_view>
#include <vector>

#include "lib/css/ast.h"

namespace vantle::css {

// Deeper blocks than this make the parse fail ("Overflowed the maximum nesting depth").
inline constexpr std::size_t kMaxNestingDepth = 256;

// Throws ParseFailure when blocks nest too deeply.
ValueList read_component_values(std::string_view css, std::vector<std::string>& license_comments);

}  // namespace vantle::css
