// How long the host's main thread stops answering while a slow command or file request runs.

import { chmodSync, rmSync } from "node:fs";
import type { Desktop } from "../e2e/harness/desktop";
import { type Slow, stallDuring } from "../e2e/harness/stall";
import { Viewer } from "../e2e/harness/viewer";
import type { Figure } from "./measure";

/** A folder of many small Markdown files, spread over subfolders. */
export function writeTree(desktop: Desktop, name: string, files: number): void {
  for (let file = 0; file < files; file++)
    desktop.write({ [`${name}/${file % 200}/${file}.md`]: `# File ${file}\n\nSome words.\n` });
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
    prepare: (desktop) => ({ image: desktop.writeSparse("huge.png", 1024 * MEBIBYTE) }),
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
    figures.push({ name: `host stall, ${name}`, value: stall, base: took, unit: "ms", reach: 0.1 });
  }
  return figures;
}
