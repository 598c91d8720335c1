/*
 * Finds the tokens of a declaration's value that are names to be scoped, such as animation, grid
 * line, container and counter style names. find_scoped_tokens picks the rule by property name, and
 * a Finder walks the value with it, adding tokens to `found`, each marked as one name or as an
 * area string. Keywords of the property are left out, because replacing them would change what the
 * declaration means. Nothing is rewritten here: the result points into the caller's value, which
 * has to stay in place while the result is in use.
 */
#include "lib/css/scoped_values.h"

#include <algorithm>
#include <array>

#include "lib/css/ascii.h"

namespace vantle::css {
namespace {

constexpr std::array<std::string_view, 6> kCssWideKeywords = {"initial", "inherit",      "unset",
                                                              "revert",  "revert-layer", "default"};

constexpr std::array<std::string_view, 50> kPredefinedCounterStyles = {"decimal",
                                                                       "decimal-leading-zero",
                                                                       "arabic-indic",
                                                                       "armenian",
                                                                       "upper-armenian",
                                                                       "lower-armenian",
                                                                       "bengali",
                                                                       "cambodian",
                                                                       "khmer",
                                                                       "cjk-decimal",
                                                                       "devanagari",
                                                                       "georgian",
                                                                       "gujarati",
                                                                       "gurmukhi",
                                                                       "hebrew",
                                                                       "kannada",
                                                                       "lao",
                                                                       "malayalam",
                                                                       "mongolian",
                                                                       "myanmar",
                                                                       "oriya",
                                                                       "persian",
                                                                       "lower-roman",
                                                                       "upper-roman",
                                                                       "tamil",
                                                                       "telugu",
                                                                       "thai",
                                                                       "tibetan",
                                                                       "lower-alpha",
                                                                       "lower-latin",
                                                                       "upper-alpha",
                                                                       "upper-latin",
                                                                       "lower-greek",
                                                                       "hiragana",
                                                                       "hiragana-iroha",
                                                                       "katakana",
                                                                       "katakana-iroha",
                                                                       "disc",
                                                                       "circle",
                                                                       "square",
                                                                       "disclosure-open",
                                                                       "disclosure-closed",
                                                                       "cjk-earthly-branch",
                                                                       "cjk-heavenly-stem",
                                                                       "japanese-informal",
                                                                       "japanese-formal",
                                                                       "korean-hangul-formal",
                                                                       "simp-chinese-informal",
                                                                       "trad-chinese-informal",
                                                                       "ethiopic-numeric"};

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& words, std::string_view word) {
  // Only the word is lower-cased, so the table entries have to be lower-case themselves; "NONE"
  // then matches "none".
  std::string lower = ascii_lower(word);
  return std::find(words.begin(), words.end(), lower) != words.end();
}

bool is_css_wide(std::string_view word) {
  return one_of(kCssWideKeywords, word);
}

std::string_view without_vendor_prefix(std::string_view property) {
  for (std::string_view prefix : {"-webkit-", "-moz-", "-o-", "-ms-"})
    if (property.starts_with(prefix)) return property.substr(prefix.size());
  return property;
}

// Most properties hold no names: custom properties and those whose first letter rules them out are
// passed over before any full comparison.
bool may_hold_names(std::string_view property) {
  if (property.empty()) return false;
  // The letters cover animation, container, grid, list-style and view-transition, the dash the
  // prefixed animation properties. A property added to find_scoped_tokens under another first
  // letter is not looked at until its letter stands here too.
  switch (property[0]) {
    case 'a':
    case 'c':
    case 'g':
    case 'l':
    case 'v':
      return true;
    case '-':
      return !property.starts_with("--");
    default:
      return false;
  }
}

class Finder {
 public:
  std::vector<ScopedToken> found;

  // Stores the token's address, so the loops that call this bind tokens by reference; a loop over
  // copies would leave dangling pointers.
  void name(const Value& token) { found.push_back({&token, ScopeAs::Name}); }

