'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { transform, cssTexts } = require('./support/transform.js');

const imports = 'import { Style } from "@vantlejs/client";\n';

// The scoped and unscoped texts of a file's first component, as the callback receives them.
function firstTexts(code, options) {
  return cssTexts(code, options).texts;
}

test('import forms that name the Style binding', () => {
  const body = (name) => `function A() { return <div><${name}>{\`.a{}\`}</${name}></div>; }\n`;
  const cases = [
    ['import { Style } from "@vantlejs/client";', 'Style', true],
    ['import { Style as S } from "@vantlejs/client";', 'S', true],
    ['import { Style as S } from "@vantlejs/client";', 'Style', false],
    ['import { Other as Style } from "@vantlejs/client";', 'Style', true],
    ['import { "Style" as S } from "@vantlejs/client";', 'S', false],
    ['import { "Style" as Style } from "@vantlejs/client";', 'Style', true],
    ['import Style from "@vantlejs/client";', 'Style', false],
    ['import * as Style from "@vantlejs/client";', 'Style', false],
    // A type-only import names the binding like a value import.
    ['import type { Style } from "@vantlejs/client";', 'Style', true],
    ['import { type Style } from "@vantlejs/client";', 'Style', true],
    ['import type { Style as S } from "@vantlejs/client";', 'S', true],
    ['import type { Style as S } from "@vantlejs/client";', 'Style', false],
    ['import type { Style as style } from "@vantlejs/client";', 'style', false],
    ['import { Style } from "@vantlejs/client/sub";', 'Style', true],
    ['import { Style } from "@vantlejs/clientele";', 'Style', true],
    ['import { Style } from "@vantlejs/clien";', 'Style', false],
    ['import { Style } from "@other/client";', 'Style', false],
    ['import "@vantlejs/client";', 'Style', false],
    ['', 'Style', false],
  ];
  for (const [importLine, name, recognised] of cases) {
    const result = transform(`${importLine}\n${body(name)}`, { path: 'a.tsx' });
    assert.equal(result !== null, recognised, `${importLine} with <${name}>`);
  }
});

test('a Style import counts only for the function bodies after it', () => {
  const before = `function A() { return <div><Style>{\`.a{}\`}</Style></div>; }\n${imports}`;
  assert.equal(transform(before), null);
  const after = `${imports}function A() { return <div><Style>{\`.a{}\`}</Style></div>; }\n`;
  assert.ok(transform(after));
});

test('member names, unresolved names and shadowing bindings are not Style elements', () => {
  const cases = [
    `import * as ui from "@vantlejs/client";\nfunction A() { return <div><ui.Style>{\`.a{}\`}</ui.Style></div>; }`,
    `function A() { return <div><Style>{\`.a{}\`}</Style></div>; }`,
    `${imports}function A(Style) { return <div><Style>{\`.a{}\`}</Style></div>; }`,
    `import type { Style } from "@vantlejs/client";\nfunction A(Style) { return <div><Style>{\`.a{}\`}</Style></div>; }`,
  ];
  for (const code of cases) assert.equal(transform(code, { path: 'a.tsx' }), null, code);
});

test('the CSS text is the JSX text and the raw template texts of the children', () => {
  const cases = [
    ['<Style />', ''],
    ['<Style></Style>', ''],
    ['<Style>{"a { }"}</Style>', ''],
    ['<Style>{`.a { color: ${c}; }`}</Style>', '.a { color: ; }'],
    ['<Style>{css`.a { content: "\\2014"; }`}</Style>', '.a { content: "\\2014"; }'],
    ['<Style>.a &amp; b</Style>', '.a &amp; b'],
    ['<Style>\n      {`.a{}`}\n    </Style>', '\n      .a{}\n    '],
    ['<Style>{/* note */}{`.a{}`}<b />{...x}</Style>', '.a{}'],
  ];
  for (const [element, css] of cases) {
    const code = `${imports}function A({ c, css, x }) { return <div>${element}</div>; }\n`;
    assert.deepEqual(firstTexts(code), [css], element);
  }
});

