'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { transform, cssTexts, drainLogs } = require('./support/transform.js');

const imports = 'import { Style } from "@vantlejs/client";\n';

test('source names: the scoped text by group index, the unscoped text by component key', () => {
  const code = `${imports}function First() { return null; }
First.globalVantle = ".g { color: red; } ;;; ";
function Second() { return <div><Style>{\`color: red;\`}</Style></div>; }
`;
  drainLogs();
  assert.equal(transform(code, { path: 'src/Two.jsx' }), null);
  const messages = drainLogs().map((entry) => entry.message);
  const firstKey = code.indexOf('function First');
  const secondKey = code.indexOf('function Second');
  assert.equal(messages.length, 2);
  // Pass 1 met Second's Style element first, so Second is group 0 and First, added by the grouping, group 1.
  assert.ok(messages.some((m) => m.startsWith(`Failed to parse CSS in function starting at ${secondKey}: `) &&
    m.includes('src/Two.jsx:0:')), messages.join('\n'));
  assert.ok(messages.some((m) => m.startsWith(`Failed to parse CSS in function starting at ${firstKey}: `) &&
    m.includes(`src/Two.jsx:${firstKey}:`)), messages.join('\n'));
});

test('a failed scoped compile keeps the unscoped text and leaves the class names as written', () => {
  const code = `${imports}function A() {
  return <div className="a"><Style>{\`color: red;\`}</Style><Style global>{\`.g { color: blue; }\`}</Style></div>;
}
`;
  drainLogs();
  const result = transform(code);
  assert.match(result.css, /^\.g \{/);
  assert.ok(result.code.includes('className="a"'));
  assert.equal(result.logs.length, 1);
  assert.match(result.logs[0].message, /\. CSS: Some\(\n {4}"color: red;",\n\)$/);
});

test('the failure message quotes the CSS on one line', () => {
  const code = `${imports}function A() { return <div><Style>{\`a "b"\n\\c\`}</Style></div>; }\n`;
  drainLogs();
  assert.equal(transform(code), null);
  const [entry] = drainLogs();
  assert.ok(entry.message.endsWith('. CSS: Some(\n    "a \\"b\\"\\n\\\\c",\n)'), entry.message);
});

test('the callback sees every present text, the scoped one first, and its result is compiled', () => {
  const code = `${imports}function A() { return <div><Style>{\`.a { color: red; }\`}</Style><Style global>{\`.g { color: red; }\`}</Style></div>; }
function B() { return <div><Style>{\`\`}</Style></div>; }
`;
  const seen = [];
  const result = transform(code, {
    callback: (css) => {
      seen.push(css);
      return css.replace('red', 'green');
    },
  });
  assert.deepEqual(seen, ['.a { color: red; }', '.g { color: red; }', '']);
  assert.equal(result.css.match(/green/g).length, 2);
});

test('a callback returning an empty string empties the text', () => {
  const code = `${imports}function A() { return <div><Style>{\`.a { color: red; }\`}</Style></div>; }\n`;
  const result = transform(code, { callback: () => '' });
  assert.equal(result.css, '\n');
});

test('an empty Style element compiles like any other text', () => {
  const { texts, result } = cssTexts(`${imports}function A() { return <div><Style /></div>; }\n`);
  assert.deepEqual(texts, ['']);
  assert.equal(result.css, '\n');
});
