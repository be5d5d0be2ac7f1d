// Every row of every case file through the installed package: one call per case with
// numbers, and one array call per export and file with Float32Array/Int32Array columns and
// again with plain arrays (broadcasting the columns that hold one value), bit for bit.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';

import { parseCases, runCases } from './case_file.js';
import { caseFiles, code, orv, rows } from './package_under_test.js';

const codeBits = new Uint32Array(Float32Array.of(code).buffer)[0];

test('the package offers every export but WEP, by name, with its arity', () => {
  assert.deepEqual(Object.keys(orv).sort(), rows.map((r) => r.name).sort());
  assert.equal(rows.length, 20);
  for (const row of rows) assert.equal(orv[row.name].length, row.slots.length, row.name);
});

test('the module imports nothing, and the declarations name every function', () => {
  const wasm = new WebAssembly.Module(readFileSync(path.join(process.env.ORV_PACKAGE, 'orv.wasm')));
  assert.deepEqual(WebAssembly.Module.imports(wasm), []);
  const declarations = readFileSync(path.join(process.env.ORV_PACKAGE, 'orv.d.ts'), 'utf8');
  const declared = [...new Set([...declarations.matchAll(/^export function (\w+)\(/gm)].map((m) => m[1]))];
  assert.deepEqual(declared.sort(), rows.map((r) => r.name).sort());
});

test('there are case files', () => assert.ok(caseFiles.length > 0));

for (const file of caseFiles) {
  const { cases, errors } = parseCases(readFileSync(file, 'latin1'), rows, codeBits,
    path.basename(file));
  test(`${path.basename(file)}: every line reads`, () => {
    assert.deepEqual(errors, []);
    assert.ok(cases.length > 0);
  });
  for (const mode of ['scalar', 'float32', 'plain']) {
    test(`${path.basename(file)}, ${mode}`, () => {
      const result = runCases(cases, orv, mode);
      assert.deepEqual(result.failures, []);
      assert.equal(result.passed + result.skipped, cases.length);
      // Only signalling NaN singles, which a number cannot carry, are ever skipped.
      if (mode === 'float32') assert.equal(result.skipped, 0);
    });
  }
}
