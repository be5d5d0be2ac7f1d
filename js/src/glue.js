// The JavaScript face of orv.wasm: one function for every row that the module's table
// lists (orv_table), made when the module is instantiated. Each takes the export's
// arguments in order, the caller code last, and an optional typed array to write into:
//  - all numbers: one call of the module's scalar export of that name;
//  - any array (a plain array or a typed array): the module's array entry over the
//    elements, the numbers given broadcast to every element; a Float64Array or an
//    Int32Array of the arrays' length back, or OUT, filled in, when it is given.
// Single-precision slots take any number and round it to single precision as the engine's
// Float32Array does (Math.fround); integer slots take whole numbers from -2^31 to 2^31 - 1.
// Anything else throws a TypeError or a RangeError that names the export and the argument;
// nothing is ever passed on as NaN or wrapped to 32 bits.
//
// An array call reads its arguments in two passes. The first runs whatever user code the
// arguments hold (a Proxy's traps, getters of a plain array's elements, a length getter)
// and takes a snapshot of every plain array; it notes each typed array's buffer and
// length through the engine's own accessors, which no prototype, own property, subclass or
// Proxy can change. The second runs none of the arguments' code: it checks every typed
// array again (a getter of the first pass may have detached or resized a buffer) and only
// then grows memory and copies, so a refused call grows nothing and writes nothing, and a
// call from inside a getter cannot disturb another.
//
// Memory: the module's memory from __heap_base on is this file's scratch space, holding
// the slot table and one block of at most BLOCK elements of every array and of the result:
// about 2.6 MB for the widest row, whatever the arrays' length. WebAssembly memory cannot
// shrink, and it never needs more.
//
// This file uses nothing but the language and WebAssembly: the entries of the package
// (orv.js and its siblings) find the module's bytes and hand them here.

const PAGE = 65536;
const BLOCK = 65536;  // elements of each argument copied into the module at a time
const INT32_MIN = -2147483648;
const INT32_MAX = 2147483647;
const SLOT_KIND = { s: 'single', i: 'integer', x: 'unread', c: 'code' };

// The engine's own typed-array accessors and constructors, taken when this file loads, each
// a function of its receiver as the first argument: f(a, ...) calls the method on a with
// the Function.prototype.call of that time, whatever user code makes of it later.
const { isArray } = Array;
const uncurry = Function.prototype.call.bind.bind(Function.prototype.call);
const TypedArray = Object.getPrototypeOf(Int8Array);
const accessor = (key) => uncurry(Object.getOwnPropertyDescriptor(TypedArray.prototype, key).get);
const tagOf = accessor(Symbol.toStringTag);  // undefined for anything but a typed array
const lengthOf = accessor('length');
const offsetOf = accessor('byteOffset');
const bufferOf = accessor('buffer');
const copyInto = uncurry(TypedArray.prototype.set);
const arrayBufferLength = uncurry(Object.getOwnPropertyDescriptor(ArrayBuffer.prototype, 'byteLength').get);
const isView = ArrayBuffer.isView;
const VIEWS = new Map([Int8Array, Uint8Array, Uint8ClampedArray, Int16Array, Uint16Array,
  Int32Array, Uint32Array, Float32Array, Float64Array].map((T) => [T.name, T]));
// Float16Array, where the engine has it: its every element is a number that a single holds.
if (typeof globalThis.Float16Array === 'function') VIEWS.set('Float16Array', globalThis.Float16Array);
// Those whose every element an integer slot takes as it is.
const INTEGER_SAFE = new Set(['Int8Array', 'Uint8Array', 'Uint8ClampedArray', 'Int16Array',
  'Uint16Array', 'Int32Array']);

// Is BUFFER (an ArrayBuffer or a SharedArrayBuffer) detached? No view can be made of one.
function detached(buffer) {
  try {
    new Uint8Array(buffer, 0, 0);  // eslint-disable-line no-new
    return false;
  } catch {
    return true;
  }
}

// Is BUFFER a SharedArrayBuffer (the length getter of ArrayBuffer refuses one)? Another
// thread may grow a growable one at any moment, and a view that tracks its length then
// has more elements than the call counted.
function isShared(buffer) {
  try {
    arrayBufferLength(buffer);
    return false;
  } catch {
    return true;
  }
}

