'use strict';
// Writes the seed corpora of four fuzz targets into DIR/<target> (default build-fuzz/seeds), from the
// repository's fixtures, a fixed sample of the test262 parser tests and a few hand-written sheets. Each
// seed is the target's flag byte followed by the text. tools/fuzz.sh runs it before fuzzing.
//   node tools/fuzz-seeds.js [DIR]
const fs = require('node:fs');
const path = require('node:path');

const root = path.join(__dirname, '..');
const seedsDir = path.resolve(process.argv[2] || path.join(root, 'build-fuzz', 'seeds'));

function write(target, name, flags, text) {
  const dir = path.join(seedsDir, target);
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, name), Buffer.concat([Buffer.from([flags]), Buffer.from(text)]));
}

function files(dir, pattern) {
  if (!fs.existsSync(dir)) return [];
  return fs.readdirSync(dir).filter((f) => pattern.test(f)).sort().map((f) => path.join(dir, f));
}

// The printer target's flags: TypeScript, JSX, declaration file, script.
function jsFlags(file) {
  const ts = /\.tsx?$/.test(file);
  return (ts ? 1 : 0) | (/\.[jt]sx$/.test(file) ? 2 : 0) | (file.endsWith('.d.ts') ? 4 : 0);
}

// The transform target's path kinds: 0 .tsx, 1 .jsx, 2 .ts, 3 .js.
const transformPath = { '.tsx': 0, '.jsx': 1, '.ts': 2, '.js': 3 };

const components = files(path.join(root, 'test', 'e2e', 'app'), /\.[jt]sx?$/);
const printerFixtures = files(path.join(root, 'test', 'conformance', 'printer-fixtures'), /\.[jt]sx?$/);
const test262 = files(path.join(root, 'node_modules', 'test262-parser-tests', 'pass'), /\.js$/);

for (const target of ['fuzz_js_print', 'fuzz_css_print', 'fuzz_theme', 'fuzz_transform']) {
  fs.rmSync(path.join(seedsDir, target), { recursive: true, force: true });
}

for (const file of [...components, ...printerFixtures]) {
  write('fuzz_js_print', path.basename(file), jsFlags(file), fs.readFileSync(file));
}
// Every 40th test262 file under 2 KB: a spread of syntax without a large corpus.
test262.filter((_, i) => i % 40 === 0).forEach((file) => {
  const text = fs.readFileSync(file);
  if (text.length > 2048) return;
  write('fuzz_js_print', 'test262-' + path.basename(file), file.includes('.module.') ? 0 : 8, text);
});

const sheets = {
  'nesting.css': '.a { color: red; &:hover { color: blue } .b & { margin: 0 } @media (width >= 600px) { padding: 1px } }',
  'ranges.css': '@media (400px <= width < 800px) and (orientation: landscape) { .a { display: flex } }',
  'scoped.css': ':global(.g) .local #id { animation: spin 1s } @keyframes spin { from { rotate: 0deg } to { rotate: 360deg } }',
  'prefixes.css': '.a { user-select: none; backdrop-filter: blur(2px); mask-image: linear-gradient(red, blue); display: inline flex }',
  'colors.css': '.a { color: lab(50% 40 30); background: color-mix(in srgb, red, blue); border-color: light-dark(#fff, #000) }',
  'at-rules.css': '@import url(x.css) layer(base); @layer base, app; @supports (display: grid) { .g { display: grid } } @font-face { font-family: X; src: url(x.woff2) } @container card (min-width: 10em) { .c { gap: 1em } }',
  'selectors.css': 'a[href^="http" i]::before, li:nth-child(2n + 1 of .x), :is(.a, .b) > .c ~ .d + .e, :not(:has(> img)) { content: "\\201C" }',
  'grid.css': '.g { grid-template-areas: "head head" "side main"; grid-template-columns: [start] 1fr [end]; container: card / inline-size }',
};
const theme = {
  'screen.css': '@screen md { .a { color: $colors.primary } } @screen missing { .b { margin: $space.2 } }',
  'tokens.css': '.a { padding: $spacing.md $spacing.lg; color: $colors.red-500; width: calc($size.full - 1px) } .b { content: "$not.a.token" }',
  'broken.css': '.a { color: $; margin: $.x; } @screen { } @screen md',
};
const themeSheet = fs.readFileSync(path.join(root, 'test', 'e2e', 'app', 'theme.css'), 'utf8');
for (const [name, text] of Object.entries(sheets)) {
  write('fuzz_css_print', name, 0, text);
  write('fuzz_css_print', 'scoped-' + name, 1, text);
}
for (const [name, text] of Object.entries({ ...theme, 'theme.css': themeSheet })) {
  write('fuzz_theme', name, 0x0b, text);
}

for (const file of components) {
  const ext = path.extname(file);
  write('fuzz_transform', path.basename(file), transformPath[ext] | 0x30, fs.readFileSync(file));
}
const snippets = {
  'property.jsx': "function Button() { return <b className='a'/>; }\nButton.vantle = `.a { color: red }`;\nButton.globalVantle = vantle({ body: { margin: 0 }, fontSize: '1px' });\n",
  'class-list.tsx': "/^cls/\nimport { Style, c } from '@vantlejs/client';\nexport const A = () => { const x = 'a'; return <div clsName={c(x, 'b')}><Style global>{'.b{}'}</Style><Style>{`.a{} .b{}`}</Style></div>; };\n",
  'class.tsx': "import { Style as S } from '@vantlejs/client';\nclass A extends C { render() { return <i className={`a ${b}`}><S>{'.a { color: red }'}</S></i>; } }\n",
};
for (const [name, text] of Object.entries(snippets)) {
  const flags = transformPath[path.extname(name)] | (name.startsWith('class-list') ? 0x40 : 0);
  write('fuzz_transform', name, flags, text);
}
