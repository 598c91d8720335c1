'use strict';
// The CSS compile alone on large real stylesheets, scoped and unscoped, against lightningcss with the same
// job: the browser-list query "defaults" (from the same pinned browser data our tables were generated
// from), nesting and media-query ranges always lowered, unminified.
const fs = require('node:fs');
const lightningcss = require('lightningcss');
const browserslist = require('browserslist-2025');
const { timeMedian, runNative, report } = require('./harness.js');

const targets = lightningcss.browserslistToTargets(browserslist('defaults'));
const include = lightningcss.Features.Nesting | lightningcss.Features.MediaRangeSyntax;
const sheets = [
  '@primer/css/dist/primer.css',
  'bulma/css/bulma.css',
  'bootstrap/dist/css/bootstrap.css',
].map((name) => require.resolve(name));

for (const file of sheets) {
  const code = fs.readFileSync(file);
  const label = file.split('node_modules/')[1];
  for (const scoped of [false, true]) {
    const ours = runNative('css_bench', scoped ? [file, '--hash', 'h1a2b3'] : [file]);
    const peer = timeMedian(() =>
      lightningcss.transform({ filename: file, code, targets, include, minify: false, cssModules: scoped }),
    );
    report(`CSS compile ${scoped ? 'scoped' : 'unscoped'}, ${label} (${(code.length / 1e6).toFixed(2)} MB)`,
      code.length, ours.ms, { lightningcss: peer });
  }
}
