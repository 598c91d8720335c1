'use strict';
// transformCode from eight worker threads at once: the module loads into each worker's environment, the
// calls run concurrently, and the process-wide log store hands every entry to exactly one result.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { Worker } = require('node:worker_threads');
const { transformCode } = require('./addon.js');

const WORKERS = 8;
const CALLS = 1000;

// One worker: waits for the others, then makes its calls in a fixed rotation of kinds: a path without
// an extension (logs, yields null), a themed compile naming an unknown breakpoint (logs, yields a
// result), a plain compile (yields a result), a file without styles (yields null silently). Every
// logged message names the worker and the call, so each one is unique.
const workerSource = `
const { parentPort, workerData } = require('node:worker_threads');
const { transformCode, LogLevel } = require(workerData.addon);
const { id, calls, outDir, start } = workerData;
const marker = 'worker ' + id;
transformCode.owner = marker;
LogLevel.owner = marker;
Atomics.add(start, 0, 1);
while (Atomics.load(start, 0) < workerData.workers) Atomics.wait(start, 0, Atomics.load(start, 0), 10);

const received = [];
const expected = [];
let results = 0;
let nulls = 0;
const options = { cssOutDir: outDir, useTheme: true, theme: { breakpoints: { md: '48rem' } } };
for (let call = 0; call < calls; call++) {
  const name = 'w' + id + 'c' + call;
  let result;
  switch (call % 4) {
    case 0:
      result = transformCode('', name + '/.tsx', options);
      expected.push('Failed to determine source type from file path: ' + name + '/.tsx');
      break;
    case 1:
      result = transformCode(
        'function A() { return null; }\\nA.vantle = \`@screen ' + name + ' { .a { color: red } } @screen md { .b { margin: 0 } }\`;',
        'w' + id + '/A.jsx', options);
      expected.push("Error: No matching breakpoint found for '@screen " + name + "'");
      break;
    case 2:
      result = transformCode('function B() { return null; }\\nB.vantle = ".b { color: blue }";', 'w' + id + '/B.js', options);
      break;
    default:
      result = transformCode('export const x = 1;', 'w' + id + '/C.ts', options);
  }
  if (result === null) {
    nulls++;
    continue;
  }
  results++;
  // The themed compile went on past its unknown breakpoint.
  if (call % 4 === 1 && !result.css.includes('@media (min-width: 48rem)')) throw new Error('unexpected css: ' + result.css);
  for (const entry of result.logs) {
    if (entry.level !== 'error') throw new Error('unexpected level: ' + entry.level);
    received.push(entry.message);
  }
}
parentPort.postMessage({
  received, expected, results, nulls,
  ownFunction: transformCode.owner === marker,
  ownLevels: LogLevel.owner === marker && LogLevel.Error === 0 && LogLevel.Warn === 1 && LogLevel.Info === 2,
});
`;

function runWorker(id, outDir, start) {
  return new Promise((resolve, reject) => {
    const addon = require.resolve('./addon.js');
    const worker = new Worker(workerSource, {
      eval: true,
      workerData: { id, calls: CALLS, outDir, start, workers: WORKERS, addon },
    });
    let report;
    worker.once('message', (message) => (report = message));
    worker.once('error', reject);
    worker.once('exit', (code) => (code === 0 && report ? resolve(report) : reject(new Error(`worker ${id} exited ${code}`))));
  });
}

test('eight workers transform concurrently and every log entry reaches exactly one result', async () => {
  const outDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantle-workers-'));
  try {
    const start = new Int32Array(new SharedArrayBuffer(4));
    const reports = await Promise.all(Array.from({ length: WORKERS }, (_, id) => runWorker(id, outDir, start)));

    // Entries of calls that yielded null last may still wait in the store: one more result takes them.
    const last = transformCode('function D() { return null; }\nD.vantle = ".d {}";', 'D.js', { cssOutDir: outDir });
    const delivered = [...reports.flatMap((r) => r.received), ...last.logs.map((entry) => entry.message)];
    const expected = reports.flatMap((r) => r.expected);

    assert.equal(new Set(expected).size, expected.length, 'every logged message is unique');
    assert.equal(delivered.length, expected.length, 'no entry lost or delivered twice');
    assert.deepEqual([...delivered].sort(), [...expected].sort());
    for (const [id, report] of reports.entries()) {
      assert.deepEqual([report.results, report.nulls], [CALLS / 2, CALLS / 2], `worker ${id} outcomes`);
      assert.ok(report.ownFunction, `worker ${id} has its own transformCode`);
      assert.ok(report.ownLevels, `worker ${id} has its own LogLevel`);
    }
    // The main thread's exports were not touched by any worker.
    assert.equal(transformCode.owner, undefined);
  } finally {
    fs.rmSync(outDir, { recursive: true, force: true });
  }
});
