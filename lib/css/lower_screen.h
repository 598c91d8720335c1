#pragma once
// A cheap first look at each declaration before the target pass rewrites value texts: most declarations
// need nothing for the targets, and telling so from the parsed tokens spares writing them out.

#include "lib/css/ast.h"
#include "lib/css/compat.h"

namespace vantle::css {

// What the first look at a declaration tells.
struct Screen {
  // Whether the target pass may rewrite it; false only where it is written back as it is, whatever the
  // rest of its block holds (the rest may still look at it).
  bool lowered = false;
  bool color_calls = false;      // false: it holds no colour function and no light-dark()
  bool light_dark_call = false;  // false: it holds no light-dark()
};

// `wide_colors` as for lower_block.
Screen screen_declaration(const Declaration& declaration, const TargetDecisions& decisions, bool wide_colors);

}  // namespace vantle::css
