'use strict';
// `npm run bench`: runs every bench/*.bench.js in turn (or those named on the command line).
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const only = process.argv.slice(2);
const files = fs
  .readdirSync(__dirname)
  .filter((f) => f.endsWith('.bench.js'))
  .filter((f) => only.length === 0 || only.some((name) => f.startsWith(name)))
  .sort();
for (const file of files) {
  console.log(`\n# ${file}`);
  execFileSync(process.execPath, ['--expose-gc', path.join(__dirname, file)], { stdio: 'inherit' });
}
