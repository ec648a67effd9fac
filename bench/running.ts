// What is measured in a viewer that is already running.

import type { Desktop } from "../e2e/harness/desktop";
import { run, until } from "../e2e/harness/system";
import { Viewer } from "../e2e/harness/viewer";
import type { WorkspaceSearchResult } from "../web/src/host/types";
import { generateDocument, LARGE, SMALL } from "./documents";
import { elapsed, type Figure, restingMegabytes, sideBySide } from "./measure";

/** From an open request until the document has been painted. */
async function timeOpening(viewer: Viewer, name: string): Promise<number> {
  return await viewer.on(
    "#content",
    async (pane, path) => {
      const start = performance.now();
      window.dispatchEvent(new CustomEvent("cli://open-path", { detail: { kind: "file", path } }));
      await new Promise((resolve) =>
        pane.addEventListener("ondrel:rendered", resolve, { once: true }),
      );
      await new Promise(requestAnimationFrame);
      await new Promise((resolve) => setTimeout(resolve));
      return performance.now() - start;
    },
    viewer.desktop.path(name),
  );
}

export async function render(desktop: Desktop): Promise<Figure[]> {
  desktop.write({
    "blank.md": "",
    "whole.md": generateDocument(LARGE),
    "quarter.md": generateDocument(LARGE / 4),
  });
  const viewer = await Viewer.start(desktop, []);
  const opening = (name: string) => async () => {
    await timeOpening(viewer, "blank.md");
    return timeOpening(viewer, name);
  };
  const times = await sideBySide(7, opening("whole.md"), opening("quarter.md"));
  return [{ name: "render, four times the text", ...times, unit: "ms", reach: 5 }];
}

export async function reloads(desktop: Desktop): Promise<Figure[]> {
  const text = generateDocument(SMALL);
  desktop.write({ "a.md": text });
  const viewer = await Viewer.start(desktop, ["a.md"]);
  await viewer.waitFor("article");
  let count = 0;
  const memoryAfter = async (total: number) => {
    while (count < total) {
      desktop.write({ "a.md": `# Save ${++count}\n\n${text}` });
      await viewer.waitFor(`#save-${count}`);
    }
    return restingMegabytes(desktop);
  };
  const base = await memoryAfter(20);
  return [
    {
      name: "memory, 200 reloads against 20",
      value: await memoryAfter(200),
      base,
      unit: "MB",
      reach: 1.2,
    },
  ];
}

export async function search(desktop: Desktop): Promise<Figure[]> {
  const text = `${generateDocument(10_700).slice(0, 10_650)} “fin” — é\n`;
  for (let file = 0; file < 4500; file++)
    desktop.write({ [`tree/${file % 150}/${file}.md`]: text });
  const viewer = await Viewer.start(desktop, []);
  const request = { root: desktop.path("tree"), query: "Harbourmaster", limit: 200 };
  // Both must read every file and find nothing, or the times compare different work.
  const answer = (await viewer.call("search_workspace", request)).value as WorkspaceSearchResult;
  const base = await run("rg", ["-j1", "-i", "-F", request.query, request.root]);
  if (answer.filesScanned !== 4500 || answer.matches.length > 0 || base.code !== 1) {
    throw new Error(
      `The search tree is not as intended: ${JSON.stringify(answer)}, rg ${base.code}`,
    );
  }
  const times = await sideBySide(
    11,
    () => elapsed(() => viewer.call("search_workspace", request)),
    () => elapsed(() => run("rg", ["-j1", "-i", "-F", request.query, request.root])),
  );
  return [{ name: "search against ripgrep", ...times, unit: "ms", reach: 2 }];
}

export async function word(desktop: Desktop): Promise<Figure[]> {
  desktop.write({ "large.md": generateDocument(LARGE) });
  const viewer = await Viewer.start(desktop, ["large.md"]);
  await viewer.waitFor("article");
  let count = 0;
  // The dialog's opening and closing are counted in, its filling in is not.
  const exportOnce = async () => {
    const name = `out-${++count}.docx`;
    const before = await elapsed(() =>
      desktop.press("ctrl+shift+w").then(() => desktop.activeWindow("Save As")),
    );
    const confirmedAt = await desktop.answerDialog("Save As", name);
    await until("the export", async () => (await viewer.text("#notice")) === `Saved as ${name}`);
    return before + performance.now() - confirmedAt;
  };
  const pandoc = () =>
    elapsed(() => desktop.output("pandoc", "-f", "gfm", "large.md", "-o", "pandoc.docx"));
  return [
    {
      name: "Word export against pandoc",
      ...(await sideBySide(3, exportOnce, pandoc)),
      unit: "ms",
      reach: 0.25,
    },
  ];
}
