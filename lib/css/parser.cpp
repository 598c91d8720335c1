/*
 * Builds a StyleSheet from CSS text. parse_stylesheet repairs the encoding, copies the text into
 * the sheet's arena and pulls one top-level rule at a time from the reader; StyleSheetParser turns
 * the component values of each into Rule records, descending into blocks by recursion, and
 * lower_nesting then flattens the result. Blocks arrive already matched as single values with
 * children, so the parser works on spans and indexes, not on characters. Errors are thrown as
 * ParseFailure with a byte offset and become a line and column at the entry point, while warnings
 * are gathered on the side.
 */
#include "lib/css/parser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "lib/css/ascii.h"
#include "lib/css/at_rule_preludes.h"
#include "lib/css/component_values.h"
#include "lib/css/declaration_checks.h"
#include "lib/css/media_query.h"
#include "lib/css/nesting.h"
#include "lib/css/parse_error.h"
#include "lib/css/property_rule.h"
#include "lib/css/selector_parser.h"
#include "lib/css/supports_condition.h"
#include "lib/css/token_cursor.h"
#include "lib/util/utf8.h"

namespace vantle::css {
namespace {

using Items = std::span<const Value>;

bool is_whitespace(const Value& v) {
  return v.kind == ValueKind::Whitespace;
}

// Only narrows the view; the tokens themselves stay where they are.
std::span<const Value> trim(std::span<const Value> tokens) {
  while (!tokens.empty() && is_whitespace(tokens.front())) tokens = tokens.subspan(1);
  while (!tokens.empty() && is_whitespace(tokens.back())) tokens = tokens.first(tokens.size() - 1);
  return tokens;
}

// An at-rule split into its parts: the prelude runs to a ";" or a {} block.
struct AtRule {
  std::string name;  // lower-cased
  uint32_t offset = 0;
  uint32_t name_end = 0;
  // The prelude keeps the white space around it, because some errors are reported at its untrimmed
  // start.
  Items prelude;
  // Offset of the ";" or the block that ended the prelude, else the end of the enclosing sequence.
  // Cursors over the prelude get it as the place to report when tokens run out.
  uint32_t prelude_end = 0;
  // Points into the items the rule was split from, so those must outlive this record; null for a
  // statement.
  const Value* block = nullptr;
  uint32_t end_offset = 0;  // where the enclosing sequence ends
  std::size_t next = 0;     // index of the first item after the rule
};

// Splits without judging: whether a block is needed or allowed is up to parse_at_rule. For "@media
// print{}" the items are keyword, space, identifier and block, so the prelude is items 1 and 2,
// `block` is item 3 and `next` is 4.
AtRule split_at_rule(Items items, std::size_t i, uint32_t end_offset) {
  AtRule rule;
  rule.name = ascii_lower(items[i].text);
  rule.offset = items[i].offset;
  rule.name_end = items[i].end_offset;
  std::size_t j = i + 1;
  while (j < items.size() && items[j].kind != ValueKind::Semicolon && items[j].kind != ValueKind::CurlyBlock)
    ++j;
  rule.prelude = items.subspan(i + 1, j - i - 1);
  rule.prelude_end = j < items.size() ? items[j].offset : end_offset;
  rule.end_offset = end_offset;
  if (j < items.size() && items[j].kind == ValueKind::CurlyBlock) rule.block = &items[j];
  // Steps over the ";" or the block; when the items ran out there is nothing to step over, and
  // `next` equals the size.
  rule.next = j < items.size() ? j + 1 : j;
  return rule;
}

// Expects a lower-cased name, as split_at_rule delivers it.
bool is_keyframes(const std::string& name) {
  return name == "keyframes" || name == "-webkit-keyframes" || name == "-moz-keyframes" ||
         name == "-o-keyframes" || name == "-ms-keyframes";
}

// At-rules whose block holds rules (or, nested in a style rule, declarations and rules).
std::optional<RuleKind> group_rule_kind(const std::string& name) {
  if (name == "media") return RuleKind::Media;
  if (name == "supports") return RuleKind::Supports;
  if (name == "container") return RuleKind::Container;
  if (name == "layer") return RuleKind::LayerBlock;
  if (name == "starting-style") return RuleKind::StartingStyle;
  if (name == "scope") return RuleKind::Scope;
  if (name == "-moz-document") return RuleKind::MozDocument;
  return std::nullopt;
}

// At-rules whose block holds declarations (descriptors).
bool is_top_level_only(const std::string& name) {
  return name == "charset" || name == "import" || name == "namespace";
}

std::optional<RuleKind> descriptor_rule_kind(const std::string& name) {
  if (name == "font-face") return RuleKind::FontFace;
  if (name == "page") return RuleKind::Page;
  if (name == "counter-style") return RuleKind::CounterStyle;
  if (name == "property") return RuleKind::Property;
  if (name == "font-palette-values") return RuleKind::FontPaletteValues;
  if (name == "view-transition") return RuleKind::ViewTransition;
  return std::nullopt;
}

// What a declaration that browsers drop (a misplaced "!"; "!important" where nothing can be important)
// does to the parse.
enum class OnBadValue : uint8_t { Fail, Drop, DropWithImportant };

// Blocks read with the forgiving rules of descriptor lists drop such a declaration, the others fail.
OnBadValue on_bad_descriptor(RuleKind kind) {
  switch (kind) {
    case RuleKind::FontFace:
    case RuleKind::FontPaletteValues:
    case RuleKind::ViewTransition:
      return OnBadValue::DropWithImportant;
    case RuleKind::Keyframe:
      return OnBadValue::Drop;
    default:
      return OnBadValue::Fail;
  }
}

// Parses the rules of one sheet. One instance has to serve the whole sheet, since the flags for
// the order of rules and the collected warnings build up over successive calls of parse_top_level.
class StyleSheetParser {
 public:
  StyleSheetParser(std::string_view css, util::Arena& arena, const ParseOptions& options)
      : css_(css), arena_(arena), options_(options) {}

