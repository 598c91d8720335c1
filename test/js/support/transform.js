'use strict';
// Calls transformCode as users do, with a fresh output directory, and checks what every printed result
// must satisfy: the code parses again and the source map decodes.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const babel = require('@babel/parser');
const { TraceMap, decodedMappings } = require('@jridgewell/trace-mapping');
const { transformCode } = require('../addon.js');

function makeOutDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'vantle-transform-'));
}

const sharedOutDir = makeOutDir();
process.on('exit', () => fs.rmSync(sharedOutDir, { recursive: true, force: true }));

// Parses printed code as the file's kind demands.
function reparse(code, filePath) {
  const plugins = [];
  if (/\.tsx?$/.test(filePath)) plugins.push(['typescript', { dts: /\.d\.ts$/.test(filePath) }]);
  if (/\.[jt]sx$/.test(filePath)) plugins.push('jsx');
  return babel.parse(code, { sourceType: 'module', plugins, errorRecovery: false });
}

function checkResult(result, source, filePath) {
  reparse(result.code, filePath);
  const map = JSON.parse(result.sourcemap);
  assert.deepEqual(map.sources, [filePath]);
  // The host hands the text over as UTF-8, where a lone surrogate reads as U+FFFD.
  assert.deepEqual(map.sourcesContent, [source.toWellFormed()]);
  // Every mapped segment points into the original text.
  const lines = source.split(/\r\n|\r|\n|\u2028|\u2029/);
  for (const segments of decodedMappings(new TraceMap(map))) {
    for (const segment of segments) {
      if (segment.length < 4) continue;
      assert.ok(segment[2] < lines.length, 'mapped line inside the source');
      assert.ok(segment[3] <= lines[segment[2]].length, 'mapped column inside its line');
    }
  }
}

// transformCode(code, path, options, callback); checks the printed result when there is one.
function transform(code, { path: filePath = 'src/Component.jsx', callback, ...options } = {}) {
  const fullOptions = { cssOutDir: sharedOutDir, ...options };
  const result = callback === undefined
    ? transformCode(code, filePath, fullOptions)
    : transformCode(code, filePath, fullOptions, callback);
  if (result !== null) checkResult(result, code, filePath);
  return result;
}

// The CSS texts a transform hands to the compiler, as the callback sees them.
function cssTexts(code, options = {}) {
  const texts = [];
  const result = transform(code, { ...options, callback: (css) => { texts.push(css); return css; } });
  return { texts, result };
}

// The generated name of a local class, read from the compiled CSS.
function generatedName(css, local) {
  const match = new RegExp(`\\.([A-Za-z0-9_-]*_${local})(?![A-Za-z0-9_-])`).exec(css);
  assert.ok(match, `no generated name for ${local} in ${css}`);
  return match[1];
}

// Drains whatever earlier calls left in the log store.
function drainLogs() {
  const result = transformCode('import { Style } from "@vantlejs/client";\nfunction A() { return <Style>{``}</Style>; }',
    'drain.jsx', { cssOutDir: sharedOutDir });
  assert.ok(result);
  return result.logs;
}

module.exports = { transform, cssTexts, generatedName, drainLogs, makeOutDir, reparse, sharedOutDir, transformCode };
