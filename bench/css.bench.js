'use strict';
// CSS compile throughput (parse, lower nesting and media ranges, print) on large real style sheets,
// unscoped and scoped, against lightningcss with the same lowering and the same browser targets (the query
// "defaults" over the pinned browser data our tables were generated from) in the same run.
const fs = require('node:fs');
const path = require('node:path');
const lightningcss = require('lightningcss');
const browserslist = require('browserslist-2025');
const { timeMedian, runNative, report, repoRoot } = require('./harness');

const FILES = ['bootstrap/dist/css/bootstrap.css', 'bulma/css/bulma.css', 'uikit/dist/css/uikit.css',
               '@primer/css/dist/primer.css', 'materialize-css/dist/css/materialize.css'];
const SOURCE_NAME = 'src/Sheet.tsx:0';
const targets = lightningcss.browserslistToTargets(browserslist('defaults'));
const include = lightningcss.Features.Nesting | lightningcss.Features.MediaQueries;
const cssModules = { pattern: '[hash]_[local]', dashedIdents: false, animation: true, grid: true,
                     container: true, customIdents: true, pure: false };

function hashText() {
  const { exports } = lightningcss.transform({ filename: SOURCE_NAME, code: Buffer.from('.a{x:y}'), cssModules });
  return exports.a.name.slice(0, -2);
}

// With the browser targets (the module's default) and without them (nesting and media ranges only).
for (const withTargets of [true, false]) {
  for (const relative of FILES) {
    const file = path.join(repoRoot, 'node_modules', relative);
    if (!fs.existsSync(file)) continue;
    const code = fs.readFileSync(file);
    for (const scoped of [false, true]) {
      const options = { filename: SOURCE_NAME, code, minify: false, targets: withTargets ? targets : undefined,
                        include, errorRecovery: false, cssModules: scoped ? cssModules : undefined };
      const theirs = timeMedian(() => lightningcss.transform(options));
      const ours = runNative('css_bench', [file, ...(scoped ? ['--hash', hashText()] : []),
                                           ...(withTargets ? [] : ['--no-targets'])]);
      const mode = `${scoped ? 'scoped' : 'unscoped'}, ${withTargets ? 'targets' : 'no targets'}`;
      report(`${relative} (${(code.length / 1024).toFixed(0)} KB, ${mode})`, code.length, ours.ms,
             { lightningcss: theirs });
    }
  }
}
