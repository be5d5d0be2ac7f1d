// The benchmark of the package, the same in Node.js and in a browser page. For every
// export, at each size, with a new result and into an array given as out:
//  - the array call, against the floor: the same call through the same glue (argument
//    checks, copies into the module and out of it, the result array) bound to the module's
//    orv_map_floor, the same loops reading every slot of every element and writing the
//    result type, with no formula;
//  - for the exports written below by hand in plain JavaScript (a band signal of each kind,
//    an entry level, a ratio, three choices between values and the two single operations),
//    that formula over the same typed arrays, into a new array or into out;
//  - and for those, the package's scalar function called once per element.
// Every time is the fastest of several batches, in ns per element.

// The formulas as a JavaScript user would write them by hand; no caller gate. Each writes
// into OUT when it is given.
const F01 = Math.fround(0.01);
const HAND = {
  SIG101(p1, p2, p3, out = new Int32Array(p1.length)) {
    const n = p1.length;
    for (let i = 0; i < n; i++) {
      const f = p3[i] * 0.01;
      const x = p1[i];
      const b = p2[i];
      out[i] = (1 - f) * b <= x && x <= (f + 1) * b ? 1 : -1;
    }
    return out;
  },
  SIG301(p1, p2, p3, p4, p5, p6, out = new Int32Array(p1.length)) {
    const n = p1.length;
    for (let i = 0; i < n; i++) {
      const f = Math.fround(p6[i] / p4[i]);
      const x = p1[i];
      const b = p2[i];
      out[i] = (1 - f) * b <= x && x <= (f + 1) * b && p4[i] >= p5[i] && b >= p3[i] ? 1 : -1;
    }
    return out;
  },
  BENTRY(p1, p2, p3, p4, out = new Float64Array(p1.length)) {
    const n = p1.length;
    for (let i = 0; i < n; i++) {
      const r = (p1[i] - p2[i]) * p4[i] * F01 + p2[i];
      out[i] = p3[i] > r ? p3[i] : r;
    }
    return out;
  },
  BS0(p1, p2, p3, p4, p5, p6, out = new Float64Array(p1.length)) {
    const n = p1.length;
    for (let i = 0; i < n; i++) {
      const x = p1[i];
      out[i] = p5[i] / p6[i] >= x - p3[i] ? p3[i]
        : x - (p4[i] * p6[i] * 0.06 + p2[i] * p5[i] * F01) / p6[i];
    }
    return out;
  },
  BS2(p1, p2, p3, p4, out = new Float64Array(p1.length)) {
    const n = p1.length;
    for (let i = 0; i < n; i++) {
      const a = p1[i];
      const b = p2[i];
      const c = p3[i];
      const d = p4[i];
      out[i] = c >= d && a > b ? a : c > d ? b : a >= b ? b : a;
    }
    return out;
  },
  ORVRATED(p1, p2, p3, out = new Float64Array(p1.length)) {
    const n = p1.length;
    for (let i = 0; i < n; i++) {
      const d = Math.fround(p1[i] - p2[i]);
      out[i] = d === 0 ? 0 : 100 - ((p1[i] - p3[i]) / d) * 100;
    }
    return out;
  },
  DIFF(p1, p2, out = new Float64Array(p1.length)) {
    const n = p1.length;
    for (let i = 0; i < n; i++) out[i] = p1[i] - p2[i];
    return out;
  },
  SUMOF(p1, p2, out = new Float64Array(p1.length)) {
    const n = p1.length;
    for (let i = 0; i < n; i++) out[i] = p1[i] + p2[i];
    return out;
  },
};

// Deterministic inputs: singles from 90 to 110, integers from 1 to 100, unread slots 0.
function inputs(slots, n, code) {
  let state = 0x9e3779b9;
  const next = () => {
    state ^= state << 13; state ^= state >>> 17; state ^= state << 5;
    return (state >>> 0) / 2 ** 32;
  };
  return [...slots].map((s) => {
    if (s === 'c') return code;
    if (s === 'x') return 0;
    if (s === 'i') return Int32Array.from({ length: n }, () => 1 + Math.floor(next() * 100));
    return Float32Array.from({ length: n }, () => 90 + next() * 20);
  });
}

