#pragma once
// Writes selectors; class and id names get their generated names under scoped naming, except those
// written inside :global().

#include <string>

#include "lib/css/ast.h"
#include "lib/css/scoped_names.h"

namespace vantle::css {

class SelectorWriter {
 public:
  SelectorWriter(std::string& out, NameScoper* scoper, bool minify)
      : out_(out), scoper_(scoper), minify_(minify) {}

  void write_list(const SelectorList& list);
  void write(const Selector& selector);

 private:
  void write_component(const Component& component);
  void write_nth(const Component& component);
  void write_scopable(const Component& component);

  std::string& out_;
  NameScoper* scoper_;
  bool minify_;
};

}  // namespace vantle::css
