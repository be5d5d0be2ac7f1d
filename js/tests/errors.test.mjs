// The number rules at the package's edge: every bad input in one table, each with the
// error it must throw, naming the export and the argument (among them arguments that lie
// about their length or change under the call); then the inputs that are taken and what
// they become.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';

import { code, folder, orv } from './package_under_test.js';

const { SUMOF, DIFF, SIG101, ORVVTD, ORVMRO_D, BS0 } = orv;
const C = code;

// A typed array whose prototype and tag say it is of another kind.
function posing(array, Kind) {
  Object.setPrototypeOf(array, Kind.prototype);
  Object.defineProperty(array, Symbol.toStringTag, { value: Kind.name });
  return array;
}

// [what, call, error type, message]
// [1, ?, 3] whose second element, when read, runs CALL first.
const calling = (call) => {
  const a = [1, 0, 3];
  Object.defineProperty(a, 1, { get() { call(); return 2; } });
  return a;
};

// Arguments that lie about their length, pose as what they are not, or change under the
// call (from a getter of an earlier argument): each refused, none ever gives a result.
const resizable = (n) => new Float32Array(new ArrayBuffer(4 * n, { maxByteLength: 4096 }));
const withLength = (array, length) => Object.defineProperty(array, 'length', { value: length });
const lengths = (...answers) => new Proxy([1, 2, 3, 4], {
  get: (target, key) => (key === 'length' ? answers.shift() ?? 0 : target[key]),
});
const detach = (array) => structuredClone(array.buffer, { transfer: [array.buffer] });
const detachedArray = () => { const a = Float32Array.of(1, 2); detach(a); return a; };
class Lying extends Float32Array {
  get length() { return 6; }
}
// CHANGE(b) run by a getter of p1's second element, b being p2.
const changing = (fn, b, change) => fn(calling(() => change(b)), b, C);
const HOSTILE = [
  ['an own length of 6 on 2 elements', () => SUMOF(withLength(Float32Array.of(1, 2), 6), 1, C), TypeError, /^SUMOF: p1 is a Float32Array of 2 elements whose length property reads 6: give a typed array whose length is its own$/],
  ['an own length of -1', () => SUMOF(1, withLength(Float32Array.of(1, 2), -1), C), TypeError, /^SUMOF: p2 is a Float32Array of 2 elements whose length property reads -1/],
  ['an own length of \'3\'', () => SUMOF(withLength(Float32Array.of(1, 2, 3), '3'), 1, C), TypeError, /^SUMOF: p1 is a Float32Array of 3 elements whose length property reads a string \("3"\)/],
  ['a subclass whose length getter lies', () => SUMOF(Lying.of(1, 2), 1, C), TypeError, /^SUMOF: p1 is a Float32Array of 2 elements whose length property reads 6/],
  ['a Proxy of a Float32Array', () => SUMOF(new Proxy(Float32Array.of(1), {}), 1, C), TypeError, /^SUMOF: p1 is a Float32Array only in name \(a Proxy of a typed array, or an object posing as one\): give the typed array itself$/],
  ['an object whose prototype is Float64Array\'s', () => DIFF(Object.create(Float64Array.prototype), 1, C), TypeError, /^DIFF: p1 is a Float64Array only in name/],
  ['a revoked Proxy', () => { const { proxy, revoke } = Proxy.revocable([1], {}); revoke(); return SUMOF(proxy, 1, C); }, TypeError, /^SUMOF: p1 is a revoked Proxy/],
  ['a Proxy of an array whose length is -1', () => SUMOF(lengths(-1), 1, C), TypeError, /^SUMOF: p1 is an array whose length is -1, not a count of elements$/],
  ['a Proxy of an array whose length is \'3\'', () => SUMOF(lengths('3'), 1, C), TypeError, /^SUMOF: p1 is an array whose length is a string \("3"\)/],
  ['a detached buffer', () => SUMOF(detachedArray(), 1, C), TypeError, /^SUMOF: p1 is a Float32Array whose buffer is detached \(transferred or posted away\)/],
  ['a resizable buffer shrunk by a getter of an earlier argument', () => changing(SUMOF, resizable(3), (b) => b.buffer.resize(4)), TypeError, /^SUMOF: p2 changed while the call read its arguments \(its buffer detached, resized or replaced by a getter or a Proxy among them\): nothing was computed$/],
  ['a length-tracking view whose buffer a getter grew', () => changing(SUMOF, new Float32Array(new ArrayBuffer(12, { maxByteLength: 64 })), (b) => b.buffer.resize(16)), TypeError, /^SUMOF: p2 changed while the call read its arguments/],
  ['a buffer detached by a getter of an earlier argument', () => changing(DIFF, Float32Array.of(1, 2, 3), detach), TypeError, /^DIFF: p2 changed while the call read its arguments/],
  ['an out of another type', () => SUMOF([1], 1, C, new Float32Array(1)), TypeError, /^SUMOF: out is a Float32Array: give a Float64Array to write the results into$/],
  ['a Float64Array out for integer results', () => SIG101([1], 1, 1, C, new Float64Array(1)), TypeError, /^SIG101: out is a Float64Array: give an Int32Array/],
  ['a plain array as out', () => SUMOF([1], 1, C, [0]), TypeError, /^SUMOF: out is an array: give a Float64Array/],
  ['an out of another length', () => SUMOF([1, 2], 1, C, new Float64Array(3)), RangeError, /^SUMOF: out has 3 elements and p1 has 2: it takes one result for each element$/],
  ['an out that is an input', () => { const a = new Int32Array(2); return ORVMRO_D(a, 0, 0, 0, 0, C, a); }, TypeError, /^ORVMRO_D: out shares memory with p1: give an array of its own/],
  ['an out over part of an input', () => { const b = new ArrayBuffer(32); return SUMOF(new Float32Array(b, 8, 4), 1, C, new Float64Array(b, 0, 4)); }, TypeError, /^SUMOF: out shares memory with p1/],
  ['an out detached by a getter', () => { const out = new Float64Array(3); return SUMOF(calling(() => detach(out)), 1, C, out); }, TypeError, /^SUMOF: out changed while the call read its arguments/],
];

