/*
 * Turns the tokens of a rule's prelude into a list of selectors, each a flat run of components in
 * source order, with combinators as components of their own between the compounds. The work goes
 * down by level: a list is cut at commas, a selector is read compound by compound, and a compound
 * is an optional type selector followed by ids, classes, attributes, pseudos and `&`. Blocks and
 * functions keep their contents as child tokens, so each is read with a cursor of its own, and
 * selector arguments go back into the list level recursively. One flag is shared between the
 * levels: whether the compound read last had a pseudo-element. It has to be tested before another
 * compound is parsed. Input that does not fit ends the parse with a failure; unknown pseudo names
 * merely give a warning.
 */
#include "lib/css/selector_parser.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "lib/css/ascii.h"
#include "lib/css/nth.h"
#include "lib/css/pseudo_names.h"
#include "lib/css/token_cursor.h"

namespace vantle::css {
namespace {

// Pseudo-elements that may also be written with one colon.
constexpr std::array<std::string_view, 4> kLegacyPseudoElements = {"before", "after", "first-line",
                                                                   "first-letter"};
// The only pseudo-classes allowed after an ordinary pseudo-element.
constexpr std::array<std::string_view, 5> kUserActionPseudoClasses = {"hover", "active", "focus",
                                                                      "focus-visible", "focus-within"};
// Arguments of these are parsed as selectors, so the class and id names inside them are components
// that can be scoped. A name in neither this table nor the next keeps its arguments as plain
// tokens.
constexpr std::array<std::string_view, 10> kSelectorArgumentPseudoClasses = {
    "is", "where", "not", "has", "matches", "-webkit-any", "-moz-any", "any", "host", "host-context"};
constexpr std::array<std::string_view, 6> kNthPseudoClasses = {
    "nth-child", "nth-last-child", "nth-of-type", "nth-last-of-type", "nth-col", "nth-last-col"};

// A linear search with exact comparison, so `name` has to be lower-cased before it comes here.
template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A prefix test, so the parts count as well, for example `-webkit-scrollbar-thumb`.
bool is_scrollbar_element(const std::string& name) {
  return name.starts_with("-webkit-scrollbar");
}

bool is_combinator_delim(const TokenCursor& c) {
  return c.is_delim('>') || c.is_delim('+') || c.is_delim('~');
}

// Expects a character that is_combinator_delim has accepted: anything but `>` and `+` is taken for
// `~`.
Combinator combinator_of(char c) {
  switch (c) {
    case '>':
      return Combinator::Child;
    case '+':
      return Combinator::NextSibling;
    default:
      return Combinator::SubsequentSibling;
  }
}

// One instance reads a list and all lists nested in it. It keeps a reference to the options, which
// have to outlive it.
class SelectorParser {
 public:
  explicit SelectorParser(const SelectorOptions& options) : options_(options) {}

  // Reads up to the end of the cursor and returns at least one selector. Each turn demands a
  // selector, so an empty list, `a,,b` and a trailing comma as in `a,` all fail in parse_complex.
  // `relative` applies to each selector of the list, not just to the first.
  SelectorList parse_list(TokenCursor& c, bool relative) {
    SelectorList list;
    // One allocation each for the list and its selectors, instead of one per growth step: selectors are
    // large records and most lists are short.
    const std::span<const Value> rest = c.rest();
    // Commas inside functions are child tokens and are not counted: `a, :is(b, c)` has one comma
    // here and reserves two places.
    list.reserve(1 + std::count_if(rest.begin(), rest.end(),
                                   [](const Value& token) { return token.kind == ValueKind::Comma; }));
    while (true) {
      list.push_back(parse_complex(c, relative));
      if (c.at_end()) return list;
      c.next();  // the comma: parse_complex stops only there or at the end
    }
  }

