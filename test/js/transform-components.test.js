'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { transform, cssTexts, generatedName } = require('./support/transform.js');

const imports = 'import { Style } from "@vantlejs/client";\n';

test('declarations that make a name a component for its vantle property', () => {
  const cases = [
    ['const A = () => null;', true],
    ['const A = function () { return null; };', true],
    ['function A() { return null; }', true],
    ['export default function A() { return null; }', true],
    ['class A {}', true],
    ['export class A {}', true],
    ['const A = function B() { return null; };', true],
    ['const B = function A() { return null; };', false],
    ['const A = memo(forwardRef((props, ref) => null));', true],
    ['const A = class {};', false],
    ['const A = (() => null);', false],
    ['const A = (() => null) as any;', false],
    ['let A; A = () => null;', false],
    ['const { A } = { A: () => null };', false],
    ['const A = memo(Other);', false],
    ['function A();', false],
    ['function A(x: string): null;\nfunction A(x: any) { return null; }', true],
  ];
  for (const [declaration, registered] of cases) {
    const code = `${declaration}\nA.vantle = \`.a { color: red; }\`;\n`;
    const path = /\bas\b|\(\);|: /.test(declaration) ? 'a.ts' : 'a.jsx';
    assert.equal(transform(code, { path }) !== null, registered, declaration);
  }
});

test('a call-wrapped component is keyed by the inner function, like its body', () => {
  const code = `${imports}const A = memo(forwardRef((props, ref) => <div className="a" />));
A.vantle = \`.a { color: red; }\`;
`;
  const { code: printed, css } = transform(code);
  assert.ok(printed.includes(`className="${generatedName(css, 'a')}"`));
});

test('two function components each get their own CSS and their Style elements removed', () => {
  const code = `${imports}function A() { return <div className="x"><Style>{\`.x { color: red; }\`}</Style></div>; }
function B() { return <div className="x"><Style>{\`.x { color: blue; }\`}</Style></div>; }
`;
  const { code: printed, css } = transform(code);
  assert.ok(!printed.includes('<Style'));
  const names = [...css.matchAll(/\.([\w-]+_x)\b/g)].map((m) => m[1]);
  assert.equal(new Set(names).size, 2);
  for (const name of names) assert.ok(printed.includes(`className="${name}"`));
});

test('the last method of a class holding Style elements decides its CSS; all members share its map', () => {
  const code = `${imports}class Card {
  header() { return <h1 className="t"><Style>{\`.t { color: red; }\`}</Style></h1>; }
  render() { return <div className="b"><Style>{\`.b { color: blue; }\`}</Style></div>; }
  footer = () => <p className="b t" />;
}
`;
  const { texts, result } = cssTexts(code);
  assert.deepEqual(texts, ['.b { color: blue; }']);
  const b = generatedName(result.css, 'b');
  assert.ok(!result.code.includes('<Style'));
  assert.ok(result.code.includes(`className="${b} t"`));
  assert.ok(result.code.includes(`className="${b}"`));
});

test('a nested arrow in a method replaces the class list with its own Style CSS', () => {
  const code = `${imports}class Card {
  render() {
    const inner = () => <i><Style>{\`.nested{}\`}</Style></i>;
    return <div><Style>{\`.direct{}\`}</Style></div>;
  }
}
`;
  assert.deepEqual(cssTexts(code).texts, ['.nested{}']);
});

test('after a class nested in a method, later members use their own keys', () => {
  const code = `${imports}class Outer {
  first() { const Inner = class { m() { return null; } }; return <div className="a"><Style>{\`.a { color: red; }\`}</Style></div>; }
  second() { return <div className="a" />; }
}
`;
  const { code: printed, css } = transform(code);
  const a = generatedName(css, 'a');
  assert.ok(printed.includes(`className="${a}"`));
  assert.ok(printed.includes('className="a"'), 'the later member is outside the class map');
});

test('a function nested in a component is rewritten first with the outer map', () => {
  const code = `${imports}function Outer() {
  function Inner() { return <span className="o i"><Style>{\`.i { color: red; }\`}</Style></span>; }
  return <div className="o"><Style>{\`.o { color: blue; }\`}</Style><Inner /></div>;
}
`;
  const { code: printed, css } = transform(code);
  const [outerO] = [...css.matchAll(/\.([\w-]+_o)\b/g)].map((m) => m[1]);
  assert.ok(printed.includes(`className="${outerO}"`));
  // The inner span's "o" took the outer name; its "i" the name of one of the two groups holding ".i".
  assert.match(printed, new RegExp(`className="${outerO} [\\w-]+_i"`));
});

test('aliases: a declared name is followed, a global is not, destructuring records nothing', () => {
  const code = `import { cn } from "@vantlejs/client";
const base = "btn";
const alias = base;
const fromGlobal = window;
const { picked } = { picked: "btn" };
const B = () => <div className={cn(alias)} />;
B.vantle = \`.btn { color: red; }\`;
`;
  const { code: printed, css } = transform(code);
  assert.ok(printed.includes(`const base = "${generatedName(css, 'btn')}"`));
  assert.ok(printed.includes('const alias = base'));
});
