#!/usr/bin/env node
// Conformance of the JavaScript/TypeScript parser (build/tools/js_parse) against suites nobody here wrote:
// test262-parser-tests, TypeScript's own lib/*.d.ts and typescript.js, and real sources from npm packages
// compared with @babel/parser (same source type: accepted by one exactly when accepted by the other).
// `--sample N` checks every N-th corpus file only (the default test suite runs that way).
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

const root = path.resolve(__dirname, '..');
const tool = path.join(root, 'build/tools/js_parse');
const modules = path.join(root, 'node_modules');

// Runs the tool over files in batches; returns a Map from file to its error text ('' when it parsed).
function runTool(files, flags) {
  const results = new Map();
  for (let i = 0; i < files.length; i += 200) {
    const batch = files.slice(i, i + 200);
    let out;
    try {
      out = execFileSync(tool, [...flags, ...batch], { encoding: 'utf8', maxBuffer: 1 << 26 });
    } catch (e) {
      out = e.stdout;
    }
    for (const line of out.split('\n')) {
      if (line.startsWith('ok ')) results.set(line.slice(3), '');
      else if (line.startsWith('error ')) {
        const rest = line.slice(6);
        const file = batch.find((f) => rest.startsWith(f + ':'));
        if (file) results.set(file, rest.slice(file.length + 1));
      }
    }
  }
  return results;
}

function list(dir, filter) {
  const out = [];
  const walk = (d) => {
    for (const entry of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, entry.name);
      if (entry.isDirectory()) walk(p);
      else if (filter(p)) out.push(p);
    }
  };
  if (fs.existsSync(dir)) walk(dir);
  return out.sort();
}

let failures = 0;
let log = console.log;
function report(name, ok, total, details) {
  const status = ok === total ? 'ok' : 'FAIL';
  log(`${status.padEnd(4)} ${name}: ${ok}/${total}`);
  if (ok !== total) {
    failures++;
    for (const d of details.slice(0, 20)) log(`       ${d}`);
  }
}

// Files of fail/ and early/ that today's standard makes valid.
const validToday = new Set([
  // fail/: '\8' and '\9' escapes, U+2028/U+2029 in strings, class fields, Annex B `for (var x = 1 in y)`.
  '0d5e450f1da8a92a.js', '647e21f8f157c338.js', '748656edbfb2d0bb.js', '79f882da06f88c9f.js',
  '8af69d8f15295ed2.js', '92b6af54adef3624.js', '98204d734f8c72b3.js', 'e3fbcf63d7e43ead.js',
  'ef81b93cf9bdb4ec.js',
  // early/: duplicate function declarations in a block, which Annex B allows in sloppy mode.
  '12a74c60f52a60de.js', '1aff49273f3e3a98.js', 'be7329119eaa3d47.js', 'ec31fa5e521c5df4.js',
]);

function test262() {
  const suite = path.join(modules, 'test262-parser-tests');
  for (const folder of ['pass', 'pass-explicit', 'fail', 'early']) {
    const files = list(path.join(suite, folder), (f) => f.endsWith('.js'));
    const scripts = files.filter((f) => !f.endsWith('.module.js'));
    const mods = files.filter((f) => f.endsWith('.module.js'));
    const results = new Map([...runTool(scripts, ['--script']), ...runTool(mods, ['--module'])]);
    const expectValid = folder.startsWith('pass');
    const considered = files.filter((f) => expectValid || !validToday.has(path.basename(f)));
    const wrong = considered.filter((f) => (results.get(f) === '') !== expectValid);
    const ok = considered.length - wrong.length;
    if (folder === 'early') {
      const share = ((100 * ok) / considered.length).toFixed(1);
      log(`${ok / considered.length >= 0.95 ? 'ok  ' : 'FAIL'} test262 early: ${ok}/${considered.length} rejected (${share}%)`);
      if (ok / considered.length < 0.95) failures++;
      if (verbose) for (const f of wrong) log(`       accepted ${f}`);
      continue;
    }
    report(`test262 ${folder}`, ok, considered.length, wrong.map((f) => `${f} ${results.get(f) ?? 'not run'}`));
  }
}

function typescriptLib() {
  const lib = path.join(modules, 'typescript/lib');
  const dts = list(lib, (f) => f.endsWith('.d.ts') && path.dirname(f) === lib);
  const r = runTool(dts, ['--dts']);
  const bad = dts.filter((f) => r.get(f) !== '');
  report('typescript lib/*.d.ts', dts.length - bad.length, dts.length, bad.map((f) => `${f} ${r.get(f)}`));
  const js = path.join(lib, 'typescript.js');
  const rj = runTool([js], ['--script']);
  report('typescript.js', rj.get(js) === '' ? 1 : 0, 1, [`${js} ${rj.get(js)}`]);
}

// Real sources: our verdict must equal @babel/parser's for the same source type.
function corpus(sample) {
  const babel = require('@babel/parser');
  const sets = [
    ['rxjs', path.join(modules, 'rxjs/src')],
    ['zod', path.join(modules, 'zod/src')],
    ['@wordpress/components', path.join(modules, '@wordpress/components/src')],
    ['effect', path.join(modules, 'effect/src')],
  ];
  for (const [name, dir] of sets) {
    const files = list(dir, (f) => /\.(ts|tsx|js|jsx)$/.test(f)).filter((_, i) => i % sample === 0);
    if (!files.length) {
      log(`skip corpus ${name}: not installed`);
      continue;
    }
    const ours = runTool(files, []);
    const disagreements = [];
    let accepted = 0;
    for (const f of files) {
      const ts = /\.tsx?$/.test(f);
      const jsx = /x$/.test(f);
      const plugins = [];
      if (ts) plugins.push(['typescript', { dts: f.endsWith('.d.ts') }]);
      if (jsx) plugins.push('jsx');
      let reference = true;
      try {
        babel.parse(fs.readFileSync(f, 'utf8'), { sourceType: 'module', plugins, errorRecovery: false });
      } catch {
        reference = false;
      }
      const mine = ours.get(f) === '';
      if (mine) accepted++;
      if (mine !== reference) disagreements.push(`${f}: ours ${mine ? 'accepts' : `rejects (${ours.get(f)})`}, babel ${reference ? 'accepts' : 'rejects'}`);
    }
    report(`corpus ${name} (${accepted} accepted by us)`, files.length - disagreements.length, files.length, disagreements);
  }
}

let verbose = false;

// Runs every suite; returns the number of failed suites. `options.log` receives the report lines.
function runSuites(options = {}) {
  failures = 0;
  log = options.log || console.log;
  verbose = Boolean(options.verbose);
  test262();
  typescriptLib();
  corpus(options.sample || 1);
  return failures;
}

module.exports = { runSuites, tool };

if (require.main === module) {
  if (!fs.existsSync(tool)) {
    console.error(`missing ${tool}: build first (npm run build)`);
    process.exit(2);
  }
  const sampleAt = process.argv.indexOf('--sample');
  const sample = sampleAt > 0 ? Number(process.argv[sampleAt + 1]) : 1;
  process.exit(runSuites({ sample, verbose: process.argv.includes('--verbose') }) ? 1 : 0);
}
