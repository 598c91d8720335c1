'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { transform, drainLogs } = require('./support/transform.js');

const component = `import { Style } from "@vantlejs/client";
export function Button() {
  return <button className="btn"><Style>{\`.btn { color: red; }\`}</Style></button>;
}
`;
const plainComponent = component.replace('<button className="btn"><Style>{`.btn { color: red; }`}</Style></button>',
  'null');

test('paths without one of the four extensions give null silently', () => {
  drainLogs();
  for (const path of ['src/Button.TSX', 'a.mjs', 'a.cjs', 'a.mts', 'a.cts', 'a.tsx?raw', 'dir.ts/file', 'noext']) {
    assert.equal(transform(component, { path }), null, path);
  }
  assert.deepEqual(drainLogs(), []);
});

test('a path whose file name has no extension logs and gives null; the entry comes with the next result', () => {
  drainLogs();
  for (const path of ['tsx', 'src/.tsx']) assert.equal(transform(component, { path }), null, path);
  assert.deepEqual(drainLogs(), [
    { message: 'Failed to determine source type from file path: tsx', level: 'error' },
    { message: 'Failed to determine source type from file path: src/.tsx', level: 'error' },
  ]);
});

test('JSX is accepted only in .jsx and .tsx files; the syntax error is not reported', () => {
  drainLogs();
  assert.ok(transform(component, { path: 'a.jsx' }));
  assert.ok(transform(component, { path: 'a.tsx' }));
  assert.equal(transform(component, { path: 'a.js' }), null);
  assert.equal(transform(component, { path: 'a.ts' }), null);
  assert.deepEqual(drainLogs(), []);
});

test('TypeScript files keep their types through the transform', () => {
  const typed = `import { Style } from "@vantlejs/client";
type Props = { label: string };
export const Tag = (props: Props): JSX.Element => <span>{props.label as string}<Style>{\`.t { color: red; }\`}</Style></span>;
`;
  const result = transform(typed, { path: 'src/Tag.tsx' });
  assert.match(result.code, /\(props: Props\): JSX\.Element/);
  assert.match(result.code, /type Props = \{/);
});

test('a file with no style definition gives null and logs nothing', () => {
  drainLogs();
  assert.equal(transform(plainComponent), null);
  assert.equal(transform(''), null);
  assert.deepEqual(drainLogs(), []);
});

test('a result object has exactly its five properties, in order', () => {
  drainLogs();
  const result = transform(component);
  assert.deepEqual(Object.keys(result), ['code', 'sourcemap', 'css', 'logs', 'generatedCssName']);
  assert.deepEqual(result.logs, []);
  assert.match(result.css, /color: red/);
});

test('compile failures of a null call come back first in the next result', () => {
  drainLogs();
  const broken = component.replace('.btn { color: red; }', 'color: red !');
  assert.equal(transform(broken, { path: 'src/Broken.jsx' }), null);
  const result = transform(component, { path: 'src/Other.jsx' });
  assert.equal(result.logs.length, 1);
  assert.equal(result.logs[0].level, 'error');
  assert.match(result.logs[0].message, /^Failed to parse CSS in function starting at \d+: Some\(\n {4}"/);
});
