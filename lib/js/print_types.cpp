// TypeScript types, signatures and declarations.
#include "lib/js/printer_internal.h"

namespace vantle::js {

namespace {

// Where a type stands as an operand, from the loosest slot to the tightest.
enum class TypeSlot { UnionMember, IntersectionMember, OperatorOperand, Postfix };

// A type that would bind differently without parentheses in `slot` (`T[]` and `T[K]` are postfix).
bool needs_type_parentheses(const Node* t, TypeSlot slot) {
  // Slots are ordered from loose to tight, so a case can test a whole range with one comparison.
  // Function, constructor and conditional types are wrapped in each slot because their last part
  // runs on to the right: `(() => A) | B` without the parentheses is a function that returns `A |
  // B`.
  switch (t->kind) {
    case NodeKind::TSFunctionType:
    case NodeKind::TSConstructorType:
    case NodeKind::TSConditionalType:
      return true;
    case NodeKind::TSUnionType:
      return slot != TypeSlot::UnionMember;
    // `&` binds tighter than `|`, so `A & B | C` needs nothing, and an intersection inside an
    // intersection prints flat. Under an operator or a postfix it must be wrapped: `keyof (A & B)`
    // would otherwise become `(keyof A) & B`.
    case NodeKind::TSIntersectionType:
      return slot >= TypeSlot::OperatorOperand;
    // Postfix brackets bind before a prefix operator: an array of `keyof T` has to print as
    // `(keyof T)[]`, since `keyof T[]` applies `keyof` to the array.
    case NodeKind::TSTypeOperator:
    case NodeKind::TSInferType:
      return slot == TypeSlot::Postfix;
    default:
      return false;
  }
}

// Gives the empty text for a modifier written without a sign. It does so for None as well, so the
// caller has to test for None before it writes the keyword or the `?`.
std::string_view mapped_modifier(TSMappedModifier m) {
  switch (m) {
    case TSMappedModifier::Plus:
      return "+";
    case TSMappedModifier::Minus:
      return "-";
    default:
      return "";
  }
}

}  // namespace

// Lists the same kinds as the cases of ts_declaration(). Keep the two in step: a kind accepted
// here without a case there would lose its declaration text.
bool Printer::is_ts_declaration(NodeKind kind) {
  switch (kind) {
    case NodeKind::TSTypeAliasDeclaration:
    case NodeKind::TSInterfaceDeclaration:
    case NodeKind::TSEnumDeclaration:
    case NodeKind::TSModuleDeclaration:
    case NodeKind::TSImportEqualsDeclaration:
    case NodeKind::TSExportAssignment:
    case NodeKind::TSNamespaceExportDeclaration:
      return true;
    default:
      return false;
  }
}

// Null means that the source has no annotation, so callers pass optional fields unchecked. The
// colon is part of this output; where another token introduces the type, as `=>` or `is` does, the
// caller prints the inner type directly.
void Printer::type_annotation(const TSTypeAnnotation* annotation) {
  if (!annotation) return;
  text(": ");
  type(annotation->type_annotation);
}

void Printer::type_parameters(const TSTypeParameterDeclaration* params, bool of_arrow) {
  if (!params) return;
  begin(params);
  out_.write_char('<');
  for (uint32_t i = 0; i < params->params.size(); ++i) {
    const TSTypeParameter* p = params->params[i];
    if (i != 0) text(", ");
    begin(p);
    if (p->is_const) text("const ");
    // TypeScript accepts `in` only before `out`, so these two tests must keep their order: `<in
    // out T>`.
    if (p->in) text("in ");
    if (p->out) text("out ");
    name(p->name, p->name->name);
    if (p->constraint) {
      text(" extends ");
      type(p->constraint);
    }
    if (p->default_type) {
      text(" = ");
      type(p->default_type);
    }
  }
  // In a TSX file `<T>(x) => x` starts a JSX element. The comma in `<T,>(x) => x` makes it a type
  // parameter list; a constraint or a second parameter already does that, so those lists go
  // without it.
  if (of_arrow && params->params.size() == 1 && !params->params[0]->constraint) out_.write_char(',');
  out_.write_char('>');
}

void Printer::type_arguments(const TSTypeParameterInstantiation* args) {
  // Null prints nothing, whereas a list that is present but empty still prints `<>`.
  if (!args) return;
  begin(args);
  out_.write_char('<');
  for (uint32_t i = 0; i < args->params.size(); ++i) {
    if (i != 0) text(", ");
    type(args->params[i]);
  }
  out_.write_char('>');
}

// A type operand, in parentheses when it would otherwise bind differently.
static void operand_type(Printer& p, const Node* t, TypeSlot slot) {
  // The choice rests on the kind of `t` and the slot alone, so a tree without parenthesis nodes
  // still prints correctly: a union as an array element becomes `(A | B)[]`, a plain reference
  // `A[]`.
  bool wrap = needs_type_parentheses(t, slot);
  if (wrap) p.out_.write_char('(');
  p.type(t);
  if (wrap) p.out_.write_char(')');
}

// Stops after the parameter list and leaves the return type to the caller, because its separator
// differs: `: ` in a member, ` => ` in a function type.
static void signature(Printer& p, const TSTypeParameterDeclaration* type_params,
                      const TSThisParameter* this_param, const NodeList<FormalParameter>& params) {
  p.type_parameters(type_params);
  p.parameters(this_param, params);
}

static void members(Printer& p, const Node* owner, const NodeList<Node>& list) {
  p.out_.write_char('{');
  // With a span, `end - 1` is the offset of the closing brace, the limit up to which comments
  // belong inside the braces. A node whose start equals its end has no such offset, so the steps
  // that use it are skipped.
  bool has_span = owner->end > owner->start;
  // An empty body closes at once as `{}`. When a comment stands before the closing brace, the long
  // form below is taken even without members, so that the comment is printed inside.
  if (list.empty() && !(has_span && p.has_comment_before(owner->end - 1))) {
    p.closing(owner, '}');
    return;
  }
  p.out_.indent();
  for (const Node* m : list) {
    p.newline_before(m->start);
    p.type_member(m);
  }
  if (has_span) {
    // Comments after the last member have to go out before dedent(), or they would get the
    // indentation of the closing brace instead of the members'.
    p.newline_before(owner->end - 1);
    p.flush_comments(owner->end - 1);
  }
  p.out_.dedent();
  // The last comment may already have ended its line; a second newline would leave a blank line
  // before the brace.
  if (!p.out_.at_line_start()) p.out_.newline();
  p.closing(owner, '}');
}

// Cases that `break` share the semicolon at the end. A case that returns has to do without it.
void Printer::type_member(const Node* member) {
  begin(member);
  switch (member->kind) {
    case NodeKind::TSPropertySignature: {
      auto* m = member->as<TSPropertySignature>();
      if (m->readonly) text("readonly ");
      property_key(m->key, m->computed);
      if (m->optional) out_.write_char('?');
      type_annotation(m->type_annotation);
      break;
    }
    case NodeKind::TSMethodSignature: {
      auto* m = member->as<TSMethodSignature>();
      if (m->method_kind == MethodKind::Get) text("get ");
      if (m->method_kind == MethodKind::Set) text("set ");
      property_key(m->key, m->computed);
      if (m->optional) out_.write_char('?');
      signature(*this, m->type_parameters, m->this_param, m->params);
      type_annotation(m->return_type);
      break;
    }
    case NodeKind::TSCallSignatureDeclaration:
    case NodeKind::TSConstructSignatureDeclaration: {
      auto* m = member->as<TSCallSignatureDeclaration>();
      // Call and construct signatures share one node struct, so only the node's kind tells whether
      // `new` is due.
      if (member->kind == NodeKind::TSConstructSignatureDeclaration) text("new ");
      signature(*this, m->type_parameters, m->this_param, m->params);
      type_annotation(m->return_type);
      break;
    }
    case NodeKind::TSIndexSignature: {
      auto* m = member->as<TSIndexSignature>();
      if (m->is_static) text("static ");
      if (m->readonly) text("readonly ");
      out_.write_char('[');
      // The parameters are written here and not through signature(), because they stand in square
      // brackets: `[key: string]: T`.
      for (uint32_t i = 0; i < m->parameters.size(); ++i) {
        if (i != 0) text(", ");
        const FormalParameter* p = m->parameters[i];
        begin(p);
        pattern(p->pattern);
        type_annotation(p->type_annotation);
      }
      out_.write_char(']');
      type_annotation(m->type_annotation);
      break;
    }
    default:
      type(member);
      return;
  }
  semicolon();
}

// Takes anything that can stand in a type position, including names, `this` and heritage entries,
// so callers need not tell these apart. It never adds parentheses around `node` itself: a caller
// whose slot binds tighter goes through operand_type() or wraps the type on its own.
void Printer::type(const Node* node) {
  Nesting nesting(*this);
  // Leaving here cuts the type short, so the text is incomplete. print_program_with_map() returns
  // no code when the printer is marked too deep.
  if (nesting.too_deep()) return;
  switch (node->kind) {
    case NodeKind::TSKeywordType:
      begin(node);
      text(keyword_text(node->as<TSKeywordType>()->keyword));
      return;
    case NodeKind::TSTypeReference: {
      auto* t = node->as<TSTypeReference>();
      begin(node);
      type(t->type_name);
      type_arguments(t->type_arguments);
      return;
    }
    case NodeKind::TSQualifiedName: {
      auto* t = node->as<TSQualifiedName>();
      begin(node);
      // Qualified names nest to the left: `A.B.C` holds `A.B` on the left and `C` on the right, so
      // recursing into the left side first gives the source order.
      type(t->left);
      out_.write_char('.');
      name(t->right, t->right->name);
      return;
    }
    case NodeKind::IdentifierReference:
      name(node, node->as<IdentifierReference>()->name);
      return;
    case NodeKind::IdentifierName:
      name(node, node->as<IdentifierName>()->name);
      return;
    case NodeKind::ThisExpression:
      begin(node);
      text("this");
      return;
    case NodeKind::TSArrayType:
      begin(node);
      operand_type(*this, node->as<TSArrayType>()->element_type, TypeSlot::Postfix);
      text("[]");
      return;
    case NodeKind::TSTupleType: {
      auto* t = node->as<TSTupleType>();
      begin(node);
      out_.write_char('[');
      for (uint32_t i = 0; i < t->element_types.size(); ++i) {
        if (i != 0) text(", ");
        type(t->element_types[i]);
      }
      closing(node, ']');
      return;
    }
    case NodeKind::TSNamedTupleMember: {
      auto* t = node->as<TSNamedTupleMember>();
      begin(node);
      name(t->label, t->label->name);
      // A named member carries its `?` on the label, as in `[a?: T]`. An unnamed optional element
      // is a TSOptionalType and has it after the type, as in `[T?]`.
      text(t->optional ? "?: " : ": ");
      type(t->element_type);
      return;
    }
    case NodeKind::TSOptionalType:
      begin(node);
      operand_type(*this, node->as<TSOptionalType>()->type_annotation, TypeSlot::Postfix);
      out_.write_char('?');
      return;
    case NodeKind::TSRestType:
      begin(node);
      text("...");
      type(node->as<TSRestType>()->type_annotation);
      return;
    case NodeKind::TSUnionType:
    case NodeKind::TSIntersectionType: {
      bool is_union = node->kind == NodeKind::TSUnionType;
      const NodeList<Node>& types =
          is_union ? node->as<TSUnionType>()->types : node->as<TSIntersectionType>()->types;
      begin(node);
      for (uint32_t i = 0; i < types.size(); ++i) {
        if (i != 0) text(is_union ? " | " : " & ");
        // The slot keeps the grouping: a union inside an intersection prints as `(A | B) & C`,
        // while a union inside a union prints flat as `A | B | C`, which means the same.
        operand_type(*this, types[i], is_union ? TypeSlot::UnionMember : TypeSlot::IntersectionMember);
      }
      return;
    }
    case NodeKind::TSFunctionType:
    case NodeKind::TSConstructorType: {
      auto* t = node->as<TSFunctionType>();
      begin(node);
      if (t->abstract) text("abstract ");
      if (node->kind == NodeKind::TSConstructorType) text("new ");
      signature(*this, t->type_parameters, t->this_param, t->params);
      text(" => ");
      // Goes past the annotation node to the type inside it; type_annotation() would put a colon
      // after the arrow.
      if (t->return_type) type(t->return_type->type_annotation);
      return;
    }
    case NodeKind::TSTypeLiteral:
      begin(node);
      members(*this, node, node->as<TSTypeLiteral>()->members);
      return;
    case NodeKind::TSTypeOperator: {
      auto* t = node->as<TSTypeOperator>();
      begin(node);
      text(t->operator_kind == TSTypeOperatorKind::Keyof    ? "keyof "
           : t->operator_kind == TSTypeOperatorKind::Unique ? "unique "
                                                            : "readonly ");
      // A union operand is wrapped here: `keyof (A | B)` without parentheses reads as `(keyof A) |
      // B`. Another operator needs none, as in `keyof readonly T[]`.
      operand_type(*this, t->type_annotation, TypeSlot::OperatorOperand);
      return;
    }
    case NodeKind::TSIndexedAccessType: {
      auto* t = node->as<TSIndexedAccessType>();
      begin(node);
      // Only the object needs the operand check, as in `(A | B)["x"]`. The index is enclosed by
      // its own brackets, so any type can stand there bare.
      operand_type(*this, t->object_type, TypeSlot::Postfix);
      out_.write_char('[');
      type(t->index_type);
      closing(node, ']');
      return;
    }
    case NodeKind::TSConditionalType: {
      auto* t = node->as<TSConditionalType>();
      begin(node);
      // A function type would take the `extends` into its return type; a conditional one anywhere here.
      NodeKind check = t->check_type->kind;
      bool wrap = check == NodeKind::TSFunctionType || check == NodeKind::TSConstructorType ||
                  check == NodeKind::TSConditionalType;
      if (wrap) out_.write_char('(');
      type(t->check_type);
      if (wrap) out_.write_char(')');
      text(" extends ");
      // Only a conditional type is wrapped here, because its own `extends` and `?` would run into
      // those of the outer type: `A extends (B extends C ? D : E) ? F : G`.
      wrap = t->extends_type->kind == NodeKind::TSConditionalType;
      if (wrap) out_.write_char('(');
      type(t->extends_type);
      if (wrap) out_.write_char(')');
      text(" ? ");
      type(t->true_type);
      text(" : ");
      // Conditional types chain to the right, so a nested one needs no parentheses here: `A
      // extends B ? C : D extends E ? F : G`.
      type(t->false_type);
      return;
    }
    case NodeKind::TSInferType: {
      const TSTypeParameter* p = node->as<TSInferType>()->type_parameter;
      begin(node);
      text("infer ");
      name(p->name, p->name->name);
      if (p->constraint) {
        text(" extends ");
        type(p->constraint);
      }
      return;
    }
    case NodeKind::TSParenthesizedType:
      begin(node);
      // Parentheses held by the tree are kept. needs_type_parentheses() answers false for this
      // kind, so an operand slot does not add a second pair.
      out_.write_char('(');
      type(node->as<TSParenthesizedType>()->type_annotation);
      closing(node, ')');
      return;
    case NodeKind::TSMappedType: {
      auto* t = node->as<TSMappedType>();
      begin(node);
      text("{ ");
      // Minus gives `-readonly `, Plus gives `+readonly `, and the unsigned form gives `readonly
      // `. The `?` after the bracket follows the same scheme.
      if (t->readonly != TSMappedModifier::None) {
        text(mapped_modifier(t->readonly));
        text("readonly ");
      }
      out_.write_char('[');
      name(t->type_parameter->name, t->type_parameter->name->name);
      text(" in ");
      type(t->type_parameter->constraint);
      if (t->name_type) {
        text(" as ");
        type(t->name_type);
      }
      out_.write_char(']');
      if (t->optional != TSMappedModifier::None) {
        text(mapped_modifier(t->optional));
        out_.write_char('?');
      }
      if (t->type_annotation) {
        text(": ");
        type(t->type_annotation);
      }
      text(";");
      // Comments before the closing brace go out after the semicolon, and only when the node has a
      // span to take the brace's offset from.
      if (node->end > node->start) flush_comments(node->end - 1);
      // A comment printed just before may have left a space already; the test avoids a second one.
      if (out_.last_char() != ' ') space();
      closing(node, '}');
      return;
    }
    case NodeKind::TSLiteralType: {
      const Node* literal = node->as<TSLiteralType>()->literal;
      begin(node);
      // A template goes straight to its own printer; other literals, including a signed number
      // held as a unary expression, are printed as expressions.
      if (literal->kind == NodeKind::TemplateLiteral) {
        template_literal(literal->as<TemplateLiteral>());
      } else {
        expression(literal, Level::Lowest);
      }
      return;
    }
    case NodeKind::TSTemplateLiteralType: {
      auto* t = node->as<TSTemplateLiteralType>();
      begin(node);
      out_.write_char('`');
      for (uint32_t i = 0; i < t->quasis.size(); ++i) {
        out_.write(t->quasis[i]->raw);
        // There is one more quasi than there are types: `a${T}b` has the quasis `a` and `b` and
        // one type. The test therefore fails on the last quasi, which also keeps the access to `i
        // + 1` in range.
        if (i < t->types.size()) {
          text("${");
          type(t->types[i]);
          substitution_end(node, t->quasis[i + 1]);
        }
      }
      out_.write_char('`');
      return;
    }
    case NodeKind::TSTypeQuery: {
      auto* t = node->as<TSTypeQuery>();
      begin(node);
      text("typeof ");
      type(t->expr_name);
      type_arguments(t->type_arguments);
      return;
    }
    case NodeKind::TSImportType: {
      auto* t = node->as<TSImportType>();
      begin(node);
      text("import(");
      type(t->argument);
      if (t->options) {
        text(", ");
        expression(t->options, Level::Comma);
      }
      out_.write_char(')');
      if (t->qualifier) {
        out_.write_char('.');
        type(t->qualifier);
      }
      type_arguments(t->type_arguments);
      return;
    }
    case NodeKind::TSTypePredicate: {
      auto* t = node->as<TSTypePredicate>();
      begin(node);
      if (t->asserts) text("asserts ");
      type(t->parameter_name);
      // Both parts are optional on their own: `asserts x` has no type, `x is T` has no `asserts`,
      // and `asserts x is T` has both.
      if (t->type_annotation) {
        text(" is ");
        type(t->type_annotation->type_annotation);
      }
      return;
    }
    case NodeKind::TSInterfaceHeritage:
    case NodeKind::TSClassImplements: {
      auto* h = node->as<TSHeritage>();
      begin(node);
      // Plain and dotted names are printed as type names. Any other expression is held to the
      // postfix level, because type arguments may follow it directly.
      if (h->expression->kind == NodeKind::IdentifierReference ||
          h->expression->kind == NodeKind::TSQualifiedName) {
        type(h->expression);
      } else {
        expression(h->expression, Level::Postfix);
      }
      type_arguments(h->type_arguments);
      return;
    }
    case NodeKind::TSTypeAnnotation:
      type(node->as<TSTypeAnnotation>()->type_annotation);
      return;
    default:
      return;  // not a type
  }
}

// Each case ends its own statement: forms that close with a brace write no semicolon, the others
// do. The caller is expected to pass a kind that is_ts_declaration() accepts.
void Printer::ts_declaration(const Node* node) {
  begin(node);
  switch (node->kind) {
    case NodeKind::TSTypeAliasDeclaration: {
      auto* d = node->as<TSTypeAliasDeclaration>();
      if (d->declare) text("declare ");
      text("type ");
      name(d->id, d->id->name);
      type_parameters(d->type_parameters);
      text(" = ");
      type(d->type_annotation);
      semicolon();
      return;
    }
    case NodeKind::TSInterfaceDeclaration: {
      auto* d = node->as<TSInterfaceDeclaration>();
      if (d->declare) text("declare ");
      text("interface ");
      name(d->id, d->id->name);
      type_parameters(d->type_parameters);
      if (!d->extends.empty()) {
        text(" extends ");
        for (uint32_t i = 0; i < d->extends.size(); ++i) {
          if (i != 0) text(", ");
          type(d->extends[i]);
        }
      }
      space();
      // The body is a node of its own, and members() needs the body's span, not the declaration's,
      // to find the braces.
      begin(d->body);
      members(*this, d->body, d->body->body);
      return;
    }
    case NodeKind::TSEnumDeclaration: {
      auto* d = node->as<TSEnumDeclaration>();
      if (d->declare) text("declare ");
      if (d->is_const) text("const ");
      text("enum ");
      name(d->id, d->id->name);
      text(" {");
      out_.indent();
      for (uint32_t i = 0; i < d->members.size(); ++i) {
        const TSEnumMember* m = d->members[i];
        // The comma is written when the next member is reached, before the line break, so it stays
        // on the line of the member it follows and the last member has none: `A,` then `B`.
        if (i != 0) out_.write_char(',');
        newline_before(m->start);
        begin(m);
        if (m->id->kind == NodeKind::IdentifierName) {
          name(m->id, m->id->as<IdentifierName>()->name);
        } else {
          expression(m->id, Level::Lowest);
        }
        if (m->initializer) {
          text(" = ");
          // A comma would end the member, so the initializer is printed at Level::Comma and not at
          // the lowest level used for the key.
          expression(m->initializer, Level::Comma);
        }
      }
      if (node->end > node->start) {
        newline_before(node->end - 1);
        flush_comments(node->end - 1);
      }
      out_.dedent();
      // Unlike members(), this has no short form: an enum without members still gets its closing
      // brace on a new line.
      if (!out_.at_line_start()) out_.newline();
      closing(node, '}');
      return;
    }
    case NodeKind::TSModuleDeclaration: {
      auto* d = node->as<TSModuleDeclaration>();
      if (d->declare) text("declare ");
      // `global` takes the place of both the keyword and the name, so the id is not printed in
      // this case.
      if (d->module_kind == TSModuleKind::Global) {
        text("global");
      } else {
        text(d->module_kind == TSModuleKind::Module ? "module " : "namespace ");
        if (d->id->kind == NodeKind::StringLiteral) {
          string_literal(d->id->as<StringLiteral>());
        } else {
          pattern(d->id);
        }
      }
      const Node* body = d->body;
      // `namespace A.B.C {}` is stored as modules nested through their bodies. The loop writes
      // `.B` and `.C` and stops at the block, or at null when there is no body; the keywords of
      // the inner modules are not repeated.
      while (body && body->kind == NodeKind::TSModuleDeclaration) {
        auto* inner = body->as<TSModuleDeclaration>();
        out_.write_char('.');
        pattern(inner->id);
        body = inner->body;
      }
      // A declaration without a body, such as `declare module "x";`, ends like a simple statement.
      if (!body) {
        semicolon();
        return;
      }
      space();
      block(body, body->as<TSModuleBlock>()->body);
      return;
    }
    case NodeKind::TSImportEqualsDeclaration: {
      auto* d = node->as<TSImportEqualsDeclaration>();
      if (d->is_export) text("export ");
      text("import ");
      if (d->import_kind == ImportExportKind::Type) text("type ");
      name(d->id, d->id->name);
      text(" = ");
      const Node* ref = d->module_reference;
      // `import x = require("m")` has a module reference node; `import x = A.B` has an entity
      // name, which type() prints.
      if (ref->kind == NodeKind::TSExternalModuleReference) {
        begin(ref);
        text("require(");
        string_literal(ref->as<TSExternalModuleReference>()->expression);
        closing(ref, ')');
      } else {
        type(ref);
      }
      semicolon();
      return;
    }
    case NodeKind::TSExportAssignment:
      text("export = ");
      expression(node->as<TSExportAssignment>()->expression, Level::Comma);
      semicolon();
      return;
    case NodeKind::TSNamespaceExportDeclaration: {
      auto* id = node->as<TSNamespaceExportDeclaration>()->id;
      text("export as namespace ");
      name(id, id->name);
      semicolon();
      return;
    }
    default:
      return;
  }
}

}  // namespace vantle::js
