// One small page, importing 'orv' as an application does, built by each bundler of
// bundlers/package-lock.json with its defaults (bundle.mjs) and loaded in headless
// Chromium from 127.0.0.1: every case file through the bundled package, bit for bit.
// A bundler's configuration is the guide's block for it where it needs one.
//
// Environment (set by CTest): ORV_BUNDLERS (the folder the bundlers were fetched into),
// ORV_BROWSER_PROGRAM (Chromium), ORV_WORK, ORV_GUIDE, and those of package_under_test.js.
import { test, after } from 'node:test';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { assertCaseResults, casesServed, serve, visit } from './browser_run.js';
import { guideFiles } from './guide.js';
import { offeredNames } from './offered_names.js';
import { caseFiles, code, folder, rows } from './package_under_test.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = process.env.ORV_BUNDLERS;
const program = process.env.ORV_BROWSER_PROGRAM;
const work = process.env.ORV_WORK;
const guideFile = guideFiles(readFileSync(process.env.ORV_GUIDE, 'utf8'), code);

// The package as npm installs it, beside the bundlers.
rmSync(path.join(root, 'node_modules/orv'), { recursive: true, force: true });
cpSync(folder, path.join(root, 'node_modules/orv'), { recursive: true });

const INDEX = `<!doctype html>
<meta charset="utf-8">
<title>orv, bundled</title>
<script type="module" src="./main.js"></script>
`;
const MAIN = `import * as orv from 'orv';
import { runCasePage } from './js/tests/case_page.js';

runCasePage({ ...orv }, 'bundle');
`;
// Each bundler, and the files of the guide that its project needs.
const BUNDLERS = [
  ['esbuild', []],
  ['webpack', []],
  ['rollup', ['rollup.config.mjs']],
  ['vite5', []],
  ['vite', []],
];

// Every file under DIR, as [URL path, {file}] of the server.
const served = (dir, prefix = '') => readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
  const file = path.join(dir, entry.name);
  return entry.isDirectory() ? served(file, `${prefix}/${entry.name}`) : [[`${prefix}/${entry.name}`, { file }]];
});

for (const [bundler, configFiles] of BUNDLERS) {
  test(`${bundler}: the bundled page gives every case, bit for bit, in Chromium`, async (t) => {
    const project = path.join(root, 'pages', bundler);
    rmSync(project, { recursive: true, force: true });
    mkdirSync(path.join(project, 'js/tests'), { recursive: true });
    mkdirSync(path.join(project, 'tests/support'), { recursive: true });
    writeFileSync(path.join(project, 'index.html'), INDEX);
    writeFileSync(path.join(project, 'main.js'), MAIN);
    for (const name of ['case_page.js', 'case_file.js']) {
      cpSync(path.join(here, name), path.join(project, 'js/tests', name));
    }
    cpSync(path.join(here, '../../tests/support/case_numbers.mjs'),
      path.join(project, 'tests/support/case_numbers.mjs'));
    for (const name of configFiles) writeFileSync(path.join(project, name), guideFile(name));
    execFileSync(process.execPath, [path.join(here, 'bundle.mjs'), bundler, project, root],
      { cwd: project, stdio: 'pipe' });
    // The bundle alone, with the case files: the package's own folder is not served.
    const server = await serve([...casesServed(caseFiles, rows, code), ...served(path.join(project, 'dist'))]);
    try {
      const result = await visit({ browser: 'chromium', program, work: path.join(work, bundler),
        server, page: '/index.html', name: 'bundle' });
      assertCaseResults(t, result, caseFiles, offeredNames);
    } finally {
      await server.close();
    }
  });
}
after(() => rmSync(path.join(root, 'node_modules/orv'), { recursive: true, force: true }));
