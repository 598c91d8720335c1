'use strict';
// Nesting far beyond the limits of the parsers, the passes and the printers ends every call with a
// clear outcome (a null result, or an error entry), on the main thread and on a worker's smaller stack.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { Worker } = require('node:worker_threads');
const deep = require('./support/deep.js');

function check(outcomes) {
  for (const [name, outcome, messages] of outcomes) {
    if (name in deep.sheets) {
      // A sheet that cannot compile is left out with one message naming the depth.
      assert.equal(outcome, 'null', name);
      assert.equal(messages.length, 1, name);
      assert.match(messages[0], /Failed to parse CSS: Overflowed the maximum nesting depth/, name);
    } else {
      // Syntax errors go unreported (the call yields null), a tree that parsed but is too deep to walk
      // yields null with one error, and a long list that the parser keeps flat compiles.
      assert.ok(outcome === 'null' || outcome === 'result', name);
      for (const message of messages) assert.match(message, /nested too deeply/, name);
    }
  }
}

function withOutDir(run) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantle-limits-'));
  return Promise.resolve(run(dir)).finally(() => fs.rmSync(dir, { recursive: true, force: true }));
}

test('deep nesting on the main thread', () => withOutDir((dir) => check(deep.run(dir))));

test('deep nesting on a worker thread', () =>
  withOutDir(async (dir) => {
    const source = `const { parentPort, workerData } = require('node:worker_threads');
      parentPort.postMessage(require(workerData.deep).run(workerData.dir));`;
    const worker = new Worker(source, { eval: true, workerData: { deep: require.resolve('./support/deep.js'), dir } });
    const outcomes = await new Promise((resolve, reject) => {
      worker.once('message', resolve);
      worker.once('error', reject);
      worker.once('exit', (code) => reject(new Error(`worker exited ${code}`)));
    });
    check(outcomes);
  }));
