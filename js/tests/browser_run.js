// A page in a headless browser, for the browser tests and the benchmark: a server on
// 127.0.0.1 (a port the system picks) serves a fixed set of files, the package as a
// project serves its node_modules among them, and takes what a page posts to
// /result/NAME; a browser with a fresh profile opens the page and is stopped once the
// page has posted. The browser reaches nothing else: its proxy is a closed port on
// 127.0.0.1, which loopback addresses bypass, and its background services are off.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

const TYPES = { '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
  '.html': 'text/html', '.json': 'application/json', '.cases': 'text/plain; charset=iso-8859-1' };

// FILES maps a URL path to {body, type} or {file}, either with more response {headers}.
// PACKAGE, when given, is the installed package folder, served as the files of
// /node_modules/orv/ that a browser loads.
export async function serve(files, packageFolder) {
  const table = new Map(files);
  for (const name of packageFolder ? ['orv.js', 'orv.embedded.js', 'glue.js', 'orv.wasm', 'package.json'] : []) {
    table.set(`/node_modules/orv/${name}`, { file: path.join(packageFolder, name) });
  }
  const waiting = new Map();  // result name -> resolve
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
    const entry = table.get(url.pathname);
    if (request.method !== 'GET' || entry === undefined) {
      response.writeHead(404).end();
      return;
    }
    const body = entry.body ?? readFileSync(entry.file);
    response.writeHead(200, { 'content-type': entry.type ?? TYPES[path.extname(entry.file)],
      'cache-control': 'no-store', ...entry.headers });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    waiting,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// The command line of BROWSER ('chromium' or 'firefox') for URL, with a fresh profile in DIR.
function command(browser, url, dir) {
  if (browser === 'chromium') {
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--user-data-dir=${dir}`,
      '--proxy-server=http://127.0.0.1:9'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');  // the sandbox refuses root
    return { args: [...args, url], env: {} };
  }
  const prefs = [
    ['network.proxy.type', 1], ['network.proxy.http', '"127.0.0.1"'], ['network.proxy.http_port', 9],
    ['network.proxy.ssl', '"127.0.0.1"'], ['network.proxy.ssl_port', 9],
    ['network.proxy.no_proxies_on', '"127.0.0.1"'],
    ['network.captive-portal-service.enabled', false], ['network.connectivity-service.enabled', false],
    ['app.update.auto', false], ['app.normandy.enabled', false],
    ['browser.safebrowsing.malware.enabled', false], ['browser.safebrowsing.phishing.enabled', false],
    ['datareporting.policy.dataSubmissionEnabled', false],
    ['toolkit.telemetry.reportingpolicy.firstRun', false], ['browser.shell.checkDefaultBrowser', false],
    ['extensions.update.enabled', false], ['browser.startup.homepage_override.mstone', '"ignore"'],
  ];
  writeFileSync(path.join(dir, 'user.js'),
    prefs.map(([k, v]) => `user_pref("${k}", ${v});`).join('\n') + '\n');
  return { args: ['--headless', '--no-remote', '--profile', dir, url],
           env: { HOME: dir, MOZ_HEADLESS: '1' } };
}

// Opens SERVER's PAGE in PROGRAM (a BROWSER) with a fresh profile in WORK/NAME and gives
// what the page posts as NAME; stops the browser then, or after TIMEOUT seconds.
export async function visit({ browser, program, work, server, page, name, timeout = 120 }) {
  const dir = path.join(work, name);
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(dir, { recursive: true });
  const { args, env } = command(browser, `${server.origin}${page}`, dir);
  const child = spawn(program, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr = (stderr + chunk).slice(-4000); });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  try {
    return await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(
        `${browser} posted no result for ${page} in ${timeout} s:\n${stderr}`)), timeout * 1000);
      child.on('exit', (status) => reject(new Error(
        `${browser} ended (${status}) before posting a result for ${page}:\n${stderr}`)));
      child.on('error', reject);
      server.waiting.set(name, (value) => { clearTimeout(timer); resolve(value); });
    });
  } finally {
    server.waiting.delete(name);
    if (child.exitCode === null) child.kill('SIGTERM');
    await Promise.race([exited, new Promise((resolve) => setTimeout(resolve, 5000))]);
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
  }
}

// What case_page.js fetches: /cases.json ({code, rows, files}), each case file, and the
// modules of the page (case_page.js, case_file.js and the number reader it imports).
export function casesServed(caseFiles, rows, code) {
  const files = caseFiles.map((f, i) => ({ name: path.basename(f), url: `/cases/${i}` }));
  return [
    ['/cases.json', { body: JSON.stringify({ code, rows, files }), type: 'application/json' }],
    ...caseFiles.map((f, i) => [`/cases/${i}`, { file: f }]),
    ['/tests/case_page.js', { file: path.join(here, 'case_page.js') }],
    ['/tests/case_file.js', { file: path.join(here, 'case_file.js') }],
    // where case_file.js's import of ../../tests/support/case_numbers.mjs leads on this server
    ['/tests/support/case_numbers.mjs', { file: path.join(here, '../../tests/support/case_numbers.mjs') }],
  ];
}

// Checks what case_page.js posted: every case file read, every case passed (bit for bit)
// in each mode, and the package's functions named NAMES; T's diagnostics say how many.
export function assertCaseResults(t, result, caseFiles, names) {
  assert.equal(result.error, undefined, result.error);
  t.diagnostic(result.agent);
  assert.deepEqual([...result.names].sort(), [...names].sort());
  assert.equal(result.results.length, 3 * caseFiles.length);
  for (const r of result.results) {
    const what = `${r.file}, ${r.mode}`;
    assert.deepEqual(r.errors, [], what);
    assert.deepEqual(r.failures, [], what);
    assert.ok(r.count > 0, what);
    assert.equal(r.passed + r.skipped, r.count, what);
    // Only signalling NaN singles, which a number cannot carry, are ever skipped.
    if (r.mode === 'float32') assert.equal(r.skipped, 0, what);
    t.diagnostic(`${what}: ${r.passed} passed, ${r.skipped} skipped`);
  }
}
