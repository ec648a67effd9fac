// How long the host's main thread stops answering while a slow command or file request runs.

import { chmodSync, openSync, rmSync, truncateSync, writeFileSync } from "node:fs";
import type { Desktop } from "../e2e/harness/desktop";
import { Viewer } from "../e2e/harness/viewer";
import type { Figure } from "./measure";

export interface Stall {
  /** The longest wait for a call that the main thread answers at once. */
  stall: number;
  /** How long the slow work took, from the page's side. */
  took: number;
}

type Slow = { command: string; args: unknown } | { image: string };

/**
 * Asks for a cheap answer from the main thread over and over while the slow work runs. Each
 * wait is as long as the main thread was busy with something else.
 */
export function stallDuring(viewer: Viewer, slow: Slow): Promise<Stall> {
  return viewer.evaluate(async (work: Slow) => {
    const post = (command: string, args: unknown) =>
      webkit?.messageHandlers.ondrel.postMessage(JSON.stringify({ command, arguments: args }));
    let done = false;
    let stall = 0;
    const probe = (async () => {
      while (!done) {
        const start = performance.now();
        await post("list_recent_paths", {});
        stall = Math.max(stall, performance.now() - start);
        await new Promise((resolve) => setTimeout(resolve, 5));
      }
    })();
    await new Promise((resolve) => setTimeout(resolve, 50));
    const start = performance.now();
    if ("image" in work) {
      const image = new Image();
      await new Promise((resolve) => {
        image.onload = image.onerror = resolve;
        image.src = `/file/${encodeURIComponent(work.image)}`;
      });
    } else {
      await post(work.command, work.args);
    }
    const took = performance.now() - start;
    done = true;
    await probe;
    return { stall, took };
  }, slow);
}

/** A folder of many small Markdown files, spread over subfolders. */
export function writeTree(desktop: Desktop, name: string, files: number): void {
  for (let file = 0; file < files; file++)
    desktop.write({ [`${name}/${file % 200}/${file}.md`]: `# File ${file}\n\nSome words.\n` });
}

/** A file that claims its size without taking the disk: reading it gives zeros. */
export function writeSparse(desktop: Desktop, name: string, bytes: number): string {
  const path = desktop.path(name);
  writeFileSync(openSync(path, "w"), "");
  truncateSync(path, bytes);
  return path;
}

export interface HostCase {
  name: string;
  prepare(desktop: Desktop): Slow;
  /** What the viewer is started with. */
  env?(desktop: Desktop): NodeJS.ProcessEnv;
}

const MEBIBYTE = 1024 * 1024;

export const HOST_CASES: HostCase[] = [
  {
    name: "read_text_file of 32 MiB",
    prepare: (desktop) => {
      desktop.write({ "big.md": "word ".repeat((32 * MEBIBYTE) / 5) });
      return { command: "read_text_file", args: { path: desktop.path("big.md") } };
    },
  },
  {
    name: "open_document of 32 MiB",
    prepare: (desktop) => {
      desktop.write({ "big.md": "word ".repeat((32 * MEBIBYTE) / 5) });
      return { command: "open_document", args: { path: desktop.path("big.md") } };
    },
  },
  {
    name: "search of 40,000 files",
    prepare: (desktop) => {
      writeTree(desktop, "tree", 40_000);
      return {
        command: "search_workspace",
        args: { root: desktop.path("tree"), query: "absent", limit: 200 },
      };
    },
  },
  {
    name: "verify_paths of 20,000 paths",
    prepare: (desktop) => {
      desktop.write({ "v/a.md": "" });
      const candidates = Array.from({ length: 20_000 }, (_, index) => `x/${index}/../a.md`);
      return { command: "verify_paths", args: { root: desktop.path("v"), candidates } };
    },
  },
  {
    name: "a git that takes 2 s",
    prepare: (desktop) => {
      desktop.write({ "repo/a.md": "A" });
      return { command: "git_diff_current", args: { path: desktop.path("repo/a.md") } };
    },
    env: (desktop) => {
      desktop.write({ "slow/git": '#!/bin/sh\nsleep 2\nexec /usr/bin/git "$@"\n' });
      chmodSync(desktop.path("slow/git"), 0o755);
      return { PATH: `${desktop.path("slow")}:${process.env.PATH}` };
    },
  },
  {
    name: "an image of 1 GB",
    prepare: (desktop) => ({ image: writeSparse(desktop, "huge.png", 1024 * MEBIBYTE) }),
  },
];

export async function host(desktop: Desktop, program?: string): Promise<Figure[]> {
  const figures: Figure[] = [];
  for (const { name, prepare, env } of HOST_CASES) {
    const slow = prepare(desktop);
    // A recent document would open at start, and its rendering would count as a stall.
    rmSync(desktop.path(".config/com.brenmoor.ondrel/recent.json"), { force: true });
    const viewer = await Viewer.start(desktop, [], { program, env: env?.(desktop) });
    const { stall, took } = await stallDuring(viewer, slow);
    await viewer.quit();
    if (process.env.ONDREL_BENCH_VERBOSE) console.log(name, stall, took);
    figures.push({ name: `host stall, ${name}`, value: stall, base: took, unit: "ms", reach: 0.1 });
  }
  return figures;
}
