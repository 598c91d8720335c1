'use strict';
// Peak memory of one transformCode call on typescript.js (about 9 MB), measured in a fresh process so that
// nothing else shares its peak.
const { execFileSync } = require('node:child_process');
const path = require('node:path');

const file = require.resolve('typescript/lib/typescript.js');
const probe = `
  const fs = require('fs');
  const { transformCode } = require(${JSON.stringify(path.join(__dirname, '..', 'index.js'))});
  const code = fs.readFileSync(${JSON.stringify(file)}, 'utf8') +
    "\\nimport { Style } from '@vantlejs/client';\\nexport function VantleProbe() { return <div className='a'><Style>{'.a { color: red; }'}</Style></div>; }\\n";
  global.gc();
  const before = process.memoryUsage().rss;
  const result = transformCode(code, 'typescript.jsx', { cssOutDir: require('os').tmpdir() });
  const peak = process.resourceUsage().maxRSS * 1024;
  console.log(JSON.stringify({ bytes: Buffer.byteLength(code), before, peak, ok: result !== null }));
`;
const out = JSON.parse(execFileSync(process.execPath, ['--expose-gc', '-e', probe], { encoding: 'utf8' }));
const growth = out.peak - out.before;
console.log(`peak memory on typescript.js (${(out.bytes / 1e6).toFixed(1)} MB, result ${out.ok ? 'present' : 'null'}): ` +
  `${(growth / 1e6).toFixed(1)} MB above the process baseline, ${(growth / out.bytes).toFixed(2)}x the input`);
