#pragma once
// The recursive-descent parser's state and methods, shared by the parse_*.cpp files (one per area).

#include <string_view>
#include <unordered_set>
#include <vector>

#include "lib/js/ast.h"
#include "lib/js/declared_names.h"
#include "lib/js/lexer.h"
#include "lib/js/parser.h"

namespace vantle::js {

// Binary operator precedence; 0 for tokens that are not binary operators.
constexpr int binary_precedence(TokenKind k) {
  switch (k) {
    case TokenKind::Question2:
      return 1;
    case TokenKind::Pipe2:
      return 2;
    case TokenKind::Amp2:
      return 3;
    case TokenKind::Pipe:
      return 4;
    case TokenKind::Caret:
      return 5;
    case TokenKind::Amp:
      return 6;
    case TokenKind::Equal2:
    case TokenKind::NotEqual:
    case TokenKind::Equal3:
    case TokenKind::NotEqual2:
      return 7;
    case TokenKind::Less:
    case TokenKind::Greater:
    case TokenKind::LessEqual:
    case TokenKind::GreaterEqual:
    case TokenKind::Instanceof:
    case TokenKind::In:
    case TokenKind::As:
    case TokenKind::Satisfies:
      return 8;
    case TokenKind::ShiftLeft:
    case TokenKind::ShiftRight:
    case TokenKind::ShiftRight3:
      return 9;
    case TokenKind::Plus:
    case TokenKind::Minus:
      return 10;
    case TokenKind::Star:
    case TokenKind::Slash:
    case TokenKind::Percent:
      return 11;
    case TokenKind::Star2:
      return 12;
    default:
      return 0;
  }
}

// Context bits of the code being parsed; saved and restored around functions, classes and the like.
enum Context : std::uint32_t {
  kStrict = 1 << 0,
  kInFunction = 1 << 1,
  kAwait = 1 << 2,          // `await` is an operator
  kYield = 1 << 3,          // `yield` is an operator
  kReturn = 1 << 4,         // `return` is allowed
  kSuperCall = 1 << 5,      // `super(...)` is allowed
  kSuperProperty = 1 << 6,  // `super.x` is allowed
  kNewTarget = 1 << 7,      // `new.target` is allowed
  kAmbient = 1 << 8,        // inside `declare` or a .d.ts file
  kInClassFieldInit = 1 << 9,
  kStaticBlock = 1 << 10,
  kDisallowIn = 1 << 11,  // the `in` operator is not allowed (for-statement heads)
  kInType = 1 << 12,
  kDisallowConditionalTypes = 1 << 13,
  kInDecorator = 1 << 14,
  kModule = 1 << 15,
  kTopLevelAwait = 1 << 16,  // module top level: `await` is an operator
  kInFormalParameters = 1 << 17,
  kInNamespace = 1 << 18,
  kTopLevel = 1 << 19,  // statements directly in the program
};

// A label in scope, and whether it labels a loop (for `continue`).
struct LabelInfo {
  std::string_view name;
  bool loop;
  SourceOffset start;       // of the label
  SourceOffset body_start;  // of the labelled statement
};

class Parser {
 public:
  Parser(std::string_view source, SourceType type, util::Arena& arena);
  ~Parser();
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  ParseResult run();

