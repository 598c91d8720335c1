/*
 * Turns a style sheet into CSS text, indented or minified, and in a scoped compile hands names to
 * a scoper that replaces them. Each call to print_stylesheet uses a fresh Printer, which writes
 * the license comments and then walks the rule tree: print_rules filters and separates the rules
 * of a level, print_rule writes one of them, and block rules lead back into print_rules. The text
 * gathers in one shared buffer, with a depth counter for the indentation. A misplaced `composes`
 * ends the walk with an exception that becomes the result's error. The name map is taken after
 * printing, because printing fills it.
 */
#include "lib/css/printer.h"

#include <algorithm>
#include <string_view>

#include "lib/css/selector_writer.h"
#include "lib/css/serialize.h"
#include "lib/css/value_writer.h"

namespace vantle::css {
namespace {

// Thrown by check_composes and caught in print_stylesheet, so an error leaves any depth of nested
// rules without each method having to pass it on.
struct PrintFailure {
  CssError error;
};

// print_rules uses this to keep runs of such one-line rules together without empty lines between
// them.
bool is_statement(const Rule& rule) {
  return rule.kind == RuleKind::Import || rule.kind == RuleKind::Namespace ||
         rule.kind == RuleKind::LayerStatement;
}

// True for ".a" but not for ".a.b" or ".a:hover". A true result also means that components[0]
// exists and carries the class name, which check_composes relies on.
bool is_single_class(const Selector& selector) {
  return selector.components.size() == 1 && selector.components[0].kind == ComponentKind::Class;
}

// Meant for one sheet: print moves the buffer out at its end, and take_names has to be called
// after it.
class Printer {
 public:
  explicit Printer(const PrintOptions& options) : minify_(options.minify) {
    // Whether scoper_ is set is the only sign of a scoped compile that the other methods test.
    if (options.scoped_hash) scoper_.emplace(*options.scoped_hash);
    // Scoped names and indentation make the output a little longer than the source.
    out_.reserve(options.source_size + options.source_size / 4);
  }

  std::string print(const StyleSheet& sheet) {
    // License comments are written in minified output too, with their text unchanged.
    for (const std::string& comment : sheet.license_comments) {
      out_ += "/*";
      out_ += comment;
      out_ += "*/\n";
    }
    print_rules(sheet.rules, false);
    // A reader drops a leading U+FEFF as a byte order mark: one that starts a name is written escaped.
    if (out_.starts_with("\xEF\xBB\xBF")) out_.replace(0, 3, "\\feff ");
    // An empty sheet gives an empty string when minified and a single line break otherwise.
    if (!minify_ || out_.empty()) out_ += '\n';
    return std::move(out_);
  }

  // Without a scoper the map is empty.
  NameMap take_names() { return scoper_ ? scoper_->take_names() : NameMap(); }

 private:
  // A line break and the indentation, copied from one run of text (a single append for the usual depths).
  static constexpr std::string_view kLineStart = "\n                                ";

  // The constant holds the line break plus a run of spaces, so a level that fits needs one append:
  // depth 2 copies 5 characters. Deeper levels go through indent().
  void newline() {
    if (minify_) return;
    if (indent_ * 2 < kLineStart.size()) {
      out_.append(kLineStart.data(), 1 + indent_ * 2);
    } else {
      out_ += '\n';
      indent();
    }
  }

  // Two spaces per level.
  void indent() {
    const std::string_view spaces = kLineStart.substr(1);
    // Copies the spaces in pieces no longer than the constant, so any depth works. At depth 0
    // nothing is written.
    for (std::size_t width = indent_ * 2; width > 0;) {
      const std::size_t step = std::min(width, spaces.size());
      out_.append(spaces.data(), step);
      width -= step;
    }
  }

  // Raises the depth for everything written up to the matching close_block, so the two must be
  // called in pairs.
  void open_block() {
    out_ += minify_ ? "{" : " {";
    ++indent_;
  }

  // The depth drops before the line break so that the brace lines up with the start of its rule.
  void close_block(bool had_content) {
    --indent_;
    if (had_content || !minify_) newline();
    out_ += '}';
  }

