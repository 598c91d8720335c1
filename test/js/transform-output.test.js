'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { TraceMap, eachMapping, originalPositionFor } = require('@jridgewell/trace-mapping');
const { transform, makeOutDir, drainLogs, reparse } = require('./support/transform.js');

const component = (css = '.a { color: red; }') => `import { Style } from "@vantlejs/client";
export function A() { return <div className="a"><Style>{\`${css}\`}</Style></div>; }
`;

test('the stylesheet is named from the hash of the path and written to cssOutDir', () => {
  const outDir = makeOutDir();
  const result = transform(component(), { path: 'abc.jsx', cssOutDir: outDir });
  assert.match(result.generatedCssName, /^[0-9a-f]{1,16}\.css$/);
  assert.equal(fs.readFileSync(path.join(outDir, result.generatedCssName), 'utf8'), result.css);
  // The same path gives the same name on every call; another spelling another name.
  assert.equal(transform(component(), { path: 'abc.jsx', cssOutDir: outDir }).generatedCssName, result.generatedCssName);
  assert.notEqual(transform(component(), { path: './abc.jsx', cssOutDir: outDir }).generatedCssName,
    result.generatedCssName);
  assert.ok(result.code.includes(`import "@vantlejs/client/generated-css/${result.generatedCssName}";`));
});

test('with the timestamp option the name carries the milliseconds since the epoch', () => {
  const before = Date.now();
  const { generatedCssName } = transform(component(), { path: 'abc.jsx', appendTimestampToCssFile: true });
  const [, hash, stamp] = /^([0-9a-f]+)-(\d{13})\.css$/.exec(generatedCssName);
  assert.equal(`${hash}.css`, transform(component(), { path: 'abc.jsx' }).generatedCssName);
  assert.ok(Number(stamp) >= before && Number(stamp) <= Date.now());
});

test('a missing output directory is logged; the result keeps the import, the name and the CSS', () => {
  drainLogs();
  const missing = path.join(makeOutDir(), 'missing');
  const result = transform(component(), { cssOutDir: missing });
  assert.equal(result.logs.length, 1);
  assert.equal(result.logs[0].level, 'error');
  assert.ok(result.logs[0].message.startsWith(`Failed to create file in css_out_dir: ${missing}, reason: Os {\n    code: `),
    result.logs[0].message);
  assert.match(result.logs[0].message, /\n {4}kind: NotFound,\n {4}message: "[^"]+",\n\}$/);
  assert.ok(result.code.includes(`import "@vantlejs/client/generated-css/${result.generatedCssName}";`));
  assert.match(result.css, /color: red/);
});

test('several compiled texts are joined with one line feed, in file and result alike', () => {
  const outDir = makeOutDir();
  const code = `import { Style } from "@vantlejs/client";
function A() { return <div><Style>{\`.a{color:red}\`}</Style><Style global>{\`.g{color:blue}\`}</Style></div>; }
function B() { return <div><Style>{\`.b{color:green}\`}</Style></div>; }
`;
  const result = transform(code, { cssOutDir: outDir });
  const written = fs.readFileSync(path.join(outDir, result.generatedCssName), 'utf8');
  assert.equal(written, result.css);
  const parts = result.css.split('\n\n');
  assert.ok(parts.length >= 3);
  assert.ok(result.css.indexOf('blue') > result.css.indexOf('red'));
  assert.ok(result.css.indexOf('green') > result.css.indexOf('blue'));
});

test('an existing longer stylesheet is truncated to the new content', () => {
  const outDir = makeOutDir();
  const first = transform(component(), { cssOutDir: outDir });
  const file = path.join(outDir, first.generatedCssName);
  fs.writeFileSync(file, 'x'.repeat(10000));
  transform(component(), { cssOutDir: outDir });
  assert.equal(fs.readFileSync(file, 'utf8'), first.css);
});

