// A use of the package that the declarations must accept, and calls they must refuse
// (each @ts-expect-error fails the check when its line compiles).
import { SIG101, SUMOF, ORVVTD, ORVMRO_D, type Arg } from 'orv';

const code = 731915;
const signal: number = SIG101(87, 100, 13, code);
const sums: Float64Array = SUMOF(new Float64Array([1, 2]), 1, code);
const signals: Int32Array = SIG101([87, 88], new Float32Array([100, 100]), 13, code);
const levels: Float64Array = ORVVTD(new Int32Array([2, 4]), 1, 2, 3, 4, 0, 0, code);
const moves: Int32Array = ORVMRO_D(5, 4, 3, 2, 1, [code, code]);
const column: Arg = Uint8Array.of(1, 2);
const mixed: Float64Array = SUMOF(column, [1, 2], code);

// @ts-expect-error a number result is not an array
const wrong: Float64Array = SUMOF(1, 2, code);
// @ts-expect-error the caller code is an argument like the others
SUMOF(1, 2);
// @ts-expect-error a string is no number
SIG101('87', 100, 13, code);
// @ts-expect-error BigInt arrays are not taken
SUMOF(new BigInt64Array(2), 1, code);
// @ts-expect-error an array call gives an Int32Array for an integer result
const notFloating: Float64Array = SIG101([87], 100, 13, code);

export { signal, sums, signals, levels, moves, mixed, wrong, notFloating };
