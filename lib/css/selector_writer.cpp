/*
 * Prints parsed selectors as CSS text at the end of a string that the caller owns. Components are
 * written one after the other without separators, because combinators are components themselves,
 * and selector arguments go back through the list writer. Class and id names pass through the
 * scoper if there is one; other names are just escaped. Spelling is normalised on the way, so the
 * text can differ from the source while meaning the same.
 */
#include "lib/css/selector_writer.h"

#include <string_view>

#include "lib/css/serialize.h"
#include "lib/css/value_writer.h"

namespace vantle::css {
namespace {

// The parser stores `:before` and `::before` alike, so both are printed with the single colon.
bool is_legacy_pseudo_element(std::string_view name) {
  return name == "before" || name == "after" || name == "first-line" || name == "first-letter";
}

void write_namespace(std::string& out, const std::optional<std::string>& prefix) {
  if (!prefix) return;
  // The star is written directly because serialize_identifier would escape it to `\*`. An empty
  // prefix adds no text, which leaves the bare bar of `|name`.
  if (*prefix == "*")
    out += '*';
  else
    serialize_identifier(*prefix, out);
  out += '|';
}

}  // namespace

void SelectorWriter::write_list(const SelectorList& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out_ += minify_ ? "," : ", ";
    write(list[i]);
  }
}

void SelectorWriter::write(const Selector& selector) {
  for (const Component& component : selector.components) write_component(component);
}

void SelectorWriter::write_scopable(const Component& component) {
  // Without a scoper, or for a name inside :global(), the name is written as in the source.
  if (scoper_ && !component.is_global)
    serialize_identifier(scoper_->generated(component.name), out_);
  else
    serialize_identifier(component.name, out_);
}

void SelectorWriter::write_component(const Component& component) {
  switch (component.kind) {
    case ComponentKind::Combinator: {
      // Both tables are indexed by the value of Combinator and have to follow its order.
      // Descendant keeps its space when minified, since the space is the combinator.
      static constexpr const char* kSpaced[] = {" ", " > ", " + ", " ~ "};
      static constexpr const char* kMinified[] = {" ", ">", "+", "~"};
      out_ += (minify_ ? kMinified : kSpaced)[static_cast<int>(component.combinator)];
      return;
    }
    case ComponentKind::Type:
      write_namespace(out_, component.namespace_prefix);
      serialize_identifier(component.name, out_);
      return;
    case ComponentKind::Universal:
      write_namespace(out_, component.namespace_prefix);
      out_ += '*';
      return;
    case ComponentKind::Class:
      out_ += '.';
      write_scopable(component);
      return;
    case ComponentKind::Id:
      out_ += '#';
      write_scopable(component);
      return;
    case ComponentKind::Attribute: {
      // Indexed by AttributeMatch, so the order has to match that enum; the empty first entry
      // belongs to Exists.
      static constexpr const char* kMatches[] = {"", "=", "~=", "|=", "^=", "$=", "*="};
      out_ += '[';
      write_namespace(out_, component.namespace_prefix);
      serialize_identifier(component.name, out_);
      if (component.match != AttributeMatch::Exists) {
        out_ += kMatches[static_cast<int>(component.match)];
        // The value is quoted even if the source had none: `[a=b]` becomes `[a="b"]`.
        serialize_string(component.value, out_);
        // A zero flag means that none was written.
        if (component.case_flag) {
          out_ += ' ';
          out_ += component.case_flag;
        }
      }
      out_ += ']';
      return;
    }
    case ComponentKind::PseudoClass:
    case ComponentKind::PseudoElement:
      out_ += ':';
      if (component.kind == ComponentKind::PseudoElement && !is_legacy_pseudo_element(component.name))
        out_ += ':';
      serialize_identifier(component.name, out_);
      switch (component.arguments) {
        case PseudoArguments::None:
          return;
        case PseudoArguments::Selectors:
          out_ += '(';
          // An empty list prints nothing between the parentheses, as for `:is()`.
          write_list(component.selectors);
          out_ += ')';
          return;
        case PseudoArguments::Nth:
          write_nth(component);
          return;
        case PseudoArguments::Tokens:
          out_ += '(';
          ValueWriter(out_, nullptr).write(component.tokens);
          out_ += ')';
          return;
      }
      return;
    case ComponentKind::Nesting:
      out_ += '&';
      return;
  }
}

// Writes An+B in one fixed form: `2n+1` becomes `odd`, `2n` becomes `even`, and `0n+3` becomes
// `3`.
void SelectorWriter::write_nth(const Component& component) {
  int32_t a = component.nth_a, b = component.nth_b;
  out_ += '(';
  if (a == 2 && b == 1) {
    out_ += "odd";
  } else if (a == 2 && b == 0) {
    out_ += "even";
  } else if (a == 0) {
    out_ += std::to_string(b);
  } else {
    // A factor of one is left out and a negative b brings its own sign: a = -1, b = 3 gives
    // `-n+3`, and a = 3, b = -2 gives `3n-2`.
    if (a == -1)
      out_ += '-';
    else if (a != 1)
      out_ += std::to_string(a);
    out_ += 'n';
    if (b > 0)
      out_ += '+' + std::to_string(b);
    else if (b < 0)
      out_ += std::to_string(b);
  }
  if (!component.selectors.empty()) {
    out_ += " of ";
    write_list(component.selectors);
  }
  out_ += ')';
}

}  // namespace vantle::css
