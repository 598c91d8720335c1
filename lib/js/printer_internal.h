#pragma once
// The printer's shared state and the entry points of its parts (expressions, statements, functions and
// classes, JSX, TypeScript), each part in its own file.

#include <cstdint>
#include <string_view>
#include <vector>

#include "lib/js/ast.h"
#include "lib/js/code_writer.h"
#include "lib/util/stack_guard.h"

namespace vantle::js {

// Binding strength of an expression, loosest first. An expression printed into a slot of level L needs
// parentheses when its own precedence is not above L.
enum class Level : std::uint8_t {
  Lowest,
  Comma,
  Spread,
  Yield,
  Assign,
  Conditional,
  Coalesce,
  LogicalOr,
  LogicalAnd,
  BitwiseOr,
  BitwiseXor,
  BitwiseAnd,
  Equals,
  Compare,
  Shift,
  Add,
  Multiply,
  Exponent,
  Prefix,
  Postfix,
  New,
  Call,
  Member,
};

inline Level below(Level level) {
  return static_cast<Level>(static_cast<int>(level) - 1);
}

// Context of an expression slot, cleared inside any bracket.
enum ExprFlags : unsigned {
  NoFlags = 0,
  ForbidIn = 1,   // inside a for-statement head: a bare `in` would end the initialiser
  ForbidCall = 2  // inside the callee of `new`: a call would take the arguments
};

// Deeper nesting than this, or than the thread's stack allows, is not printed (the result reports it): the
// printer recurses along the tree, except along operator and access chains.
inline constexpr int kMaxPrintDepth = 3000;

class Printer {
 public:
  Printer(std::string_view source, const util::ArenaVector<Comment>* comments, bool source_map);

  void print_program(const Program& program);
  std::string take_code() && { return std::move(out_).take_code(); }
  SourceMap take_map(std::string name, std::optional<std::string_view> content) && {
    return std::move(out_).take_map(std::move(name), std::move(content));
  }

  // --- layout, tokens and comments (printer.cpp)
  // Prints the comments before the node, then maps its start. Nodes made by passes (empty span) have
  // neither.
  void begin(const Node* node) {
    if (node->end == node->start) return;  // made by a pass: no source position, no comments
    begin_at(node->start);
  }
  void begin_at(SourceOffset pos) {
    flush_comments(pos);
    out_.map(pos);
  }
  void flush_comments(SourceOffset before) {
    if (next_comment_start_ < before) print_comments_before(before);
  }
  // Prints the comments before `before` that sit on the line of the code before them, then a new line.
  void newline_before(SourceOffset before) {
    if (has_comment_before(before)) print_line_end_comments(before);
    if (!out_.at_line_start()) out_.newline();
  }
  void space() { out_.write_char(' '); }
  void text(std::string_view ascii) { out_.write_ascii(ascii); }
  void semicolon() { out_.write_char(';'); }
  // An identifier, mapped with its name.
  void name(const Node* node, std::string_view name);
  void private_name(const Node* node, std::string_view name);  // `#name`
  void string_literal(const StringLiteral* literal);
  void atom(const Node* node);  // a number, `true`, `false`, `null` or `this`
  // Comments before the node's last byte, then `bracket`.
  void closing(const Node* node, char bracket) {
    if (node->end > node->start) begin_at(node->end - 1);
    out_.write_char(bracket);
  }
  // The `}` of a template substitution, after the comments inside it (none may land in the text).
  void substitution_end(const Node* template_node, const TemplateElement* next);
  bool has_comment_before(SourceOffset pos) const { return next_comment_start_ < pos; }
  bool pending_comment_has_line_break(SourceOffset before) const;

  // --- statements (print_statements.cpp)
  void statement(const Node* node);
  // With `opens_prologue`, a leading string statement is parenthesised so that it stays a statement.
  void statement_list(const NodeList<Node>& statements, bool opens_prologue = false);
  // One empty line where the source has at least one between two neighbours.
  void keep_blank_line(const Node* previous, const Node* next);
  void directives(const NodeList<Directive>& list);
  void block(const Node* node, const NodeList<Node>& statements,
             const NodeList<Directive>* prologue = nullptr);
  void nested_statement(const Node* body);  // the body of if/while/for...
  void variable_declaration(const VariableDeclaration* node, unsigned flags);
  void module_declaration(const Node* node);