test('the import goes after the hashbang and the directives, before the file\'s own imports', () => {
  const code = `#!/usr/bin/env node
"use strict";
'use client';
${component()}`;
  const result = transform(code);
  const lines = result.code.split('\n');
  assert.equal(lines[0], '#!/usr/bin/env node');
  const importLine = lines.findIndex((line) => line.startsWith('import "@vantlejs/client/generated-css/'));
  const directiveLines = lines.slice(0, importLine).filter((line) => /^["']use /.test(line));
  assert.equal(directiveLines.length, 2);
  assert.ok(importLine < lines.findIndex((line) => line.includes('from "@vantlejs/client"')));
});

test('comments that open the file print before the inserted import', () => {
  const cases = [
    ['/*! Licence: MIT */\n\n', '/*! Licence: MIT */\n'],
    ['// @ts-nocheck\n/** @jsxImportSource preact */\n', '// @ts-nocheck\n/** @jsxImportSource preact */\n'],
    ['"use client"; // server never\n/* eslint-disable react/no-danger */\n',
      '"use client"; // server never\n/* eslint-disable react/no-danger */\n'],
    ['#!/usr/bin/env node\n"use strict";\n// header\n', '#!/usr/bin/env node\n"use strict";\n// header\n'],
  ];
  for (const [head, printedHead] of cases) {
    const result = transform(`${head}${component()}`);
    const importLine = `import "@vantlejs/client/generated-css/${result.generatedCssName}";\n`;
    assert.ok(result.code.startsWith(`${printedHead}${importLine}import { Style }`), result.code);
  }
});

test('an existing import of the same stylesheet is not looked for', () => {
  const { generatedCssName } = transform(component());
  const again = transform(`import "@vantlejs/client/generated-css/${generatedCssName}";\n${component()}`);
  assert.equal(again.code.split(`generated-css/${generatedCssName}`).length - 1, 2);
});

test('marker statements go at the top level only', () => {
  const code = `import { Style } from "@vantlejs/client";
function A() {
  A.vantle = \`.inner { color: red; }\`;
  return <div />;
}
A.vantle = \`.a { color: red; }\`;
"__vantle_replacement__";
("__vantle_replacement__");
`;
  const result = transform(code);
  assert.ok(!result.code.includes('A.vantle'));
  assert.equal(result.code.match(/"__vantle_replacement__"/g).length, 2);
  // The printer may wrap a leading string statement in parentheses so that it cannot read as a directive.
  assert.match(result.code, /\t\(?"__vantle_replacement__"\)?;\n\treturn/);
  assert.match(result.code, /\("__vantle_replacement__"\);/);
});

test('a marker inside a function prints as a plain string statement that never becomes a directive', () => {
  const code = `function B() { f(); B.vantle = ".b { color: red; }"; }
function C() { C.vantle = ".c { color: red; }"; "use strict"; }
`;
  const result = transform(code);
  assert.match(result.code, /\tf\(\);\n\t"__vantle_replacement__";\n/);
  // Printed bare in first place, the marker would turn the following string into a directive.
  const [, b, c] = reparse(result.code, 'a.jsx').program.body;
  assert.deepEqual([b.body.directives.length, c.body.directives.length], [0, 0]);
});

test('a marker string in the directive prologue is a directive and stays', () => {
  const code = `"__vantle_replacement__";\n${component()}`;
  assert.ok(transform(code).code.startsWith('"__vantle_replacement__";'));
});

test('the source map JSON has its five members in order, the path and the original text', () => {
  const source = component();
  const cases = ['src\\win\\A.jsx', 'src/ünï "q".jsx'];
  for (const filePath of cases) {
    const { sourcemap } = transform(source, { path: filePath });
    assert.match(sourcemap, /^\{"version":3,"names":\[/);
    const map = JSON.parse(sourcemap);
    assert.deepEqual(Object.keys(map), ['version', 'names', 'sources', 'sourcesContent', 'mappings']);
    assert.deepEqual(map.sources, [filePath]);
    assert.deepEqual(map.sourcesContent, [source]);
    assert.ok(!/\s/.test(sourcemap.replace(/"(?:[^"\\]|\\.)*"/g, '')), 'no white space between tokens');
  }
  assert.ok(transform(source, { path: 'src\\win\\A.jsx' }).sourcemap.includes('"sources":["src\\\\win\\\\A.jsx"]'));
});

test('the source map names every identifier from the source where it stands, on both sides', () => {
  const source = `import { Style as S } from "@vantlejs/client";
const theme = { accent: "red" }, \\u0061lpha = 1;
export function A(props) {
  const { title: heading } = props;
  return <Card.Body className="a" id={theme.accent + alpha}><S>{\`.a { color: red; }\`}</S>{heading}</Card.Body>;
}
`;
  const result = transform(source);
  const sourceLines = source.split('\n');
  const printedLines = result.code.split('\n');
  const named = new Set();
  eachMapping(new TraceMap(result.sourcemap), (m) => {
    if (!m.name) return;
    named.add(m.name);
    assert.equal(sourceLines[m.originalLine - 1].slice(m.originalColumn, m.originalColumn + m.name.length), m.name);
    assert.equal(printedLines[m.generatedLine - 1].slice(m.generatedColumn, m.generatedColumn + m.name.length), m.name);
  });
  // Bindings, references, import names, object keys, member properties and JSX names. The binding
  // `\\u0061lpha` has no name (the check above would fail at its position); its reference has.
  for (const name of ['Style', 'S', 'theme', 'accent', 'A', 'props', 'title', 'heading', 'Card', 'Body', 'className', 'id', 'alpha']) {
    assert.ok(named.has(name), `${name} in ${[...named]}`);
  }
});

test('the source map leads the printed code back to the original text, past the inserted import', () => {
  const source = `// leading comment\n${component()}`;
  const result = transform(source);
  const trace = new TraceMap(result.sourcemap);
  const printedLines = result.code.split('\n');
  const line = printedLines.findIndex((text) => text.includes('function A'));
  const column = printedLines[line].indexOf('function A');
  const original = originalPositionFor(trace, { line: line + 1, column });
  const sourceLines = source.split('\n');
  assert.equal(original.line, sourceLines.findIndex((text) => text.includes('function A')) + 1);
  assert.equal(original.column, sourceLines[original.line - 1].indexOf('function A'));
});

test('logs hold the entries of earlier null calls, then this call\'s own, in order', () => {
  drainLogs();
  assert.equal(transform(component(), { path: 'x/.jsx' }), null);
  const broken = component('color: red !');
  assert.equal(transform(broken), null);
  const missing = path.join(makeOutDir(), 'missing');
  const next = transform(component(), { cssOutDir: missing });
  assert.deepEqual(next.logs.map((entry) => entry.message.split(':')[0]), [
    'Failed to determine source type from file path',
    `Failed to parse CSS in function starting at ${broken.indexOf('function A')}`,
    'Failed to create file in css_out_dir',
  ]);
});
