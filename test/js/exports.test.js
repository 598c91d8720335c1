'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { Worker } = require('node:worker_threads');
const path = require('node:path');
const addon = require('./addon.js');

test('the module exports exactly transformCode and LogLevel', () => {
  assert.deepEqual(Object.keys(addon), ['transformCode', 'LogLevel']);
  assert.equal(typeof addon.transformCode, 'function');
  assert.equal(addon.transformCode.name, 'transformCode');
});

test('LogLevel is Error, Warn, Info = 0, 1, 2 in that order', () => {
  assert.deepEqual(Object.entries(addon.LogLevel), [
    ['Error', 0],
    ['Warn', 1],
    ['Info', 2],
  ]);
});

// Each worker loads the module into an environment of its own; the exit code shows that loading,
// calling and unloading went through.
function runInWorker() {
  const source = `
    const { parentPort } = require('node:worker_threads');
    const addon = require(${JSON.stringify(path.join(__dirname, 'addon.js'))});
    parentPort.postMessage({
      keys: Object.keys(addon),
      levels: Object.entries(addon.LogLevel),
      name: addon.transformCode.name,
      gate: addon.transformCode('', 'a.css', { cssOutDir: 'out' }),
    });`;
  return new Promise((resolve, reject) => {
    const worker = new Worker(source, { eval: true });
    let message;
    worker.on('message', (value) => (message = value));
    worker.on('error', reject);
    worker.on('exit', (code) => (code === 0 ? resolve(message) : reject(new Error(`worker exited with ${code}`))));
  });
}

test('workers get exports of their own, also several at once', async () => {
  const results = await Promise.all([runInWorker(), runInWorker(), runInWorker()]);
  for (const result of results) {
    assert.deepEqual(result, {
      keys: ['transformCode', 'LogLevel'],
      levels: [
        ['Error', 0],
        ['Warn', 1],
        ['Info', 2],
      ],
      name: 'transformCode',
      gate: null,
    });
  }
  // The main thread's exports are untouched by the workers.
  assert.deepEqual(Object.keys(addon), ['transformCode', 'LogLevel']);
  assert.equal(addon.transformCode('', 'a.css', { cssOutDir: 'out' }), null);
});
