// The case files through the package in a page (the browser tests and the bundlers' pages):
// runs every file that /cases.json lists through ORV, each as scalar calls and as array
// calls (case_file.js), and posts what it found to /result/NAME, or the error that stopped
// it. /cases.json is {code, rows, files: [{name, url}]}, served by the test (cases_served
// of browser_run.js). Everything else the page holds is checked by the test, not here.
import { parseCases, runCases } from './case_file.js';

const post = (name, result) => fetch(`/result/${name}`, { method: 'POST', body: JSON.stringify(result) });

export async function runCasePage(orv, name = 'cases', more = async () => ({})) {
  try {
    const { code, rows, files } = await (await fetch('/cases.json')).json();
    const codeBits = new Uint32Array(Float32Array.of(code).buffer)[0];
    const results = [];
    for (const file of files) {
      const text = await (await fetch(file.url)).text();
      const { cases, errors } = parseCases(text, rows, codeBits, file.name);
      for (const mode of ['scalar', 'float32', 'plain']) {
        results.push({ file: file.name, mode, count: cases.length, errors, ...runCases(cases, orv, mode) });
      }
    }
    const names = Object.keys(orv).filter((key) => key !== 'ready');
    await post(name, { agent: navigator.userAgent, names, results, ...await more() });
  } catch (error) {
    await post(name, { error: String(error?.stack ?? error) });
  }
}
