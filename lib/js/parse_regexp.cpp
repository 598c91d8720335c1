// Early errors of regular expression literals: flags and pattern syntax.
#include "lib/js/parser_impl.h"
#include "lib/js/regexp_syntax.h"

namespace vantle::js {

// Validates the flags of a regular expression literal first, then its pattern through
// check_regexp_pattern, and reports at most one error itself.
void Parser::validate_regexp(const Token& t) {
  std::string_view flags = t.raw;
  bool seen[128] = {};
  for (char c : flags) {
    unsigned char u = static_cast<unsigned char>(c);
    bool known = u < 128 && std::string_view("dgimsuyv").find(c) != std::string_view::npos;
    if (!known || seen[u]) return error(t.start, "Invalid regular expression flags");
    seen[u] = true;
  }
  if (seen['u'] && seen['v']) return error(t.start, "Invalid regular expression flags");
  SourceOffset offset;
  std::string_view message = check_regexp_pattern(t.value, seen['u'], seen['v'], offset);
  // The added 1 skips the opening `/`: pattern offset 2 in a literal starting at 10 is reported at
  // 13.
  if (!message.empty()) error(t.start + 1 + offset, message);
}

}  // namespace vantle::js
