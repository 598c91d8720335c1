// The binder: one walk that opens scopes, declares bindings and queues references. A scope resolves
// its queued references when it closes, when every declaration in it (hoisted ones included) is known;
// what it cannot resolve stays queued for the enclosing scope.
#include <algorithm>

#include "lib/js/scope.h"
#include "lib/js/scope_tables.h"
#include "lib/js/visitor.h"
#include "lib/util/thread_spare.h"

namespace vantle::js {

using scope_detail::hash_name;
using scope_detail::kNone;

namespace {

// What a reference may resolve to.
constexpr std::uint8_t kMeanValue = kSymbolValue;
constexpr std::uint8_t kMeanType = kSymbolType;
constexpr std::uint8_t kMeanNamespace = kSymbolNamespace;
// An `import type` binding carries the type, namespace and type-only bits but no value bit, so a
// plain value reference misses it while `typeof x` matches it through the type-only bit.
constexpr std::uint8_t kMeanTypeQuery = kSymbolValue | kSymbolTypeOnlyImport;
constexpr std::uint8_t kMeanExport = kSymbolValue | kSymbolType | kSymbolNamespace;

// The imported module is not consulted here, so an ordinary import is declared as everything it
// could stand for: value, type and namespace at once.
constexpr std::uint8_t kImportFlags = kSymbolValue | kSymbolType | kSymbolNamespace;
constexpr std::uint8_t kTypeOnlyImportFlags = kSymbolType | kSymbolNamespace | kSymbolTypeOnlyImport;

// Blocks, `for` heads, catch clauses and classes are absent because a `var` inside them belongs to
// an enclosing scope from this list.
bool is_var_scope(ScopeKind kind) {
  return kind == ScopeKind::Module || kind == ScopeKind::Function || kind == ScopeKind::StaticBlock ||
         kind == ScopeKind::Namespace;
}

bool is_lexical_declaration(const Node* node) {
  return node != nullptr && node->kind == NodeKind::VariableDeclaration &&
         node->as<VariableDeclaration>()->declaration_kind != VariableKind::Var;
}

// A JSX name that refers to a binding: not an intrinsic tag (lower-case first letter, or a "-").
bool is_jsx_reference_name(std::string_view name) {
  // The range test covers ASCII lower case, so names such as `Foo`, `_x` and `$x` pass the first
  // test. An empty name refers to nothing.
  if (name.empty() || (name[0] >= 'a' && name[0] <= 'z')) return false;
  return name.find('-') == std::string_view::npos;
}

// Whether a namespace body declares values (so that the namespace is a value too).
bool is_instantiated(const Node* body) {
  // `namespace A.B {}` nests one declaration as the body of another; the loop goes down to the
  // innermost block, whose statements decide the answer for the outer names too.
  while (body != nullptr && body->kind == NodeKind::TSModuleDeclaration)
    body = body->as<TSModuleDeclaration>()->body;
  if (body == nullptr) return false;
  for (const Node* statement : body->as<TSModuleBlock>()->body) {
    if (statement->kind == NodeKind::ExportNamedDeclaration) {
      const Node* declaration = statement->as<ExportNamedDeclaration>()->declaration;
      // An export without a declaration, such as `export { a }`, counts as a value without looking
      // up what it names.
      if (declaration == nullptr) return true;
      statement = declaration;
    }
    switch (statement->kind) {
      case NodeKind::TSInterfaceDeclaration:
      case NodeKind::TSTypeAliasDeclaration:
        break;
      case NodeKind::TSModuleDeclaration:
        if (is_instantiated(statement->as<TSModuleDeclaration>()->body)) return true;
        break;
      // Everything not known to be a pure type counts as a value: a block holding just `interface
      // I {}` gives false, and adding `const x = 1` makes it true.
      default:
        return true;
    }
  }
  return false;
}

}  // namespace

class ScopeBinder : public Visitor<ScopeBinder> {
 public:
  // The vectors must start empty: `open` pushes to `declared_names_` and `scopes_` in step, and
  // one scope index then addresses both.
  explicit ScopeBinder(ScopeAnalysis& out)
      : out_(out),
        open_(util::take_thread_spare<ScopeBinder, std::vector<OpenScope>>()),
        pending_(util::take_thread_spare<ScopeBinder, std::vector<Pending>>()),
        declared_names_(util::take_thread_spare<ScopeBinder, std::vector<std::uint64_t>>()),
        pattern_stack_(util::take_thread_spare<ScopeBinder, std::vector<Node*>>()) {}
  ~ScopeBinder() {
    util::give_back_thread_spare<ScopeBinder>(std::move(open_));
    util::give_back_thread_spare<ScopeBinder>(std::move(pending_));
    util::give_back_thread_spare<ScopeBinder>(std::move(declared_names_));
    util::give_back_thread_spare<ScopeBinder>(std::move(pattern_stack_));
  }

