// The names of the library's .def file (ORV_DEF, set by CTest) that the package offers:
// all but WEP, the DLL's entry point and the one export without a caller code.
import { readFileSync } from 'node:fs';

export const offeredNames = readFileSync(process.env.ORV_DEF, 'utf8').split('\n')
  .map((line) => line.match(/^\s*(\w+)\s+@\d+/)?.[1]).filter((n) => n !== undefined && n !== 'WEP');