  // Identifiers other than `keywords` and the CSS-wide ones, at the top level of the value.
  template <std::size_t N>
  void idents_except(std::span<const Value> value, const std::array<std::string_view, N>& keywords) {
    // For a grid line such as `main / span 2` only "main" is added: "span" is among the keywords,
    // and the slash and the number are not identifiers.
    for (const Value& token : value)
      if (token.kind == ValueKind::Ident && !one_of(keywords, token.text) && !is_css_wide(token.text))
        name(token);
  }

  // Line names: identifiers inside [...] blocks, also within functions such as repeat().
  void line_names(std::span<const Value> value) {
    // Names count only inside brackets, so track keywords outside them, such as auto, stay as they
    // are. In `[a] 1fr repeat(2, [b] 2fr)` "a" is found at this level and "b" by the recursive
    // call on the children of repeat.
    for (const Value& token : value) {
      if (token.kind == ValueKind::SquareBlock) {
        for (const Value& inner : token.children)
          if (inner.kind == ValueKind::Ident) name(inner);
      } else if (token.kind == ValueKind::Function) {
        line_names(token.children);
      }
    }
  }

  // Adds the string token as a whole. One string such as "head head nav" holds several area names,
  // hence a mark of its own instead of ScopeAs::Name.
  void area_strings(std::span<const Value> value) {
    for (const Value& token : value)
      if (token.kind == ValueKind::String) found.push_back({&token, ScopeAs::AreaStrings});
  }

  // One comma-separated item of the animation shorthand: the identifier that no other part claims.
  void animation_item(const Value* begin, const Value* end) {
    // Each row holds the keywords of one part of the shorthand. Rows with fewer than seven are
    // filled up with empty views, which the keyword.empty() test below passes over. `taken` needs
    // one flag per row.
    static constexpr std::array<std::array<std::string_view, 7>, 5> kParts = {{
        {"linear", "ease", "ease-in", "ease-out", "ease-in-out", "step-start", "step-end"},
        {"infinite"},
        {"normal", "reverse", "alternate", "alternate-reverse"},
        {"none", "forwards", "backwards", "both"},
        {"running", "paused"},
    }};
    std::array<bool, 5> taken{};
    bool named = false;
    for (const Value* token = begin; token != end; ++token) {
      if (token->kind == ValueKind::String) {
        if (!named) name(*token);
        named = true;
        continue;
      }
      if (token->kind != ValueKind::Ident || is_css_wide(token->text)) continue;
      std::string word = ascii_lower(token->text);
      bool claimed = false;
      for (std::size_t part = 0; part < kParts.size() && !claimed; ++part) {
        // A part claims one word only, so a repeated keyword can be the name: in `ease ease 1s`
        // the first "ease" takes the timing part, and the second finds that part taken, stays
        // unclaimed and is added as the name.
        if (taken[part]) continue;
        for (std::string_view keyword : kParts[part]) {
          if (!keyword.empty() && keyword == word) {
            taken[part] = claimed = true;
            break;
          }
        }
      }
      if (claimed) continue;
      // A "none" gets here only when an earlier one has claimed the fill part. It means that there
      // is no animation, so it fills the place of the name without being added.
      if (!named && word != "none") name(*token);
      named = true;
    }
  }

  void animation(std::span<const Value> value) {
    const Value* start = value.data();
    const Value* end = value.data() + value.size();
    // Only commas at the top level end an item; those in cubic-bezier(...) are among the
    // function's children and are not seen by this loop.
    for (const Value* token = start; token != end; ++token) {
      if (token->kind == ValueKind::Comma) {
        animation_item(start, token);
        start = token + 1;
      }
    }
    // The last item has no comma after it. With an empty value or a trailing comma `start` equals
    // `end`, and the call adds nothing.
    animation_item(start, end);
  }

  // container: <names> [ / <type> ]
  void container(std::span<const Value> value) {
    for (const Value& token : value) {
      if (token.kind == ValueKind::Delim && token.text == "/") return;
      if (token.kind == ValueKind::Ident && !ascii_iequals(token.text, "none") && !is_css_wide(token.text))
        name(token);
    }
  }

