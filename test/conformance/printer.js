'use strict';
// Printer conformance: every file is parsed and printed by build/tools/js_print, which also re-parses its
// output and prints it again (the output must parse and printing must be idempotent). Here the reference
// parser (@babel/parser) must give the same AST for the output as for the input (positions, raw forms and
// parentheses aside), every comment must survive in order, and the source map must decode with
// @jridgewell/trace-mapping, point inside the source, and name what stands at each named position.
//
//   node test/conformance/printer.js [--full] [--verbose]
// Without --full a fixed sample of each suite runs (the default test suite uses that).
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const babel = require('@babel/parser');
const { TraceMap, eachMapping } = require('@jridgewell/trace-mapping');

const repoRoot = path.join(__dirname, '..', '..');
// VANTLE_JS_PRINT points at another build of the tool (the sanitizer build, say).
const tool = process.env.VANTLE_JS_PRINT || path.join(repoRoot, 'build', 'tools', 'js_print');

function listDir(dir, pattern) {
  if (!fs.existsSync(dir)) return [];
  return fs
    .readdirSync(dir)
    .filter((f) => pattern.test(f))
    .sort()
    .map((f) => path.join(dir, f));
}

function walk(dir, pattern, out = []) {
  if (!fs.existsSync(dir)) return out;
  for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) walk(full, pattern, out);
    else if (pattern.test(entry.name)) out.push(full);
  }
  return out;
}

// Every n-th file, so that the sample spreads over the whole suite.
function sample(files, count) {
  if (files.length <= count) return files;
  const step = files.length / count;
  return Array.from({ length: count }, (_, i) => files[Math.floor(i * step)]);
}

function suites(full) {
  const nm = path.join(repoRoot, 'node_modules');
  const test262 = path.join(nm, 'test262-parser-tests');
  const pass = [...listDir(path.join(test262, 'pass'), /\.js$/), ...listDir(path.join(test262, 'pass-explicit'), /\.js$/)];
  const tsLib = listDir(path.join(nm, 'typescript', 'lib'), /\.d\.ts$/);
  const components = walk(path.join(repoRoot, 'bench', 'corpus-cache', 'package', 'src'), /\.(tsx?|jsx?)$/);
  const list = [
    { name: 'test262 modules', files: pass.filter((f) => f.endsWith('.module.js')), script: false },
    { name: 'test262 scripts', files: pass.filter((f) => !f.endsWith('.module.js')), script: true },
    { name: 'typescript lib .d.ts', files: tsLib, script: false },
    { name: 'typescript.js', files: [path.join(nm, 'typescript', 'lib', 'typescript.js')], script: true },
    { name: '@wordpress/components src', files: components, script: false },
    { name: 'fixtures', files: walk(path.join(__dirname, 'printer-fixtures'), /\.(tsx?|jsx?)$/), script: false },
  ];
  if (full) return list;
  const counts = { 'test262 modules': 40, 'test262 scripts': 160, 'typescript lib .d.ts': 6, 'typescript.js': 0,
    '@wordpress/components src': 40, fixtures: Infinity };
  return list.map((s) => ({ ...s, files: sample(s.files, counts[s.name]) })).filter((s) => s.files.length);
}

function babelOptions(file, script) {
  // TypeScript code uses the older decorators, which may decorate parameters.
  const typescript = /\.tsx?$/.test(file);
  const plugins = [typescript ? 'decorators-legacy' : 'decorators'];
  if (typescript) plugins.push(['typescript', { dts: file.endsWith('.d.ts') }]);
  if (/\.(tsx|jsx)$/.test(file)) plugins.push('jsx');
  return { sourceType: script ? 'script' : 'module', plugins, errorRecovery: false, allowReturnOutsideFunction: false };
}

const IGNORED = new Set(['start', 'end', 'loc', 'range', 'extra', 'leadingComments', 'trailingComments',
  'innerComments', 'comments', 'tokens', 'errors']);

function normalize(value) {
  if (Array.isArray(value)) return value.map(normalize);
  if (value === null || typeof value !== 'object') return value;
  const out = {};
  for (const key of Object.keys(value)) {
    if (!IGNORED.has(key)) out[key] = normalize(value[key]);
  }
  return out;
}

// The path of the first difference between two normalised trees, or null.
function firstDifference(a, b, where = '') {
  if (a === b) return null;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) {
    if (Number.isNaN(a) && Number.isNaN(b)) return null;
    return `${where}: ${JSON.stringify(a)} vs ${JSON.stringify(b)}`;
  }
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
  for (const key of keys) {
    const d = firstDifference(a[key], b[key], `${where}.${key}${a.type ? `(${a.type})` : ''}`);
    if (d) return d;
  }
  return null;
}

