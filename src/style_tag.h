#pragma once

#include <span>
#include <unordered_set>

#include "lib/js/ast.h"
#include "lib/js/scope.h"
#include "src/style_piece.h"

namespace vantle {

// Whether an element's name can name a binding at all: a plain identifier that the analysis took for a
// reference, not an intrinsic tag name.
bool has_reference_name(const js::ScopeAnalysis& scope, const js::JSXElement& element);

// Whether an element that `has_reference_name` is a `Style` element: its name resolves to one of the
// bindings of the client package's `Style`.
bool is_style_element(const js::ScopeAnalysis& scope, const js::JSXElement& element,
                      std::span<const js::SymbolIndex> style_symbols);

// The piece of a Style element: its children's CSS text, unscoped when a `global` attribute says so.
StylePiece style_piece(const js::JSXElement& element);

// Drops from a JSX children list every element child whose start is listed; other children stay in order.
void remove_style_elements(js::NodeList<js::Node>& children,
                           const std::unordered_set<js::SourceOffset>& style_tag_starts);

}  // namespace vantle
