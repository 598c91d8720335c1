'use strict';
// The browser-target pass against lightningcss on a fixed part of the CSS corpus: with the module's
// targets both sides compile or both fail on every file, and every file on which the two agree
// without targets still agrees with them (the engine's own differences are not this test's subject).
// The whole corpus: `node test/conformance/css.js --targets`.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { compare, corpusFiles, reference, normalise, repoRoot } = require('../conformance/css_differential');

const PACKAGES = ['bootstrap', 'bulma', 'animate.css', 'normalize.css', 'mvp.css', 'sakura.css', '@primer/css'];

// The reference sometimes writes the same declaration twice in a row (-webkit-text-decoration-color
// in rules that hold both forms); such repeats are not a difference.
function withoutRepeats(css) {
  let previous;
  do {
    previous = css;
    css = css.replace(/([;{])([-a-z]+:[^;{}]*);\2(?=[;}])/g, '$1$2');
  } while (css !== previous);
  return css;
}

function agreesButForRepeats(file) {
  const theirs = reference(fs.readFileSync(file, 'utf8'), false, true);
  const printer = path.join(repoRoot, 'build', 'tools', 'css_print');
  const ours = JSON.parse(execFileSync(printer, ['--targets', file], { encoding: 'utf8', maxBuffer: 1 << 28 }));
  return !theirs.error && !ours.error && withoutRepeats(normalise(theirs.css)) === normalise(ours.css);
}

test('browser targets keep the agreement with the reference', () => {
  const files = corpusFiles(PACKAGES);
  assert.ok(files.length > 20, `corpus packages missing: ${files.length} files`);
  const plain = compare(files);
  const targeted = compare(files, { targets: true });
  const lost = [];
  targeted.results.forEach((result, i) => {
    if (result.detail && result.detail.startsWith('reference:')) {
      assert.ok(result.agree, `${result.file}: ${result.detail}`);
    }
    if (plain.results[i].agree && !result.agree && !agreesButForRepeats(result.file)) {
      lost.push(`${result.file}: ${result.detail}`);
    }
  });
  assert.deepStrictEqual(lost, []);
});
