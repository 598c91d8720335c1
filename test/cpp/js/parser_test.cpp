// The parser's resolution of ambiguities, the AST fields other passes rely on, and bad input.
#include "lib/js/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantle::js {
namespace {

// The flags are, in order, TypeScript, one that stays false in these tests, JSX and module. A
// script differs from this only in the last.
SourceType js() {
  return SourceType{false, false, false, true};
}
SourceType jsx() {
  return SourceType{false, false, true, true};
}
SourceType ts() {
  return SourceType{true, false, false, true};
}
SourceType tsx() {
  return SourceType{true, false, true, true};
}
SourceType script() {
  return SourceType{false, false, false, false};
}

// Keeps the arena next to the result that points into it, so the nodes live as long as the test
// holds this object. The arena must stay declared before the result: members are initialised in
// declaration order, and the parse that fills the result already allocates from the arena.
struct Parsed {
  util::Arena arena;
  ParseResult result;
  Parsed(std::string_view source, SourceType type) : result(parse(source, type, arena)) {}
  bool ok() const { return result.errors.empty(); }
  // Counts body statements only. Directives are kept in a list of their own, so after `'use
  // strict'; x` index 0 is `x`.
  Node* statement(std::uint32_t i) { return result.program->body[i]; }
  // For use only where the statement is known to be an expression statement.
  Node* expression(std::uint32_t i) { return statement(i)->as<ExpressionStatement>()->expression; }
};

// Any letter without a case of its own, 'm' included, gives a plain JavaScript module.
SourceType type_named(char c) {
  switch (c) {
    case 'j':
      return jsx();
    case 't':
      return ts();
    case 'x':
      return tsx();
    case 's':
      return script();
    default:
      return js();
  }
}

TEST(ParserTest, AcceptsAndRejects) {
  // {source, source type ('m' module, 's' script, 'j' .jsx, 't' .ts, 'x' .tsx), valid}
  const struct {
    // The length is taken up to the first NUL, so a source that contains one cannot be written in
    // this table.
    const char* source;
    char type;
    // False also covers sources that fit the grammar but break an early rule, such as `let a; let
    // a;` or `export { missing }`.
    bool valid;
  } cases[] = {
      {"let\n[a] = b", 'm', true},
      // Block comments: where they end, and whether they hold a line break (automatic semicolons).
      {"a /*\n*/ b", 'm', true},
      {"a /* */ b", 'm', false},
      {"a /**/ b", 'm', false},
      {"a /*\xE2\x80\xA8*/ b", 'm', true},
      {"a /* a comment longer than a word, *** with ** stars and / slashes */ b", 'm', false},
      {"a /* a comment longer than a word, *** with ** stars and / slashes \r */ b", 'm', true},
      {"a /*/ b */ c", 'm', false},
      {"a /*/", 'm', false},
      // Blanks and line breaks between tokens (automatic semicolons).
      {"a\t\t\tb", 'm', false},
      {"a  \t \t  b", 'm', false},
      {"a \t\v\f b", 'm', false},
      {"a\t\t\n\t\tb", 'm', true},
      {"a  \n  b", 'm', true},
      {"a\t\r\tb", 'm', true},
      // `=>` after a name, past blanks and comments but not past a line break.
      {"x = a \t => b", 'm', true},
      {"x = a /* c */ => b", 'm', true},
      {"x = a\n=> b", 'm', false},
      {"x = a // c\n=> b", 'm', false},
      {"x = a /* \n */ => b", 'm', false},
      {"f(a => b, c)", 'm', true},
      {"x = a\xC2\xA0=> b", 'm', true},
      {"x = a\v=> b", 'm', true},
      {"x = a <!-- c\n=> b", 's', false},
      // Line comments end at any line terminator.
      {"a // a comment longer than a word\xE2\x80\xA9 b c", 'm', false},
      {"a // a comment longer than a word \xE2\x80\xA7 b c", 'm', true},
      // Strings longer than a vector step.
      {"x = 'a string literal longer than sixteen bytes'", 'm', true},
      {"x = 'a string literal longer than sixteen bytes\n'", 'm', false},
      {"x = \"a string literal with an escaped \\\" quote\"", 'm', true},
      {"x = 'a string literal that runs to the end of the file", 'm', false},
      // Keywords, near misses and keywords at the end of the source.
      {"var continue", 'm', false},
      {"var continuE", 'm', true},
      {"var debugge", 'm', true},
      {"var debuggers", 'm', true},
      {"var null", 'm', false},
      {"var nul", 'm', true},
      {"a instanceof b", 'm', true},
      {"a instanceofx b", 'm', false},
      {"var interface", 'm', false},
      {"var implements", 's', true},
      {"var implementz", 'm', true},
      {"var instanceOf", 'm', true},
      {"var constructor; var satisfies", 'm', true},
      {"var interface", 's', true},
      {"if (a) let\n[x] = y", 's', false},
      {"String.raw`\\u{`", 'm', true},
      {"`\\u{`", 'm', false},
      {"`\\08`", 'm', false},
      {"var \\u0061 = 1", 'm', true},
      {"\\u0069f (x) {}", 'm', false},
      {"<div>a > b</div>", 'j', false},
      {"<div>a } b</div>", 'j', false},
      {"<a b='x\"y'/>", 'j', true},
      {"<div>{/* c */}</div>", 'j', true},
      {"-1 ** 2", 'm', false},
      {"(-1) ** 2", 'm', true},
      {"a ?? b || c", 'm', false},
      {"a ?? (b || c)", 'm', true},
      {"async\n(x) => x", 'm', false},
      {"x = async\n(y)", 'm', true},
      {"new a?.b()", 'm', false},
      {"(a) = 1; [(a)] = 3", 'm', true},
      {"((a)) => x", 'm', false},
      {"([a]) = 1", 'm', false},
      {"[(a = 1)] = 2", 'm', false},
      {"(a?.b) = 1", 'm', false},
      {"(a as any) = 1; (<any>a) = 2; (a!) = 3", 't', true},
      {"x = { __proto__: 1, __proto__: 2 }", 'm', false},
      {"({ __proto__: a, __proto__: b } = x)", 'm', true},
      {"<!-- x", 'm', false},
      {"<!-- x", 's', true},
      {"for (using of []) ;", 'm', true},
      {"async function f() { for (await using x of y); }", 'm', true},
      {"import defer from 'x'", 'm', true},
      {"import x from 'a'\nassert({})", 'm', true},
      {"@dec export class A {}", 'm', true},
      {"export @dec class B {}", 'm', true},
      {"f<T>(x); f<T>\n(x)", 't', true},
      {"a<b>.c", 't', false},
      {"f<<T>(x: T) => void>(y)", 't', true},
      {"let q: Array<Array<number>>= []", 't', true},
      {"<T,>() => {}; <T extends U>(a) => a; <const T,>() => {}", 'x', true},
      {"x\n!y", 't', true},
      {"type\nFoo = 1", 't', true},
      {"abstract\nclass A {}", 't', true},
      {"import { type as as } from 'w'; import type, { a } from 'x'", 't', true},
      {"class A { accessor\n x; static async\n*gen(){} }", 'm', true},
      {"a = b\n/c/g.exec(d)", 'm', true},
      {"if (x) /re/.test(y)", 'm', true},
      {"x = a\n?.5:1", 'm', true},
      {"{ break; }", 'm', false},
      {"l: while (1) { continue l; }", 'm', true},
      {"/a/gg", 'm', false},
      {"/(?<n>a)\\k<n>/u", 'm', true},
      {"/[z-a]/", 'm', false},
      {"with (a) {}", 'm', false},
      {"with (a) {}", 's', true},
      {"function f(a, a) { 'use strict' }", 's', false},
      {"declare function f(...arguments: any[]): void", 't', true},
      {"let x: A extends B ? C : D;", 't', true},
      {"function f(this: Window, a?: number): asserts a is number {}", 't', true},
      {"class C { constructor(private readonly x: number) {} }", 't', true},
      {"enum E { A = 1, B }; const enum F {}; declare global { interface W {} }", 't', true},
      {"import fs = require('fs'); export = fs;", 't', true},
      {"x = a ? (b) : c => d", 't', true},
      {"x = a ? (b) : c => d : e", 't', true},
      {"x = a ? (b): string => b : null", 't', true},
      {"export type * from 'x'; class A<in out T> {}", 't', true},
      {"let a; let a;", 'm', false},
      {"var a; { let a; }", 'm', true},
      {"export { missing }", 'm', false},
      {"export default 1; export default 2;", 'm', false},
      {"function f(a) { let a; }", 'm', false},
      {"try {} catch (e) { var e; }", 's', true},
      {"{ function f(){} function f(){} }", 's', true},
      {"{ function f(){} function f(){} }", 'm', false},
      {"while (1) l: function f(){}", 's', false},
      {"l: function f(){}", 's', true},
  };
  for (const auto& c : cases) {
    Parsed p(c.source, type_named(c.type));
    // The first message is read only when the parse failed, since the error list is empty
    // otherwise.
    EXPECT_EQ(p.ok(), c.valid) << c.source << (p.ok() ? "" : " -> " + p.result.errors[0].message);
  }
}

// Checks that a literal keeps two texts, the raw one as written with its quotes and the value with
// escapes interpreted.
TEST(ParserTest, StringValuesAndRawText) {
  Parsed p("'a\\n\\u{1F600}\\uD800' ; \"x\"", js());
  ASSERT_TRUE(p.ok());
  // The first string is a directive; its value has escapes interpreted and keeps the lone surrogate.
  ASSERT_EQ(p.result.program->directives.size(), 2u);
  auto* s = p.result.program->directives[0]->expression;
  EXPECT_EQ(s->raw, "'a\\n\\u{1F600}\\uD800'");
  // U+1F600 becomes the four bytes F0 9F 98 80. The lone surrogate D800 has no valid UTF-8 form
  // and is kept as the three bytes ED A0 80, so no information is lost.
  EXPECT_EQ(s->value, "a\n\xF0\x9F\x98\x80\xED\xA0\x80");
  // `with` is an error in strict code, so its acceptance shows that the string did not switch
  // strict mode on. This has to be a script, because a module is strict from the start.
  Parsed q("('use strict'); with (a) {}", script());
  EXPECT_TRUE(q.ok()) << "a parenthesised string is not a directive";
  EXPECT_TRUE(q.result.program->directives.empty());
}

// An invalid escape is allowed in a tagged template, which can still read the raw text, but is an
// error in an untagged one.
TEST(ParserTest, TemplateRawAndCooked) {
  Parsed p("x = `a\\x41${b}c\r\nd`; String.raw`\\u{`", js());
  ASSERT_TRUE(p.ok());
  auto* t = p.expression(0)->as<AssignmentExpression>()->right->as<TemplateLiteral>();
  // The substitution splits the text in two, so there is one more quasi than there are
  // expressions, even when a piece is empty.
  ASSERT_EQ(t->quasis.size(), 2u);
  EXPECT_EQ(t->quasis[0]->raw, "a\\x41");
  EXPECT_EQ(t->quasis[0]->cooked, "aA");
  // CR LF counts as a single LF in the raw text too, so the raw text is not always a plain slice
  // of the source.
  EXPECT_EQ(t->quasis[1]->raw, "c\nd");
  EXPECT_TRUE(t->quasis[1]->tail);
  EXPECT_EQ(t->expressions.size(), 1u);
  auto* tagged = p.expression(1)->as<TaggedTemplateExpression>();
  EXPECT_FALSE(tagged->quasi->quasis[0]->has_cooked);
  EXPECT_EQ(tagged->quasi->quasis[0]->raw, "\\u{");
}

TEST(ParserTest, TemplateQuasisAroundStops) {
  // `$` without `{`, escapes and CR after a long plain run, and an escaped backtick.
  struct Case {
    const char* source;
    std::vector<std::pair<std::string, std::string>> quasis;  // raw, cooked
  };
  // In the first row, the `$` before `a` and the one before the next `$` are plain text. Only the
  // third, followed by `{`, opens a substitution, which leaves `$a$` before it. In the second row
  // the three quasis are all empty: before, between and after the two expressions.
  const Case cases[] = {
      {"`$a$${b}$`", {{"$a$", "$a$"}, {"$", "$"}}},
      {"`${a}${b}`", {{"", ""}, {"", ""}, {"", ""}}},
      {"`a plain run of more than sixteen bytes \\u0041 and $ more`",
       {{"a plain run of more than sixteen bytes \\u0041 and $ more",
         "a plain run of more than sixteen bytes A and $ more"}}},
      {"`one line of plain text\r\nand the next, then ${x} a tail\\` with a backtick`",
       {{"one line of plain text\nand the next, then ", "one line of plain text\nand the next, then "},
        {" a tail\\` with a backtick", " a tail` with a backtick"}}},
  };
  for (const Case& c : cases) {
    Parsed p(c.source, js());
    ASSERT_TRUE(p.ok()) << c.source;
    auto* t = p.expression(0)->as<TemplateLiteral>();
    // Must stop the test on a mismatch, because the loop indexes the expected list by the number
    // of parsed quasis.
    ASSERT_EQ(t->quasis.size(), c.quasis.size()) << c.source;
    for (std::uint32_t i = 0; i < t->quasis.size(); ++i) {
      EXPECT_EQ(t->quasis[i]->raw, c.quasis[i].first) << c.source;
      EXPECT_EQ(t->quasis[i]->cooked, c.quasis[i].second) << c.source;
    }
  }
  // The blank between `$` and `{` makes both plain text, so the scan runs to the end of the source
  // without meeting a closing backtick.
  EXPECT_FALSE(Parsed("`a long template that never ends $ {", js()).ok());
}

// Offsets count from 0 and the end is exclusive, so end minus start is the length of the text.
TEST(ParserTest, SpansAndParentheses) {
  std::string source = "const a = (b + c) * d;";
  Parsed p(source, js());
  ASSERT_TRUE(p.ok());
  auto* decl = p.statement(0)->as<VariableDeclaration>();
  EXPECT_EQ(decl->start, 0u);
  // The semicolon belongs to the declaration, which therefore ends at 22, while the multiplication
  // ends at 21.
  EXPECT_EQ(decl->end, source.size());
  auto* mul = decl->declarations[0]->init->as<BinaryExpression>();
  // The parser keeps parentheses as nodes of their own. Code that looks for the addition has to
  // step through this node first.
  ASSERT_EQ(mul->left->kind, NodeKind::ParenthesizedExpression);
  EXPECT_EQ(source.substr(mul->left->start, mul->left->end - mul->left->start), "(b + c)");
  // The outer expression starts at the parenthesis, offset 10, and not at `b`, offset 11. Starting
  // it at the inner operand would cut the text to `b + c) * d`.
  EXPECT_EQ(source.substr(mul->start, mul->end - mul->start), "(b + c) * d");
}

// Values are compared as numbers and raw texts as written, since several spellings give one value.
TEST(ParserTest, NumbersKeepRawText) {
  Parsed p("1..toString(); 0x10; 1_000; 10n; .5e1; 123456789012345678; 42", js());
  ASSERT_TRUE(p.ok());
  auto* member = p.expression(0)->as<CallExpression>()->callee->as<MemberExpression>();
  // The first dot belongs to the number and the second is the member access, which is why the
  // source needs both.
  EXPECT_EQ(member->object->as<NumericLiteral>()->raw, "1.");
  EXPECT_EQ(p.expression(1)->as<NumericLiteral>()->value, 16);
  // The separator is dropped from the value, so `1_000` is 1000.
  EXPECT_EQ(p.expression(2)->as<NumericLiteral>()->value, 1000);
  EXPECT_EQ(p.expression(3)->as<BigIntLiteral>()->raw, "10n");
  // 0.5 times ten to the first power.
  EXPECT_EQ(p.expression(4)->as<NumericLiteral>()->value, 5);
  // This is above 2 to the 53rd, where doubles no longer hold every integer. The nearest one is
  // 123456789012345680, and the C++ literal rounds to it in the same way, so the comparison is
  // exact.
  EXPECT_EQ(p.expression(5)->as<NumericLiteral>()->value, 123456789012345678.0);
  EXPECT_EQ(p.expression(6)->as<NumericLiteral>()->value, 42);
  EXPECT_EQ(p.expression(6)->as<NumericLiteral>()->raw, "42");
}

// The three kinds of text outside the body each have a place of their own: the hashbang is not
// counted among the comments, and the directive is not counted among the statements.
TEST(ParserTest, ProgramKeepsHashbangDirectivesAndComments) {
  Parsed p("#!/usr/bin/env node\n'use strict';\n// one\nx; /* two */", js());
  ASSERT_TRUE(p.ok());
  // The line break that ends the hashbang is not part of it.
  EXPECT_EQ(p.result.program->hashbang, "#!/usr/bin/env node");
  EXPECT_EQ(p.result.program->directives.size(), 1u);
  EXPECT_EQ(p.result.program->body.size(), 1u);
  ASSERT_EQ(p.result.program->comments.size(), 2u);
  EXPECT_EQ(p.result.program->comments[0].kind, CommentKind::Line);
  // Comments are in source order, and one after the last token is kept as well.
  EXPECT_EQ(p.result.program->comments[1].kind, CommentKind::Block);
}

TEST(ParserTest, JsxChildrenAndAttributes) {
  std::string source = "x = <Style global>{`.a{}`}</Style>; y = <><a b=\"1\" {...c} /> t &amp;</>;";
  Parsed p(source, jsx());
  ASSERT_TRUE(p.ok());
  auto* element = p.expression(0)->as<AssignmentExpression>()->right->as<JSXElement>();
  EXPECT_EQ(element->opening_element->name->as<JSXIdentifier>()->name, "Style");
  auto* attribute = element->opening_element->attributes[0]->as<JSXAttribute>();
  // An attribute written without `=` has a null value, so code that reads values has to test for
  // it.
  EXPECT_EQ(attribute->value, nullptr);
  // The braces in `.a{}` are template text and must not close the expression container around it.
  // If they did, the rest would become further children.
  ASSERT_EQ(element->children.size(), 1u);
  auto* container = element->children[0]->as<JSXExpressionContainer>();
  EXPECT_EQ(container->expression->kind, NodeKind::TemplateLiteral);
  auto* fragment = p.expression(1)->as<AssignmentExpression>()->right->as<JSXFragment>();
  ASSERT_EQ(fragment->children.size(), 2u);
  // Raw text keeps the leading blank and leaves the entity as written.
  EXPECT_EQ(fragment->children[1]->as<JSXText>()->raw, " t &amp;");
  auto* a = fragment->children[0]->as<JSXElement>();
  EXPECT_TRUE(a->opening_element->self_closing);
  // The raw text of an attribute string includes its quotes.
  EXPECT_EQ(a->opening_element->attributes[0]->as<JSXAttribute>()->value->as<StringLiteral>()->raw, "\"1\"");
  EXPECT_EQ(a->opening_element->attributes[1]->kind, NodeKind::JSXSpreadAttribute);
}

// Each source can be read in two ways up to a certain token, and the node kind shows which reading
// won.
TEST(ParserTest, TypeScriptAmbiguities) {
  Parsed generic_call("f<T>(x)", ts());
  ASSERT_TRUE(generic_call.ok());
  EXPECT_NE(generic_call.expression(0)->as<CallExpression>()->type_arguments, nullptr);
  // After `>` comes a name on the same line, which cannot follow a list of type arguments, so both
  // signs are comparison operators and the result is `(a < b) > c`.
  Parsed comparison("a < b > c", ts());
  ASSERT_TRUE(comparison.ok());
  EXPECT_EQ(comparison.expression(0)->kind, NodeKind::BinaryExpression);
  // This form needs a source type without JSX, where `<T>` would open an element instead.
  Parsed assertion("<T>x", ts());
  ASSERT_TRUE(assertion.ok());
  EXPECT_EQ(assertion.expression(0)->kind, NodeKind::TSTypeAssertion);
  Parsed arrow("(a: number, b?) => a", ts());
  ASSERT_TRUE(arrow.ok());
  EXPECT_EQ(arrow.expression(0)->as<ArrowFunctionExpression>()->params.size(), 2u);
  // It looks like a parameter list until no `=>` follows the closing parenthesis.
  Parsed paren("(a, b)", ts());
  ASSERT_TRUE(paren.ok());
  EXPECT_EQ(paren.expression(0)->kind, NodeKind::ParenthesizedExpression);
  // The same tokens as in the comparison above, but the line break after `>` lets the statement
  // end there. `a<b>` is then complete and `c` is a statement of its own.
  Parsed instantiation("a<b>\nc", ts());
  ASSERT_TRUE(instantiation.ok());
  EXPECT_EQ(instantiation.expression(0)->kind, NodeKind::TSInstantiationExpression);
  EXPECT_EQ(instantiation.result.program->body.size(), 2u);
}

// `type` opening a specifier is either the type-only modifier or the name `type` itself.
TEST(ParserTest, TypeOnlySpecifiers) {
  struct Case {
    const char* source;
    bool type_only;
    const char* name;  // the local binding of an import, the exported name of an export
  };
  // In `{ type as as x }` the first word is the modifier, the first `as` is the imported name, the
  // second is the keyword and `x` is the local name. One word fewer, `{ type as as }`, is an
  // ordinary import of `type` under the name `as`, and `{ type as }` is a type-only import of
  // `as`.
  const Case cases[] = {
      {"import { type x } from 'm'", true, "x"},       {"import { type } from 'm'", false, "type"},
      {"import { type as x } from 'm'", false, "x"},   {"import { type as } from 'm'", true, "as"},
      {"import { type as as } from 'm'", false, "as"}, {"import { type as as x } from 'm'", true, "x"},
      {"export { type x } from 'm'", true, "x"},       {"export { type as } from 'm'", true, "as"},
      {"export { type as y } from 'm'", false, "y"},   {"export { type as as y } from 'm'", true, "y"},
      {"export { type as 'y' } from 'm'", false, "y"},
  };
  for (const Case& c : cases) {
    // Adds the source to each failure below, as the checks themselves do not print it.
    SCOPED_TRACE(c.source);
    Parsed parsed(c.source, ts());
    ASSERT_TRUE(parsed.ok());
    Node* statement = parsed.statement(0);
    if (statement->kind == NodeKind::ImportDeclaration) {
      auto* spec = statement->as<ImportDeclaration>()->specifiers[0]->as<ImportSpecifier>();
      EXPECT_EQ(spec->import_kind == ImportExportKind::Type, c.type_only);
      EXPECT_EQ(spec->local->name, c.name);
    } else {
      auto* spec = statement->as<ExportNamedDeclaration>()->specifiers[0]->as<ExportSpecifier>();
      EXPECT_EQ(spec->export_kind == ImportExportKind::Type, c.type_only);
      // An exported name may be written as a string, as in `type as 'y'`, so the node is either a
      // string literal or a name and its kind must be tested before its text is read.
      Node* exported = spec->exported;
      EXPECT_EQ(exported->kind == NodeKind::StringLiteral ? exported->as<StringLiteral>()->value
                                                          : exported->as<IdentifierName>()->name,
                c.name);
    }
  }
}

// A repeated `__proto__: value` is an error in an object literal but fine in a pattern, and the
// two look alike until `=`, `=>` or `of` is met after the closing brace. The error can therefore
// only be settled later, yet must carry the offset of the repeated key.
TEST(ParserTest, RepeatedProtoInAnObjectLiteral) {
  // {source, first error message ("" when valid), its offset}
  const struct {
    const char* source;
    std::string_view message;
    // The start of the second key: in the first row `({` takes 0 and 1, the first key 2 to 10, and
    // the quoted key opens at 16. Where a shorthand initializer is wrong as well, the earlier of
    // the two in the source comes first, hence 2 in the row that begins with `c = 3`.
    std::uint32_t offset;
  } cases[] = {
      {"({__proto__: 1, \"__proto__\": 2})", "Redefinition of __proto__ property", 16},
      {"x = {'__proto__': 1, __proto\\u005f_: 2}", "Redefinition of __proto__ property", 21},
      {"f({ a: {__proto__: 1, __proto__: 2} })", "Redefinition of __proto__ property", 22},
      {"async({__proto__: 1, __proto__: 2})", "Redefinition of __proto__ property", 21},
      {"({__proto__: 1, __proto__: 2, c = 3})", "Redefinition of __proto__ property", 16},
      {"({c = 3, __proto__: 1, __proto__: 2})", "Invalid shorthand property initializer", 2},
      // Shorthand, computed, method and accessor forms do not set the prototype.
      {"({__proto__: 1, __proto__, ['__proto__']: 2, __proto__() {}, get __proto__() {}})", "", 0},
      // As a pattern the properties are ordinary targets.
      {"({__proto__: a, __proto__: b} = x)", "", 0},
      {"[{__proto__: a, __proto__: b}] = x", "", 0},
      {"for ({__proto__: a, __proto__: b} of x);", "", 0},
      {"({__proto__: a, __proto__: b}) => 1; async ({__proto__: a, __proto__: b}) => 1", "", 0},
  };
  for (const auto& c : cases) {
    Parsed p(c.source, js());
    if (c.message.empty()) {
      // Streamed operands are evaluated only when the check fails, so the first error is not read
      // from an empty list.
      EXPECT_TRUE(p.ok()) << c.source << " -> " << p.result.errors[0].message;
      // A valid source has no error to compare with the rest of the loop.
      continue;
    }
    ASSERT_FALSE(p.ok()) << c.source;
    EXPECT_EQ(p.result.errors[0].message, c.message) << c.source;
    EXPECT_EQ(p.result.errors[0].offset, c.offset) << c.source;
  }
}

// The program is still there after an error, but holds nothing, so a caller must look at the
// errors to tell a failed parse from an empty source.
TEST(ParserTest, ErrorsGiveAnEmptyProgram) {
  Parsed p("let a = ;", js());
  ASSERT_FALSE(p.ok());
  // The offset of the `;` found where an initializer should start.
  EXPECT_EQ(p.result.errors[0].offset, 8u);
  EXPECT_TRUE(p.result.program->body.empty());
  EXPECT_TRUE(p.result.program->comments.empty());
}

// In scripts `-->` opens a comment at the start of a line or before the first token, and is an operator
// elsewhere; `<!--` opens one anywhere.
TEST(ParserTest, HtmlCommentsInScripts) {
  struct Case {
    const char* source;
    std::uint32_t statements;
    std::uint32_t comments;
  };
  const Case cases[] = {
      {"-->x\n1", 1, 1}, {"#!x\n-->y\n1", 1, 1}, {"/**/-->x\n1", 1, 2}, {"a\n-->b\n", 1, 1},
      {"a -->b", 1, 0},  {"a /**/-->b", 1, 1},   {"a <!--b\nc", 2, 1},
  };
  for (const Case& c : cases) {
    Parsed p(c.source, script());
    ASSERT_TRUE(p.ok()) << c.source << " -> " << p.result.errors[0].message;
    EXPECT_EQ(p.result.program->body.size(), c.statements) << c.source;
    EXPECT_EQ(p.result.program->comments.size(), c.comments) << c.source;
  }
  // Modules have no such comments, so the arrow is an operator without an operand.
  EXPECT_FALSE(Parsed("-->x", js()).ok());
}

// A token that fails to scan while the parser only looks ahead (arrow heads, `async x`, `let`) is still the
// first error, with its own offset: the look-ahead does not rewind past it.
TEST(ParserTest, ErrorsMetWhileLookingAhead) {
  struct Case {
    const char* source;
    char type;
    const char* message;
    // Where the failing token starts, not where the source ran out: in `(x) "abc` the quote is at
    // 4 and the end at 8.
    std::uint32_t offset;
  };
  const Case cases[] = {
      {"(x) \"abc", 'm', "Unterminated string", 4},
      {"async x \"abc", 'm', "Unterminated string", 8},
      {"let \"abc", 's', "Unterminated string", 4},
      {"f(a, (b, c) => 1, (d) \"", 'm', "Unterminated string", 22},
      {"x = (y, z) \\u00", 'm', "Invalid Unicode escape", 11},
      {"a ? (b) : \"c", 't', "Unterminated string", 10},
      {"type T = (a) => `", 't', "Unterminated template", 16},
  };
  for (const Case& c : cases) {
    Parsed p(c.source, type_named(c.type));
    // The lines below read the first error, so the test has to stop here when there is none.
    ASSERT_FALSE(p.ok()) << c.source;
    EXPECT_EQ(p.result.errors[0].message, c.message) << c.source;
    EXPECT_EQ(p.result.errors[0].offset, c.offset) << c.source;
  }
}

// The long inputs are invalid at any depth, as their brackets or tags are never closed or their
// operators have no valid operand. Their length adds a demand on the parser: it must return an
// error instead of using up the stack with one nested call after another.
TEST(ParserTest, BadInputIsAnError) {
  // These are strings with a length rather than C strings, so that one of them can contain a NUL.
  // Given without its length 3, that one would end at the NUL and leave the valid program `a`.
  const std::string inputs[] = {
      std::string(100000, '('),
      std::string(100000, '['),
      std::string(50000, '{'),
      "x = " + std::string(100000, '-') + "1",
      [] {
        std::string s = "x = ";
        for (int i = 0; i < 30000; ++i) s += "<a>";
        return s;
      }(),
      "a || )",
      "a ?? ]",
      "a \xff b",
      std::string("a\0b", 3),
      "\xe2\x82",
  };
  for (const std::string& input : inputs) {
    Parsed p(input, jsx());
    // Only the first bytes are printed, since an input can be 100000 bytes long.
    EXPECT_FALSE(p.ok()) << input.substr(0, 20);
  }
  // Needs TypeScript: in the source type used above, the annotation would already fail at the
  // colon and the nested types would not be reached.
  Parsed nested_types(std::string("let x: ") + std::string(100000, '['), ts());
  EXPECT_FALSE(nested_types.ok());
}

// Every prefix of a program that touches most of the grammar ends in an error or a program, never a crash
// (the error paths meet half-built nodes).
TEST(ParserTest, EveryTruncationIsHandled) {
  // The text starts right after the opening parenthesis because a hashbang counts only at offset
  // 0. It must not contain a closing parenthesis followed by a double quote, which would end the
  // raw literal early.
  const std::string source = R"(#!/bin/x
'use strict';
import D, { a as b, type T } from "m" with { type: "json" };
export default class C<T extends U = V> extends B<T> implements I {
  @dec() static #p?: number = 1; accessor q; declare r: string;
  constructor(private readonly x: number) { super(); }
  async *m<K>(this: C, [a, ...b]: K[] = [], { c = 1, ...d } = {}): AsyncGenerator<K> {
    for await (const e of f) yield* e;
    label: for (let i = 0; i < 10; i++) { if (i) continue label; else break; }
    try { throw new Error(`a${b}c`); } catch ({ message }) { } finally { }
    switch (x) { case 1: return x ?? y; default: }
    return (a as any)!.b?.[c]?.(d) satisfies E, <div a="1" {...b}>{c}<e.f /></div>;
  }
  static { let z = /re[g]/giu.test(x) ? a => a : async (b) => { await b; }; }
}
type M<T> = { readonly [K in keyof T as `k${K & string}`]-?: T[K] extends infer R ? R : never };
declare module "x" { export function f(...args: any[]): void; }
enum E { A = 1, B = A << 2 }
namespace N.O { export const v = 1; }
)";
  // Runs from the empty text up to and including the full one.
  for (std::size_t n = 0; n <= source.size(); ++n) {
    util::Arena arena;
    // Slicing a view makes no copy, and the source outlives each result.
    ParseResult result = parse(std::string_view(source).substr(0, n), tsx(), arena);
    ASSERT_NE(result.program, nullptr);
    // Some prefixes are valid programs, the empty one for example, so the body has to be empty
    // only when there are errors.
    if (!result.errors.empty()) {
      EXPECT_TRUE(result.program->body.empty());
    }
  }
  // The full text has to be valid for the loop to mean much: an error in the middle would stop
  // each longer prefix at the same place and leave the grammar after it untested.
  Parsed whole(source, tsx());
  EXPECT_TRUE(whole.ok()) << whole.result.errors[0].message << " at " << whole.result.errors[0].offset;
}

}  // namespace
}  // namespace vantle::js
