// The case files through the installed package in a headless browser, and the guide's
// page. A server on 127.0.0.1 (a port the system picks) serves the package as a project
// serves its node_modules, the case files and two pages; each page posts what it found
// back to the server, and the browser is stopped once it has. The browser reaches nothing
// else: its proxy is a closed port on 127.0.0.1, which loopback addresses bypass.
//
// Environment (set by CTest): ORV_BROWSER (chromium or firefox), ORV_BROWSER_PROGRAM,
// ORV_WORK (a folder for the browser's profile), ORV_GUIDE (docs/javascript.md), and the
// variables of package_under_test.js.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { guidePage } from './guide.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const browser = process.env.ORV_BROWSER;
const program = process.env.ORV_BROWSER_PROGRAM;
const work = process.env.ORV_WORK;
const packageFolder = process.env.ORV_PACKAGE;
const code = Number(process.env.ORV_CODE);
const caseFiles = (process.env.ORV_CASES ?? '').split('|').filter((f) => f !== '');
const guide = guidePage(readFileSync(process.env.ORV_GUIDE, 'utf8'), code);

const CASES_PAGE = `<!doctype html>
<meta charset="utf-8">
<title>orv: the case files</title>
<script type="module">
const post = (result) => fetch('/result/cases', { method: 'POST', body: JSON.stringify(result) });
try {
  const orv = await import('/node_modules/orv/orv.js');
  const { instantiate, readTable } = await import('/node_modules/orv/glue.js');
  const { parseCases, runCases } = await import('/tests/case_file.js');
  const rows = readTable(await instantiate());
  const codeBits = new Uint32Array(Float32Array.of(${code}).buffer)[0];
  const files = await (await fetch('/cases.json')).json();
  const results = [];
  for (const file of files) {
    const text = await (await fetch(file.url)).text();
    const { cases, errors } = parseCases(text, rows, codeBits, file.name);
    for (const mode of ['scalar', 'float32', 'plain']) {
      results.push({ file: file.name, mode, count: cases.length, errors, ...runCases(cases, orv, mode) });
    }
  }
  await post({ agent: navigator.userAgent, names: Object.keys(orv), results });
} catch (error) {
  await post({ error: String(error?.stack ?? error) });
}
</script>
`;

// What the guide's page shows, posted once its text is there.
const REPORTER = `
<script type="module">
const wait = () => new Promise((resolve) => setTimeout(resolve, 20));
let text = '';
for (let i = 0; i < 500 && text === ''; i++, await wait()) text = document.body.innerText.trim();
await fetch('/result/guide', { method: 'POST', body: JSON.stringify({ text }) });
</script>
`;

const TYPES = { '.js': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html',
  '.json': 'application/json', '.cases': 'text/plain; charset=iso-8859-1' };

const waiting = new Map();  // result name -> resolve
const files = new Map([
  ['/cases.html', { body: CASES_PAGE, type: TYPES['.html'] }],
  ['/guide.html', { body: guide.html + REPORTER, type: TYPES['.html'] }],
  ['/tests/case_file.js', { file: path.join(here, 'case_file.js') }],
  ['/cases.json', { body: JSON.stringify(caseFiles.map((f, i) => ({ name: path.basename(f), url: `/cases/${i}` }))), type: TYPES['.json'] }],
]);
caseFiles.forEach((f, i) => files.set(`/cases/${i}`, { file: f, type: TYPES['.cases'] }));
for (const name of ['orv.js', 'glue.js', 'orv.wasm', 'package.json']) {
  files.set(`/node_modules/orv/${name}`, { file: path.join(packageFolder, name) });
}

