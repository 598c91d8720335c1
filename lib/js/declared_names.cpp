#include "lib/js/declared_names.h"

namespace vantle::js {

std::uint8_t* DeclaredNames::find(Scope& scope, std::string_view name) {
  if (scope.large) {
    auto it = scope.large->find(name);
    return it == scope.large->end() ? nullptr : &it->second;
  }
  for (auto& [n, flags] : scope.small)
    if (n == name) return &flags;
  return nullptr;
}

std::uint8_t& DeclaredNames::slot(Scope& scope, std::string_view name) {
  if (std::uint8_t* existing = find(scope, name)) return *existing;
  // Small scopes are searched linearly; past a few names a hash map keeps declaring linear overall.
  constexpr std::size_t kSmallLimit = 16;
  if (!scope.large && scope.small.size() >= kSmallLimit) {
    scope.large = std::make_unique<std::unordered_map<std::string_view, std::uint8_t>>(scope.small.begin(),
                                                                                       scope.small.end());
    scope.small.clear();
  }
  if (scope.large) return (*scope.large)[name];
  scope.small.emplace_back(name, 0);
  return scope.small.back().second;
}

bool DeclaredNames::declare(std::string_view name, DeclarationKind kind) {
  if (scopes_.empty()) return true;
  Scope& scope = scopes_.back();
  switch (kind) {
    case DeclarationKind::Var:
    case DeclarationKind::ForOfVar: {
      // Hoists to the function scope, conflicting with lexical names on the way.
      std::uint8_t conflicts = kLexicalFlag | kSloppyFunctionFlag;
      if (kind == DeclarationKind::ForOfVar) conflicts |= kCatchFlag;
      for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
        std::uint8_t& flags = slot(*it, name);
        if (flags & conflicts) return false;
        if (it->kind == ScopeKind::Block && (flags & kFunctionFlag)) return false;
        flags |= kVarFlag;
        if (it->kind == ScopeKind::Function) break;
      }
      return true;
    }
    case DeclarationKind::Lexical: {
      std::uint8_t& flags = slot(scope, name);
      if (flags) return false;
      flags = kLexicalFlag;
      return true;
    }
    case DeclarationKind::TopLevelFunction: {
      std::uint8_t& flags = slot(scope, name);
      if (flags & (kLexicalFlag | kSloppyFunctionFlag)) return false;
      flags |= kFunctionFlag;
      return true;
    }
    case DeclarationKind::SloppyBlockFunction: {
      std::uint8_t& flags = slot(scope, name);
      if (flags & ~kSloppyFunctionFlag) return false;
      flags |= kSloppyFunctionFlag;
      return true;
    }
    case DeclarationKind::Parameter:
      slot(scope, name) |= kParameterFlag;
      return true;
    case DeclarationKind::CatchParameter:
      slot(scope, name) |= kCatchFlag;
      return true;
  }
  return true;
}

bool DeclaredNames::declared_at_top(std::string_view name) const {
  if (scopes_.empty()) return true;
  const Scope& top = scopes_.front();
  if (top.large) return top.large->count(name) != 0;
  for (const auto& entry : top.small)
    if (entry.first == name) return true;
  return false;
}

}  // namespace vantle::js