  // ---- core (parser.cpp)
  template <class T>
  T* make(NodeKind kind, SourceOffset start) {
    return arena_.make<T>(kind, start, start);
  }
  template <class T>
  T* finish(T* node) {
    node->end = prev_end_;
    return node;
  }
  TokenKind kind() const { return lexer_.kind(); }
  const Token& tok() const { return lexer_.token(); }
  SourceOffset start() const { return lexer_.token().start; }
  bool at(TokenKind k) const { return lexer_.kind() == k; }
  void next() {
    prev_end_ = lexer_.token().end;
    lexer_.next();
  }
  bool eat(TokenKind k) {
    if (kind() != k) return false;
    next();
    return true;
  }
  void expect(TokenKind k) {
    if (kind() == k) return next();
    expect_other(k);
  }
  void expect_other(TokenKind k);    // expect() when the current token is not `k`
  void expect_closing(TokenKind k);  // `>` for type argument lists, splitting `>>`
  void consume_semicolon();          // with automatic semicolon insertion
  bool can_insert_semicolon() const;
  void error(SourceOffset offset, std::string_view message);
  void unexpected();
  bool failed() const { return diagnostics_.fatal; }
  TokenKind peek_kind() { return lexer_.peek().kind; }
  Token peek() { return lexer_.peek(); }
  // The kind and line break of the token after the current one, without copying it.
  TokenKind peek_kind_on_line(bool& newline_before) {
    const Token& t = lexer_.peek();
    newline_before = t.newline_before();
    return t.kind;
  }
  // Nesting guard; false (with an error) past the limit.
  bool enter() { return ++depth_ <= kMaxNestingDepth || too_deep(); }
  bool too_deep();
  void leave() { --depth_; }
  bool has(Context c) const { return context_ & c; }
  // The source slice of a node or token.
  std::string_view text(SourceOffset s, SourceOffset e) const { return source_.substr(s, e - s); }
  template <class T>
  NodeList<T> list_from(std::size_t base) {
    NodeList<T> list(arena_, reinterpret_cast<T* const*>(scratch_.data() + base),
                     static_cast<std::uint32_t>(scratch_.size() - base));
    scratch_.resize(base);
    return list;
  }

  // ---- names
  // An identifier usable as a reference/binding here.
  bool at_identifier() const {
    TokenKind k = kind();
    if (k == TokenKind::Identifier) return true;
    if (is_contextual_word(k)) {
      if (k == TokenKind::Await) return !has(kAwait) && !has(kStaticBlock);
      return true;
    }
    if (is_strict_reserved_word(k)) {
      if (k == TokenKind::Yield) return !has(kYield) && !has(kStrict);
      return !has(kStrict);
    }
    return false;
  }
  IdentifierReference* parse_identifier_reference();
  BindingIdentifier* parse_binding_identifier();
  IdentifierName* parse_identifier_name();
  PrivateIdentifier* parse_private_identifier();  // at a `#name` token
  Node* parse_member_property();                  // `#name` or a name after `.`
  // Reports an escaped keyword or an `await` where the word is reserved.
  void check_identifier(const Token& t) {
    if ((t.flags & kEscapedKeyword) || t.kind == TokenKind::Await) check_reserved_identifier(t);
  }
  void check_reserved_identifier(const Token& t);
  void check_binding_name(std::string_view name, SourceOffset offset);
  StringLiteral* parse_string_literal();

  // ---- statements (parse_statement.cpp)
  void parse_directives_and_statements(NodeList<Directive>* directives, NodeList<Node>& body, TokenKind end);
  Node* parse_statement_list_item();
  Node* parse_statement();
  Node* parse_block_statement();
  BlockStatement* parse_block(bool new_scope = true);
  Node* parse_variable_statement(VariableKind kind, SourceOffset start, bool declare);
  VariableDeclaration* parse_variable_declaration(VariableKind kind, SourceOffset start, bool in_for);
  Node* parse_if_statement();
  Node* parse_for_statement();
  Node* parse_for_rest(SourceOffset start, bool is_await, Node* init);
  Node* parse_while_statement();
  Node* parse_do_while_statement();
  Node* parse_return_statement();
  Node* parse_break_continue(bool is_break);
  Node* parse_throw_statement();
  Node* parse_try_statement();
  Node* parse_switch_statement();
  Node* parse_with_statement();
  Node* parse_labeled_or_expression_statement();
  Node* parse_expression_statement(Node* expression, SourceOffset start);
  bool at_let_declaration();
  bool at_using_declaration(bool in_for);
  VariableKind eat_using_keywords();
  // Whether `type` opening an import or export specifier is the type-only modifier, not the name:
  // `{ type x }`, `{ type as }`, `{ type as as x }` are type-only; `{ type }`, `{ type as x }`,
  // `{ type as as }` (and after `export`, `{ type as "x" }`) name `type`.
  bool at_type_only_specifier(
      bool exporting);                      // past `using` or `await using`, once at_using_declaration holds
  Node* parse_sub_statement(bool if_body);  // the body of if/loops/labels: no declarations
  Node* parse_import_declaration(SourceOffset start);
  Node* parse_export_declaration(SourceOffset start, NodeList<Decorator> decorators);
  void parse_import_attributes(bool& with_clause, bool& assert_keyword, NodeList<ImportAttribute>& out);
  Node* parse_module_export_name();

