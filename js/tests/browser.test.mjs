// The case files through the installed package in a headless browser, by both of its
// browser entries (orv.js, which fetches orv.wasm, and orv.embedded.js, which bundlers
// get); the guide's page and its module worker; a page whose CSP allows what the guide
// says; and Float16Array where the browser has it. The server of browser_run.js serves
// the package, the case files and the pages, and each page posts what it found back.
//
// Environment (set by CTest): ORV_BROWSER (chromium or firefox), ORV_BROWSER_PROGRAM,
// ORV_WORK (a folder for the browser's profile), ORV_GUIDE (docs/javascript.md), and the
// variables of package_under_test.js.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

import { assertCaseResults, casesServed, serve, visit as visitPage } from './browser_run.js';
import { guideFiles, guidePage } from './guide.js';
import { offeredNames } from './offered_names.js';
import { caseFiles, code, folder, rows } from './package_under_test.js';

const browser = process.env.ORV_BROWSER;
const program = process.env.ORV_BROWSER_PROGRAM;
const work = process.env.ORV_WORK;
const markdown = readFileSync(process.env.ORV_GUIDE, 'utf8');
const guide = guidePage(markdown, code);
const guideFile = guideFiles(markdown, code);

const casesPage = (entry, name) => `<!doctype html>
<meta charset="utf-8">
<title>orv: the case files through ${entry}</title>
<script type="module">
import { runCasePage } from '/tests/case_page.js';
const orv = await import('/node_modules/orv/${entry}');
// Float16Array, where the browser has it, is taken as an array of numbers.
const float16 = async () => (typeof Float16Array === 'function'
  ? { float16: [...orv.SUMOF(Float16Array.of(0.5, 65504), Float16Array.of(1, 1), ${code})] } : {});
await runCasePage({ ...orv }, '${name}', float16);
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

// The guide's module worker and the page code that starts it (what it logs is collected),
// the page's message posted before the worker has even loaded.
const WORKER_PAGE = `<!doctype html>
<meta charset="utf-8">
<title>orv in a module worker</title>
<script type="module">
const logged = [];
console.log = (value) => {
  logged.push([...value]);
  fetch('/result/worker', { method: 'POST', body: JSON.stringify({ logged }) });
};
window.onerror = (message) => fetch('/result/worker', { method: 'POST', body: JSON.stringify({ error: String(message) }) });
await import('/start-worker.js');
</script>
`;

// The bundlers' entry where the engine refuses to compile the module synchronously (as
// Chromium did on a page's main thread for more than 4 KB before 2023): stand-ins that
// throw until ready resolves, then the module's functions.
const REFUSING_PAGE = `<!doctype html>
<meta charset="utf-8">
<title>orv where a module compiles only asynchronously</title>
<script type="module">
const post = (result) => fetch('/result/refusing', { method: 'POST', body: JSON.stringify(result) });
const Module = WebAssembly.Module;
WebAssembly.Module = function (bytes) {
  if (bytes.byteLength > 4096) throw new RangeError('WebAssembly.Compile is disallowed on the main thread');
  return new Module(bytes);
};
try {
  const orv = await import('/node_modules/orv/orv.embedded.js');
  let before;
  try {
    before = orv.SUMOF(1, 2, ${code});
  } catch (error) {
    before = error.message;
  }
  await orv.ready;
  await post({ before, after: [...orv.SUMOF([16777216], 1, ${code})] });
} catch (error) {
  await post({ error: String(error) });
}
</script>
`;

// A page whose Content-Security-Policy is the guide's: scripts of its own origin and
// WebAssembly compiled from them.
const CSP = "script-src 'self' 'wasm-unsafe-eval'";
const CSP_PAGE = `<!doctype html>
<meta charset="utf-8">
<title>orv under a Content-Security-Policy</title>
<script type="module" src="/csp.js"></script>
`;
const CSP_SCRIPT = `
const post = (result) => fetch('/result/csp', { method: 'POST', body: JSON.stringify(result) });
try {
  const { SUMOF } = await import('/node_modules/orv/orv.js');
  const embedded = await import('/node_modules/orv/orv.embedded.js');
  await post({ sums: [...SUMOF([16777216], 1, ${code}), ...embedded.SUMOF([1], 1, ${code})] });
} catch (error) {
  await post({ error: String(error) });
}
`;

const server = await serve([
  ...casesServed(caseFiles, rows, code),
  ['/cases.html', { body: casesPage('orv.js', 'cases'), type: 'text/html' }],
  ['/embedded.html', { body: casesPage('orv.embedded.js', 'embedded'), type: 'text/html' }],
  ['/guide.html', { body: guide.html + REPORTER, type: 'text/html' }],
  ['/worker.html', { body: WORKER_PAGE, type: 'text/html' }],
  ['/worker.js', { body: guideFile('worker.js'), type: 'text/javascript' }],
  ['/start-worker.js', { body: guideFile('start-worker.js'), type: 'text/javascript' }],
  ['/refusing.html', { body: REFUSING_PAGE, type: 'text/html' }],
  ['/csp.html', { body: CSP_PAGE, type: 'text/html', headers: { 'content-security-policy': CSP } }],
  ['/csp.js', { body: CSP_SCRIPT, type: 'text/javascript' }],
], folder);
// The guide's page and worker load the package from ./node_modules/orv/, as from a project.
after(() => server.close());
const visit = (page, name) => visitPage({ browser, program, work, server, page, name });

for (const [page, name, entry] of [['/cases.html', 'cases', 'orv.js'], ['/embedded.html', 'embedded', 'orv.embedded.js']]) {
  test(`${browser}: every case file through ${entry}, bit for bit`, async (t) => {
    const result = await visit(page, name);
    assertCaseResults(t, result, caseFiles, offeredNames);
    if (result.float16) assert.deepEqual(result.float16, [1.5, 65505]);
    else t.diagnostic('no Float16Array in this browser');
  });
}

test(`${browser}: the guide's page shows what the guide says`, async () => {
  const result = await visit('/guide.html', 'guide');
  assert.equal(result.text, guide.shows);
});

test(`${browser}: the guide's module worker answers the message posted before it loaded`, async () => {
  const result = await visit('/worker.html', 'worker');
  assert.equal(result.error, undefined, result.error);
  assert.deepEqual(result.logged, [[2, 3]]);
});

test(`${browser}: a page with the guide's Content-Security-Policy loads both entries`, async () => {
  const result = await visit('/csp.html', 'csp');
  assert.equal(result.error, undefined, result.error);
  assert.deepEqual(result.sums, [16777217, 2]);
});

test(`${browser}: where the module compiles only asynchronously, the functions wait for ready`, async () => {
  const result = await visit('/refusing.html', 'refusing');
  assert.equal(result.error, undefined, result.error);
  assert.match(result.before, /^orv: SUMOF was called before orv.wasm was compiled .*: await ready/);
  assert.deepEqual(result.after, [16777217]);
});
