// Runs case files (docs/cases.md) with Node.js and koffi as the foreign caller: the exports
// are declared from their C prototypes exactly as docs/calling.md shows, each is bound by
// name and by ordinal, and both calls must give the bits of the expected result.
//
// usage: node orv_cases.js --out=FILE --source=DIR --code-ORVSIG32=N --code-ORVREC32=N
//                          LIBRARY=CASEFILE...
//
// The libraries are loaded by file name through the DLL search path, as a user's script
// loads them. DIR is the source tree, whose export tables (signal/exports.h,
// recover/exports.h) give each export's ordinal, argument slots and refusal value; N is a
// library's caller code, from the build settings. Each CASEFILE runs against LIBRARY
// (ORVSIG32 or ORVREC32). The failures and the closing tally go to FILE, not to standard
// output, which Node loses under Wine when it is a pipe.
//
// What a JavaScript number cannot carry is not compared, and the tally says so:
// - a single argument that is a signalling NaN turns quiet on its way to a double, so its
//   case is skipped;
// - V8 turns every NaN that a native function returns into its own quiet NaN
//   0x7ff8000000000000, so a NaN result can be checked to be a NaN, not for its bits.
'use strict';
const fs = require('fs');
const path = require('path');

const options = {};
const caseFiles = [];
for (const arg of process.argv.slice(2)) {
  const option = arg.match(/^--([\w-]+)=(.*)$/);
  const caseFile = arg.match(/^(ORVSIG32|ORVREC32)=(.+)$/);
  if (option) options[option[1]] = option[2];
  else if (caseFile) caseFiles.push({ library: caseFile[1], file: caseFile[2] });
  else throw new Error(`unexpected argument '${arg}'`);
}

const report = [];
const tally = { passed: 0, failed: 0, skipped: 0 };
function writeResult() {
  const lines = [...report, `${tally.passed} passed, ${tally.failed} failed, ${tally.skipped} skipped`];
  fs.writeFileSync(options.out, lines.join('\n') + '\n');
}
process.on('uncaughtException', (error) => {
  report.push(`error: ${error.stack}`);
  tally.failed += 1;
  writeResult();
  process.exit(1);
});

// The declarations of docs/calling.md, line for line.
const koffi = require('koffi');

// The same lines for the 32-bit and the 64-bit DLLs: koffi ignores __stdcall outside x86.
const sig = koffi.load('ORVSIG32.dll');
const ORVSIG32 = {
  WEP: sig.func('int32_t __stdcall WEP(int32_t p1)'),
  ORVMRO_D: sig.func('int32_t __stdcall ORVMRO_D(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, float code)'),
  ORVRATED: sig.func('double __stdcall ORVRATED(float p1, float p2, float p3, float code)'),
  ORVVTD: sig.func('double __stdcall ORVVTD(int32_t p1, float p2, float p3, float p4, float p5, int32_t p6, int32_t p7, float code)'),
  BENTRY: sig.func('double __stdcall BENTRY(float p1, float p2, float p3, float p4, float code)'),
  BS0: sig.func('double __stdcall BS0(float p1, float p2, float p3, float p4, float p5, float p6, float code)'),
  BS105: sig.func('double __stdcall BS105(float p1, float p2, float p3, float p4, float code)'),
  BS201: sig.func('double __stdcall BS201(float p1, float p2, float p3, float p4, float p5, float code)'),
  BS2: sig.func('double __stdcall BS2(float p1, float p2, float p3, float p4, float code)'),
  DIFF: sig.func('double __stdcall DIFF(float p1, float p2, float code)'),
  MIBAD: sig.func('double __stdcall MIBAD(float p1, float p2, float p3, float p4, float p5, float code)'),
  SENTRY: sig.func('double __stdcall SENTRY(float p1, float p2, float p3, float p4, float code)'),
  SIG101: sig.func('int32_t __stdcall SIG101(float p1, float p2, float p3, float code)'),
  SIG102: sig.func('int32_t __stdcall SIG102(float p1, float p2, float p3, float p4, float p5, float p6, float code)'),
  SIG103: sig.func('int32_t __stdcall SIG103(float p1, float p2, float p3, float p4, float p5, float p6, float code)'),
  SIG301: sig.func('int32_t __stdcall SIG301(float p1, float p2, float p3, float p4, float p5, float p6, float code)'),
  SIG302: sig.func('int32_t __stdcall SIG302(float p1, float p2, float p3, float p4, float p5, float p6, float code)'),
  SS0: sig.func('double __stdcall SS0(float p1, float p2, float p3, float p4, float p5, float p6, float code)'),
  SS105: sig.func('double __stdcall SS105(float p1, float p2, float p3, float p4, float code)'),
  SS201: sig.func('double __stdcall SS201(float p1, float p2, float p3, float p4, float p5, float code)'),
  SUMOF: sig.func('double __stdcall SUMOF(float p1, float p2, float code)'),
};