 private:
  // One complex selector, up to a top-level comma or the end.
  Selector parse_complex(TokenCursor& c, bool relative) {
    Selector selector;
    // Every component takes at least one token.
    const std::span<const Value> rest = c.rest();
    // This is an estimate and not a limit: `:global(.a .b)` is two tokens here but is spliced in
    // as three components, and the vector then grows as usual.
    selector.components.reserve(
        std::find_if(rest.begin(), rest.end(),
                     [](const Value& token) { return token.kind == ValueKind::Comma; }) -
        rest.begin());
    c.skip_whitespace();
    // Without `relative`, a leading `>` is left in place, parse_compound finds nothing to read
    // there, and the selector fails as empty.
    if (relative && is_combinator_delim(c)) {
      add_combinator(selector, combinator_of(c.next().text[0]));
      c.skip_whitespace();
    }
    while (true) {
      if (!parse_compound(c, selector)) fail("Invalid empty selector", c.offset());
      // Taken before the whitespace is skipped, so that the pseudo-element error below points
      // right behind the compound.
      uint32_t compound_end = c.offset();
      // Whitespace is a combinator only when nothing else follows it, so it is remembered and
      // judged below: `a b` gives Descendant, `a > b` gives a single Child, and the space in `a ,
      // b` is dropped.
      bool space = c.skip_whitespace();
      if (c.at_end() || c.is(ValueKind::Comma)) return selector;
      if (compound_has_pseudo_element_)  // a pseudo-element ends the selector
        fail("Pseudo-elements like '::before' or '::after' can't be followed by selectors like '" +
                 describe_token(c.peek()) + "'",
             compound_end);
      if (is_combinator_delim(c)) {
        add_combinator(selector, combinator_of(c.next().text[0]));
        c.skip_whitespace();
        // A combinator needs a compound on its right: `a > > b`, `a >` and `a >, b` are refused
        // here, with a clearer message than the one for an empty selector.
        if (is_combinator_delim(c) || c.at_end() || c.is(ValueKind::Comma))
          fail("Invalid dangling combinator in selector", c.offset());
      } else if (space) {
        add_combinator(selector, Combinator::Descendant);
      } else {
        // Two compounds touch without a space, as in `.a*`, where the universal selector could
        // stand only at the start of a compound.
        c.fail_unexpected();
      }
    }
  }

  // Components are made in place in their selector: they are large records, costly to move.
  static void add_combinator(Selector& selector, Combinator combinator) {
    Component& component = selector.components.emplace_back();
    component.kind = ComponentKind::Combinator;
    component.combinator = combinator;
  }

  // A compound selector; false when there was none at this position.
  bool parse_compound(TokenCursor& c, Selector& selector) {
    // Components go straight into the selector, so this size tells at the end whether the compound
    // added any.
    std::size_t start = selector.components.size();
    parse_type_selector(c, selector);
    std::optional<std::string> pseudo_element;  // the name of the compound's pseudo-element
    while (!c.at_end()) {
      const Value& token = c.peek();
      // After a pseudo-element just another colon may continue the compound, as in
      // `::before:hover`. Whitespace, a comma or a combinator ends it normally and parse_complex
      // decides what may follow; anything else, such as the class in `::before.a`, fails at once.
      if (pseudo_element && token.kind != ValueKind::Colon) {
        if (token.kind == ValueKind::Whitespace || token.kind == ValueKind::Comma || is_combinator_delim(c))
          break;
        fail("Pseudo-elements like '::before' or '::after' can't be followed by selectors like '" +
                 describe_token(token) + "'",
             token.offset);
      }
      if (token.kind == ValueKind::Hash) {
        // A hash that is no identifier, such as `#1`, cannot be an id selector. The error depends
        // on whether the compound already holds something.
        if (!token.is_id) {
          if (selector.components.size() == start) fail("Invalid empty selector", token.offset);
          c.fail_unexpected();
        }
        c.next();
        push_named(selector, ComponentKind::Id, token.text);
      } else if (c.is_delim('.')) {
        c.next();
        // The name has to follow the dot directly: in `. a` the next token is whitespace, which is
        // refused.
        if (!c.is(ValueKind::Ident)) {
          if (c.at_end()) fail("Expected identifier in class selector, got end of input", c.offset());
          fail("Expected identifier in class selector, got " + describe_token(c.peek()), c.peek().offset);
        }
        push_named(selector, ComponentKind::Class, c.next().text);
      } else if (token.kind == ValueKind::SquareBlock) {
        c.next();
        selector.components.push_back(parse_attribute(token));
      } else if (token.kind == ValueKind::Colon) {
        std::size_t before = selector.components.size();
        parse_pseudo(c, selector, pseudo_element);
        // Looks at the component that was added and not at the token, so that a pseudo-element
        // spliced in from `:global(::before)` counts too.
        if (selector.components.size() > before &&
            selector.components.back().kind == ComponentKind::PseudoElement)
          pseudo_element = selector.components.back().name;
      } else if (c.is_delim('&')) {
        c.next();
        selector.components.emplace_back().kind = ComponentKind::Nesting;
      } else {
        break;
      }
    }
    // Set last on purpose. Argument lists run through this same parser and leave their own value
    // here: in `:not(a::before) b` the inner compound sets true, and the outer one has to put back
    // false or the descendant `b` would be refused.
    compound_has_pseudo_element_ = pseudo_element.has_value();
    return selector.components.size() > start;
  }