function describe(value) {
  if (value === null) return 'null';
  if (isArray(value)) return 'an array';
  switch (typeof value) {
    case 'string': return `a string (${JSON.stringify(value.length > 20 ? value.slice(0, 20) + '...' : value)})`;
    case 'bigint': return `a BigInt (${value}n)`;
    case 'object': {
      let type;
      try {
        type = value.constructor?.name;
      } catch {
        type = undefined;  // a revoked Proxy, or a getter that throws
      }
      return typeof type === 'string' && type !== '' && type !== 'Object'
        ? `${/^[AEIOU]/.test(type) ? 'an' : 'a'} ${type}` : 'an object';
    }
    case 'undefined': return 'undefined';
    default: return `a ${typeof value}`;
  }
}

// Does VALUE pose as a typed array without being one (a Proxy of one, or an object whose
// prototype is a typed array's)?
function posesAsTypedArray(value) {
  try {
    return typeof value === 'object' && value !== null && !isView(value) && value instanceof TypedArray;
  } catch {
    return false;
  }
}

// The rows of the module's table, {name, ordinal, slots, floating, refusal}: the exports
// that the package offers, in ordinal order.
function readTable(instance) {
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

// Binds the module's functions; ARRAY_ENTRY is the module's array entry that the arrays go
// to (the benchmark binds orv_map_floor of its own build of the module, the same loops with
// no formula, as its floor).
function bind(instance, arrayEntry = 'orv_map') {
  const wasm = instance.exports;
  const memory = wasm.memory;
  const heap = wasm.__heap_base.value;  // 16-byte aligned
  const entry = wasm[arrayEntry];
  let buffer, i32, f32;
  function refresh() {
    buffer = memory.buffer;
    i32 = new Int32Array(buffer);
    f32 = new Float32Array(buffer);
  }
  refresh();

  function make(row) {
    const { name, ordinal, slots, floating } = row;
    const arity = slots.length;
    const integer = [...slots].map((s) => s === 'i' || s === 'x');
    const names = [...slots].map((s, j) => (s === 'c' ? 'code' : `p${j + 1}`));
    const signature = `${name}(${[...slots].map((s) => SLOT_KIND[s]).join(', ')})`;
    const scalar = wasm[name];
    const Result = floating ? Float64Array : Int32Array;
    const resultBytes = Result.BYTES_PER_ELEMENT;
    const resultTag = Result.name;

    const integerError = (where, value) => new RangeError(`${name}: ${where} is ` +
      `${typeof value === 'number' ? value : describe(value)}, not an integer from ${INT32_MIN} to ${INT32_MAX}`);
    const notANumber = (where, value) => new TypeError(`${name}: ${where} is ${describe(value)}, not a number`);

    // A typed array as the engine's accessors see it, or a TypeError naming WHERE. Its
    // offset is read in the second pass, and only where it is needed (place): a typed
    // array's buffer and offset never change.
    function typedView(where, a, tag, Type) {
      const buffer = bufferOf(a);
      const view = { tag, source: a, buffer, shared: isShared(buffer), offset: 0,
        length: lengthOf(a), Type };
      // A typed array of a detached buffer has no elements: only an empty one needs the test.
      if (view.length === 0 && detached(buffer)) {
        throw new TypeError(`${name}: ${where} is a ${tag} whose buffer is detached ` +
          '(transferred or posted away): it has no elements to read');
      }
      const told = a.length;  // what user code sees, which an own property or getter may change
      if (told !== view.length) {
        throw new TypeError(`${name}: ${where} is a ${tag} of ${view.length} elements whose ` +
          `length property reads ${typeof told === 'number' ? told : describe(told)}: ` +
          'give a typed array whose length is its own');
      }
      return view;
    }

    // The first pass over argument J (not a number): what it is and its element count.
    function classify(j, a) {
      const where = names[j];
      const tag = tagOf(a);
      const Type = VIEWS.get(tag);
      if (Type !== undefined) return typedView(where, a, tag, Type);
      let array;
      try {
        array = isArray(a);
      } catch {
        throw new TypeError(`${name}: ${where} is a revoked Proxy: give a number, an array of ` +
          'numbers or a typed array');
      }
      if (array) {
        const length = a.length;  // read once: a Proxy may answer differently each time
        if (!Number.isSafeInteger(length) || length < 0) {
          throw new TypeError(`${name}: ${where} is an array whose length is ` +
            `${typeof length === 'number' ? length : describe(length)}, not a count of elements`);
        }
        return { plain: a, length };
      }
      if (tag !== undefined) {
        throw new TypeError(`${name}: ${where} is a ${tag}: give a number, an array of numbers or a ` +
          'typed array (not BigInt64Array or BigUint64Array)');
      }
      if (posesAsTypedArray(a)) {
        throw new TypeError(`${name}: ${where} is ${describe(a)} only in name (a Proxy of a typed ` +
          'array, or an object posing as one): give the typed array itself');
      }
      throw new TypeError(`${name}: ${where} is ${describe(a)}: give a number, an array of numbers ` +
        'or a typed array (not BigInt64Array or BigUint64Array)');
    }

    // A plain array's N elements as its slot reads them, in blocks of this file's own,
    // each made only once the elements before it are read: a bad element early in a long
    // array costs one block.
    function snapshot(j, a, n) {
      const where = names[j];
      const Type = integer[j] ? Int32Array : Float32Array;
      const blocks = [];
      for (let start = 0; start < n; start += BLOCK) {
        const copy = new Type(Math.min(BLOCK, n - start));
        for (let i = 0; i < copy.length; i++) {
          const k = start + i;
          const v = a[k];
          if (typeof v !== 'number') throw notANumber(`${where}[${k}]`, v);
          if (integer[j] && (v | 0) !== v) throw integerError(`${where}[${k}]`, v);
          copy[i] = v;
        }
        blocks.push(copy);
      }
      return { blocks };
    }

    // The second pass: is the typed array VIEW still what the first pass read? Its buffer and
    // offset are its own for good; a buffer detached, or resized so that the view is out of
    // bounds, makes the length read 0, and a view that tracks its buffer's length reads the
    // new length.
    function recheck(where, view) {
      const a = view.source;
      if (lengthOf(a) !== view.length || (view.length === 0 && detached(view.buffer))) {
        throw new TypeError(`${name}: ${where} changed while the call read its arguments (its ` +
          'buffer detached, resized or replaced by a getter or a Proxy among them): nothing was computed');
      }
    }

    // An integer slot's typed array whose elements may not be integers: each is checked.
    function checkIntegers(where, view) {
      const a = view.source;
      for (let k = 0; k < view.length; k++) {
        const v = a[k];
        if ((v | 0) !== v) throw integerError(`${where}[${k}]`, v);
      }
    }

    // The offset of the typed array VIEW, read once no user code can run.
    function place(view) {
      view.offset = offsetOf(view.source);
    }

    function overlaps(x, xBytes, y, yBytes) {
      return x.buffer === y.buffer && x.offset < y.offset + y.length * yBytes &&
        y.offset < x.offset + x.length * xBytes;
    }

    // The block of M results in the module's memory at RESULTS, as a view: the last one made
    // serves again while the buffer and the block are the same, as they are call after call
    // for arrays of one length.
    let lastResults;
    function resultsView(results, m) {
      if (lastResults === undefined || lastResults.buffer !== buffer ||
          lastResults.results !== results || lastResults.m !== m) {
        lastResults = { buffer, results, m, view: new Result(buffer, results, m) };
      }
      return lastResults.view;
    }

    function mapArrays(args, out) {
      // First pass: every argument's kind and length, the user code among them run.
      const views = new Array(arity);
      let n = -1;
      let first = -1;
      for (let j = 0; j < arity; j++) {
        const a = args[j];
        if (typeof a === 'number') continue;
        const view = classify(j, a);
        views[j] = view;
        if (n < 0) {
          n = view.length;
          first = j;
        } else if (view.length !== n) {
          throw new RangeError(`${name}: ${names[j]} has ${view.length} elements and ` +
            `${names[first]} has ${n}: arrays of one call have the same length`);
        }
      }
      let outView;
      if (out !== undefined) {
        const tag = tagOf(out);
        if (tag !== resultTag) {
          throw new TypeError(`${name}: out is ${tag ? `a ${tag}` : describe(out)}: give ` +
            `${floating ? 'a Float64Array' : 'an Int32Array'} to write the results into`);
        }
        outView = typedView('out', out, tag, Result);
        if (n < 0) n = outView.length;  // numbers alone: one element for each of OUT's
        if (outView.length !== n) {
          throw new RangeError(`${name}: out has ${outView.length} elements and ` +
            `${names[first]} has ${n}: it takes one result for each element`);
        }
      }
      for (let j = 0; j < arity; j++) {
        if (views[j]?.plain !== undefined) views[j] = snapshot(j, views[j].plain, n);
      }
      // Second pass: none of the arguments' code runs from here on. One block is the whole of every array:
      // each is copied as it is (but one of a shared buffer, whose length another thread may
      // change meanwhile: a view of N elements of it), and the results into the result
      // itself, with no view made for a part; only out's overlaps need the arrays' offsets
      // then.
      const whole = n <= BLOCK;
      if (outView) place(outView);
      for (let j = 0; j < arity; j++) {
        const view = views[j];
        if (view === undefined || view.blocks !== undefined) continue;  // a snapshot is this file's own
        recheck(names[j], view);
        if (outView || !whole || view.shared) place(view);
        if (integer[j] && !INTEGER_SAFE.has(view.tag)) checkIntegers(names[j], view);
        if (outView && overlaps(view, view.Type.BYTES_PER_ELEMENT, outView, resultBytes)) {
          throw new TypeError(`${name}: out shares memory with ${names[j]}: give an array of its own ` +
            'to write the results into');
        }
      }
      if (outView) recheck('out', outView);
      let result = out;
      if (result === undefined) {
        try {
          result = new Result(n);
        } catch (error) {
          throw new RangeError(`${name}: a result of ${n} elements cannot be made (${error.message})`);
        }
        outView = { buffer: bufferOf(result), offset: 0 };
      }
      if (n === 0) return result;

      // The slot table (two words a slot), a block of each array, the block of results.
      const block = Math.min(n, BLOCK);
      const table = heap / 4;
      let at = table + 2 * arity;  // in 32-bit words
      const starts = new Array(arity);
      for (let j = 0; j < arity; j++) {
        starts[j] = at;
        at += views[j] === undefined ? 1 : block;
      }
      const results = Math.ceil(at / 2) * 2 * 4;  // bytes, 8-byte aligned
      const bytes = results + resultBytes * block;
      // The views of the memory are of its buffer as it was when they were made; growing the
      // memory (here, or by another binding of the same instance) detaches that buffer, whose
      // length then reads 0, so a buffer long enough is the current one.
      if (bytes > buffer.byteLength) {
        if (bytes > memory.buffer.byteLength) {
          try {
            memory.grow(Math.ceil((bytes - memory.buffer.byteLength) / PAGE));
          } catch (error) {
            throw new RangeError(`${name}: ${bytes} bytes of WebAssembly memory are more than the ` +
              `engine gives (${error.message})`);
          }
        }
        refresh();
      }
      for (let j = 0; j < arity; j++) {
        i32[table + 2 * j] = 4 * starts[j];
        if (views[j] === undefined) {
          i32[table + 2 * j + 1] = 0;  // broadcast: every element reads this one word
          if (integer[j]) i32[starts[j]] = args[j];
          else f32[starts[j]] = args[j];
        } else {
          i32[table + 2 * j + 1] = 1;
        }
      }
      for (let k = 0; k < n; k += block) {
        const m = Math.min(block, n - k);
        for (let j = 0; j < arity; j++) {
          const view = views[j];
          if (view === undefined) continue;
          const part = view.blocks !== undefined ? view.blocks[k / BLOCK]
            : whole && !view.shared ? view.source
              : new view.Type(view.buffer, view.offset + k * view.Type.BYTES_PER_ELEMENT, m);
          // Converts each element as its slot reads it: a single rounded as Math.fround
          // rounds, an integer (checked above) as it is.
          copyInto(integer[j] ? i32 : f32, part, starts[j]);
        }
        entry(ordinal, heap, results, m);
        copyInto(whole ? result : new Result(outView.buffer, outView.offset + k * resultBytes, m),
          resultsView(results, m));
      }
      return result;
    }

    const fn = {
      [name](...args) {
        const count = args.length;
        let out;
        if (count === arity + 1 && typeof args[arity] === 'object' && args[arity] !== null) {
          out = args[arity];
        } else if (count !== arity) {
          throw new TypeError(`${name} takes ${arity} arguments, ${signature}, and an optional ` +
            `${floating ? 'Float64Array' : 'Int32Array'} to write into, not ${count}`);
        }
        let arrays = out !== undefined;
        for (let j = 0; j < arity; j++) {
          const a = args[j];
          if (typeof a !== 'number') arrays = true;
          else if (integer[j] && (a | 0) !== a) throw integerError(names[j], a);
        }
        // A WebAssembly function ignores arguments beyond its own; explicit ones are
        // faster than a spread.
        return arrays ? mapArrays(args, out)
          : scalar(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
      },
    }[name];
    Object.defineProperty(fn, 'length', { value: arity });
    return fn;
  }

  const functions = {};
  for (const row of readTable(instance)) functions[row.name] = make(row);
  return Object.freeze(functions);
}

const MAGIC = [0x00, 0x61, 0x73, 0x6d];  // "\0asm", the first bytes of every module

// What BYTES are, when they are not a WebAssembly module, for the message that says so.
function notAModule(bytes, from) {
  const sab = typeof SharedArrayBuffer === 'function' && bytes instanceof SharedArrayBuffer;
  if (!(bytes instanceof ArrayBuffer || sab || isView(bytes))) {
    return new TypeError(`orv: ${from} is ${describe(bytes)}: give the URL of orv.wasm, a fetch ` +
      'Response, its bytes (an ArrayBuffer or a typed array) or a WebAssembly.Module');
  }
  const head = new Uint8Array(bytes.buffer ?? bytes, bytes.byteOffset ?? 0, Math.min(bytes.byteLength, 16));
  if (MAGIC.every((b, k) => head[k] === b)) return undefined;
  const text = String.fromCharCode(...head).replace(/[^\x20-\x7e]/g, '.');
  return new TypeError(`orv: ${from} is not orv.wasm (it begins "${text}", not "\\0asm"): the ` +
    'server answered with another file, such as a page in its place; serve orv.wasm as it is, ' +
    "or give its URL or bytes to load() of 'orv/load'");
}

// The functions of the module compiled from BYTES (an ArrayBuffer or a view of one) or a
// WebAssembly.Module, at once: an engine may refuse a large module this way on a page's
// main thread (Chromium does, beyond 4 KiB), never in a worker or in Node.js.
function loadSync(source, from = 'the module given') {
  let module = source;
  if (!(source instanceof WebAssembly.Module)) {
    const error = notAModule(source, from);
    if (error) throw error;
    module = new WebAssembly.Module(source);
  }
  return bind(new WebAssembly.Instance(module, {}));
}

// The functions of the module, from a URL (or its text) to fetch, a fetch Response (or a
// promise of one), bytes or a WebAssembly.Module.
async function load(source) {
  let from = 'the module given';
  if (typeof source === 'string' || source instanceof URL) {
    from = String(source);
    let response;
    try {
      response = await fetch(source);
    } catch (error) {
      throw new Error(`orv: cannot fetch ${from} (${error.message}): serve orv.wasm there, or give ` +
        "its URL or bytes to load() of 'orv/load'", { cause: error });
    }
    source = response;
  }
  source = await source;
  if (typeof Response === 'function' && source instanceof Response) {
    from = source.url || 'the response given';
    if (!source.ok) {
      throw new Error(`orv: cannot load ${from}: ${source.status} ${source.statusText}; serve ` +
        "orv.wasm there, or give its URL or bytes to load() of 'orv/load'");
    }
    source = await source.arrayBuffer();
  }
  if (!(source instanceof WebAssembly.Module)) {
    const error = notAModule(source, from);
    if (error) throw error;
    source = await WebAssembly.compile(source);
  }
  return bind(await WebAssembly.instantiate(source, {}));
}

// Stand-ins for the functions NAMES until the module is compiled, where an engine compiles
// it only asynchronously: each throws, saying what to await.
function notYet(names) {
  const functions = {};
  for (const name of names) {
    functions[name] = () => {
      throw new Error(`orv: ${name} was called before orv.wasm was compiled (this engine ` +
        "compiles it only asynchronously here): await ready (import { ready } from 'orv') first");
    };
  }
  return functions;
}

// BASE64's bytes (the module as the bundlers' entry carries it).
function fromBase64(text) {
  const chars = atob(text);
  const bytes = new Uint8Array(chars.length);
  for (let k = 0; k < chars.length; k++) bytes[k] = chars.charCodeAt(k);
  return bytes;
}

export { bind, fromBase64, load, loadSync, notYet, readTable };