const BAD = [
  ['too few arguments', () => SUMOF(1, 2), TypeError, /^SUMOF takes 3 arguments, SUMOF\(single, single, code\), and an optional Float64Array to write into, not 2$/],
  ['a number after the code', () => SIG101(1, 2, 3, C, 4), TypeError, /^SIG101 takes 4 arguments.*Int32Array to write into, not 5$/],
  ['too many arguments', () => SUMOF(1, 2, C, 4), TypeError, /^SUMOF takes 3 arguments.*not 4$/],
  ['no arguments', () => BS0(), TypeError, /^BS0 takes 7 arguments/],
  ['a string', () => SUMOF('1', 2, C), TypeError, /^SUMOF: p1 is a string \("1"\)/],
  ['a string as the code', () => SUMOF(1, 2, String(C)), TypeError, /^SUMOF: code is a string/],
  ['a BigInt', () => SIG101(87n, 100, 13, C), TypeError, /^SIG101: p1 is a BigInt \(87n\)/],
  ['a BigInt in an integer slot', () => ORVMRO_D(1, 2n, 3, 4, 5, C), TypeError, /^ORVMRO_D: p2 is a BigInt/],
  ['an object with valueOf', () => DIFF({ valueOf: () => 1 }, 1, C), TypeError, /^DIFF: p1 is an object/],
  ['a Number object', () => DIFF(new Number(1), 1, C), TypeError, /^DIFF: p1 is a Number/],
  ['a Date', () => DIFF(1, new Date(0), C), TypeError, /^DIFF: p2 is a Date/],
  ['null', () => DIFF(null, 1, C), TypeError, /^DIFF: p1 is null/],
  ['undefined', () => DIFF(1, undefined, C), TypeError, /^DIFF: p2 is undefined/],
  ['a boolean', () => DIFF(true, 1, C), TypeError, /^DIFF: p1 is a boolean/],
  ['a fraction in an integer slot', () => ORVVTD(1.5, 1, 1, 1, 1, 0, 0, C), RangeError, /^ORVVTD: p1 is 1.5, not an integer from -2147483648 to 2147483647$/],
  ['2^31 in an integer slot', () => ORVMRO_D(2 ** 31, 0, 0, 0, 0, C), RangeError, /^ORVMRO_D: p1 is 2147483648, not an integer/],
  ['-2^31 - 1 in an integer slot', () => ORVMRO_D(0, -(2 ** 31) - 1, 0, 0, 0, C), RangeError, /^ORVMRO_D: p2 is -2147483649/],
  ['2^32 - 1 in an integer slot', () => ORVMRO_D(0, 0, 2 ** 32 - 1, 0, 0, C), RangeError, /^ORVMRO_D: p3 is 4294967295/],
  ['NaN in an integer slot', () => ORVMRO_D(0, 0, 0, NaN, 0, C), RangeError, /^ORVMRO_D: p4 is NaN/],
  ['Infinity in an integer slot', () => ORVMRO_D(0, 0, 0, 0, Infinity, C), RangeError, /^ORVMRO_D: p5 is Infinity/],
  ['a fraction in an unread slot', () => ORVVTD(1, 1, 1, 1, 1, 0.5, 0, C), RangeError, /^ORVVTD: p6 is 0.5/],
  ['arrays of different lengths', () => SUMOF([1, 2], new Float32Array(3), C), RangeError, /^SUMOF: p2 has 3 elements and p1 has 2: arrays of one call have the same length$/],
  ['a code array of another length', () => SIG101([87, 88], 100, 13, [C]), RangeError, /^SIG101: code has 1 elements and p1 has 2/],
  ['a string in an array', () => SUMOF([1, '2'], 1, C), TypeError, /^SUMOF: p1\[1\] is a string \("2"\), not a number$/],
  ['a BigInt in an array', () => SUMOF(1, [1n], C), TypeError, /^SUMOF: p2\[0\] is a BigInt/],
  ['a hole in an array', () => SUMOF([1, , 3], 1, C), TypeError, /^SUMOF: p1\[1\] is undefined/], // eslint-disable-line no-sparse-arrays
  ['an object in an array', () => SUMOF([{}], 1, C), TypeError, /^SUMOF: p1\[0\] is an object/],
  ['a fraction in an integer array', () => ORVMRO_D([1, 2.5], 0, 0, 0, 0, C), RangeError, /^ORVMRO_D: p1\[1\] is 2.5, not an integer/],
  ['a string in an integer array', () => ORVMRO_D(['1'], 0, 0, 0, 0, C), TypeError, /^ORVMRO_D: p1\[0\] is a string/],
  ['a Float64Array fraction in an integer slot', () => ORVVTD(Float64Array.of(2, 0.5), 1, 1, 1, 1, 0, 0, C), RangeError, /^ORVVTD: p1\[1\] is 0.5/],
  ['a Uint32Array above 2^31 - 1 in an integer slot', () => ORVMRO_D(Uint32Array.of(2 ** 31), 0, 0, 0, 0, C), RangeError, /^ORVMRO_D: p1\[0\] is 2147483648/],
  ['a BigInt64Array', () => SUMOF(new BigInt64Array(2), 1, C), TypeError, /^SUMOF: p1 is a BigInt64Array: give a number, an array of numbers or a typed array/],
  ['a BigUint64Array', () => SUMOF(1, new BigUint64Array(2), C), TypeError, /^SUMOF: p2 is a BigUint64Array/],
  ['a DataView', () => SUMOF(new DataView(new ArrayBuffer(8)), 1, C), TypeError, /^SUMOF: p1 is a DataView/],
  ['an ArrayBuffer', () => SUMOF(new ArrayBuffer(8), 1, C), TypeError, /^SUMOF: p1 is an ArrayBuffer/],
  ['an array-like object', () => SUMOF({ length: 1, 0: 1 }, 1, C), TypeError, /^SUMOF: p1 is an object/],
  ['a Float64Array posing as an Int32Array', () => ORVMRO_D(posing(Float64Array.of(0.5), Int32Array), 0, 0, 0, 0, C), RangeError, /^ORVMRO_D: p1\[0\] is 0.5/],
  ...HOSTILE,
];

