// Array calls beyond one block of the glue, into an out array, and the module's memory:
// bounded whatever the arrays' length, and not grown by a call that is refused.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { code, folder, orv, rows } from './package_under_test.js';

const C = code;
const { bind } = await import(pathToFileURL(path.join(folder, 'glue.js')).href);
const module = new WebAssembly.Module(readFileSync(path.join(folder, 'orv.wasm')));
// A module of the test's own, whose memory it can watch.
function fresh() {
  const instance = new WebAssembly.Instance(module, {});
  return { fns: bind(instance), memory: instance.exports.memory };
}
const MB = 2 ** 20;

// Elements across three blocks and a part of a fourth, every slot of every row an array
// (plain for one slot, typed for the others), against the scalar calls element by element.
test('every row over more than one block: the scalar calls\' bits, into a new array and into out', () => {
  const n = 3 * 65536 + 5;
  for (const row of rows) {
    const columns = [...row.slots].map((s, j) => {
      const integers = s === 'i' || s === 'x';
      const column = integers ? Int32Array.from({ length: n }, (_, k) => (k * 7919) % 201 - 100)
        : s === 'c' ? new Float32Array(n).map((_, k) => (k % 5 === 0 ? C + 1 : C))
          : Float32Array.from({ length: n }, (_, k) => 90 + ((k * 104729) % 4001) / 100);
      return j === 1 ? Array.from(column) : column;
    });
    const made = orv[row.name](...columns);
    const out = new (row.floating ? Float64Array : Int32Array)(n);
    assert.equal(orv[row.name](...columns, out), out);
    const wide = (a) => (row.floating ? new BigUint64Array(a.buffer) : a);
    assert.deepEqual(wide(out), wide(made), row.name);
    const expected = new (row.floating ? Float64Array : Int32Array)(n);
    for (let k = 0; k < n; k++) expected[k] = orv[row.name](...columns.map((c) => c[k]));
    assert.deepEqual(wide(made), wide(expected), row.name);
  }
});

test('out: numbers alone fill it, a subarray is written in place, and nothing else changes', () => {
  assert.deepEqual([...orv.SUMOF(1, 2, C, new Float64Array(3))], [3, 3, 3]);
  const whole = new Int32Array([7, 7, 7, 7]);
  orv.SIG101([87, 200], 100, 13, C, whole.subarray(1, 3));
  assert.deepEqual([...whole], [7, 1, -1, 7]);
  assert.deepEqual(orv.SUMOF([], 1, C, new Float64Array(0)), new Float64Array(0));
});

test('memory stays within a few MB after a call of 10^7 elements, and a refused call grows none', () => {
  const { fns, memory } = fresh();
  const before = memory.buffer.byteLength;
  assert.throws(() => fns.SUMOF(new Array(1e8), 1, C), /^TypeError: SUMOF: p1\[0\] is undefined/);
  assert.throws(() => fns.BS0(new Float32Array(1e6), 1, 1, 1, 1, new Float32Array(5), C), RangeError);
  assert.equal(memory.buffer.byteLength, before);
  const n = 1e7;
  const out = fns.BS0(new Float32Array(n).fill(100), new Float32Array(n).fill(90), 1, 2, 3, 4, C);
  assert.equal(out.length, n);
  assert.equal(out[n - 1], fns.BS0(100, 90, 1, 2, 3, 4, C));
  assert.ok(memory.buffer.byteLength <= 3 * MB, `${memory.buffer.byteLength} bytes`);
  const grown = memory.buffer.byteLength;
  fns.SUMOF(new Float32Array(n), 1, C, new Float64Array(n));
  assert.equal(memory.buffer.byteLength, grown);
});

// The glue keeps views of the module's memory from one call to the next; growing the memory
// detaches the buffer under them, whether this binding grows it or another binding of the
// same instance does.
test('calls after the memory grew, by this binding or another of the same instance, give the same results', () => {
  const small = [Float32Array.of(1.5, -2, 3), Float32Array.of(0.25, 4, -8)];
  const expected = orv.SUMOF(...small, C);
  for (const by of ['this binding', 'another binding']) {
    const instance = new WebAssembly.Instance(module, {});
    const mine = bind(instance);
    const grower = by === 'this binding' ? mine : bind(instance);
    const before = instance.exports.memory.buffer.byteLength;
    assert.deepEqual(mine.SUMOF(...small, C), expected);
    assert.deepEqual(mine.SUMOF(...small, C, new Float64Array(3)), expected);
    grower.BS0(...Array.from({ length: 6 }, () => new Float32Array(65536).fill(3)), C);
    assert.ok(instance.exports.memory.buffer.byteLength > before, `${by} grew the memory`);
    assert.deepEqual(mine.SUMOF(...small, C), expected, by);
    assert.deepEqual(mine.SUMOF(...small, C, new Float64Array(3)), expected, by);
  }
});
