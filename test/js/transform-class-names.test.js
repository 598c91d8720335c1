'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { transform, drainLogs } = require('./support/transform.js');

const locals = ['btn', 'primary', 'wide', 'on', 'off'];
const styles = `<Style>{\`${locals.map((name) => `.${name} { color: red; }`).join(' ')}\`}</Style>`;

// Replaces every generated name in the code by "#local", so that expectations read as the source does.
function readable(result) {
  let code = result.code;
  for (const local of locals) {
    for (const [, generated] of result.css.matchAll(new RegExp(`\\.([\\w-]+_${local})(?![\\w-])`, 'g'))) {
      code = code.split(generated).join(`#${local}`);
    }
  }
  return code;
}

// Transforms one component whose div carries `attribute`, with `prelude` statements before its return.
function component(attribute, { prelude = '', after = '', path = 'a.jsx', ...options } = {}) {
  const code = `import { Style, cn } from "@vantlejs/client";
function A({ flag, size, other, rest }) {
${prelude}
  return <div ${attribute}>${styles}</div>;
}
${after}`;
  const result = transform(code, { path, ...options });
  assert.ok(result, attribute);
  return readable(result);
}

test('class words are replaced piece by piece at single spaces', () => {
  const cases = [
    ['className="btn primary"', 'className="#btn #primary"'],
    ['className=" btn  primary "', 'className=" #btn  #primary "'],
    ['className="btn\tprimary"', 'className="btn\tprimary"'],
    ['className="btn btn Btn"', 'className="#btn #btn Btn"'],
    ['className={"btn primary"}', 'className={"#btn #primary"}'],
    ['className="unknown"', 'className="unknown"'],
    // A class string is printed from its value, whatever its quotes were.
    ["className='btn'", 'className="#btn"'],
    ["className='unknown'", 'className="unknown"'],
    // Character references stay as written, so the value JSX reads keeps its meaning.
    ['className="a&amp;b btn"', 'className="a&amp;b #btn"'],
    ["className='say \"hi\" btn'", "className='say \"hi\" #btn'"],
  ];
  for (const [attribute, expected] of cases) assert.ok(component(attribute).includes(expected), attribute);
});

test('every row of the expression rule', () => {
  const cases = [
    ['className={`btn ${flag ? "on" : "off"} wide`}', '`#btn ${flag ? "#on" : "#off"} #wide`'],
    ['className={`btn-${size}`}', '`btn-${size}`'],
    ['className={`btn\nwide`}', '`btn\nwide`'],
    ['className={flag ? "on" : "off"}', 'flag ? "#on" : "#off"'],
    ['className={"btn" ? "on" : "off"}', '"btn" ? "#on" : "#off"'],
    ['className={"btn" && "on"}', '"btn" && "#on"'],
    ['className={"btn" || "on"}', '"#btn" || "#on"'],
    ['className={"btn" ?? "on"}', '"#btn" ?? "#on"'],
    ['className={["btn", flag && "on", , ...rest]}', '["#btn", flag && "#on", , ...rest]'],
    ['className={"btn " + "wide"}', '"#btn " + "#wide"'],
    ['className={"btn" - "wide"}', '"btn" - "wide"'],
    ['className={{ "btn": flag, wide: flag, ["on"]: flag, off: "off" }}', '"#btn": flag'],
    ['className={{ "btn": flag, wide: flag, ["on"]: flag, off: "off" }}', '["#on"]: flag'],
    ['className={{ "btn": flag, wide: flag, ["on"]: flag, off: "off" }}', 'off: "off"'],
    ['className={["btn", "wide"].join(" ")}', '["#btn", "#wide"].join(" ")'],
    ['className={["btn", "wide"].join("-")}', '["btn", "wide"].join("-")'],
    ['className={t("btn", ...rest)}', 't("#btn", ...rest)'],
    ['className={("btn")}', '("btn")'],
    ['className={other?.("btn")}', 'other?.("btn")'],
    ['className={styles.btn}', 'styles.btn'],
    ['className={new String("btn")}', 'new String("btn")'],
    ['className={flag ? ["on"] : t(["off"])}', 'flag ? ["#on"] : t(["#off"])'],
  ];
  // The printer's spacing is its own: compare without white space.
  const squeeze = (text) => text.replace(/\s+/g, '');
  for (const [attribute, expected] of cases) {
    const code = component(attribute);
    assert.ok(squeeze(code).includes(squeeze(expected)), `${attribute}\n--- printed:\n${code}`);
  }
});

