#pragma once
// The style-sheet tree that the parser builds, the lowering passes rewrite and the printer writes.
//
// Every part is a plain, mutable record: later passes (browser-target prefixing and lowering) may add,
// remove or rewrite rules, selectors, declarations and value tokens in place before printing. Texts are
// held with their CSS escapes resolved; the printer escapes them again.
//
// Value tokens are plain data: their texts are views and their contents spans, into the sheet's arena
// (which holds a copy of the parsed text, so that texts spelled as written view it) or into static
// storage. Whoever makes a new text or contents list for a sheet's value takes its room from that arena.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/css/tokenizer.h"  // SourceLocation
#include "lib/util/arena.h"

namespace vantle::css {

// ---------------------------------------------------------------------------------------------------------
// Values: component values of CSS Syntax, kept as tokens. Blocks and functions hold their contents.

enum class ValueKind : uint8_t {
  Ident,         // text: the name
  Function,      // text: the name; children: the arguments
  AtKeyword,     // text: the name without "@"
  Hash,          // text: the name without "#"; is_id: it would be a valid identifier
  String,        // text: the value
  Url,           // text: the URL of an unquoted url(...) token
  Number,        // number, is_integer, has_sign
  Percentage,    // number (e.g. 50 for 50%), has_sign
  Dimension,     // number, is_integer, has_sign; text: the unit
  UnicodeRange,  // text: as written (e.g. "U+0025-00FF")
  Delim,         // text: the one character
  Whitespace,    // any run of white space; printed as one space
  Colon,
  Semicolon,
  Comma,
  Match,  // text: one of "~=", "|=", "^=", "$=", "*=", "||"
  Cdo,
  Cdc,
  BadString,    // invalid wherever it stands; kept so that the error can name it
  BadUrl,       // text: the contents
  CloseParen,   // a ")" that closes no block; invalid in declarations
  CloseSquare,  // a "]" that closes no block
  CloseCurly,   // a "}" that closes no block
  ParenBlock,   // children: the contents
  SquareBlock,  // children: the contents
  CurlyBlock,   // children: the contents
};

struct Value {
  ValueKind kind = ValueKind::Ident;
  bool is_integer = false;
  bool has_sign = false;
  bool is_id = false;
  uint32_t offset = 0;      // byte offset of the token's start in the parsed text
  uint32_t end_offset = 0;  // byte offset of its end; for blocks and functions, of the closing token
  float number = 0;         // Percentage: as written (50 for 50%)
  int32_t int_value = 0;    // is_integer: the value exactly, clamped to 32 bits
  std::string_view text;
  std::span<const Value> children;
};

using ValueList = std::vector<Value>;

// A copy of `values` in `arena`.
inline std::span<const Value> copy_values(util::Arena& arena, std::span<const Value> values) {
  if (values.empty()) return {};
  Value* copy = arena.allocate_array<Value>(values.size());
  std::copy(values.begin(), values.end(), copy);
  return {copy, values.size()};
}

// ---------------------------------------------------------------------------------------------------------
// Declarations: plain data, their name and value in the sheet's arena (or static storage).

struct Declaration {
  std::string_view name;         // lower-cased, except custom properties ("--x"), which keep their case
  std::span<const Value> value;  // without leading and trailing white space and without "!important"
  bool important = false;
  SourceLocation end;  // where the declaration ends (its ";" or the block's end)
};

// ---------------------------------------------------------------------------------------------------------
// Selectors.

enum class Combinator : uint8_t { Descendant, Child, NextSibling, SubsequentSibling };

enum class AttributeMatch : uint8_t {
  Exists,     // [a]
  Equal,      // [a=v]
  Includes,   // [a~=v]
  DashMatch,  // [a|=v]
  Prefix,     // [a^=v]
  Suffix,     // [a$=v]
  Substring,  // [a*=v]
};

struct Selector;

enum class ComponentKind : uint8_t {
  Combinator,     // combinator
  Type,           // name (lower-case for HTML names as written), namespace_prefix
  Universal,      // namespace_prefix
  Class,          // name
  Id,             // name
  Attribute,      // name, namespace_prefix, match, value, case_flag
  PseudoClass,    // name (lower-cased); arguments in selectors / nth / tokens
  PseudoElement,  // name (lower-cased); arguments in selectors / tokens
  Nesting,        // "&"
};

// How a functional pseudo-class or pseudo-element carries its arguments.
enum class PseudoArguments : uint8_t {
  None,       // no parentheses
  Selectors,  // :is() :where() :not() :has() ::slotted() :host() :host-context() ...: in `selectors`
  Nth,        // :nth-child() and relatives: in `nth_a`, `nth_b`, and `selectors` for "of S"
  Tokens,     // everything else (:lang(), :dir(), ::part(), unknown functions): in `tokens`
};

struct Component {
  ComponentKind kind = ComponentKind::Type;
  Combinator combinator = Combinator::Descendant;
  AttributeMatch match = AttributeMatch::Exists;
  PseudoArguments arguments = PseudoArguments::None;
  bool is_global = false;                       // written inside :global(): never given a scoped name
  char case_flag = 0;                           // attribute selectors: 'i', 's' or 0
  std::optional<std::string> namespace_prefix;  // "" for "|a", "*" for "*|a"
  std::string name;
  std::string value;  // attribute value
  int32_t nth_a = 0;
  int32_t nth_b = 0;
  std::vector<Selector> selectors;
  ValueList tokens;
};

// A complex selector: compound selectors separated by Combinator components, in source order.
struct Selector {
  std::vector<Component> components;
};

using SelectorList = std::vector<Selector>;

// ---------------------------------------------------------------------------------------------------------
// Media queries (also the conditions of @container and @import).

enum class RangeOperator : uint8_t { Less, LessEqual, Greater, GreaterEqual, Equal };

struct MediaFeature {
  enum class Form : uint8_t {
    Plain,     // (name: value)
    Boolean,   // (name)
    Range,     // (name op value) or (value op name), kept as name op value with the operator turned
    Interval,  // (value op name op value)
  };
  Form form = Form::Plain;
  std::string name;  // lower-cased
  ValueList value;   // Plain and Range: the value; Interval: the lower end
  RangeOperator op = RangeOperator::Equal;
  ValueList value2;  // Interval: the upper end
  RangeOperator op2 = RangeOperator::Equal;
};

struct MediaCondition {
  enum class Kind : uint8_t {
    Feature,  // feature
    Not,      // operands[0]
    And,      // operands (two or more)
    Or,       // operands (two or more)
    Unknown,  // general-enclosed: tokens, printed as written (including its parentheses or function)
  };
  Kind kind = Kind::Feature;
  MediaFeature feature;
  std::vector<MediaCondition> operands;
  ValueList tokens;
};

struct MediaQuery {
  enum class Qualifier : uint8_t { None, Only, Not };
  Qualifier qualifier = Qualifier::None;
  std::string media_type;  // lower-cased; empty when the query is a bare condition
  std::optional<MediaCondition> condition;
};

using MediaQueryList = std::vector<MediaQuery>;

// ---------------------------------------------------------------------------------------------------------
// Rules.

enum class RuleKind : uint8_t {
  Style,                   // selectors, declarations, rules (nested rules until lowered)
  NestedDeclarations,      // declarations that follow a nested rule inside a style rule
  Media,                   // media, rules (and declarations when nested in a style rule)
  Supports,                // prelude (the condition), rules, declarations
  Container,               // name (optional), media (one query holding the condition, if any), rules
  LayerBlock,              // names (zero or one), rules, declarations
  LayerStatement,          // names
  StartingStyle,           // rules, declarations
  Scope,                   // scope_start, scope_end (optional), rules, declarations
  MozDocument,             // prelude (the URL matchers), rules
  Keyframes,               // name (vendor prefix in at_name), keyframe_name_is_string, rules (Keyframe)
  Keyframe,                // keyframe_selectors, declarations
  Import,                  // url, layer (has_layer, names), supports prelude, media
  Namespace,               // name (prefix, may be empty), url
  Charset,                 // dropped when printing
  FontFace,                // declarations
  Page,                    // prelude (page selectors as tokens), declarations, rules (PageMargin)
  PageMargin,              // at_name, declarations
  CounterStyle,            // name, declarations
  Property,                // name (a dashed ident), declarations
  FontFeatureValues,       // prelude (family names), rules (FontFeatureValuesBlock)
  FontFeatureValuesBlock,  // at_name, declarations
  FontPaletteValues,       // name, declarations
  ViewTransition,          // declarations
  Unknown,                 // at_name, prelude, block (has_block)
};

struct Rule {
  RuleKind kind = RuleKind::Style;
  std::string at_name;  // the at-rule's name as written, lower-cased, without "@"
  std::string name;     // keyframes / counter-style / property / palette / container / namespace name
  bool keyframe_name_is_string = false;
  bool has_block = false;  // unknown at-rules: a {} block follows the prelude
  bool has_layer = false;  // @import ... layer / layer(name)
  SelectorList selectors;
  std::vector<std::vector<Value>> keyframe_selectors;  // each: "from", "to" or a percentage
  std::vector<std::string> names;                      // layer names, each dotted ("a.b")
  MediaQueryList media;
  SelectorList scope_start;
  SelectorList scope_end;
  std::string url;
  ValueList prelude;
  ValueList block;
  std::vector<Declaration> declarations;
  std::vector<Rule> rules;
  uint32_t offset = 0;  // style rules: byte offset of the selector in the parsed text
};

struct StyleSheet {
  // Storage of the values' texts and contents: the whole of it is freed at once with the sheet.
  std::unique_ptr<util::Arena> arena = std::make_unique<util::Arena>();
  std::vector<std::string> license_comments;  // the texts between "/*" and "*/"
  std::vector<Rule> rules;
};

}  // namespace vantle::css