const server = http.createServer((request, response) => {
  const url = new URL(request.url, 'http://127.0.0.1');
  if (request.method === 'POST' && url.pathname.startsWith('/result/')) {
    let body = '';
    request.setEncoding('utf8');
    request.on('data', (chunk) => { body += chunk; });
    request.on('end', () => {
      response.end('ok');
      waiting.get(url.pathname.slice('/result/'.length))?.(JSON.parse(body));
    });
    return;
  }
  const entry = files.get(url.pathname);
  if (request.method !== 'GET' || entry === undefined) {
    response.writeHead(404).end();
    return;
  }
  const body = entry.body ?? readFileSync(entry.file);
  response.writeHead(200, { 'content-type': entry.type ?? TYPES[path.extname(entry.file)],
    'cache-control': 'no-store' });
  response.end(body);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;
after(() => server.close());

// Command line of the browser for URL, with a fresh profile in DIR.
function browserCommand(url, dir) {
  if (browser === 'chromium') {
    const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--user-data-dir=${dir}`,
      '--proxy-server=http://127.0.0.1:9'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');  // the sandbox refuses root
    return { args: [...args, url], env: {} };
  }
  // Firefox: a profile whose preferences keep it from every background connection.
  writeFileSync(path.join(dir, 'user.js'), [
    ['network.proxy.type', 1], ['network.proxy.http', '"127.0.0.1"'], ['network.proxy.http_port', 9],
    ['network.proxy.ssl', '"127.0.0.1"'], ['network.proxy.ssl_port', 9],
    ['network.proxy.no_proxies_on', '"127.0.0.1"'],
    ['network.captive-portal-service.enabled', false], ['network.connectivity-service.enabled', false],
    ['app.update.auto', false], ['app.normandy.enabled', false], ['browser.safebrowsing.malware.enabled', false],
    ['browser.safebrowsing.phishing.enabled', false], ['datareporting.policy.dataSubmissionEnabled', false],
    ['toolkit.telemetry.reportingpolicy.firstRun', false], ['browser.shell.checkDefaultBrowser', false],
    ['extensions.update.enabled', false], ['browser.startup.homepage_override.mstone', '"ignore"'],
  ].map(([k, v]) => `user_pref("${k}", ${v});`).join('\n') + '\n');
  return { args: ['--headless', '--no-remote', '--profile', dir, url], env: { HOME: dir, MOZ_HEADLESS: '1' } };
}

// Opens PAGE in a new browser with a fresh profile and gives what the page posts as NAME.
async function visit(page, name) {
  const dir = path.join(work, name);
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(dir, { recursive: true });
  const { args, env } = browserCommand(`${origin}${page}`, dir);
  const child = spawn(program, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr = (stderr + chunk).slice(-4000); });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  try {
    return await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`${browser} posted no result for ${page} in 120 s:\n${stderr}`)), 120_000);
      child.on('exit', (status) => reject(new Error(`${browser} ended (${status}) before posting a result:\n${stderr}`)));
      child.on('error', reject);
      waiting.set(name, (value) => { clearTimeout(timer); resolve(value); });
    });
  } finally {
    waiting.delete(name);
    if (child.exitCode === null) child.kill('SIGTERM');
    await Promise.race([exited, new Promise((resolve) => setTimeout(resolve, 5000))]);
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
  }
}

test(`${browser}: every case file through the package, bit for bit`, async (t) => {
  const result = await visit('/cases.html', 'cases');
  assert.equal(result.error, undefined, result.error);
  t.diagnostic(result.agent);
  assert.equal(result.names.length, 20);
  assert.equal(result.results.length, 3 * caseFiles.length);
  for (const r of result.results) {
    const what = `${r.file}, ${r.mode}`;
    assert.deepEqual(r.errors, [], what);
    assert.deepEqual(r.failures, [], what);
    assert.ok(r.count > 0, what);
    assert.equal(r.passed + r.skipped, r.count, what);
    if (r.mode === 'float32') assert.equal(r.skipped, 0, what);
    t.diagnostic(`${what}: ${r.passed} passed, ${r.skipped} skipped`);
  }
});

test(`${browser}: the guide's page shows what the guide says`, async () => {
  const result = await visit('/guide.html', 'guide');
  assert.equal(result.text, guide.shows);
});
