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

function ours(file, flags) {
  const out = execFileSync(tool, ['--repeat', String(runs), ...flags, file], { encoding: 'utf8' });
  const [, , bytes, seconds, arena] = out.trim().split(' ');
  return { seconds: Number(seconds), bytes: Number(bytes), arena: Number(arena) };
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

function bench(name, file, flags, oxcName, babelOptions) {
  const source = fs.readFileSync(file, 'utf8');
  const mb = Buffer.byteLength(source) / 1e6;
  const mine = ours(file, flags);
  const oxc = require('oxc-parser');
  const babel = require('@babel/parser');
  const oxcTime = best(() => oxc.parseSync(oxcName, source));
  const babelTime = best(() => babel.parse(source, babelOptions));
  const rate = (s) => (mb / s).toFixed(1);
  console.log(`${name} (${mb.toFixed(2)} MB)`);
  console.log(`  ours          ${rate(mine.seconds).padStart(8)} MB/s   arena ${(mine.arena / mine.bytes).toFixed(1)}x source`);
  console.log(`  oxc-parser    ${rate(oxcTime).padStart(8)} MB/s   ours/oxc   ${(oxcTime / mine.seconds).toFixed(2)}x`);
  console.log(`  @babel/parser ${rate(babelTime).padStart(8)} MB/s   ours/babel ${(babelTime / mine.seconds).toFixed(2)}x`);
}

const ts = path.join(root, 'node_modules/typescript/lib/typescript.js');
bench('typescript.js', ts, ['--script'], 'typescript.js', { sourceType: 'script' });
const dom = path.join(root, 'node_modules/typescript/lib/lib.dom.d.ts');
bench('lib.dom.d.ts', dom, ['--dts'], 'lib.dom.d.ts', { sourceType: 'module', plugins: [['typescript', { dts: true }]] });
