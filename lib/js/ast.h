#pragma once
// The syntax tree of ECMAScript, JSX and TypeScript programs.
//
// Design:
// - Every node is a struct deriving from `Node`, which holds its `NodeKind` and its span: `start` and
//   `end` are UTF-8 byte offsets into the source text (end exclusive). A struct may serve several kinds
//   (`Function` is both a declaration and an expression); the kind list below names the struct of each.
//   Test the kind, then `static_cast` (or use `node->as<T>()`, which checks the kind in debug builds).
// - All nodes, lists and texts live in one `util::Arena`. Nodes are trivially destructible.
// - Children are plain mutable pointers; a slot that may hold several kinds is a `Node*`. Lists are
//   `NodeList<T>` (an arena-backed vector of pointers) in source order, editable in place through the
//   arena (`insert(arena, i, node)`, `erase(i)`, `retain(pred)`). Absent optional children are nullptr;
//   array holes (`[a, , b]`) are nullptr elements.
// - Names and raw texts are `std::string_view` slices of the source text, or arena copies when the parser
//   decoded escapes or a pass made a new text. A string literal's `value` has its escapes interpreted; a
//   lone surrogate is stored in its 3-byte form (WTF-8), so nothing is lost.
// - Parenthesised expressions are `ParenthesizedExpression` nodes; nothing else records parentheses.
// - Function bodies keep their directive prologue apart from their statements, like the program. An
//   arrow function with an expression body has a body holding one expression statement and
//   `expression == true`.
// - Binding patterns and assignment targets share the pattern nodes (ObjectPattern, ArrayPattern,
//   AssignmentPattern, RestElement). In a binding, names are `BindingIdentifier`; in an assignment target,
//   names are `IdentifierReference` and member expressions may appear.

#include <cstdint>
#include <string_view>

#include "lib/util/arena.h"