test('TypeScript wrappers are left as they are', () => {
  for (const [attribute, expected] of [
    ['className={"btn" as string}', '"btn" as string'],
    ['className={"btn"!}', '"btn"!'],
    ['className={"btn" satisfies string}', '"btn" satisfies string'],
  ]) {
    assert.ok(component(attribute, { path: 'a.tsx' }).includes(expected), attribute);
  }
});

test('attributes that are not class attributes are only walked', () => {
  const cases = [
    'className',
    'classname="btn"',
    'ClassName="btn"',
    'class-name="btn"',
    'data-class="btn"',
    'ns:className="btn"',
    '{...{ className: "btn" }}',
  ];
  for (const attribute of cases) assert.ok(component(attribute).includes(attribute), attribute);
  assert.ok(component('class="btn"').includes('class="#btn"'));
  // A class-name call in any attribute value is still rewritten by the walk.
  assert.ok(component('title={cn("btn")}').includes('title={cn("#btn")}'));
});

test('classNameList: plain names, patterns, the empty pattern and entries that never match', () => {
  const cases = [
    [[], 'className="btn"', 'className="btn"'],
    [['tw'], 'tw="btn" className="btn"', 'tw="#btn" className="btn"'],
    [['/Class$/'], 'buttonClass="btn" iconClass="btn"', 'buttonClass="#btn" iconClass="#btn"'],
    [['/Class$/'], 'className="btn" buttonclass="btn"', 'className="btn" buttonclass="btn"'],
    [['/class/'], 'className="btn" subclass="btn"', 'className="#btn" subclass="#btn"'],
    [['//'], 'id="btn" href="wide"', 'id="#btn" href="#wide"'],
    [['/', '/[/', '/x/i'], 'className="btn" x="btn"', 'className="btn" x="btn"'],
    [['className', '/class/'], 'className="btn"', 'className="#btn"'],
  ];
  drainLogs();
  for (const [classNameList, attribute, expected] of cases) {
    const code = component(attribute, { classNameList });
    assert.ok(code.includes(expected), `${JSON.stringify(classNameList)} ${attribute}\n${code}`);
  }
  assert.deepEqual(drainLogs(), []);
});

test('with the empty pattern an event handler identifier is recorded like a class value', () => {
  const code = component('onClick={handler}', { classNameList: ['//'], prelude: '  const handler = "btn";' });
  assert.ok(code.includes('const handler = "#btn"'));
});

test('with an empty classNameList the helper calls are still rewritten', () => {
  const code = component('className={cn("btn")}', { classNameList: [] });
  assert.ok(code.includes('className={cn("#btn")}'));
});

test('helper calls anywhere in a body, by binding', () => {
  const cases = [
    ['const x = cn("btn", { "wide": 1 }, ...rest);', 'cn("#btn", { "#wide": 1 }, ...rest)'],
    ['const x = cn?.("btn");', 'cn?.("#btn")'],
    ['const x = local("btn");', 'local("btn")'],
    ['const x = utils.cn("btn");', 'utils.cn("btn")'],
    ['const x = (cn)("btn");', '(cn)("btn")'],
    ['const x = cn(cn("on"));', 'cn(cn("#on"))'],
  ];
  for (const [prelude, expected] of cases) {
    const code = component('', { prelude: `  const local = (s) => s; const utils = {};\n  ${prelude}` });
    assert.ok(code.includes(expected), `${prelude}\n${code}`);
  }
});