  // Everything reserved here can still grow. For a 64000-byte source this reserves 2000
  // references, 1000 symbols and 500 scopes, and the binding table gets 2048 slots, the first
  // power of two that is at least twice 1000.
  void run(Program& program) {
    // Sized from what large real files hold per byte of source; the small stacks from typical nesting.
    std::size_t bytes = program.end;
    out_.references_.reserve(bytes / 32);
    out_.symbols_.reserve(bytes / 64);
    out_.scopes_.reserve(bytes / 128);
    declared_names_.reserve(bytes / 128);
    bindings_.reset(bytes / 64);
    pending_.reserve(1024);
    open_.reserve(32);
    pattern_stack_.reserve(16);
    visit_node(program);
    out_.complete_ = !depth_exceeded();
  }

  // Scopes

  void visit_program(Program& node) {
    // The first scope opened, so it has index 0 and no parent. Closing it empties the queue, and
    // references still unresolved then keep kNoSymbol.
    open(ScopeKind::Module, node);
    walk_program(node);
    close();
  }

  void visit_block_statement(BlockStatement& node) {
    open(ScopeKind::Block, node);
    walk_block_statement(node);
    close();
  }

  void visit_static_block(StaticBlock& node) {
    open(ScopeKind::StaticBlock, node);
    walk_static_block(node);
    close();
  }

  void visit_switch_statement(SwitchStatement& node) {
    // The discriminant is walked before the scope opens, so in `switch (x) { case 0: let x; }` the
    // first `x` is queued for the outer scope and cannot resolve to the inner one.
    walk_expression(node.discriminant);
    open(ScopeKind::Block, node);
    visit_all(node.cases);
    close();
  }

  void visit_catch_clause(CatchClause& node) {
    open(ScopeKind::Catch, node);
    // For `catch {}` the parameter is null and `declare_pattern` declares nothing.
    declare_pattern(current(), node.param, kSymbolValue);
    walk_catch_clause(node);
    close();
  }

  void visit_for_statement(ForStatement& node) {
    with_for_scope(node, node.init, [&] { walk_for_statement(node); });
  }
  void visit_for_in_statement(ForInStatement& node) {
    with_for_scope(node, node.left, [&] { walk_for_in_statement(node); });
  }
  void visit_for_of_statement(ForOfStatement& node) {
    // The whole statement is walked inside the scope, so the iterated expression sees the loop's
    // own names: in `for (const x of x)` both refer to the loop binding.
    with_for_scope(node, node.left, [&] { walk_for_of_statement(node); });
  }

  // Declarations

  void visit_variable_declaration(VariableDeclaration& node) {
    // In `{ var a; let b; }` inside a function, `a` goes to the function's scope and `b` to the
    // block. References to `a` outside the block still find it, since they wait in the queue until
    // the function's scope closes.
    std::uint32_t target = node.declaration_kind == VariableKind::Var ? var_scope() : current();
    for (VariableDeclarator* declarator : node.declarations)
      declare_pattern(target, declarator->id, kSymbolValue);
    // The walk queues the references in initialisers and pattern defaults, which `declare_pattern`
    // leaves alone.
    walk_variable_declaration(node);
  }