namespace vantle::js {

using SourceOffset = std::uint32_t;

// X(kind, struct)
#define VANTLE_JS_NODE_KINDS(X)                                  \
  /* program and statements */                                   \
  X(Program, Program)                                            \
  X(Directive, Directive)                                        \
  X(ExpressionStatement, ExpressionStatement)                    \
  X(BlockStatement, BlockStatement)                              \
  X(EmptyStatement, EmptyStatement)                              \
  X(DebuggerStatement, DebuggerStatement)                        \
  X(WithStatement, WithStatement)                                \
  X(ReturnStatement, ReturnStatement)                            \
  X(LabeledStatement, LabeledStatement)                          \
  X(BreakStatement, BreakStatement)                              \
  X(ContinueStatement, ContinueStatement)                        \
  X(IfStatement, IfStatement)                                    \
  X(SwitchStatement, SwitchStatement)                            \
  X(SwitchCase, SwitchCase)                                      \
  X(ThrowStatement, ThrowStatement)                              \
  X(TryStatement, TryStatement)                                  \
  X(CatchClause, CatchClause)                                    \
  X(WhileStatement, WhileStatement)                              \
  X(DoWhileStatement, DoWhileStatement)                          \
  X(ForStatement, ForStatement)                                  \
  X(ForInStatement, ForInStatement)                              \
  X(ForOfStatement, ForOfStatement)                              \
  X(VariableDeclaration, VariableDeclaration)                    \
  X(VariableDeclarator, VariableDeclarator)                      \
  /* functions and classes */                                    \
  X(FunctionDeclaration, Function)                               \
  X(FunctionExpression, Function)                                \
  X(ArrowFunctionExpression, ArrowFunctionExpression)            \
  X(FunctionBody, FunctionBody)                                  \
  X(FormalParameter, FormalParameter)                            \
  X(ClassDeclaration, Class)                                     \
  X(ClassExpression, Class)                                      \
  X(ClassBody, ClassBody)                                        \
  X(MethodDefinition, MethodDefinition)                          \
  X(PropertyDefinition, PropertyDefinition)                      \
  X(AccessorProperty, PropertyDefinition)                        \
  X(StaticBlock, StaticBlock)                                    \
  X(Decorator, Decorator)                                        \
  /* modules */                                                  \
  X(ImportDeclaration, ImportDeclaration)                        \
  X(ImportSpecifier, ImportSpecifier)                            \
  X(ImportDefaultSpecifier, ImportDefaultSpecifier)              \
  X(ImportNamespaceSpecifier, ImportNamespaceSpecifier)          \
  X(ImportAttribute, ImportAttribute)                            \
  X(ExportNamedDeclaration, ExportNamedDeclaration)              \
  X(ExportDefaultDeclaration, ExportDefaultDeclaration)          \
  X(ExportAllDeclaration, ExportAllDeclaration)                  \
  X(ExportSpecifier, ExportSpecifier)                            \
  /* names */                                                    \
  X(IdentifierReference, IdentifierReference)                    \
  X(BindingIdentifier, BindingIdentifier)                        \
  X(IdentifierName, IdentifierName)                              \
  X(PrivateIdentifier, PrivateIdentifier)                        \
  /* literals */                                                 \
  X(StringLiteral, StringLiteral)                                \
  X(NumericLiteral, NumericLiteral)                              \
  X(BigIntLiteral, BigIntLiteral)                                \
  X(BooleanLiteral, BooleanLiteral)                              \
  X(NullLiteral, NullLiteral)                                    \
  X(RegExpLiteral, RegExpLiteral)                                \
  X(TemplateLiteral, TemplateLiteral)                            \
  X(TemplateElement, TemplateElement)                            \
  /* expressions */                                              \
  X(ThisExpression, ThisExpression)                              \
  X(Super, Super)                                                \
  X(ArrayExpression, ArrayExpression)                            \
  X(ObjectExpression, ObjectExpression)                          \
  X(Property, Property)                                          \
  X(SpreadElement, SpreadElement)                                \
  X(UnaryExpression, UnaryExpression)                            \
  X(UpdateExpression, UpdateExpression)                          \
  X(BinaryExpression, BinaryExpression)                          \
  X(LogicalExpression, LogicalExpression)                        \
  X(AssignmentExpression, AssignmentExpression)                  \
  X(ConditionalExpression, ConditionalExpression)                \
  X(SequenceExpression, SequenceExpression)                      \
  X(MemberExpression, MemberExpression)                          \
  X(CallExpression, CallExpression)                              \
  X(NewExpression, NewExpression)                                \
  X(ChainExpression, ChainExpression)                            \
  X(TaggedTemplateExpression, TaggedTemplateExpression)          \
  X(YieldExpression, YieldExpression)                            \
  X(AwaitExpression, AwaitExpression)                            \
  X(MetaProperty, MetaProperty)                                  \
  X(ImportExpression, ImportExpression)                          \
  X(ParenthesizedExpression, ParenthesizedExpression)            \
  /* patterns */                                                 \
  X(ObjectPattern, ObjectPattern)                                \
  X(ArrayPattern, ArrayPattern)                                  \
  X(AssignmentPattern, AssignmentPattern)                        \
  X(RestElement, RestElement)                                    \
  /* JSX */                                                      \
  X(JSXElement, JSXElement)                                      \
  X(JSXOpeningElement, JSXOpeningElement)                        \
  X(JSXClosingElement, JSXClosingElement)                        \
  X(JSXFragment, JSXFragment)                                    \
  X(JSXIdentifier, JSXIdentifier)                                \
  X(JSXNamespacedName, JSXNamespacedName)                        \
  X(JSXMemberExpression, JSXMemberExpression)                    \
  X(JSXAttribute, JSXAttribute)                                  \
  X(JSXSpreadAttribute, JSXSpreadAttribute)                      \
  X(JSXExpressionContainer, JSXExpressionContainer)              \
  X(JSXEmptyExpression, JSXEmptyExpression)                      \
  X(JSXText, JSXText)                                            \
  X(JSXSpreadChild, JSXSpreadChild)                              \
  /* TypeScript expressions */                                   \
  X(TSAsExpression, TSAsExpression)                              \
  X(TSSatisfiesExpression, TSAsExpression)                       \
  X(TSTypeAssertion, TSTypeAssertion)                            \
  X(TSNonNullExpression, TSNonNullExpression)                    \
  X(TSInstantiationExpression, TSInstantiationExpression)        \
  /* TypeScript types */                                         \
  X(TSTypeAnnotation, TSTypeAnnotation)                          \
  X(TSKeywordType, TSKeywordType)                                \
  X(TSTypeReference, TSTypeReference)                            \
  X(TSQualifiedName, TSQualifiedName)                            \
  X(TSTypeParameterDeclaration, TSTypeParameterDeclaration)      \
  X(TSTypeParameter, TSTypeParameter)                            \
  X(TSTypeParameterInstantiation, TSTypeParameterInstantiation)  \
  X(TSArrayType, TSArrayType)                                    \
  X(TSTupleType, TSTupleType)                                    \
  X(TSNamedTupleMember, TSNamedTupleMember)                      \
  X(TSOptionalType, TSOptionalType)                              \
  X(TSRestType, TSRestType)                                      \
  X(TSUnionType, TSUnionType)                                    \
  X(TSIntersectionType, TSIntersectionType)                      \
  X(TSFunctionType, TSFunctionType)                              \
  X(TSConstructorType, TSFunctionType)                           \
  X(TSTypeLiteral, TSTypeLiteral)                                \
  X(TSPropertySignature, TSPropertySignature)                    \
  X(TSMethodSignature, TSMethodSignature)                        \
  X(TSCallSignatureDeclaration, TSCallSignatureDeclaration)      \
  X(TSConstructSignatureDeclaration, TSCallSignatureDeclaration) \
  X(TSIndexSignature, TSIndexSignature)                          \
  X(TSTypeOperator, TSTypeOperator)                              \
  X(TSIndexedAccessType, TSIndexedAccessType)                    \
  X(TSConditionalType, TSConditionalType)                        \
  X(TSInferType, TSInferType)                                    \
  X(TSParenthesizedType, TSParenthesizedType)                    \
  X(TSMappedType, TSMappedType)                                  \
  X(TSLiteralType, TSLiteralType)                                \
  X(TSTemplateLiteralType, TSTemplateLiteralType)                \
  X(TSTypeQuery, TSTypeQuery)                                    \
  X(TSImportType, TSImportType)                                  \
  X(TSTypePredicate, TSTypePredicate)                            \
  X(TSThisParameter, TSThisParameter)                            \
  /* TypeScript declarations */                                  \
  X(TSTypeAliasDeclaration, TSTypeAliasDeclaration)              \
  X(TSInterfaceDeclaration, TSInterfaceDeclaration)              \
  X(TSInterfaceBody, TSInterfaceBody)                            \
  X(TSInterfaceHeritage, TSHeritage)                             \
  X(TSClassImplements, TSHeritage)                               \
  X(TSEnumDeclaration, TSEnumDeclaration)                        \
  X(TSEnumMember, TSEnumMember)                                  \
  X(TSModuleDeclaration, TSModuleDeclaration)                    \
  X(TSModuleBlock, TSModuleBlock)                                \
  X(TSImportEqualsDeclaration, TSImportEqualsDeclaration)        \
  X(TSExternalModuleReference, TSExternalModuleReference)        \
  X(TSExportAssignment, TSExportAssignment)                      \
  X(TSNamespaceExportDeclaration, TSNamespaceExportDeclaration)

enum class NodeKind : std::uint8_t {
#define VANTLE_JS_ENUM(kind, type) kind,
  VANTLE_JS_NODE_KINDS(VANTLE_JS_ENUM)
#undef VANTLE_JS_ENUM
};

// The kind's name, as in the list above ("CallExpression").
std::string_view node_kind_name(NodeKind kind);

struct Node {
  // `kind` comes last so that the one-byte fields of the derived structs fill the padding after it.
  SourceOffset start = 0;
  SourceOffset end = 0;
  NodeKind kind;

