'use strict';
// Transforms the example component: prints the rewritten code and the CSS, and writes the stylesheet
// into examples/out/. Builds the module first when it has not been built yet.
const { execSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const root = path.join(__dirname, '..');
if (!fs.existsSync(path.join(root, 'build', 'vantle.node'))) {
  execSync('npm run build', { cwd: root, stdio: 'inherit' });
}
const { transformCode } = require(root);

const file = path.join(__dirname, 'Button.jsx');
const outDir = path.join(__dirname, 'out');
fs.mkdirSync(outDir, { recursive: true });
const result = transformCode(fs.readFileSync(file, 'utf8'), 'examples/Button.jsx', {
  cssOutDir: outDir,
  useTheme: true,
  theme: { prefix: 'vt', breakpoints: { md: '768px' } },
});
if (result === null) {
  console.error('No CSS was compiled for the example.');
  process.exit(1);
}
console.log('--- code\n' + result.code);
console.log('--- css\n' + result.css);
for (const entry of result.logs) console.log(`--- ${entry.level}: ${entry.message}`);
console.log(`--- stylesheet written to ${path.relative(root, path.join(outDir, result.generatedCssName))}`);
