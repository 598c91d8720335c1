#pragma once
// The preludes of the at-rules whose prelude is fixed: nothing, one name, or @page's selectors. A rule
// whose prelude does not fit is one that browsers drop whole, so it is reported. Each check throws
// ParseFailure; an unexpected token is reported where the white space before it began.

#include <cstdint>
#include <span>

#include "lib/css/ast.h"

namespace vantle::css {

// @font-face, @view-transition and @starting-style take nothing. `end`: where the prelude ends.
void check_empty_prelude(std::span<const Value> prelude, uint32_t end);

enum class PreludeName : uint8_t {
  CounterStyle,  // an identifier other than a CSS-wide keyword
  Dashed,        // @property and @font-palette-values: a name that starts with "--"
};

// The one name of the prelude.
const Value& read_prelude_name(std::span<const Value> prelude, uint32_t end, PreludeName kind);

// A @keyframes name given as an identifier: none of the keywords that an animation name cannot be.
void check_keyframes_name(const Value& name);

// A @container name: none of the words of the condition grammar, nor a CSS-wide keyword.
// `start`: where the white space before it began.
void check_container_name(const Value& name, uint32_t start);

// @page: a comma-separated list of selectors, each an optional name followed by :left, :right, :first
// or :blank, with no white space inside one; may be empty.
void check_page_selectors(std::span<const Value> prelude, uint32_t end);

// @font-feature-values: a comma-separated list of family names, each a string or identifiers.
void check_family_names(std::span<const Value> prelude, uint32_t end);

}  // namespace vantle::css
