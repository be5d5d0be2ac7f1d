// The case files through the installed package in a headless browser, and the guide's
// page: the server of browser_run.js serves the package, the case files and two pages,
// and each page posts what it found back to it.
//
// Environment (set by CTest): ORV_BROWSER (chromium or firefox), ORV_BROWSER_PROGRAM,
// ORV_WORK (a folder for the browser's profile), ORV_GUIDE (docs/javascript.md), and the
// variables of package_under_test.js.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { serve, visit as visitPage } from './browser_run.js';
import { guidePage } from './guide.js';
import { offeredNames } from './offered_names.js';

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

const files = [
  ['/cases.html', { body: CASES_PAGE, type: 'text/html' }],
  ['/guide.html', { body: guide.html + REPORTER, type: 'text/html' }],
  ['/tests/case_file.js', { file: path.join(here, 'case_file.js') }],
  // where case_file.js's import of ../../tests/support/case_numbers.mjs leads on this server
  ['/tests/support/case_numbers.mjs', { file: path.join(here, '../../tests/support/case_numbers.mjs') }],
  ['/cases.json', { body: JSON.stringify(caseFiles.map((f, i) => ({ name: path.basename(f), url: `/cases/${i}` }))), type: 'application/json' }],
  ...caseFiles.map((f, i) => [`/cases/${i}`, { file: f }]),
];
const server = await serve(files, packageFolder);
after(() => server.close());
const visit = (page, name) => visitPage({ browser, program, work, server, page, name });

test(`${browser}: every case file through the package, bit for bit`, async (t) => {
  const result = await visit('/cases.html', 'cases');
  assert.equal(result.error, undefined, result.error);
  t.diagnostic(result.agent);
  assert.deepEqual([...result.names].sort(), [...offeredNames].sort());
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