  // --- expressions (print_expressions.cpp)
  void expression(const Node* node, Level level, unsigned flags = NoFlags);
  void property_key(const Node* key, bool computed);
  void pattern(const Node* node);  // binding or assignment target
  void template_literal(const TemplateLiteral* node);
  void arguments(const Node* owner, const NodeList<Node>& args);
  void object_like(const Node* node, const NodeList<Node>& properties);
  void array_like(const Node* node, const NodeList<Node>& elements);

  // --- chains (print_chains.cpp)
  void operator_chain(const Node* node, Level level, unsigned flags);
  void access_chain(const Node* node, Level level, unsigned flags);
  void access_base(const Node* link, const Node* inner, unsigned flags);

  // --- functions and classes (print_functions.cpp)
  void function(const Function* node);
  void arrow(const ArrowFunctionExpression* node, Level level, unsigned flags);
  void parameters(const TSThisParameter* this_param, const NodeList<FormalParameter>& params);
  void function_body(const FunctionBody* body);
  // Type parameters, parameters, return type and body (or `;`) of a function or method.
  void method_tail(const Function* fn);
  void class_node(const Class* node);
  void decorators(const NodeList<Decorator>& list, bool inline_layout);

  // --- JSX (print_jsx.cpp)
  void jsx(const Node* node);

  // --- TypeScript (print_types.cpp)
  void type(const Node* node);
  void type_annotation(const TSTypeAnnotation* annotation);  // ": T", nothing when absent
  // `of_arrow`: a lone unconstrained parameter is written `<T,>`, which a .tsx file cannot read as a tag.
  void type_parameters(const TSTypeParameterDeclaration* params, bool of_arrow = false);
  void type_arguments(const TSTypeParameterInstantiation* args);
  void type_member(const Node* member);
  void ts_declaration(const Node* node);
  static bool is_ts_declaration(NodeKind kind);

  // Output positions where an expression would be misread: a `{`, `function`, `class` or `let [` at the
  // start of a statement, a `{` at the start of an arrow's expression body, `let`/`async` at the start of a
  // for-of head, `function`/`class` right after `export default`.
  size_t statement_start_ = SIZE_MAX;
  size_t export_default_start_ = SIZE_MAX;
  size_t arrow_body_start_ = SIZE_MAX;
  size_t for_of_init_start_ = SIZE_MAX;
  size_t for_init_start_ = SIZE_MAX;
  bool class_body_only_ = false;  // the class's decorators were printed before `export`

  std::string_view source_;
  CodeWriter out_;
  bool source_map_;
  bool too_deep_ = false;

  // Counts one level of recursion for the scope of a printing function.
  class Nesting {
   public:
    explicit Nesting(Printer& printer) : printer_(printer) { ++printer_.depth_; }
    ~Nesting() { --printer_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    // True (and recorded) when this level is one too many, or the thread's stack is nearly used up.
    bool too_deep() {
      // The stack is looked at on every sixteenth level only: sixteen frames take far less than the room
      // the check keeps free.
      if (printer_.depth_ <= kMaxPrintDepth && (printer_.depth_ % 16 != 0 || !util::stack_nearly_exhausted()))
        return false;
      printer_.too_deep_ = true;
      return true;
    }

   private:
    Printer& printer_;
  };

 private:
  void print_line_end_comments(SourceOffset before);
  // Every expression but names, literals and chains, which `expression` prints itself or sends on.
  void composite_expression(const Node* node, Level level, unsigned flags);
  // Maps the name's start `at` (inside `node`) with the name.
  void map_name(SourceOffset at, const Node* node, std::string_view text) {
    // The map names every identifier that the source spells as printed (not one written with escapes or
    // renamed by a pass); most names are views of the source's own text.
    bool spelled = node->end - at == text.size() &&
                   (text.data() == source_.data() + at || source_.substr(at, text.size()) == text);
    out_.map(at, spelled ? text : std::string_view());
  }
  void print_comment(const Comment& comment);
  void print_comments_before(SourceOffset before);
  void print_next_comment();
  bool line_break_between(SourceOffset from, SourceOffset to) const;

  struct ChainLink {
    const Node* node;
    bool wrap;
    unsigned flags;
  };
  std::vector<ChainLink> chain_links_;  // the links of the chains being printed, innermost last

  const util::ArenaVector<Comment>* comments_;
  uint32_t next_comment_ = 0;
  SourceOffset next_comment_start_;  // UINT32_MAX when every comment is printed
  int depth_ = 0;
};

// Whether `node` is an identifier reference with this name.
inline bool is_identifier_named(const Node* node, std::string_view name) {
  return node && node->kind == NodeKind::IdentifierReference && node->as<IdentifierReference>()->name == name;
}

}  // namespace vantle::js
