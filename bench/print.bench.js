'use strict';
// Printing (code and source map) against parsing the same files, on typescript.js and the component
// corpus: the printer should not be the slower half of a parse-and-print round. On typescript.js also
// against the peers: parse alone against oxc-parser, parse and print with a source map against
// oxc-transform (which parses, transforms and prints).
const fs = require('node:fs');
const path = require('node:path');
const oxcParser = require('oxc-parser');
const oxcTransform = require('oxc-transform');
const { runNative, mbPerSecond, timeMedian, report, repoRoot } = require('./harness.js');

function walk(dir, out = []) {
  if (!fs.existsSync(dir)) return out;
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) walk(full, out);
    else if (/\.(tsx?|jsx?)$/.test(entry.name) && !entry.name.endsWith('.d.ts')) out.push(full);
  }
  return out.sort();
}

const sets = [
  ['typescript.js', [path.join(repoRoot, 'node_modules', 'typescript', 'lib', 'typescript.js')]],
  ['@wordpress/components src', walk(path.join(repoRoot, 'bench', 'corpus-cache', 'package', 'src'))],
];
for (const [name, files] of sets) {
  if (files.length === 0) continue;
  const r = runNative('js_print', ['--bench', ...files]);
  console.log(
    `${name} (${files.length} files, ${(r.bytes / 1e6).toFixed(1)} MB): parse ${r.parse_ms.toFixed(1)} ms ` +
      `(${mbPerSecond(r.bytes, r.parse_ms).toFixed(0)} MB/s), print with map ${r.print_ms.toFixed(1)} ms ` +
      `(${mbPerSecond(r.bytes, r.print_ms).toFixed(0)} MB/s), parse/print ratio ${(r.parse_ms / r.print_ms).toFixed(2)}x`,
  );
  if (files.length !== 1) continue;
  const code = fs.readFileSync(files[0], 'utf8');
  const parseMs = timeMedian(() => oxcParser.parseSync(name, code), 5);
  const transformMs = timeMedian(() => oxcTransform.transformSync(name, code, { sourcemap: true }), 5);
  report(`parse alone, ${name}`, r.bytes, r.parse_ms, { 'oxc-parser': parseMs });
  report(`parse and print with map, ${name}`, r.bytes, r.parse_ms + r.print_ms, { 'oxc-transform': transformMs });
}
