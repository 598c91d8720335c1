/*
 * Edits a parsed program and prints it as code with a source map. Marker statements can be removed
 * and a stylesheet import added on the syntax tree itself, so print_code must run after these
 * edits for them to show.
 */
#include "src/code_output.h"

#include <cstring>

#include "lib/js/printer.h"
#include "src/vantle_property.h"

namespace vantle {
namespace {

constexpr std::string_view kGeneratedCssPackage = "@vantlejs/client/generated-css/";

// The literal must be the whole statement; one used inside a larger expression does not count.
bool is_marker_statement(const js::Node* statement) {
  if (statement->kind != js::NodeKind::ExpressionStatement) return false;
  const js::Node* expression = statement->as<js::ExpressionStatement>()->expression;
  return expression->kind == js::NodeKind::StringLiteral &&
         expression->as<js::StringLiteral>()->value == kMarkerLiteral;
}

}  // namespace

void remove_marker_statements(js::Program& program) {
  program.body.retain([](const js::Node* statement) { return !is_marker_statement(statement); });
}

void insert_stylesheet_import(js::Program& program, util::Arena& arena, std::string_view css_file_name) {
  auto* source = arena.make<js::StringLiteral>(js::NodeKind::StringLiteral, 0, 0);
  // The node keeps only a view, so the text is copied into the arena to live as long as the arena
  // does. For "a.css" that is 31 + 5 = 36 bytes, with no terminator.
  char* value = arena.allocate_array<char>(kGeneratedCssPackage.size() + css_file_name.size());
  std::memcpy(value, kGeneratedCssPackage.data(), kGeneratedCssPackage.size());
  std::memcpy(value + kGeneratedCssPackage.size(), css_file_name.data(), css_file_name.size());
  source->value = std::string_view(value, kGeneratedCssPackage.size() + css_file_name.size());
  auto* declaration = arena.make<js::ImportDeclaration>(js::NodeKind::ImportDeclaration, 0, 0);
  declaration->source = source;
  program.body.insert(arena, 0, declaration);
}

std::optional<PrintedCode> print_code(const js::Program& program, std::string_view source,
                                      const std::string& file_path) {
  js::PrintOptions options;
  options.source_map = true;
  options.source_name = file_path;
  options.include_source_content = true;
  js::PrintedProgram printed = js::print_program_with_map(program, source, options);
  // Tested before the map is dereferenced below, which also relies on `source_map` having been
  // requested above.
  if (printed.too_deep) return std::nullopt;
  return PrintedCode{std::move(printed.code), std::move(*printed.source_map)};
}

}  // namespace vantle
