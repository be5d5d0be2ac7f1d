// The JavaScript face of orv.wasm: one function for every row that the module's table
// lists (orv_table), made when the module is instantiated. Each takes the export's
// arguments in order, the caller code last:
//  - all numbers: one call of the module's scalar export of that name;
//  - any array (a plain array or a typed array): one call of the module's array entry for
//    the whole array, the numbers given broadcast to every element; a Float64Array or an
//    Int32Array of the arrays' length back.
// Single-precision slots take any number and round it to single precision as the engine's
// Float32Array does (Math.fround); integer slots take whole numbers from -2^31 to 2^31 - 1.
// Anything else throws a TypeError or a RangeError that names the export and the argument;
// nothing is ever passed on as NaN or wrapped to 32 bits.
//
// Memory: the module's memory from __heap_base on is this file's scratch space, laid out
// afresh for every array call: the slot table, each array's elements, the result. It grows
// to the largest call made so far and is not given back (WebAssembly memory cannot shrink).

const WASM_FILE = new URL('./orv.wasm', import.meta.url);

// The module, compiled and instantiated: read from the package folder in Node.js, fetched
// from beside this file in a browser.
export async function instantiate() {
  let bytes;
  if (WASM_FILE.protocol === 'file:' && typeof process === 'object' && process.versions?.node) {
    const { readFile } = await import('node:fs/promises');
    bytes = await readFile(WASM_FILE);
  } else {
    const response = await fetch(WASM_FILE);
    if (!response.ok) {
      throw new Error(`orv: cannot load ${WASM_FILE}: ${response.status} ${response.statusText}`);
    }
    bytes = await response.arrayBuffer();
  }
  const { instance } = await WebAssembly.instantiate(bytes, {});
  return instance;
}

const SLOT_KIND = { s: 'single', i: 'integer', x: 'unread', c: 'code' };
const PAGE = 65536;
const INT32_MIN = -2147483648;
const INT32_MAX = 2147483647;

// The rows of the module's table, {name, ordinal, slots, floating, refusal}: the exports
// that the package offers, in ordinal order.
export function readTable(instance) {
  const wasm = instance.exports;
  const bytes = new Uint8Array(wasm.memory.buffer);
  let end = wasm.orv_table();
  const start = end;
  while (bytes[end] !== 0) end += 1;
  const text = new TextDecoder().decode(bytes.subarray(start, end));
  return text.trim().split('\n').map((line) => {
    const [name, ordinal, slots, result, refusal] = line.split(' ');
    return { name, ordinal: Number(ordinal), slots, floating: result === 'f', refusal: Number(refusal) };
  });
}

function describe(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'an array';
  switch (typeof value) {
    case 'string': return `a string (${JSON.stringify(value.length > 20 ? value.slice(0, 20) + '...' : value)})`;
    case 'bigint': return `a BigInt (${value}n)`;
    case 'object': {
      const type = value.constructor?.name;
      return type && type !== 'Object' ? `${/^[AEIOU]/.test(type) ? 'an' : 'a'} ${type}` : 'an object';
    }
    case 'undefined': return 'undefined';
    default: return `a ${typeof value}`;
  }
}

// Typed arrays by their name, read from the array's internal slot by the getter behind
// Symbol.toStringTag (undefined for anything else): no prototype and no own property can
// change it, and it holds for arrays of another realm (a frame) too. Those whose every
// element an integer slot takes as it is, and every one of numbers.
const typedArrayName = Object.getOwnPropertyDescriptor(
  Object.getPrototypeOf(Int8Array.prototype), Symbol.toStringTag).get;
const INTEGER_SAFE = new Set(['Int8Array', 'Uint8Array', 'Uint8ClampedArray', 'Int16Array',
  'Uint16Array', 'Int32Array']);
const NUMBER_ARRAYS = new Set(['Float32Array', 'Float64Array', 'Uint32Array', ...INTEGER_SAFE]);
const typedArrayTag = (a) => typedArrayName.call(a);