  static void push_named(Selector& selector, ComponentKind kind, std::string_view name) {
    Component& component = selector.components.emplace_back();
    component.kind = kind;
    component.name = name;
  }

  // `name`, `*`, `ns|name`, `*|*`, `|name` at the start of a compound.
  static void parse_type_selector(TokenCursor& c, Selector& selector) {
    // No value means that no bar was written; an empty string means `|name`, an explicit bar
    // without a prefix. The two are kept apart because the writer prints the bar only for the
    // second.
    std::optional<std::string> namespace_prefix;
    // One token of lookahead is needed before anything is consumed, since `a` may be a type name
    // or, in `a|b`, a prefix.
    const Value* second = c.peek_at(1);
    bool bar_follows = second && second->kind == ValueKind::Delim && second->text == "|";
    if (c.is_delim('|')) {
      namespace_prefix = std::string();
    } else if ((c.is(ValueKind::Ident) || c.is_delim('*')) && bar_follows) {
      const Value& first = c.next();
      namespace_prefix = first.kind == ValueKind::Ident ? first.text : "*";
    }
    if (namespace_prefix) {
      c.next();  // "|"
      // A bar commits to a qualified name, so from here on a missing name is an error and not just
      // an absent type selector.
      if (!c.is(ValueKind::Ident) && !c.is_delim('*')) {
        if (c.at_end()) fail("Invalid empty selector", c.offset());
        fail("Unexpected token in namespace selector: " + describe_token(c.peek()), c.peek().offset);
      }
    }
    // A type selector is optional: for `.a` nothing is consumed or added, and parse_compound goes
    // on with the class.
    if (!c.is(ValueKind::Ident) && !c.is_delim('*')) return;
    const Value& token = c.next();
    Component& component = selector.components.emplace_back();
    component.kind = token.kind == ValueKind::Ident ? ComponentKind::Type : ComponentKind::Universal;
    if (token.kind == ValueKind::Ident) component.name = token.text;
    component.namespace_prefix = std::move(namespace_prefix);
  }