  // Whole top-level rules (the reader hands them over one at a time).
  void parse_top_level(Items items, uint32_t end_offset, std::vector<Rule>& out) {
    // References to members, not locals: the reader delivers rules in separate calls, and an
    // @import must still be refused when the style rule before it came in an earlier call.
    bool& other_rule_seen = other_rule_seen_;
    bool& namespace_seen = namespace_seen_;
    for (std::size_t i = 0; i < items.size();) {
      const Value& item = items[i];
      if (is_whitespace(item) || item.kind == ValueKind::Cdo || item.kind == ValueKind::Cdc) {
        ++i;
        continue;
      }
      if (item.kind != ValueKind::AtKeyword) {
        other_rule_seen = true;
        i = parse_qualified_rule(items, i, end_offset, nullptr, out);
        continue;
      }
      AtRule at = split_at_rule(items, i, end_offset);
      i = at.next;
      // @charset leaves no rule behind and does not touch the order flags.
      if (at.name == "charset") continue;
      if (at.name == "import") {
        if (other_rule_seen || namespace_seen)
          fail("@import rules must precede all rules aside from @charset and @layer statements", at.name_end);
      } else if (at.name == "namespace") {
        if (other_rule_seen)
          fail("@namespaces rules must precede all rules aside from @charset, @import, and @layer statements",
               at.name_end);
        namespace_seen = true;
      } else if (!(at.name == "layer" && !at.block)) {
        // From here on @import and @namespace are refused.
        other_rule_seen = true;
      }
      parse_at_rule(at, nullptr, out);
    }
  }

  std::vector<ParseFailure>& warnings() { return warnings_; }

 private:
  // The options point at warnings_, which is how the selector parser can report something without
  // failing the parse.
  SelectorOptions selector_options_for(bool relative) {
    return SelectorOptions{options_.css_modules, relative, &warnings_};
  }

  // Rules inside a group at-rule that is not nested in a style rule.
  void parse_rule_list(const Value& block, bool relative, std::vector<Rule>& out) {
    // The null parent passed on below keeps at-rules in this block in the same mode: their blocks
    // are read as rule lists too, not as style blocks with declarations.
    Items items(block.children);
    for (std::size_t i = 0; i < items.size();) {
      if (is_whitespace(items[i])) {
        ++i;
      } else if (items[i].kind == ValueKind::AtKeyword) {
        AtRule at = split_at_rule(items, i, block.end_offset);
        i = at.next;
        parse_at_rule(at, nullptr, out);
      } else {
        SelectorOptions selector_options = selector_options_for(relative);
        i = parse_qualified_rule(items, i, block.end_offset, &selector_options, out);
      }
    }
  }

  // A style rule at `items[i]`; `nested` carries the selector options of a nested rule.
  std::size_t parse_qualified_rule(Items items, std::size_t i, uint32_t end_offset,
                                   const SelectorOptions* nested, std::vector<Rule>& out) {
    std::size_t j = i;
    while (j < items.size() && items[j].kind != ValueKind::CurlyBlock) ++j;
    // Without a block there is no rule: "a, b" at the end of the sheet fails here, as does a last
    // stretch of a block that is neither a declaration nor a rule.
    if (j == items.size()) fail("Unexpected end of input", end_offset);
    SelectorOptions options = selector_options_for(false);
    // The reference into `out` stays valid because everything nested is added to rule.rules, never
    // to `out` itself. Adding to `out` while the block is parsed could move the rule away.
    Rule& rule = out.emplace_back();
    rule.kind = RuleKind::Style;
    rule.offset = items[i].offset;
    // The block's offset serves as the end of the selector, so a selector that breaks off is
    // reported at the "{".
    rule.selectors =
        parse_selector_list(items.subspan(i, j - i), items[j].offset, nested ? *nested : options);
    parse_style_block(items[j], rule);
    return j + 1;
  }

