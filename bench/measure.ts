import { readFileSync } from "node:fs";
import { setTimeout as pause } from "node:timers/promises";
import type { Desktop } from "../e2e/harness/desktop";
import { until } from "../e2e/harness/system";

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

function sumOverProcesses(desktop: Desktop, file: string, read: (text: string) => number): number {
  return desktop
    .processes(VIEWER_PROCESSES)
    .reduce((sum, { pid }) => sum + read(readFileSync(`/proc/${pid}/${file}`, "utf8")), 0);
}

/** The proportional set size of the window's processes, after two seconds of being nearly idle. */
export async function restingMegabytes(desktop: Desktop): Promise<number> {
  const busyMs = () => sumOverProcesses(desktop, "schedstat", Number.parseFloat) / 1e6;
  await until("the window to come to rest", async () => {
    const before = busyMs();
    await pause(2000);
    return busyMs() - before < 200;
  });
  return megabytesNow(desktop);
}

/** The proportional set size of the window's processes at this moment. */
export function megabytesNow(desktop: Desktop): number {
  const pss = (text: string) => Number(/^Pss: +(\d+)/m.exec(text)?.[1]);
  return sumOverProcesses(desktop, "smaps_rollup", pss) / 1024;
}