  Node(NodeKind k, SourceOffset s, SourceOffset e) : start(s), end(e), kind(k) {}
  template <class T>
  T* as() {
    return static_cast<T*>(this);
  }
  template <class T>
  const T* as() const {
    return static_cast<const T*>(this);
  }
};

template <class T>
using NodeList = util::ArenaVector<T*>;

struct TSTypeAnnotation;
struct TSTypeParameterDeclaration;
struct TSTypeParameterInstantiation;
struct TSThisParameter;
struct BlockStatement;
struct FunctionBody;
struct FormalParameter;
struct ClassBody;
struct Decorator;
struct StringLiteral;
struct TemplateLiteral;
struct TemplateElement;
struct BindingIdentifier;
struct IdentifierName;
struct IdentifierReference;
struct VariableDeclarator;
struct SwitchCase;
struct CatchClause;
struct ImportAttribute;
struct TSHeritage;
struct TSInterfaceBody;
struct TSEnumMember;
struct TSTypeParameter;
struct JSXOpeningElement;
struct JSXClosingElement;

// ---------------------------------------------------------------------------------------------------------
// Program, comments, statements

enum class CommentKind : std::uint8_t { Line, Block };

// A comment's text is source[start, end), delimiters included.
struct Comment {
  CommentKind kind;
  SourceOffset start;
  SourceOffset end;
};

struct Directive : Node {
  using Node::Node;
  StringLiteral* expression = nullptr;  // the string as written; its raw text is the directive's text
};

struct Program : Node {
  using Node::Node;
  std::string_view hashbang;  // the whole "#!..." line without its line terminator; empty when absent
  NodeList<Directive> directives;
  NodeList<Node> body;
  util::ArenaVector<Comment> comments;  // every comment, sorted by start
};

struct ExpressionStatement : Node {
  using Node::Node;
  Node* expression = nullptr;
};

struct BlockStatement : Node {
  using Node::Node;
  NodeList<Node> body;
};

struct EmptyStatement : Node {
  using Node::Node;
};

struct DebuggerStatement : Node {
  using Node::Node;
};

struct WithStatement : Node {
  using Node::Node;
  Node* object = nullptr;
  Node* body = nullptr;
};

struct ReturnStatement : Node {
  using Node::Node;
  Node* argument = nullptr;
};

struct LabeledStatement : Node {
  using Node::Node;
  IdentifierName* label = nullptr;
  Node* body = nullptr;
};

struct BreakStatement : Node {
  using Node::Node;
  IdentifierName* label = nullptr;
};

struct ContinueStatement : Node {
  using Node::Node;
  IdentifierName* label = nullptr;
};

struct IfStatement : Node {
  using Node::Node;
  Node* test = nullptr;
  Node* consequent = nullptr;
  Node* alternate = nullptr;
};

struct SwitchStatement : Node {
  using Node::Node;
  Node* discriminant = nullptr;
  NodeList<SwitchCase> cases;
};

struct SwitchCase : Node {
  using Node::Node;
  Node* test = nullptr;  // nullptr for `default:`
  NodeList<Node> consequent;
};

struct ThrowStatement : Node {
  using Node::Node;
  Node* argument = nullptr;
};

struct TryStatement : Node {
  using Node::Node;
  BlockStatement* block = nullptr;
  CatchClause* handler = nullptr;
  BlockStatement* finalizer = nullptr;
};

struct CatchClause : Node {
  using Node::Node;
  Node* param = nullptr;  // a binding pattern, or nullptr for `catch {`
  TSTypeAnnotation* type_annotation = nullptr;
  BlockStatement* body = nullptr;
};

struct WhileStatement : Node {
  using Node::Node;
  Node* test = nullptr;
  Node* body = nullptr;
};

struct DoWhileStatement : Node {
  using Node::Node;
  Node* body = nullptr;
  Node* test = nullptr;
};

struct ForStatement : Node {
  using Node::Node;
  Node* init = nullptr;  // a VariableDeclaration, an expression or nullptr
  Node* test = nullptr;
  Node* update = nullptr;
  Node* body = nullptr;
};

// `left` is a VariableDeclaration with one declarator and no initialiser, or an assignment target.
struct ForInStatement : Node {
  using Node::Node;
  Node* left = nullptr;
  Node* right = nullptr;
  Node* body = nullptr;
};

struct ForOfStatement : Node {
  using Node::Node;
  bool is_await = false;
  Node* left = nullptr;
  Node* right = nullptr;
  Node* body = nullptr;
};

enum class VariableKind : std::uint8_t { Var, Let, Const, Using, AwaitUsing };

struct VariableDeclaration : Node {
  using Node::Node;
  VariableKind declaration_kind = VariableKind::Var;
  bool declare = false;  // `declare var x;`
  NodeList<VariableDeclarator> declarations;
};

struct VariableDeclarator : Node {
  using Node::Node;
  bool definite = false;  // `let x!: T`
  Node* id = nullptr;     // BindingIdentifier, ObjectPattern or ArrayPattern
  TSTypeAnnotation* type_annotation = nullptr;
  Node* init = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// Functions and classes

// FunctionDeclaration or FunctionExpression (also the value of methods, getters, setters and constructors,
// which has no id). `body` is nullptr for overload signatures, ambient declarations and abstract methods.
struct Function : Node {
  using Node::Node;
  bool generator = false;
  bool async = false;
  bool declare = false;  // `declare function f(): void;`
  BindingIdentifier* id = nullptr;
  TSTypeParameterDeclaration* type_parameters = nullptr;
  TSThisParameter* this_param = nullptr;
  NodeList<FormalParameter> params;  // a rest parameter is last, with `rest` set
  TSTypeAnnotation* return_type = nullptr;
  FunctionBody* body = nullptr;
};

struct ArrowFunctionExpression : Node {
  using Node::Node;
  bool async = false;
  bool expression = false;  // the body was written as an expression (one ExpressionStatement in `body`)
  TSTypeParameterDeclaration* type_parameters = nullptr;
  NodeList<FormalParameter> params;
  TSTypeAnnotation* return_type = nullptr;
  FunctionBody* body = nullptr;
};

// A function's `{ ... }`: its directive prologue apart from its statements.
struct FunctionBody : Node {
  using Node::Node;
  NodeList<Directive> directives;
  NodeList<Node> statements;
};

enum class Accessibility : std::uint8_t { None, Public, Private, Protected };

// One parameter: `[decorators] [modifiers] [...]pattern[?][: type][ = initializer]`. A parameter with
// accessibility, `readonly` or `override` is a TypeScript parameter property.
struct FormalParameter : Node {
  using Node::Node;
  Accessibility accessibility = Accessibility::None;
  bool readonly = false;
  bool override = false;
  bool rest = false;
  bool optional = false;
  NodeList<Decorator> decorators;
  Node* pattern = nullptr;  // BindingIdentifier, ObjectPattern or ArrayPattern
  TSTypeAnnotation* type_annotation = nullptr;
  Node* initializer = nullptr;
};

// ClassDeclaration or ClassExpression.
struct Class : Node {
  using Node::Node;
  NodeList<Decorator> decorators;
  BindingIdentifier* id = nullptr;
  bool abstract = false;
  bool declare = false;
  TSTypeParameterDeclaration* type_parameters = nullptr;
  Node* super_class = nullptr;
  TSTypeParameterInstantiation* super_type_arguments = nullptr;
  NodeList<TSHeritage> implements;
  ClassBody* body = nullptr;
};

// Members: MethodDefinition, PropertyDefinition, AccessorProperty, StaticBlock, TSIndexSignature.
struct ClassBody : Node {
  using Node::Node;
  NodeList<Node> body;
};

enum class MethodKind : std::uint8_t { Constructor, Method, Get, Set };

// The key is an IdentifierName, PrivateIdentifier, StringLiteral, NumericLiteral, BigIntLiteral or,
// when `computed`, any expression.
struct MethodDefinition : Node {
  using Node::Node;
  MethodKind method_kind = MethodKind::Method;
  Accessibility accessibility = Accessibility::None;
  bool computed = false;
  bool is_static = false;
  bool override = false;
  bool optional = false;  // `m?() {}`
  bool abstract = false;
  NodeList<Decorator> decorators;
  Node* key = nullptr;
  Function* value = nullptr;  // a FunctionExpression without id
};

// PropertyDefinition or AccessorProperty (`accessor x = 1`).
struct PropertyDefinition : Node {
  using Node::Node;
  NodeList<Decorator> decorators;
  Accessibility accessibility = Accessibility::None;
  bool computed = false;
  bool is_static = false;
  bool declare = false;
  bool override = false;
  bool optional = false;
  bool definite = false;
  bool readonly = false;
  bool abstract = false;
  Node* key = nullptr;
  TSTypeAnnotation* type_annotation = nullptr;
  Node* value = nullptr;
};

struct StaticBlock : Node {
  using Node::Node;
  NodeList<Node> body;
};

struct Decorator : Node {
  using Node::Node;
  Node* expression = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// Modules

enum class ImportExportKind : std::uint8_t { Value, Type };
enum class ImportPhase : std::uint8_t { None, Source, Defer };

// `with_clause` records whether `with { ... }` (or the older `assert { ... }`, `assert_keyword`) was written.
struct ImportDeclaration : Node {
  using Node::Node;
  ImportExportKind import_kind = ImportExportKind::Value;
  ImportPhase phase = ImportPhase::None;
  // ImportDefaultSpecifier, ImportNamespaceSpecifier and ImportSpecifier, in source order.
  NodeList<Node> specifiers;
  bool named_braces = false;  // a `{ ... }` list was written (possibly empty)
  StringLiteral* source = nullptr;
  bool with_clause = false;
  bool assert_keyword = false;
  NodeList<ImportAttribute> attributes;
};

struct ImportSpecifier : Node {
  using Node::Node;
  ImportExportKind import_kind = ImportExportKind::Value;  // `import { type a }`
  Node* imported = nullptr;                                // IdentifierName or StringLiteral
  BindingIdentifier* local = nullptr;                      // same span as `imported` when no `as` was written
};

struct ImportDefaultSpecifier : Node {
  using Node::Node;
  BindingIdentifier* local = nullptr;
};

struct ImportNamespaceSpecifier : Node {
  using Node::Node;
  BindingIdentifier* local = nullptr;
};

struct ImportAttribute : Node {
  using Node::Node;
  Node* key = nullptr;  // IdentifierName or StringLiteral
  StringLiteral* value = nullptr;
};

// `export <declaration>` or `export { a as b } [from "m"]`.
struct ExportNamedDeclaration : Node {
  using Node::Node;
  ImportExportKind export_kind = ImportExportKind::Value;
  Node* declaration = nullptr;
  NodeList<Node> specifiers;  // ExportSpecifier
  StringLiteral* source = nullptr;
  bool with_clause = false;
  bool assert_keyword = false;
  NodeList<ImportAttribute> attributes;
};

// `declaration` is a Function (FunctionDeclaration, possibly without id), a Class (ClassDeclaration,
// possibly without id), a TSInterfaceDeclaration or an expression.
struct ExportDefaultDeclaration : Node {
  using Node::Node;
  Node* declaration = nullptr;
};

struct ExportAllDeclaration : Node {
  using Node::Node;
  ImportExportKind export_kind = ImportExportKind::Value;
  Node* exported = nullptr;  // `export * as x`: IdentifierName or StringLiteral
  StringLiteral* source = nullptr;
  bool with_clause = false;
  bool assert_keyword = false;
  NodeList<ImportAttribute> attributes;
};

struct ExportSpecifier : Node {
  using Node::Node;
  ImportExportKind export_kind = ImportExportKind::Value;
  // Without a source, `local` is an IdentifierReference (or a StringLiteral, an error the parser reports);
  // with one, an IdentifierName or StringLiteral.
  Node* local = nullptr;
  Node* exported = nullptr;  // IdentifierName or StringLiteral; same span as `local` without `as`
};

// ---------------------------------------------------------------------------------------------------------
// Names. `name` is the identifier's value: escapes such as `\u0061` are decoded (an arena copy); otherwise a
// slice of the source.

// `reference_id` and `symbol_id` are filled in by the scope analysis (scope.h), which owns their meaning.
struct IdentifierReference : Node {
  using Node::Node;
  std::uint32_t reference_id = UINT32_MAX;
  std::string_view name;
};

struct BindingIdentifier : Node {
  using Node::Node;
  std::uint32_t symbol_id = UINT32_MAX;
  std::string_view name;
};

// A name that is neither a binding nor a reference: property keys, member names, labels, meta properties.
struct IdentifierName : Node {
  using Node::Node;
  std::string_view name;
};

// `#x`: `name` is without the "#".
struct PrivateIdentifier : Node {
  using Node::Node;
  std::string_view name;
};

// ---------------------------------------------------------------------------------------------------------
// Literals

// `raw` is the literal as written, quotes included; a node made by a pass may leave it empty (data() ==
// nullptr), and is then printed from its value.
struct StringLiteral : Node {
  using Node::Node;
  std::string_view value;
  std::string_view raw;
};

struct NumericLiteral : Node {
  using Node::Node;
  double value = 0;
  std::string_view raw;
};

struct BigIntLiteral : Node {
  using Node::Node;
  std::string_view raw;  // with the "n" suffix, as written
};

struct BooleanLiteral : Node {
  using Node::Node;
  bool value = false;
};

struct NullLiteral : Node {
  using Node::Node;
};

struct RegExpLiteral : Node {
  using Node::Node;
  std::string_view pattern;  // between the slashes, as written
  std::string_view flags;
};

// quasis.size() == expressions.size() + 1.
struct TemplateLiteral : Node {
  using Node::Node;
  NodeList<TemplateElement> quasis;
  NodeList<Node> expressions;
};

// The span covers the raw text only (not the "`", "${" or "}" around it).
struct TemplateElement : Node {
  using Node::Node;
  bool has_cooked = true;  // false for an invalid escape in a tagged template
  bool tail = false;
  std::string_view raw;     // as written, except that CR and CRLF read as LF (as the language defines it)
  std::string_view cooked;  // escapes interpreted; meaningless when !has_cooked
};

// ---------------------------------------------------------------------------------------------------------
// Expressions

struct ThisExpression : Node {
  using Node::Node;
};

struct Super : Node {
  using Node::Node;
};

struct ArrayExpression : Node {
  using Node::Node;
  NodeList<Node> elements;  // expressions, SpreadElement, or nullptr for a hole
};

struct ObjectExpression : Node {
  using Node::Node;
  NodeList<Node> properties;  // Property or SpreadElement
};

enum class PropertyKind : std::uint8_t { Init, Get, Set };

// In an object literal: `key: value`, a shorthand `key`, or a method (`value` is a FunctionExpression).
// In an ObjectPattern: `key: pattern` or shorthand `key` / `key = default` (value an AssignmentPattern).
struct Property : Node {
  using Node::Node;
  PropertyKind property_kind = PropertyKind::Init;
  bool computed = false;
  bool shorthand = false;
  bool method = false;
  Node* key = nullptr;
  Node* value = nullptr;
};

struct SpreadElement : Node {
  using Node::Node;
  Node* argument = nullptr;
};

enum class UnaryOperator : std::uint8_t { Minus, Plus, LogicalNot, BitwiseNot, Typeof, Void, Delete };
enum class UpdateOperator : std::uint8_t { Increment, Decrement };
enum class BinaryOperator : std::uint8_t {
  Equality,
  Inequality,
  StrictEquality,
  StrictInequality,
  LessThan,
  LessEqualThan,
  GreaterThan,
  GreaterEqualThan,
  ShiftLeft,
  ShiftRight,
  ShiftRightZeroFill,
  Addition,
  Subtraction,
  Multiplication,
  Division,
  Remainder,
  Exponential,
  BitwiseOr,
  BitwiseXor,
  BitwiseAnd,
  In,
  Instanceof,
};
enum class LogicalOperator : std::uint8_t { Or, And, Coalesce };
enum class AssignmentOperator : std::uint8_t {
  Assign,
  Addition,
  Subtraction,
  Multiplication,
  Division,
  Remainder,
  Exponential,
  ShiftLeft,
  ShiftRight,
  ShiftRightZeroFill,
  BitwiseOr,
  BitwiseXor,
  BitwiseAnd,
  LogicalOr,
  LogicalAnd,
  LogicalNullish,
};

// The operator as written ("typeof", "===", "??=").
std::string_view operator_text(UnaryOperator op);
std::string_view operator_text(UpdateOperator op);
std::string_view operator_text(BinaryOperator op);
std::string_view operator_text(LogicalOperator op);
std::string_view operator_text(AssignmentOperator op);

struct UnaryExpression : Node {
  using Node::Node;
  UnaryOperator op = UnaryOperator::Minus;
  Node* argument = nullptr;
};

struct UpdateExpression : Node {
  using Node::Node;
  UpdateOperator op = UpdateOperator::Increment;
  bool prefix = false;
  Node* argument = nullptr;
};

// `left` may be a PrivateIdentifier for `#x in obj`.
struct BinaryExpression : Node {
  using Node::Node;
  BinaryOperator op = BinaryOperator::Equality;
  Node* left = nullptr;
  Node* right = nullptr;
};

struct LogicalExpression : Node {
  using Node::Node;
  LogicalOperator op = LogicalOperator::Or;
  Node* left = nullptr;
  Node* right = nullptr;
};

// `left` is an assignment target: a pattern (for `=`), an IdentifierReference, a MemberExpression, or a
// parenthesised / TypeScript-wrapped one of those.
struct AssignmentExpression : Node {
  using Node::Node;
  AssignmentOperator op = AssignmentOperator::Assign;
  Node* left = nullptr;
  Node* right = nullptr;
};

struct ConditionalExpression : Node {
  using Node::Node;
  Node* test = nullptr;
  Node* consequent = nullptr;
  Node* alternate = nullptr;
};

struct SequenceExpression : Node {
  using Node::Node;
  NodeList<Node> expressions;
};

// `object.property` (IdentifierName), `object.#p` (PrivateIdentifier), `object[property]` (computed).
// `optional` marks `?.` at this link; the whole chain is wrapped in a ChainExpression.
struct MemberExpression : Node {
  using Node::Node;
  bool computed = false;
  bool optional = false;
  Node* object = nullptr;
  Node* property = nullptr;
};

struct CallExpression : Node {
  using Node::Node;
  bool optional = false;
  Node* callee = nullptr;
  TSTypeParameterInstantiation* type_arguments = nullptr;
  NodeList<Node> arguments;  // expressions or SpreadElement
};

struct NewExpression : Node {
  using Node::Node;
  Node* callee = nullptr;
  TSTypeParameterInstantiation* type_arguments = nullptr;
  NodeList<Node> arguments;
};

// An optional chain `a?.b.c()`: `expression` is its outermost MemberExpression or CallExpression (or a
// TSNonNullExpression inside the chain).
struct ChainExpression : Node {
  using Node::Node;
  Node* expression = nullptr;
};

struct TaggedTemplateExpression : Node {
  using Node::Node;
  Node* tag = nullptr;
  TSTypeParameterInstantiation* type_arguments = nullptr;
  TemplateLiteral* quasi = nullptr;
};

struct YieldExpression : Node {
  using Node::Node;
  bool delegate = false;
  Node* argument = nullptr;
};

struct AwaitExpression : Node {
  using Node::Node;
  Node* argument = nullptr;
};

// `new.target`, `import.meta`.
struct MetaProperty : Node {
  using Node::Node;
  IdentifierName* meta = nullptr;
  IdentifierName* property = nullptr;
};

// `import(source, options)`, `import.source(x)`, `import.defer(x)`.
struct ImportExpression : Node {
  using Node::Node;
  ImportPhase phase = ImportPhase::None;
  Node* source = nullptr;
  Node* options = nullptr;
};

struct ParenthesizedExpression : Node {
  using Node::Node;
  Node* expression = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// Patterns

struct ObjectPattern : Node {
  using Node::Node;
  NodeList<Node> properties;  // Property (value is a pattern) or a last RestElement
};

struct ArrayPattern : Node {
  using Node::Node;
  NodeList<Node> elements;  // patterns, nullptr holes, or a last RestElement
};

struct AssignmentPattern : Node {
  using Node::Node;
  Node* left = nullptr;
  Node* right = nullptr;
};

struct RestElement : Node {
  using Node::Node;
  Node* argument = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// JSX

// A JSXElement or JSXFragment that stands as an expression appears in expression slots; as a child or an
// unbraced attribute value it appears in `children` / `JSXAttribute::value`.
struct JSXElement : Node {
  using Node::Node;
  JSXOpeningElement* opening_element = nullptr;
  NodeList<Node> children;  // JSXText, JSXExpressionContainer, JSXSpreadChild, JSXElement, JSXFragment
  JSXClosingElement* closing_element = nullptr;  // nullptr when self-closing
};

struct JSXOpeningElement : Node {
  using Node::Node;
  Node* name = nullptr;  // JSXIdentifier, JSXNamespacedName or JSXMemberExpression
  TSTypeParameterInstantiation* type_arguments = nullptr;
  NodeList<Node> attributes;  // JSXAttribute or JSXSpreadAttribute
  bool self_closing = false;
};

struct JSXClosingElement : Node {
  using Node::Node;
  Node* name = nullptr;
};

// `<>children</>`; the spans of `<>` and `</>` are kept as offsets.
struct JSXFragment : Node {
  using Node::Node;
  SourceOffset opening_end = 0;    // end of `<>`
  SourceOffset closing_start = 0;  // start of `</>`
  NodeList<Node> children;
};

// A JSX name; may contain "-". A lower-case first letter (or a "-") marks an intrinsic element name;
// otherwise, and as the object of a JSXMemberExpression, it refers to a binding.
struct JSXIdentifier : Node {
  using Node::Node;
  std::uint32_t reference_id = UINT32_MAX;  // filled in by the scope analysis when a reference
  std::string_view name;
};

struct JSXNamespacedName : Node {
  using Node::Node;
  JSXIdentifier* namespace_name = nullptr;
  JSXIdentifier* name = nullptr;
};

struct JSXMemberExpression : Node {
  using Node::Node;
  Node* object = nullptr;  // JSXIdentifier (a reference; also `this`) or JSXMemberExpression
  JSXIdentifier* property = nullptr;
};

struct JSXAttribute : Node {
  using Node::Node;
  Node* name = nullptr;  // JSXIdentifier or JSXNamespacedName
  // nullptr, StringLiteral, JSXExpressionContainer, JSXElement or JSXFragment. A JSX string has no escapes:
  // its value is the text between the quotes as written (entities not decoded), its raw the quoted text.
  Node* value = nullptr;
};

struct JSXSpreadAttribute : Node {
  using Node::Node;
  Node* argument = nullptr;
};

struct JSXExpressionContainer : Node {
  using Node::Node;
  Node* expression = nullptr;  // an expression or a JSXEmptyExpression
};

// The inside of `{}` or `{/* comment */}`.
struct JSXEmptyExpression : Node {
  using Node::Node;
};

// Text as written (entities not decoded).
struct JSXText : Node {
  using Node::Node;
  std::string_view raw;
};

struct JSXSpreadChild : Node {
  using Node::Node;
  Node* expression = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// TypeScript expressions

// TSAsExpression (`x as T`) or TSSatisfiesExpression (`x satisfies T`).
struct TSAsExpression : Node {
  using Node::Node;
  Node* expression = nullptr;
  Node* type_annotation = nullptr;
};

// `<T>x`
struct TSTypeAssertion : Node {
  using Node::Node;
  Node* type_annotation = nullptr;
  Node* expression = nullptr;
};

struct TSNonNullExpression : Node {
  using Node::Node;
  Node* expression = nullptr;
};

// `f<T>` not followed by a call.
struct TSInstantiationExpression : Node {
  using Node::Node;
  Node* expression = nullptr;
  TSTypeParameterInstantiation* type_arguments = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// TypeScript types. A type slot is a `Node*` holding one of the type nodes below.

// `: T` (the span includes the colon; for return types and predicates also `=>` forms).
struct TSTypeAnnotation : Node {
  using Node::Node;
  Node* type_annotation = nullptr;
};

enum class TSKeyword : std::uint8_t {
  Any,
  Unknown,
  Number,
  Object,
  Boolean,
  BigInt,
  String,
  Symbol,
  Void,
  Undefined,
  Null,
  Never,
  Intrinsic,
  This,
};
std::string_view keyword_text(TSKeyword keyword);

struct TSKeywordType : Node {
  using Node::Node;
  TSKeyword keyword = TSKeyword::Any;
};

struct TSTypeReference : Node {
  using Node::Node;
  Node* type_name = nullptr;  // IdentifierReference or TSQualifiedName
  TSTypeParameterInstantiation* type_arguments = nullptr;
};

// `A.B`; `left` is an IdentifierReference, a TSQualifiedName or (in `typeof this.x`) a ThisExpression.
struct TSQualifiedName : Node {
  using Node::Node;
  Node* left = nullptr;
  IdentifierName* right = nullptr;
};

struct TSTypeParameterDeclaration : Node {
  using Node::Node;
  NodeList<TSTypeParameter> params;
};

struct TSTypeParameter : Node {
  using Node::Node;
  BindingIdentifier* name = nullptr;
  bool in = false;
  bool out = false;
  bool is_const = false;
  Node* constraint = nullptr;
  Node* default_type = nullptr;
};

struct TSTypeParameterInstantiation : Node {
  using Node::Node;
  NodeList<Node> params;
};

struct TSArrayType : Node {
  using Node::Node;
  Node* element_type = nullptr;
};

struct TSTupleType : Node {
  using Node::Node;
  NodeList<Node> element_types;  // types, TSNamedTupleMember, TSOptionalType, TSRestType
};

// `label?: T` (a rest member `...label: T` is a TSRestType around it).
struct TSNamedTupleMember : Node {
  using Node::Node;
  IdentifierName* label = nullptr;
  bool optional = false;
  Node* element_type = nullptr;
};

struct TSOptionalType : Node {
  using Node::Node;
  Node* type_annotation = nullptr;
};

struct TSRestType : Node {
  using Node::Node;
  Node* type_annotation = nullptr;
};

struct TSUnionType : Node {
  using Node::Node;
  NodeList<Node> types;
};

struct TSIntersectionType : Node {
  using Node::Node;
  NodeList<Node> types;
};

// TSFunctionType (`(a: A) => R`) or TSConstructorType (`[abstract] new (a: A) => R`).
struct TSFunctionType : Node {
  using Node::Node;
  bool abstract = false;
  TSTypeParameterDeclaration* type_parameters = nullptr;
  TSThisParameter* this_param = nullptr;
  NodeList<FormalParameter> params;
  TSTypeAnnotation* return_type = nullptr;
};

// Members: TSPropertySignature, TSMethodSignature, TSCallSignatureDeclaration,
// TSConstructSignatureDeclaration, TSIndexSignature.
struct TSTypeLiteral : Node {
  using Node::Node;
  NodeList<Node> members;
};

struct TSPropertySignature : Node {
  using Node::Node;
  bool computed = false;
  bool optional = false;
  bool readonly = false;
  Node* key = nullptr;
  TSTypeAnnotation* type_annotation = nullptr;
};

struct TSMethodSignature : Node {
  using Node::Node;
  MethodKind method_kind = MethodKind::Method;  // Method, Get or Set
  bool computed = false;
  bool optional = false;
  Node* key = nullptr;
  TSTypeParameterDeclaration* type_parameters = nullptr;
  TSThisParameter* this_param = nullptr;
  NodeList<FormalParameter> params;
  TSTypeAnnotation* return_type = nullptr;
};

// TSCallSignatureDeclaration (`(a): R`) or TSConstructSignatureDeclaration (`new (a): R`).
struct TSCallSignatureDeclaration : Node {
  using Node::Node;
  TSTypeParameterDeclaration* type_parameters = nullptr;
  TSThisParameter* this_param = nullptr;
  NodeList<FormalParameter> params;
  TSTypeAnnotation* return_type = nullptr;
};

// `[key: K]: T`; each parameter is a FormalParameter with a BindingIdentifier and a type annotation.
struct TSIndexSignature : Node {
  using Node::Node;
  bool readonly = false;
  bool is_static = false;
  NodeList<FormalParameter> parameters;
  TSTypeAnnotation* type_annotation = nullptr;
};

enum class TSTypeOperatorKind : std::uint8_t { Keyof, Unique, Readonly };

struct TSTypeOperator : Node {
  using Node::Node;
  TSTypeOperatorKind operator_kind = TSTypeOperatorKind::Keyof;
  Node* type_annotation = nullptr;
};

struct TSIndexedAccessType : Node {
  using Node::Node;
  Node* object_type = nullptr;
  Node* index_type = nullptr;
};

struct TSConditionalType : Node {
  using Node::Node;
  Node* check_type = nullptr;
  Node* extends_type = nullptr;
  Node* true_type = nullptr;
  Node* false_type = nullptr;
};

struct TSInferType : Node {
  using Node::Node;
  TSTypeParameter* type_parameter = nullptr;
};

struct TSParenthesizedType : Node {
  using Node::Node;
  Node* type_annotation = nullptr;
};

// `+`, `-` or plain presence of the `readonly` / `?` modifiers of a mapped type.
enum class TSMappedModifier : std::uint8_t { None, Present, Plus, Minus };

// `{ [K in C as N]?: T }`: `type_parameter` holds K with C as its constraint.
struct TSMappedType : Node {
  using Node::Node;
  TSTypeParameter* type_parameter = nullptr;
  Node* name_type = nullptr;
  TSMappedModifier readonly = TSMappedModifier::None;
  TSMappedModifier optional = TSMappedModifier::None;
  Node* type_annotation = nullptr;
};

// A literal used as a type: StringLiteral, NumericLiteral, BigIntLiteral, BooleanLiteral, or a
// UnaryExpression `-` over a NumericLiteral or BigIntLiteral. (`null` is a TSKeywordType.)
struct TSLiteralType : Node {
  using Node::Node;
  Node* literal = nullptr;
};

// `` `a${T}b` `` as a type: quasis.size() == types.size() + 1.
struct TSTemplateLiteralType : Node {
  using Node::Node;
  NodeList<TemplateElement> quasis;
  NodeList<Node> types;
};

// `typeof x.y<T>`: `expr_name` is an IdentifierReference, TSQualifiedName or TSImportType.
struct TSTypeQuery : Node {
  using Node::Node;
  Node* expr_name = nullptr;
  TSTypeParameterInstantiation* type_arguments = nullptr;
};

// `import("m", options).A.B<T>`
struct TSImportType : Node {
  using Node::Node;
  Node* argument = nullptr;   // a type (normally a TSLiteralType over a string)
  Node* options = nullptr;    // an ObjectExpression
  Node* qualifier = nullptr;  // IdentifierName or TSQualifiedName whose leftmost part is an IdentifierName
  TSTypeParameterInstantiation* type_arguments = nullptr;
};

// `x is T`, `asserts x`, `asserts x is T`, `this is T`.
struct TSTypePredicate : Node {
  using Node::Node;
  bool asserts = false;
  Node* parameter_name = nullptr;  // IdentifierName or TSKeywordType(This)
  TSTypeAnnotation* type_annotation = nullptr;
};

// The `this: T` first parameter of a function or signature.
struct TSThisParameter : Node {
  using Node::Node;
  TSTypeAnnotation* type_annotation = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// TypeScript declarations

struct TSTypeAliasDeclaration : Node {
  using Node::Node;
  bool declare = false;
  BindingIdentifier* id = nullptr;
  TSTypeParameterDeclaration* type_parameters = nullptr;
  Node* type_annotation = nullptr;
};

struct TSInterfaceDeclaration : Node {
  using Node::Node;
  bool declare = false;
  BindingIdentifier* id = nullptr;
  TSTypeParameterDeclaration* type_parameters = nullptr;
  NodeList<TSHeritage> extends;
  TSInterfaceBody* body = nullptr;
};

struct TSInterfaceBody : Node {
  using Node::Node;
  NodeList<Node> body;  // the members of TSTypeLiteral
};

// TSInterfaceHeritage (`extends A<T>` of an interface) or TSClassImplements (`implements A<T>`).
struct TSHeritage : Node {
  using Node::Node;
  Node* expression = nullptr;  // IdentifierReference or TSQualifiedName
  TSTypeParameterInstantiation* type_arguments = nullptr;
};

struct TSEnumDeclaration : Node {
  using Node::Node;
  bool is_const = false;
  bool declare = false;
  BindingIdentifier* id = nullptr;
  NodeList<TSEnumMember> members;
};

struct TSEnumMember : Node {
  using Node::Node;
  Node* id = nullptr;  // IdentifierName or StringLiteral (or a TemplateLiteral without substitutions)
  Node* initializer = nullptr;
};

enum class TSModuleKind : std::uint8_t { Module, Namespace, Global };

// `namespace A.B { }` nests: the outer declaration's body is the inner TSModuleDeclaration.
struct TSModuleDeclaration : Node {
  using Node::Node;
  TSModuleKind module_kind = TSModuleKind::Namespace;
  bool declare = false;
  Node* id = nullptr;    // BindingIdentifier, StringLiteral (`declare module "m"`) or IdentifierName (global)
  Node* body = nullptr;  // TSModuleBlock, TSModuleDeclaration or nullptr (`declare module "m";`)
};

struct TSModuleBlock : Node {
  using Node::Node;
  NodeList<Node> body;
};

// `[export] import [type] id = require("m")` or `import id = A.B`.
struct TSImportEqualsDeclaration : Node {
  using Node::Node;
  bool is_export = false;
  ImportExportKind import_kind = ImportExportKind::Value;
  BindingIdentifier* id = nullptr;
  Node* module_reference = nullptr;  // TSExternalModuleReference, IdentifierReference or TSQualifiedName
};

struct TSExternalModuleReference : Node {
  using Node::Node;
  StringLiteral* expression = nullptr;
};

// `export = x`
struct TSExportAssignment : Node {
  using Node::Node;
  Node* expression = nullptr;
};

// `export as namespace X`
struct TSNamespaceExportDeclaration : Node {
  using Node::Node;
  IdentifierName* id = nullptr;
};

}  // namespace vantle::js
