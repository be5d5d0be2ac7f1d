// A use of the package that the declarations must accept, run after it compiles; and calls
// they must refuse (each @ts-expect-error fails the check when its line compiles), in a
// function never called.
import { SIG101, SUMOF, ORVVTD, ORVMRO_D, type Arg } from 'orv';

const code = 731915;
const signal: number = SIG101(87, 100, 13, code);
const sums: Float64Array<ArrayBuffer> = SUMOF(new Float64Array([1, 2]), 1, code);
const signals: Int32Array<ArrayBuffer> = SIG101([87, 88], new Float32Array([100, 100]), 13, code);
const levels: Float64Array = ORVVTD(new Int32Array([2, 4]), 1, 2, 3, 4, 0, 0, code);
const moves: Int32Array = ORVMRO_D(5, 4, 3, 2, 1, [code, code]);
const column: Arg = Uint8Array.of(1, 2);
const mixed: Float64Array = SUMOF(column, [1, 2], code);
// A number or an array, not known which: either result.
const either = (flag: boolean): number | Float32Array => (flag ? 1 : Float32Array.of(1));
const maybe: number | Float64Array = SUMOF(either(true), 1, code);
// A result goes into a Blob (an ArrayBuffer, not a SharedArrayBuffer, behind it).
const blob = new Blob([SUMOF([1, 2], 1, code)]);
// An array to write into: the same one back.
const into: Float64Array = SUMOF([1, 2], 3, code, new Float64Array(2));

export function refused(): unknown[] {
  // @ts-expect-error a number result is not an array
  const wrong: Float64Array = SUMOF(1, 2, code);
  // @ts-expect-error a number or an array may give a number
  const notSure: Float64Array = SUMOF(either(false), 1, code);
  // @ts-expect-error the caller code is an argument like the others
  SUMOF(1, 2);
  // @ts-expect-error a string is no number
  SIG101('87', 100, 13, code);
  // @ts-expect-error BigInt arrays are not taken
  SUMOF(new BigInt64Array(2), 1, code);
  // @ts-expect-error an array call gives an Int32Array for an integer result
  const notFloating: Float64Array = SIG101([87], 100, 13, code);
  // @ts-expect-error integer results go into an Int32Array
  SIG101([87], 100, 13, code, new Float64Array(1));
  return [wrong, notSure, notFloating];
}

console.log(signal, [...sums], [...signals], [...levels].length, [...moves], [...mixed], maybe,
  blob.size, [...into]);
