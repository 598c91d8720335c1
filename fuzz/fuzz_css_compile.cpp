// The CSS compile step on arbitrary bytes: the theme pre-pass, then parsing and printing, scoped and not.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/logger.h"
#include "src/parse_css.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const vantle::Theme theme = [] {
    vantle::Theme t;
    t.prefix = "ds";
    t.breakpoints.emplace();
    (*t.breakpoints)["md"] = "768px";
    return t;
  }();
  const std::string_view css(reinterpret_cast<const char*>(data), size);
  const bool scoped = size > 0 && (data[0] & 1) != 0;
  vantle::compile_css(css, "src/Fuzz.tsx:0", scoped, true, &theme);
  vantle::compile_css(css, "src/Fuzz.tsx:0", !scoped, false, nullptr);
  vantle::take_log_entries();  // keep the store from growing
  return 0;
}
