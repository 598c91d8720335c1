#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/insertion_ordered_map.h"

namespace vantle {

// The source offset of the function or class node that a style belongs to.
using ComponentKey = uint32_t;

// The raw CSS text of one style definition.
struct StylePiece {
  std::string css;
  bool is_global = false;
};

// The pieces of each component, in the order the components were first met.
using ComponentStyles = InsertionOrderedMap<ComponentKey, std::vector<StylePiece>>;

// At most one piece per component, from its `vantle` or its `globalVantle` property.
using PropertyStyles = InsertionOrderedMap<ComponentKey, StylePiece>;

}  // namespace vantle
