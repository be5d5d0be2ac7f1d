// The numbers of a case file (docs/cases.md), read exactly: a single or a double as its
// bits, an integer as its signed 32-bit value. One reader for every JavaScript caller of
// the case files: the package's tests (in Node.js and in browsers, which import this file)
// and the koffi test under Wine (CommonJS, which loads it with import()). It is an ES
// module that needs nothing but the language; each reader returns undefined for a word it
// cannot read.

const scratch = new DataView(new ArrayBuffer(8));
export const singleFromBits = (bits) => { scratch.setUint32(0, bits); return scratch.getFloat32(0); };
export const singleBits = (x) => { scratch.setFloat32(0, x); return scratch.getUint32(0); };
export const doubleFromBits = (bits) => { scratch.setBigUint64(0, bits); return scratch.getFloat64(0); };
export const doubleBits = (x) => { scratch.setFloat64(0, x); return scratch.getBigUint64(0); };
export const hex = (bits, digits) => bits.toString(16).padStart(digits, '0');

const SINGLE = { precision: 24, leastExponent: -149, limit: 128 };
const DOUBLE = { precision: 53, leastExponent: -1074, limit: 1024 };
const bitLength = (n) => n.toString(2).length;
// The NaN that a case file's `nan` result stands for.
const RESULT_NAN = 0x7ff8000000000000n;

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

// num * base^exponent rounded to FORMAT; exponents far past either end need no arithmetic.
function scaled(num, base, exponent, format) {
  if (num === 0n || exponent < -5000) return 0;
  if (exponent > 5000) return Infinity;
  return exponent >= 0 ? nearest(num * base ** BigInt(exponent), 1n, format)
                       : nearest(num, base ** BigInt(-exponent), format);
}

// A magnitude: decimal ("1.5", "1e-3"), hex float ("0x1.8p+3"), "inf" or "nan".
function parseMagnitude(text, format) {
  if (/^inf(inity)?$/i.test(text)) return Infinity;
  if (/^nan(\(\w*\))?$/i.test(text)) return NaN;
  let m = text.match(/^0[xX]([0-9a-fA-F]*)(?:\.([0-9a-fA-F]*))?(?:[pP]([+-]?\d+))?$/);
  if (m && (m[1] + (m[2] ?? '')).length > 0) {
    const digits = m[1] + (m[2] ?? '');
    return scaled(BigInt('0x' + digits), 2n, Number(m[3] ?? 0) - 4 * (m[2] ?? '').length, format);
  }
  m = text.match(/^(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?$/);
  if (m && (m[1] + (m[2] ?? '')).length > 0) {
    const digits = m[1] + (m[2] ?? '');
    return scaled(BigInt(digits), 10n, Number(m[3] ?? 0) - (m[2] ?? '').length, format);
  }
  return undefined;
}

function splitSign(text) {
  const negative = text.startsWith('-');
  const body = negative || text.startsWith('+') ? text.slice(1) : text;
  return { negative, body: /^[+-]/.test(body) ? '' : body };
}

// The bits of a single (a number).
export function parseSingleBits(text) {
  const raw = text.match(/^bits:([0-9a-fA-F]{1,8})$/);
  if (raw) return parseInt(raw[1], 16) >>> 0;
  const { negative, body } = splitSign(text);
  const magnitude = parseMagnitude(body, SINGLE);
  if (magnitude === undefined) return undefined;
  const bits = Number.isNaN(magnitude) ? 0x7fc00000 : singleBits(magnitude);
  return (negative ? bits | 0x80000000 : bits) >>> 0;
}

// The bits of a double (a BigInt).
export function parseDoubleBits(text) {
  const raw = text.match(/^bits:([0-9a-fA-F]{1,16})$/);
  if (raw) return BigInt('0x' + raw[1]);
  const { negative, body } = splitSign(text);
  const magnitude = parseMagnitude(body, DOUBLE);
  if (magnitude === undefined) return undefined;
  if (Number.isNaN(magnitude)) return RESULT_NAN;
  return doubleBits(negative ? -magnitude : magnitude);
}

// A double as a JS number.
export function parseDouble(text) {
  const bits = parseDoubleBits(text);
  return bits === undefined ? undefined : doubleFromBits(bits);
}

// An integer slot or result as a signed 32-bit number.
export function parseInt32(text) {
  if (/^0[xX][0-9a-fA-F]{1,8}$/.test(text)) return parseInt(text.slice(2), 16) | 0;
  if (!/^[+-]?\d+$/.test(text)) return undefined;
  const value = Number(text);
  return value >= -2147483648 && value <= 2147483647 ? value : undefined;
}

// The caller code slot: "code", "code+ulp", "code-ulp" (the neighbouring singles of the
// library's code CODEBITS, which is finite and not zero) or a single.
export function parseCodeBits(text, codeBits) {
  const away = codeBits >= 0x80000000 ? -1 : 1;
  if (text === 'code') return codeBits;
  if (text === 'code+ulp') return codeBits + away;
  if (text === 'code-ulp') return codeBits - away;
  return parseSingleBits(text);
}