test('the global attribute decides the scope', () => {
  const cases = [
    ['global', true],
    ['global={true}', true],
    ["global='true'", false],
    ['global={false}', false],
    ['global={1}', false],
    ['global={yes}', false],
    ["global='x' global", true],
    ['Global', false],
    ['{...props}', false],
  ];
  for (const [attributes, isGlobal] of cases) {
    const code = `${imports}function A(props) { const yes = true; return <div><Style ${attributes}>{\`.a { color: red; }\`}</Style></div>; }\n`;
    const { result } = cssTexts(code);
    // Only a scoped compile generates class names.
    assert.equal(/\.a\s*\{/.test(result.css), isGlobal, attributes);
  }
});

test('nested Style elements give their own pieces in document order', () => {
  const code = `${imports}function A() { return <div><Style>{\`.a{}\`}<Style global>{\`.b{}\`}</Style></Style></div>; }\n`;
  assert.deepEqual(firstTexts(code), ['.a{}', '.b{}']);
});

test('Style elements are found at any depth of the body, in nested functions and attribute values', () => {
  const code = `${imports}function A() {
  const render = () => <p><Style>{\`.inner{}\`}</Style></p>;
  return <div title={<Style>{\`.attr{}\`}</Style>}>{render()}</div>;
}
`;
  // The nested arrow's Style is collected for the outer body and again for its own.
  assert.deepEqual(firstTexts(code), ['.inner{}.attr{}', '.inner{}']);
});

test('only direct children of JSX standing as an expression are stripped', () => {
  const code = `${imports}function A({ ok }) {
  return <div>
    <Style>{\`.direct{}\`}</Style>
    <section><Style>{\`.deeper{}\`}</Style></section>
    {ok && <span><Style>{\`.logical{}\`}</Style></span>}
    {<><Style>{\`.fragment{}\`}</Style></>}
    <i title=<Style>{\`.unbraced{}\`}</Style> />
  </div>;
}
function B() { return <Style>{\`.itself{}\`}</Style>; }
`;
  const { code: printed } = transform(code);
  for (const gone of ['.direct', '.logical', '.fragment']) assert.ok(!printed.includes(gone), gone);
  for (const kept of ['.deeper', '.unbraced', '.itself']) assert.ok(printed.includes(kept), kept);
  assert.match(printed, /<section>/);
});

test('Style elements in a static block are not collected; in a function inside it they are', () => {
  const direct = `${imports}class A { static { <div><Style>{\`.a{}\`}</Style></div>; } }\n`;
  assert.equal(transform(direct), null);
  const nested = `${imports}class A { static { const f = () => <div><Style>{\`.a{}\`}</Style></div>; } }\n`;
  assert.ok(transform(nested));
});

test('a nested function collects exactly the Style elements inside its own statements', async (t) => {
  const style = (name) => `<Style>{\`.${name}{}\`}</Style>`;
  const cases = [
    ['a default value belongs to the enclosing body only',
      `function A() { const f = (x = ${style('p')}) => <i>{x}</i>; return <b>{f()}</b>; }`, ['.p{}']],
    ['siblings take their own elements',
      `function A() { const f = () => <i>${style('f')}</i>; const g = () => <u>${style('g')}</u>; return <b />; }`,
      ['.f{}.g{}', '.f{}', '.g{}']],
    ['three levels, in document order',
      `function A() { const f = () => { const g = () => <i>${style('g')}</i>; return <u>${style('f')}</u>; }; return <b />; }`,
      ['.g{}.f{}', '.g{}.f{}', '.g{}']],
    ['a function after an outer body has its own walk',
      `function A() { return <i>${style('a')}</i>; }\nfunction B() { const f = () => <u>${style('b')}</u>; return <b />; }`,
      ['.a{}', '.b{}', '.b{}']],
    ['a function in the parameters of an outer one is outside its body',
      `function A(render = () => <i>${style('d')}</i>) { return <b>${style('a')}</b>; }`, ['.a{}', '.d{}']],
  ];
  for (const [name, body, expected] of cases) {
    await t.test(name, () => assert.deepEqual(firstTexts(imports + body), expected));
  }
});
