'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { transform, transformCode, sharedOutDir, drainLogs } = require('./support/transform.js');

const imports = 'import { Style, cn } from "@vantlejs/client";\n';

test('a 10 MB component file', () => {
  const text = 'x'.repeat(1000);
  const filler = Array.from({ length: 10 * 1030 }, (_, i) => `const data${i} = ["${text}"];\n`).join('');
  const code = imports + filler +
    'export function A() { return <div className="a"><Style>{`.a { color: red; }`}</Style></div>; }\n';
  assert.ok(code.length > 10 * 1024 * 1024);
  const result = transform(code);
  assert.ok(!result.code.includes('<Style'));
});

test('10,000 components in one file', () => {
  let code = imports;
  for (let i = 0; i < 10000; i++) {
    code += `export function C${i}() { const cls = "c${i}"; return <div className={cn(cls)}><Style>{\`.c${i} { color: red; }\`}</Style></div>; }\n`;
    code += `C${i}.globalVantle = ".g${i} { color: blue; }";\n`;
  }
  const result = transform(code);
  assert.ok(!result.code.includes('<Style'));
  assert.ok(!result.code.includes('globalVantle'));
  assert.ok(!/const cls = "c\d+"/.test(result.code), 'every variable was rewritten');
  assert.equal(result.css.match(/color: blue/g).length, 10000);
});

test('100,000 class names in one attribute', () => {
  const names = Array.from({ length: 100000 }, (_, i) => (i % 2 ? 'a' : `n${i}`)).join(' ');
  const code = `${imports}function A() { return <div className="${names}"><Style>{\`.a { color: red; }\`}</Style></div>; }\n`;
  const result = transform(code);
  const generated = /\.([\w-]+_a)\b/.exec(result.css)[1];
  const attribute = /className="([^"]*)"/.exec(result.code)[1].split(' ');
  assert.equal(attribute.length, 100000);
  assert.equal(attribute.filter((name) => name === generated).length, 50000);
});

test('code nested beyond the walk\'s depth limit gives null and one error, never a crash', () => {
  const style = '<Style>{`.a{}`}</Style>';
  // The parser refuses deep bracket and operator nesting as a syntax error (silently, like every syntax
  // error); an addition chain parses and meets the walk's limit instead.
  const tooDeep = ['Failed to transform deep.jsx: the code is nested too deeply'];
  const cases = [
    ['JSX', [], (depth) => `function A() { return <div>${style}${'<i>'.repeat(depth)}${'</i>'.repeat(depth)}</div>; }`],
    ['arrows', [], (depth) => `const A = ${'() => '.repeat(depth)}<div>${style}</div>;`],
    ['sums', tooDeep, (depth) => `function A() { return <div className={${'"a" + '.repeat(depth)}"a"}>${style}</div>; }`],
    ['conditionals', [], (depth) => `function A(x) { return <div className={${'x ? "a" : '.repeat(depth)}"a"}>${style}</div>; }`],
  ];
  for (const [kind, expectedLogs, make] of cases) {
    drainLogs();
    const shallow = transform(`${imports}${make(100)}\n`);
    assert.ok(shallow && !shallow.code.includes('<Style'), kind);
    assert.equal(transform(`${imports}${make(100000)}\n`, { path: 'deep.jsx' }), null, kind);
    assert.deepEqual(drainLogs().map((entry) => entry.message), expectedLogs, kind);
  }
});

test('code that walks but nests too deeply to print gives null and one error, never empty code', () => {
  const component = 'function A() {}\nA.vantle = ".a{}";\nconst x = ';
  const cases = [
    ['type assertions', (depth) => `a${' as T'.repeat(depth)}`],
  ];
  for (const [kind, make] of cases) {
    drainLogs();
    assert.ok(transform(`${component}${make(100)};\n`, { path: 'a.ts' }).code.includes('const x'), kind);
    assert.equal(transform(`${component}${make(5000)};\n`, { path: 'deep.ts' }), null, kind);
    assert.deepEqual(drainLogs().map((entry) => entry.message),
      ['Failed to transform deep.ts: the code is nested too deeply'], kind);
  }
});

test('a callback that throws or returns a non-string leaves the text unchanged and nothing pending', () => {
  const code = `${imports}function A() { return <div><Style>{\`.a { color: red; }\`}</Style></div>; }\n`;
  drainLogs();
  for (const callback of [() => { throw new Error('boom'); }, () => 42, () => undefined, 'not a function', {}]) {
    const result = transform(code, { callback });
    assert.match(result.css, /color: red/);
    assert.deepEqual(result.logs, []);
  }
  // The host sees no pending exception: the next statement runs normally.
  assert.equal(1 + 1, 2);
});

test('a callback that re-enters transformCode runs the inner call on its own', () => {
  const code = `${imports}function A() { return <div className="a"><Style>{\`.a { color: red; }\`}</Style></div>; }\n`;
  drainLogs();
  const inner = [];
  const result = transform(code, {
    path: 'outer.jsx',
    callback: (css) => {
      inner.push(transformCode(code, 'inner.jsx', { cssOutDir: sharedOutDir }));
      return css.replace('red', 'blue');
    },
  });
  assert.equal(inner.length, 1);
  assert.ok(inner[0] && inner[0].code.includes('className="'));
  assert.match(result.css, /color: blue/);
  assert.notEqual(result.generatedCssName, inner[0].generatedCssName);
});

test('a lone surrogate in the source text reaches the transform as U+FFFD', () => {
  const code = `${imports}function A() { return <div title="\uD800"><Style>{\`.a{}\`}</Style></div>; }\n`;
  assert.ok(transform(code).code.includes('title="\uFFFD"'));
});
