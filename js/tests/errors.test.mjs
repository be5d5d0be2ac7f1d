// The number rules at the package's edge: every bad input in one table, each with the
// error it must throw, naming the export and the argument; then the inputs that are taken
// and what they become.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import vm from 'node:vm';

import { code, orv } from './package_under_test.js';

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

const BAD = [
  ['too few arguments', () => SUMOF(1, 2), TypeError, /^SUMOF takes 3 arguments, SUMOF\(single, single, code\), not 2$/],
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
  ['an array call from a getter of another one\'s element', () => SUMOF(calling(() => DIFF([1, 2], 1, C)), 10, C), TypeError, /^DIFF: called while another array call was reading its arguments/],
];

test('bad inputs throw, naming the export and the argument', async (t) => {
  for (const [what, call, type, message] of BAD) {
    await t.test(what, () => assert.throws(call, (e) => e.constructor === type && message.test(e.message),
      `${what}: expected ${type.name} ${message}`));
  }
});

test('a bad call loses nothing: the next calls give their answers', () => {
  for (const [, call] of BAD) assert.throws(call);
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
];

test('what the package takes', async (t) => {
  for (const [what, call, expected] of TAKEN) {
    await t.test(what, () => assert.deepEqual(call(), expected));
  }
});

test('an array call grows the memory it needs', () => {
  const n = 3_000_000;  // 12 MB for each single argument and 24 MB for the result
  const out = SUMOF(new Float32Array(n).fill(1.5), 1, C);
  assert.equal(out.length, n);
  assert.equal(out[n - 1], 2.5);
});
