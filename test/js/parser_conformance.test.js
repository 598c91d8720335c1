// The parser's conformance suites (test262, TypeScript's lib, corpus sources against @babel/parser), with
// every 10th corpus file; `npm run conformance:parser` runs the whole corpus.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const { runSuites, tool } = require('../../tools/conformance-parser.js');

test('parser conformance', { skip: !fs.existsSync(tool) && 'js_parse is not built' }, () => {
  const lines = [];
  const failed = runSuites({ sample: 10, log: (line) => lines.push(line) });
  assert.strictEqual(failed, 0, lines.join('\n'));
});