const LINE_BREAK = /\r\n|[\r\n\u2028\u2029]/;

function checkMap(mapText, input, output, file, hasCode) {
  const json = JSON.parse(mapText);
  const keys = Object.keys(json).join(',');
  if (keys !== 'version,names,sources,sourcesContent,mappings') return `map members ${keys}`;
  if (json.sources[0] !== file || json.sourcesContent[0] !== input) return 'map source or content differs';
  const sourceLines = input.split(LINE_BREAK);
  const outputLines = output.split(LINE_BREAK);
  const map = new TraceMap(json);
  let problem = null;
  let count = 0;
  eachMapping(map, (m) => {
    count++;
    if (problem || m.source === null) return;
    const line = sourceLines[m.originalLine - 1];
    if (line === undefined || m.originalColumn > line.length) {
      problem = `mapping outside the source at ${m.originalLine}:${m.originalColumn}`;
    } else if (outputLines[m.generatedLine - 1] === undefined ||
               m.generatedColumn > outputLines[m.generatedLine - 1].length) {
      problem = `mapping outside the output at ${m.generatedLine}:${m.generatedColumn}`;
    } else if (m.name && line.slice(m.originalColumn, m.originalColumn + m.name.length) !== m.name) {
      problem = `name ${m.name} not at ${m.originalLine}:${m.originalColumn}`;
    } else if (m.name && outputLines[m.generatedLine - 1].slice(m.generatedColumn, m.generatedColumn + m.name.length) !== m.name) {
      problem = `name ${m.name} not in the output at ${m.generatedLine}:${m.generatedColumn}`;
    }
  });
  if (!problem && count === 0 && hasCode) problem = 'no mappings';
  return problem;
}

function comments(ast) {
  return (ast.comments || []).map((c) => `${c.type}:${c.value}`);
}

function runSuite(suite, work) {
  const list = path.join(work, 'list.txt');
  fs.writeFileSync(list, suite.files.join('\n') + '\n');
  const outDir = path.join(work, 'out');
  fs.rmSync(outDir, { recursive: true, force: true });
  fs.mkdirSync(outDir);
  const args = ['--check', '--map', '--out', outDir, '--list', list];
  if (suite.script) args.push('--script');
  const status = execFileSync(tool, args, { encoding: 'utf8', maxBuffer: 1 << 28 }).trim().split('\n');
  const result = { name: suite.name, files: suite.files.length, rejected: 0, referenceRejects: 0, passed: 0, failures: [] };
  suite.files.forEach((file, i) => {
    const line = status[i] || 'missing';
    if (line.startsWith('parse-error')) {
      result.rejected++;
      return;
    }
    if (line !== 'ok') {
      result.failures.push(`${file}: ${line}`);
      return;
    }
    const input = fs.readFileSync(file, 'utf8');
    const output = fs.readFileSync(path.join(outDir, `${i}.out`), 'utf8');
    const options = babelOptions(file, suite.script);
    let before;
    try {
      before = babel.parse(input, options);
    } catch {
      result.referenceRejects++;
      return;
    }
    let after;
    try {
      after = babel.parse(output, options);
    } catch (e) {
      result.failures.push(`${file}: reference parser rejects the output: ${e.message}`);
      return;
    }
    const difference = firstDifference(normalize(before.program), normalize(after.program));
    if (difference) {
      result.failures.push(`${file}: AST differs at ${difference}`);
      return;
    }
    if (comments(before).join('\n') !== comments(after).join('\n')) {
      result.failures.push(`${file}: comments differ`);
      return;
    }
    const hasCode = before.program.body.length > 0 || before.program.directives.length > 0;
    const mapProblem = checkMap(fs.readFileSync(path.join(outDir, `${i}.map`), 'utf8'), input, output, file, hasCode);
    if (mapProblem) {
      result.failures.push(`${file}: ${mapProblem}`);
      return;
    }
    result.passed++;
  });
  return result;
}

function run({ full = false, verbose = false } = {}) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'printer-conformance-'));
  try {
    return suites(full).map((suite) => {
      const r = runSuite(suite, work);
      const checked = r.files - r.rejected - r.referenceRejects;
      console.log(`${r.name}: ${r.passed}/${checked} pass (${r.files} files; ${r.rejected} rejected by our parser, ` +
        `${r.referenceRejects} by the reference parser)`);
      for (const f of verbose ? r.failures : r.failures.slice(0, 10)) console.log(`  ${f}`);
      return r;
    });
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

module.exports = { run };

if (require.main === module) {
  const results = run({ full: process.argv.includes('--full'), verbose: process.argv.includes('--verbose') });
  process.exitCode = results.some((r) => r.failures.length) ? 1 : 0;
}
