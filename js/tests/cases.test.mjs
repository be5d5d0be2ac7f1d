// Every row of every case file through the installed package: one call per case with
// numbers, and one array call per export and file with Float32Array/Int32Array columns and
// again with plain arrays (broadcasting the columns that hold one value), bit for bit.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';

import { parseCases, runCases } from './case_file.js';
import { offeredNames } from './offered_names.js';
import { caseFiles, code, folder, orv, required, rows } from './package_under_test.js';

const codeBits = new Uint32Array(Float32Array.of(code).buffer)[0];

test('the package offers every export but WEP, by name, with its arity', () => {
  assert.deepEqual(rows.map((r) => r.name).sort(), [...offeredNames].sort());
  assert.deepEqual(Object.keys(orv).filter((k) => k !== 'ready').sort(), [...offeredNames].sort());
  for (const row of rows) assert.equal(orv[row.name].length, row.slots.length, row.name);
});

test('import and require() give the same functions, ready at once', async () => {
  assert.deepEqual(Object.keys(required).sort(), Object.keys(orv).sort());
  for (const name of offeredNames) assert.equal(required[name], orv[name], name);
  assert.equal(await orv.ready, undefined);
});

test('the module imports nothing, and the declarations name every function', () => {
  const wasm = new WebAssembly.Module(readFileSync(path.join(folder, 'orv.wasm')));
  assert.deepEqual(WebAssembly.Module.imports(wasm), []);
  for (const file of ['orv.d.ts', 'orv.d.cts']) {
    const declarations = readFileSync(path.join(folder, file), 'utf8');
    const declared = [...new Set([...declarations.matchAll(/^export function (\w+)[(<]/gm)].map((m) => m[1]))];
    assert.deepEqual(declared.sort(), [...offeredNames].sort(), file);
    // Each declaration says what the export answers and names every argument.
    for (const row of rows) {
      const doc = declarations.match(new RegExp(`/\\*\\*\\n \\* (.+)\\n[^/]*?\\*/\\nexport function ${row.name}\\(`));
      assert.ok(doc, `${file}: ${row.name} has no summary`);
      assert.equal(doc[0].match(/@param \w+ /g)?.length, row.slots.length, `${file}: ${row.name}`);
    }
  }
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

// The array loops (SIMD, and broadcast or not) against the scalar entries, element by
// element, on random bit patterns: any single (NaNs, infinities, subnormals, zeros of
// either sign), any integer, and the caller code right or one ulp off.
test('array calls give the scalar calls\' bits on random arguments', () => {
  let state = 0x2545f491;
  const random32 = () => {
    state ^= state << 13; state ^= state >>> 17; state ^= state << 5;
    return state >>> 0;
  };
  const n = 65536 + 4099;  // beyond one block of the glue, and not a multiple of any vector width
  const bits = (r, floating) => (floating ? new BigUint64Array(Float64Array.of(r).buffer)[0] : r);
  for (const row of rows) {
    const columns = [...row.slots].map((s) => {
      if (s === 'i' || s === 'x') return Int32Array.from({ length: n }, () => random32() | 0);
      const words = Uint32Array.from({ length: n }, () => {
        const w = random32();
        if (s === 'c') return (w & 1) ? codeBits : codeBits + 1;
        // A quiet NaN in place of a signalling one, which a number could not carry.
        return (w & 0x7fc00000) === 0x7f800000 && (w & 0x3fffff) !== 0 ? w | 0x400000 : w;
      });
      return new Float32Array(words.buffer);
    });
    // A column of codes takes the loop that reads every slot with its step; the code as
    // one number, with every other slot an array, the loop with no steps.
    const oneCode = columns.map((c, j) => (row.slots[j] === 'c' ? code : c));
    for (const [how, args] of [['codes', columns], ['one code', oneCode]]) {
      const out = orv[row.name](...args);
      const wide = row.floating ? new BigUint64Array(out.buffer) : out;
      for (let i = 0; i < n; i++) {
        const scalar = orv[row.name](...args.map((c) => (typeof c === 'number' ? c : c[i])));
        assert.equal(wide[i], bits(scalar, row.floating), `${row.name} (${how}) element ${i}`);
      }
    }
  }
});