  // Declarations and nested rules of a style rule, or of a group rule nested in one.
  void parse_style_block(const Value& block, Rule& rule) {
    Items items(block.children);
    // Declarations end at a ";" (the last one may not): one allocation for them all.
    rule.declarations.reserve(1 + std::count_if(items.begin(), items.end(), [](const Value& item) {
                                // Each ";" ends at most one declaration, and the last may lack
                                // one: "a:1;b:2" has one semicolon and two declarations, hence the
                                // extra 1.
                                return item.kind == ValueKind::Semicolon;
                              }));
    // Selectors in a style block are read as relative ones; lower_nesting later joins them with
    // the parent's.
    SelectorOptions nested = selector_options_for(true);
    for (std::size_t i = 0; i < items.size();) {
      const Value& item = items[i];
      if (is_whitespace(item) || item.kind == ValueKind::Semicolon) {
        ++i;
        continue;
      }
      if (item.kind == ValueKind::AtKeyword) {
        AtRule at = split_at_rule(items, i, block.end_offset);
        i = at.next;
        // Lowering moves nested at-rules to the top level, where these would import a sheet, declare a
        // namespace or be skipped, and break the order of rules; in a style rule they mean nothing.
        if (!is_top_level_only(at.name)) parse_at_rule(at, &rule, rule.rules);
        continue;
      }
      Declaration declaration;
      // An identifier can start either a declaration or a nested rule, so the declaration is tried
      // first. "color:red;" is taken here, while "a:hover{}" meets a block, comes back as
      // NotDeclaration with `i` unchanged and is read again as a rule. `i` can be both the start
      // and the result because the start is passed by value.
      if (item.kind == ValueKind::Ident &&
          read_declaration(items, i, declaration, i, OnBadValue::Fail) != Read::NotDeclaration) {
        add_declaration(rule, std::move(declaration));
        continue;
      }
      // A block with no selector in front of it. parse_qualified_rule would take it for a rule
      // with an empty selector.
      if (item.kind == ValueKind::CurlyBlock) fail("Unexpected end of input", item.offset);
      i = parse_qualified_rule(items, i, block.end_offset, &nested, rule.rules);
    }
  }

  // Declarations after a nested rule go into a rule of their own, so that their order is kept.
  static void add_declaration(Rule& rule, Declaration declaration) {
    // In "color:red; &:hover{} width:1px; height:2px" the color goes to the rule itself. The width
    // comes after a nested rule and opens a NestedDeclarations rule, which the height then joins,
    // as it is still the last one.
    if (rule.rules.empty()) {
      rule.declarations.push_back(std::move(declaration));
      return;
    }
    if (rule.rules.back().kind != RuleKind::NestedDeclarations) {
      Rule group;
      group.kind = RuleKind::NestedDeclarations;
      rule.rules.push_back(std::move(group));
    }
    rule.rules.back().declarations.push_back(std::move(declaration));
  }

  // Dropped differs from NotDeclaration in that the tokens have been consumed: the caller goes on
  // behind them and discards the declaration.
  enum class Read : uint8_t { NotDeclaration, Kept, Dropped };

  // `name: value` at items[i]; NotDeclaration (nothing consumed) when this is none.
  Read read_declaration(Items items, std::size_t i, Declaration& out, std::size_t& next, OnBadValue on_bad) {
    // Nothing is written to `out` or `next` until the scan for the end has succeeded, so the
    // caller can retry the same tokens as something else.
    std::size_t j = i + 1;
    while (j < items.size() && is_whitespace(items[j])) ++j;
    if (j == items.size() || items[j].kind != ValueKind::Colon) return Read::NotDeclaration;
    std::string_view name = items[i].text;
    bool custom = name.starts_with("--");
    std::size_t end = j + 1;
    while (end < items.size() && items[end].kind != ValueKind::Semicolon) {
      // A {} block in the value means these tokens are a nested rule. Custom properties are
      // exempt, since their value may hold a block, as in "--x:{a:b}".
      if (!custom && items[end].kind == ValueKind::CurlyBlock) return Read::NotDeclaration;
      ++end;
    }
    // Set before the value is checked, so that a dropped declaration is stepped over as well.
    next = end < items.size() ? end + 1 : end;
    // Names of custom properties are case-sensitive and keep their spelling.
    out.name = custom ? name : lower_in_arena(name);
    std::span<const Value> value = items.subspan(j + 1, end - j - 1);
    check_value_tokens(value);
    while (!value.empty() && is_whitespace(value.front())) value = value.subspan(1);
    while (!value.empty() && is_whitespace(value.back())) value = value.first(value.size() - 1);
    // Runs while a closing "!important" is still part of the value. What happens on a hit depends
    // on the kind of block: in a style rule the whole parse fails, in descriptor lists only this
    // declaration is lost.
    if (auto bad = misplaced_bang(value)) {
      if (on_bad == OnBadValue::Fail) throw *bad;
      return Read::Dropped;
    }
    // "!important" at the end
    std::size_t last = value.size();
    // White space may stand between the "!" and the word, so the search goes backwards from the
    // end. In "red ! important" `last` is 5, `bang` moves from 4 to 3, item 2 is the "!", and the
    // value shrinks to its first two items and then, trimmed, to "red".
    if (last > 0 && value[last - 1].kind == ValueKind::Ident &&
        ascii_iequals(value[last - 1].text, "important")) {
      std::size_t bang = last - 1;
      while (bang > 0 && is_whitespace(value[bang - 1])) --bang;
      if (bang > 0 && value[bang - 1].kind == ValueKind::Delim && value[bang - 1].text == "!") {
        out.important = true;
        value = value.first(bang - 1);
        while (!value.empty() && is_whitespace(value.back())) value = value.first(value.size() - 1);
      }
    }
    if (out.name == "unicode-range" && !value.empty()) {
      // Ranges such as U+0025-00FF are no tokens of their own: they are kept as written.
      Value range;
      range.kind = ValueKind::UnicodeRange;
      range.offset = value.front().offset;
      range.end_offset = value.back().end_offset;
      // Cuts the text from the first token to the last straight out of the source, so
      // "U+0025-00FF, U+0131" becomes one value, comma included. This needs token offsets that
      // count from the start of css_.
      range.text = css_.substr(range.offset, range.end_offset - range.offset);
      // `range` is a local, so the declaration must get a copy and not a view of it.
      out.value = copy_values(arena_, {&range, 1});
    } else {
      // The top-level item buffer is cleared and reused for the next rule, so a declaration may
      // not keep a view into it.
      out.value = copy_values(arena_, value);
    }
    if (out.important && on_bad == OnBadValue::DropWithImportant) return Read::Dropped;
    if (options_.css_modules && out.name == "composes") out.end = locator_.locate(items[j].end_offset);
    return Read::Kept;
  }

