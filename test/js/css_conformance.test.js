'use strict';
// A fixed subset of the CSS differential corpus (the whole corpus: `npm run conformance:css`): the
// engine and lightningcss agree on these sheets, unscoped and scoped, output and name maps.
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { compare, repoRoot } = require('../conformance/css_differential');

const SUBSET = [
  'normalize.css/normalize.css',
  'sakura.css/css/sakura.css',
  'mvp.css/mvp.css',
  'animate.css/animate.css',
  '@fontsource/inter/index.css',
  'bootstrap/dist/css/bootstrap-grid.css',
  'materialize-css/dist/css/materialize.css',
  'semantic-ui-css/components/grid.css',
  'semantic-ui-css/components/button.css',
  'uikit/dist/css/uikit-core.css',
].map((file) => path.join(repoRoot, 'node_modules', file));

for (const scoped of [false, true]) {
  test(`real style sheets agree with the reference (${scoped ? 'scoped' : 'unscoped'})`, () => {
    const { results } = compare(SUBSET, { scoped });
    for (const result of results) {
      assert.ok(result.agree, `${result.file}: ${result.detail}`);
      assert.ok(result.names, `${result.file}: ${result.detail}`);
    }
  });
}
