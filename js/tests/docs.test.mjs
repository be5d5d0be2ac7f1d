// Runs the code blocks of the guide (docs/javascript.md), and the js block of the README's
// section on the package, as a reader would: the sh block in a folder that holds the
// tarball where the guide says it is (build/wasm/js/), with npm kept offline; then each js
// block as a file of the project it made (a CommonJS one, which calls require, as a .cjs
// file), its output compared with the text the guide shows after it. The html block, the
// worker's files and the bundlers' configurations (the blocks that begin `// file:`) run
// in the browser and bundler tests.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { guideBlocks, withCode } from './guide.js';

const code = Number(process.env.ORV_CODE);
const blocks = guideBlocks(readFileSync(process.env.ORV_GUIDE, 'utf8'));
// The README's section on the package: its js block runs in the same project.
const readme = readFileSync(process.env.ORV_README, 'utf8');
const section = readme.match(/^## JavaScript: the package `orv`\n([\s\S]*?)(?=^## )/m);
const readmeBlocks = section ? guideBlocks(section[1]) : [];
const top = process.env.ORV_GUIDE_WORK;
const app = path.join(top, 'my-app');
rmSync(top, { recursive: true, force: true });
mkdirSync(path.join(top, 'build/wasm/js'), { recursive: true });
const tarball = process.env.ORV_TARBALL;
symlinkSync(tarball, path.join(top, 'build/wasm/js', path.basename(tarball)));
const env = { ...process.env, npm_config_offline: 'true', npm_config_audit: 'false',
  npm_config_fund: 'false', npm_config_update_notifier: 'false',
  npm_config_cache: path.join(top, 'npm-cache') };

test('the guide and the README have the blocks the tests run', () => {
  assert.deepEqual(blocks.filter((b) => !b.file).map((b) => b.lang),
    ['sh', 'js', 'js', 'html', 'text', 'js', 'js', 'js', 'js']);
  assert.deepEqual(blocks.filter((b) => b.file).map((b) => b.file).sort(),
    ['rollup.config.mjs', 'start-worker.js', 'worker.js']);
  assert.deepEqual(readmeBlocks.map((b) => b.lang), ['js']);
});

[...blocks, ...readmeBlocks.map((b) => ({ ...b, readme: true }))].forEach((block, index) => {
  if (block.file) return;
  if (block.lang === 'sh') {
    test(`block ${index + 1} (sh) installs the tarball`, () => {
      execFileSync('bash', ['-euo', 'pipefail', '-c', block.body], { cwd: top, env, stdio: 'pipe' });
      assert.ok(readFileSync(path.join(app, 'node_modules/orv/orv.wasm')).length > 0);
    });
  } else if (block.lang === 'js') {
    test(`block ${index + 1} (js${block.readme ? ', README' : ''}) prints what the page shows`, () => {
      const commonjs = /\brequire\(/.test(block.body);
      const file = path.join(app, `block${index + 1}.${commonjs ? 'cjs' : 'mjs'}`);
      writeFileSync(file, withCode(block.body, code));
      const out = execFileSync(process.execPath, [file], { cwd: app, env, encoding: 'utf8' });
      assert.ok(block.output !== undefined, 'the guide shows no output after the block');
      assert.equal(out, block.output);
    });
  }
});