  // Reads the contents of one `[...]` block with a cursor of its own, in the order name, operator,
  // value, flag. Each part after the name may end the block only where the syntax allows it, and
  // leftover tokens are an error.
  Component parse_attribute(const Value& block) {
    TokenCursor c(block);
    Component attribute;
    attribute.kind = ComponentKind::Attribute;
    c.skip_whitespace();
    if (c.at_end()) c.fail_unexpected();
    // [ns|name], [*|name], [|name], [name]
    const Value* bar = c.is_delim('|') ? &c.peek() : c.peek_at(1);
    // The kind is checked because `|=` is a single Match token: `[a|b]` has a namespace, while
    // `[a|=b]` does not.
    bool has_namespace = bar && bar->kind == ValueKind::Delim && bar->text == "|";
    if (has_namespace && !c.is_delim('|')) {
      if (c.is(ValueKind::Ident)) {
        attribute.namespace_prefix = c.next().text;
      } else if (c.is_delim('*')) {
        c.next();
        attribute.namespace_prefix = "*";
      } else {
        // Something like a string stands before the bar. Dropping the namespace leaves the cursor
        // on that token, so the name check below reports it.
        has_namespace = false;
      }
    } else if (has_namespace) {
      attribute.namespace_prefix = std::string();
    }
    if (has_namespace) {
      c.next();  // "|"
      if (!c.is(ValueKind::Ident)) {
        if (c.at_end()) c.fail_unexpected();
        fail("Invalid qualified name in attribute selector: " + describe_token(c.peek()), c.peek().offset);
      }
    }
    if (!c.is(ValueKind::Ident)) {
      if (c.at_end()) c.fail_unexpected();
      fail("No qualified name in attribute selector: " + describe_token(c.peek()) + ".", c.peek().offset);
    }
    attribute.name = c.next().text;
    c.skip_whitespace();
    // Plain `[name]`: the match kind, value and flag keep their defaults.
    if (c.at_end()) return attribute;
    const Value& op = c.next();
    if (op.kind == ValueKind::Delim && op.text == "=") {
      attribute.match = AttributeMatch::Equal;
    } else if (op.kind == ValueKind::Match && op.text != "||") {
      // The first character is enough to tell the operators apart, `^=` being found by `^`. The
      // condition above excludes `||`, which would otherwise be found by its first bar and read as
      // a DashMatch.
      static constexpr std::array<std::pair<char, AttributeMatch>, 5> kMatches = {
          {{'~', AttributeMatch::Includes},
           {'|', AttributeMatch::DashMatch},
           {'^', AttributeMatch::Prefix},
           {'$', AttributeMatch::Suffix},
           {'*', AttributeMatch::Substring}}};
      for (auto [c0, match] : kMatches)
        if (op.text[0] == c0) attribute.match = match;
    } else {
      fail("Unexpected token in attribute selector: " + describe_token(op), op.offset);
    }
    c.skip_whitespace();
    if (c.at_end()) c.fail_unexpected();
    const Value& value = c.next();
    // An unquoted value has to be an identifier: `[a=1]` is refused, `[a="1"]` is accepted.
    // Whether there were quotes is not recorded.
    if (value.kind != ValueKind::Ident && value.kind != ValueKind::String)
      fail("Invalid value in attribute selector: " + describe_token(value), value.offset);
    attribute.value = value.text;
    // Taken before the whitespace, since an unknown flag is reported right behind the value and
    // not at the flag itself.
    uint32_t after_value = c.offset();
    c.skip_whitespace();
    if (c.is(ValueKind::Ident)) {
      // The flag is compared without regard to case and stored lower-cased, so `[a=b I]` keeps
      // `i`.
      std::string flag = ascii_lower(c.peek().text);
      if (flag != "i" && flag != "s") fail("Unexpected token " + describe_token(c.peek()), after_value);
      attribute.case_flag = flag[0];
      c.next();
      c.skip_whitespace();
    }
    if (!c.at_end())
      fail("Unexpected token in attribute selector: " + describe_token(c.peek()), c.peek().offset);
    return attribute;
  }

