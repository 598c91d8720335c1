/*
 * Records the names each open scope declares and tells when a new declaration clashes. declare
 * gets a name's flag byte through slot, tests it against the bits the new kind conflicts with, and
 * then sets its own bit. A scope's names lie in a range of one shared array until slot moves them
 * to a map, where later lookups go instead.
 */
#include "lib/js/declared_names.h"

namespace vantle::js {

std::uint8_t* DeclaredNames::find(std::size_t index, std::string_view name) {
  Scope& scope = scopes_[index];
  if (scope.large) {
    auto it = scope.large->find(name);
    return it == scope.large->end() ? nullptr : &it->second;
  }
  std::size_t end = index + 1 < scopes_.size() ? scopes_[index + 1].begin : entries_.size();
  for (std::size_t i = scope.begin; i < end; ++i)
    if (entries_[i].first == name) return &entries_[i].second;
  return nullptr;
}

// The returned reference holds until the next name is added, since the array may then move.
std::uint8_t& DeclaredNames::slot(std::size_t index, std::string_view name) {
  Scope& scope = scopes_[index];
  if (scope.large) return scope.large->try_emplace(name, 0).first->second;  // one lookup, found or added
  if (std::uint8_t* existing = find(index, name)) return *existing;
  std::size_t end = index + 1 < scopes_.size() ? scopes_[index + 1].begin : entries_.size();
  // Only the innermost scope grows in the array; an outer one (a var hoisted through blocks), or one
  // with many names, keeps its names in its map.
  constexpr std::size_t kSmallLimit = 16;
  if (end != entries_.size() || end - scope.begin >= kSmallLimit) {
    scope.large = std::make_unique<std::unordered_map<std::string_view, std::uint8_t>>();
    for (std::size_t i = scope.begin; i < end; ++i)
      scope.large->emplace(entries_[i].first, entries_[i].second);
    return (*scope.large)[name];
  }
  entries_.emplace_back(name, 0);
  return entries_.back().second;
}

bool DeclaredNames::declare(std::string_view name, DeclarationKind kind) {
  if (scopes_.empty()) return true;
  std::size_t innermost = scopes_.size() - 1;
  switch (kind) {
    case DeclarationKind::Var:
    case DeclarationKind::ForOfVar: {
      // Hoists to the function scope, conflicting with lexical names on the way.
      std::uint8_t conflicts = kLexicalFlag | kSloppyFunctionFlag;
      if (kind == DeclarationKind::ForOfVar) conflicts |= kCatchFlag;
      // Each scope passed on the way out gets the var bit, so in `{ { var a; } let a; }` the later
      // `let` finds it in the outer block and fails.
      for (std::size_t i = scopes_.size(); i-- > 0;) {
        std::uint8_t& flags = slot(i, name);
        if (flags & conflicts) return false;
        if (scopes_[i].kind == ScopeKind::Block && (flags & kFunctionFlag)) return false;
        flags |= kVarFlag;
        if (scopes_[i].kind == ScopeKind::Function) break;
      }
      return true;
    }
    case DeclarationKind::Lexical: {
      std::uint8_t& flags = slot(innermost, name);
      // Any earlier flag is a conflict, a parameter's included.
      if (flags) return false;
      flags = kLexicalFlag;
      return true;
    }
    case DeclarationKind::TopLevelFunction: {
      std::uint8_t& flags = slot(innermost, name);
      if (flags & (kLexicalFlag | kSloppyFunctionFlag)) return false;
      flags |= kFunctionFlag;
      return true;
    }
    case DeclarationKind::SloppyBlockFunction: {
      std::uint8_t& flags = slot(innermost, name);
      // Sloppy functions may share a name with each other; any other bit is a conflict.
      if (flags & ~kSloppyFunctionFlag) return false;
      flags |= kSloppyFunctionFlag;
      return true;
    }
    case DeclarationKind::Parameter:
      slot(innermost, name) |= kParameterFlag;
      return true;
    case DeclarationKind::CatchParameter:
      slot(innermost, name) |= kCatchFlag;
      return true;
  }
  return true;
}

bool DeclaredNames::declared_at_top(std::string_view name) {
  // Without an open scope nothing is tracked, so every name passes, as in declare.
  return scopes_.empty() || find(0, name);
}

}  // namespace vantle::js
