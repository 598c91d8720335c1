#include "lib/css/lower_block.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "lib/css/component_values.h"
#include "lib/css/lower_color.h"
#include "lib/css/lower_screen.h"
#include "lib/css/lower_value_scan.h"
#include "lib/css/parse_error.h"
#include "lib/css/prefix_properties.h"
#include "lib/css/value_writer.h"

namespace vantle::css {

namespace {

Declaration declaration_of(const DeclarationText& text, util::Arena& arena) {
  Declaration declaration;
  declaration.name = arena.copy(text.name);
  declaration.value = copy_values(arena, parse_value_text(text.value, arena));
  declaration.important = text.important;
  return declaration;
}

// The declarations of lowered texts: those written for a declaration of the block and unchanged keep
// its tokens; the others are parsed from their text.
std::vector<Declaration> to_declarations(const LoweredDeclarations& lowered,
                                         const std::vector<Declaration>& originals,
                                         const std::vector<DeclarationText>& original_texts,
                                         util::Arena& arena) {
  std::vector<Declaration> out;
  out.reserve(lowered.declarations.size());
  for (std::size_t i = 0; i < lowered.declarations.size(); ++i) {
    const DeclarationText& text = lowered.declarations[i];
    std::size_t origin = lowered.origins[i];
    if (origin < originals.size() && text == original_texts[origin]) {
      out.push_back(originals[origin]);
    } else {
      out.push_back(declaration_of(text, arena));
    }
  }
  return out;
}

std::vector<ConditionalDeclarations> lower_on_text(std::vector<Declaration>& declarations,
                                                   const std::optional<BrowserTargets>& targets,
                                                   const TargetDecisions& decisions, bool wide_colors,
                                                   util::Arena& arena) {
  std::vector<DeclarationText> texts;
  texts.reserve(declarations.size());
  for (const Declaration& d : declarations)
    texts.push_back({std::string(d.name), value_text(d.value), d.important});
  LoweredDeclarations lowered = lower_declarations(texts, targets, decisions, wide_colors);
  // A block whose texts come back the same keeps its tokens.
  if (lowered.declarations != texts) declarations = to_declarations(lowered, declarations, texts, arena);
  return std::move(lowered.conditional);
}

// The same result as the pass over value texts gives for a block in which every declaration needs
// nothing or only what LoweringNeed::OnTokens names: the prefixed copies hold the declaration's own
// tokens, and only the values whose colours change or that are compared are written out.
class TokenLowering {
 public:
  TokenLowering(std::vector<Declaration>& block, const std::optional<BrowserTargets>& targets,
                const TargetDecisions& decisions, bool wide_colors, util::Arena& arena)
      : block_(block), targets_(targets), decisions_(decisions), wide_colors_(wide_colors), arena_(arena) {}

  std::vector<ConditionalDeclarations> run(const std::vector<LoweringNeed>& needs) {
    by_name_.resize(block_.size());
    for (std::size_t i = 0; i < block_.size(); ++i) by_name_[i] = i;
    std::sort(by_name_.begin(), by_name_.end(), ByName{block_});
    // Every decision is taken before any declaration moves, as they look at each other.
    std::vector<Plan> plans(block_.size());
    for (std::size_t i = 0; i < block_.size(); ++i) {
      if (needs[i] != LoweringNeed::Nothing) plans[i] = plan(i);
    }
    std::vector<Declaration> out;
    out.reserve(block_.size() + 4);
    for (std::size_t i = 0; i < block_.size(); ++i) emit(std::move(block_[i]), std::move(plans[i]), out);
    block_ = std::move(out);
    return std::move(conditional_);
  }

 private:
  struct Plan {
    bool dropped = false;       // a prefixed copy that no target needs
    VendorPrefixes copies = 0;  // the prefixed copies to write before it
    const PrefixedProperty* property = nullptr;
    std::optional<ColorFallback> colors;
    bool colors_in_supports = false;  // the wide-gamut form goes into a conditional rule
    bool modern_as_written = false;   // the wide-gamut form is the declaration as it is
  };

  Plan plan(std::size_t i) {
    const Declaration& d = block_[i];
    Plan plan;
    bool custom = d.name.starts_with("--");
    if (!custom) {
      if (std::optional<PrefixedName> prefixed = parse_prefixed_name(d.name)) {
        plan.dropped = is_redundant_prefix(i, *prefixed);
        if (plan.dropped) return plan;
      }
      plan.property = find_prefixed_property(d.name);
      if (plan.property && plan.property->when == PrefixWhen::Always) {
        for (VendorPrefix prefix : kPrefixOrder) {
          if (has_prefix(decisions_.prefixes(plan.property->feature), prefix) &&
              !has_other(prefixed_name(*plan.property, prefix), d.important))
            plan.copies |= static_cast<VendorPrefixes>(prefix);
        }
      }
    }
    // Only the first declaration of a property gets a colour fallback (a custom property's always does).
    if (wide_colors_ && (custom || positions(d.name).front() == i)) {
      const std::string& written = text(i);
      plan.colors = lower_colors(written, targets_);
      // A var() makes any value valid at parse time, so the wide-gamut form cannot override the
      // fallback in the same rule; nor can a custom property's.
      if (plan.colors) {
        plan.colors_in_supports = custom || has_substitution(written);
        plan.modern_as_written = plan.colors->modern == written;
      }
    }
    return plan;
  }

