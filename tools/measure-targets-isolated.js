#!/usr/bin/env node
// Measures the browser-target pass apart from the rest of the CSS engine: every style sheet is first
// printed by lightningcss without targets, and that text is what both lightningcss and our printer
// then compile with the module's targets; the outputs are compared after the same minifying pass.
// Usage: node tools/measure-targets-isolated.js DIR...  (needs build/tools/css_print)
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { reference, normalise, repoRoot } = require('../test/conformance/css_differential');

function* cssFiles(dir) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) yield* cssFiles(full);
    else if (entry.name.endsWith('.css') && !entry.name.endsWith('.min.css')) yield full;
  }
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'targets-'));
const inputs = [];
for (const dir of process.argv.slice(2)) {
  for (const file of cssFiles(dir)) {
    const plain = reference(fs.readFileSync(file, 'utf8'), false, false);
    if (plain.error) continue;
    const input = path.join(scratch, `${inputs.length}.css`);
    fs.writeFileSync(input, plain.css);
    inputs.push({ file, input });
  }
}

const printer = path.join(repoRoot, 'build', 'tools', 'css_print');
const ours = [];
for (let i = 0; i < inputs.length; i += 200) {
  const batch = inputs.slice(i, i + 200).map((x) => x.input);
  const out = execFileSync(printer, ['--targets', ...batch], { encoding: 'utf8', maxBuffer: 1 << 30 });
  ours.push(...out.trim().split('\n').map((line) => JSON.parse(line)));
}

let agree = 0;
inputs.forEach(({ file, input }, i) => {
  const theirs = reference(fs.readFileSync(input, 'utf8'), false, true);
  const our = ours[i];
  if (theirs.error || our.error) {
    if (Boolean(theirs.error) === Boolean(our.error)) agree++;
    else console.log(`${file}\n  reference: ${theirs.error || 'ok'}; ours: ${our.error || 'ok'}`);
    return;
  }
  const a = normalise(theirs.css);
  const b = normalise(our.css);
  if (a === b) return void agree++;
  let at = 0;
  while (at < a.length && a[at] === b[at]) at++;
  const from = Math.max(0, at - 80);
  console.log(`${file}\n  reference …${a.slice(from, at + 80)}\n  ours      …${b.slice(from, at + 80)}`);
});
fs.rmSync(scratch, { recursive: true, force: true });
console.log(`${inputs.length} files, ${agree} agree (${((100 * agree) / inputs.length).toFixed(2)}%)`);