  // ---- expressions (parse_expression.cpp)
  Node* parse_expression();
  Node* parse_assignment();
  Node* parse_assignment_with_in(bool allow_in);
  Node* parse_conditional(Node* test, SourceOffset start);
  Node* parse_binary(int min_precedence, Node* left, SourceOffset start);
  // parse_binary() when an operator follows `left`: most operands stand alone.
  Node* parse_binary_after(int min_precedence, Node* left, SourceOffset start) {
    return binary_precedence(kind()) ? parse_binary(min_precedence, left, start) : left;
  }
  Node* parse_operand();  // a unary expression, the operand of binary operators
  Node* parse_unary();
  Node* parse_unary_operation(SourceOffset s, UnaryOperator op);  // at the operator token
  Node* parse_update();
  // `expression++` or `expression--`, else `expression` itself.
  Node* parse_postfix_update(Node* expression, SourceOffset start) {
    if (!at(TokenKind::Plus2) && !at(TokenKind::Minus2)) return expression;
    return parse_postfix_operator(expression, start);
  }
  Node* parse_postfix_operator(Node* expression, SourceOffset start);  // at `++` or `--`
  Node* parse_left_hand_side();
  Node* parse_member_and_calls(Node* expression, SourceOffset start, bool no_call);
  Node* parse_primary();
  Node* parse_paren_expression();
  Node* parse_conditional_expression();
  Node* try_parse_arrow(bool conditional_consequent);  // where arrow_may_start()
  // False where no arrow function can start: most operands, which then skip try_parse_arrow().
  bool arrow_may_start() const {
    TokenKind k = kind();
    if (k == TokenKind::LParen || k == TokenKind::Less || k == TokenKind::Async) return true;
    return is_identifier_name(k) && lexer_.arrow_may_follow();
  }
  Node* parse_arrow_body(ArrowFunctionExpression* arrow);
  ArrowFunctionExpression* parse_arrow_head(SourceOffset start, bool async);
  int paren_arrow_lookahead();  // 1 arrow, 0 not, -1 unknown
  Node* parse_array_literal();
  Node* parse_object_literal();
  Node* parse_property_definition();
  Node* parse_property_key(bool& computed);
  Node* parse_template_literal(bool tagged);
  TemplateElement* make_template_element(bool tagged);
  // The quasis (into scratch_) and substitutions, types or expressions, of a template.
  void parse_template_parts(bool tagged, bool types, NodeList<Node>& substitutions);
  Node* parse_new_expression();
  Node* parse_super();
  Node* parse_import_expression_or_meta(SourceOffset start);
  void parse_arguments(NodeList<Node>& out);
  Node* parse_yield();
  Node* parse_await();
  Node* parse_regexp();
  NumericLiteral* parse_numeric_literal();
  Node* parse_literal_token();
  void validate_regexp(const Token& t);

  // ---- cover grammar (parse_pattern.cpp)
  Node* to_assignment_target(Node* expression, bool simple_only);
  Node* to_assignment_element(Node* expression);
  bool is_simple_assignment_target(Node* expression);
  Node* parse_binding_pattern();
  Node* parse_binding_element();
  Node* parse_object_binding_pattern();
  // The name of a shorthand property `{ a }`, as a reference or a binding.
  bool shorthand_name_allowed(const Token& key) const;
  Node* shorthand_value(Node* name);  // `name`, or `name = default` as an AssignmentPattern
  Node* parse_array_binding_pattern();
  void declare_pattern_names(Node* pattern, std::vector<std::pair<std::string_view, SourceOffset>>& names);

