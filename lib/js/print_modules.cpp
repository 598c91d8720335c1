// Import and export declarations.
#include "lib/js/printer_internal.h"

namespace vantle::js {

namespace {

// Rebuilds import and export declarations. module_declaration picks the form by node kind;
// specifier_list writes the braced names, and from_clause ends a declaration that names a source,
// semicolon included. Names can be identifiers or strings, so module_name_text gives the bare text
// for comparing and module_name prints the node in its own form. When a class has decorators in
// front of `export`, they are printed here first and class_body_only_ tells class_node to leave
// them out. Nodes that are no module declaration end up in the default case as expressions.
std::string_view module_name_text(const Node* node) {
  if (node->kind == NodeKind::StringLiteral) return node->as<StringLiteral>()->value;
  if (node->kind == NodeKind::IdentifierName) return node->as<IdentifierName>()->name;
  if (node->kind == NodeKind::IdentifierReference) return node->as<IdentifierReference>()->name;
  return node->as<BindingIdentifier>()->name;
}

}  // namespace

// An identifier or a string naming an import or export.
static void module_name(Printer& p, const Node* node) {
  if (node->kind == NodeKind::StringLiteral) {
    p.string_literal(node->as<StringLiteral>());
  } else {
    p.name(node, module_name_text(node));
  }
}

// `{ a, b as c }`; `as` is written when the two names differ.
static void specifier_list(Printer& p, const Node* owner, const NodeList<Node>& specifiers, size_t first) {
  // `first` skips the default and namespace specifiers the caller has already written. With
  // nothing after them the result is `{}`.
  p.out_.write_char('{');
  bool any = false;
  for (size_t i = first; i < specifiers.size(); ++i) {
    const Node* s = specifiers[i];
    p.text(any ? ", " : " ");
    any = true;
    p.begin(s);
    const Node* outer;
    const Node* inner;
    if (s->kind == NodeKind::ImportSpecifier) {
      auto* spec = s->as<ImportSpecifier>();
      if (spec->import_kind == ImportExportKind::Type) p.text("type ");
      // outer is the name written first: the imported one in an import, the local one in an
      // export. `import { a as b }` has a as outer and b as inner.
      outer = spec->imported;
      inner = spec->local;
    } else {
      auto* spec = s->as<ExportSpecifier>();
      if (spec->export_kind == ImportExportKind::Type) p.text("type ");
      outer = spec->local;
      inner = spec->exported;
    }
    module_name(p, outer);
    // A string on either side forces `as`, since `"x"` and x have equal text yet `import { "x" }`
    // binds no local name. Otherwise the texts decide: an import of a whose local was renamed to b
    // comes out as `{ a as b }`.
    if (outer->kind == NodeKind::StringLiteral || inner->kind == NodeKind::StringLiteral ||
        module_name_text(outer) != module_name_text(inner)) {
      p.text(" as ");
      module_name(p, inner);
    }
  }
  if (any) p.space();
  if (owner->end > owner->start) p.flush_comments(owner->end - 1);
  p.out_.write_char('}');
}

static void from_clause(Printer& p, const StringLiteral* source, bool with_clause, bool assert_keyword,
                        const NodeList<ImportAttribute>& attributes) {
  p.string_literal(source);
  // The clause has its own flag because `with {}` has no attributes and is still printed.
  if (with_clause) {
    p.text(assert_keyword ? " assert {" : " with {");
    bool first = true;
    for (const ImportAttribute* a : attributes) {
      p.text(first ? " " : ", ");
      first = false;
      p.begin(a);
      module_name(p, a->key);
      p.text(": ");
      p.string_literal(a->value);
    }
    p.text(attributes.empty() ? "}" : " }");
  }
  p.semicolon();
}

void Printer::module_declaration(const Node* node) {
  switch (node->kind) {
    case NodeKind::ImportDeclaration: {
      auto* d = node->as<ImportDeclaration>();
      begin(node);
      text("import ");
      if (d->import_kind == ImportExportKind::Type) text("type ");
      if (d->phase == ImportPhase::Source) text("source ");
      if (d->phase == ImportPhase::Defer) text("defer ");
      size_t named = 0;
      bool wrote = false;
      // Default and namespace specifiers are expected in front of the named ones. For `import a, {
      // b, c }` the loop stops with named at 1 and the rest goes to specifier_list.
      while (named < d->specifiers.size() && d->specifiers[named]->kind != NodeKind::ImportSpecifier) {
        const Node* s = d->specifiers[named++];
        if (wrote) text(", ");
        wrote = true;
        begin(s);
        if (s->kind == NodeKind::ImportNamespaceSpecifier) {
          text("* as ");
          auto* local = s->as<ImportNamespaceSpecifier>()->local;
          name(local, local->name);
        } else {
          auto* local = s->as<ImportDefaultSpecifier>()->local;
          name(local, local->name);
        }
      }
      // Empty braces leave no specifier behind, so named_braces is what keeps `import {} from "m"`
      // from becoming `import "m"`.
      if (d->named_braces || named < d->specifiers.size()) {
        if (wrote) text(", ");
        specifier_list(*this, node, d->specifiers, named);
        wrote = true;
      }
      if (wrote) text(" from ");
      from_clause(*this, d->source, d->with_clause, d->assert_keyword, d->attributes);
      return;
    }
    case NodeKind::ExportNamedDeclaration: {
      auto* d = node->as<ExportNamedDeclaration>();
      if (d->declaration) {
        const Node* decl = d->declaration;
        // In `@d export class A {}` the decorator starts at 0 and the declaration at 3, so the
        // decorator goes before `export`. In `export @d class A {}` it starts later than `export`
        // and class_node prints it.
        bool decorators_first = decl->kind == NodeKind::ClassDeclaration &&
                                !decl->as<Class>()->decorators.empty() &&
                                decl->as<Class>()->decorators[0]->start < node->start;
        if (decorators_first) decorators(decl->as<Class>()->decorators, true);
        begin(node);
        text("export ");
        if (decorators_first) {
          class_body_only_ = true;
        }
        statement(decl);
        return;
      }
      begin(node);
      text("export ");
      if (d->export_kind == ImportExportKind::Type) text("type ");
      specifier_list(*this, node, d->specifiers, 0);
      if (d->source) {
        text(" from ");
        from_clause(*this, d->source, d->with_clause, d->assert_keyword, d->attributes);
      } else {
        semicolon();
      }
      return;
    }
    case NodeKind::ExportDefaultDeclaration: {
      const Node* decl = node->as<ExportDefaultDeclaration>()->declaration;
      bool decorators_first = decl->kind == NodeKind::ClassDeclaration &&
                              !decl->as<Class>()->decorators.empty() &&
                              decl->as<Class>()->decorators[0]->start < node->start;
      if (decorators_first) decorators(decl->as<Class>()->decorators, true);
      begin(node);
      text("export default ");
      switch (decl->kind) {
        case NodeKind::FunctionDeclaration:
          function(decl->as<Function>());
          return;
        case NodeKind::ClassDeclaration:
          class_body_only_ = decorators_first;
          class_node(decl->as<Class>());
          return;
        case NodeKind::TSInterfaceDeclaration:
          ts_declaration(decl);
          return;
        default:
          // An expression that starts with `function` or `class` here would read as a declaration;
          // the offset marks that place and must be taken before anything of the expression is
          // written.
          export_default_start_ = out_.size();
          expression(decl, Level::Comma);
          semicolon();
          return;
      }
    }
    case NodeKind::ExportAllDeclaration: {
      auto* d = node->as<ExportAllDeclaration>();
      begin(node);
      text("export ");
      if (d->export_kind == ImportExportKind::Type) text("type ");
      text("*");
      if (d->exported) {
        text(" as ");
        module_name(*this, d->exported);
      }
      text(" from ");
      from_clause(*this, d->source, d->with_clause, d->assert_keyword, d->attributes);
      return;
    }
    default:
      // Any other node in statement position is an expression a pass put there.
      begin(node);
      // The text starts a statement here too, where a leading `{` or `function` would be read as a
      // block or a declaration.
      statement_start_ = out_.size();
      expression(node, Level::Lowest);
      semicolon();
      return;
  }
}

}  // namespace vantle::js
