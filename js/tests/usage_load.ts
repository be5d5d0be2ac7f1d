// The declarations of 'orv/load', for a setup that moved orv.wasm: type-checked only.
import { load, loadSync, type Orv } from 'orv/load';

export async function fromServer(): Promise<Float64Array> {
  const orv: Orv = await load(new URL('/static/orv.wasm', 'https://example.com/'));
  return orv.SUMOF([1, 2], 1, 731915);
}

export function fromBytes(bytes: ArrayBuffer): number {
  return loadSync(bytes).SIG101(87, 100, 13, 731915);
}
