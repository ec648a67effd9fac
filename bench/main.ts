import { Desktop } from "../e2e/harness/desktop";
import { host } from "./host";
import type { Figure } from "./measure";
import { reloads, render, search, word } from "./running";
import { shapes } from "./shapes";
import { start } from "./start";

const BENCHMARKS = { start, render, reloads, search, word, host, shapes };

function describe({ name, value, base, unit, reach }: Figure): string {
  const ratio = value / base;
  const verdict = `${ratio <= reach ? "within" : "BEYOND"} ${reach}`;
  const measured = `${value.toFixed(0)} ${unit} against ${base.toFixed(0)} ${unit}`;
  return `${name.padEnd(46)}${ratio.toFixed(2)} ×   ${verdict.padEnd(14)}${measured}`;
}

const wanted = process.argv.slice(2);
for (const [name, benchmark] of Object.entries(BENCHMARKS)) {
  if (wanted.length > 0 && !wanted.includes(name)) continue;
  const desktop = await Desktop.start(({ home }) => ["-fbdir", home]);
  try {
    for (const figure of await benchmark(desktop)) console.log(describe(figure));
  } finally {
    await desktop.stop();
  }
}