  // Reads one pseudo-class or pseudo-element from its colon on. First the kind is settled, then
  // the name, and only then is a component added, because the checks and the argument parsing both
  // go by the final name. `pseudo_element` is the one met earlier in the same compound, if there
  // was one.
  void parse_pseudo(TokenCursor& c, Selector& selector, const std::optional<std::string>& pseudo_element) {
    c.next();  // ":"
    uint32_t after_colon = c.offset();
    bool element = false;
    if (c.is(ValueKind::Colon)) {
      c.next();
      element = true;
    }
    // The name has to touch the colon, so `: hover` fails here on the whitespace.
    if (!c.is(ValueKind::Ident) && !c.is(ValueKind::Function)) {
      if (element && !c.at_end())
        fail("Invalid token in pseudo element: " + describe_token(c.peek()), c.peek().offset);
      c.fail_unexpected();
    }
    const Value& token = c.next();
    std::string name = ascii_lower(token.text);
    bool functional = token.kind == ValueKind::Function;
    // `:before` becomes the same component as `::before`. With parentheses it is not converted and
    // stays a pseudo-class.
    if (!element && !functional && contains(kLegacyPseudoElements, name)) {
      element = true;
    }
    // Applies to the one-colon form in a scoped compile. In other compiles `:global` is looked up
    // like any other pseudo-class name.
    bool scoping = options_.css_modules && !element && (name == "global" || name == "local");
    // Known names print lower-cased; an unknown one stays as written, for whoever knows it.
    if (!scoping && !is_known(name, element, functional)) {
      warn_unknown(token, element, functional, after_colon);
      name = token.text;
    }
    if (element) {
      // A compound holds one pseudo-element at most: `::before::after` fails at the second.
      if (pseudo_element) fail("Invalid state", c.offset());
      Component& component = selector.components.emplace_back();
      component.kind = ComponentKind::PseudoElement;
      component.name = std::move(name);
      if (functional) parse_pseudo_element_arguments(token, component);
      return;
    }
    if (scoping) {
      if (!functional) fail("Ambiguous CSS module class not supported", token.offset);
      splice_scoping_function(token, name == "global", selector);
      return;
    }
    // Which states are allowed depends on what stands in front: after a pseudo-element its own
    // rules apply, and without one the scrollbar states have nothing to refer to.
    if (pseudo_element)
      check_after_pseudo_element(*pseudo_element, name, token.offset);
    else if (is_scrollbar_state(name))
      fail("Pseudo class must be prefixed by a ::-webkit-scrollbar pseudo element", token.offset);
    Component& component = selector.components.emplace_back();
    component.kind = ComponentKind::PseudoClass;
    component.name = std::move(name);
    if (functional) parse_pseudo_class_arguments(token, component);
  }

  // An unknown name stays in the selector as written; the warning names the other kind it may be. It
  // points at the function's arguments, or else at what follows the first colon.
  static bool is_known(const std::string& name, bool element, bool functional) {
    return element ? is_known_pseudo_element(name, functional) : is_known_pseudo_class(name, functional);
  }

  void warn_unknown(const Value& token, bool element, bool functional, uint32_t after_colon) {
    // Without a warnings list the name is accepted silently; the parsed selector is the same
    // either way.
    if (!options_.warnings) return;
    const std::string written(token.text);
    std::string message =
        element ? "'" + written + "' is not recognized as a valid pseudo-element. Did you mean ':" + written +
                      "' (pseudo-class) or is this a typo?"
                : "'" + written + "' is not recognized as a valid pseudo-class. Did you mean '::" + written +
                      "' (pseudo-element) or is this a typo?";
    uint32_t offset = after_colon;
    // An empty `:foo()` has no first argument to point at, so the end of the function is used.
    if (functional) offset = token.children.empty() ? token.end_offset : token.children.front().offset;
    options_.warnings->push_back(ParseFailure{std::move(message), offset});
  }

  static void check_after_pseudo_element(const std::string& element, const std::string& name,
                                         uint32_t offset) {
    // Scrollbar parts have their own set: scrollbar states and user actions. The logical
    // combinations accepted further down are not considered for them.
    if (is_scrollbar_element(element)) {
      if (!is_scrollbar_state(name) && !contains(kUserActionPseudoClasses, name))
        fail("Invalid pseudo class after ::-webkit-scrollbar pseudo element", offset);
      return;
    }
    // Logical combinations are accepted too; what they hold is not checked.
    bool logical = name == "is" || name == "where" || name == "not" || name == "has";
    if (!contains(kUserActionPseudoClasses, name) && !logical)
      fail(
          "Invalid pseudo class after pseudo element, only user action pseudo classes (e.g. :hover, :active) "
          "are allowed",
          offset);
  }

