// How long the host's main thread stops answering while slow work goes on.

import type { Viewer } from "./viewer";

export interface Stall {
  /** The longest wait for a call that the main thread answers at once. */
  stall: number;
  /** How long the slow work took, from the page's side. */
  took: number;
}

/** A command to call, an image to load, or a time to wait while something else goes on. */
export type Slow = { command: string; args: unknown } | { image: string } | { waitMs: number };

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
    if ("waitMs" in work) {
      await new Promise((resolve) => setTimeout(resolve, work.waitMs));
    } else if ("image" in work) {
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