  // Rules of one level, separated by an empty line (statements that follow statements: a line break).
  void print_rules(const std::vector<Rule>& rules, bool in_at_rule) {
    // The last rule that was written, not the last one visited, so skipped rules leave no gap in
    // the output.
    const Rule* previous = nullptr;
    for (const Rule& rule : rules) {
      // Has to come before any separator is written, since a dropped rule must leave no trace.
      if (!is_printed(rule, in_at_rule)) continue;
      if (previous && !minify_) {
        out_ += '\n';
        if (!(is_statement(*previous) && is_statement(rule))) out_ += '\n';
        // The line breaks are already out, so only the spaces are added here, which keeps the
        // empty line free of them.
        indent();
      } else if (!previous && indent_ > 0) {
        // The first rule in a block moves to a line of its own after the brace. At the top level
        // the output is already at the start of a line.
        newline();
      }
      print_rule(rule, in_at_rule);
      previous = &rule;
    }
  }

  // Whether a rule writes anything: style rules without declarations and conditional rules without
  // such content are left out. Checks `composes` on the way.
  bool is_printed(const Rule& rule, bool in_at_rule) {
    switch (rule.kind) {
      case RuleKind::Style:
        // In a scoped compile `composes` is not printed, so a rule needs some other declaration:
        // one `composes` among two gives 1 < 2 and the rule is written, a lone one gives 1 < 1 and
        // it is not.
        return check_composes(rule, in_at_rule) < rule.declarations.size();
      case RuleKind::Charset:
      case RuleKind::NestedDeclarations:
        return false;
      case RuleKind::Media:
      case RuleKind::Supports:
      case RuleKind::Container:
      case RuleKind::StartingStyle:
      case RuleKind::Scope:
      case RuleKind::MozDocument:
        // Stops at the first child that prints; the others are checked when print_rules reaches
        // them. The same rule can therefore be checked several times, once for each conditional
        // rule around it and once for itself.
        for (const Rule& child : rule.rules)
          if (is_printed(child, true)) return true;
        return false;
      default:
        // Layer blocks are among these and are written even when empty, because an empty @layer
        // still fixes the layer's place in the cascade order.
        return true;
    }
  }

  // The number of `composes` declarations of a style rule in a scoped compile, after checking that
  // they stand where they may; the rule's class keeps its generated name.
  std::size_t check_composes(const Rule& rule, bool in_at_rule) {
    // Outside a scoped compile `composes` is an ordinary declaration that gets printed, so none
    // are counted.
    if (!scoper_) return 0;
    std::size_t count = 0;
    for (const Declaration& declaration : rule.declarations) {
      if (declaration.name != "composes") continue;
      // The flag is set for everything inside a rule block, including @layer and @scope.
      if (in_at_rule)
        throw PrintFailure{{"The `composes` property cannot be used within nested rules", declaration.end}};
      // The size test comes first so that an empty selector list is never indexed.
      if (rule.selectors.size() != 1 || !is_single_class(rule.selectors[0]))
        throw PrintFailure{
            {"The `composes` property cannot be used with a simple class selector", declaration.end}};
      ++count;
    }
    // A rule with nothing but `composes` is not printed, so its class would not reach the selector
    // writer; it is passed to the scoper here instead. The checks above guarantee that the indexed
    // selector and component exist.
    if (count > 0) scoper_->generated(rule.selectors[0].components[0].name);
    return count;
  }