  // Chooses how to read the arguments by `component.name`, which has to be set before the call.
  // `component` refers into the outer selector's vector; that stays valid because nested parsing
  // fills vectors of its own and adds nothing to the outer one.
  void parse_pseudo_class_arguments(const Value& function, Component& component) {
    TokenCursor c(function);
    if (contains(kSelectorArgumentPseudoClasses, component.name)) {
      component.arguments = PseudoArguments::Selectors;
      // :is() and :where() take forgiving lists, which may be empty.
      c.skip_whitespace();
      bool forgiving = component.name == "is" || component.name == "where";
      // The argument kind is already set, so the writer still prints the parentheses of an empty
      // `:is()`.
      if (forgiving && c.at_end()) return;
      // Leading combinators are allowed for :has() alone, as in `:has(> img)`. The setting of the
      // surrounding list is not inherited, so `:is(> a)` fails even in a nested rule.
      component.selectors = parse_list(c, component.name == "has");
    } else if (contains(kNthPseudoClasses, component.name)) {
      component.arguments = PseudoArguments::Nth;
      c.skip_whitespace();
      Nth nth;
      try {
        nth = parse_nth(c);
      } catch (ParseFailure& failure) {
        failure.offset = function.end_offset;  // An+B errors point at the end of the arguments
        // Rethrows the same object, caught by reference, so the message is kept along with the new
        // offset.
        throw;
      }
      component.nth_a = nth.a;
      component.nth_b = nth.b;
      c.skip_whitespace();
      // `:nth-child(2n+1 of .a)` gives a = 2, b = 1 and the selector `.a`. For the other names in
      // the table, anything after the An+B part is an error.
      bool takes_of = component.name == "nth-child" || component.name == "nth-last-child";
      if (takes_of && c.is(ValueKind::Ident) && ascii_lower(c.peek().text) == "of") {
        c.next();
        component.selectors = parse_list(c, false);
      } else if (!c.at_end()) {
        c.fail_unexpected();
      }
    } else {
      component.arguments = PseudoArguments::Tokens;
      component.tokens.assign(function.children.begin(), function.children.end());
    }
  }

  void parse_pseudo_element_arguments(const Value& function, Component& component) {
    // Arguments holding selectors are parsed as such, so names in `::slotted(.a)` can be scoped.
    // This list is not forgiving: `::slotted()` fails as an empty selector.
    if (component.name == "slotted" || component.name == "cue" || component.name == "cue-region") {
      TokenCursor c(function);
      component.arguments = PseudoArguments::Selectors;
      component.selectors = parse_list(c, false);
      return;
    }
    component.arguments = PseudoArguments::Tokens;
    component.tokens.assign(function.children.begin(), function.children.end());
  }

  // :global(S) and :local(S) in a scoped compile: S's components take the function's place.
  void splice_scoping_function(const Value& function, bool global, Selector& selector) {
    // In `.x:global(.a .b) .c` the result is the flat run `.x`, `.a`, descendant, `.b`,
    // descendant, `.c`, with no trace of the function. One place can take just one selector, so a
    // comma inside is left over and refused. :local() marks nothing, since scoping is what an
    // unmarked name gets anyway.
    TokenCursor c(function);
    Selector inner = parse_complex(c, false);
    if (!c.at_end()) c.fail_unexpected();
    if (global) mark_global(inner);
    for (Component& component : inner.components) selector.components.push_back(std::move(component));
  }

  static void mark_global(Selector& selector) {
    for (Component& component : selector.components) {
      component.is_global = true;
      // Goes down into arguments too: in `:global(:not(.a))` the class sits in the list of `:not`,
      // and without this step it would get a generated name.
      for (Selector& inner : component.selectors) mark_global(inner);
    }
  }

  const SelectorOptions& options_;
  bool compound_has_pseudo_element_ = false;  // of the compound parse_compound read last
};

}  // namespace

SelectorList parse_selector_list(std::span<const Value> tokens, uint32_t end_offset,
                                 const SelectorOptions& options) {
  // Each call gets a new cursor and parser, so no state is carried from one rule to the next.
  TokenCursor c(tokens, end_offset);
  return SelectorParser(options).parse_list(c, options.relative);
}

}  // namespace vantle::css
