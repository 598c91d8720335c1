'use strict';
// Growth: each input shape at 1x, 10x and 100x its base size, with the time ratio of each step: about 10
// is linear, about 100 quadratic (the 1x time holds the fixed cost of a call, so its step reads low). Then one 100 MB file, which must
// complete or fail cleanly, with its time and peak memory.
//   node bench/growth.bench.js [--no-huge]
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { timeMedian } = require('./harness.js');
const { transformCode } = require('../index.js');

const cssOutDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantle-growth-'));
const options = { cssOutDir, useTheme: true, theme: { breakpoints: { md: '48rem' }, prefix: 'tw' } };
const head = "import { Style, cn } from '@vantlejs/client';\n";
const range = (n) => Array.from({ length: n }, (_, i) => i);

// Each shape makes a component file from a count; the base counts give files of a few KB to tens of KB.
const shapes = {
  'long class attribute': [500, (n) => `${head}export function A() {
  return <div className="${range(n).map((i) => `c${i % 50}`).join(' ')}"><Style>{\`${range(50).map((i) => `.c${i} {}`).join(' ')}\`}</Style></div>;
}\n`],
  'long plain attribute': [5000, (n) => `${head}export function A() {
  return <div title="${'x'.repeat(n)}" className="a"><Style>{'.a {}'}</Style></div>;
}\n`],
  'long class template': [300, (n) => `${head}export function A({ v }) {
  return <div className={\`a ${range(n).map(() => '${v} a').join(' ')}\`}><Style>{'.a {}'}</Style></div>;
}\n`],
  'long style template': [2000, (n) => `${head}export function A() {
  return <div className="a"><Style>{\`.a { content: "${'x'.repeat(n)}"; }\`}</Style></div>;
}\n`],
  'many rules': [200, (n) => `${head}export function A() {
  return <div className="r0"><Style>{\`${range(n).map((i) => `.r${i} { color: $colors.c${i}; &:hover { margin: ${i}px } @screen md { padding: 1px } }`).join('\n')}\`}</Style></div>;
}\n`],
  'many components': [40, (n) => head + range(n).map((i) => `export function C${i}() {
  return <div className={cn('a', 'b${i}')}><Style>{\`.a {} .b${i} {}\`}</Style></div>;
}\n`).join('')],
  'many style properties': [40, (n) => range(n).map((i) => `function P${i}() { return <i className="p" />; }
P${i}.vantle = \`.p { order: ${i} }\`;\n`).join('')],
  'many helper arguments': [300, (n) => `${head}export function A({ on }) {
  return <div className={cn(${range(n).map((i) => `'k${i % 30}', { k${i % 30}: on }`).join(', ')})}><Style>{\`${range(30).map((i) => `.k${i} {}`).join(' ')}\`}</Style></div>;
}\n`],
  'many class variables': [200, (n) => `${head}export function A() {
${range(n).map((i) => `  const v${i} = ${i ? `v${i - 1} + ' x${i % 20}'` : "'x0'"};`).join('\n')}
  return <div className={v${n - 1}}><Style>{\`${range(20).map((i) => `.x${i} {}`).join(' ')}\`}</Style></div>;
}\n`],
  'nested functions': [3, (n) => `${head}export function A() {
${range(n).map((i) => `const f${i} = () => {`).join('\n')}
return <i className="a" />;
${range(n).map(() => '};').join('\n')}
  return <b className="a"><Style>{'.a {}'}</Style></b>;
}\n`],
};

for (const [name, [base, make]] of Object.entries(shapes)) {
  let previousMs = 0;
  const parts = [];
  for (const factor of [1, 10, 100]) {
    const code = make(base * factor);
    let result;
    const ms = timeMedian(() => (result = transformCode(code, 'growth.tsx', options)), factor === 100 ? 3 : 5);
    if (!result) throw new Error(`${name} at ${factor}x gave null`);
    const step = previousMs ? ` (x${(ms / previousMs).toFixed(1)})` : '';
    previousMs = ms;
    parts.push(`${factor}x ${(code.length / 1e3).toFixed(0)} KB ${ms.toFixed(1)} ms${step}`);
  }
  console.log(`${name}: ${parts.join(', ')}`);
}

// About 100 MB in one file: the call must return (a result, or null) without crashing.
function huge(name, code) {
  const start = process.hrtime.bigint();
  let outcome;
  try {
    const result = transformCode(code, 'huge.tsx', { cssOutDir });
    outcome = result ? `a result, ${(result.code.length / 1e6).toFixed(0)} MB of code, ${(result.css.length / 1e6).toFixed(0)} MB of CSS` : 'null';
  } catch (error) {
    outcome = `thrown: ${error.message}`;
  }
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const peakMb = process.resourceUsage().maxRSS / 1024;
  console.log(`${name} (${(code.length / 1e6).toFixed(0)} MB): ${outcome} in ${seconds.toFixed(1)} s, peak RSS so far ${peakMb.toFixed(0)} MB`);
}

if (!process.argv.includes('--no-huge')) {
  const unit = shapes['many components'][1](1).slice(head.length);
  huge('100 MB of components', head + unit.repeat(Math.ceil(100e6 / unit.length)));
  const rule = '.r { color: red; &:hover { margin: 1px } }\n';
  huge('100 MB style sheet', `${head}export function A() {\n  return <div className="r"><Style>{\`${rule.repeat(Math.ceil(100e6 / rule.length))}\`}</Style></div>;\n}\n`);
}

fs.rmSync(cssOutDir, { recursive: true, force: true });