  // Writes the rule from the current position and adds no line break after it. Separators and the
  // filtering of empty rules are the caller's part.
  void print_rule(const Rule& rule, bool in_at_rule) {
    switch (rule.kind) {
      case RuleKind::Style:
        SelectorWriter(out_, scoper_ ? &*scoper_ : nullptr, minify_).write_list(rule.selectors);
        print_declaration_block(rule.declarations, false, nullptr);
        return;
      case RuleKind::Media:
        at_keyword("media");
        write_media_list(rule.media);
        print_rule_block(rule.rules);
        return;
      case RuleKind::Supports:
      case RuleKind::MozDocument:
        at_keyword(rule.at_name);
        write_value(rule.prelude);
        print_rule_block(rule.rules);
        return;
      case RuleKind::Container:
        at_keyword("container");
        if (!rule.name.empty()) write_value_name(rule.name);
        // A container rule may have a name, a condition or both. Only the first entry is read, and
        // it must have its condition set.
        if (!rule.media.empty()) {
          if (!rule.name.empty()) out_ += ' ';
          write_condition(*rule.media[0].condition, false);
        }
        print_rule_block(rule.rules);
        return;
      case RuleKind::LayerBlock:
        // Written without at_keyword, whose trailing space would be left over before the brace of
        // an unnamed layer.
        out_ += "@layer";
        if (!rule.names.empty()) {
          out_ += ' ';
          write_layer_names(rule.names);
        }
        print_rule_block(rule.rules);
        return;
      case RuleKind::LayerStatement:
        at_keyword("layer");
        write_layer_names(rule.names);
        out_ += ';';
        return;
      case RuleKind::StartingStyle:
        out_ += "@starting-style";
        print_rule_block(rule.rules);
        return;
      case RuleKind::Scope:
        print_scope(rule);
        return;
      case RuleKind::Keyframes:
        print_keyframes(rule);
        return;
      case RuleKind::Import:
        print_import(rule);
        return;
      case RuleKind::Namespace:
        at_keyword("namespace");
        if (!rule.name.empty()) {
          serialize_identifier(rule.name, out_);
          out_ += ' ';
        }
        serialize_string(rule.url, out_);
        out_ += ';';
        return;
      case RuleKind::FontFace:
      case RuleKind::ViewTransition:
        out_ += '@';
        out_ += rule.at_name;
        print_declaration_block(rule.declarations, false, nullptr);
        return;
      case RuleKind::Page:
      case RuleKind::FontFeatureValues:
        out_ += '@';
        out_ += rule.at_name;
        if (!rule.prelude.empty()) {
          out_ += ' ';
          write_value(rule.prelude);
        }
        // The inner rules are passed along so that they land in the same block, after the
        // declarations.
        print_declaration_block(rule.declarations, false, &rule.rules);
        return;
      case RuleKind::PageMargin:
      case RuleKind::FontFeatureValuesBlock:
        out_ += '@';
        out_ += rule.at_name;
        print_declaration_block(rule.declarations, false, nullptr);
        return;
      case RuleKind::CounterStyle:
        at_keyword("counter-style");
        write_value_name(rule.name);
        print_declaration_block(rule.declarations, true, nullptr);
        return;
      case RuleKind::Property:
      case RuleKind::FontPaletteValues:
        at_keyword(rule.at_name);
        serialize_identifier(rule.name, out_);
        print_declaration_block(rule.declarations, false, nullptr);
        return;
      case RuleKind::Unknown:
        print_unknown(rule);
        return;
      // Keyframes are written by print_keyframes, and is_printed drops the other two kinds.
      case RuleKind::Keyframe:
      case RuleKind::NestedDeclarations:
      case RuleKind::Charset:
        return;
    }
    (void)in_at_rule;
  }

  void at_keyword(std::string_view name) {
    out_ += '@';
    out_ += name;
    out_ += ' ';
  }

  // Passes no scoper, so names inside preludes, media values and unknown blocks are not replaced.
  void write_value(std::span<const Value> tokens) { ValueWriter(out_, nullptr).write(tokens); }

  // A keyframes, container or counter-style name: scoped in a scoped compile.
  void write_value_name(const std::string& name) {
    ValueWriter writer(out_, scoper_ ? &*scoper_ : nullptr);
    writer.write_scoped_name(name);
  }

  void write_layer_names(const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) out_ += minify_ ? "," : ", ";
      // Dotted names: each segment is an identifier.
      std::string_view rest = names[i];
      // "base.theme" is written as "base", a dot and "theme". Without a dot, find gives npos,
      // substr takes all that is left and the loop ends, so single names and last segments share
      // one path.
      while (true) {
        std::size_t dot = rest.find('.');
        serialize_identifier(rest.substr(0, dot), out_);
        if (dot == std::string_view::npos) break;
        out_ += '.';
        rest.remove_prefix(dot + 1);
      }
    }
  }

  void print_rule_block(const std::vector<Rule>& rules) {
    open_block();
    // Measured after the opening brace, so any growth means that print_rules wrote a rule.
    std::size_t before = out_.size();
    print_rules(rules, true);
    close_block(out_.size() != before);
  }

