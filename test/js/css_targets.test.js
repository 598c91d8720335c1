'use strict';
// The browser-target pass against lightningcss on a fixed part of the CSS corpus: with the module's
// targets both sides compile or both fail on every file, and every file on which the two agree
// without targets still agrees with them (the engine's own differences are not this test's subject).
// The whole corpus: `node test/conformance/css.js --targets`.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { compare, corpusFiles } = require('../conformance/css_differential');

const PACKAGES = ['bootstrap', 'bulma', 'animate.css', 'normalize.css', 'mvp.css', 'sakura.css', '@primer/css'];

test('browser targets keep the agreement with the reference', () => {
  const files = corpusFiles(PACKAGES);
  assert.ok(files.length > 20, `corpus packages missing: ${files.length} files`);
  const plain = compare(files);
  const targeted = compare(files, { targets: true });
  const lost = [];
  targeted.results.forEach((result, i) => {
    if (result.detail && result.detail.startsWith('reference:')) {
      assert.ok(result.agree, `${result.file}: ${result.detail}`);
    }
    if (plain.results[i].agree && !result.agree) lost.push(`${result.file}: ${result.detail}`);
  });
  assert.deepStrictEqual(lost, []);
});

// Small sheets of the shorthand splits and selector-list splits the targets call for: the reference
// agrees on every one, unscoped and scoped.
test('target splits agree with the reference on the fixture sheets', () => {
  const dir = path.join(__dirname, '..', 'conformance', 'targets-fixtures');
  const files = fs.readdirSync(dir).map((name) => path.join(dir, name));
  for (const scoped of [false, true]) {
    const { results } = compare(files, { targets: true, scoped });
    const differing = results.filter((r) => !r.agree || !r.names).map((r) => `${r.file}: ${r.detail}`);
    assert.deepStrictEqual(differing, [], scoped ? 'scoped' : 'unscoped');
  }
});