  // ---- functions and classes (parse_function.cpp)
  Function* parse_function(SourceOffset start, bool async, bool declaration, bool default_export);
  void parse_function_rest(Function* fn, bool async, bool generator, bool is_method);
  void parse_formal_parameters(NodeList<FormalParameter>& params, TSThisParameter** this_param,
                               bool allow_modifiers);
  FormalParameter* parse_formal_parameter(bool allow_modifiers);
  FunctionBody* parse_function_body(bool simple_params, NodeList<FormalParameter>* params);
  Class* parse_class(SourceOffset start, bool declaration, bool default_export,
                     NodeList<Decorator> decorators, bool abstract, bool declare);
  ClassBody* parse_class_body(bool has_super);
  Node* parse_class_member(bool has_super, bool& seen_constructor);
  NodeList<Decorator> parse_decorators();
  Decorator* parse_decorator();
  Function* parse_method_function(SourceOffset start, bool async, bool generator, MethodKind kind,
                                  bool has_super, bool is_static);

  // ---- JSX (parse_jsx.cpp)
  Node* parse_jsx_element_or_fragment(bool in_children);
  // One name part; `dashed` lets `-` continue it (not in member names).
  JSXIdentifier* parse_jsx_identifier(bool dashed);
  Node* parse_jsx_name();  // `a` or `ns:a`
  Node* parse_jsx_element_name();
  Node* parse_jsx_attribute();
  void parse_jsx_children(NodeList<Node>& children);
  bool jsx_names_equal(Node* a, Node* b);

  // ---- TypeScript types (parse_types.cpp)
  Node* parse_type();
  Node* parse_union_type();
  Node* parse_intersection_type();
  // `A | B` or `A & B` (a leading separator allowed): a T when there is a separator.
  template <class T, class Operand>
  Node* parse_joined_type(NodeKind node_kind, TokenKind separator, Operand operand);
  Node* parse_type_operator();
  Node* parse_postfix_type();
  Node* parse_primary_type();
  Node* parse_function_type(SourceOffset start, bool constructor, bool abstract);
  bool at_function_type_start();
  Node* parse_type_literal_or_mapped();
  Node* parse_mapped_type(SourceOffset start, TSMappedModifier readonly);
  Node* parse_type_member();
  Node* parse_tuple_type();
  Node* parse_type_reference();
  Node* parse_entity_name(bool allow_reserved);
  Node* parse_type_query();
  Node* parse_import_type(SourceOffset start);
  Node* parse_template_literal_type();
  Node* parse_infer_type();
  TSTypeAnnotation* parse_type_annotation_opt();  // `: T` when a colon is next
  TSTypeAnnotation* parse_return_type_annotation();
  Node* parse_type_or_predicate();
  TSTypeParameterDeclaration* parse_type_parameters_opt();
  TSTypeParameterInstantiation* parse_type_arguments();
  TSTypeParameterInstantiation* try_parse_type_arguments_in_expression();
  bool can_follow_type_arguments_in_expression();
  void parse_signature_members(NodeList<Node>& members);
  Node* parse_index_signature_opt(SourceOffset start, bool readonly, bool is_static);
  bool at_index_signature();

  // ---- TypeScript declarations (parse_ts_declaration.cpp)
  Node* parse_ts_declaration_statement(bool declare_context);
  bool at_ts_declaration_start();
  Node* parse_type_alias(SourceOffset start, bool declare);
  Node* parse_interface(SourceOffset start, bool declare);
  Node* parse_enum(SourceOffset start, bool is_const, bool declare);
  Node* parse_module_declaration(SourceOffset start, bool declare);
  Node* parse_namespace_body(bool declare);
  Node* parse_namespace_rest(SourceOffset start, TSModuleKind kind, bool declare);
  Node* parse_declare(SourceOffset start);
  Node* parse_import_equals(SourceOffset start, bool is_export, ImportExportKind kind, BindingIdentifier* id);
  Node* parse_abstract_class(SourceOffset start, NodeList<Decorator> decorators);
  NodeList<TSHeritage> parse_heritage_list(NodeKind kind);

  // The first construct of an object literal that is an error unless the literal becomes a pattern: a
  // `{ a = 1 }` shorthand initialiser or a second `__proto__: value`. `at` is 0 when none is pending
  // (nothing legitimate starts at offset 0 with one).
  struct PendingCover {
    SourceOffset at = 0;
    bool duplicate_proto = false;
  };
  void defer_cover_error(SourceOffset at, bool duplicate_proto);  // keeps the first one
  void report_cover_error();

