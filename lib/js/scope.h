#pragma once
// Scope analysis: the declared bindings of a program and the binding each identifier reference
// resolves to.
//
//   util::Arena arena;  Program* program = ...parse...;
//   ScopeAnalysis scope(*program);
//   std::optional<SymbolIndex> s = scope.symbol_of(binding_identifier);   // its declared binding
//   std::optional<SymbolIndex> r = scope.resolve(identifier_reference);   // none: global or undeclared
//   scope.symbol(*r).declaration, scope.symbol(*r).name
//
// Bindings: `var` (to the nearest function, module, namespace or static block), `let`, `const`, `using`,
// function and class declarations (block scoped), parameters (patterns and defaults included), catch
// parameters, imports (default, named, namespace, `import x = ...`), the own name of a named function or
// class expression, type aliases and interfaces (types only), enums and their members, namespaces (types
// and namespaces; values too when they hold values), type parameters (also `infer` and mapped-type keys).
// Declarations of one name in one scope share one symbol (overloads, merged interfaces and namespaces,
// `var` repeated).
//
// References: every IdentifierReference of an expression or assignment target (shorthand properties
// included), `export { a }` and `export default a`, JSX element names in reference form (`<Foo>`, not
// `<div>`) and the root of a JSX member name (`<ui.Style>` resolves `ui`), type references (a qualified
// name resolves its root as a namespace), `typeof x` in a type (a value), and the parameter named by a type
// predicate (`x is T`). A value reference never resolves to a type-only binding (interfaces, type aliases,
// type parameters, `import type`), a type reference never to a value-only one. Resolution follows the
// lexical scopes regardless of the temporal dead zone; a reference in a parameter list does not see the
// declarations of the function's body.
//
// The analysis records its indices in the identifier nodes (`symbol_id`, `reference_id`), so lookups are
// array reads; only the latest analysis of a tree answers for it. It stays valid while the tree's nodes
// live; nodes added later are unknown to it (they resolve to nothing).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lib/js/ast.h"

namespace vantle::js {

using SymbolIndex = std::uint32_t;

enum class ScopeKind : std::uint8_t {
  Module,
  Function,      // parameters and body of a function or arrow
  FunctionName,  // the own name of a named function expression
  Block,         // a block statement or the cases of a switch
  For,           // a `for` head with a lexical declaration
  Catch,
  Class,
  StaticBlock,
  Namespace,  // `namespace N {}`, `declare module "m" {}`, `declare global {}`
  Enum,
  TypeParameters,  // the type parameters of a type alias or interface
  FunctionType,    // a function type or signature: its type parameters and parameters
  MappedType,
  ConditionalType,
};

// What a symbol can stand for.
enum SymbolFlag : std::uint8_t {
  kSymbolValue = 1,
  kSymbolType = 2,
  kSymbolNamespace = 4,
  kSymbolTypeOnlyImport = 8,  // `import type` / `import { type x }`: a type, and a value only to `typeof`
};

struct Symbol {
  std::string_view name;
  SourceOffset declaration;  // start of the first declaring name
  std::uint32_t scope;       // index into scopes()
  std::uint8_t flags;        // SymbolFlag bits
};

struct Scope {
  std::uint32_t parent;  // kNoScope for the module scope
  ScopeKind kind;
  SourceOffset start;  // start of the node that opened the scope
};

// One reference: an IdentifierReference, a JSXIdentifier or (a type predicate's parameter) an
// IdentifierName, with the symbol it resolves to or kNoSymbol.
struct Reference {
  const Node* node;
  SymbolIndex symbol;
};

inline constexpr SymbolIndex kNoSymbol = UINT32_MAX;
inline constexpr std::uint32_t kNoScope = UINT32_MAX;

class ScopeAnalysis {
 public:
  // Analyses the whole program. Only the identifiers' `symbol_id` and `reference_id` are written.
  explicit ScopeAnalysis(Program& program);
  ~ScopeAnalysis();
  ScopeAnalysis(const ScopeAnalysis&) = delete;
  ScopeAnalysis& operator=(const ScopeAnalysis&) = delete;

  std::optional<SymbolIndex> symbol_of(const BindingIdentifier* id) const {
    if (id == nullptr || id->symbol_id >= symbols_.size()) return std::nullopt;
    return id->symbol_id;
  }
  std::optional<SymbolIndex> resolve(const IdentifierReference* ref) const {
    return ref == nullptr ? std::nullopt : resolution(ref, ref->reference_id);
  }
  // A JSX element name in reference form, or the root object of a JSX member name.
  std::optional<SymbolIndex> resolve(const JSXIdentifier* name) const {
    return name == nullptr ? std::nullopt : resolution(name, name->reference_id);
  }

  const Symbol& symbol(SymbolIndex index) const { return symbols_[index]; }
  std::size_t symbol_count() const { return symbols_.size(); }
  const Scope& scope(std::uint32_t index) const { return scopes_[index]; }
  std::size_t scope_count() const { return scopes_.size(); }
  // Every reference, in the order met by the walk.
  const std::vector<Reference>& references() const { return references_; }
  // False when the tree was nested too deeply to be analysed whole (the rest resolves to nothing).
  bool complete() const { return complete_; }

 private:
  friend class ScopeBinder;

  std::optional<SymbolIndex> resolution(const Node* node, std::uint32_t index) const {
    if (index >= references_.size() || references_[index].node != node) return std::nullopt;
    SymbolIndex symbol = references_[index].symbol;
    if (symbol == kNoSymbol) return std::nullopt;
    return symbol;
  }

  std::vector<Symbol> symbols_;
  std::vector<Scope> scopes_;
  std::vector<Reference> references_;
  bool complete_ = true;
};

}  // namespace vantle::js