  void visit_function(Function& node) {
    bool expression = node.kind == NodeKind::FunctionExpression;
    // A declaration's name belongs to the scope around the function, where the code beside it can
    // refer to it.
    if (node.id != nullptr && !expression) declare(current(), node.id, kSymbolValue);
    if (node.id != nullptr && expression) {
      // An expression's own name gets a scope outside the parameters and body, so in `(function
      // f() { var f; })` the inner `var` has a separate symbol and shadows the name.
      open(ScopeKind::FunctionName, node);
      declare(current(), node.id, kSymbolValue);
    }
    // Without a body, as in an overload, the node's end serves as the boundary, so the parameters
    // still lie before it.
    open_function(node, node.body != nullptr ? node.body->start : node.end, node.params);
    walk_function(node);
    close();
    // The name scope closes after the function scope, so it is offered just the references that
    // the parameters and body did not resolve.
    if (node.id != nullptr && expression) close();
  }

  void visit_arrow_function(ArrowFunctionExpression& node) {
    open_function(node, node.body != nullptr ? node.body->start : node.end, node.params);
    walk_arrow_function(node);
    close();
  }

  void visit_class(Class& node) {
    bool expression = node.kind == NodeKind::ClassExpression;
    if (node.id != nullptr && !expression) declare(current(), node.id, kSymbolValue | kSymbolType);
    open(ScopeKind::Class, node);
    // The name of a class expression is visible inside the class alone, so it is declared after
    // the class scope opens, whereas a declaration's name goes to the enclosing scope before that.
    if (node.id != nullptr && expression) declare(current(), node.id, kSymbolValue | kSymbolType);
    walk_class(node);
    close();
  }

  void visit_import_declaration(ImportDeclaration& node) {
    bool all_types = node.import_kind == ImportExportKind::Type;
    for (Node* specifier : node.specifiers) {
      BindingIdentifier* local = nullptr;
      bool type_only = all_types;
      switch (specifier->kind) {
        case NodeKind::ImportSpecifier:
          local = specifier->as<ImportSpecifier>()->local;
          // Either the whole declaration or the single specifier can be type-only: in `import {
          // type x, y }`, `x` gets the type-only flags and `y` the full ones.
          type_only = type_only || specifier->as<ImportSpecifier>()->import_kind == ImportExportKind::Type;
          break;
        case NodeKind::ImportDefaultSpecifier:
          local = specifier->as<ImportDefaultSpecifier>()->local;
          break;
        default:
          local = specifier->as<ImportNamespaceSpecifier>()->local;
      }
      if (local != nullptr) declare(current(), local, type_only ? kTypeOnlyImportFlags : kImportFlags);
    }
    walk_import_declaration(node);
  }

  void visit_ts_import_equals_declaration(TSImportEqualsDeclaration& node) {
    bool type_only = node.import_kind == ImportExportKind::Type;
    if (node.id != nullptr) declare(current(), node.id, type_only ? kTypeOnlyImportFlags : kImportFlags);
    visit_node(node.id);
    // `import x = require("m")` names a module by string and is simply visited; `import x = A.B`
    // refers to a binding, and its root `A` is looked up as a value or a namespace.
    Node* target = node.module_reference;
    if (target != nullptr && target->kind == NodeKind::TSExternalModuleReference)
      visit_node(target);
    else
      reference_entity(target, kMeanValue | kMeanNamespace, kMeanValue | kMeanNamespace);
  }

  void visit_ts_type_alias_declaration(TSTypeAliasDeclaration& node) {
    if (node.id != nullptr) declare(current(), node.id, kSymbolType);
    // The alias name is declared before this scope opens: in `type Box<T> = T`, `Box` lands in the
    // enclosing scope and `T` in the new one. An alias without type parameters opens no scope.
    with_type_parameter_scope(node, node.type_parameters, [&] { walk_ts_type_alias_declaration(node); });
  }

  void visit_ts_interface_declaration(TSInterfaceDeclaration& node) {
    if (node.id != nullptr) declare(current(), node.id, kSymbolType);
    with_type_parameter_scope(node, node.type_parameters, [&] { walk_ts_interface_declaration(node); });
  }