test('bad inputs throw, naming the export and the argument', async (t) => {
  for (const [what, call, type, message] of BAD) {
    await t.test(what, () => assert.throws(call, (e) => e.constructor === type && message.test(e.message),
      `${what}: expected ${type.name} ${message}`));
  }
});

test('a bad call loses nothing: the next calls give their answers', () => {
  for (const [what, call] of BAD) assert.throws(call, Error, what);
  assert.equal(SUMOF(16777216, 1, C), 16777217);
  assert.deepEqual(SUMOF([16777216, 1], Float32Array.of(1, 2), C), Float64Array.of(16777217, 3));
});

const bits = (x) => new BigUint64Array(Float64Array.of(x).buffer)[0];

// [what, call, expected]: what is taken, and what it becomes.
const TAKEN = [
  ['singles are rounded as Math.fround rounds', () => SUMOF(0.1, 0.2, C), Math.fround(0.1) + Math.fround(0.2)],
  ['the same from a Float64Array', () => SUMOF(Float64Array.of(0.1), [0.2], C)[0], Math.fround(0.1) + Math.fround(0.2)],
  ['an integer array in a single slot', () => SUMOF(Int32Array.of(16777217), 0, C)[0], 16777216],
  ['a Uint8Array in an integer slot', () => ORVMRO_D(Uint8Array.of(9), 5, 3, 2, 1, C)[0], 5],
  ['-0 in an integer slot is 0', () => ORVMRO_D(-0, 0, 0, 0, 0, C), -1],
  ['2^31 - 1 and -2^31 in integer slots', () => ORVMRO_D(2 ** 31 - 1, -(2 ** 31), 0, 0, 1, C), 2147483646],
  ['a single beyond its range is infinite', () => SUMOF(1e39, 0, C), Infinity],
  ['NaN in a single slot', () => bits(SUMOF(NaN, 1, C)), 0x7ff8000000000000n],
  ['the NaN result in a Float64Array', () => new BigUint64Array(DIFF([Infinity], Infinity, C).buffer)[0], 0x7ff8000000000000n],
  ['a code off by one is refused', () => BS0(1, 1, 1, 1, 1, 1, C + 1), 100000],
  ['a code array: each element its own gate', () => [...SUMOF(1, 1, [C, C + 1])], [2, 0]],
  ['empty arrays give an empty result', () => SIG101([], 100, 13, C), new Int32Array(0)],
  ['numbers alone give a number', () => typeof SIG101(87, 100, 13, C), 'number'],
  ['a typed array of another realm', () => [...SUMOF(vm.runInNewContext('Float32Array.of(1)'), 1, C)], [2]],
  ['a plain subclass of Float32Array', () => [...SUMOF(class extends Float32Array {}.of(1, 2), 1, C)], [2, 3]],
  ['a Float32Array over a SharedArrayBuffer', () => [...SUMOF(new Float32Array(new SharedArrayBuffer(8)).fill(2), 1, C)], [3, 3]],
  ['a Proxy of an array whose length reads 4, then 0: read once', () => [...SUMOF(lengths(4, 0), 10, C)], [11, 12, 13, 14]],
  ['an array call from a getter of another one\'s element', () => [...SUMOF(calling(() => DIFF([1, 2], 1, C)), 10, C)], [11, 12, 13]],
  ['the elements a getter of an earlier argument wrote', () => { const b = Float32Array.of(1, 1, 1); return [...SUMOF(calling(() => b.fill(5)), b, C)]; }, [6, 7, 8]],
];

