#!/usr/bin/env node
'use strict';
// Differential check of our scope analysis against @typescript-eslint/scope-manager.
//
// For every identifier reference of every corpus file both sides give the byte offset of the
// declaration it resolves to, or none. A reference is keyed by its own byte offset; one that only
// one side reports counts as a disagreement. Files that either parser rejects are left out.
//
//   node tools/scope-conformance.js [--quick] [--min PERCENT] [--show N] [files...]
//
// Without files it runs the corpus of tools/scope-corpus.js (--quick: its fixed small subset).
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { parse } = require('@typescript-eslint/typescript-estree');
const { analyze } = require('@typescript-eslint/scope-manager');
const { corpusFiles } = require('./scope-corpus');

const root = path.join(__dirname, '..');

function parseArgs(argv) {
  const args = { quick: false, min: 99.5, show: 20, files: [] };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--quick') args.quick = true;
    else if (argv[i] === '--min') args.min = Number(argv[++i]);
    else if (argv[i] === '--show') args.show = Number(argv[++i]);
    else args.files.push(path.resolve(argv[i]));
  }
  return args;
}

// Maps UTF-16 indices (ESTree ranges) to UTF-8 byte offsets (ours).
function byteOffsetMapper(text) {
  if (!/[^\x00-\x7f]/.test(text)) return (i) => i;
  const table = new Uint32Array(text.length + 1);
  let bytes = 0;
  for (let i = 0; i < text.length; i++) {
    table[i] = bytes;
    const c = text.charCodeAt(i);
    if (c < 0x80) bytes += 1;
    else if (c < 0x800) bytes += 2;
    else if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
      const d = text.charCodeAt(i + 1);
      if (d >= 0xdc00 && d <= 0xdfff) {
        table[++i] = bytes; // never a node start
        bytes += 4;
        continue;
      }
      bytes += 3;
    } else bytes += 3;
  }
  table[text.length] = bytes;
  return (i) => table[i];
}

function isJsx(file) {
  return file.endsWith('.tsx') || file.endsWith('.jsx');
}

// Names of closing JSX tags repeat the opening tag: we resolve the opening one only.
function closingTagNames(ast) {
  const skip = new Set();
  const stack = [ast];
  while (stack.length) {
    const node = stack.pop();
    if (node.type === 'JSXClosingElement') {
      let name = node.name;
      while (name.type === 'JSXMemberExpression') name = name.object;
      skip.add(name);
    }
    for (const key in node) {
      if (key === 'parent') continue;
      const value = node[key];
      if (Array.isArray(value)) {
        for (const child of value) if (child && typeof child.type === 'string') stack.push(child);
      } else if (value && typeof value.type === 'string') stack.push(value);
    }
  }
  return skip;
}

// Reference offset -> declaration offset (-1 for none) as scope-manager resolves them.
function referenceResolutions(file, text) {
  const ast = parse(text, { range: true, jsx: isJsx(file), filePath: file, comment: false, loc: false });
  const manager = analyze(ast, { sourceType: 'module', jsxPragma: null, lib: [] });
  const toByte = byteOffsetMapper(text);
  const declarationNames = new Set();
  for (const scope of manager.scopes)
    for (const variable of scope.variables) for (const def of variable.defs) declarationNames.add(def.name);
  const skip = closingTagNames(ast);
  const result = new Map();
  for (const scope of manager.scopes) {
    for (const ref of scope.references) {
      const id = ref.identifier;
      // `as const` reads as a reference to a type named const, which no binding can be.
      if (declarationNames.has(id) || skip.has(id) || id.name === 'const') continue;
      let decl = -1;
      if (ref.resolved && ref.resolved.defs.length) {
        decl = Math.min(...ref.resolved.defs.map((d) => toByte(d.name.range[0])));
      }
      result.set(toByte(id.range[0]), { decl, name: id.name });
    }
  }
  return result;
}

// Our side: the dump tool prints "# path" then "reference declaration name" lines, or "! path" when
// our parser rejected the file.
function ourResolutions(files) {
  const tool = process.env.VANTLE_SCOPE_DUMP || path.join(root, 'build', 'tools', 'js_scope_dump');
  const output = execFileSync(tool, [], { input: files.join('\n'), maxBuffer: 1 << 30, encoding: 'utf8' });
  const perFile = new Map();
  let current = null;
  for (const line of output.split('\n')) {
    if (line.startsWith('# ')) perFile.set(line.slice(2), (current = new Map()));
    else if (line.startsWith('! ')) perFile.set(line.slice(2), null), (current = null);
    else if (line && current) {
      const [ref, decl, name] = line.split(' ');
      current.set(Number(ref), { decl: Number(decl), name });
    }
  }
  return perFile;
}

function lineColumn(text, byteOffset) {
  const prefix = Buffer.from(text).subarray(0, byteOffset).toString();
  const lines = prefix.split('\n');
  return `${lines.length}:${lines[lines.length - 1].length + 1}`;
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  const files = args.files.length ? args.files : corpusFiles({ quick: args.quick });
  const ours = ourResolutions(files);
  let total = 0;
  let agreed = 0;
  let skippedFiles = 0;
  const differences = [];
  for (const file of files) {
    const text = fs.readFileSync(file, 'utf8');
    let theirs;
    try {
      theirs = referenceResolutions(file, text);
    } catch {
      skippedFiles++;
      continue;
    }
    const mine = ours.get(file);
    if (!mine) {
      skippedFiles++;
      continue;
    }
    for (const [ref, { decl, name }] of theirs) {
      total++;
      const our = mine.has(ref) ? mine.get(ref).decl : undefined;
      if (our === decl) agreed++;
      else differences.push({ file, ref, name, theirs: decl, ours: our, text });
    }
    for (const [ref, { decl, name }] of mine) {
      if (theirs.has(ref) || name === 'const') continue;
      total++;
      differences.push({ file, ref, name, theirs: undefined, ours: decl, text });
    }
  }
  const percent = total ? (100 * agreed) / total : 100;
  console.log(`files: ${files.length} (${skippedFiles} left out: rejected by a parser)`);
  console.log(`references: ${total}, agreed: ${agreed} (${percent.toFixed(3)}%)`);
  for (const d of differences.slice(0, args.show)) {
    const where = `${path.relative(root, d.file)}:${lineColumn(d.text, d.ref)}`;
    const show = (v) => (v === undefined ? 'not a reference' : v === -1 ? 'none' : lineColumn(d.text, v));
    console.log(`  ${where} ${d.name}: scope-manager ${show(d.theirs)}, ours ${show(d.ours)}`);
  }
  if (percent < args.min) {
    console.error(`agreement below ${args.min}%`);
    process.exit(1);
  }
}

main();