  void visit_ts_type_parameter(TSTypeParameter& node) {
    // The name goes into whichever scope is open, so a construct that owns type parameters must
    // open its scope before they are visited.
    if (node.name != nullptr) declare(current(), node.name, kSymbolType);
    walk_ts_type_parameter(node);
  }

  void visit_ts_enum_declaration(TSEnumDeclaration& node) {
    if (node.id != nullptr) declare(current(), node.id, kSymbolValue | kSymbolType | kSymbolNamespace);
    visit_node(node.id);
    open(ScopeKind::Enum, node);
    // The members are declared before their initialisers are visited, so in `enum E { A = 1, B = A
    // }` the second `A` resolves to the member.
    for (TSEnumMember* member : node.members) {
      const Node* id = member->id;
      if (id == nullptr) continue;
      // Members named by an identifier or a string literal become bindings, the latter under the
      // literal's value. Other kinds of member name declare nothing.
      if (id->kind == NodeKind::IdentifierName)
        declare_name(current(), id->as<IdentifierName>()->name, id->start, kSymbolValue | kSymbolType);
      else if (id->kind == NodeKind::StringLiteral)
        declare_name(current(), id->as<StringLiteral>()->value, id->start, kSymbolValue | kSymbolType);
    }
    visit_all(node.members);
    close();
  }

  void visit_ts_module_declaration(TSModuleDeclaration& node) {
    // `declare module "m"` has a string for a name and `declare global` adds to an existing scope,
    // so neither creates a symbol, yet both open a Namespace scope below.
    if (node.id != nullptr && node.id->kind == NodeKind::BindingIdentifier &&
        node.module_kind != TSModuleKind::Global) {
      std::uint8_t flags = kSymbolType | kSymbolNamespace | (is_instantiated(node.body) ? kSymbolValue : 0);
      declare(current(), node.id->as<BindingIdentifier>(), flags);
    }
    visit_node(node.id);
    open(ScopeKind::Namespace, node);
    // For `namespace A.B {}` the body is itself a module declaration, so this comes back to the
    // same method and declares `B` inside the scope of `A`.
    visit_node(node.body);
    close();
  }

  // Type scopes

  void visit_ts_function_type(TSFunctionType& node) {
    with_signature_scope(node, node.params, [&] { walk_ts_function_type(node); });
  }
  void visit_ts_call_signature(TSCallSignatureDeclaration& node) {
    with_signature_scope(node, node.params, [&] { walk_ts_call_signature(node); });
  }
  void visit_ts_method_signature(TSMethodSignature& node) {
    // A computed key such as `[k]` is evaluated outside the signature and must not see its
    // parameters. The remaining parts are therefore visited one by one inside the scope, with the
    // key left out.
    if (node.computed) walk_expression(node.key);
    with_signature_scope(node, node.params, [&] {
      visit_node(node.type_parameters);
      visit_node(node.this_param);
      visit_all(node.params);
      visit_node(node.return_type);
    });
  }

  void visit_ts_mapped_type(TSMappedType& node) {
    open(ScopeKind::MappedType, node);
    walk_ts_mapped_type(node);
    close();
  }

  // `infer U` in the extends clause is visible in the true branch, not in the false one.
  void visit_ts_conditional_type(TSConditionalType& node) {
    open(ScopeKind::ConditionalType, node);
    visit_node(node.check_type);
    visit_node(node.extends_type);
    visit_node(node.true_type);
    close();
    // This comes after `close`: in `T extends Array<infer U> ? U : U` the first use of `U`
    // resolves to the inferred type, and the last one looks for an outer `U`.
    visit_node(node.false_type);
  }

  void visit_ts_infer_type(TSInferType& node) {
    TSTypeParameter* parameter = node.type_parameter;
    if (parameter == nullptr) return;
    // The parameter is declared here and not through `visit_ts_type_parameter`, which would put it
    // in the innermost open scope. Two `infer U` in one conditional type share a symbol.
    if (parameter->name != nullptr) declare(infer_scope(), parameter->name, kSymbolType);
    visit_node(parameter->constraint);
  }

  // References

  void visit_identifier_reference(IdentifierReference& node) { reference(node, kMeanValue); }

