// Case files (docs/cases.md) run through the package's functions, in Node.js and in the
// browsers alike: this module reads no file and needs nothing but the language.
//
// parseCases(text, rows, codeBits) reads a case file's text against the module's table
// rows ({name, ordinal, slots, floating, refusal}) and the build's caller code (its bits); every
// argument is kept as its 32 bits, every expected result as its bits (a BigInt for a
// floating result). runCases(cases, functions, mode) calls the functions:
//   'scalar'   one call per case with numbers; a single argument whose bits a JavaScript
//              number cannot carry (a signalling NaN, which turns quiet) is skipped;
//   'float32'  one call per export for all its cases, each single slot a Float32Array made
//              from the bits (signalling NaNs included), each integer slot an Int32Array,
//              the caller code a number when it is the same in every case;
//   'plain'    the same with plain arrays of numbers (signalling NaNs skipped), and every
//              slot that holds one value in every case passed as that number (broadcast).
// Between them they take each export through each of the module's loops: the code one
// number or an array, every other slot an array (the loops' SIMD form) or some broadcast.
// It returns {passed, skipped, failures: [text]}.
//
// The numbers are read by tests/support/case_numbers.mjs, as in the koffi test.

import {
  doubleBits, hex, parseCodeBits, parseDoubleBits, parseInt32, parseSingleBits, singleFromBits,
} from '../../tests/support/case_numbers.mjs';

// The cases of TEXT, and the lines that cannot be read. A single's argument is its bits,
// an integer's its value; `expected` is an integer or, for a floating result, bits.
export function parseCases(text, rows, codeBits, file = 'cases') {
  const cases = [];
  const errors = [];
  text.split('\n').forEach((rawLine, index) => {
    const line = rawLine.replace(/\r$/, '').replace(/#.*/, '').trim();
    const words = line.split(/[ \t]+/).filter((w) => w !== '');
    if (words.length === 0) return;
    const where = `${file}:${index + 1}: ${line}`;
    const arrow = words.indexOf('->');
    const row = rows.find((r) => r.name === words[0] || `@${r.ordinal}` === words[0]);
    if (arrow < 1 || arrow + 2 !== words.length) return errors.push(`${where}: not a case`);
    if (row === undefined) {
      // WEP is the only export without a caller code, and the package leaves it out.
      if (words[0] !== 'WEP' && words[0] !== '@1') errors.push(`${where}: no such export`);
      return undefined;
    }
    const args = words.slice(1, arrow);
    if (args.length + 1 === row.slots.length) args.push('code');
    if (args.length !== row.slots.length) return errors.push(`${where}: wrong arity`);
    const values = [];
    for (const [j, slot] of [...row.slots].entries()) {
      const v = slot === 'i' || slot === 'x' ? parseInt32(args[j])
        : slot === 'c' ? parseCodeBits(args[j], codeBits) : parseSingleBits(args[j]);
      if (v === undefined) return errors.push(`${where}: argument ${j + 1} unreadable`);
      values.push(v);
    }
    const wanted = words[arrow + 1];
    let expected;
    if (wanted === 'refused') expected = row.refusal;
    else if (!row.floating) expected = parseInt32(wanted);
    else expected = parseDoubleBits(wanted);
    if (expected === undefined) return errors.push(`${where}: result unreadable`);
    if (row.floating && typeof expected === 'number') expected = doubleBits(expected);
    cases.push({ where, row, values, expected });
    return undefined;
  });
  return { cases, errors };
}

const isInteger = (slot) => slot === 'i' || slot === 'x';
// Can a JavaScript number carry these single bits to the package? Not a signalling NaN:
// whether one stays signalling on its way through a double depends on the engine's tier.
const carried = (bits) => (bits & 0x7fc00000) !== 0x7f800000 || (bits & 0x003fffff) === 0;
const numberOf = (slot, v) => (isInteger(slot) ? v : singleFromBits(v));

function describe(row, got) {
  if (!row.floating) return String(got);
  return `bits:${hex(got, 16)}`;
}

function check(c, got, failures) {
  const expected = c.row.floating ? `bits:${hex(c.expected, 16)}` : String(c.expected);
  const actual = describe(c.row, got);
  if (actual === expected) return 1;
  failures.push(`${c.where}: expected ${expected}, got ${actual}`);
  return 0;
}

export function runCases(cases, functions, mode) {
  const out = { passed: 0, skipped: 0, failures: [] };
  if (mode === 'scalar') {
    for (const c of cases) {
      const { slots, name } = c.row;
      if (![...slots].every((s, j) => isInteger(s) || carried(c.values[j]))) {
        out.skipped += 1;
        continue;
      }
      const r = functions[name](...c.values.map((v, j) => numberOf(slots[j], v)));
      out.passed += check(c, c.row.floating ? doubleBits(r) : r, out.failures);
    }
    return out;
  }
  const groups = new Map();
  for (const c of cases) {
    if (mode === 'plain' && ![...c.row.slots].every((s, j) => isInteger(s) || carried(c.values[j]))) {
      out.skipped += 1;
      continue;
    }
    if (!groups.has(c.row.name)) groups.set(c.row.name, []);
    groups.get(c.row.name).push(c);
  }
  for (const [name, group] of groups) {
    const { slots, floating } = group[0].row;
    const args = [...slots].map((slot, j) => {
      const column = group.map((c) => c.values[j]);
      const broadcast = mode === 'plain' || slot === 'c';
      if (broadcast && group.length > 1 && column.every((v) => v === column[0]) &&
          (isInteger(slot) || carried(column[0]))) {
        return numberOf(slot, column[0]);
      }
      if (mode === 'plain') return column.map((v) => numberOf(slot, v));
      return isInteger(slot) ? Int32Array.from(column) : new Float32Array(Uint32Array.from(column).buffer);
    });
    if (args.every((a) => typeof a === 'number')) args[0] = Array(group.length).fill(args[0]);
    const result = functions[name](...args);
    const expectedType = floating ? Float64Array : Int32Array;
    if (!(result instanceof expectedType) || result.length !== group.length) {
      out.failures.push(`${name}: an array call gave ${result?.constructor?.name} of ${result?.length}`);
      continue;
    }
    const bits = floating ? new BigUint64Array(result.buffer, result.byteOffset, result.length) : result;
    group.forEach((c, k) => { out.passed += check(c, bits[k], out.failures); });
  }
  return out;
}
