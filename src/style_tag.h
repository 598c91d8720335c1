#pragma once

#include <unordered_set>
#include <vector>

#include "lib/js/ast.h"
#include "lib/js/scope.h"
#include "lib/js/visitor.h"
#include "src/style_piece.h"

namespace vantle {

// Finds the `Style` elements in the statements it walks (one function body): an element whose name
// resolves to one of the bindings of the client package's `Style`. Each gives one piece, its children's
// CSS text, unscoped when a `global` attribute says so.
class StyleTagCollector : public js::Visitor {
 public:
  StyleTagCollector(const js::ScopeAnalysis& scope, const std::vector<js::SymbolIndex>& style_symbols)
      : scope_(scope), style_symbols_(style_symbols) {}

  void visit_jsx_element(js::JSXElement& element) override;

  std::vector<js::SourceOffset> starts;  // the start of every element found, in document order
  std::vector<StylePiece> pieces;        // one per element, same order

 private:
  bool is_style_element(const js::JSXElement& element) const;

  const js::ScopeAnalysis& scope_;
  const std::vector<js::SymbolIndex>& style_symbols_;
};

// Drops from a JSX children list every element child whose start is listed; other children stay in order.
void remove_style_elements(js::NodeList<js::Node>& children,
                           const std::unordered_set<js::SourceOffset>& style_tag_starts);

}  // namespace vantle