  void visit_ts_type_reference(TSTypeReference& node) {
    // A plain `A` must be a type, while the root of `A.B` must be a namespace; the names after the
    // root are not looked up.
    reference_entity(node.type_name, kMeanType, kMeanNamespace);
    visit_node(node.type_arguments);
  }

  void visit_ts_heritage(TSHeritage& node) {
    reference_entity(node.expression, kMeanType, kMeanNamespace);
    visit_node(node.type_arguments);
  }

  void visit_ts_qualified_name(TSQualifiedName& node) {
    reference_entity(&node, kMeanNamespace, kMeanNamespace);
  }

  void visit_ts_type_query(TSTypeQuery& node) {
    if (node.expr_name != nullptr && node.expr_name->kind == NodeKind::TSImportType)
      visit_node(node.expr_name);
    else
      reference_entity(node.expr_name, kMeanTypeQuery, kMeanTypeQuery);
    visit_node(node.type_arguments);
  }

  void visit_ts_type_predicate(TSTypePredicate& node) {
    // The node is an IdentifierName and the returned index is not stored in it, so this reference
    // is found through `references()`. Other parameter nodes, such as the one for `this is T`, are
    // skipped.
    if (node.parameter_name != nullptr && node.parameter_name->kind == NodeKind::IdentifierName)
      queue_reference(*node.parameter_name, node.parameter_name->as<IdentifierName>()->name, kMeanValue);
    visit_node(node.type_annotation);
  }

  void visit_export_named_declaration(ExportNamedDeclaration& node) {
    walk_statement(node.declaration);
    if (node.source != nullptr) return;  // a re-export names nothing of this module
    for (Node* specifier : node.specifiers) {
      auto* export_specifier = specifier->as<ExportSpecifier>();
      Node* local = export_specifier->local;
      // An export specifier's local name can take another form, such as a string, which refers to
      // no binding.
      if (local == nullptr || local->kind != NodeKind::IdentifierReference) continue;
      bool type_only = node.export_kind == ImportExportKind::Type ||
                       export_specifier->export_kind == ImportExportKind::Type;
      reference(*local->as<IdentifierReference>(), type_only ? kMeanType | kMeanNamespace : kMeanExport);
    }
  }

  void visit_export_default_declaration(ExportDefaultDeclaration& node) {
    // A bare identifier is taken before the generic walk, which would queue it as a value: with
    // `interface I {}`, `export default I` resolves because the export meaning includes types.
    if (!export_identifier(node.declaration)) walk_export_default_declaration(node);
  }

  void visit_ts_export_assignment(TSExportAssignment& node) {
    if (!export_identifier(node.expression)) walk_ts_export_assignment(node);
  }

  void visit_jsx_opening_element(JSXOpeningElement& node) {
    Node* name = node.name;
    // For `<ui.forms.Style>` the loop goes through the object side until it reaches `ui`, the one
    // part that is a lexical name.
    while (name != nullptr && name->kind == NodeKind::JSXMemberExpression)
      name = name->as<JSXMemberExpression>()->object;
    if (name != nullptr && name->kind == NodeKind::JSXIdentifier) {
      std::string_view text = name->as<JSXIdentifier>()->name;
      bool member = name != node.name;
      // The lower-case rule applies to simple tags: `<div>` is skipped, but the `ui` of
      // `<ui.Style>` is a reference. In `<this.Style>` the root is a keyword, not a binding.
      if (member ? text != "this" : is_jsx_reference_name(text))
        name->as<JSXIdentifier>()->reference_id = queue_reference(*name, text, kMeanValue);
    }
    walk_jsx_opening_element(node);
  }

 private:
  // `pending_` is one stack shared by all open scopes. The entries from `mark` to its end are
  // those queued in this scope plus what its closed inner scopes left over.
  struct OpenScope {
    std::uint32_t scope;
    std::size_t mark;         // first queued reference made inside this scope
    SourceOffset body_start;  // for function scopes: where the body begins (0 otherwise)
  };

  // The hash is stored because an unresolved reference is tried again in each enclosing scope.
  // `reference` is an index, since `references_` may reallocate as it grows.
  struct Pending {
    const char* name;
    std::uint32_t length;
    std::uint32_t reference;
    std::uint64_t hash;
    SourceOffset offset;
    std::uint8_t meaning;
  };