  // `name` lower-cased: the name itself when it is (most are), else a lower-cased copy in the arena.
  std::string_view lower_in_arena(std::string_view name) {
    // The view returned here points at the token's own text; only names with capitals cost arena
    // space.
    if (std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) return name;
    return arena_.copy(ascii_lower(name));
  }

  // Descriptor blocks: declarations; anything else in them is skipped, as browsers do.
  void parse_declaration_block(const Value& block, Rule& rule, bool margin_rules) {
    // Unlike parse_style_block this does not look for nested style rules: what is no declaration
    // is skipped without an error.
    Items items(block.children);
    OnBadValue on_bad = on_bad_descriptor(rule.kind);
    for (std::size_t i = 0; i < items.size();) {
      const Value& item = items[i];
      if (is_whitespace(item) || item.kind == ValueKind::Semicolon) {
        ++i;
        continue;
      }
      if (item.kind == ValueKind::AtKeyword) {
        AtRule at = split_at_rule(items, i, block.end_offset);
        i = at.next;
        // Nested at-rules are kept only for @page (margin boxes) and @font-feature-values. The
        // recursive call passes false, so they go one level deep; in other blocks, and without a
        // block of their own, they are left out.
        if (margin_rules && at.block) {
          Rule margin;
          margin.kind = rule.kind == RuleKind::Page ? RuleKind::PageMargin : RuleKind::FontFeatureValuesBlock;
          margin.at_name = at.name;
          parse_declaration_block(*at.block, margin, false);
          rule.rules.push_back(std::move(margin));
        }
        continue;
      }
      Declaration declaration;
      if (Read read = item.kind == ValueKind::Ident ? read_declaration(items, i, declaration, i, on_bad)
                                                    : Read::NotDeclaration;
          read != Read::NotDeclaration) {
        if (read == Read::Kept) rule.declarations.push_back(std::move(declaration));
        continue;
      }
      // Recovery resumes behind the next ";" or {} block, whichever comes first. With "a{b:c}
      // src:x" the "a" and its block are skipped and "src" is read normally.
      while (i < items.size() && items[i].kind != ValueKind::Semicolon &&
             items[i].kind != ValueKind::CurlyBlock)
        ++i;
      // May leave `i` one past the size when the items ran out, which the loop's "<" test
      // tolerates.
      ++i;
    }
  }

  void parse_keyframes_block(const Value& block, Rule& rule) {
    Items items(block.children);
    for (std::size_t i = 0; i < items.size();) {
      if (is_whitespace(items[i]) || items[i].kind == ValueKind::Semicolon) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < items.size() && items[j].kind != ValueKind::CurlyBlock) ++j;
      // Leftover tokens without a block fail the parse, whereas a bad selector in front of a block
      // costs only that keyframe.
      if (j == items.size()) fail("Unexpected end of input", block.end_offset);
      Rule keyframe;
      keyframe.kind = RuleKind::Keyframe;
      // When the selectors are refused the block is not read at all, so a faulty declaration
      // inside it raises no error either.
      if (read_keyframe_selectors(items.subspan(i, j - i), keyframe)) {
        parse_declaration_block(items[j], keyframe, false);
        rule.rules.push_back(std::move(keyframe));
      }
      i = j + 1;
    }
  }