const rec = koffi.load('ORVREC32.dll');
const ORVREC32 = {
  WEP: rec.func('int32_t __stdcall WEP(int32_t p1)'),
  RECOVER21: rec.func('int32_t __stdcall RECOVER21(int32_t line, float code)'),
  RECOVER22: rec.func('int32_t __stdcall RECOVER22(int32_t line, float code)'),
  RECOVER23: rec.func('int32_t __stdcall RECOVER23(int32_t line, float code)'),
  RECOVER24: rec.func('int32_t __stdcall RECOVER24(int32_t line, float code)'),
};

// The same export bound by its ordinal: koffi takes the number where the name goes.
function byOrdinal(library, ordinal, declared) {
  return library.func('__stdcall', ordinal, declared.info.result, declared.info.arguments);
}

// ---------------------------------------------------------------------------------------
// The export tables, read from their one home.

// Rows {name, ordinal, slots, result, refusal}: slots as in exports.h (s single, i integer,
// x unread, c caller code), result 'integer' or 'floating'.
function readTable(header) {
  const rows = [];
  const text = fs.readFileSync(header, 'utf8');
  for (const m of text.matchAll(/\{"(\w+)", (\d+), "([sixc]*)", k(Integer|Floating), (-?\d+)\}/g)) {
    rows.push({ name: m[1], ordinal: Number(m[2]), slots: m[3], result: m[4].toLowerCase(),
                refusal: Number(m[5]) });
  }
  if (rows.length === 0) throw new Error(`no export table in ${header}`);
  return rows;
}

const C_TYPE = { s: 'float', c: 'float', i: 'int32_t', x: 'int32_t', integer: 'int32_t',
                 floating: 'double' };

// What a declaration says against the table row: an empty list when they agree.
function declarationProblems(row, declared) {
  if (declared === undefined) return [`${row.name} is not declared`];
  const { name, result, arguments: args } = declared.info;
  const got = `${koffi.introspect(result).name} ${name}(` +
    args.map((t) => koffi.introspect(t).name).join(', ') + ')';
  const want = `${C_TYPE[row.result]} ${row.name}(` +
    [...row.slots].map((s) => C_TYPE[s]).join(', ') + ')';
  return got === want ? [] : [`${row.name} is declared ${got}, its table row says ${want}`];
}

// ---------------------------------------------------------------------------------------
// Numbers, read as docs/cases.md writes them.

const scratch = new DataView(new ArrayBuffer(8));
function singleFromBits(bits) { scratch.setUint32(0, bits); return scratch.getFloat32(0); }
function singleBits(x) { scratch.setFloat32(0, x); return scratch.getUint32(0); }
function doubleFromBits(bits) { scratch.setBigUint64(0, bits); return scratch.getFloat64(0); }
function doubleBits(x) { scratch.setFloat64(0, x); return scratch.getBigUint64(0); }
function hex(bits, digits) { return bits.toString(16).padStart(digits, '0'); }

const SINGLE = { precision: 24, leastExponent: -149, limit: 128 };
const DOUBLE = { precision: 53, leastExponent: -1074, limit: 1024 };
const bitLength = (n) => n.toString(2).length;

// The number of FORMAT nearest num / den (positive BigInts), ties to even, as a JS number:
// with at most `precision` significant bits, the last of weight 2^e for e >= leastExponent,
// and infinity from 2^limit on. Exact, so decimals are not rounded twice.
function nearest(num, den, format) {
  if (num === 0n) return 0;
  const p = BigInt(format.precision);
  let e = BigInt(bitLength(num) - bitLength(den)) - p;
  if (e < BigInt(format.leastExponent)) e = BigInt(format.leastExponent);
  for (;;) {
    const [n, d] = e >= 0n ? [num, den << e] : [num << -e, den];
    let q = n / d;
    if (q >= 1n << p) {
      e += 1n;
      continue;
    }
    const twice = 2n * (n % d);
    if (twice > d || (twice === d && (q & 1n) === 1n)) q += 1n;
    if (BigInt(bitLength(q)) + e > BigInt(format.limit)) return Infinity;
    return Number(q) * 2 ** Number(e);
  }
}