  // Requires an open scope, which holds throughout the walk because the module scope is opened
  // first and closed last.
  std::uint32_t current() const { return open_.back().scope; }

  std::uint32_t var_scope() const {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
      if (is_var_scope(out_.scopes_[it->scope].kind)) return it->scope;
    return open_.front().scope;
  }

  // `infer` declares into the nearest conditional type, through function types and mapped types.
  std::uint32_t infer_scope() const {
    // In `T extends (x: infer U) => void ? U : never` the innermost scope is the function type.
    // Declaring `U` there would hide it from the true branch, so the search goes on outwards to
    // the conditional type.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
      ScopeKind kind = out_.scopes_[it->scope].kind;
      if (kind == ScopeKind::ConditionalType) return it->scope;
      if (kind != ScopeKind::FunctionType && kind != ScopeKind::MappedType) break;
    }
    // Without an enclosing conditional type, `infer` falls back to the innermost scope.
    return current();
  }

  void open(ScopeKind kind, const Node& node, SourceOffset body_start = 0) {
    std::uint32_t parent = open_.empty() ? kNoScope : current();
    // A scope's index is its position here and also in `declared_names_`, so both must be pushed
    // together. A parent is opened first and therefore has the lower index.
    out_.scopes_.push_back(Scope{parent, kind, node.start});
    declared_names_.push_back(0);
    open_.push_back(
        OpenScope{static_cast<std::uint32_t>(out_.scopes_.size() - 1), pending_.size(), body_start});
  }

  void open_function(const Node& node, SourceOffset body_start, NodeList<FormalParameter>& params) {
    open(ScopeKind::Function, node, body_start);
    for (FormalParameter* param : params) declare_pattern(current(), param->pattern, kSymbolValue);
  }

  // Resolves what this scope can and leaves the rest queued for the enclosing scope. A scope probes the
  // binding table only for names its filter of declared names may hold; most scopes declare nothing.
  void close() {
    // Copied because the entry is popped next. Popping first also lets `open_.empty()` below mean
    // that the module scope is the one closing.
    const OpenScope scope = open_.back();
    open_.pop_back();
    const std::uint64_t declared = declared_names_[scope.scope];
    // A zero filter proves that the scope declared nothing. Its references can stay where they
    // are, since the enclosing scope's mark is at or before this one.
    if (declared == 0) {
      if (open_.empty()) pending_.clear();
      return;
    }
    // The survivors are compacted in place. With a mark of 2 and five entries, if entry 2
    // resolves, entries 3 and 4 move to 2 and 3 and the queue shrinks to 4. Writes land at or
    // before the entry being read, so no unread entry is lost.
    std::size_t kept = scope.mark;
    for (std::size_t i = scope.mark; i < pending_.size(); ++i) {
      const Pending& p = pending_[i];
      if ((declared & name_bit(p.hash)) != 0) {
        std::uint32_t symbol = find(scope.scope, std::string_view(p.name, p.length), p.hash);
        // A name of the wrong meaning does not stop the search: a value reference `x` passes an
        // inner `interface x` and stays queued for an outer `x`.
        if (symbol != kNone && accepts(scope, out_.symbols_[symbol], p)) {
          out_.references_[p.reference].symbol = symbol;
          continue;
        }
      }
      if (kept != i) pending_[kept] = p;
      ++kept;
    }
    pending_.resize(open_.empty() ? 0 : kept);
  }

  // The top six bits of the hash choose one of 64 bits. Different names may share a bit, so a set
  // bit means a probe is needed, while a clear bit proves that the name is absent.
  static std::uint64_t name_bit(std::uint64_t hash) { return std::uint64_t{1} << (hash >> 58); }

  static bool accepts(const OpenScope& scope, const Symbol& symbol, const Pending& p) {
    if ((symbol.flags & p.meaning) == 0) return false;
    // A parameter list does not see the declarations of the body.
    return !(scope.body_start != 0 && p.offset < scope.body_start && symbol.declaration >= scope.body_start);
  }

