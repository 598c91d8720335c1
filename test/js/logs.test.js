'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { Worker } = require('node:worker_threads');
const hooks = require('./hooks.js');

const drain = () => hooks.drainLogs().logs;

test('entries come back in the order logged, with their level texts, once', () => {
  drain();
  assert.deepEqual(drain(), []);
  hooks.logMessage('first', hooks.LogLevel.Error);
  hooks.logMessage('second', hooks.LogLevel.Warn);
  hooks.logMessage('second', hooks.LogLevel.Warn);
  hooks.logMessage('info', hooks.LogLevel.Info);
  assert.deepEqual(drain(), [
    { message: 'first', level: 'error' },
    { message: 'second', level: 'warn' },
    { message: 'second', level: 'warn' },
    { message: 'info', level: 'error' },
  ]);
  assert.deepEqual(drain(), []);
});

test('a call that yields null leaves its entry for a later drain', () => {
  drain();
  assert.equal(hooks.transformCode('', 'src/.tsx', { cssOutDir: 'out' }), null);
  assert.equal(hooks.transformCode('', 'tsx', { cssOutDir: 'out' }), null);
  assert.equal(hooks.transformCode('', 'a.mjs', { cssOutDir: 'out' }), null);
  hooks.logMessage('later', hooks.LogLevel.Warn);
  assert.deepEqual(drain(), [
    { message: 'Failed to determine source type from file path: src/.tsx', level: 'error' },
    { message: 'Failed to determine source type from file path: tsx', level: 'error' },
    { message: 'later', level: 'warn' },
  ]);
});

test('a worker logs into the store of the whole process', async () => {
  drain();
  const source = `
    const hooks = require(${JSON.stringify(path.join(__dirname, 'hooks.js'))});
    hooks.transformCode('', 'worker/.jsx', { cssOutDir: 'out' });
    hooks.logMessage('from the worker', hooks.LogLevel.Warn);`;
  await new Promise((resolve, reject) => {
    const worker = new Worker(source, { eval: true });
    worker.on('error', reject);
    worker.on('exit', (code) => (code === 0 ? resolve() : reject(new Error(`worker exited with ${code}`))));
  });
  assert.deepEqual(drain(), [
    { message: 'Failed to determine source type from file path: worker/.jsx', level: 'error' },
    { message: 'from the worker', level: 'warn' },
  ]);
});