  // system: extends <name> (the other systems are keywords)
  void extended_style(std::span<const Value> value) {
    bool after_extends = false;
    for (const Value& token : value) {
      if (token.kind != ValueKind::Ident) continue;
      // The flag tells whether the identifier just before was "extends": `extends thumbs` gives
      // "thumbs", `extends decimal` gives nothing, and `fixed 3` does not set it.
      if (after_extends) {
        if (!is_predefined_counter_style(token.text)) name(token);
        return;
      }
      after_extends = ascii_iequals(token.text, "extends");
    }
  }

  // Serves the `fallback` descriptor and the list-style properties. "inside" and "outside" are
  // positions in list-style, so `thumbs inside` gives only "thumbs". Strings and url(...) are
  // other kinds of token and are passed over.
  void counter_style_names(std::span<const Value> value) {
    for (const Value& token : value)
      if (token.kind == ValueKind::Ident && !is_predefined_counter_style(token.text) &&
          !one_of(std::array<std::string_view, 4>{"none", "inside", "outside", "extends"}, token.text) &&
          !is_css_wide(token.text))
        name(token);
  }
};

}  // namespace

// Predefined styles exist without a rule in the sheet, so a renamed one would no longer refer to
// the built-in style. Case does not matter: "Decimal" counts as "decimal".
bool is_predefined_counter_style(std::string_view name) {
  return one_of(kPredefinedCounterStyles, name);
}

std::vector<ScopedToken> find_scoped_tokens(std::string_view property, std::span<const Value> value,
                                            bool descriptor_of_counter_style) {
  Finder finder;
  // Counter style descriptors are settled here and do not reach the property rules below; one
  // other than `fallback` and `system` gives an empty result.
  if (descriptor_of_counter_style) {
    if (property == "fallback") finder.counter_style_names(value);
    if (property == "system") finder.extended_style(value);
    // `found` is a member of a local object, which a plain return would copy; std::move hands its
    // buffer over instead. The pointers in it stay valid, as they point into `value`.
    return std::move(finder.found);
  }
  if (!may_hold_names(property)) return {};
  // The stripped name is used for the two animation properties only. The other tests compare
  // `property` itself, so "-ms-grid-row" gives nothing.
  std::string_view base = without_vendor_prefix(property);
  if (base == "animation-name") {
    for (const Value& token : value)
      if ((token.kind == ValueKind::Ident && !ascii_iequals(token.text, "none") &&
           !is_css_wide(token.text)) ||
          token.kind == ValueKind::String)
        finder.name(token);
  } else if (base == "animation") {
    finder.animation(value);
  } else if (property == "grid-area" || property == "grid-row" || property == "grid-column" ||
             property == "grid-row-start" || property == "grid-row-end" || property == "grid-column-start" ||
             property == "grid-column-end") {
    finder.idents_except(value, std::array<std::string_view, 2>{"auto", "span"});
  } else if (property == "grid-template-areas") {
    finder.area_strings(value);
  } else if (property == "grid-template" || property == "grid") {
    // Two walks over the same value put the strings first and the line names after them, so the
    // result is not in source order: `[a] "x"` gives the string before "a".
    finder.area_strings(value);
    finder.line_names(value);
  } else if (property == "grid-template-columns" || property == "grid-template-rows") {
    finder.line_names(value);
  } else if (property == "container-name") {
    finder.idents_except(value, std::array<std::string_view, 1>{"none"});
  } else if (property == "container") {
    finder.container(value);
  } else if (property == "list-style" || property == "list-style-type") {
    finder.counter_style_names(value);
  } else if (property == "view-transition-name") {
    finder.idents_except(value, std::array<std::string_view, 3>{"none", "auto", "match-element"});
  } else if (property == "view-transition-class") {
    finder.idents_except(value, std::array<std::string_view, 1>{"none"});
  }
  return std::move(finder.found);
}

}  // namespace vantle::css