  // "from", "to", percentages and timeline ranges ("entry 10%"), comma-separated; false for anything
  // else (the keyframe is dropped, as browsers drop it).
  bool read_keyframe_selectors(std::span<const Value> prelude, Rule& keyframe) {
    // Collects the tokens between two commas, without white space. `finish` checks and stores
    // them, then empties the list for the next selector.
    std::vector<Value> current;
    auto finish = [&] {
      // Both tests need a token count of one or two, so an empty stretch fails: "from," is refused
      // because nothing follows the comma.
      bool single = current.size() == 1 &&
                    (current[0].kind == ValueKind::Percentage || ascii_iequals(current[0].text, "from") ||
                     ascii_iequals(current[0].text, "to"));
      bool range =
          current.size() == 2 && is_timeline_range(current[0]) && current[1].kind == ValueKind::Percentage;
      if (!single && !range) return false;
      // Value text is a view, so the lower-cased string has to live in the arena; the temporary is
      // gone after this statement.
      if (current[0].kind == ValueKind::Ident) current[0].text = arena_.copy(ascii_lower(current[0].text));
      if (range) {
        // The loop below dropped the white space, so the one space a range needs is put back:
        // "ENTRY   10%" is stored as "entry", a space and "10%".
        Value space;
        space.kind = ValueKind::Whitespace;
        current.insert(current.begin() + 1, space);
      }
      keyframe.keyframe_selectors.push_back(std::move(current));
      current.clear();
      return true;
    };
    for (const Value& token : prelude) {
      if (is_whitespace(token)) continue;
      if (token.kind == ValueKind::Comma) {
        // Selectors accepted earlier stay in `keyframe` on failure; the caller throws the whole
        // record away.
        if (!finish()) return false;
      } else if (token.kind == ValueKind::Ident || token.kind == ValueKind::Percentage) {
        current.push_back(token);
      } else {
        return false;
      }
    }
    return finish();
  }

  static bool is_timeline_range(const Value& token) {
    if (token.kind != ValueKind::Ident) return false;
    for (std::string_view name : {"cover", "contain", "entry", "exit", "entry-crossing", "exit-crossing"})
      if (ascii_iequals(token.text, name)) return true;
    return false;
  }

  // `parent`: the style rule this at-rule is nested in, or null.
  void parse_at_rule(AtRule& at, Rule* parent, std::vector<Rule>& out) {
    // The rule is added first and filled in place. An unsuitable form, such as @font-face without
    // a block or @import with one, falls through the tests to the Unknown branch instead of
    // failing.
    Rule& rule = out.emplace_back();
    rule.at_name = at.name;
    std::span<const Value> prelude = trim(at.prelude);
    if (auto kind = group_rule_kind(at.name)) {
      rule.kind = *kind;
      // Parsed before the block is looked for, so an error in the prelude is reported ahead of a
      // missing block. At this point a @layer statement still has the kind LayerBlock, which is
      // why that case handles both forms.
      parse_group_prelude(rule, prelude, at);
      if (!at.block && *kind != RuleKind::LayerBlock) fail_missing_block(at);
      if (!at.block) {
        rule.kind = RuleKind::LayerStatement;
      } else if (parent) {
        // Inside a style rule a group's block may hold declarations directly, as in "a{@media
        // print{color:red}}", so it is read like a style block.
        parse_style_block(*at.block, rule);
      } else {
        // Only the rules directly in @scope are read with relative selectors here.
        parse_rule_list(*at.block, rule.kind == RuleKind::Scope, rule.rules);
      }
    } else if (is_keyframes(at.name)) {
      rule.kind = RuleKind::Keyframes;
      const Value& name = read_keyframes_name(at);
      if (!at.block) fail_missing_block(at);
      rule.name = name.text;
      rule.keyframe_name_is_string = name.kind == ValueKind::String;
      parse_keyframes_block(*at.block, rule);
    } else if (auto descriptors = descriptor_rule_kind(at.name); descriptors && at.block) {
      rule.kind = *descriptors;
      check_descriptor_prelude(rule, at);
      rule.prelude.assign(prelude.begin(), prelude.end());
      parse_declaration_block(*at.block, rule, rule.kind == RuleKind::Page);
      // Has to come after the block, since it judges the descriptors collected from it.
      if (rule.kind == RuleKind::Property) check_property_rule(rule, at.block->end_offset);
    } else if (at.name == "font-feature-values" && at.block) {
      rule.kind = RuleKind::FontFeatureValues;
      check_family_names(at.prelude, at.prelude_end);
      rule.prelude.assign(prelude.begin(), prelude.end());
      parse_declaration_block(*at.block, rule, true);
    } else if (at.name == "import" && !at.block) {
      parse_import(rule, prelude, at);
    } else if (at.name == "namespace" && !at.block) {
      parse_namespace(rule, prelude, at);
    } else {
      rule.kind = RuleKind::Unknown;
      rule.prelude.assign(prelude.begin(), prelude.end());
      if (at.block) {
        // Keeps "@x{}" apart from "@x;", which both have an empty `block`.
        rule.has_block = true;
        const auto contents = trim(at.block->children);
        rule.block.assign(contents.begin(), contents.end());
      }
    }
  }

