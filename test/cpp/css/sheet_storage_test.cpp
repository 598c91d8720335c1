// A parsed sheet owns the storage of its texts: it prints the same after the text it was parsed from is
// overwritten and freed, after later rules were read, and after the target pass added values of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/css/lower_targets.h"
#include "lib/css/parser.h"
#include "lib/css/printer.h"
#include "lib/css/targets.h"

namespace vantle::css {
namespace {

std::string print(const StyleSheet& sheet) {
  PrintResult printed = print_stylesheet(sheet, PrintOptions{});
  return printed.error ? printed.error->message : printed.css;
}

// The sheet of `css`, lowered for the module's targets, after its source text is gone.
std::string print_without_source(const std::string& css) {
  auto source = std::make_unique<std::string>(css);
  ParseResult parsed = parse_stylesheet(*source, ParseOptions{"t.css", false});
  if (!parsed.sheet) return parsed.error->message;
  source->assign(source->size(), '#');
  source.reset();
  lower_for_targets(*parsed.sheet, default_browser_targets());
  return print(*parsed.sheet);
}

std::string print_with_source(const std::string& css) {
  ParseResult parsed = parse_stylesheet(css, ParseOptions{"t.css", false});
  if (!parsed.sheet) return parsed.error->message;
  lower_for_targets(*parsed.sheet, default_browser_targets());
  return print(*parsed.sheet);
}

TEST(SheetStorage, OutlivesItsSourceText) {
  const char* const cases[] = {
      ".a{color:red;margin:0 auto}.b{width:calc(1px + 2%)}",  // texts as written
      ".a{--x:{b:c};--y:[d]}.e{f:g}",                         // a {} block kept in a value, then more rules
      "@foo bar{ {a} [b] }.c{d:e}",                           // an unknown rule's block contents
      "@media (min-width:1px){.a{color:rgb(1 2 3)}}",         // blocks nested in a rule's block
      ".\\61 b{con\\74 ent:'\\41'}",                          // escapes resolved
      ".a{COLOR:Red}@keyframes k{FROM{opacity:0}}",           // names lower-cased
      ".a{user-select:none;color:lab(50% 40 30)}",            // the target pass adds names and values
      "@supports (backdrop-filter:blur(1px)){.a{b:c}}",       // and rewrites a prelude
  };
  for (const char* css : cases) EXPECT_EQ(print_without_source(css), print_with_source(css)) << css;
}

}  // namespace
}  // namespace vantle::css
