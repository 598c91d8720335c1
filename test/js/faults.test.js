'use strict';
// Output directories that cannot take the stylesheet: the call logs why, still returns its result (with
// the file name and the import) and throws nothing.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { transformCode } = require('./addon.js');

const isRoot = process.getuid && process.getuid() === 0;

function osReason(code, kind, message) {
  return `Os {\n    code: ${code},\n    kind: ${kind},\n    message: "${message}",\n}`;
}

const errno = os.constants.errno;
const reasons = {
  missing: osReason(errno.ENOENT, 'NotFound', 'No such file or directory'),
  file: osReason(errno.ENOTDIR, 'NotADirectory', 'Not a directory'),
  denied: osReason(errno.EACCES, 'PermissionDenied', 'Permission denied'),
  readOnly: osReason(errno.EROFS, 'ReadOnlyFilesystem', 'Read-only file system'),
  full: osReason(errno.ENOSPC, 'StorageFull', 'No space left on device'),
};

// A component whose stylesheet is `rules` rules long.
function component(rules) {
  const css = Array.from({ length: rules }, (_, i) => `.r${i} { color: red; }`).join(' ');
  return `function Card() { return null; }\nCard.globalVantle = \`${css}\`;\n`;
}

function transform(cssOutDir, rules = 1) {
  const result = transformCode(component(rules), 'src/Card.jsx', { cssOutDir });
  assert.ok(result, 'the call yields a result');
  assert.match(result.generatedCssName, /^[0-9a-f]+\.css$/);
  assert.ok(result.code.startsWith(`import "@vantlejs/client/generated-css/${result.generatedCssName}";\n`));
  assert.match(result.css, /\.r0 \{/);
  return result;
}

function withTempDir(run) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantle-faults-'));
  try {
    return run(dir);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// A small tmpfs at a new directory, unmounted afterwards; null when this process may not mount.
function withTmpfs(options, run) {
  return withTempDir((dir) => {
    const mountPoint = path.join(dir, 'mnt');
    fs.mkdirSync(mountPoint);
    try {
      execFileSync('mount', ['-t', 'tmpfs', '-o', options, 'tmpfs', mountPoint], { stdio: 'pipe' });
    } catch {
      return null;
    }
    try {
      return run(mountPoint) ?? true;
    } finally {
      execFileSync('umount', [mountPoint]);
    }
  });
}

const openFailed = (dir, reason) => [{ message: `Failed to create file in css_out_dir: ${dir}, reason: ${reason}`, level: 'error' }];

test('a directory that cannot be opened for the stylesheet gives one error with the system reason', () => {
  withTempDir((dir) => {
    const missing = path.join(dir, 'missing');
    assert.deepEqual(transform(missing).logs, openFailed(missing, reasons.missing));

    const file = path.join(dir, 'file');
    fs.writeFileSync(file, 'not a directory');
    assert.deepEqual(transform(file).logs, openFailed(file, reasons.file));
    assert.equal(fs.readFileSync(file, 'utf8'), 'not a directory');
  });
});

test('a read-only output directory gives one error with the system reason', (t) => {
  if (!isRoot) {
    withTempDir((dir) => {
      fs.chmodSync(dir, 0o555);
      assert.deepEqual(transform(dir).logs, openFailed(dir, reasons.denied));
      fs.chmodSync(dir, 0o755);
    });
    return;
  }
  // Permission bits do not stop root: only a read-only mount does.
  const ran = withTmpfs('ro,size=16k', (dir) => {
    assert.deepEqual(transform(dir).logs, openFailed(dir, reasons.readOnly));
  });
  if (!ran) t.skip('cannot mount a read-only tmpfs here');
});

test('a full file system stops the write with one error and keeps what was written', (t) => {
  if (!isRoot) {
    t.skip('mounting a small tmpfs needs root');
    return;
  }
  const ran = withTmpfs('size=16k', (dir) => {
    const result = transform(dir, 2000);
    const file = path.join(dir, result.generatedCssName);
    assert.deepEqual(result.logs, [
      { message: `Failed to write CSS to file: ${file}, reason: ${reasons.full}`, level: 'error' },
    ]);
    const written = fs.statSync(file).size;
    assert.ok(written > 0 && written < Buffer.byteLength(result.css), `${written} bytes kept`);
    assert.equal(fs.readFileSync(file, 'utf8'), result.css.slice(0, written));
  });
  if (!ran) t.skip('cannot mount a tmpfs here');
});