  // Only @layer has a statement form; the reference reports the missing block this way.
  [[noreturn]] static void fail_missing_block(const AtRule& at) {
    // Without a block, a prelude that ends before the enclosing sequence was stopped by a ";", and
    // the error is placed behind it. "@media print;" has its ";" at 12 and fails at 13; without
    // the ";" both offsets are 12 and it fails there.
    bool semicolon = at.prelude_end < at.end_offset;
    fail("Unexpected token Semicolon", at.prelude_end + (semicolon ? 1 : 0));
  }

  // An identifier or a string.
  static const Value& read_keyframes_name(const AtRule& at) {
    TokenCursor c(at.prelude, at.prelude_end);
    // Taken before the white space is skipped, so a wrong token is reported at the spot right
    // behind the at-keyword.
    uint32_t start = c.offset();
    c.skip_whitespace();
    if (!c.is(ValueKind::Ident) && !c.is(ValueKind::String)) {
      if (c.at_end()) c.fail_unexpected();
      fail("Unexpected token " + describe_token(c.peek()), start);
    }
    // Refers to a token of the prelude, not to the cursor, so it may be returned from here.
    const Value& name = c.next();
    // Strings are exempt from this check.
    if (name.kind == ValueKind::Ident) check_keyframes_name(name);
    check_empty_prelude(c.rest(), at.prelude_end);
    return name;
  }

  // Works on the untrimmed prelude so that offsets include leading white space. Where the prelude
  // is a name, it is stored in rule.name in addition to the tokens the caller keeps.
  static void check_descriptor_prelude(Rule& rule, const AtRule& at) {
    switch (rule.kind) {
      case RuleKind::FontFace:
      case RuleKind::ViewTransition:
        return check_empty_prelude(at.prelude, at.prelude_end);
      case RuleKind::Page:
        return check_page_selectors(at.prelude, at.prelude_end);
      case RuleKind::CounterStyle:
        rule.name = read_prelude_name(at.prelude, at.prelude_end, PreludeName::CounterStyle).text;
        return;
      default:  // @property, @font-palette-values
        rule.name = read_prelude_name(at.prelude, at.prelude_end, PreludeName::Dashed).text;
        return;
    }
  }

  [[noreturn]] static void fail_prelude(const AtRule& at) {
    if (at.prelude.empty() || trim(at.prelude).empty()) fail("Unexpected end of input", at.prelude_end);
    fail("Invalid @ rule prelude", at.name_end);
  }

  void parse_group_prelude(Rule& rule, std::span<const Value> prelude, const AtRule& at) {
    switch (rule.kind) {
      case RuleKind::Media:
        rule.media = parse_media_query_list(prelude, at.prelude_end);
        lower_media_ranges(rule.media);
        break;
      case RuleKind::Supports:
      case RuleKind::MozDocument:
        if (prelude.empty()) fail_prelude(at);
        if (rule.kind == RuleKind::Supports) check_supports_condition(prelude, at.prelude_end);
        rule.prelude.assign(prelude.begin(), prelude.end());
        break;
      case RuleKind::Container:
        parse_container_prelude(rule, prelude, at);
        break;
      case RuleKind::LayerBlock:
        parse_layer_names(rule, prelude, at);
        break;
      case RuleKind::StartingStyle:
        check_empty_prelude(at.prelude, at.prelude_end);
        break;
      case RuleKind::Scope:
        parse_scope_prelude(rule, prelude, at);
        break;
      default:
        break;
    }
  }

  static void parse_container_prelude(Rule& rule, std::span<const Value> prelude, const AtRule& at) {
    // A leading identifier is the container's name, except "not", which opens a condition. "card
    // (width > 1px)" gives the name "card" and the rest as the condition, while "not (width >
    // 1px)" is a condition as a whole.
    if (!prelude.empty() && prelude[0].kind == ValueKind::Ident && !ascii_iequals(prelude[0].text, "not")) {
      // Reported at the start of the untrimmed prelude, which cannot be empty when the trimmed one
      // is not.
      check_container_name(prelude[0], at.prelude.front().offset);
      rule.name = prelude[0].text;
      prelude = trim(prelude.subspan(1));
    }
    if (prelude.empty()) {
      // A name alone is enough, but with neither a name nor a condition the rule fails.
      if (rule.name.empty()) fail_prelude(at);
      return;
    }
    // The condition is stored as a single media query that has nothing but a condition, so the
    // range lowering for @media applies here too.
    MediaQuery& query = rule.media.emplace_back();
    query.condition = parse_media_condition(prelude, at.prelude_end);
    lower_media_ranges(*query.condition);
  }