  // ---- speculation
  struct Checkpoint {
    Lexer::State lexer;
    SourceOffset prev_end;
    std::uint32_t context;
    std::size_t scratch_size;
    PendingCover pending_cover;
  };
  Checkpoint checkpoint() {
    return Checkpoint{lexer_.save(), prev_end_, context_, scratch_.size(), pending_cover_};
  }
  void rewind(const Checkpoint& c);
  // Runs `attempt`; on failure (an error or a null result) rewinds and returns null.
  template <class F>
  auto try_parse(F attempt) -> decltype(attempt()) {
    Checkpoint c = checkpoint();
    auto saved_errors = diagnostics_.errors.size();
    auto result = attempt();
    if (diagnostics_.fatal || !result) {
      diagnostics_.fatal = false;
      diagnostics_.errors.resize(saved_errors);
      rewind(c);
      return nullptr;
    }
    return result;
  }

  std::string_view source_;
  SourceType type_;
  util::Arena& arena_;
  Diagnostics diagnostics_;
  Lexer lexer_;
  SourceOffset prev_end_ = 0;
  std::uint32_t context_ = 0;
  int depth_ = 0;
  std::vector<Node*> scratch_;
  std::vector<LabelInfo> labels_;
  std::size_t labels_base_ = 0;  // labels_ from here on are those of the function being parsed
  std::vector<std::pair<std::string_view, SourceOffset>> name_scratch_;
  int loop_depth_ = 0;
  int switch_depth_ = 0;
  PendingCover pending_cover_;
  bool in_jsx_attribute_ = false;
  bool allow_parameter_properties_ = false;  // the next parameter list is a constructor's
  bool sub_statement_ = false;  // parsing the body of if/loop/with (a labelled function is an error there)

  // Declared names, for redeclaration and export early errors (JavaScript only: TypeScript merges
  // declarations and reports conflicts in type checking).
  bool track_names_;
  DeclaredNames names_;
  std::vector<std::pair<std::string_view, SourceOffset>> export_references_;
  std::unordered_set<std::string_view> exported_names_;
  void declare(std::string_view name, SourceOffset at, DeclarationKind kind);
  void declare_pattern(Node* pattern, DeclarationKind kind);
  void declare_function_name(Function* fn);
  void add_export_name(std::string_view name, SourceOffset at);
  void add_exported_declaration(Node* declaration);
  bool in_pattern_element_ =
      false;  // the next assignment expression is an element of an array/object literal
  bool in_conditional_consequent_ = false;  // the next assignment expression is a conditional's consequent
  std::unordered_set<SourceOffset> not_arrow_;           // `(` offsets where an arrow head failed to parse
  std::unordered_set<SourceOffset> not_type_arguments_;  // `<` offsets whose type argument list can't close
  std::vector<SourceOffset> open_type_arguments_;        // starts of the type argument lists being parsed
};

// Saves what a function body resets (context, labels, loop and switch depth) and restores it.
struct FunctionScope {
  Parser& p;
  std::uint32_t context;
  std::size_t labels_base;
  int loop_depth;
  int switch_depth;
  explicit FunctionScope(Parser& parser)
      : p(parser),
        context(parser.context_),
        labels_base(parser.labels_base_),
        loop_depth(parser.loop_depth_),
        switch_depth(parser.switch_depth_) {
    if (p.track_names_) p.names_.push(ScopeKind::Function);
    p.labels_base_ = p.labels_.size();
    p.loop_depth_ = 0;
    p.switch_depth_ = 0;
  }
  ~FunctionScope() {
    if (p.track_names_) p.names_.pop();
    p.context_ = context;
    p.labels_.resize(p.labels_base_);
    p.labels_base_ = labels_base;
    p.loop_depth_ = loop_depth;
    p.switch_depth_ = switch_depth;
  }
};

// A block scope of declared names for the length of a statement.
struct BlockScope {
  Parser& p;
  explicit BlockScope(Parser& parser) : p(parser) {
    if (p.track_names_) p.names_.push(ScopeKind::Block);
  }
  ~BlockScope() {
    if (p.track_names_) p.names_.pop();
  }
};

}  // namespace vantle::js
