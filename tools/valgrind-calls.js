'use strict';
// Driver of tools/valgrind-leak.sh: makes CALLS transformCode calls of every outcome (a result, a result
// with a theme error and a failed write, a failed compile, a path without an extension, no styles), then
// prints the resident memory after the first tenth and at the end, after a full collection.
//   node --expose-gc tools/valgrind-calls.js CALLS OUT_DIR
const { transformCode } = require('..');

const calls = Number(process.argv[2]);
const outDir = process.argv[3];
const kinds = [
  ["import { Style } from '@vantlejs/client';\nexport function A() { return <b className={`a ${x}`}><Style>{'.a { &:hover { color: red } }'}</Style></b>; }", 'src/A.tsx', outDir],
  ['function B() { return null; }\nB.vantle = `@screen nope { .b { padding: $space.md } }`;', 'src/B.jsx', `${outDir}/missing`],
  ["function C() { return null; }\nC.vantle = '.c {';", 'src/C.js', outDir],
  ['', 'src/.tsx', outDir],
  ['export const d = 1;', 'src/D.ts', outDir],
];

function rssMb() {
  global.gc();
  return process.memoryUsage().rss / 1e6;
}

let warm = 0;
for (let i = 0; i < calls; i++) {
  const [code, path, cssOutDir] = kinds[i % kinds.length];
  transformCode(code, path, { cssOutDir, useTheme: true });
  if (i + 1 === Math.ceil(calls / 10)) warm = rssMb();
}
console.log(`rss after ${Math.ceil(calls / 10)} calls: ${warm.toFixed(1)} MB, after ${calls}: ${rssMb().toFixed(1)} MB`);