// A magnitude: decimal ("1.5", "1e-3"), hex float ("0x1.8p+3"), "inf" or "nan".
function parseMagnitude(text, format) {
  if (/^inf(inity)?$/i.test(text)) return Infinity;
  if (/^nan(\(\w*\))?$/i.test(text)) return NaN;
  let m = text.match(/^0[xX]([0-9a-fA-F]*)(?:\.([0-9a-fA-F]*))?(?:[pP]([+-]?\d+))?$/);
  if (m && (m[1] + (m[2] ?? '')).length > 0) {
    const digits = m[1] + (m[2] ?? '');
    const exponent = Number(m[3] ?? 0) - 4 * (m[2] ?? '').length;
    return scaled(BigInt('0x' + digits), 2n, exponent, format);
  }
  m = text.match(/^(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?$/);
  if (m && (m[1] + (m[2] ?? '')).length > 0) {
    const digits = m[1] + (m[2] ?? '');
    const exponent = Number(m[3] ?? 0) - (m[2] ?? '').length;
    return scaled(BigInt(digits), 10n, exponent, format);
  }
  return undefined;
}

// num * base^exponent rounded to FORMAT; exponents far past either end need no arithmetic.
function scaled(num, base, exponent, format) {
  if (num === 0n || exponent < -5000) return 0;
  if (exponent > 5000) return Infinity;
  return exponent >= 0 ? nearest(num * base ** BigInt(exponent), 1n, format)
                       : nearest(num, base ** BigInt(-exponent), format);
}

function splitSign(text) {
  const negative = text.startsWith('-');
  const body = negative || text.startsWith('+') ? text.slice(1) : text;
  return { negative, body: /^[+-]/.test(body) ? '' : body };
}

// The bits of a single, or undefined.
function parseSingleBits(text) {
  const raw = text.match(/^bits:([0-9a-fA-F]{1,8})$/);
  if (raw) return parseInt(raw[1], 16) >>> 0;
  const { negative, body } = splitSign(text);
  const magnitude = parseMagnitude(body, SINGLE);
  if (magnitude === undefined) return undefined;
  const bits = Number.isNaN(magnitude) ? 0x7fc00000 : singleBits(magnitude);
  return (negative ? bits | 0x80000000 : bits) >>> 0;
}

// A double, or undefined.
function parseDouble(text) {
  const raw = text.match(/^bits:([0-9a-fA-F]{1,16})$/);
  if (raw) return doubleFromBits(BigInt('0x' + raw[1]));
  const { negative, body } = splitSign(text);
  const magnitude = parseMagnitude(body, DOUBLE);
  if (magnitude === undefined) return undefined;
  return negative ? -magnitude : magnitude;
}

// An integer slot as the signed 32-bit number that koffi passes, or undefined.
function parseInt32(text) {
  if (/^0[xX][0-9a-fA-F]{1,8}$/.test(text)) return parseInt(text.slice(2), 16) | 0;
  if (!/^-?\d+$/.test(text)) return undefined;
  const value = Number(text);
  return value >= -2147483648 && value <= 2147483647 ? value : undefined;
}

// The caller code slot: "code", "code+ulp", "code-ulp" (the neighbouring singles of the
// library's code, which is finite and not zero) or a single.
function parseCodeBits(text, codeBits) {
  const away = codeBits >= 0x80000000 ? -1 : 1;
  if (text === 'code') return codeBits;
  if (text === 'code+ulp') return codeBits + away;
  if (text === 'code-ulp') return codeBits - away;
  return parseSingleBits(text);
}

function describeDouble(x) {
  return `${Object.is(x, -0) ? '-0' : x} bits:${hex(doubleBits(x), 16)}`;
}

// ---------------------------------------------------------------------------------------
// The cases.

const libraries = {
  ORVSIG32: { declared: ORVSIG32, loaded: sig, table: 'signal/exports.h' },
  ORVREC32: { declared: ORVREC32, loaded: rec, table: 'recover/exports.h' },
};
let nanResults = 0;
const skippedExamples = [];

// Runs one case; returns undefined when it passes, 'skip' when JavaScript cannot pass its
// arguments, else what went wrong.
function runCase(library, words) {
  const arrow = words.indexOf('->');
  if (arrow < 1 || arrow + 2 !== words.length) return "expected 'EXPORT ARG... -> EXPECTED'";
  const row = words[0].startsWith('@')
    ? library.rows.find((r) => `@${r.ordinal}` === words[0])
    : library.rows.find((r) => r.name === words[0]);
  if (row === undefined) return `no export '${words[0]}' in ${library.name}`;
  const declared = library.declared[row.name];
  if (declared === undefined) return `${row.name} is not declared`;

  const args = words.slice(1, arrow);
  const hasCode = row.slots.endsWith('c');
  const codeLeftOff = hasCode && args.length + 1 === row.slots.length;
  if (args.length !== row.slots.length && !codeLeftOff) {
    return `${row.name} takes ${row.slots.length} arguments, not ${args.length}`;
  }
  if (codeLeftOff) args.push('code');
  const values = [];
  for (const [j, slot] of [...row.slots].entries()) {
    if (slot === 'i' || slot === 'x') {
      const value = parseInt32(args[j]);
      if (value === undefined) return `argument ${j + 1} '${args[j]}' is not a 32-bit integer`;
      values.push(value);
      continue;
    }
    const bits = slot === 'c' ? parseCodeBits(args[j], library.codeBits) : parseSingleBits(args[j]);
    if (bits === undefined) return `argument ${j + 1} '${args[j]}' is not a single`;
    const value = singleFromBits(bits);
    if (singleBits(value) !== bits) return 'skip';
    values.push(value);
  }

  const wanted = words[arrow + 1];
  let expected;
  if (wanted === 'refused' && hasCode) expected = row.refusal;
  else if (row.result === 'integer') expected = parseInt32(wanted);
  else expected = parseDouble(wanted);
  if (expected === undefined) return `expected result '${wanted}' is not a value of ${row.name}`;

  let ordinal = library.byOrdinal.get(row.name);
  if (ordinal === undefined) {
    ordinal = byOrdinal(library.loaded, row.ordinal, declared);
    library.byOrdinal.set(row.name, ordinal);
  }
  const named = declared(...values);
  const numbered = ordinal(...values);
  if (row.result === 'integer') {
    if (named === expected && numbered === expected) return undefined;
    return `expected ${expected}, got ${named} by name and ${numbered} by ordinal`;
  }
  if (Number.isNaN(expected) && Number.isNaN(named) && Number.isNaN(numbered)) {
    nanResults += 1;
    return undefined;
  }
  if (Object.is(named, expected) && Object.is(numbered, expected)) return undefined;
  return `expected ${describeDouble(expected)}, got ${describeDouble(named)} by name and ` +
    `${describeDouble(numbered)} by ordinal`;
}

function runCaseFile(library, file) {
  let text;
  try {
    text = fs.readFileSync(file, 'latin1');
  } catch (error) {
    report.push(`${file}: cannot open the case file`);
    tally.failed += 1;
    return;
  }
  const lines = text.split('\n');
  if (lines.at(-1) === '') lines.pop();
  lines.forEach((rawLine, index) => {
    const line = rawLine.replace(/\r$/, '').replace(/#.*/, '');
    const words = line.split(/[ \t]+/).filter((w) => w !== '');
    if (words.length === 0) return;
    let failure;
    try {
      failure = runCase(library, words);
    } catch (error) {
      failure = `error: ${error.message}`;
    }
    if (failure === undefined) {
      tally.passed += 1;
    } else if (failure === 'skip') {
      tally.skipped += 1;
      if (skippedExamples.length < 3) skippedExamples.push(`${path.basename(file)}:${index + 1}`);
    } else {
      tally.failed += 1;
      report.push(`${file}:${index + 1}: FAIL ${line.trimEnd()}\n    ${failure}`);
    }
  });
}

for (const [name, library] of Object.entries(libraries)) {
  library.name = name;
  library.rows = readTable(path.join(options.source, library.table));
  const code = parseSingleBits(options[`code-${name}`] ?? '');
  if (code === undefined) throw new Error(`--code-${name} is not a single`);
  library.codeBits = code;
  library.byOrdinal = new Map();
  // Every export of the table is declared as the table says, and nothing else is.
  for (const row of library.rows) {
    for (const problem of declarationProblems(row, library.declared[row.name])) {
      report.push(`${name}: ${problem}`);
      tally.failed += 1;
    }
  }
  for (const key of Object.keys(library.declared)) {
    if (!library.rows.some((r) => r.name === key)) {
      report.push(`${name}: ${key} is declared but not in the table`);
      tally.failed += 1;
    }
  }
}
for (const { library, file } of caseFiles) runCaseFile(libraries[library], file);
if (tally.skipped > 0) {
  report.push(`skipped ${tally.skipped} cases with a signalling NaN single argument, which a ` +
    `JavaScript number cannot carry (${skippedExamples.join(', ')}, ...)`);
}
if (nanResults > 0) {
  report.push(`${nanResults} NaN results compared as NaN only: the engine gives every NaN ` +
    `as bits:7ff8000000000000`);
}
writeResult();
process.exitCode = tally.failed === 0 ? 0 : 1;
