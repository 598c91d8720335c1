#!/usr/bin/env node
// Parse throughput (MB/s) of our parser against oxc-parser and @babel/parser, on typescript.js and on the
// sources of the corpus packages, in one run. Our parser runs in build/tools/js_parse (best of N runs,
// excluding file reading); the JavaScript parsers run in this process (best of N runs).
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

const root = path.resolve(__dirname, '..');
const tool = path.join(root, 'build/tools/js_parse');
const runs = Number(process.env.BENCH_RUNS || 5);

// Sums the best times of our parser over `files` (one process, best of `runs` per file).
function ours(files, flags) {
  let seconds = 0, bytes = 0, arena = 0, peak = 0;
  for (let i = 0; i < files.length; i += 200) {
    const out = execFileSync(tool, ['--repeat', String(runs), ...flags, ...files.slice(i, i + 200)], {
      encoding: 'utf8',
      maxBuffer: 1 << 26,
    });
    for (const line of out.trim().split('\n')) {
      const parts = line.split(' ');
      bytes += Number(parts[2]);
      seconds += Number(parts[3]);
      arena += Number(parts[4]);
      peak = Math.max(peak, Number(parts[5]));
    }
  }
  return { seconds, bytes, arena, peak };
}

function best(fn) {
  let min = Infinity;
  for (let i = 0; i < runs; i++) {
    const t = process.hrtime.bigint();
    fn();
    min = Math.min(min, Number(process.hrtime.bigint() - t) / 1e9);
  }
  return min;
}

// `files`: [path, flags for js_parse, file name for oxc, options for babel].
function bench(name, files) {
  const oxc = require('oxc-parser');
  const babel = require('@babel/parser');
  const sources = files.map(([file]) => fs.readFileSync(file, 'utf8'));
  const mb = sources.reduce((n, s) => n + Buffer.byteLength(s), 0) / 1e6;
  let seconds = 0, arena = 0, peak = 0;
  const byFlags = new Map();
  for (const [file, flags] of files) {
    const key = flags.join(' ');
    if (!byFlags.has(key)) byFlags.set(key, []);
    byFlags.get(key).push(file);
  }
  for (const [key, group] of byFlags) {
    const r = ours(group, key ? key.split(' ') : []);
    seconds += r.seconds;
    arena += r.arena;
    peak = Math.max(peak, r.peak);
  }
  const mine = { seconds, arena: arena / (mb * 1e6), peak };
  let oxcTime = 0, babelTime = 0;
  files.forEach(([, , oxcName, babelOptions], i) => {
    oxcTime += best(() => oxc.parseSync(oxcName, sources[i]));
    babelTime += best(() => babel.parse(sources[i], babelOptions));
  });
  const rate = (s) => (mb / s).toFixed(1);
  console.log(`${name} (${mb.toFixed(2)} MB)`);
  console.log(
    `  ours          ${rate(mine.seconds).padStart(8)} MB/s   arena ${mine.arena.toFixed(1)}x source, ` +
      `peak RSS ${(mine.peak / 1e6).toFixed(1)} MB (source included)`,
  );
  console.log(`  oxc-parser    ${rate(oxcTime).padStart(8)} MB/s   ours/oxc   ${(oxcTime / mine.seconds).toFixed(2)}x`);
  console.log(`  @babel/parser ${rate(babelTime).padStart(8)} MB/s   ours/babel ${(babelTime / mine.seconds).toFixed(2)}x`);
}

const ts = path.join(root, 'node_modules/typescript/lib/typescript.js');
bench('typescript.js', [[ts, ['--script'], 'typescript.js', { sourceType: 'script' }]]);
const dom = path.join(root, 'node_modules/typescript/lib/lib.dom.d.ts');
bench('lib.dom.d.ts', [[dom, ['--dts'], 'lib.dom.d.ts', { sourceType: 'module', plugins: [['typescript', { dts: true }]] }]]);

// The corpus: the TypeScript/TSX sources of @wordpress/components.
const corpusDir = path.join(root, 'node_modules/@wordpress/components/src');
if (fs.existsSync(corpusDir)) {
  const files = [];
  const walk = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p);
      else if (/\.tsx?$/.test(p) && !p.endsWith('.d.ts')) files.push(p);
    }
  };
  walk(corpusDir);
  files.sort();
  bench(
    `@wordpress/components src (${files.length} files)`,
    files.map((f) => {
      const plugins = f.endsWith('x') ? ['typescript', 'jsx'] : ['typescript'];
      return [f, [], path.basename(f), { sourceType: 'module', plugins }];
    }),
  );
}
