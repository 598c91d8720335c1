// Resolution of references to their bindings. Each case names places by occurrence ("x#2" is the second
// whole-word `x`) and states where the reference there resolves: "x#2 -> x#1" (to the binding declared at
// x#1), "x#2 -> none" (a global or undeclared name), or "x#2 -> -" (not a reference at all).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test/cpp/js/scope_test_support.h"

namespace vantle::js {
namespace {

using testing::parse_snippet;
using testing::place;

// One row of the tables below. The file name reaches the parser along with the source, so the same
// text under another extension may parse differently. All expectations of a row are checked
// against a single analysis.
struct Case {
  const char* name;
  const char* file;  // decides TypeScript and JSX
  const char* source;
  std::vector<std::string> expectations;
};

// Parses and analyses the source once, then tests each expectation. An ASSERT that fails returns
// from this function, so the later expectations of the same row are not tried, whereas a failed
// EXPECT lets the loop go on. The traces add the row and the expectation to the message.
void check(const Case& c) {
  SCOPED_TRACE(c.name);
  testing::Parsed parsed = parse_snippet(c.source, c.file);
  ASSERT_NE(parsed.program, nullptr);
  ScopeAnalysis scope(*parsed.program);
  for (const std::string& expectation : c.expectations) {
    SCOPED_TRACE(expectation);
    // The separator is four characters with its spaces. For "x#3 -> x#2" it is found at 3, so the
    // place is "x#3" and the target starts at 7, giving "x#2". A row written without the spaces
    // fails here.
    std::size_t arrow = expectation.find(" -> ");
    ASSERT_NE(arrow, std::string::npos);
    SourceOffset at = place(c.source, expectation.substr(0, arrow));
    std::string target = expectation.substr(arrow + 4);
    // References are matched by start offset. This works because place searches the same text that
    // was parsed.
    const Reference* found = nullptr;
    for (const Reference& ref : scope.references())
      if (ref.node->start == at) found = &ref;
    // This case comes first because a missing reference is the success here, while both other
    // forms need one. An undeclared name is different: it does have a reference, but one without a
    // symbol.
    if (target == "-") {
      EXPECT_EQ(found, nullptr) << "unexpected reference";
      continue;
    }
    ASSERT_NE(found, nullptr) << "no reference there";
    if (target == "none") {
      // The streamed text is evaluated only if the check fails, and then the symbol is a real one.
      // Looking it up outside the message would use kNoSymbol as an index whenever the check
      // passes.
      EXPECT_EQ(found->symbol, kNoSymbol)
          << "resolved to the binding at " << scope.symbol(found->symbol).declaration;
    } else {
      ASSERT_NE(found->symbol, kNoSymbol) << "unresolved";
      // Offsets are compared, not names, since shadowing gives several bindings one name. If
      // declarations share a binding, the target must be the place it records, as with overloads,
      // where o#3 goes to o#1 and not to o#2.
      EXPECT_EQ(scope.symbol(found->symbol).declaration, place(c.source, target));
    }
  }
}

class Resolution : public ::testing::TestWithParam<Case> {};

// Runs once for each row of each instantiated table. GoogleTest numbers the runs by position, so
// inserting a row shifts the numbers of those after it; the name in the trace is the steadier way
// to find a row.
TEST_P(Resolution, ResolvesAsTheLanguageDoes) {
  check(GetParam());
}

// Hoisting makes a use point forward: in "var hoists to the function", x#1 comes before the
// declaration x#2 and still resolves to it, while x#4 outside f finds nothing. The same holds for
// let within its block, where the early use would throw at run time but is bound all the same.
// Parameter defaults see the parameters and the outer scope but not the body: in that row x#2 goes
// to the outer x#1, and x#4 in the body goes to x#3.
const Case kJavaScript[] = {
    {"shadowing", "a.js", "let x = 1; function f() { let x = 2; x; } x;", {"x#3 -> x#2", "x#4 -> x#1"}},
    {"shadowing by a parameter", "a.js", "const a = 1; const g = (a) => a; a;", {"a#3 -> a#2", "a#4 -> a#1"}},
    {"var hoists to the function",
     "a.js",
     "function f() { x; { var x; } x; } x;",
     {"x#1 -> x#2", "x#3 -> x#2", "x#4 -> none"}},
    {"function declarations hoist", "a.js", "f(); function f() {}", {"f#1 -> f#2"}},
    {"references before a let resolve to it", "a.js", "{ x; let x = 1; } x;", {"x#1 -> x#2", "x#3 -> none"}},
    {"block-scoped functions in modules",
     "a.js",
     "{ function g() {} g(); } g();",
     {"g#2 -> g#1", "g#3 -> none"}},
    {"function expression own name",
     "a.js",
     "const a = function b() { b; }; b;",
     {"b#2 -> b#1", "b#3 -> none"}},
    {"parameter shadows the own name", "a.js", "(function f(f) { f; });", {"f#3 -> f#2"}},
    {"class expression own name",
     "a.js",
     "const C = class D { m() { return D; } }; D;",
     {"D#2 -> D#1", "D#3 -> none"}},
    {"class declaration seen inside and outside",
     "a.js",
     "class K { m() { K; } } new K();",
     {"K#2 -> K#1", "K#3 -> K#1"}},
    {"catch parameter", "a.js", "try {} catch (e) { e; } e;", {"e#2 -> e#1", "e#3 -> none"}},
    {"catch pattern",
     "a.js",
     "try {} catch ({ message, stack: [s] }) { message; s; }",
     {"message#2 -> message#1", "s#2 -> s#1"}},
    {"defaults do not see the body",
     "a.js",
     "const x = 1; function f(a = x, b = a) { const x = 2; return x; }",
     {"x#2 -> x#1", "a#2 -> a#1", "x#4 -> x#3"}},
    {"a closure in a default does not see the body",
     "a.js",
     "function f(a = () => y) { var y; }",
     {"y#1 -> none"}},
    {"a lexical for head stays in the loop",
     "a.js",
     "for (const i = 0; i < 1;) { i; } i;",
     {"i#2 -> i#1", "i#3 -> i#1", "i#4 -> none"}},
    {"for-var hoists", "a.js", "for (var j in o) {} j;", {"j#2 -> j#1", "o#1 -> none"}},
    {"for-of with a pattern", "a.js", "for (const [k, v] of m) { k; v; }", {"k#2 -> k#1", "v#2 -> v#1"}},
    {"switch cases share a block",
     "a.js",
     "switch (q) { case 1: let w; default: w; } w;",
     {"q#1 -> none", "w#2 -> w#1", "w#3 -> none"}},
    {"using declarations are block scoped",
     "a.js",
     "{ using r = f(); r; } r; async function g() { await using s = h(); s; } s;",
     {"r#2 -> r#1", "r#3 -> none", "s#2 -> s#1", "s#3 -> none"}},
    {"patterns with defaults and rest",
     "a.js",
     "const { a = b, ...r } = o, [c, , ...d] = r; a; c; d;",
     {"b#1 -> none", "r#2 -> r#1", "a#2 -> a#1", "c#2 -> c#1", "d#2 -> d#1"}},
    {"assignment targets are references",
     "a.js",
     "let t; [t] = [1]; ({ t } = {}); t = 2;",
     {"t#2 -> t#1", "t#3 -> t#1", "t#4 -> t#1"}},
    {"shorthand properties", "a.js", "const p = 1; const o = { p };", {"p#2 -> p#1"}},
    {"property names and labels are not references",
     "a.js",
     "const o = { p: 1 }; o.p; l: for (;;) break l;",
     {"p#2 -> -", "l#1 -> -", "l#2 -> -", "o#2 -> o#1"}},
    {"imports",
     "a.js",
     "import d, { n as m } from 'x'; import * as ns from 'y'; d; m; ns; n;",
     {"d#2 -> d#1", "m#2 -> m#1", "ns#2 -> ns#1", "n#2 -> none"}},
    {"export specifiers",
     "a.js",
     "const a = 1; export { a, a as b }; export { c } from 'z'; export default a;",
     {"a#2 -> a#1", "a#3 -> a#1", "c#1 -> -", "a#4 -> a#1"}},
    {"arguments is not a binding", "a.js", "function f() { return arguments; }", {"arguments#1 -> none"}},
    {"static blocks hold their vars",
     "a.js",
     "class A { static { var s = 1; s; } } s;",
     {"s#2 -> s#1", "s#3 -> none"}},
};

// A JSX name is a reference only in some forms. Foo and _x are, but div and a-b name plain
// elements, and a closing tag such as Foo#3 does not count a second time. In a member name only
// the root can refer to a binding, so ui#2 resolves, Style does not count, and a root of this
// gives no reference.
const Case kJsx[] = {
    {"JSX names in reference form",
     "a.jsx",
     "import Foo from 'f'; const _x = 1; <Foo><_x/><div/><a-b/></Foo>;",
     {"Foo#2 -> Foo#1", "_x#2 -> _x#1", "div#1 -> -", "Foo#3 -> -"}},
    {"the root of a JSX member name",
     "a.jsx",
     "import * as ui from 'u'; <ui.Style/>; <this.x/>;",
     {"ui#2 -> ui#1", "Style#1 -> -", "this#1 -> -"}},
    {"a local Style shadows the import",
     "a.jsx",
     "import { Style } from 'c'; function A() { const Style = 1; return <Style/>; } function B() { return "
     "<Style/>; }",
     {"Style#3 -> Style#2", "Style#4 -> Style#1"}},
    {"an aliased import",
     "a.jsx",
     "import { Style as S } from 'c'; <S/>; <Style/>;",
     {"S#2 -> S#1", "Style#2 -> none"}},
    {"expressions inside JSX",
     "a.jsx",
     "const v = 1; <a b={v} {...v}>{v}</a>;",
     {"v#2 -> v#1", "v#3 -> v#1", "v#4 -> v#1"}},
};

const Case kTypeScript[] = {
    {"typeof in a type is a value reference",
     "a.ts",
     "const x = 1; type T = typeof x; let y: typeof x.y;",
     {"x#2 -> x#1", "x#3 -> x#1"}},
    {"typeof never sees a type", "a.ts", "type t = 1; let v: typeof t;", {"t#2 -> none"}},
    {"value references skip types",
     "a.ts",
     "interface I {} type T = 1; I; T;",
     {"I#2 -> none", "T#2 -> none"}},
    {"type references skip values",
     "a.ts",
     "const v = 1; let t: v; class C {} let c: C;",
     {"v#2 -> none", "C#2 -> C#1"}},
    {"a type and a value of one name",
     "a.ts",
     "interface P {} declare const P: number; P; let p: P;",
     {"P#3 -> P#1", "P#4 -> P#1"}},
    {"type-only imports are types",
     "a.ts",
     "import type { A } from 'a'; import { type B, C } from 'b'; A; B; C; let x: A;",
     {"A#2 -> none", "B#2 -> none", "C#2 -> C#1", "A#3 -> A#1"}},
    {"typeof sees a type-only import",
     "a.ts",
     "import type { A } from 'a'; let x: typeof A;",
     {"A#2 -> A#1"}},
    {"type-only imports used in JSX",
     "a.tsx",
     "import type { Foo } from 'f'; import { type Bar } from 'b'; <Foo/>; <Bar/>;",
     {"Foo#2 -> none", "Bar#2 -> none"}},
    {"type parameters",
     "a.ts",
     "function f<T>(x: T): T { return x; } type Box<U> = { v: U }; let b: T;",
     {"T#2 -> T#1", "T#3 -> T#1", "U#2 -> U#1", "T#4 -> none"}},
    {"class type parameters",
     "a.ts",
     "class G<T> implements H<T> { m(): T { return null!; } }",
     {"T#2 -> T#1", "T#3 -> T#1", "H#1 -> none"}},
    {"interface type parameters and heritage",
     "a.ts",
     "interface J {} interface I<T> extends J { a: T }",
     {"J#2 -> J#1", "T#2 -> T#1"}},
    {"infer is visible in the true branch only",
     "a.ts",
     "type E<X> = X extends Array<infer U> ? U : U;",
     {"U#2 -> U#1", "U#3 -> none"}},
    {"mapped type keys", "a.ts", "type M<K> = { [P in keyof K]: P };", {"K#2 -> K#1", "P#2 -> P#1"}},
    {"function type parameters",
     "a.ts",
     "type F = (a: number) => typeof a; let g: <T>(x: T) => T;",
     {"a#2 -> a#1", "T#2 -> T#1", "T#3 -> T#1"}},
    {"enums", "a.ts", "enum E { A = 1, B = A } E.A; let e: E;", {"A#2 -> A#1", "E#2 -> E#1", "E#3 -> E#1"}},
    {"instantiated namespaces are values",
     "a.ts",
     "namespace N { export const x = 1; x; } N.x; let t: N.T;",
     {"x#2 -> x#1", "N#2 -> N#1", "N#3 -> N#1"}},
    {"type-only namespaces are not values",
     "a.ts",
     "namespace M { export type T = 1; } M; let t: M.T;",
     {"M#2 -> none", "M#3 -> M#1"}},
    {"nested namespaces", "a.ts", "namespace A.B { export const c = 1; } A.B.c;", {"A#2 -> A#1"}},
    {"declare forms",
     "a.ts",
     "declare const d: number; declare function g(): void; declare class K {} d; g(); new K();",
     {"d#2 -> d#1", "g#2 -> g#1", "K#2 -> K#1"}},
    {"overloads share one binding",
     "a.ts",
     "function o(a: string): void; function o(a: any) {} o(1);",
     {"o#3 -> o#1"}},
    {"import equals",
     "a.ts",
     "import fs = require('fs'); namespace Q { export const z = 1 } import z = Q.z; fs; z;",
     {"fs#3 -> fs#1", "Q#2 -> Q#1", "z#4 -> z#2"}},
    {"type predicates name a parameter",
     "a.ts",
     "function isS(v: unknown): v is string { return true; }",
     {"v#2 -> v#1"}},
    {"parameter properties", "a.ts", "class P { constructor(private q: number) { q; } }", {"q#2 -> q#1"}},
    {"export default and export = of types", "a.ts", "interface I {} export default I;", {"I#2 -> I#1"}},
};

// A table is run only through a line like these, so a new table needs its own, with a prefix not
// yet used for Resolution.
INSTANTIATE_TEST_SUITE_P(JavaScript, Resolution, ::testing::ValuesIn(kJavaScript));
INSTANTIATE_TEST_SUITE_P(Jsx, Resolution, ::testing::ValuesIn(kJsx));
INSTANTIATE_TEST_SUITE_P(TypeScript, Resolution, ::testing::ValuesIn(kTypeScript));

}  // namespace
}  // namespace vantle::js