  // "a.b, c" in @layer; an empty list only for a block layer.
  static void parse_layer_names(Rule& rule, std::span<const Value> prelude, const AtRule& at) {
    TokenCursor c(prelude, at.prelude_end);
    if (c.at_end()) {
      // "@layer {}" is an anonymous layer and leaves `names` empty.
      if (!at.block) fail("Unexpected end of input", at.prelude_end);
      return;
    }
    while (true) {
      c.skip_whitespace();
      if (!c.is(ValueKind::Ident)) c.fail_unexpected();
      std::string name(c.next().text);
      // No white space is skipped around the dot. In "a .b" the name ends at "a", and the dot
      // found after the space is reported as unexpected.
      while (c.is_delim('.')) {
        c.next();
        if (!c.is(ValueKind::Ident)) c.fail_unexpected();
        name += '.';
        name += c.next().text;
      }
      rule.names.push_back(std::move(name));
      // Remembered so that the error below points right behind the name and not at the token after
      // the white space.
      uint32_t after_name = c.offset();
      c.skip_whitespace();
      if (c.at_end()) break;
      // A block layer takes a single name, so even a comma is an error there. A statement goes on
      // after the comma and must find another name, which rules out "a,".
      if (!c.is(ValueKind::Comma) || at.block)
        fail("Unexpected token " + describe_token(c.peek()), after_name);
      c.next();
    }
  }

  void parse_scope_prelude(Rule& rule, std::span<const Value> prelude, const AtRule& at) {
    TokenCursor c(prelude, at.prelude_end);
    SelectorOptions options = selector_options_for(false);
    // Both parts are optional: "(.a) to (.b)" sets both ends, "to (.b)" only the lower one, and a
    // bare @scope leaves both empty.
    if (c.is(ValueKind::ParenBlock)) {
      const Value& start = c.next();
      rule.scope_start = parse_selector_list(start.children, start.end_offset, options);
      c.skip_whitespace();
    }
    if (c.is(ValueKind::Ident) && ascii_iequals(c.peek().text, "to")) {
      c.next();
      c.skip_whitespace();
      if (!c.is(ValueKind::ParenBlock)) c.fail_unexpected();
      const Value& end = c.next();
      rule.scope_end = parse_selector_list(end.children, end.end_offset, options);
      c.skip_whitespace();
    }
    if (!c.at_end()) c.fail_unexpected();
  }

  // The URL of an @import or @namespace rule: a string, url(...) or url("...").
  static std::string_view read_url(TokenCursor& c) {
    if (c.is(ValueKind::String) || c.is(ValueKind::Url)) return c.next().text;
    // An unquoted address is a Url token, handled above, so a function is accepted only when it is
    // url() with exactly one string in it. The checks come before the function is consumed, so
    // that a failure points at it.
    if (!c.is(ValueKind::Function) || !ascii_iequals(c.peek().text, "url")) c.fail_unexpected();
    std::span<const Value> inner = trim(c.peek().children);
    if (inner.size() != 1 || inner[0].kind != ValueKind::String) c.fail_unexpected();
    const std::string_view url = inner[0].text;
    c.next();
    return url;
  }

  static void parse_import(Rule& rule, std::span<const Value> prelude, const AtRule& at) {
    rule.kind = RuleKind::Import;
    TokenCursor c(prelude, at.prelude_end);
    rule.url = read_url(c);
    // The parts are tried in a fixed order: layer, supports, media queries. What does not match is
    // left for the next step, and the media query parser gets the rest.
    c.skip_whitespace();
    if (c.is(ValueKind::Ident) && ascii_iequals(c.peek().text, "layer")) {
      c.next();
      // The bare keyword means an anonymous layer: has_layer is set while `names` stays empty.
      rule.has_layer = true;
    } else if (c.is(ValueKind::Function) && ascii_iequals(c.peek().text, "layer")) {
      const Value& layer = c.next();
      rule.has_layer = true;
      // A copy of the at-rule whose end is that of layer(...), so that names running out are
      // reported there. It has no block, since parse_at_rule calls this only without one, so
      // "layer()" fails as an empty list.
      AtRule inner_at = at;
      inner_at.prelude_end = layer.end_offset;
      parse_layer_names(rule, trim(layer.children), inner_at);
    }
    c.skip_whitespace();
    if (c.is(ValueKind::Function) && ascii_iequals(c.peek().text, "supports")) {
      const Value& supports = c.next();
      check_import_supports(supports);
      rule.prelude.assign(supports.children.begin(), supports.children.end());
    }
    rule.media = parse_media_query_list(c.rest(), at.prelude_end);
    lower_media_ranges(rule.media);
  }

