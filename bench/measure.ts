import { readFileSync } from "node:fs";
import { setTimeout as pause } from "node:timers/promises";
import type { Desktop } from "../e2e/harness/desktop";

export interface Figure {
  name: string;
  value: number;
  base: number;
  unit: "ms" | "MB";
  /** The highest ratio of value to base that we aim for. */
  reach: number;
}

export const VIEWER_PROCESSES = /ondrel-app|bare-window|WebKit(?:Web|Network|GPU)Process/;

export function median(values: number[]): number {
  return values.toSorted((a, b) => a - b)[values.length >> 1] ?? Number.NaN;
}

export async function elapsed(work: () => Promise<unknown>): Promise<number> {
  const start = performance.now();
  await work();
  return performance.now() - start;
}

/** Takes turns between the two, so that a change in the machine's load hits both alike. */
export async function sideBySide(
  rounds: number,
  measure: () => Promise<number>,
  measureBase: () => Promise<number>,
) {
  const values: number[] = [];
  const bases: number[] = [];
  for (let round = 0; round < rounds; round++) {
    values.push(await measure());
    bases.push(await measureBase());
  }
  return { value: median(values), base: median(bases) };
}

/** The proportional set size of the window's processes, once they have had time to come to rest. */
export async function restingMegabytes(desktop: Desktop): Promise<number> {
  await pause(2000);
  const kilobytes = desktop
    .processes(VIEWER_PROCESSES)
    .map(({ pid }) =>
      Number(/^Pss: +(\d+)/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"))?.[1]),
    );
  return kilobytes.reduce((sum, size) => sum + size) / 1024;
}
