#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/css/ast.h"
#include "lib/css/compat.h"
#include "lib/css/lower_declarations.h"
#include "lib/css/targets.h"

namespace vantle::css {

// Lowers the declarations of one block for the targets in place (unchanged declarations keep their
// tokens); returns the declarations that go into conditional rules. Blocks whose declarations need
// at most plain prefixed copies and colour fallbacks are lowered on their tokens, the others through
// the pass over value texts. `wide_colors` as for lower_declarations; new values take their room from
// `arena` (the sheet's).
std::vector<ConditionalDeclarations> lower_block(std::vector<Declaration>& declarations,
                                                 const std::optional<BrowserTargets>& targets,
                                                 const TargetDecisions& decisions, bool wide_colors,
                                                 util::Arena& arena);

// A value as the target pass reads it: the printer's text of its tokens.
std::string value_text(std::span<const Value> value);

// Component values of a text the pass wrote itself, white space at the ends dropped; the values and a
// copy of the text live in `arena`.
ValueList parse_value_text(std::string_view text, util::Arena& arena);

// Declarations parsed from their texts, their values in `arena`.
std::vector<Declaration> to_declarations(const std::vector<DeclarationText>& texts, util::Arena& arena);

}  // namespace vantle::css