  void print_declaration_block(const std::vector<Declaration>& declarations, bool counter_style,
                               const std::vector<Rule>* rules) {
    open_block();
    bool any = false;
    for (const Declaration& declaration : declarations) {
      // Skipped before the separator is written, so a left-out `composes` causes no stray
      // semicolon.
      if (scoper_ && declaration.name == "composes") continue;
      // Minified output puts the semicolon before each later declaration, as in
      // "a{color:red;margin:0}"; the indented form ends every declaration with one.
      if (any && minify_) out_ += ';';
      newline();
      print_declaration(declaration, counter_style);
      if (!minify_) out_ += ';';
      any = true;
    }
    if (rules) {
      for (const Rule& rule : *rules) {
        if (any && !minify_) out_ += '\n';
        newline();
        print_rule(rule, true);
        any = true;
      }
    }
    close_block(any);
  }

  void write_declaration_value(std::string& out, const Declaration& declaration, bool counter_style) {
    ValueWriter writer(out, scoper_ ? &*scoper_ : nullptr);
    if (scoper_) {
      // Which tokens count as names depends on the property, and on whether the block is a counter
      // style, so the search is made anew for each declaration.
      std::vector<ScopedToken> scoped =
          find_scoped_tokens(declaration.name, declaration.value, counter_style);
      writer.write(declaration.value, scoped);
    } else {
      writer.write(declaration.value);
    }
  }

  void print_declaration(const Declaration& declaration, bool counter_style) {
    serialize_identifier(declaration.name, out_);
    out_ += minify_ ? ":" : ": ";
    write_declaration_value(out_, declaration, counter_style);
    if (declaration.important) out_ += minify_ ? "!important" : " !important";
  }

  void print_scope(const Rule& rule) {
    out_ += "@scope";
    // Both bounds are optional, and the writer shares the output buffer with the direct appends
    // around it, as in "@scope (.a) to (.b)".
    SelectorWriter selectors(out_, scoper_ ? &*scoper_ : nullptr, minify_);
    if (!rule.scope_start.empty()) {
      out_ += " (";
      selectors.write_list(rule.scope_start);
      out_ += ')';
    }
    if (!rule.scope_end.empty()) {
      out_ += " to (";
      selectors.write_list(rule.scope_end);
      out_ += ')';
    }
    print_rule_block(rule.rules);
  }

  void print_keyframes(const Rule& rule) {
    at_keyword(rule.at_name);
    // A quoted name keeps its quotes only in an unscoped compile; otherwise it goes through the
    // scoper like an unquoted one.
    if (rule.keyframe_name_is_string && !scoper_)
      serialize_string(rule.name, out_);
    else
      write_value_name(rule.name);
    open_block();
    bool any = false;
    // Keyframes do not pass through is_printed, so one without declarations is still written.
    for (const Rule& keyframe : rule.rules) {
      if (any && !minify_) out_ += '\n';
      newline();
      for (std::size_t i = 0; i < keyframe.keyframe_selectors.size(); ++i) {
        if (i > 0) out_ += minify_ ? "," : ", ";
        write_value(keyframe.keyframe_selectors[i]);
      }
      print_declaration_block(keyframe.declarations, false, nullptr);
      any = true;
    }
    close_block(any);
  }

  void print_import(const Rule& rule) {
    at_keyword("import");
    serialize_string(rule.url, out_);
    // The CSS grammar fixes the order layer, supports, media, as in `@import "a.css" layer(base)
    // supports(display: grid) screen;`. An unnamed layer is the bare word, which is why has_layer
    // is kept apart from the names.
    if (rule.has_layer) {
      out_ += " layer";
      if (!rule.names.empty()) {
        out_ += '(';
        write_layer_names(rule.names);
        out_ += ')';
      }
    }
    if (!rule.prelude.empty()) {
      out_ += " supports(";
      write_value(rule.prelude);
      out_ += ')';
    }
    if (!rule.media.empty()) {
      out_ += ' ';
      write_media_list(rule.media);
    }
    out_ += ';';
  }

  void print_unknown(const Rule& rule) {
    out_ += '@';
    serialize_identifier(rule.at_name, out_);
    if (!rule.prelude.empty()) {
      out_ += ' ';
      write_value(rule.prelude);
    }
    // Tells "@x;" from a rule with an empty block, which keeps its braces.
    if (!rule.has_block) {
      out_ += ';';
      return;
    }
    open_block();
    bool any = !rule.block.empty();
    if (any) {
      newline();
      write_value(rule.block);
    }
    close_block(any);
  }

