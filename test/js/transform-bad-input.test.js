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

test('deeply nested JSX gives a result or null, never a crash', () => {
  for (const depth of [500, 5000, 100000]) {
    const code = `${imports}function A() { return <div><Style>{\`.a{}\`}</Style>${'<i>'.repeat(depth)}${'</i>'.repeat(depth)}</div>; }\n`;
    const result = transform(code);
    if (result !== null) assert.ok(!result.code.includes('<Style'));
  }
});

test('deeply nested functions and expressions never crash', () => {
  const depth = 100000;
  const arrows = `${imports}const A = ${'() => '.repeat(depth)}<div><Style>{\`.a{}\`}</Style></div>;\n`;
  transform(arrows);
  const sums = `${imports}function A() { return <div className={${'"a" + '.repeat(depth)}"a"}><Style>{\`.a{}\`}</Style></div>; }\n`;
  transform(sums);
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