  void emit(Declaration&& d, Plan&& plan, std::vector<Declaration>& out) {
    if (plan.dropped) return;
    for (VendorPrefix prefix : kPrefixOrder) {
      if (!has_prefix(plan.copies, prefix)) continue;
      Declaration copy = d;
      copy.name = arena_.copy(prefixed_name(*plan.property, prefix));
      out.push_back(std::move(copy));
    }
    if (!plan.colors) return out.push_back(std::move(d));
    out.push_back(declaration_of({std::string(d.name), plan.colors->fallback, d.important}, arena_));
    if (plan.colors_in_supports) {
      add_conditional({std::string(d.name), std::move(plan.colors->modern), d.important});
    } else if (plan.modern_as_written) {
      out.push_back(std::move(d));
    } else {
      out.push_back(declaration_of({std::string(d.name), plan.colors->modern, d.important}, arena_));
    }
  }

  // A prefixed copy stands in for the standard declaration when one comes before it, or one after it
  // with the same value; it is dropped then if no target needs the prefix. Where a var() or a
  // CSS-wide keyword makes its meaning depend on where it is used, it is kept.
  bool is_redundant_prefix(std::size_t i, const PrefixedName& prefixed) {
    if (has_prefix(decisions_.prefixes(prefixed.property->feature), prefixed.prefix)) return false;
    std::span<const std::size_t> standard = positions(prefixed.property->name);
    if (standard.empty()) return false;
    const std::string& written = text(i);
    if (has_substitution(written) || is_css_wide_keyword(written)) return false;
    bool important = block_[i].important;
    std::string_view value = trim_css_space(written);
    return std::any_of(standard.begin(), standard.end(), [&](std::size_t j) {
      return block_[j].important == important && (j < i || trim_css_space(text(j)) == value);
    });
  }

  bool has_other(std::string_view name, bool important) const {
    std::span<const std::size_t> found = positions(name);
    return std::any_of(found.begin(), found.end(),
                       [&](std::size_t j) { return block_[j].important == important; });
  }

  // Orders positions by the name of their declaration, then by position.
  struct ByName {
    const std::vector<Declaration>& block;
    bool operator()(std::size_t a, std::size_t b) const {
      int order = block[a].name.compare(block[b].name);
      return order < 0 || (order == 0 && a < b);
    }
    bool operator()(std::size_t a, std::string_view name) const { return block[a].name < name; }
    bool operator()(std::string_view name, std::size_t b) const { return name < block[b].name; }
  };

  // The positions of a name's declarations, in order.
  std::span<const std::size_t> positions(std::string_view name) const {
    auto [first, last] = std::equal_range(by_name_.begin(), by_name_.end(), name, ByName{block_});
    return {first, last};
  }

  // The value text of a declaration, written once when first asked for.
  const std::string& text(std::size_t i) {
    if (texts_.empty()) texts_.resize(block_.size());
    if (!texts_[i]) texts_[i] = value_text(block_[i].value);
    return *texts_[i];
  }

  void add_conditional(DeclarationText declaration) {
    constexpr std::string_view kCondition = "@supports (color: lab(0% 0 0))";
    if (conditional_.empty()) conditional_.push_back({std::string(kCondition), {}});
    conditional_.back().declarations.push_back(std::move(declaration));
  }

  static constexpr VendorPrefix kPrefixOrder[] = {VendorPrefix::Webkit, VendorPrefix::Moz, VendorPrefix::Ms,
                                                  VendorPrefix::O};

  std::vector<Declaration>& block_;
  const std::optional<BrowserTargets>& targets_;
  const TargetDecisions& decisions_;
  bool wide_colors_;
  util::Arena& arena_;                // the sheet's
  std::vector<std::size_t> by_name_;  // positions sorted by name, then position
  std::vector<std::optional<std::string>> texts_;
  std::vector<ConditionalDeclarations> conditional_;
};

}  // namespace

std::string value_text(std::span<const Value> value) {
  std::string out;
  ValueWriter(out, nullptr).write(value);
  return out;
}

ValueList parse_value_text(std::string_view text, util::Arena& arena) {
  std::vector<std::string> comments;
  ValueList value;
  try {
    value = read_component_values(arena.copy(text), arena, comments);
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
    value.push_back(space);
  }
  return value;
}

std::vector<Declaration> to_declarations(const std::vector<DeclarationText>& texts, util::Arena& arena) {
  std::vector<Declaration> out;
  out.reserve(texts.size());
  for (const DeclarationText& text : texts) out.push_back(declaration_of(text, arena));
  return out;
}

std::vector<ConditionalDeclarations> lower_block(std::vector<Declaration>& declarations,
                                                 const std::optional<BrowserTargets>& targets,
                                                 const TargetDecisions& decisions, bool wide_colors,
                                                 util::Arena& arena) {
  // Most blocks need nothing for the targets: told from their tokens, without writing them out.
  std::vector<LoweringNeed> needs;
  needs.reserve(declarations.size());
  LoweringNeed most = LoweringNeed::Nothing;
  for (const Declaration& d : declarations) {
    needs.push_back(lowering_need(d, decisions, wide_colors));
    most = std::max(most, needs.back());
  }
  if (most == LoweringNeed::Nothing) return {};
  if (most == LoweringNeed::OnText)
    return lower_on_text(declarations, targets, decisions, wide_colors, arena);
  return TokenLowering(declarations, targets, decisions, wide_colors, arena).run(needs);
}

}  // namespace vantle::css
