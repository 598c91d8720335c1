#pragma once
// The names declared in the scopes being parsed, for the early errors of redeclaration
// (`let a; var a;`) and of exports (`export { missing }`, duplicate export names).

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vantle::js {

enum class ScopeKind : std::uint8_t { Function, Block };

enum class DeclarationKind : std::uint8_t {
  Var,
  ForOfVar,             // a var in a for-of head: unlike other vars, it may not redeclare a catch parameter
  Lexical,              // let, const, using, class, import, and functions where they are lexical
  TopLevelFunction,     // a function declared directly in a function body or a script: var-like
  SloppyBlockFunction,  // a plain function in a block in sloppy mode: may be redeclared as such
  Parameter,
  CatchParameter,  // a simple `catch (e)` binding: `var e` may redeclare it
};

class DeclaredNames {
 public:
  void push(ScopeKind kind) { scopes_.push_back(Scope{kind, entries_.size(), nullptr}); }
  void pop() {
    entries_.resize(scopes_.back().begin);
    scopes_.pop_back();
  }
  bool empty() const { return scopes_.empty(); }
  ScopeKind innermost_kind() const { return scopes_.back().kind; }
  // Declares `name`; returns false when that redeclares a name in a conflicting way.
  bool declare(std::string_view name, DeclarationKind kind);
  // Whether the outermost scope declares `name` (for the names an export list refers to).
  bool declared_at_top(std::string_view name);

 private:
  enum Flags : std::uint8_t {
    kVarFlag = 1,  // a var declared here or in an inner block
    kLexicalFlag = 2,
    kFunctionFlag = 4,  // a var-like function declaration directly here
    kSloppyFunctionFlag = 8,
    kParameterFlag = 16,
    kCatchFlag = 32,
  };
  // The names of all open scopes live in one array, each scope a range of it (no allocation per scope);
  // a scope with many names also gets a hash map from name to its flags.
  struct Scope {
    ScopeKind kind;
    std::size_t begin;
    std::unique_ptr<std::unordered_map<std::string_view, std::uint8_t>> large;
  };
  std::uint8_t& slot(std::size_t scope, std::string_view name);
  std::uint8_t* find(std::size_t scope, std::string_view name);

  std::vector<Scope> scopes_;
  std::vector<std::pair<std::string_view, std::uint8_t>> entries_;
};

}  // namespace vantle::js
