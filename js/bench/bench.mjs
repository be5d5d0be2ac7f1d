// The benchmark of the package (not a test): node js/bench/bench.mjs [--chromium] [PACKAGE]
// PACKAGE is the package folder, build/wasm/js/package by default (cmake --workflow
// --preset wasm makes it, and the benchmark's module with the floor, orv_bench.wasm, in
// the bench folder beside it); the caller code is read from the CMake cache of its build. With --chromium the same benchmark also runs in headless
// Chromium, from a server on 127.0.0.1 that this program starts and stops. Prints the
// tables of docs/benchmarks.md.
import { readFileSync, mkdirSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

import { runBenchmark } from './bench_core.js';
import { serve, visit } from '../tests/browser_run.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const top = path.resolve(here, '../..');
const args = process.argv.slice(2);
const chromium = args.includes('--chromium');
const folder = path.resolve(args.find((a) => !a.startsWith('--')) ?? path.join(top, 'build/wasm/js/package'));
// The build's caller code, from the CMake cache of the build tree the package is in.
const cache = path.resolve(folder, '../../CMakeCache.txt');
const code = Number(readFileSync(cache, 'utf8').match(/^ORVSIG32_CALLER_CODE:STRING=(.*)$/m)?.[1]);
if (!Number.isFinite(code)) throw new Error(`no ORVSIG32_CALLER_CODE in ${cache}`);

// The benchmark's module beside the package: the same module with the floor's entry.
const floorModule = path.resolve(folder, '../bench/orv_bench.wasm');

const glue = await import(pathToFileURL(path.join(folder, 'glue.js')).href);
const instantiate = (file) => new WebAssembly.Instance(new WebAssembly.Module(readFileSync(file)), {});
const instance = instantiate(path.join(folder, 'orv.wasm'));
const rows = glue.readTable(instance);
const node = runBenchmark({ orv: glue.bind(instance), floor: glue.bind(instantiate(floorModule), 'orv_map_floor'),
  rows, code, now: () => performance.now() });

const f = (x) => (x < 10 ? x.toFixed(2) : x.toFixed(1));
const r = (x) => x.toFixed(2);
function tables(title, result) {
  const lines = [`### ${title}`, '', 'Array calls against the floor, ns per element.', ''];
  const sizes = [...new Set(result.arrays.map((a) => a.n))];
  for (const [what, call, floor] of [['a new result', 'call', 'floor'], ['into out', 'into', 'intoFloor']]) {
    lines.push(`Results ${what}:`, '');
    lines.push(`| Export | ${sizes.map((n) => `${n.toExponential().replace('e+', ' × 10^')}: call | floor | ratio`).join(' | ')} |`);
    lines.push(`|---|${sizes.map(() => '---|---|---').join('|')}|`);
    for (const name of [...new Set(result.arrays.map((a) => a.name))]) {
      const cells = sizes.map((n) => {
        const a = result.arrays.find((x) => x.name === name && x.n === n);
        return `${f(a[call])} | ${f(a[floor])} | ${r(a[call] / a[floor])}`;
      });
      lines.push(`| ${name} | ${cells.join(' | ')} |`);
    }
    lines.push('');
  }
  lines.push('', 'Against the same formula in plain JavaScript (a new result, and into out) and the scalar calls, ns per element:', '');
  lines.push('| Export | n | array call | plain JavaScript | ratio | into out | plain JavaScript into out | ratio | scalar calls | same results |');
  lines.push('|---|---|---|---|---|---|---|---|---|---|');
  for (const h of result.hand) {
    lines.push(`| ${h.name} | ${h.n} | ${f(h.call)} | ${f(h.hand)} | ${r(h.call / h.hand)} | ${f(h.into)} | ` +
      `${f(h.handInto)} | ${r(h.into / h.handInto)} | ${f(h.scalar)} | ${h.agrees ? 'yes' : 'no'} |`);
  }
  return lines.join('\n');
}

const cpu = os.cpus()[0]?.model ?? 'unknown';
console.log(`Machine: ${cpu}, ${os.cpus().length} cores; Node.js ${process.version}\n`);
console.log('| File | Bytes | gzipped |\n|---|---|---|');
for (const name of ['orv.wasm', 'glue.js', 'orv.js', 'orv.embedded.js', 'orv.d.ts']) {
  const bytes = readFileSync(path.join(folder, name));
  console.log(`| ${name} | ${bytes.length} | ${gzipSync(bytes, { level: 9 }).length} |`);
}
console.log('');
console.log(tables(`Node.js ${process.version}`, node));

if (chromium) {
  const work = path.join(top, 'build/wasm/js/bench');
  mkdirSync(work, { recursive: true });
  const page = `<!doctype html><meta charset="utf-8"><title>orv benchmark</title>
<script type="module">
import { bind, readTable } from '/node_modules/orv/glue.js';
import { runBenchmark } from '/bench_core.js';
try {
  const { instance } = await WebAssembly.instantiateStreaming(fetch('/node_modules/orv/orv.wasm'));
  const bench = await WebAssembly.instantiateStreaming(fetch('/orv_bench.wasm'));
  const result = runBenchmark({ orv: bind(instance), floor: bind(bench.instance, 'orv_map_floor'),
    rows: readTable(instance), code: ${code}, now: () => performance.now() });
  await fetch('/result/bench', { method: 'POST', body: JSON.stringify({ agent: navigator.userAgent, ...result }) });
} catch (error) {
  await fetch('/result/bench', { method: 'POST', body: JSON.stringify({ error: String(error?.stack ?? error) }) });
}
</script>`;
  const server = await serve([['/bench.html', { body: page, type: 'text/html' }],
    ['/bench_core.js', { file: path.join(here, 'bench_core.js') }],
    ['/orv_bench.wasm', { file: floorModule, type: 'application/wasm' }]], folder);
  try {
    const result = await visit({ browser: 'chromium', program: 'chromium', work, server,
      page: '/bench.html', name: 'bench', timeout: 900 });
    if (result.error) throw new Error(result.error);
    console.log('\n' + tables(result.agent.match(/HeadlessChrome\/[\d.]+/)?.[0] ?? result.agent, result));
  } finally {
    await server.close();
  }
}
