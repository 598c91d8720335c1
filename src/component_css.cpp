/*
 * Turns the style pieces collected per component into compiled CSS. One function appends property
 * pieces to the component lists, and the other joins each list into at most one scoped and one
 * unscoped text. Each text then passes the optional filter and the compiler. A text that fails to
 * compile is logged and dropped, while the component's other text and the later components still
 * go through.
 */
#include "src/component_css.h"

#include <utility>

#include "src/debug_text.h"
#include "src/logger.h"

namespace vantle {
namespace {

struct ComponentCss {
  std::optional<std::string> scoped_css;
  std::optional<std::string> global_css;
};

ComponentCss join_pieces(const std::vector<StylePiece>& pieces) {
  ComponentCss joined;
  for (const StylePiece& piece : pieces) {
    auto& text = piece.is_global ? joined.global_css : joined.scoped_css;
    // The text comes into being with its first piece, so a component without pieces of one kind
    // has no text of that kind and skips its compile.
    if (!text) text.emplace();
    *text += piece.css;
  }
  return joined;
}

void apply_filter(const CssFilter* filter, std::optional<std::string>& css) {
  if (!filter || !css) return;
  // When the callback gives nothing back, the unfiltered text stays and is compiled as it is.
  if (auto filtered = (*filter)(*css)) css = std::move(*filtered);
}

void log_compile_failure(ComponentKey key, std::string_view error, std::string_view css) {
  log_message("Failed to parse CSS in function starting at " + std::to_string(key) + ": " +
                  some_text_block(error) + ". CSS: " + some_text_block(css),
              LogLevel::Error);
}

// Compiles one text; a failure is logged under the component's key and gives nothing.
std::optional<CompiledCss> compile_text(const CssCompiler& compile, ComponentKey key, const std::string& css,
                                        const std::string& source_name, bool css_modules) {
  auto outcome = compile(css, source_name, css_modules);
  if (auto* error = std::get_if<std::string>(&outcome)) {
    log_compile_failure(key, *error, css);
    return std::nullopt;
  }
  return std::get<CompiledCss>(std::move(outcome));
}

}  // namespace

void group_style_pieces(ComponentStyles& component_styles, const PropertyStyles& local_styles,
                        const PropertyStyles& global_styles) {
  for (const auto* styles : {&local_styles, &global_styles}) {
    for (const auto& [key, piece] : *styles) component_styles[key].push_back(piece);
  }
}

CompiledComponents compile_component_css(const ComponentStyles& component_styles, std::string_view file_path,
                                         const CssFilter* filter, const CssCompiler& compile) {
  CompiledComponents out;
  size_t group_index = 0;
  for (const auto& [key, pieces] : component_styles) {
    ComponentCss texts = join_pieces(pieces);
    apply_filter(filter, texts.scoped_css);
    apply_filter(filter, texts.global_css);
    std::optional<CompiledCss> scoped;
    std::optional<CompiledCss> global;
    if (texts.scoped_css) {
      const std::string source_name = std::string(file_path) + ":" + std::to_string(group_index);
      scoped = compile_text(compile, key, *texts.scoped_css, source_name, true);
    }
    if (texts.global_css) {
      const std::string source_name = std::string(file_path) + ":" + std::to_string(key);
      global = compile_text(compile, key, *texts.global_css, source_name, false);
    }
    if (scoped) {
      // A scoped compile without names still records an empty map, so the key's presence tells
      // that the scoped text compiled.
      out.class_name_maps[key] = std::move(scoped->class_names).value_or(ClassNameMap{});
      out.compiled_css.push_back(std::move(scoped->css));
    }
    if (global) out.compiled_css.push_back(std::move(global->css));
    // Counted even after a failed compile, so a failure does not shift the source names of later
    // components.
    ++group_index;
  }
  return out;
}

}  // namespace vantle