  // ---- media queries ----

  void write_media_list(const MediaQueryList& queries) {
    // An empty list matches every medium, which "all" says explicitly.
    if (queries.empty()) {
      out_ += "all";
      return;
    }
    for (std::size_t i = 0; i < queries.size(); ++i) {
      if (i > 0) out_ += minify_ ? "," : ", ";
      write_media_query(queries[i]);
    }
  }

  void write_media_query(const MediaQuery& query) {
    if (query.qualifier == MediaQuery::Qualifier::Not) out_ += "not ";
    if (query.qualifier == MediaQuery::Qualifier::Only) out_ += "only ";
    if (!query.media_type.empty()) {
      serialize_identifier(query.media_type, out_);
      if (!query.condition) return;
      out_ += " and ";
      // After a media type, an "or" needs parentheses, as in "screen and ((color) or (hover))",
      // while an "and" simply continues the chain.
      write_condition(*query.condition, query.condition->kind == MediaCondition::Kind::Or);
      return;
    }
    if (query.condition) write_condition(*query.condition, false);
  }

  // `parenthesised`: the condition stands where only a condition in parentheses may.
  void write_condition(const MediaCondition& condition, bool parenthesised) {
    // Operands are written with the flag set, so nested "not", "and" and "or" get parentheses: a
    // Not over an And gives "not ((color) and (hover))". Features bring their own.
    switch (condition.kind) {
      case MediaCondition::Kind::Feature:
        write_feature(condition.feature);
        return;
      case MediaCondition::Kind::Unknown:
        write_value(condition.tokens);
        return;
      case MediaCondition::Kind::Not:
        if (parenthesised) out_ += '(';
        out_ += "not ";
        write_condition(condition.operands[0], true);
        if (parenthesised) out_ += ')';
        return;
      case MediaCondition::Kind::And:
      case MediaCondition::Kind::Or: {
        if (parenthesised) out_ += '(';
        const char* joiner = condition.kind == MediaCondition::Kind::And ? " and " : " or ";
        for (std::size_t i = 0; i < condition.operands.size(); ++i) {
          if (i > 0) out_ += joiner;
          write_condition(condition.operands[i], true);
        }
        if (parenthesised) out_ += ')';
        return;
      }
    }
  }

  void write_feature(const MediaFeature& feature) {
    // Indexed by the numeric value of the comparison, so the order here has to match that of its
    // enum.
    static constexpr const char* kOperators[] = {" < ", " <= ", " > ", " >= ", " = "};
    out_ += '(';
    switch (feature.form) {
      case MediaFeature::Form::Boolean:
        serialize_identifier(feature.name, out_);
        break;
      case MediaFeature::Form::Plain:
        serialize_identifier(feature.name, out_);
        out_ += minify_ ? ":" : ": ";
        write_value(feature.value);
        break;
      case MediaFeature::Form::Range:
        serialize_identifier(feature.name, out_);
        out_ += kOperators[static_cast<int>(feature.op)];
        write_value(feature.value);
        break;
      // The name stands between its two bounds, each with its own operator, as in "(400px <= width
      // <= 700px)".
      case MediaFeature::Form::Interval:
        write_value(feature.value);
        out_ += kOperators[static_cast<int>(feature.op)];
        serialize_identifier(feature.name, out_);
        out_ += kOperators[static_cast<int>(feature.op2)];
        write_value(feature.value2);
        break;
    }
    out_ += ')';
  }

  bool minify_;
  std::optional<NameScoper> scoper_;
  std::string out_;
  // Counts nesting levels, not columns; each level is two spaces wide.
  std::size_t indent_ = 0;
};

}  // namespace

// If printing fails, neither assignment has taken place, so the result carries the error with
// empty text and no names. Other exceptions, such as a failed allocation, pass through to the
// caller.
PrintResult print_stylesheet(const StyleSheet& sheet, const PrintOptions& options) {
  PrintResult result;
  Printer printer(options);
  try {
    result.css = printer.print(sheet);
    result.names = printer.take_names();
  } catch (const PrintFailure& failure) {
    result.error = failure.error;
  }
  return result;
}

}  // namespace vantle::css
