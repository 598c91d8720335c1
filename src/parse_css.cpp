#include "src/parse_css.h"

#include <utility>

#include "lib/css/lower_targets.h"
#include "lib/css/parser.h"
#include "lib/css/printer.h"
#include "lib/css/targets.h"
#include "lib/util/siphash.h"

namespace vantle {

std::variant<CompiledCss, std::string> compile_css(std::string_view css, std::string_view source_name,
                                                   bool css_modules, bool use_theme, const Theme* theme) {
  // Only the theme pre-pass makes a new text; otherwise the caller's text is parsed in place.
  std::string themed;
  if (use_theme) themed = preprocess_css(css, theme);
  const std::string_view text = use_theme ? std::string_view(themed) : css;

  css::ParseResult parsed =
      css::parse_stylesheet(text, {.source_name = source_name, .css_modules = css_modules});
  if (!parsed.sheet) {
    return "Failed to parse CSS: " + (parsed.error ? parsed.error->display(source_name) : std::string());
  }

  // The targets of the query "defaults": the module's data never changes, so they are resolved once.
  static const std::optional<css::BrowserTargets> kTargets = css::default_browser_targets();
  css::lower_for_targets(*parsed.sheet, kTargets);

  css::PrintOptions print_options;
  print_options.source_size = text.size();
  if (css_modules) print_options.scoped_hash = hash_css_module_name(source_name);
  css::PrintResult printed = css::print_stylesheet(*parsed.sheet, print_options);
  if (printed.error) return "Failed to convert stylesheet to CSS: " + printed.error->display(source_name);

  CompiledCss compiled{std::move(printed.css), std::nullopt};
  if (css_modules) compiled.class_names = std::move(printed.names);
  return compiled;
}

std::string hash_css_module_name(std::string_view source_name) {
  static constexpr std::string_view kAlphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890_-";
  // The low 32 bits, laid out least significant byte first and read as one big-endian bit stream.
  const auto low = static_cast<std::uint32_t>(util::terminated_text_hash(source_name));
  const std::uint32_t stream =
      (low & 0xFF) << 24 | (low >> 8 & 0xFF) << 16 | (low >> 16 & 0xFF) << 8 | low >> 24;
  std::string hash;
  for (int group = 0; group < 5; ++group) hash += kAlphabet[stream >> (26 - 6 * group) & 63];
  hash += kAlphabet[(stream & 3) << 4];
  if (hash[0] >= '0' && hash[0] <= '9') hash.insert(hash.begin(), '_');
  return hash;
}

}  // namespace vantle
