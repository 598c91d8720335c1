'use strict';
// The corpus of the scope differential: real sources nobody here wrote. TypeScript's declaration
// files and its compiler, Babel's and Playwright's compiled JavaScript, Babel's TypeScript sources,
// the TSX/TS sources of @wordpress/components (from node_modules, or unpacked into bench/corpus-cache on
// first use) and, when installed, the TypeScript sources of effect.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const root = path.join(__dirname, '..');
const modules = path.join(root, 'node_modules');
const cache = path.join(root, 'bench', 'corpus-cache');
const wordpress = { name: '@wordpress/components', version: '41.0.0' };

function walk(dir, accept, out = []) {
  if (!fs.existsSync(dir)) return out;
  for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) walk(full, accept, out);
    else if (accept(entry.name)) out.push(full);
  }
  return out;
}

const isSource = (name) => /\.(tsx?|js)$/.test(name) && !name.endsWith('.d.ts');

// From node_modules when installed as a dev dependency, else unpacked once into the cache.
function wordpressSources() {
  const installed = path.join(modules, '@wordpress', 'components', 'src');
  if (fs.existsSync(installed)) return walk(installed, isSource);
  const dir = path.join(cache, 'wordpress-components', 'package', 'src');
  if (!fs.existsSync(dir)) {
    const target = path.join(cache, 'wordpress-components');
    fs.mkdirSync(target, { recursive: true });
    const tarball = execFileSync(
      'npm',
      ['pack', `${wordpress.name}@${wordpress.version}`, '--silent', '--pack-destination', target],
      { encoding: 'utf8' },
    ).trim();
    execFileSync('tar', ['-xzf', path.join(target, tarball), '-C', target, 'package/src']);
  }
  return walk(dir, isSource);
}

const isJs = (name) => name.endsWith('.js');

function corpusFiles({ quick }) {
  const dts = walk(path.join(modules, 'typescript', 'lib'), (n) => n.endsWith('.d.ts'));
  const babel = walk(path.join(modules, '@babel'), (n) => isJs(n) || (n.endsWith('.ts') && !n.endsWith('.d.ts')));
  const playwright = walk(path.join(modules, 'playwright-core', 'lib'), isJs);
  if (quick) {
    // A fixed, fast subset: every tenth file of each group.
    const every = (list, n) => list.filter((_, i) => i % n === 0);
    return [...every(dts, 10), ...every(babel, 10), ...every(playwright, 10)];
  }
  const effect = walk(path.join(modules, 'effect', 'src'), isSource);
  return [
    ...dts,
    path.join(modules, 'typescript', 'lib', 'typescript.js'),
    ...babel,
    ...playwright,
    ...wordpressSources(),
    ...effect,
  ];
}

module.exports = { corpusFiles };
