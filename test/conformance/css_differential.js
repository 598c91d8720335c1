'use strict';
// Differential comparison of the CSS engine (build/tools/css_print) with lightningcss on real style
// sheets: both must compile or both fail; where both compile, their outputs must agree once both are
// normalised by the same minifying pass (lightningcss's own), and in scoped mode the name maps must
// be identical.
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const lightningcss = require('lightningcss');

const repoRoot = path.join(__dirname, '..', '..');
const printer = path.join(repoRoot, 'build', 'tools', 'css_print');

// Nesting, media range and interval syntax: always lowered, no browser targets.
const LOWERED = lightningcss.Features.Nesting | lightningcss.Features.MediaQueries;

// The module's browser targets (the "defaults" query). Android is left out of the reference's: its
// WebView follows Chrome's versions, and Chrome 109 is already the lower bound, but the reference's
// data treats Android as an old browser (:not() lists, system-ui), which the module does not copy.
const version = (major, minor = 0) => (major << 16) | (minor << 8);
const TARGETS = { chrome: version(109), edge: version(137), firefox: version(128), ios_saf: version(18, 4),
                  opera: version(80), safari: version(18, 4), samsung: version(27) };
const SOURCE_NAME = 'src/Sheet.tsx:0';

function moduleOptions() {
  return { pattern: '[hash]_[local]', dashedIdents: false, animation: true, grid: true, container: true,
           customIdents: true, pure: false };
}

// The hash text that lightningcss derives from SOURCE_NAME, handed to our printer.
function hashText() {
  const { exports } = lightningcss.transform({ filename: SOURCE_NAME, code: Buffer.from('.a{x:y}'),
                                               cssModules: moduleOptions() });
  return exports.a.name.slice(0, -2);
}

function reference(css, scoped, targets = false) {
  try {
    const result = lightningcss.transform({
      filename: SOURCE_NAME, code: Buffer.from(css), minify: false, include: LOWERED, errorRecovery: false,
      cssModules: scoped ? moduleOptions() : undefined, targets: targets ? TARGETS : undefined,
    });
    const names = {};
    for (const [local, entry] of Object.entries(result.exports || {})) names[local] = entry.name;
    // The reference names its colour-scheme switch variables after itself; ours are --vantle-light/-dark.
    const code = result.code.toString().replace(/--lightningcss-(light|dark)/g, '--vantle-$1');
    return { css: code, names };
  } catch (error) {
    return { error: error.message };
  }
}

// The minifying pass, repeated until it changes nothing: one pass merges and reorders declarations
// differently depending on the order it is given, so a single pass is not yet a normal form.
function normalise(css) {
  try {
    let text = css;
    for (let round = 0; round < 4; round++) {
      const next = lightningcss.transform({ filename: 'n.css', code: Buffer.from(text), minify: true,
                                            include: LOWERED }).code.toString();
      if (next === text) break;
      text = next;
    }
    return text;
  } catch (error) {
    return `normalising failed: ${error.message}`;
  }
}

// A declaration repeated right after itself says nothing more; the reference repeats some prefixed
// ones when it adds prefixes (-webkit-text-decoration-color in a rule that has both forms already).
function withoutRepeats(css) {
  let previous;
  do {
    previous = css;
    css = css.replace(/([;{])([-a-z]+:[^;{}]*);\2(?=[;}])/g, '$1$2');
  } while (css !== previous);
  return css;
}

function ours(files, scoped, targets = false) {
  const args = [...(scoped ? ['--hash', hashText()] : []), ...(targets ? ['--targets'] : []), ...files];
  const out = execFileSync(printer, args, { encoding: 'utf8', maxBuffer: 1 << 30 });
  return out.trim().split('\n').map((line) => JSON.parse(line));
}

function sameNames(a, b) {
  const keys = Object.keys(a).sort();
  if (keys.join('\n') !== Object.keys(b).sort().join('\n')) return false;
  return keys.every((key) => a[key] === b[key]);
}

// Compares every file in both modes; returns per-file outcomes and the agreement figures.
// With `targets`, both print for the module's browser targets.
function compare(files, { scoped = false, targets = false } = {}) {
  const results = [];
  const mine = ours(files, scoped, targets);
  files.forEach((file, i) => {
    const css = fs.readFileSync(file, 'utf8');
    const theirs = reference(css, scoped, targets);
    const our = mine[i];
    const outcome = { file };
    if (theirs.error || our.error) {
      outcome.agree = Boolean(theirs.error) === Boolean(our.error);
      outcome.detail = `reference: ${theirs.error || 'ok'}; ours: ${our.error || 'ok'}`;
      outcome.names = outcome.agree;
    } else {
      const a = targets ? withoutRepeats(normalise(theirs.css)) : normalise(theirs.css);
      const b = targets ? withoutRepeats(normalise(our.css)) : normalise(our.css);
      outcome.agree = a === b;
      if (!outcome.agree) outcome.detail = firstDifference(a, b);
      outcome.names = !scoped || sameNames(theirs.names, our.names);
      if (!outcome.names) outcome.detail = (outcome.detail || '') + ' name maps differ';
    }
    results.push(outcome);
  });
  const agree = results.filter((r) => r.agree).length;
  const names = results.filter((r) => r.names).length;
  return { results, agree, names, total: results.length };
}

function firstDifference(a, b) {
  let i = 0;
  while (i < a.length && a[i] === b[i]) i++;
  const from = Math.max(0, i - 60);
  return `reference …${a.slice(from, i + 60)}… | ours …${b.slice(from, i + 60)}…`;
}

// The style sheets of the corpus packages (minified copies left out: they repeat their sources).
function corpusFiles(packages) {
  const files = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (entry.name.endsWith('.css') && !entry.name.endsWith('.min.css')) files.push(full);
    }
  };
  for (const name of packages) {
    const dir = path.join(repoRoot, 'node_modules', name);
    if (fs.existsSync(dir)) walk(dir);
  }
  return files.sort();
}

module.exports = { compare, corpusFiles, reference, normalise, repoRoot };
