// The theme pre-pass on any text, with no theme, an empty one, or breakpoints and a prefix (the compile
// after it has a target of its own).
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "src/logger.h"
#include "src/parse_css.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantle;
  const fuzz::FuzzInput input = fuzz::split_input(data, size);
  Theme theme;
  if (input.flag(0)) theme.breakpoints = {{{"sm", "640px"}, {"md", "48rem"}, {"", "1px"}}};
  if (input.flag(1)) theme.prefix = input.flag(2) ? "" : "tw";
  const Theme* used = input.flag(3) ? &theme : nullptr;

  preprocess_css(input.text, used);
  // Messages are the pre-pass's output too; draining keeps the store from growing over the run.
  take_log_entries();
  return 0;
}