test('what the package takes', async (t) => {
  for (const [what, call, expected] of TAKEN) {
    await t.test(what, () => assert.deepEqual(call(), expected));
  }
});

// User code that replaces the methods every function has runs in no array call: the glue
// took what it calls when it loaded.
test('an array call runs none of Function.prototype.call, apply and bind replaced', () => {
  const saved = ['call', 'apply', 'bind'].map((k) => [k, Function.prototype[k]]);
  let ran = 0;
  let results;
  try {
    for (const [k] of saved) Function.prototype[k] = function replaced() { ran += 1; throw new Error(k); };
    const b = new Float32Array(70000).fill(2);
    results = [DIFF(Float32Array.of(5, 7), Float64Array.of(1, 2), C), SUMOF(b, 1, C, new Float64Array(b.length))];
  } finally {
    for (const [k, f] of saved) Function.prototype[k] = f;
  }
  assert.equal(ran, 0);
  assert.deepEqual(results[0], Float64Array.of(4, 5));
  assert.equal(results[1][69999], 3);
});

test('an array call grows the memory it needs', () => {
  const n = 3_000_000;  // 12 MB for each single argument and 24 MB for the result
  const out = SUMOF(new Float32Array(n).fill(1.5), 1, C);
  assert.equal(out.length, n);
  assert.equal(out[n - 1], 2.5);
});

test('a package without orv.wasm says where it looked and what to do', (t) => {
  const top = mkdtempSync(path.join(os.tmpdir(), 'orv-'));
  t.after(() => rmSync(top, { recursive: true, force: true }));
  const copy = path.join(top, 'node_modules/orv');
  cpSync(folder, copy, { recursive: true });
  rmSync(path.join(copy, 'orv.wasm'));
  const wasm = path.join(copy, 'orv.wasm').replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  assert.throws(() => createRequire(path.join(top, 'index.js'))('orv'), new RegExp(
    `^Error: orv: cannot read ${wasm}, the package's module \\(ENOENT\\): install the package again`));
});
