'use strict';
// A fixed sample of the printer conformance suites (the whole run: `npm run conformance:printer`).
const test = require('node:test');
const assert = require('node:assert');
const { run } = require('../conformance/printer.js');

test('printed code parses to the same AST, keeps every comment and maps into the source', () => {
  const results = run();
  const failures = results.flatMap((r) => r.failures);
  assert.deepStrictEqual(failures, []);
  for (const r of results) assert.ok(r.passed > 0, `${r.name}: nothing checked`);
});
