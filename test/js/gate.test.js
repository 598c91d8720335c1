'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { transformCode } = require('./addon.js');

const STYLED = `import { Style } from '@vantlejs/client';
export function Button() {
  return <button className="button"><Style>{\`.button { color: red; }\`}</Style></button>;
}
`;

test('paths whose text after the last dot is not js, jsx, ts or tsx give null', () => {
  for (const path of ['src/Button.TSX', 'a.mjs', 'a.cjs', 'a.mts', 'a.cts', 'a.tsx?raw', 'dir.ts/file', 'Button', '']) {
    assert.equal(transformCode(STYLED, path, { cssOutDir: 'out' }), null, path);
  }
});

test('paths whose file name has no extension give null', () => {
  for (const path of ['tsx', 'src/.tsx', 'js', 'dir\\.jsx']) {
    assert.equal(transformCode(STYLED, path, { cssOutDir: 'out' }), null, path);
  }
});
