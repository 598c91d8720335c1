'use strict';
// Builds the example app with esbuild, sending every component file through transformCode, the way a
// bundler plugin of a real project does.
const fs = require('node:fs');
const path = require('node:path');
const esbuild = require('esbuild');
const { transformCode } = require('../js/addon.js');

const appDir = path.join(__dirname, 'app');
const clientEntry = path.join(__dirname, 'client', 'index.js');
const generatedPrefix = '@vantlejs/client/generated-css/';

function vantlePlugin(cssOutDir, logs) {
  const options = { cssOutDir, useTheme: true, theme: { breakpoints: { md: '768px' } } };
  return {
    name: 'vantle',
    setup(build) {
      build.onResolve({ filter: /^@vantlejs\/client/ }, (args) => {
        if (args.path.startsWith(generatedPrefix)) {
          return { path: path.join(cssOutDir, args.path.slice(generatedPrefix.length)) };
        }
        return { path: clientEntry };
      });
      build.onLoad({ filter: /\.(jsx?|tsx?)$/ }, async (args) => {
        if (!args.path.startsWith(appDir)) return undefined;
        const code = await fs.promises.readFile(args.path, 'utf8');
        const result = transformCode(code, args.path, options);
        if (result) logs.push(...result.logs);
        return { contents: result ? result.code : code, loader: path.extname(args.path).slice(1) };
      });
    },
  };
}

async function buildApp(outDir) {
  const cssOutDir = path.join(outDir, 'generated-css');
  fs.mkdirSync(cssOutDir, { recursive: true });
  const logs = [];
  await esbuild.build({
    entryPoints: [path.join(appDir, 'main.jsx')],
    bundle: true,
    outdir: outDir,
    jsx: 'automatic',
    define: { 'process.env.NODE_ENV': '"production"' },
    logLevel: 'silent',
    plugins: [vantlePlugin(cssOutDir, logs)],
  });
  fs.writeFileSync(
    path.join(outDir, 'index.html'),
    '<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"><link rel="stylesheet" href="main.css"></head>' +
      '<body><div id="root"></div><script src="main.js"></script></body></html>',
  );
  return { logs, cssFiles: fs.readdirSync(cssOutDir) };
}

module.exports = { buildApp };

if (require.main === module) {
  buildApp(process.argv[2] || path.join(__dirname, '..', 'artifacts', 'e2e-build')).then(
    (r) => console.log(JSON.stringify(r, null, 2)),
    (e) => {
      console.error(e);
      process.exit(1);
    },
  );
}
