#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/css/ast.h"
#include "lib/css/compat.h"
#include "lib/css/targets.h"

namespace vantle::css {

// Declarations that only apply under a condition ("@supports (color: lab(0% 0 0))", "@media
// (prefers-color-scheme: dark)"); printed after the rule as a conditional rule with the same selector.
struct ConditionalDeclarations {
  std::string condition;
  std::vector<Declaration> declarations;
};

// Which declarations go through the whole pass: those that a first look at their tokens picks
// (lower_screen.h), or every one (to check that look against).
enum class Screening : std::uint8_t { ByTokens, None };

// Rewrites the declarations of one block for the browser targets, in place: adds the vendor-prefixed
// copies that some target needs and removes prefixed copies that none needs when the standard form is
// present; gives wide-gamut colours an sRGB fallback; lowers light-dark(), color-scheme and two-keyword
// display values; splits out the shorthand components some target does not read. Declarations the
// targets leave alone keep their tokens. Returns the declarations that go into conditional rules.
// `wide_colors` false: the block stands where wide-gamut colours are known to work (inside an
// @supports test for one), so colours are left as written. New values take their room from `arena`
// (the sheet's).
std::vector<ConditionalDeclarations> lower_block(std::vector<Declaration>& declarations,
                                                 const std::optional<BrowserTargets>& targets,
                                                 const TargetDecisions& decisions, bool wide_colors,
                                                 util::Arena& arena,
                                                 Screening screening = Screening::ByTokens);

// A value as the target pass reads it: the printer's text of its tokens.
std::string value_text(std::span<const Value> value);

// Component values of a text the pass wrote itself, white space at the ends dropped; the values and a
// copy of the text live in `arena`.
ValueList parse_value_text(std::string_view text, util::Arena& arena);

}  // namespace vantle::css
