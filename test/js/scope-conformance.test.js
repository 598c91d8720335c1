'use strict';
// The scope differential on a fixed subset of the corpus (the whole corpus: npm run conformance:scope).
const { test } = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const path = require('node:path');

test('scope resolution agrees with @typescript-eslint/scope-manager on the quick corpus', () => {
  const script = path.join(__dirname, '..', '..', 'tools', 'scope-conformance.js');
  const output = execFileSync(process.execPath, [script, '--quick', '--show', '0'], { encoding: 'utf8' });
  assert.match(output, /agreed/);
});
