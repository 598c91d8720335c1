'use strict';
// Component files and style sheets nested far beyond any sensible depth, one per construct whose parse,
// walk or print recurses. `run` transforms each and reports how every call ended.
const { transformCode } = require('../addon.js');

const DEPTH = 100000;

const wrap = (open, close, inner) => open.repeat(DEPTH) + inner + close.repeat(DEPTH);

// Expressions, put after `const v = `.
const expressions = {
  arrays: wrap('[', ']', 'x'),
  parentheses: wrap('(', ')', 'x'),
  objects: wrap('{a:', '}', 'x'),
  spreads: wrap('[...', ']', 'x'),
  templates: wrap('`${', '}`', 'x'),
  'JSX elements': wrap('<i>', '</i>', ''),
  'JSX expressions': wrap('<i>{', '}</i>', 'x'),
  calls: 'f' + '()'.repeat(DEPTH),
  members: 'a' + '.b'.repeat(DEPTH),
  'optional chains': 'a' + '?.b'.repeat(DEPTH),
  'tagged templates': 'a' + '``'.repeat(DEPTH),
  'binary chains': 'a' + '+a'.repeat(DEPTH),
  'unary chains': '!'.repeat(DEPTH) + 'a',
  'typeof chains': 'typeof '.repeat(DEPTH) + 'a',
  arrows: 'a=>'.repeat(DEPTH) + 'a',
  assignments: 'a='.repeat(DEPTH) + 'a',
  conditionals: 'a?b:'.repeat(DEPTH) + 'c',
  'new chains': 'new '.repeat(DEPTH) + 'A',
};
// Left-recursive chains, which the parser builds in a loop, at any length: each is tried beyond every limit
// and at a length that the walks take but the printer, which recurses along some of them, does not.
const chains = {
  'as chains': (n) => 'const v = x' + ' as A'.repeat(n),
  'satisfies chains': (n) => 'const v = x' + ' satisfies A'.repeat(n),
  'non-null chains': (n) => 'const v = x' + '!'.repeat(n),
  'element accesses': (n) => 'const v = a' + '[0]'.repeat(n),
  'optional calls': (n) => 'const v = a' + '?.()'.repeat(n),
  'calls with type arguments': (n) => 'const v = f' + '<T>()'.repeat(n),
  'logical chains': (n) => 'const v = a' + '&&a'.repeat(n),
  'nullish chains': (n) => 'const v = a' + '??a'.repeat(n),
  'array types': (n) => 'let x: A' + '[]'.repeat(n),
  'indexed access types': (n) => 'let x: A' + '["a"]'.repeat(n),
  'qualified type names': (n) => 'let x: A' + '.B'.repeat(n),
  'typeof queries': (n) => 'let x: typeof a' + '.b'.repeat(n),
  'intersection types': (n) => 'let x: A' + '&A'.repeat(n),
  'class heritage': (n) => 'class C extends a' + '.b'.repeat(n) + ' {}',
};
const WALKABLE = 5000;

// Whole statements.
const statements = {
  blocks: wrap('{', '}', ';'),
  'else-if chains': 'if(a)b;else '.repeat(DEPTH) + 'c;',
  'nested functions': wrap('function f(){', '}', ''),
  'await chains': 'async function f(){' + 'await '.repeat(DEPTH) + 'a}',
  'type arguments': 'let x: ' + wrap('A<', '>', 'B') + ';',
  'union types': 'let x: ' + 'A|'.repeat(DEPTH) + 'B;',
  'object types': 'let x: ' + wrap('{a:', '}', 'B') + ';',
};

const component = "import { Style } from '@vantlejs/client';\n" +
  "export function A() { return <div className='a'><Style>{'.a { color: red }'}</Style></div>; }\n";

function jsFiles() {
  return [
    ...Object.entries(expressions).map(([name, expression]) => [name, `${component}const v = ${expression};\n`]),
    ...Object.entries(statements).map(([name, statement]) => [name, `${component}${statement}\n`]),
    ...Object.entries(chains).flatMap(([name, chain]) => [
      [name, `${component}${chain(DEPTH)};\n`],
      [`${name} (${WALKABLE})`, `${component}${chain(WALKABLE)};\n`],
    ]),
  ];
}

// Style sheets, compiled with the theme on.
const sheets = {
  'style blocks': wrap('.a{', '}', 'color:red'),
  'nesting selectors': '.a{' + wrap('&{', '}', 'color:red') + '}',
  'function arguments': '.a{width:' + wrap('calc(', ')', '1px') + '}',
  'square brackets': '.a{x:' + wrap('[', ']', '') + '}',
  'selector arguments': wrap(':is(', ')', '.a') + '{}',
  'media conditions': '@media ' + wrap('(', ')', 'width>1px') + '{.a{}}',
  'supports conditions': '@supports ' + wrap('(not ', ')', '(a:b)') + '{.a{}}',
  'screen rules': wrap('@screen md{', '}', '.a{}'),
};

function cssFiles() {
  return Object.entries(sheets).map(([name, css]) => [name, `function A() { return null; }\nA.vantle = ${JSON.stringify(css)};\n`]);
}

const options = (cssOutDir) => ({ cssOutDir, useTheme: true, theme: { breakpoints: { md: '40em' } } });

// Runs every case; returns [name, outcome, messages] per case, where outcome is "null" or "result".
// The messages of a null call come back with the next result, so each case ends with a plain call.
function run(cssOutDir) {
  const flush = () => transformCode("function F() { return null; }\nF.vantle = '.f {}';", 'flush.jsx', { cssOutDir });
  flush();
  const outcomes = [];
  for (const [name, code] of [...jsFiles(), ...cssFiles()]) {
    const path = name in sheets ? 'deep.jsx' : 'deep.tsx';
    const result = transformCode(code, path, options(cssOutDir));
    const logs = [...(result ? result.logs : []), ...flush().logs];
    outcomes.push([name, result ? 'result' : 'null', logs.map((entry) => entry.message)]);
  }
  return outcomes;
}

module.exports = { run, sheets };
