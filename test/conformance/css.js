'use strict';
// `npm run conformance:css`: the whole differential corpus, with agreement figures per mode.
//   node test/conformance/css.js [--verbose] [--targets] [PACKAGE...]
// --targets: both sides print for the module's browser targets.
const { compare, corpusFiles } = require('./css_differential');

const PACKAGES = ['@primer/css', 'uikit', 'materialize-css', 'semantic-ui-css', 'bootswatch', 'mvp.css',
                  'sakura.css', '@fontsource/inter', '@fontsource/roboto', 'bootstrap', 'bulma',
                  'animate.css', 'normalize.css', 'purecss', 'tachyons', '@fortawesome/fontawesome-free',
                  'foundation-sites', 'water.css', '@picocss/pico'];

const args = process.argv.slice(2);
const verbose = args.includes('--verbose');
const targets = args.includes('--targets');
const packages = args.filter((a) => !a.startsWith('--'));
const files = corpusFiles(packages.length ? packages : PACKAGES);
for (const scoped of [false, true]) {
  const { results, agree, names, total } = compare(files, { scoped, targets });
  const pct = (n) => ((100 * n) / total).toFixed(2);
  console.log(`${scoped ? 'scoped' : 'unscoped'}${targets ? ' with targets' : ''}: ${total} files, output agrees on ${agree} (${pct(agree)}%)` +
              (scoped ? `, name maps agree on ${names} (${pct(names)}%)` : ''));
  for (const r of results) if (!r.agree || !r.names) console.log(`  ${r.file}: ${verbose ? r.detail : ''}`);
}
