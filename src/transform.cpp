#include "src/transform.h"

#include <string_view>

#include "lib/js/parser.h"
#include "lib/js/scope.h"
#include "lib/js/source_type.h"
#include "lib/napi/call.h"
#include "lib/util/arena.h"
#include "src/code_output.h"
#include "src/component_css.h"
#include "src/logger.h"
#include "src/parse_css.h"
#include "src/stylesheet_file.h"
#include "src/transform_visitor.h"

namespace vantle {
namespace {

// Only paths whose text after the last "." is one of the four extensions are transformed; the rest of
// the path may hold anything, so "dir.ts/file" is not one of them.
bool passes_extension_gate(std::string_view path) {
  const auto dot = path.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  return extension == "js" || extension == "jsx" || extension == "ts" || extension == "tsx";
}

// Walks every top-level statement; false when a subtree was skipped for its depth.
bool walk_program(TransformVisitor& visitor, js::Program& program) {
  for (js::Node* statement : program.body) visitor.walk_statement(statement);
  return !visitor.too_deep();
}

// A tree nested too deeply to be walked or printed whole cannot be transformed faithfully.
std::nullopt_t reject_deep_tree(const std::string& file_path) {
  log_message("Failed to transform " + file_path + ": the code is nested too deeply", LogLevel::Error);
  return std::nullopt;
}

// Groups the collected pieces per component and compiles them; fills the visitor's class-name maps.
std::vector<std::string> compile_styles(TransformVisitor& visitor, const std::string& file_path,
                                        const TransformOptions& options,
                                        const std::optional<CssCallback>& css_callback, napi_env env) {
  group_style_pieces(visitor.component_styles, visitor.properties.local_styles,
                     visitor.properties.global_styles);
  const bool use_theme = options.use_theme.value_or(false);
  const Theme* theme = options.theme ? &*options.theme : nullptr;
  const CssCompiler compile = [&](const std::string& css, const std::string& source_name, bool css_modules) {
    return compile_css(css, source_name, css_modules, use_theme, theme);
  };
  std::optional<CssFilter> filter;
  if (css_callback && env != nullptr) {
    filter = [&](const std::string& css) { return napi::call_with_text(env, css_callback->function, css); };
  }
  CompiledComponents compiled =
      compile_component_css(visitor.component_styles, file_path, filter ? &*filter : nullptr, compile);
  visitor.class_name_maps = std::move(compiled.class_name_maps);
  return std::move(compiled.compiled_css);
}

// The compiled stylesheets of a file; the scope analysis and the visitor's maps are released on return,
// before the program is printed. None when the tree is too deep (logged); empty when there are no styles.
std::optional<std::vector<std::string>> rewrite_program(js::Program& program, util::Arena& arena,
                                                        const std::string& file_path,
                                                        const TransformOptions& options,
                                                        const std::optional<CssCallback>& css_callback,
                                                        napi_env env) {
  const js::ScopeAnalysis scope(program);
  TransformVisitor visitor(scope, arena, options.class_name_list);

  if (!scope.complete() || !walk_program(visitor, program)) return reject_deep_tree(file_path);
  visitor.finish_walk();
  std::vector<std::string> compiled_css = compile_styles(visitor, file_path, options, css_callback, env);
  if (compiled_css.empty()) return compiled_css;
  visitor.rewrite();
  return compiled_css;
}

struct RewrittenFile {
  std::string css;  // the compiled texts as the stylesheet holds them
  std::string generated_css_name;
  PrintedCode printed;
};

// Everything that needs the tree; the tree is released on return, before the source map is encoded.
std::optional<RewrittenFile> rewrite_file(const std::string& code, const std::string& file_path,
                                          js::SourceType source_type, const TransformOptions& options,
                                          const std::optional<CssCallback>& css_callback, napi_env env) {
  // Syntax errors are not reported: the passes run over whatever program the parser returns.
  util::Arena arena;
  js::Program& program = *js::parse(code, source_type, arena).program;
  std::optional<std::vector<std::string>> compiled_css =
      rewrite_program(program, arena, file_path, options, css_callback, env);
  if (!compiled_css || compiled_css->empty()) return std::nullopt;

  remove_marker_statements(program);
  std::string generated_css_name =
      css_file_name(file_path, options.append_timestamp_to_css_file.value_or(false));
  std::string css = join_compiled_css(*compiled_css);
  write_css_file(options.css_out_dir, generated_css_name, css);
  insert_stylesheet_import(program, arena, generated_css_name);
  std::optional<PrintedCode> printed = print_code(program, code, file_path);
  if (!printed) return reject_deep_tree(file_path);
  return RewrittenFile{std::move(css), std::move(generated_css_name), std::move(*printed)};
}

}  // namespace

std::optional<TransformResult> run_transform(std::string code, std::string file_path,
                                             TransformOptions options,
                                             const std::optional<CssCallback>& css_callback, napi_env env) {
  if (!passes_extension_gate(file_path)) return std::nullopt;
  const auto source_type = js::source_type_from_path(file_path);
  if (!source_type) {
    log_message("Failed to determine source type from file path: " + file_path, LogLevel::Error);
    return std::nullopt;
  }
  std::optional<RewrittenFile> rewritten =
      rewrite_file(code, file_path, *source_type, options, css_callback, env);
  if (!rewritten) return std::nullopt;

  TransformResult result;
  result.code = std::move(rewritten->printed.code);
  result.sourcemap = js::source_map_json(rewritten->printed.sourcemap);
  rewritten->printed.sourcemap = {};
  result.css = std::move(rewritten->css);
  result.logs = take_log_entries();
  result.generated_css_name = std::move(rewritten->generated_css_name);
  return result;
}

}  // namespace vantle
