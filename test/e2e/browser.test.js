'use strict';
// The whole system as its users meet it: build the example app with a real bundler, serve it, open it in
// headless Chromium and check that the rewritten class names and the written stylesheets meet.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');
const { buildApp } = require('./build.js');

const artifacts = path.join(__dirname, '..', 'artifacts');

function findChromium() {
  if (process.env.CHROMIUM_PATH) return process.env.CHROMIUM_PATH;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error('No Chromium found on PATH (install Debian\'s chromium or set CHROMIUM_PATH)');
}

function serve(root) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
  const server = http.createServer((req, res) => {
    const file = path.join(root, path.normalize(decodeURIComponent(req.url.split('?')[0])).replace(/^\/+/, '') || 'index.html');
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let server;
let browser;
let page;
let build;
const pageErrors = [];

before(async () => {
  const outDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantle-e2e-'));
  build = await buildApp(outDir);
  server = await serve(outDir);
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  page.on('console', (m) => m.type() === 'error' && pageErrors.push(m.text()));
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  await page.waitForFunction(() => window.__rendered === true && document.getElementById('badge'));
});

after(async () => {
  if (page) {
    fs.mkdirSync(artifacts, { recursive: true });
    await page.screenshot({ path: path.join(artifacts, 'e2e.png'), fullPage: true });
  }
  await browser?.close();
  server?.close();
});

const style = (id, property) =>
  page.evaluate(([i, p]) => getComputedStyle(document.getElementById(i)).getPropertyValue(p), [id, property]);

test('every component file compiled without a log entry and wrote one stylesheet', () => {
  assert.deepEqual(build.logs, []);
  assert.equal(build.cssFiles.length, 3);
});

test('scoped rules apply to their own component only', async () => {
  assert.equal(await style('button', 'color'), 'rgb(0, 128, 0)');
  assert.equal(await style('button', 'letter-spacing'), '2px');
  assert.equal(await style('card', 'border-top-color'), 'rgb(1, 2, 3)');
  assert.equal(await style('card-title', 'color'), 'rgb(50, 60, 70)');
  assert.equal(await style('card-body', 'line-height'), `${parseFloat(await style('card-body', 'font-size'))}px`);
  assert.equal(await style('badge', 'font-weight'), '700');
  assert.equal(await style('badge', 'border-top-left-radius'), '4px');
  // The same local names used outside the owning components match nothing.
  assert.notEqual(await style('unstyled', 'color'), 'rgb(0, 128, 0)');
  assert.equal(await style('unstyled', 'border-top-style'), 'none');
});

test('global rules apply everywhere', async () => {
  assert.equal(await style('heading', 'text-transform'), 'uppercase');
  assert.equal(await style('heading', 'outline-color'), 'rgb(9, 9, 9)');
});

test('theme tokens resolve through custom properties', async () => {
  assert.equal(await style('button', 'background-color'), 'rgb(10, 20, 200)');
  assert.equal(await style('button', 'padding-top'), '12px');
});

test('the hover rule applies on hover', async () => {
  await page.hover('#button');
  assert.equal(await style('button', 'color'), 'rgb(255, 0, 0)');
  await page.mouse.move(1000, 700);
});

test('the breakpoint and range media rules follow the viewport width', async () => {
  assert.equal(await style('button', 'font-size'), '20px');
  assert.equal(await style('card', 'border-top-width'), '3px');
  await page.setViewportSize({ width: 500, height: 768 });
  assert.notEqual(await style('button', 'font-size'), '20px');
  assert.equal(await style('card', 'border-top-width'), '1px');
  await page.setViewportSize({ width: 1024, height: 768 });
});

test('the page logs no error', () => {
  assert.deepEqual(pageErrors, []);
});