// The number of calls of FN that last at least MIN_MS.
function repsFor(fn, now, minMs) {
  fn();
  let reps = 1;
  for (let t0 = now(); now() - t0 < minMs; reps *= 2) {
    const s = now();
    for (let r = 0; r < reps; r++) fn();
    if (now() - s >= minMs) break;
  }
  return reps;
}

// The fastest of BATCHES batches of calls of each of FNS, each batch at least MIN_MS long,
// in ns per element. The functions are timed in turn, batch after batch, so a change in
// the machine's load falls on all of them alike.
function timeEach(fns, n, now, { batches = 7, minMs = 40 } = {}) {
  const reps = fns.map((fn) => repsFor(fn, now, minMs));
  const best = fns.map(() => Infinity);
  for (let b = 0; b < batches; b++) {
    fns.forEach((fn, k) => {
      const s = now();
      for (let r = 0; r < reps[k]; r++) fn();
      best[k] = Math.min(best[k], (now() - s) / reps[k]);
    });
  }
  return best.map((ms) => (ms * 1e6) / n);
}

const time = (fn, n, now, options) => timeEach([fn], n, now, options)[0];

// The loop a user writes around the scalar function: one call an element, the code a
// number, the results into a typed array.
function scalarLoop(fn, row, args, n) {
  const [a, b, c, d] = args;
  const Out = row.floating ? Float64Array : Int32Array;
  const loops = {
    3: () => { const out = new Out(n); for (let i = 0; i < n; i++) out[i] = fn(a[i], b[i], c); return out; },
    4: () => { const out = new Out(n); for (let i = 0; i < n; i++) out[i] = fn(a[i], b[i], c[i], d); return out; },
    5: () => {
      const [, , , , code] = args;
      const out = new Out(n);
      for (let i = 0; i < n; i++) out[i] = fn(a[i], b[i], c[i], d[i], code);
      return out;
    },
    7: () => {
      const [, , , , e, f, code] = args;
      const out = new Out(n);
      for (let i = 0; i < n; i++) out[i] = fn(a[i], b[i], c[i], d[i], e[i], f[i], code);
      return out;
    },
  };
  return loops[row.slots.length];
}

const same = (a, b) => a.length === b.length &&
  a.every((x, i) => Object.is(x, b[i]) || (Number.isNaN(x) && Number.isNaN(b[i])));

// ORV and FLOOR: the package's functions bound to orv_map and to orv_map_floor; ROWS the
// module's table; NOW a clock in milliseconds.
export function runBenchmark({ orv, floor, rows, code, now, sizes = [1e3, 1e5, 1e7] }) {
  const arrays = [];
  const hand = [];
  for (const n of sizes) {
    for (const row of rows) {
      const args = inputs(row.slots, n, code);
      // The same into an array made once (out), which saves making the result.
      const out = new (row.floating ? Float64Array : Int32Array)(n);
      const [call, none, into, intoNone] = timeEach([
        () => orv[row.name](...args), () => floor[row.name](...args),
        () => orv[row.name](...args, out), () => floor[row.name](...args, out)], n, now);
      arrays.push({ name: row.name, n, call, floor: none, into, intoFloor: intoNone });
      const byHand = HAND[row.name];
      if (byHand === undefined) continue;
      // The hand-written formula reads only the arrays of the slots its formula reads.
      const read = args.filter((a, j) => row.slots[j] === 's' || row.slots[j] === 'i');
      const handOut = new (row.floating ? Float64Array : Int32Array)(n);
      // Timed again, in turn with the hand-written formula.
      const [callBeside, handCall, intoBeside, handInto] = timeEach([
        () => orv[row.name](...args), () => byHand(...read),
        () => orv[row.name](...args, out), () => byHand(...read, handOut)], n, now);
      hand.push({
        name: row.name, n, call: callBeside, into: intoBeside, hand: handCall, handInto,
        scalar: time(scalarLoop(orv[row.name], row, args, n), n, now, { batches: 3 }),
        agrees: same(byHand(...read), orv[row.name](...args)),
      });
    }
  }
  return { arrays, hand };
}
