// Runs case files (docs/cases.md) with Node.js and koffi as the foreign caller: each export
// is declared from its C prototype, made from its row of the export table, bound by name
// and by ordinal, and both calls must give the bits of the expected result. The
// JavaScript block of docs/calling.md is run as well, and each export it declares must be
// declared as its row says.
//
// usage: node orv_cases.js --out=FILE --doc=PAGE --table-ORVSIG32=LIST --table-ORVREC32=LIST
//                          LIBRARY=CASEFILE...
//
// The libraries are loaded by file name through the DLL search path, as a user's script
// loads them. LIST is what `orvcall --list` prints for a library: its caller code, and
// each export's ordinal, argument slots, result and refusal value, from the build's export
// table. PAGE is docs/calling.md. Each CASEFILE runs against LIBRARY (ORVSIG32 or
// ORVREC32). The failures and the closing tally go to FILE, not to standard output, which
// Node loses under Wine when it is a pipe.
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

const koffi = require('koffi');

// ---------------------------------------------------------------------------------------
// The export tables, as `orvcall --list` prints them from the build's own tables.

const KIND = { single: 's', integer: 'i', unread: 'x', code: 'c' };

// Rows {name, ordinal, slots, result, refusal} and the caller code passed when a case
// leaves it off: slots as in the tables (s single, i integer, x unread, c caller code),
// result 'integer' or 'floating'.
function readTable(file) {
  const text = fs.readFileSync(file, 'utf8');
  const code = text.match(/^caller code passed when it is left off: (\S+)\r?$/m);
  const rows = [];
  for (const m of text.matchAll(/^@(\d+) (\w+)\(([\w, ]*)\) -> (integer|floating)(?:, refused: (-?\d+))?\r?$/gm)) {
    rows.push({ name: m[2], ordinal: Number(m[1]), slots: m[3].split(', ').map((k) => KIND[k]).join(''),
                result: m[4], refusal: Number(m[5] ?? 0) });
  }
  if (code === null || rows.length === 0) throw new Error(`no export table in ${file}`);
  return { code: code[1], rows };
}

const C_TYPE = { s: 'float', c: 'float', i: 'int32_t', x: 'int32_t', integer: 'int32_t',
                 floating: 'double' };

// The C prototype of a row, as docs/calling.md writes them.
function prototype(row) {
  const params = [...row.slots].map((s, j) => `${C_TYPE[s]} ${s === 'c' ? 'code' : `p${j + 1}`}`);
  return `${C_TYPE[row.result]} __stdcall ${row.name}(${params.join(', ')})`;
}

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

// The one js block of the section "## JavaScript" of PAGE, run as a user runs it: what
// it declares, by library name, and its byOrdinal, which binds an export by its ordinal.
function documentedDeclarations(page) {
  const section = fs.readFileSync(page, 'utf8').match(/^## JavaScript\n([\s\S]*?)(?=^## |(?![\s\S]))/m);
  const block = section && section[1].match(/^```js\n([\s\S]*?)^```/m);
  if (!block) throw new Error(`${page} has no js block under '## JavaScript'`);
  return new Function('require', `${block[1]}\nreturn { ORVSIG32, ORVREC32, byOrdinal };`)(require);
}

// ---------------------------------------------------------------------------------------
// Numbers, read as docs/cases.md writes them by the reader that the package's tests use
// too (an ES module, so it is loaded with import() before the cases run).

let doubleBits, hex, parseCodeBits, parseDouble, parseInt32, parseSingleBits, singleBits,
  singleFromBits;
let documented;  // the documentation's declarations
const numbers = import(require('url').pathToFileURL(
  path.join(__dirname, '..', 'support', 'case_numbers.mjs')).href);

function describeDouble(x) {
  return `${Object.is(x, -0) ? '-0' : x} bits:${hex(doubleBits(x), 16)}`;
}

// ---------------------------------------------------------------------------------------
// The cases.

const libraries = { ORVSIG32: { file: 'ORVSIG32.dll' }, ORVREC32: { file: 'ORVREC32.dll' } };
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
    ordinal = documented.byOrdinal(library.loaded, row.ordinal, declared);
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

numbers.then((m) => {
  ({ doubleBits, hex, parseCodeBits, parseDouble, parseInt32, parseSingleBits, singleBits,
     singleFromBits } = m);
  // Each export is declared from its row, loaded by file name; the documentation's block is
  // run too, and each of its declarations must say what the row says.
  documented = documentedDeclarations(options.doc);
  for (const [name, library] of Object.entries(libraries)) {
    library.name = name;
    const table = readTable(options[`table-${name}`]);
    library.rows = table.rows;
    library.codeBits = parseSingleBits(table.code);
    library.loaded = koffi.load(library.file);
    library.declared = {};
    for (const row of library.rows) library.declared[row.name] = library.loaded.func(prototype(row));
    library.byOrdinal = new Map();
    for (const row of library.rows) {
      for (const problem of declarationProblems(row, documented[name][row.name])) {
        report.push(`${options.doc}: ${name}: ${problem}`);
        tally.failed += 1;
      }
    }
    for (const key of Object.keys(documented[name])) {
      if (!library.rows.some((r) => r.name === key)) {
        report.push(`${options.doc}: ${name}: ${key} is declared but not in the table`);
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
});
