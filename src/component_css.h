#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "src/parse_css.h"
#include "src/style_piece.h"

namespace vantle {

// Adds the property pieces to the components' lists: every `vantle` piece, then every `globalVantle` piece,
// each at the end of its component's list (a component without `Style` pieces becomes a new entry).
void group_style_pieces(ComponentStyles& component_styles, const PropertyStyles& local_styles,
                        const PropertyStyles& global_styles);

// A CSS text passed through the host's callback; absent when the call failed in any way.
using CssFilter = std::function<std::optional<std::string>(const std::string& css)>;

// One compile of a text under a source name, scoped or not: the compiled CSS or an error text.
using CssCompiler = std::function<std::variant<CompiledCss, std::string>(
    const std::string& css, const std::string& source_name, bool css_modules)>;

struct CompiledComponents {
  std::unordered_map<ComponentKey, ClassNameMap> class_name_maps;  // per component whose scoped text compiled
  std::vector<std::string> compiled_css;                           // per component: scoped, then unscoped
};

// Joins each component's pieces into a scoped and an unscoped text, filters and compiles them in
// component order; every failed compile is logged and left out.
CompiledComponents compile_component_css(const ComponentStyles& component_styles, std::string_view file_path,
                                         const CssFilter* filter, const CssCompiler& compile);

}  // namespace vantle