  std::uint32_t find(std::uint32_t scope, std::string_view name, std::uint64_t hash) const {
    // The table compares 32-bit tags, which can collide, so each candidate is confirmed by its
    // scope and full name.
    return bindings_.find(scope, hash, [&](std::uint32_t symbol) {
      const Symbol& candidate = out_.symbols_[symbol];
      return candidate.scope == scope && scope_detail::same_name(candidate.name, name);
    });
  }

  SymbolIndex declare_name(std::uint32_t scope, std::string_view name, SourceOffset at, std::uint8_t flags) {
    std::uint64_t hash = hash_name(name);
    // The filter of the scope's names tells most new names apart without a probe.
    std::uint32_t symbol = (declared_names_[scope] & name_bit(hash)) != 0 ? find(scope, name, hash) : kNone;
    if (symbol != kNone) {
      Symbol& existing = out_.symbols_[symbol];
      // Merging adds meanings: `interface A` and `const A` in one scope give a single symbol with
      // both the type and value bits.
      existing.flags |= flags;
      // Keeping the earliest position matters to `accepts`: in `function f(a, b = a) { var a; }`
      // the shared symbol stays at the parameter, so the default still resolves to it.
      existing.declaration = std::min(existing.declaration, at);
      return symbol;
    }
    declared_names_[scope] |= name_bit(hash);
    out_.symbols_.push_back(Symbol{name, at, scope, flags});
    symbol = static_cast<std::uint32_t>(out_.symbols_.size() - 1);
    // `insert` needs an absent key, which the clear filter bit or the failed `find` above has
    // established.
    bindings_.insert(scope, hash, symbol);
    return symbol;
  }

  SymbolIndex declare(std::uint32_t scope, BindingIdentifier* id, std::uint8_t flags) {
    SymbolIndex symbol = declare_name(scope, id->name, id->start, flags);
    id->symbol_id = symbol;
    return symbol;
  }

  // Declares every name bound by a pattern (not the names in its default values).
  void declare_pattern(std::uint32_t scope, Node* pattern, std::uint8_t flags) {
    // An explicit stack replaces recursion, so deep patterns do not use up the call stack. Its
    // storage is shared between calls, which works because nothing called in the loop starts
    // another pattern.
    pattern_stack_.clear();
    if (pattern != nullptr) pattern_stack_.push_back(pattern);
    while (!pattern_stack_.empty()) {
      Node* node = pattern_stack_.back();
      pattern_stack_.pop_back();
      switch (node->kind) {
        case NodeKind::BindingIdentifier:
          declare(scope, node->as<BindingIdentifier>(), flags);
          break;
        case NodeKind::ObjectPattern: {
          NodeList<Node>& properties = node->as<ObjectPattern>()->properties;
          // Pushed backwards so that names pop in source order: `{a, b: [c, d]}` declares `a`,
          // `c`, then `d`. For a property the value is followed, as its key binds nothing.
          for (std::uint32_t i = properties.size(); i-- > 0;) {
            Node* property = properties[i];
            if (property->kind == NodeKind::Property) property = property->as<Property>()->value;
            if (property != nullptr) pattern_stack_.push_back(property);
          }
          break;
        }
        case NodeKind::ArrayPattern: {
          NodeList<Node>& elements = node->as<ArrayPattern>()->elements;
          // The null test skips holes, as in `[, a]`.
          for (std::uint32_t i = elements.size(); i-- > 0;)
            if (elements[i] != nullptr) pattern_stack_.push_back(elements[i]);
          break;
        }
        case NodeKind::AssignmentPattern:
          // The left side alone binds names; the default on the right is left to the walk.
          if (node->as<AssignmentPattern>()->left != nullptr)
            pattern_stack_.push_back(node->as<AssignmentPattern>()->left);
          break;
        case NodeKind::RestElement:
          if (node->as<RestElement>()->argument != nullptr)
            pattern_stack_.push_back(node->as<RestElement>()->argument);
          break;
        default:
          break;  // not a binding (an error the parser reports)
      }
    }
  }

