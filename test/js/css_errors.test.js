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
  // values: a "!" only as the "!important" that ends the value
  '.a{color:red !ie}', '.a{color:a ! b}', '.a{color:red !important !important}', '.a{color: !important red}',
  '.a{--x:a !important b}', '.a{--x:!}', '.a{.b{color:red !x}}', '@page{margin:1px !x}',
  '@counter-style x{system:cyclic !x;symbols:a}',
  // media queries: typed feature values, one value per feature, no functions
  '@media (min-width: red){.a{x:y}}', '@media (width >= bogus){.a{x:y}}', '@media (min-width: 1foo){.a{x:y}}',
  '@media (aspect-ratio: 1px){.a{x:y}}', '@media (resolution: 2){.a{x:y}}', '@media (color: 1.5){.a{x:y}}',
  '@media (grid: 2){.a{x:y}}', '@media (orientation: 1){.a{x:y}}', '@media (color > 2px){.a{x:y}}',
  '@media (-webkit-min-device-pixel-ratio: bogus){.a{x:y}}', '@media (width: 1px 2px){.a{x:y}}',
  '@media (x: y z){.a{x:y}}', '@media (foo: "x"){.a{x:y}}', '@media (width:){.a{x:y}}',
  '@media (min-width: 1px !important){.a{x:y}}', '@media (foo(x)){.a{x:y}}', '@media ((x) and){.a{x:y}}',
  '@media screen, (width >= ), print{.a{x:y}}', '@container (width >= ){.a{x:y}}',
  // at-rule preludes
  '@font-face x{font-family:x}', '@counter-style "x"{system:cyclic}', '@counter-style x y{system:cyclic}',
  '@property x{syntax:"*";inherits:true}', '@property --x --y{syntax:"*";inherits:true}',
  '@font-palette-values x{font-family:a}', '@view-transition x{navigation:auto}', '@starting-style x{.a{x:y}}',
  '@keyframes none{from{color:red}}', '@keyframes initial{from{color:red}}', '@keyframes x;',
  '@container none (min-width:1px){.a{x:y}}', '@page :bogus{margin:1cm}', '@page x :first{margin:1cm}',
  '@font-feature-values 1{@styleset{x:1}}', '@supports display:grid{.a{x:y}}',
  '@supports (a:b) and (c:d) or (e:f){.a{x:y}}', '@supports (a:b) and{.a{x:y}}',
  '@import "a.css" supports(bogus);',
  // @property descriptors
  '@property --x{syntax:"<length>";inherits:false}', '@property --x{syntax:"<bogus>";inherits:false;initial-value:0px}',
  '@property --x{syntax:"";inherits:true}', '@property --x{syntax:"<length>";inherits:bogus;initial-value:0px}',
  '@property --x{syntax:<length>;inherits:true;initial-value:1px}',
  '@property --x{syntax:"<length>" !important;inherits:true;initial-value:1px}',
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

// Where only the outcome is compared: both compile or both fail. Initial values of @property are
// reported by the reference at locations inside the value's own text, so only the outcome can agree.
const SAME_OUTCOME = [
  '@property --x{syntax:"<length>";inherits:false;initial-value:red}',
  '@property --x{syntax:"<color>";inherits:true;initial-value:rgb(1 2)}',
  '@property --x{syntax:"<length>+";inherits:true;initial-value:1px, 2px}',
  '@property --x{syntax:"<length> | AUTO";inherits:true;initial-value:auto}',
  '@property --x{syntax:"<color>";inherits:true;initial-value:light-dark(red, blue)}',
  '@property --x{syntax:"<transform-list>";inherits:true;initial-value:none}',
  '@media screen and{.a{x:y}}', '@media screen, print and{.a{x:y}}', '@media (width >= ){.a{x:y}}',
  '@media and{.a{x:y}}', '@import "x" screen,;', '@keyframes x{entry 10%{color:red}}',
  '@font-face{font-family:a !x;src:url(x)}', '.a:marker{x:y}', '.a::hover{x:y}',
];

// Where the reference is plainly wrong, the engine does what browsers do.
const BROWSERS_DIFFER = [
  // unknown descriptors and rules inside @property, @page and @font-feature-values are ignored by
  // browsers; the reference fails the sheet
  ['@property --x{syntax:"*";inherits:true;bogus:1}', 'no error'],
  ['@property --x{syntax:"*";inherits:true;.a{}}', 'no error'],
  ['@page{.a{color:red}}', 'no error'],
  ['@page{@bogus-margin{content:"a"}}', 'no error'],
  ['@font-feature-values a{@bogus{x:1}}', 'no error'],
  ['@font-feature-values a{font-display:swap}', 'no error'],
  // a calculation that gives an integer is an integer
  ['@property --x{syntax:"<integer>";inherits:true;initial-value:calc(1)}', 'no error'],
  // a second length is not a <length>: browsers drop the rule, the reference drops the second value
  ['@property --x{syntax:"<length>";inherits:true;initial-value:1px 2px}',
   'Unexpected token Dimension { has_sign: false, value: 1.0, int_value: Some(1), unit: "px" } at f.css:0:61'],
];

test('style sheets compile or fail as the reference does', () => {
  const ours = ourErrors(SAME_OUTCOME, false);
  SAME_OUTCOME.forEach((css, i) => {
    assert.strictEqual(ours[i] === 'no error', referenceError(css, false) === 'no error', JSON.stringify(css));
  });
});

test('where the reference is wrong, the outcome is the browsers\'', () => {
  const ours = ourErrors(BROWSERS_DIFFER.map(([css]) => css), false);
  BROWSERS_DIFFER.forEach(([css, expected], i) => assert.strictEqual(ours[i], expected, JSON.stringify(css)));
});
