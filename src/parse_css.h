#pragma once
// Compiling one CSS text of a component: the theme pre-pass (breakpoint rules and theme tokens), then
// parsing and printing for the browser targets with optional scoped class names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lib/css/scoped_names.h"
#include "lib/css/tokenizer.h"
#include "src/options.h"

namespace vantle {

// Local name of a scoped identifier -> its generated name.
using ClassNameMap = css::NameMap;

struct CompiledCss {
  std::string css;
  std::optional<ClassNameMap> class_names;  // present exactly for scoped compiles
};

// Compiles `css` under `source_name` (the file name of error locations and the input of the scoped-name
// hash). Returns the printed CSS, or the complete error text ("Failed to parse CSS: ..." or "Failed to
// convert stylesheet to CSS: ..."). Writes no log entry itself; the theme pre-pass (run when
// `use_theme`) may.
std::variant<CompiledCss, std::string> compile_css(std::string_view css, std::string_view source_name,
                                                   bool css_modules, bool use_theme, const Theme* theme);

// The 6-character hash text that prefixes every generated name of a compile (7 with a "_" put in front of
// a leading digit).
std::string hash_css_module_name(std::string_view source_name);

// Expands `@screen name {` into its min-width media query and theme tokens ($a.b) into var() references,
// writing every other token back by the token text rules (comments are dropped). Never fails; problems
// become log entries.
std::string preprocess_css(std::string_view css, const Theme* theme);

// Where a token ends: its line (from 0), 1 plus the bytes from the line's start to the token's end, and
// the byte offset at which that line starts.
struct TokenEndPosition {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  std::uint32_t line_start = 0;
};

// A token held while a theme token or an @screen prelude is collected.
struct PendingToken {
  css::Token token;
  TokenEndPosition end;
};

// Resolves a collected theme token: "var(--prefix-a-b)" when the source text from behind the "$" at
// `theme_start` to the end of the last pending token is a dotted path of letters, digits, "-" and "_";
// otherwise the pending tokens written back (with a warning when there was text to judge). The ending
// token's text, if any, follows. Empties `pending`.
std::string replace_theme_token(const css::Token* ending, std::vector<PendingToken>& pending,
                                const TokenEndPosition& theme_start, std::string_view source,
                                const Theme* theme);

}  // namespace vantle
