// Parsed programs printed back: layout, literals, comments and the order of hashbang, directives and body.
#include "lib/js/printer.h"

#include <gtest/gtest.h>

#include "lib/js/parser.h"

namespace vantle::js {
namespace {

// The braces give each field its default first. No module field is set here, so the default
// decides that; callers choose only TypeScript and JSX.
SourceType module_type(bool typescript = false, bool jsx = false) {
  SourceType type{};
  type.typescript = typescript;
  type.declaration_file = false;
  type.jsx = jsx;
  return type;
}

// The tree lives in the local arena and ends with this call, so only the text is returned. The
// printer takes the source as well, since numbers and directives must keep their spelling.
std::string print(std::string_view source, SourceType type = module_type()) {
  util::Arena arena;
  ParseResult parsed = parse(source, type, arena);
  // An ASSERT macro needs a function returning void, so a parse error is only recorded here and
  // printing still goes on.
  EXPECT_TRUE(parsed.errors.empty()) << source << ": "
                                     << (parsed.errors.empty() ? "" : parsed.errors[0].message);
  return print_program(*parsed.program, source, {}).code;
}

struct Case {
  const char* source;
  const char* printed;
};

TEST(Printer, LayoutAndLiterals) {
  // Strings are decoded and written anew in double quotes: the escapes for A and B print as AB,
  // and the escaped line break adds nothing. Numbers and template text keep their spelling. Three
  // empty lines between a and b shrink to one.
  const Case cases[] = {
      {"function f(a,b){if(a){return a+b}}", "function f(a, b) {\n\tif (a) {\n\t\treturn a + b;\n\t}\n}\n"},
      {"x = 'it\\'s'", "x = \"it's\";\n"},
      {"x = '\\u0041\\x42\\\n'", "x = \"AB\";\n"},
      {"x = '\"\\u2028'", "x = \"\\\"\\u2028\";\n"},
      {"x = \"tab\tand\xE2\x80\xA8\"", "x = \"tab\\tand\\u2028\";\n"},
      {"x = `\\u0041${y}\\n`", "x = `\\u0041${y}\\n`;\n"},
      {"x = 0xFF + 1_000 + .5 + 1e3", "x = 0xFF + 1_000 + .5 + 1e3;\n"},
      {"import {a as b, c} from 'm'", "import { a as b, c } from \"m\";\n"},
      {"a;\n\n\n\nb;\nc;", "a;\n\nb;\nc;\n"},
      {";;", ";\n;\n"},
      {"class A {\n  x = 1;\n\n  m() {}\n}", "class A {\n\tx = 1;\n\n\tm() {}\n}\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(print(c.source), c.printed) << c.source;
}

// A pass may give a literal a new value and keep its span: the value prints, not the source's text.
TEST(Printer, StringWithAChangedValuePrintsTheValue) {
  std::string_view source = "x = \"abc\"; y = \"xyz\";";
  util::Arena arena;
  ParseResult parsed = parse(source, module_type(), arena);
  auto literal = [&](int i) {
    auto* statement = parsed.program->body[i]->as<ExpressionStatement>();
    return statement->expression->as<AssignmentExpression>()->right->as<StringLiteral>();
  };
  // The first literal must take xyz before the next line overwrites it; in the other order both
  // would print the new value. Old and new text are equally long, so length alone does not show
  // the change.
  literal(0)->value = literal(1)->value;
  literal(1)->value = "é\"";
  EXPECT_EQ(print_program(*parsed.program, source, {}).code, "x = \"xyz\";\ny = \"é\\\"\";\n");
}

TEST(Printer, HashbangAndDirectivesComeFirstWithTheirRawText) {
  // Directives keep their own quotes, and each ends with a semicolon even where the source has
  // none, as after "use client".
  EXPECT_EQ(print("#!/usr/bin/env node\n'use strict'; \"use client\"\nfoo()"),
            "#!/usr/bin/env node\n'use strict';\n\"use client\";\nfoo();\n");
  EXPECT_EQ(print("function f() { 'use strict'; return 1 }"),
            "function f() {\n\t'use strict';\n\treturn 1;\n}\n");
  // Not a directive: the parentheses keep it an expression.
  EXPECT_EQ(print("('use strict');"), "(\"use strict\");\n");
}

TEST(Printer, CommentsStayWhereTheyStand) {
  // The parenthesis after return has to survive: with a bare line break there, semicolon insertion
  // would end the statement and the function would return undefined instead of a.
  const Case cases[] = {
      {"a; // after a\nb;", "a; // after a\nb;\n"},
      {"// first\n/* second */\na;", "// first\n/* second */\na;\n"},
      {"x = /*#__PURE__*/ f();", "x = /*#__PURE__*/ f();\n"},
      {"export const g = /* @__NO_SIDE_EFFECTS__ */ () => {};",
       "export const g = /* @__NO_SIDE_EFFECTS__ */ () => {};\n"},
      {"/*! legal */\nexport {};", "/*! legal */\nexport {};\n"},
      {"f(/* nothing */);", "f(/* nothing */);\n"},
      {"if (a) {\n  b(); // why\n  // more\n}", "if (a) {\n\tb(); // why\n\t// more\n}\n"},
      {"x = `${a /* inside */}`;", "x = `${a /* inside */}`;\n"},
      {"function f() {\n  return ( // reason\n    a\n  );\n}",
       "function f() {\n\treturn (// reason\n\ta);\n}\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(print(c.source), c.printed) << c.source;
}

TEST(Printer, JsxKeepsTextAndCommentsInBraces) {
  // JSX attribute strings have no backslash escapes, so 'x"y' must keep its single quotes. Text
  // between tags is content: the entity stays undecoded and the two-space indentation does not
  // become a tab.
  const Case cases[] = {
      {"x = <a b='x\"y' c={1}>text &amp; {/* note */}</a>;",
       "x = <a b='x\"y' c={1}>text &amp; {/* note */}</a>;\n"},
      {"x = <>\n  <b.c d:e=\"f\" {...g} />\n</>;", "x = <>\n  <b.c d:e=\"f\" {...g} />\n</>;\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(print(c.source, module_type(false, true)), c.printed) << c.source;
}

TEST(Printer, CommentsOfARemovedJsxChildStayInBraces) {
  std::string_view source = "x = <a><b>{/* note */}</b>text</a>;";
  util::Arena arena;
  ParseResult parsed = parse(source, module_type(false, true), arena);
  ASSERT_TRUE(parsed.errors.empty());
  auto* statement = parsed.program->body[0]->as<ExpressionStatement>();
  auto* element = statement->expression->as<AssignmentExpression>()->right->as<JSXElement>();
  // Child 0 is the whole b element and child 1 is the text. The comment that was inside b still
  // needs braces, since without them it would read as JSX text.
  element->children.erase(0);
  EXPECT_EQ(print_program(*parsed.program, source, {}).code, "x = <a>{/* note */}text</a>;\n");
}

TEST(Printer, TypeScriptKeepsTypes) {
  // Without its parentheses, (A | B)[] would make only B an array. The comma after T goes from the
  // function type but stays on the arrow function, where a plain type parameter could be read as a
  // JSX tag in a TSX file.
  const Case cases[] = {
      {"let x: (A | B)[] = [];", "let x: (A | B)[] = [];\n"},
      {"type F = <T,>(a: T) => keyof T;", "type F = <T>(a: T) => keyof T;\n"},
      {"const id = <T,>(x: T) => x;", "const id = <T,>(x: T) => x;\n"},
      {"enum E { A = 1, B }", "enum E {\n\tA = 1,\n\tB\n}\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(print(c.source, module_type(true)), c.printed) << c.source;
}

// The program with an import made by a pass (no source position) put first, as the transform does.
PrintResult print_with_inserted_import(std::string_view source, const PrintOptions& options = {}) {
  util::Arena arena;
  ParseResult parsed = parse(source, module_type(), arena);
  EXPECT_TRUE(parsed.errors.empty()) << source;
  auto* literal = arena.make<StringLiteral>(NodeKind::StringLiteral, 0, 0);
  literal->value = "@vantlejs/client/generated-css/1f.css";
  auto* import = arena.make<ImportDeclaration>(NodeKind::ImportDeclaration, 0, 0);
  import->source = literal;
  // Index 0 puts the import ahead of the parsed statements, yet the tests expect the hashbang and
  // directives above it.
  parsed.program->body.insert(arena, 0, import);
  return print_program(*parsed.program, source, options);
}

TEST(Printer, InsertedImportPrintsAfterTheDirectives) {
  std::string_view source = "#!/usr/bin/env node\n'use strict';\nimport a from 'a';\n";
  PrintOptions options;
  options.source_map = true;
  options.source_name = "C:\\app\\a.js";
  PrintResult result = print_with_inserted_import(source, options);
  EXPECT_EQ(result.code,
            "#!/usr/bin/env node\n'use strict';\nimport \"@vantlejs/client/generated-css/1f.css\";\n"
            "import a from \"a\";\n");
  ASSERT_TRUE(result.source_map);
  // rfind at position 0 returns 0 only if the map starts with this text, so the mappings
  // themselves are not compared. The inserted import adds nothing to names, and sourcesContent is
  // the text from before the insertion.
  EXPECT_EQ(
      result.source_map->rfind("{\"version\":3,\"names\":[\"a\"],\"sources\":[\"C:\\\\app\\\\a.js\"],"
                               "\"sourcesContent\":[\"#!/usr/bin/env node\\n'use strict';\\nimport a from "
                               "'a';\\n\"],\"mappings\":\"",
                               0),
      0u)
      << *result.source_map;
}

TEST(Printer, CommentsOpeningTheFilePrintBeforeAnInsertedImport) {
  const char* import = "import \"@vantlejs/client/generated-css/1f.css\";\n";
  // Opening comments, including those after a directive, go above the import, while the comment
  // after the first statement stays below it. The blank line following the licence is not kept.
  // Without statements the import comes last.
  const Case cases[] = {
      {"/*! licence */\n\nlet a;\n// after\nb;\n", "/*! licence */\n<import>let a;\n// after\nb;\n"},
      {"// @ts-nocheck\n/** @jsxImportSource x */ import a from 'a';\n",
       "// @ts-nocheck\n/** @jsxImportSource x */\n<import>import a from \"a\";\n"},
      {"#!/usr/bin/env node\n'use client'; // why\n/* eslint-disable */\na;\n",
       "#!/usr/bin/env node\n'use client'; // why\n/* eslint-disable */\n<import>a;\n"},
      {"'use client';\n", "'use client';\n<import>"},
      {"", "<import>"},
      {"// only\n/* comments */\n", "// only\n/* comments */\n<import>"},
  };
  for (const Case& c : cases) {
    std::string expected = c.printed;
    // 8 is the length of the placeholder. A row without it would make find return npos and replace
    // throw std::out_of_range.
    expected.replace(expected.find("<import>"), 8, import);
    EXPECT_EQ(print_with_inserted_import(c.source).code, expected) << c.source;
  }
}

}  // namespace
}  // namespace vantle::js

namespace vantle::js {
namespace {

std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Works like print but switches the source map on and returns the whole result, so callers can
// also check the map and too_deep.
PrintResult print_result(const std::string& source, SourceType type) {
  util::Arena arena;
  ParseResult parsed = parse(source, type, arena);
  EXPECT_TRUE(parsed.errors.empty());
  PrintOptions options;
  options.source_map = true;
  return print_program(*parsed.program, source, options);
}

TEST(Printer, LongChainsPrintAndTooDeepNestingIsReported) {
  // Chains the parser builds without a nesting limit print without recursing along them.
  std::string sum = "x = a" + repeat(" + a", 100000) + ";";
  EXPECT_EQ(print_result(sum, module_type()).code, sum + "\n");
  // Each repeat adds a member, a call and an index, which makes 150000 links in one chain.
  std::string access = "x = a" + repeat(".b(c)[d]", 50000) + ";";
  EXPECT_EQ(print_result(access, module_type()).code, access + "\n");
  // Other unlimited nesting ends in a result that says so, not in a stack overflow.
  const std::string too_deep[] = {
      "x = a" + repeat(" as T", 100000) + ";",        "x = a" + repeat(" satisfies T", 100000) + ";",
      "let x: A" + repeat("[]", 100000) + ";",        "let x: A" + repeat("['a']", 100000) + ";",
      "let x: typeof a" + repeat(".b", 100000) + ";",
  };
  for (const std::string& source : too_deep) {
    PrintResult deep = print_result(source, module_type(true));
    EXPECT_TRUE(deep.too_deep) << source.substr(0, 20);
    // Going too deep must leave no partial text and no map, so a caller cannot take half a program
    // for a whole one.
    EXPECT_TRUE(deep.code.empty()) << source.substr(0, 20);
    EXPECT_FALSE(deep.source_map) << source.substr(0, 20);
  }
}

}  // namespace
}  // namespace vantle::js