// Binds the module's functions; ARRAY_ENTRY is the module's array entry that the arrays go
// to (the benchmark binds orv_map_nowork, the same signature doing nothing, as its floor).
export function bind(instance, arrayEntry = 'orv_map') {
  const wasm = instance.exports;
  const memory = wasm.memory;
  const heap = wasm.__heap_base.value;  // 16-byte aligned
  const entry = wasm[arrayEntry];
  let buffer, i32, f32, f64;
  let copying = false;  // an array call is copying its arguments into the scratch area
  function refresh() {
    buffer = memory.buffer;
    i32 = new Int32Array(buffer);
    f32 = new Float32Array(buffer);
    f64 = new Float64Array(buffer);
  }
  refresh();

  function make(row) {
    const { name, ordinal, slots, floating } = row;
    const arity = slots.length;
    const integer = [...slots].map((s) => s === 'i' || s === 'x');
    const names = [...slots].map((s, j) => (s === 'c' ? 'code' : `p${j + 1}`));
    const signature = `${name}(${[...slots].map((s) => SLOT_KIND[s]).join(', ')})`;
    const scalar = wasm[name];

    function integerError(where, value) {
      return new RangeError(`${name}: ${where} is ${typeof value === 'number' ? value : describe(value)}, ` +
        `not an integer from ${INT32_MIN} to ${INT32_MAX}`);
    }

    // Writes argument J's N elements as its slot reads them, from element word AT on.
    function write(j, a, n, at) {
      const where = names[j];
      if (integer[j]) {
        if (INTEGER_SAFE.has(typedArrayTag(a))) {
          i32.set(a, at);
          return;
        }
        const plain = Array.isArray(a);
        for (let k = 0; k < n; k++) {
          const v = a[k];
          if (plain && typeof v !== 'number') {
            throw new TypeError(`${name}: ${where}[${k}] is ${describe(v)}, not a number`);
          }
          if ((v | 0) !== v) throw integerError(`${where}[${k}]`, v);
          i32[at + k] = v;
        }
        return;
      }
      if (!Array.isArray(a)) {
        f32.set(a, at);  // rounds each element to single precision, as Math.fround does
        return;
      }
      for (let k = 0; k < n; k++) {
        const v = a[k];
        if (typeof v !== 'number') {
          throw new TypeError(`${name}: ${where}[${k}] is ${describe(v)}, not a number`);
        }
        f32[at + k] = v;
      }
    }

    function mapArrays(args) {
      let n = -1;
      let first = -1;
      let words = 0;  // 32-bit words of argument data
      for (let j = 0; j < arity; j++) {
        const a = args[j];
        if (typeof a === 'number') {
          words += 1;
          continue;
        }
        if (!Array.isArray(a) && !NUMBER_ARRAYS.has(typedArrayTag(a))) {
          throw new TypeError(`${name}: ${names[j]} is ${describe(a)}: give a number, an array ` +
            'of numbers or a typed array (not BigInt64Array or BigUint64Array)');
        }
        if (n < 0) {
          n = a.length;
          first = j;
        } else if (a.length !== n) {
          throw new RangeError(`${name}: ${names[j]} has ${a.length} elements and ` +
            `${names[first]} has ${n}: arrays of one call have the same length`);
        }
        words += a.length;
      }
      // The slot table (two words a slot), the data, then the result, 8-byte aligned.
      const table = heap;
      let at = table / 4 + 2 * arity;
      const out = Math.ceil((4 * (at + words)) / 8) * 8;
      const bytes = out + (floating ? 8 : 4) * n;
      if (bytes > buffer.byteLength || buffer !== memory.buffer) {
        if (bytes > memory.buffer.byteLength) {
          try {
            memory.grow(Math.ceil((bytes - memory.buffer.byteLength) / PAGE));
          } catch (error) {
            throw new RangeError(`${name}: ${n} elements need ${bytes} bytes of WebAssembly ` +
              `memory, more than the engine gives (${error.message})`);
          }
        }
        refresh();
      }
      // The arguments are copied into the one scratch area of the module. A getter or a
      // Proxy among the elements could call an export while that runs and overwrite what
      // is copied already: such a call is refused rather than left to corrupt this one.
      if (copying) {
        throw new TypeError(`${name}: called while another array call was reading its ` +
          'arguments (from a getter or a Proxy among them): call it before or after');
      }
      copying = true;
      try {
        return copyAndMap(args, table, at, out, n);
      } finally {
        copying = false;
      }
    }

    function copyAndMap(args, table, at, out, n) {
      for (let j = 0; j < arity; j++) {
        const a = args[j];
        i32[table / 4 + 2 * j] = 4 * at;
        if (typeof a === 'number') {
          i32[table / 4 + 2 * j + 1] = 0;  // broadcast: every element reads this one word
          if (integer[j]) i32[at] = a;
          else f32[at] = a;
          at += 1;
        } else {
          i32[table / 4 + 2 * j + 1] = 1;
          write(j, a, n, at);
          at += n;
        }
      }
      entry(ordinal, table, out, n);
      return floating ? f64.slice(out / 8, out / 8 + n) : i32.slice(out / 4, out / 4 + n);
    }

    const fn = {
      [name](...args) {
        if (args.length !== arity) {
          throw new TypeError(`${name} takes ${arity} arguments, ${signature}, ` +
            `not ${args.length}`);
        }
        let arrays = false;
        for (let j = 0; j < arity; j++) {
          const a = args[j];
          if (typeof a !== 'number') arrays = true;
          else if (integer[j] && (a | 0) !== a) throw integerError(names[j], a);
        }
        // A WebAssembly function ignores arguments beyond its own; explicit ones are
        // faster than a spread.
        return arrays ? mapArrays(args)
          : scalar(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
      },
    }[name];
    Object.defineProperty(fn, 'length', { value: arity });
    return fn;
  }

  const functions = {};
  for (const row of readTable(instance)) functions[row.name] = make(row);
  return functions;
}
