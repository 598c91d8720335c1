'use strict';
// Shared measuring for the benchmarks: medians over repeated rounds, native timings read from our C++
// bench tools, and one line per comparison with the ratio peer time / our time.
const { execFileSync } = require('node:child_process');
const path = require('node:path');

const repoRoot = path.join(__dirname, '..');

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

// Runs `fn` for `rounds` rounds (after one warm-up round) and returns the median round time in ms.
function timeMedian(fn, rounds = 7) {
  fn();
  const times = [];
  for (let i = 0; i < rounds; i++) {
    const start = process.hrtime.bigint();
    fn();
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  return median(times);
}

// Runs each of `fns` (name -> function) once to warm up, then `rounds` rounds in which every function runs
// once in turn, and returns the median round time of each in ms. Taking turns keeps a change in the
// machine's load from landing on one side of a comparison only.
function timeMediansInTurn(fns, rounds = 7) {
  const names = Object.keys(fns);
  const times = Object.fromEntries(names.map((name) => [name, []]));
  for (const name of names) fns[name]();
  for (let i = 0; i < rounds; i++) {
    for (const name of names) {
      const start = process.hrtime.bigint();
      fns[name]();
      times[name].push(Number(process.hrtime.bigint() - start) / 1e6);
    }
  }
  return Object.fromEntries(names.map((name) => [name, median(times[name])]));
}

// Runs one of our native bench tools (build/tools/NAME), which prints one JSON object with at least
// `ms` (the median round time) on its last line.
function runNative(name, args, rounds = 7) {
  const binary = path.join(repoRoot, 'build', 'tools', name);
  const out = execFileSync(binary, [...args, '--rounds', String(rounds)], { encoding: 'utf8', maxBuffer: 1 << 26 });
  return JSON.parse(out.trim().split('\n').pop());
}

function mbPerSecond(bytes, ms) {
  return bytes / 1e6 / (ms / 1000);
}

// Prints one comparison: our time and each peer's, with the ratio peer / ours (above 1: we are faster).
function report(title, bytes, oursMs, peers) {
  const cells = [`ours ${oursMs.toFixed(2)} ms (${mbPerSecond(bytes, oursMs).toFixed(1)} MB/s)`];
  for (const [name, ms] of Object.entries(peers)) {
    cells.push(`${name} ${ms.toFixed(2)} ms, ratio ${(ms / oursMs).toFixed(2)}x`);
  }
  console.log(`${title}: ${cells.join(' | ')}`);
}

module.exports = { median, timeMedian, timeMediansInTurn, runNative, mbPerSecond, report, repoRoot };
