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
// The analysis holds node addresses: it stays valid while the tree's nodes live; nodes added later are
// simply unknown to it. Built once per program; lookups are hash probes.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lib/js/ast.h"
#include "lib/js/scope_tables.h"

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

inline constexpr SymbolIndex kNoSymbol = scope_detail::kNone;
inline constexpr std::uint32_t kNoScope = scope_detail::kNone;

class ScopeAnalysis {
 public:
  // Analyses the whole program. The program is not changed.
  explicit ScopeAnalysis(Program& program);

  std::optional<SymbolIndex> symbol_of(const BindingIdentifier* id) const { return lookup(bindings_, id); }
  std::optional<SymbolIndex> resolve(const IdentifierReference* ref) const {
    return lookup(resolutions_, ref);
  }
  // A JSX element name in reference form, or the root object of a JSX member name.
  std::optional<SymbolIndex> resolve(const JSXIdentifier* name) const { return lookup(resolutions_, name); }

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

  static std::optional<SymbolIndex> lookup(const scope_detail::NodeMap& map, const void* node) {
    std::uint32_t value;
    if (node == nullptr || !map.get(node, &value) || value == kNoSymbol) return std::nullopt;
    return value;
  }

  std::vector<Symbol> symbols_;
  std::vector<Scope> scopes_;
  std::vector<Reference> references_;
  scope_detail::NodeMap bindings_;     // BindingIdentifier -> symbol
  scope_detail::NodeMap resolutions_;  // reference node -> symbol or kNoSymbol
  bool complete_ = true;
};

}  // namespace vantle::js
