'use strict';
// The end-to-end corpus: real component sources (@wordpress/components, fetched once with `npm pack`
// into bench/corpus-cache), each given a small styled component so that every file has styles to compile.
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const PACKAGE = '@wordpress/components@32.0.0';
const cacheDir = path.join(__dirname, 'corpus-cache');

function packageSources() {
  const root = path.join(cacheDir, 'package');
  if (!fs.existsSync(root)) {
    fs.mkdirSync(cacheDir, { recursive: true });
    const tarball = execFileSync('npm', ['pack', PACKAGE, '--silent'], { cwd: cacheDir, encoding: 'utf8' }).trim();
    execFileSync('tar', ['xzf', tarball], { cwd: cacheDir });
  }
  const files = [];
  (function walk(dir) {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) {
        if (!/^(stories|test|tests|__tests__)$/.test(entry.name)) walk(full);
      } else if (/\.(tsx|ts|jsx)$/.test(entry.name) && !/\.d\.ts$|\.(test|story|stories)\./.test(entry.name)) {
        files.push(full);
      }
    }
  })(path.join(root, 'src'));
  return files.sort();
}

// A component written with this system's conventions, appended to each real file.
function styledComponent(jsx) {
  const body = `
import { Style as VantleStyle, cn as vantleCn } from '@vantlejs/client';

export function VantleBenchCard({ active, label }) {
  const tone = active ? 'active' : 'idle';
  return ${jsx ? `(
    <div className={vantleCn('card', tone, { wide: label.length > 8 })}>
      <VantleStyle>{\`
        .card { display: flex; padding: 8px 12px; border-radius: 4px; user-select: none; }
        .card:hover { background: color-mix(in srgb, red 40%, white); }
        .card .label { font-weight: 600; }
        .active { color: oklch(60% 0.2 250); }
        .idle { color: #666; }
        .wide { min-width: 240px; }
        @media (width >= 768px) { .card { padding: 12px 16px; } }
      \`}</VantleStyle>
      <span className="label">{label}</span>
    </div>
  )` : `vantleCn('card', tone)`};
}
`;
  return jsx ? body : body.replace('Style as VantleStyle, ', '');
}

// Returns [{ path, code }] with real sources plus the styled component.
function loadCorpus() {
  return packageSources().map((file) => {
    const jsx = /\.(tsx|jsx)$/.test(file);
    let code = fs.readFileSync(file, 'utf8') + styledComponent(jsx);
    if (!jsx) code += '\nVantleBenchCard.vantle = `.card { display: grid; } .active { color: red; }`;\n';
    return { path: file, code };
  });
}

module.exports = { loadCorpus };