  // Queues a reference; returns its index.
  std::uint32_t queue_reference(const Node& node, std::string_view name, std::uint8_t meaning) {
    // For lookups from the node to work, the caller must store this index in it; `resolution` then
    // checks that the entry points back to the same node.
    auto index = static_cast<std::uint32_t>(out_.references_.size());
    out_.references_.push_back(Reference{&node, kNoSymbol});
    pending_.push_back(Pending{name.data(), static_cast<std::uint32_t>(name.size()), index, hash_name(name),
                               node.start, meaning});
    return index;
  }

  void reference(IdentifierReference& node, std::uint8_t meaning) {
    node.reference_id = queue_reference(node, node.name, meaning);
  }

  // A name or a qualified name `A.B.C`: a plain name with `simple`, the root of a qualified one with `root`.
  void reference_entity(Node* name, std::uint8_t simple, std::uint8_t root) {
    if (name == nullptr) return;
    if (name->kind == NodeKind::IdentifierReference) {
      reference(*name->as<IdentifierReference>(), simple);
      return;
    }
    while (name != nullptr && name->kind == NodeKind::TSQualifiedName)
      name = name->as<TSQualifiedName>()->left;
    // The root may be something other than an identifier reference, in which case nothing is
    // queued.
    if (name != nullptr && name->kind == NodeKind::IdentifierReference)
      reference(*name->as<IdentifierReference>(), root);
  }

  // `export default a` and `export = a` export a value, a type or a namespace.
  bool export_identifier(Node* expression) {
    // False tells the caller that nothing was queued and the expression still has to be walked.
    if (expression == nullptr || expression->kind != NodeKind::IdentifierReference) return false;
    reference(*expression->as<IdentifierReference>(), kMeanExport);
    return true;
  }

  template <class Walk>
  void with_for_scope(const Node& node, const Node* head, Walk walk) {
    // A `var` head or a plain expression binds nothing to the loop, so the statement is walked in
    // the enclosing scope.
    bool scoped = is_lexical_declaration(head);
    if (scoped) open(ScopeKind::For, node);
    walk();
    if (scoped) close();
  }

  template <class Walk>
  void with_type_parameter_scope(const Node& node, const TSTypeParameterDeclaration* parameters, Walk walk) {
    if (parameters != nullptr) open(ScopeKind::TypeParameters, node);
    walk();
    if (parameters != nullptr) close();
  }

  template <class Walk>
  void with_signature_scope(const Node& node, NodeList<FormalParameter>& params, Walk walk) {
    open(ScopeKind::FunctionType, node);
    // Parameter names are declared so that `typeof x` or `x is T` within the signature can resolve
    // to them.
    for (FormalParameter* param : params) declare_pattern(current(), param->pattern, kSymbolValue);
    walk();
    close();
  }

  ScopeAnalysis& out_;
  // Bindings of closed scopes stay in the table; the scope index in the key keeps them from
  // matching in other scopes.
  scope_detail::BindingTable bindings_;
  std::vector<OpenScope> open_;
  std::vector<Pending> pending_;
  std::vector<std::uint64_t> declared_names_;  // per scope: one bit per declared name's hash
  std::vector<Node*> pattern_stack_;
};

// The tables' storage goes from one analysis to the next on a thread, as the binder's does.
ScopeAnalysis::ScopeAnalysis(Program& program)
    : symbols_(util::take_thread_spare<ScopeAnalysis, std::vector<Symbol>>()),
      scopes_(util::take_thread_spare<ScopeAnalysis, std::vector<Scope>>()),
      references_(util::take_thread_spare<ScopeAnalysis, std::vector<Reference>>()) {
  // The binder is a temporary, so its working storage is handed back at the end of this statement,
  // while the results stay in this object.
  ScopeBinder(*this).run(program);
}

ScopeAnalysis::~ScopeAnalysis() {
  util::give_back_thread_spare<ScopeAnalysis>(std::move(symbols_));
  util::give_back_thread_spare<ScopeAnalysis>(std::move(scopes_));
  util::give_back_thread_spare<ScopeAnalysis>(std::move(references_));
}

}  // namespace vantle::js
