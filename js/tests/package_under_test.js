// The installed package that the Node.js tests use, from the environment that CTest sets:
// ORV_PACKAGE (the package folder), ORV_CODE (the build's caller code) and ORV_CASES (the
// case files, separated by '|').
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const folder = process.env.ORV_PACKAGE;
if (!folder) throw new Error('ORV_PACKAGE is not set: run the tests through ctest');
const load = (file) => import(pathToFileURL(path.join(folder, file)).href);

export const orv = await load('orv.js');
const glue = await load('glue.js');
export const rows = glue.readTable(await glue.instantiate());
export const code = Number(process.env.ORV_CODE);
export const caseFiles = (process.env.ORV_CASES ?? '').split('|').filter((f) => f !== '');