test('a helper imported at the end of the file, and one renamed, count', () => {
  const code = `import { Style } from "@vantlejs/client";
function A() { return <div title={cx("btn")}>${styles}</div>; }
import { c as cx } from "@vantlejs/client";
`;
  const result = transform(code);
  assert.ok(readable(result).includes('cx("#btn")'));
  // Style imported under the local name c is a helper too.
  const asC = `import { Style, Style as c } from "@vantlejs/client";
function A() { return <div title={c("btn")}>${styles}</div>; }
`;
  assert.ok(readable(transform(asC)).includes('c("#btn")'));
  // A type-only import names the helper like a value import.
  const typeOnly = `import { Style, type cn } from "@vantlejs/client";
function A() { return <div title={cn("btn")}>${styles}</div>; }
`;
  assert.ok(readable(transform(typeOnly, { path: 'a.tsx' })).includes('cn("#btn")'));
});

test('variables used as class values have their initialisers rewritten after the body walks', () => {
  const cases = [
    // a string variable in the body
    ['  const cls = "btn";', 'className={cls}', '', 'const cls = "#btn"'],
    // a parameter has no declarator; a declarator without initialiser stays
    ['  let later;', 'className={later}', '', 'let later;'],
    // the alias chain leads to the declared string
    ['  const base = "btn wide"; const cls = base;', 'className={cls}', '', 'const base = "#btn #wide"'],
    // a variable used only inside another variable's initialiser is not rewritten
    ['  const inner = "on"; const outer = [inner, "off"];', 'className={outer}', '', 'const inner = "on"'],
    ['  const inner = "on"; const outer = [inner, "off"];', 'className={outer}', '', 'const outer = [inner, "#off"]'],
    // a top-level variable a component uses
    ['', 'className={top}', 'const top = "primary";', 'const top = "#primary"'],
  ];
  for (const [prelude, attribute, after, expected] of cases) {
    const code = component(attribute, { prelude, after });
    assert.ok(code.includes(expected), `${attribute}\n${code}`);
  }
});

test('an alias cycle ends the alias walk without a message', () => {
  drainLogs();
  const code = component('className={a}', { prelude: '  var a = b, b = a; var self = self;', after: '' });
  assert.ok(code.includes('var a = b, b = a'));
  assert.deepEqual(drainLogs(), []);
});

test('a variable used in two components takes the map of the first reference', () => {
  const code = `import { Style } from "@vantlejs/client";
const shared = "btn";
function A() { return <div className={shared}>${styles}</div>; }
function B() { return <div className={shared}><Style>{\`.btn { color: blue; }\`}</Style></div>; }
`;
  const result = transform(code);
  const first = /\.([\w-]+_btn)/.exec(result.css)[1];
  assert.ok(result.code.includes(`const shared = "${first}"`));
  const noMapFirst = `import { Style } from "@vantlejs/client";
const shared = "btn";
function Plain() { return <div className={shared} />; }
function B() { return <div className={shared}><Style>{\`.btn { color: blue; }\`}</Style></div>; }
`;
  assert.ok(transform(noMapFirst).code.includes('const shared = "btn"'));
});

test('JSX and helper calls outside every function body are not rewritten', () => {
  const code = `import { Style, cn } from "@vantlejs/client";
const top = <div className="btn" />;
const call = cn("btn");
class Holder { field = cn("btn"); }
function A() { return <div className="btn">${styles}</div>; }
`;
  const printed = readable(transform(code));
  assert.ok(printed.includes('const top = <div className="btn" />'));
  assert.ok(printed.includes('const call = cn("btn")'));
  assert.ok(printed.includes('field = cn("btn")'));
  assert.ok(printed.includes('<div className="#btn">'));
});

test('JSX at any depth of the body is rewritten, attribute values and nested functions included', () => {
  const prelude = '  const row = (k) => <li className="on" key={k} />;';
  const code = component('className="btn" title={<b className="wide" />}', { prelude });
  assert.ok(code.includes('<li className="#on"'));
  assert.ok(code.includes('<b className="#wide" />'));
});