  static void parse_namespace(Rule& rule, std::span<const Value> prelude, const AtRule& at) {
    rule.kind = RuleKind::Namespace;
    TokenCursor c(prelude, at.prelude_end);
    // An identifier can only be the prefix here, because each form of the address is a string, a
    // Url token or a function.
    if (c.is(ValueKind::Ident)) {
      rule.name = c.next().text;
      c.skip_whitespace();
    }
    rule.url = read_url(c);
    c.skip_whitespace();
    if (!c.at_end()) c.fail_unexpected();
  }

  // The arena's copy of the text; token offsets index into it.
  std::string_view css_;
  util::Arena& arena_;     // the sheet's
  // Its initializer reads css_, so css_ must stay declared before it.
  Locator locator_{css_};  // where `composes` declarations end, for the printer's errors
  // Held by reference: the caller's options must outlive the parser.
  const ParseOptions& options_;
  bool other_rule_seen_ = false;  // a rule other than @charset, @import, @namespace, @layer statements
  bool namespace_seen_ = false;
  std::vector<ParseFailure> warnings_;
};

bool is_valid_utf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    // Eight ASCII bytes at a time: style sheets are mostly ASCII.
    std::uint64_t word;
    if (pos + sizeof word <= text.size()) {
      // memcpy reads the word without any demand on alignment.
      std::memcpy(&word, text.data() + pos, sizeof word);
      // The mask holds the top bit of each byte, and ASCII bytes have it clear. One set bit sends
      // the block to the byte-wise path below, which moves on by one character and then tries
      // eight bytes again.
      if ((word & 0x8080808080808080u) == 0) {
        pos += sizeof word;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    std::size_t start = pos;
    // decode_utf8 moves `pos` on and yields U+FFFD for malformed bytes. The text may also contain
    // a real U+FFFD, encoded as EF BF BD, and that one is valid.
    if (util::decode_utf8(text, pos) == util::kReplacementCharacter &&
        !text.substr(start).starts_with("\xEF\xBF\xBD"))
      return false;
  }
  return true;
}

std::string repair_utf8(std::string_view text) {
  std::string out;
  // A little spare room, since U+FFFD takes three bytes and may replace a single one.
  out.reserve(text.size() + 16);
  for (std::size_t pos = 0; pos < text.size();) util::append_utf8(out, util::decode_utf8(text, pos));
  return out;
}

}  // namespace

std::string CssError::display(std::string_view source_name) const {
  // An error without a location is shown as the bare message; with one it reads like "message at
  // a.css:3:7".
  if (!location) return message;
  return message + " at " + std::string(source_name) + ":" + std::to_string(location->line) + ":" +
         std::to_string(location->column);
}

// Reports failure through result.error instead of throwing ParseFailure. The sheet and the
// warnings are set only when the whole parse, lowering included, succeeds.
ParseResult parse_stylesheet(std::string_view input, const ParseOptions& options) {
  ParseResult result;
  // Invalid UTF-8 is read as U+FFFD, so that the printed text is valid; each replaced byte counts as one
  // UTF-16 unit both ways, so error locations stay those of the input.
  std::string repaired;
  std::string_view css = input;
  if (css.starts_with("\xEF\xBB\xBF")) css.remove_prefix(3);  // a byte order mark is no content
  if (!is_valid_utf8(css)) {
    repaired = repair_utf8(css);
    css = repaired;
  }
  try {
    StyleSheet sheet;
    // The values view the sheet's own copy of the text, so that the sheet stands on its own.
    sheet.arena = std::make_unique<util::Arena>(std::max(util::kDefaultFirstBlockSize, 2 * css.size()));
    // Byte for byte the same as `css`, so an offset into one is valid in the other; the locators
    // below rely on that.
    const std::string_view text = sheet.arena->copy(css);
    ComponentValueReader reader(text, *sheet.arena);
    reader.read_license_comments(sheet.license_comments);
    StyleSheetParser parser(text, *sheet.arena, options);
    // Room for a typical rule and a small sheet from the start: the first rules would otherwise pay for
    // every growth step (the buffer for the rule's values is reused, rules are large records).
    ValueList items;
    items.reserve(64);
    sheet.rules.reserve(8);
    while (reader.read_rule(items)) {
      parser.parse_top_level(items, static_cast<uint32_t>(text.size()), sheet.rules);
      // Keeps the capacity, but the values are gone: what a rule needs from them must have been
      // copied by now.
      items.clear();
    }
    // Stays inside the try block, as it throws a ParseFailure itself when combined selectors grow
    // too large.
    lower_nesting(sheet);
    // The arena is held by pointer, so moving the sheet leaves the text and the values where they
    // are and the views into them stay valid.
    result.sheet = std::move(sheet);
    Locator locator(css);  // the warnings come in source order: one pass over the text locates them all
    for (const ParseFailure& warning : parser.warnings())
      result.warnings.push_back(CssError{warning.message, locator.locate(warning.offset)});
  } catch (const ParseFailure& failure) {
    // `css` and `repaired` are declared outside the try block so that the text is still there to
    // turn the offset into a line and column.
    result.error = CssError{failure.message, locate(css, failure.offset)};
  }
  return result;
}

}  // namespace vantle::css
