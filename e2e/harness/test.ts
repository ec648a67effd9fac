import { test as base } from "vitest";
import { Desktop } from "./desktop";
import { type StartOptions, Viewer } from "./viewer";

type Files = Record<string, string | Buffer>;

interface Fixtures {
  desktop: Desktop;
  /** Writes the files into the home folder and shows the first of them in a new viewer. */
  open(files: Files, options?: StartOptions): Promise<Viewer>;
}

export const test = base.extend<Fixtures>({
  // biome-ignore lint/correctness/noEmptyPattern: Vitest reads a fixture's needs from this pattern.
  async desktop({}, use) {
    const desktop = await Desktop.start();
    await use(desktop);
    await desktop.stop();
  },
  async open({ desktop }, use) {
    await use(async (files, options) => {
      desktop.write(files);
      const viewer = await Viewer.start(desktop, Object.keys(files).slice(0, 1), options);
      await viewer.waitFor(".markdown-body");
      return viewer;
    });
  },
});
