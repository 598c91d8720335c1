#include "lib/css/lower_block.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "lib/css/component_values.h"
#include "lib/css/lower_color.h"
#include "lib/css/lower_screen.h"
#include "lib/css/lower_value_scan.h"
#include "lib/css/parse_error.h"
#include "lib/css/prefix_properties.h"
#include "lib/css/value_writer.h"

namespace vantle::css {

namespace {

Declaration declaration_of(const DeclarationText& text) {
  Declaration declaration;
  declaration.name = text.name;
  declaration.value = parse_value_text(text.value);
  declaration.important = text.important;
  return declaration;
}

// The declarations of lowered texts: those written for a declaration of the block and unchanged keep
// its tokens; the others are parsed from their text.
std::vector<Declaration> to_declarations(const LoweredDeclarations& lowered,
                                         const std::vector<Declaration>& originals,
                                         const std::vector<DeclarationText>& original_texts) {
  std::vector<Declaration> out;
  out.reserve(lowered.declarations.size());
  for (std::size_t i = 0; i < lowered.declarations.size(); ++i) {
    const DeclarationText& text = lowered.declarations[i];
    std::size_t origin = lowered.origins[i];
    if (origin < originals.size() && text == original_texts[origin]) {
      out.push_back(originals[origin]);
    } else {
      out.push_back(declaration_of(text));
    }
  }
  return out;
}

std::vector<ConditionalDeclarations> lower_on_text(std::vector<Declaration>& declarations,
                                                   const std::optional<BrowserTargets>& targets,
                                                   const TargetDecisions& decisions, bool wide_colors) {
  std::vector<DeclarationText> texts;
  texts.reserve(declarations.size());
  for (const Declaration& d : declarations) texts.push_back({d.name, value_text(d.value), d.important});
  LoweredDeclarations lowered = lower_declarations(texts, targets, decisions, wide_colors);
  // A block whose texts come back the same keeps its tokens.
  if (lowered.declarations != texts) declarations = to_declarations(lowered, declarations, texts);
  return std::move(lowered.conditional);
}

// The same result as the pass over value texts gives for a block in which every declaration needs
// nothing or only what LoweringNeed::OnTokens names: the prefixed copies hold the declaration's own
// tokens, and only values whose colours change are written out and read back.
class TokenLowering {
 public:
  TokenLowering(const std::optional<BrowserTargets>& targets, const TargetDecisions& decisions,
                bool wide_colors)
      : targets_(targets), decisions_(decisions), wide_colors_(wide_colors) {}

  std::vector<ConditionalDeclarations> run(std::vector<Declaration>& declarations,
                                           const std::vector<LoweringNeed>& needs) {
    // Only the first declaration of a property gets a colour fallback (a custom property's always does).
    std::vector<bool> first_of_name(declarations.size());
    {
      std::unordered_set<std::string_view> seen;  // names are lower-cased, except custom properties
      for (std::size_t i = 0; i < declarations.size(); ++i)
        first_of_name[i] = seen.insert(declarations[i].name).second || declarations[i].name.starts_with("--");
    }
    std::vector<Declaration> out;
    out.reserve(declarations.size() + 4);
    for (std::size_t i = 0; i < declarations.size(); ++i) {
      Declaration& d = declarations[i];
      if (needs[i] == LoweringNeed::Nothing) {
        out.push_back(std::move(d));
        continue;
      }
      add_prefixed_copies(d, out);
      std::optional<ColorFallback> colors;
      std::string text;
      if (wide_colors_ && first_of_name[i]) {
        text = value_text(d.value);
        colors = lower_colors(text, targets_);
      }
      if (!colors) {
        out.push_back(std::move(d));
        continue;
      }
      out.push_back(declaration_of({d.name, colors->fallback, d.important}));
      // A var() makes any value valid at parse time, so the wide-gamut form goes into a conditional
      // rule rather than overriding the fallback; so does a custom property's.
      if (d.name.starts_with("--") || has_substitution(text)) {
        add_conditional({d.name, std::move(colors->modern), d.important});
      } else if (colors->modern == text) {
        out.push_back(std::move(d));
      } else {
        out.push_back(declaration_of({d.name, colors->modern, d.important}));
      }
    }
    declarations = std::move(out);
    return std::move(conditional_);
  }

 private:
  void add_prefixed_copies(const Declaration& d, std::vector<Declaration>& out) const {
    const PrefixedProperty* property = d.name.starts_with("--") ? nullptr : find_prefixed_property(d.name);
    if (!property || property->when != PrefixWhen::Always) return;
    VendorPrefixes needed = decisions_.prefixes(property->feature);
    for (VendorPrefix prefix : {VendorPrefix::Webkit, VendorPrefix::Moz, VendorPrefix::Ms, VendorPrefix::O}) {
      if (!has_prefix(needed, prefix)) continue;
      Declaration copy = d;
      copy.name = prefixed_name(*property, prefix);
      out.push_back(std::move(copy));
    }
  }

  void add_conditional(DeclarationText declaration) {
    constexpr std::string_view kCondition = "@supports (color: lab(0% 0 0))";
    if (conditional_.empty()) conditional_.push_back({std::string(kCondition), {}});
    conditional_.back().declarations.push_back(std::move(declaration));
  }

  const std::optional<BrowserTargets>& targets_;
  const TargetDecisions& decisions_;
  bool wide_colors_;
  std::vector<ConditionalDeclarations> conditional_;
};

}  // namespace

std::string value_text(const ValueList& value) {
  std::string out;
  ValueWriter(out, nullptr).write(value);
  return out;
}

ValueList parse_value_text(const std::string& text) {
  std::vector<std::string> comments;
  ValueList value;
  try {
    value = read_component_values(text, comments);
  } catch (const ParseFailure&) {
    return {};  // only for nesting deeper than the parser allows, which a parsed value never reaches
  }
  while (!value.empty() && value.back().kind == ValueKind::Whitespace) value.pop_back();
  while (!value.empty() && value.front().kind == ValueKind::Whitespace) value.erase(value.begin());
  if (value.empty()) {
    // An empty custom property ("--x: ;") keeps one space: older browsers reject "--x:;".
    Value space;
    space.kind = ValueKind::Whitespace;
    space.text = " ";
    value.push_back(std::move(space));
  }
  return value;
}

std::vector<Declaration> to_declarations(const std::vector<DeclarationText>& texts) {
  std::vector<Declaration> out;
  out.reserve(texts.size());
  for (const DeclarationText& text : texts) out.push_back(declaration_of(text));
  return out;
}

std::vector<ConditionalDeclarations> lower_block(std::vector<Declaration>& declarations,
                                                 const std::optional<BrowserTargets>& targets,
                                                 const TargetDecisions& decisions, bool wide_colors) {
  // Most blocks need nothing for the targets: told from their tokens, without writing them out.
  std::vector<LoweringNeed> needs;
  needs.reserve(declarations.size());
  LoweringNeed most = LoweringNeed::Nothing;
  for (const Declaration& d : declarations) {
    needs.push_back(lowering_need(d, decisions, wide_colors));
    most = std::max(most, needs.back());
  }
  if (most == LoweringNeed::Nothing) return {};
  if (most == LoweringNeed::OnText) return lower_on_text(declarations, targets, decisions, wide_colors);
  return TokenLowering(targets, decisions, wide_colors).run(declarations, needs);
}

}  // namespace vantle::css
