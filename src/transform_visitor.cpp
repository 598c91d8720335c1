/*
 * Takes notes on function bodies, JSX and declarations in one walk of the tree, then works from
 * these notes instead of walking again. finish_walk turns them into the CSS pieces of each
 * component; the caller compiles those and fills class_name_maps, and rewrite then removes the
 * Style elements and rewrites class names. The notes are pointers to nodes, so the tree must
 * outlive the visitor's work. Offsets serve as keys throughout: a function or class is known by
 * its start, a removed element by its range.
 */
#include "src/transform_visitor.h"

#include "lib/util/thread_spare.h"
#include "src/style_tag.h"

namespace vantle {
namespace {

using js::NodeKind;

constexpr std::string_view kClientPackage = "@vantlejs/client";

// Serves bodies whose component has no class names, so that their sites still pass through the
// rewriter.
const ClassNameMap& empty_class_name_map() {
  static const ClassNameMap empty;
  return empty;
}

// An option that is set but empty stays empty; the defaults apply when it is absent. The result
// may refer into the option itself, so it must not outlive it.
const std::vector<std::string>& class_attribute_entries(
    const std::optional<std::vector<std::string>>& option) {
  static const std::vector<std::string> kDefault{"className", "class"};
  return option ? *option : kDefault;
}

// A declarator `name = init` whose binding is a plain identifier.
const js::BindingIdentifier* plain_binding(const js::VariableDeclarator& declarator) {
  // Null for destructuring patterns, so the callers pass over `const {a} = b`.
  return declarator.id->kind == NodeKind::BindingIdentifier ? declarator.id->as<js::BindingIdentifier>()
                                                            : nullptr;
}

// The work lists take the storage the thread's previous call gave back: most files are small, and lists
// grown afresh on each call cost an allocation per doubling.
template <class Vector>
Vector spare_list() {
  return util::take_thread_spare<TransformVisitor, Vector>();
}

template <class... Vectors>
void give_back_lists(Vectors&... lists) {
  (util::give_back_thread_spare<TransformVisitor>(std::move(lists)), ...);
}

}  // namespace

// Members are initialised in the order of their declaration, whatever the order here.
// class_attributes_ must therefore be declared before rewrite_context_, which dereferences it.
TransformVisitor::TransformVisitor(const js::ScopeAnalysis& scope, util::Arena& arena,
                                   const std::optional<std::vector<std::string>>& class_name_list)
    : properties(scope, arena),
      scope_(scope),
      class_attributes_(shared_class_attribute_matcher(class_attribute_entries(class_name_list))),
      style_symbols_(spare_list<std::vector<js::SymbolIndex>>()),
      class_helper_symbols_(spare_list<std::vector<js::SymbolIndex>>()),
      class_references_(spare_list<std::vector<ClassReference>>()),
      rewrite_context_{scope, arena, aliases_, class_helper_symbols_, *class_attributes_},
      walked_bodies_(spare_list<std::vector<WalkedBody>>()),
      open_bodies_(spare_list<std::vector<std::uint32_t>>()),
      element_notes_(spare_list<std::vector<js::JSXElement*>>()),
      site_notes_(spare_list<std::vector<js::Node*>>()),
      children_notes_(spare_list<std::vector<js::NodeList<js::Node>*>>()),
      declaration_notes_(spare_list<std::vector<js::VariableDeclaration*>>()) {}

// A list taken with spare_list in the constructor belongs here as well, or its storage is not
// there for the next visitor on this thread.
TransformVisitor::~TransformVisitor() {
  give_back_lists(style_symbols_, class_helper_symbols_, class_references_, walked_bodies_, open_bodies_,
                  element_notes_, site_notes_, children_notes_, declaration_notes_);
}

// Needs the finished walk, as the ranges of a body are set when its walk ends. Bodies are stored
// in the order they were entered, so an enclosing function comes before those nested in it and its
// lookup can serve them. With outer statements at 10 to 200, inner ones at 50 to 120 and Style
// elements at 60 and 150, the outer body gets both elements and the inner one gets the one at 60.
void TransformVisitor::finish_walk() {
  struct LookedUp {
    js::SourceOffset begin = 0;
    js::SourceOffset end = 0;
    StyleElements elements;
  } looked_up;
  // A function nested in the body whose elements were last looked up takes its elements from that
  // lookup: the ones that start inside its own statements (the Style imports met in between do not
  // count for it).
  for (const WalkedBody& body : walked_bodies_) {
    if (body.enclosing_class) enclosing_classes_[body.key] = *body.enclosing_class;
    const js::NodeList<js::Node>& statements = body.body->statements;
    // Without a statement there is no first or last one to take the range from.
    if (statements.empty()) continue;
    const js::SourceOffset begin = statements[0]->start;
    const js::SourceOffset end = statements[statements.size() - 1]->end;
    StyleElements found;
    // The initial range of 0 to 0 contains no body with begin < end, so the first one is always
    // looked up afresh.
    if (begin < end && looked_up.begin <= begin && end <= looked_up.end) {
      for (size_t i = 0; i < looked_up.elements.starts.size(); ++i) {
        const js::SourceOffset start = looked_up.elements.starts[i];
        if (start < begin || start >= end) continue;
        found.starts.push_back(start);
        found.pieces.push_back(looked_up.elements.pieces[i]);
      }
    } else {
      found = style_elements(body);
      // The cache takes a copy because found.pieces is moved away below, while nested bodies may
      // still need the pieces.
      looked_up = {begin, end, found};
    }
    // Skipping here also keeps a method without Style elements from replacing the pieces that
    // another method of its class has stored.
    if (found.starts.empty()) continue;
    style_tag_starts_.insert(found.starts.begin(), found.starts.end());
    component_styles[body.enclosing_class.value_or(body.key)] = std::move(found.pieces);
  }
}

// The removal comes first because the class-name pass asks is_removed, which reads the ranges
// recorded by the removal. class_name_maps must be filled before this call.
void TransformVisitor::rewrite() {
  remove_style_elements_from_tree();
  rewrite_class_names();
}

// Imports from the client package name the bindings of `Style` and of the helpers `c` and `cn`.
void TransformVisitor::check_style_import(const js::ImportDeclaration& declaration) {
  // A prefix test, so subpaths of the package count as well.
  if (!declaration.source->value.starts_with(kClientPackage)) return;
  for (const js::Node* specifier : declaration.specifiers) {
    if (specifier->kind != NodeKind::ImportSpecifier) continue;
    const auto& named = *specifier->as<js::ImportSpecifier>();
    // An imported name that is not an identifier reads as empty, which leaves the local name to
    // decide.
    const std::string_view imported = named.imported->kind == NodeKind::IdentifierName
                                          ? named.imported->as<js::IdentifierName>()->name
                                          : "";
    const std::string_view local = named.local->name;
    const auto binding = scope_.symbol_of(named.local);
    if (!binding) continue;
    // Either name is enough: both `Style as S` and `X as Style` register their local binding.
    if (imported == "Style" || local == "Style") style_symbols_.push_back(*binding);
    if (imported == "c" || local == "c") class_helper_symbols_.push_back(*binding);
    if (imported == "cn" || local == "cn") class_helper_symbols_.push_back(*binding);
  }
}

void TransformVisitor::visit_import_declaration(js::ImportDeclaration& declaration) {
  if (replaced_depth_ == 0) check_style_import(declaration);
  walk_import_declaration(declaration);
}

// The entry is added before the walk, which puts enclosing bodies ahead of nested ones and fixes
// how many Style imports had been met. The stack holds indexes, not pointers, because nested
// functions can make walked_bodies_ reallocate. Both note ranges start empty and are filled in by
// visit_function_body.
template <class Walk>
void TransformVisitor::walk_function_with_body(ComponentKey function_start, const js::FunctionBody* body,
                                               Walk walk) {
  if (replaced_depth_ > 0) return walk();
  open_bodies_.push_back(static_cast<std::uint32_t>(walked_bodies_.size()));
  walked_bodies_.push_back(
      {function_start, body, current_class_, static_cast<std::uint32_t>(style_symbols_.size()), {}, {}});
  walk();
  open_bodies_.pop_back();
}

void TransformVisitor::visit_function(js::Function& function) {
  if (function.body == nullptr) return walk_function(function);
  if (replaced_depth_ == 0) register_function_expression(properties, function);
  walk_function_with_body(function.start, function.body, [&] { walk_function(function); });
}

// No registration here, unlike visit_function: register_declarators links an arrow function to its
// variable, using the same start offset as key.
void TransformVisitor::visit_arrow_function(js::ArrowFunctionExpression& arrow) {
  walk_function_with_body(arrow.start, arrow.body, [&] { walk_arrow_function(arrow); });
}

void TransformVisitor::visit_function_body(js::FunctionBody& body) {
  // Only the body just opened by walk_function_with_body gets ranges. A body inside a replaced
  // assignment was never opened, so it is merely walked.
  if (open_bodies_.empty() || walked_bodies_[open_bodies_.back()].body != &body) {
    return walk_function_body(body);
  }
  const std::uint32_t index = open_bodies_.back();
  // Notes are appended as the walk meets them, so those of one body, nested functions included,
  // form one unbroken run. With 4 notes before the body and 3 inside it, the range is 4 to 7, end
  // excluded. Notes from parameter defaults fall outside it.
  const auto elements_begin = static_cast<std::uint32_t>(element_notes_.size());
  const auto sites_begin = static_cast<std::uint32_t>(site_notes_.size());
  walk_function_body(body);
  // Indexed anew after the walk, since nested functions may have moved the vector's storage.
  walked_bodies_[index].elements = {elements_begin, static_cast<std::uint32_t>(element_notes_.size())};
  walked_bodies_[index].sites = {sites_begin, static_cast<std::uint32_t>(site_notes_.size())};
}

void TransformVisitor::visit_class(js::Class& class_node) {
  if (replaced_depth_ > 0) return walk_class(class_node);
  register_class_expression(properties, class_node);
  // While this is set, each body opened stores it, which files the styles of a method under its
  // class.
  current_class_ = class_node.start;
  walk_class(class_node);
  current_class_.reset();
}

void TransformVisitor::visit_jsx_element(js::JSXElement& element) {
  // Noted at any replaced_depth_, unlike class-name sites, so Style elements inside a replaced
  // assignment still count for the enclosing body.
  if (has_reference_name(scope_, element)) element_notes_.push_back(&element);
  walk_jsx_element(element);
}

void TransformVisitor::visit_jsx_attribute(js::JSXAttribute& attribute) {
  if (replaced_depth_ == 0 && is_class_name_site(rewrite_context_, attribute))
    site_notes_.push_back(&attribute);
  walk_jsx_attribute(attribute);
}

// Whether a call names a class-name helper is known once every import has been met.
void TransformVisitor::visit_call_expression(js::CallExpression& call) {
  if (replaced_depth_ == 0 && call.callee->kind == NodeKind::IdentifierReference)
    site_notes_.push_back(&call);
  walk_call_expression(call);
}

// The Style elements in a body's statements, as a walk of the body made when the function was met would
// find them: with the Style imports met before it.
TransformVisitor::StyleElements TransformVisitor::style_elements(const WalkedBody& body) const {
  // A body entered before the first Style import has a count of 0 and so an empty span to match
  // against.
  const std::span<const js::SymbolIndex> imports(style_symbols_.data(), body.style_symbol_count);
  StyleElements found;
  for (std::uint32_t i = body.elements.first; i < body.elements.end; ++i) {
    const js::JSXElement& element = *element_notes_[i];
    if (!is_style_element(scope_, element, imports)) continue;
    found.starts.push_back(element.start);
    found.pieces.push_back(style_piece(element));
  }
  return found;
}

// Removes the Style elements that are children of JSX in expression positions; a list inside a removed
// element goes with it.
void TransformVisitor::remove_style_elements_from_tree() {
  if (style_tag_starts_.empty()) return;
  for (js::NodeList<js::Node>* children : children_notes_) {
    // The first child stands for the whole list: if it lies in a removed range, the list belongs
    // to a removed element. The emptiness test must come first, as the child is read.
    if (children->empty() || is_removed((*children)[0]->start)) continue;
    for (const js::Node* child : *children) {
      // The ranges are recorded before the children are dropped, because the list no longer leads
      // to those nodes afterwards.
      if (child->kind == NodeKind::JSXElement && style_tag_starts_.contains(child->start))
        removed_ranges_.emplace(child->start, child->end);
    }
    remove_style_elements(*children, style_tag_starts_);
  }
}

// Looks at the last range starting at or before the offset, with the end excluded. Given ranges 10
// to 40 and 60 to 90, offset 75 finds the second and is removed, while 40 finds the first and is
// not. Just one range is tested, so the answer relies on ranges that do not nest.
bool TransformVisitor::is_removed(js::SourceOffset offset) const {
  auto after = removed_ranges_.upper_bound(offset);
  if (after == removed_ranges_.begin()) return false;
  return offset < std::prev(after)->second;
}

// Each body's sites are rewritten with its own class names, those in removed elements too: a walk of
// the body made before the removal would have met them. Functions and declarations inside removed
// elements are gone from the tree.
void TransformVisitor::rewrite_class_names() {
  for (const WalkedBody& body : walked_bodies_) {
    if (is_removed(body.key)) continue;
    const ClassNameMap* class_names = lookup_component_classes(body.key);
    ClassNameRewriter rewriter(rewrite_context_, class_names ? *class_names : empty_class_name_map(),
                               body.key, class_references_);
    // A site in a nested function lies in the ranges of both bodies, so it is handled with the
    // outer body's class names first and then with the nested one's.
    for (std::uint32_t i = body.sites.first; i < body.sites.end; ++i) {
      js::Node& site = *site_notes_[i];
      // Attributes passed this test during the walk; calls were noted by the form of their callee
      // alone and are tested now.
      if (site.kind == NodeKind::JSXAttribute || is_class_name_site(rewrite_context_, site))
        rewriter.rewrite_site(site);
    }
  }
  if (class_references_.empty()) return;
  // try_emplace keeps the first entry: when symbol 7 is referenced under keys 10 and then 80, its
  // initialiser is rewritten with the class names for key 10.
  std::unordered_map<js::SymbolIndex, ClassReference> first_references;
  for (const ClassReference& reference : class_references_)
    first_references.try_emplace(reference.symbol, reference);
  for (js::VariableDeclaration* declaration : declaration_notes_) {
    if (!is_removed(declaration->start)) rewrite_initialisers(*declaration, first_references);
  }
}

const ClassNameMap* TransformVisitor::lookup_component_classes(ComponentKey key) const {
  // A method at 40 in a class at 5 has its key changed to 5, where finish_walk stored the styles;
  // other keys are used as they are.
  if (const auto enclosing = enclosing_classes_.find(key); enclosing != enclosing_classes_.end()) {
    key = enclosing->second;
  }
  const auto found = class_name_maps.find(key);
  return found == class_name_maps.end() ? nullptr : &found->second;
}

// For `const a = b` this maps the symbol of a to that of b. One step is stored per declarator, and
// a name that resolves to no symbol adds nothing.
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

// Links a variable to the component it holds. For `const A = () => x` with the arrow at offset 10,
// the key is 10, the same one walk_function_with_body stores for that arrow's body.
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

// Second pass over the noted declarations, for variables that the rewritten sites refer to. The
// class names are those of the component in the first reference, not those of the place where the
// variable is declared.
void TransformVisitor::rewrite_initialisers(
    js::VariableDeclaration& declaration,
    const std::unordered_map<js::SymbolIndex, ClassReference>& first_references) {
  for (js::VariableDeclarator* declarator : declaration.declarations) {
    const js::BindingIdentifier* binding = plain_binding(*declarator);
    if (binding == nullptr) continue;
    const auto symbol = scope_.symbol_of(binding);
    if (!symbol) continue;
    const auto reference = first_references.find(*symbol);
    if (reference == first_references.end()) continue;
    const ClassNameMap* class_names = lookup_component_classes(reference->second.key);
    if (class_names == nullptr) continue;
    // References found in the initialiser go to a list that is thrown away, so they are not
    // followed any further from here.
    std::vector<ClassReference> discarded;
    ClassNameRewriter rewriter(rewrite_context_, *class_names, declarator->start, discarded);
    rewriter.rewrite_class_expression(declarator->init);
  }
}

void TransformVisitor::visit_variable_declaration(js::VariableDeclaration& declaration) {
  if (replaced_depth_ == 0) {
    // Both tables are filled before the initialisers are walked, so the expressions inside are
    // visited with these names already known.
    record_aliases(declaration);
    register_declarators(declaration);
    declaration_notes_.push_back(&declaration);
  }
  walk_variable_declaration(declaration);
}

void TransformVisitor::visit_expression(js::Node*& slot) {
  if (replaced_depth_ > 0) return;
  if (slot->kind == NodeKind::AssignmentExpression) {
    // Kept because collect_vantle_property may put another node in the slot; comparing the two
    // tells whether it did.
    js::Node* const assignment = slot;
    collect_vantle_property(properties, slot);
    if (slot == assignment) return;
    // The old assignment has left the tree, so it is walked by hand here. The raised depth stops
    // the handlers from noting sites, bodies or declarations that the rewrite would otherwise work
    // on in vain.
    ++replaced_depth_;
    visit_node(assignment);
    --replaced_depth_;
  } else if (slot->kind == NodeKind::JSXElement) {
    children_notes_.push_back(&slot->as<js::JSXElement>()->children);
  } else if (slot->kind == NodeKind::JSXFragment) {
    children_notes_.push_back(&slot->as<js::JSXFragment>()->children);
  }
}

}  // namespace vantle

// Instantiated after all the handlers are defined, so that the walking code for this visitor is
// emitted here.
template class vantle::js::Visitor<vantle::TransformVisitor>;
