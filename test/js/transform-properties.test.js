'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { transform, cssTexts } = require('./support/transform.js');

// The texts the compiler receives for `Button` declared as a function, then `assignment`.
function texts(assignment, { path = 'a.jsx', before = '' } = {}) {
  return cssTexts(`${before}function Button() { return null; }\n${assignment}\n`, { path }).texts;
}

test('the assigned value gives the CSS text', () => {
  const cases = [
    ["Button.vantle = '.a { color: red }';", ['.a { color: red }']],
    ["Button.vantle = '.a { content: \"\\u2014\" }';", ['.a { content: "\u2014" }']],
    ['Button.vantle = `.a { content: "\\u2014" }`;', ['.a { content: "\\u2014" }']],
    ['Button.vantle = `.a { color: ${c}; }`;', ['.a { color: ; }']],
    ['Button.vantle = css`.a {}`;', ['.a {}']],
    ['Button.vantle = styles;', ['']],
    ['Button.vantle = css(styles);', ['']],
    ['Button.vantle = vantle();', ['']],
    ['Button.vantle = vantle(...list);', ['']],
    ['Button.vantle = 42;', ['']],
    ["Button.vantle += 'x';", ['x']],
    ["Button.vantle ||= 'x';", ['x']],
    ["Button.globalVantle = 'g';", ['g']],
  ];
  for (const [assignment, expected] of cases) assert.deepEqual(texts(assignment), expected, assignment);
});

test('targets that are not a component\'s style property are left alone', () => {
  const cases = [
    "Button['vantle'] = 'x';",
    "Button.Vantle = 'x';",
    "Other.vantle = 'x';",
    "a.Button.vantle = 'x';",
    "(Button as any).vantle = 'x';",
    "Later.vantle = 'x'; function Later() { return null; }",
  ];
  for (const assignment of cases) {
    const code = `function Button() { return null; }\nconst Other = {};\n${assignment}\n`;
    const path = assignment.includes(' as ') ? 'a.ts' : 'a.jsx';
    assert.equal(transform(code, { path }), null, assignment);
  }
  const imported = "import { Button } from './Button';\nButton.vantle = 'x';\n";
  assert.equal(transform(imported), null);
});

test('a later assignment replaces the piece and keeps its place; vantle and globalVantle live side by side', () => {
  const code = `function Button() { return null; }
function Card() { return null; }
Button.vantle = "a";
Card.vantle = "c";
Button.vantle = "b";
Button.globalVantle = "g";
`;
  assert.deepEqual(cssTexts(code).texts, ['b', 'g', 'c']);
});

test('Style pieces come first, the vantle text directly after them', () => {
  const code = `import { Style } from "@vantlejs/client";
function Button() { return <div><Style>{\`.s{}\`}</Style><Style global>{\`.sg{}\`}</Style></div>; }
Button.globalVantle = ".pg{}";
Button.vantle = ".p{}";
`;
  assert.deepEqual(cssTexts(code).texts, ['.s{}.p{}', '.sg{}.pg{}']);
});

test('a recognised assignment leaves the code; inside a larger expression its marker stays', () => {
  const code = `function Button() { return null; }
Button.vantle = ".a{}";
f(Button.globalVantle = ".g{}");
`;
  const { code: printed } = transform(code);
  assert.ok(!printed.includes('.a{}'));
  assert.ok(!printed.includes('Button.'));
  assert.ok(printed.includes('f("__vantle_replacement__")'));
});

test('nothing inside a replaced assignment is visited again', () => {
  const code = `function Button() { return null; }
Button.vantle = (Button.globalVantle = ".inner{}", ".outer{}");
`;
  assert.deepEqual(cssTexts(code).texts, ['']);
});

test('style objects become CSS lines', () => {
  const cases = [
    ['{}', ''],
    ["{ color: 'red' }", 'color: red;\n'],
    ["{ '.a': {} }", '.a  {  }\n'],
    [
      "{ display: 'flex', '.title': { fontSize: 12, fontWeight: 'bold' }, opacity: -0.5, hidden: true }",
      'display: flex;\n.title  { font-size: 12;\nfont-weight: bold;\n }\nopacity: -0.5;\nhidden: true;\n',
    ],
    ['{ color }', 'color: ;\n'],
    ['{ color: null }', 'color: ;\n'],
    ['{ color: theme.primary }', 'color: ;\n'],
    ["{ ...base, color: 'red' }", 'color: red;\n'],
    ["{ 1: 'a', [key]: 'b', ['fontSize']: 2, [`x`]: 3 }", 'font-size: 2;\n'],
    ["{ '&:hover': { backgroundColor: 'red' } }", '&:hover  { background-color: red;\n }\n'],
    ['{ marginTop: -8, zIndex: +2, top: -0 }', 'margin-top: -8;\nz-index: +2;\ntop: -0;\n'],
    ['{ flag: !0, width: 10n, left: -x, right: -(1) }', 'flag: ;\nwidth: ;\nleft: ;\nright: ;\n'],
    ['{ a: 1.50, b: 0x10, c: 1e21, d: 1e-7, e: 1e-400 }',
      `a: 1.5;\nb: 16;\nc: 1${'0'.repeat(21)};\nd: 0.0000001;\ne: 0;\n`],
    ["{ content: 'it\\'s' }", "content: it's;\n"],
    ['{ WebkitTransition: 0, fontSize2X: 0, "--mainColor": 0, ABC: 0, Étage: 0 }',
      'webkit-transition: 0;\nfont-size2-x: 0;\n--main-color: 0;\na-b-c: 0;\nétage: 0;\n'],
    ['{ m() {}, get g() { return 1; }, t: `x`, arr: [1] }', 'm: ;\ng: ;\nt: ;\narr: ;\n'],
    ["{ 'a.B': { 'c.D': { eF: 1 } } }", 'a.B  { c.D  { e-f: 1;\n }\n }\n'],
  ];
  for (const [object, css] of cases) {
    assert.deepEqual(texts(`Button.vantle = vantle(${object}, ignored);`), [css], object);
  }
});

test('a number literal too large for a double writes inf', () => {
  assert.deepEqual(texts('Button.vantle = vantle({ e: 1e400, f: -1e400 });'), ['e: inf;\nf: -inf;\n']);
});

test('the vantle callee is compared by name only', () => {
  const before = "import { vantle } from 'elsewhere';\n";
  assert.deepEqual(texts("Button.vantle = vantle({ color: 'red' });", { before }), ['color: red;\n']);
  assert.deepEqual(texts("Button.vantle = notVantle({ color: 'red' });"), ['']);
  assert.deepEqual(texts("Button.vantle = x.vantle({ color: 'red' });"), ['']);
});

test('an assignment inside the component\'s own body is recognised', () => {
  const code = `function Button() { Button.vantle = ".a{}"; return null; }\n`;
  const { texts: seen, result } = cssTexts(code);
  assert.deepEqual(seen, ['.a{}']);
  assert.match(result.code, /\(?"__vantle_replacement__"\)?;/);
});
