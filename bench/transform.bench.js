'use strict';
// End to end: transformCode over real component files with styles, against oxc-transform (native parse,
// transform and print) and Babel with styled-jsx (the closest JavaScript peer doing the same job).
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const babel = require('@babel/core');
const oxc = require('oxc-transform');
const { timeMedian, timeMediansInTurn, report } = require('./harness.js');
const { loadCorpus } = require('./corpus.js');
const { transformCode } = require('../index.js');

// Stylesheets go to a memory file system where there is one: the disk behind os.tmpdir() can be slow
// enough on build machines to hide everything else.
const scratch = fs.existsSync('/dev/shm') ? '/dev/shm' : os.tmpdir();
const cssOutDir = fs.mkdtempSync(path.join(scratch, 'vantle-bench-'));
const corpus = loadCorpus();
const bytes = corpus.reduce((sum, file) => sum + Buffer.byteLength(file.code), 0);

// The same styled component written for styled-jsx.
const styledJsxCorpus = corpus.map((file) => ({
  path: file.path,
  code: file.code
    .replace("import { Style as VantleStyle, cn as vantleCn } from '@vantlejs/client';",
      "const vantleCn = (...a) => a.join(' ');")
    .replace("import { cn as vantleCn } from '@vantlejs/client';", "const vantleCn = (...a) => a.join(' ');")
    .replace('<VantleStyle>', '<style jsx>')
    .replace('</VantleStyle>', '</style>'),
}));

let compiled = 0;
const transformAll = () => {
  compiled = 0;
  for (const file of corpus) {
    if (transformCode(file.code, file.path, { cssOutDir })) compiled++;
  }
};
const oxcAll = () => {
  for (const file of corpus) oxc.transformSync(file.path, file.code, { sourcemap: true });
};

const babelOptions = (file) => ({
  filename: file.path,
  babelrc: false,
  configFile: false,
  sourceMaps: true,
  presets: [['@babel/preset-typescript', { allExtensions: true, isTSX: /\.[jt]sx$/.test(file.path) }],
    '@babel/preset-react'],
  plugins: ['styled-jsx/babel'],
});
const babelAll = () => {
  for (const file of styledJsxCorpus) babel.transformSync(file.code, babelOptions(file));
};

// Babel takes some forty times as long per round, so it takes fewer turns.
const { ours, oxcMs } = timeMediansInTurn({ ours: transformAll, oxcMs: oxcAll }, 7);
const { babelMs } = timeMediansInTurn({ babelMs: babelAll }, 3);
if (compiled !== corpus.length) console.log(`note: ${corpus.length - compiled} of ${corpus.length} files gave null`);

report(`transformCode, ${corpus.length} files, ${(bytes / 1e6).toFixed(2)} MB`, bytes, ours,
  { 'oxc-transform': oxcMs, 'babel+styled-jsx': babelMs });

// Scaling: one file of N distinct styled components; time per byte should stay flat.
function componentFile(count) {
  let code = "import { Style, cn } from '@vantlejs/client';\n";
  for (let i = 0; i < count; i++) {
    code += `export function Card${i}({ on }: { on: boolean }) {
  const tone = on ? 'on' : 'off';
  return (
    <div className={cn('card', tone)}>
      <Style>{\`.card { padding: ${i % 9}px; &:hover { color: red; } } .on { color: green; } .off { color: gray; }\`}</Style>
      <span className="label">{tone}</span>
    </div>
  );
}
`;
  }
  return code;
}
let perByte1x = 0;
for (const factor of [1, 10, 100]) {
  const code = componentFile(40 * factor);
  const ms = timeMedian(() => transformCode(code, 'scale.tsx', { cssOutDir }), factor === 100 ? 3 : 5);
  const perByte = ms / code.length;
  if (factor === 1) perByte1x = perByte;
  console.log(`scaling ${factor}x (${(code.length / 1e6).toFixed(2)} MB): ${ms.toFixed(2)} ms, ` +
    `time per byte ${(perByte / perByte1x).toFixed(2)}x of 1x`);
}

fs.rmSync(cssOutDir, { recursive: true, force: true });
