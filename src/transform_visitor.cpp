#include "src/transform_visitor.h"

#include "src/style_tag.h"

namespace vantle {
namespace {

using js::NodeKind;

constexpr std::string_view kClientPackage = "@vantlejs/client";

const ClassNameMap& empty_class_name_map() {
  static const ClassNameMap empty;
  return empty;
}

const std::vector<std::string>& class_attribute_entries(
    const std::optional<std::vector<std::string>>& option) {
  static const std::vector<std::string> kDefault{"className", "class"};
  return option ? *option : kDefault;
}

// A declarator `name = init` whose binding is a plain identifier.
const js::BindingIdentifier* plain_binding(const js::VariableDeclarator& declarator) {
  return declarator.id->kind == NodeKind::BindingIdentifier ? declarator.id->as<js::BindingIdentifier>()
                                                            : nullptr;
}

}  // namespace

TransformVisitor::TransformVisitor(const js::ScopeAnalysis& scope, util::Arena& arena,
                                   const std::optional<std::vector<std::string>>& class_name_list)
    : properties(scope, arena),
      scope_(scope),
      class_attributes_(shared_class_attribute_matcher(class_attribute_entries(class_name_list))),
      rewrite_context_{scope, arena, aliases_, class_helper_symbols_, *class_attributes_} {}

void TransformVisitor::start_pass(VisitMode mode) {
  mode_ = mode;
}

// Imports from the client package name the bindings of `Style` and of the helpers `c` and `cn`.
void TransformVisitor::check_style_import(const js::ImportDeclaration& declaration) {
  if (!declaration.source->value.starts_with(kClientPackage) || mode_ != VisitMode::Collect) return;
  for (const js::Node* specifier : declaration.specifiers) {
    if (specifier->kind != NodeKind::ImportSpecifier) continue;
    const auto& named = *specifier->as<js::ImportSpecifier>();
    const std::string_view imported = named.imported->kind == NodeKind::IdentifierName
                                          ? named.imported->as<js::IdentifierName>()->name
                                          : "";
    const std::string_view local = named.local->name;
    const auto binding = scope_.symbol_of(named.local);
    if (!binding) continue;
    if (imported == "Style" || local == "Style") style_symbols_.push_back(*binding);
    if (imported == "c" || local == "c") class_helper_symbols_.push_back(*binding);
    if (imported == "cn" || local == "cn") class_helper_symbols_.push_back(*binding);
  }
}

void TransformVisitor::visit_import_declaration(js::ImportDeclaration& declaration) {
  check_style_import(declaration);
  walk_import_declaration(declaration);
}

// A function nested in the body last walked for Style elements takes its elements from that walk: they
// are the ones that start inside its own statements. The tree has not changed in between (the first walk
// only replaces subtrees it then leaves), so this is what a walk of its own would find, without walking
// every body once per enclosing function.
void TransformVisitor::collect_style_tags(js::NodeList<js::Node>& statements, ComponentKey function_start) {
  if (current_class_) enclosing_classes_[function_start] = *current_class_;
  if (statements.empty()) return;
  const js::SourceOffset begin = statements[0]->start;
  const js::SourceOffset end = statements[statements.size() - 1]->end;
  StyleElements found;
  if (begin < end && walked_body_.begin <= begin && end <= walked_body_.end) {
    for (size_t i = 0; i < walked_body_.elements.starts.size(); ++i) {
      const js::SourceOffset start = walked_body_.elements.starts[i];
      if (start < begin || start >= end) continue;
      found.starts.push_back(start);
      found.pieces.push_back(walked_body_.elements.pieces[i]);
    }
  } else {
    StyleTagCollector collector(scope_, style_symbols_);
    for (js::Node* statement : statements) collector.walk_statement(statement);
    nested_walk_too_deep_ |= collector.depth_exceeded();
    found = {collector.starts, collector.pieces};
    walked_body_ = {begin, end, {std::move(collector.starts), std::move(collector.pieces)}};
  }
  if (found.starts.empty()) return;
  style_tag_starts_.insert(found.starts.begin(), found.starts.end());
  component_styles[current_class_.value_or(function_start)] = std::move(found.pieces);
}

// The second walk leaves the rewriting to `rewrite_class_names`, so that a function nested in another
// is not walked once more for each enclosing body: each body's sites are a range of `sites_`. The
// rewriting order stays that of a walk per body, outer bodies first, and no site's test reads what a
// rewrite changes (attribute names and callees stay as they are).
template <class Walk>
void TransformVisitor::walk_rewritten_function(ComponentKey function_start, const js::FunctionBody* body,
                                               Walk walk) {
  if (removed_depth_ > 0) return walk();
  open_bodies_.push_back(static_cast<std::uint32_t>(rewritten_bodies_.size()));
  rewritten_bodies_.push_back({function_start, body});
  walk();
  open_bodies_.pop_back();
}

void TransformVisitor::visit_function_body(js::FunctionBody& body) {
  if (open_bodies_.empty() || rewritten_bodies_[open_bodies_.back()].body != &body) {
    return walk_function_body(body);
  }
  const std::uint32_t index = open_bodies_.back();
  rewritten_bodies_[index].first_site = static_cast<std::uint32_t>(sites_.size());
  walk_function_body(body);
  rewritten_bodies_[index].end_site = static_cast<std::uint32_t>(sites_.size());
}

void TransformVisitor::record_class_name_site(js::Node& node) {
  if (mode_ == VisitMode::StripAndRewrite && is_class_name_site(rewrite_context_, node)) {
    sites_.push_back(&node);
  }
}

void TransformVisitor::visit_jsx_attribute(js::JSXAttribute& attribute) {
  record_class_name_site(attribute);
  walk_jsx_attribute(attribute);
}

void TransformVisitor::visit_call_expression(js::CallExpression& call) {
  record_class_name_site(call);
  walk_call_expression(call);
}

// The removed elements' sites belong to the enclosing bodies, which a walk per body would have met
// before the removal.
void TransformVisitor::strip_style_elements(js::NodeList<js::Node>& children) {
  if (style_tag_starts_.empty()) return;
  ++removed_depth_;
  for (js::Node* child : children) {
    if (child->kind == NodeKind::JSXElement && style_tag_starts_.contains(child->start)) visit_node(child);
  }
  --removed_depth_;
  remove_style_elements(children, style_tag_starts_);
}

void TransformVisitor::rewrite_class_names() {
  for (const RewrittenBody& body : rewritten_bodies_) {
    const ClassNameMap* class_names = lookup_component_classes(body.key);
    ClassNameRewriter rewriter(rewrite_context_, class_names ? *class_names : empty_class_name_map(),
                               body.key, class_references_);
    for (std::uint32_t i = body.first_site; i < body.end_site; ++i) rewriter.rewrite_site(*sites_[i]);
  }
  if (class_references_.empty()) return;
  for (const ClassReference& reference : class_references_)
    first_references_.try_emplace(reference.symbol, reference);
  for (js::VariableDeclaration* declaration : declarations_) rewrite_initialisers(*declaration);
}

const ClassNameMap* TransformVisitor::lookup_component_classes(ComponentKey key) const {
  if (const auto enclosing = enclosing_classes_.find(key); enclosing != enclosing_classes_.end()) {
    key = enclosing->second;
  }
  const auto found = class_name_maps.find(key);
  return found == class_name_maps.end() ? nullptr : &found->second;
}

void TransformVisitor::visit_function(js::Function& function) {
  if (function.body == nullptr) return walk_function(function);
  if (mode_ == VisitMode::StripAndRewrite) {
    return walk_rewritten_function(function.start, function.body, [&] { walk_function(function); });
  }
  collect_style_tags(function.body->statements, function.start);
  register_function_expression(properties, function);
  walk_function(function);
}

void TransformVisitor::visit_arrow_function(js::ArrowFunctionExpression& arrow) {
  if (mode_ == VisitMode::StripAndRewrite) {
    return walk_rewritten_function(arrow.start, arrow.body, [&] { walk_arrow_function(arrow); });
  }
  collect_style_tags(arrow.body->statements, arrow.start);
  walk_arrow_function(arrow);
}

void TransformVisitor::visit_class(js::Class& class_node) {
  if (mode_ != VisitMode::Collect) return walk_class(class_node);
  register_class_expression(properties, class_node);
  current_class_ = class_node.start;
  walk_class(class_node);
  current_class_.reset();
}

void TransformVisitor::record_aliases(const js::VariableDeclaration& declaration) {
  for (const js::VariableDeclarator* declarator : declaration.declarations) {
    const js::BindingIdentifier* binding = plain_binding(*declarator);
    if (binding == nullptr || declarator->init == nullptr ||
        declarator->init->kind != NodeKind::IdentifierReference) {
      continue;
    }
    const auto target = scope_.resolve(declarator->init->as<js::IdentifierReference>());
    const auto symbol = scope_.symbol_of(binding);
    if (target && symbol) aliases_[*symbol] = *target;
  }
}

void TransformVisitor::register_declarators(const js::VariableDeclaration& declaration) {
  for (const js::VariableDeclarator* declarator : declaration.declarations) {
    const js::BindingIdentifier* binding = plain_binding(*declarator);
    const js::Node* init = declarator->init;
    if (binding == nullptr || init == nullptr) continue;
    std::optional<ComponentKey> key;
    if (init->kind == NodeKind::ArrowFunctionExpression || init->kind == NodeKind::FunctionExpression) {
      key = init->start;
    } else if (init->kind == NodeKind::CallExpression) {
      key = find_component_function(init);
    }
    const auto symbol = scope_.symbol_of(binding);
    if (key && symbol) properties.components[*symbol] = *key;
  }
}

void TransformVisitor::rewrite_initialisers(js::VariableDeclaration& declaration) {
  for (js::VariableDeclarator* declarator : declaration.declarations) {
    const js::BindingIdentifier* binding = plain_binding(*declarator);
    if (binding == nullptr) continue;
    const auto symbol = scope_.symbol_of(binding);
    if (!symbol) continue;
    const auto reference = first_references_.find(*symbol);
    if (reference == first_references_.end()) continue;
    const ClassNameMap* class_names = lookup_component_classes(reference->second.key);
    if (class_names == nullptr) continue;
    std::vector<ClassReference> discarded;
    ClassNameRewriter rewriter(rewrite_context_, *class_names, declarator->start, discarded);
    rewriter.rewrite_class_expression(declarator->init);
  }
}

void TransformVisitor::visit_variable_declaration(js::VariableDeclaration& declaration) {
  if (mode_ == VisitMode::Collect) {
    record_aliases(declaration);
    register_declarators(declaration);
  } else if (removed_depth_ == 0) {
    declarations_.push_back(&declaration);
  }
  walk_variable_declaration(declaration);
}

void TransformVisitor::visit_expression(js::Node*& slot) {
  if (mode_ == VisitMode::Collect) {
    collect_vantle_property(properties, slot);
  } else if (removed_depth_ == 0) {
    if (slot->kind == NodeKind::JSXElement) {
      strip_style_elements(slot->as<js::JSXElement>()->children);
    } else if (slot->kind == NodeKind::JSXFragment) {
      strip_style_elements(slot->as<js::JSXFragment>()->children);
    }
  }
}

}  // namespace vantle
