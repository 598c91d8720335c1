'use strict';
// Parse and print errors of the CSS engine against lightningcss: the same message at the same place
// (its lines count from 1, ours from 0; columns count UTF-16 units from 1 in both).
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const lightningcss = require('lightningcss');
const { repoRoot } = require('../conformance/css_differential');

const UNSCOPED = [
  'x', 'color: red;', '.a{:}', 'a{color}', 'a{{}}', '}', '{}', 'a{}@import "x.css";',
  '@namespace x "y"; a{} @namespace q "r";', '.a::before.b{}', '[data-tooltip]:after .header{}', '.a, {}',
  '> .a{}', '.a >> .b{}', '.a ~ ~ .b{}', '.a..b{}', '.5a{}', '#1a{}', '.a#1b{}', 'a|{}', '[a=]{}', '[]{}',
  '[1]{}', '[1.5px]{}', '[a="b" x]{}', '.a:not(){}', 'a:nth-child(foo){}', '.a:nth-child(2n + ){}',
  '.a::before:first-child{}', '.a:horizontal{}', '::-webkit-scrollbar:first-child{}', '.a::before::marker{}',
  'a{b:url(x y)}', 'a{b:c)}', 'a{b:c]d}', '.a{b: "x\n}', '@media (hover >= 1) {a{b:c}}',
  '@media (a) and (b) or (c){a{b:c}}', '@media foo bar{a{b:c}}', '@media ((a){a{b:c}}', '@media print;',
  '@supports (a:b);', '@keyframes {}', '@layer a b;', '/* é 😀 */\n\n  .a..b{}', '.a{\r\n  .b{ x: url(a b) }\n}',
];
const SCOPED = [':global .x{}', ':global(.x, .y){}', '.a:global{}', ':global(){}', ':local{}',
                '.a .b{composes:c}', '.a{.b{composes:c}}', '@media print{.a{composes:c}}'];

function referenceError(css, scoped) {
  try {
    lightningcss.transform({ filename: 'f.css', code: Buffer.from(css), include: 0xc1, errorRecovery: false,
                             cssModules: scoped ? { pattern: '[hash]_[local]' } : undefined });
    return 'no error';
  } catch (error) {
    return `${error.message} at f.css:${error.loc.line - 1}:${error.loc.column}`;
  }
}

function ourErrors(cases, scoped) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'css-errors-'));
  // Each case in a folder of its own, all named f.css, so that the messages name the same file.
  const files = cases.map((css, i) => {
    fs.mkdirSync(path.join(dir, String(i)));
    fs.writeFileSync(path.join(dir, String(i), 'f.css'), css);
    return path.join(String(i), 'f.css');
  });
  const printer = path.join(repoRoot, 'build', 'tools', 'css_print');
  const out = execFileSync(printer, [...(scoped ? ['--hash', 'h'] : []), ...files], { cwd: dir, encoding: 'utf8' });
  fs.rmSync(dir, { recursive: true });
  return out.trim().split('\n').map((line) => {
    const record = JSON.parse(line);
    return record.error ? record.error.replace(/ at \d+\/f\.css:/, ' at f.css:') : 'no error';
  });
}

for (const [scoped, cases] of [[false, UNSCOPED], [true, SCOPED]]) {
  test(`error messages and locations agree with the reference (${scoped ? 'scoped' : 'unscoped'})`, () => {
    const ours = ourErrors(cases, scoped);
    cases.forEach((css, i) => assert.strictEqual(ours[i], referenceError(css, scoped), JSON.stringify(css)));
  });
}
