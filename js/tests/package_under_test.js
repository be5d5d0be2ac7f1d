// The installed package that the Node.js tests use, from the environment that CTest sets:
// ORV_PACKAGE (the package folder, node_modules/orv of a project), ORV_CODE (the build's
// caller code) and ORV_CASES (the case files, separated by '|'). `orv` is what the
// project's `import ... from 'orv'` gives, `required` what its require('orv') gives, both
// found through the package's exports as Node.js finds them.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

export const folder = process.env.ORV_PACKAGE;
if (!folder) throw new Error('ORV_PACKAGE is not set: run the tests through ctest');
// A file of the project the package is installed in, for resolving 'orv' from there.
const project = path.join(folder, '../../package.json');
export const requireFromProject = createRequire(project);
const { exports } = JSON.parse(readFileSync(path.join(folder, 'package.json'), 'utf8'));

export const orv = await import(pathToFileURL(path.join(folder, exports['.'].node.import.default)).href);
export const required = requireFromProject('orv');
const glue = await import(pathToFileURL(path.join(folder, 'glue.js')).href);
export const rows = glue.readTable(
  new WebAssembly.Instance(new WebAssembly.Module(readFileSync(path.join(folder, 'orv.wasm')))));
export const code = Number(process.env.ORV_CODE);
export const caseFiles = (process.env.ORV_CASES ?? '').split('|').filter((f) => f !== '');
