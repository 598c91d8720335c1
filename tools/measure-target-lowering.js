#!/usr/bin/env node
// Measures which target-driven transforms lightningcss applies to real stylesheets with the module's
// browser targets: per feature flag, the files whose output changes when that flag is excluded, and
// the declarations that appear or disappear compared with a compile without targets.
// Usage: node tools/measure-target-lowering.js DIR... (a dev tool; lightningcss is a dev dependency)
'use strict';

const fs = require('fs');
const path = require('path');
const { transform, Features } = require('lightningcss');

const v = (major, minor = 0) => (major << 16) | (minor << 8);
const targets = {
  android: v(138), chrome: v(109), edge: v(137), firefox: v(128), ios_saf: v(18, 4), opera: v(80),
  safari: v(18, 4), samsung: v(27),
};
const always = Features.Nesting | Features.MediaRangeSyntax;
const flags = Object.entries(Features).filter(([, bit]) => (bit & (bit - 1)) === 0);

function* cssFiles(dir) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) yield* cssFiles(full);
    else if (entry.name.endsWith('.css') && !entry.name.endsWith('.min.css')) yield full;
  }
}

const compile = (code, options) => {
  try {
    return transform({ filename: 'x.css', code, minify: false, include: always, ...options }).code.toString();
  } catch {
    return null;
  }
};

// Declarations as "property: value" lines with numbers blurred, so the same change counts once per kind.
const shape = (css) => {
  const out = new Map();
  for (const m of css.matchAll(/^\s*([-a-z]+)\s*:\s*([^;\n]*);?$/gm)) {
    const key = `${m[1]}: ${m[2].replace(/-?\d*\.?\d+(%|[a-z]+)?/g, 'N').slice(0, 60)}`;
    out.set(key, (out.get(key) || 0) + 1);
  }
  return out;
};
const selectors = (css) => new Set(css.match(/^[^@\n{}][^\n{}]*(?= \{$)/gm) || []);

const byFlag = new Map();
const added = new Map();
const removed = new Map();
const selectorChanges = new Map();
let files = 0;
let failed = 0;
for (const dir of process.argv.slice(2)) {
  for (const file of cssFiles(dir)) {
    const code = fs.readFileSync(file);
    const base = compile(code, { targets });
    if (base === null) { failed++; continue; }
    files++;
    for (const [name, bit] of flags) {
      if (bit & always) continue;
      if (compile(code, { targets, exclude: bit }) !== base) byFlag.set(name, (byFlag.get(name) || 0) + 1);
    }
    const plain = compile(code, {});
    const [a, b] = [shape(plain), shape(base)];
    for (const [k, n] of b) if ((a.get(k) || 0) < n) added.set(k, (added.get(k) || 0) + 1);
    for (const [k, n] of a) if ((b.get(k) || 0) < n) removed.set(k, (removed.get(k) || 0) + 1);
    const [sa, sb] = [selectors(plain), selectors(base)];
    for (const s of sb) if (!sa.has(s)) {
      const kind = (s.match(/:[-a-z]+(\()?|::?-[a-z]+-[-a-z]+/g) || ['?']).join(' ');
      selectorChanges.set(kind, (selectorChanges.get(kind) || 0) + 1);
    }
  }
}

const top = (map, n = 80) => [...map].sort((x, y) => y[1] - x[1]).slice(0, n);
console.log(`${files} files compiled, ${failed} failed`);
console.log('\nfeature flags that change the output (files):');
for (const [k, n] of top(byFlag)) console.log(`  ${n}\t${k}`);
console.log('\ndeclarations added by the targets (files):');
for (const [k, n] of top(added)) console.log(`  ${n}\t${k}`);
console.log('\ndeclarations removed by the targets (files):');
for (const [k, n] of top(removed)) console.log(`  ${n}\t${k}`);
console.log('\nnew selectors by pseudo-classes they hold (count):');
for (const [k, n] of top(selectorChanges, 40)) console.log(`  ${n}\t${k}`);
