import { readdirSync } from "node:fs";
import { expect } from "vitest";
import { fence, paragraphs, sections } from "./harness/documents";
import { until } from "./harness/system";
import { test } from "./harness/test";
import { Viewer } from "./harness/viewer";

const RENDERINGS = ".cache/com.brenmoor.ondrel/renderings";
const LONG = `${sections(12)}${fence("js", "const a = 1;\nconsole.log(a);")}${paragraphs(300)}`;

/** The texts of the stored renderings. */
function stored(viewer: Viewer): string[] {
  const { desktop } = viewer;
  try {
    return readdirSync(desktop.path(RENDERINGS)).map((name) =>
      desktop.read(`${RENDERINGS}/${name}`),
    );
  } catch {
    return [];
  }
}

/** Whether the page began with the host's stored rendering on show. */
function startedStored(viewer: Viewer): Promise<boolean> {
  return viewer.evaluate(() => performance.getEntriesByName("stored-rendering").length > 0);
}

/** The block at the top of the pane, and how far above the pane's top it begins. */
function topBlock(viewer: Viewer) {
  return viewer.on("#content", (pane) => {
    const top = pane.getBoundingClientRect().top;
    const blocks = [...pane.querySelectorAll("article > *")];
    const block = blocks.find((child) => child.getBoundingClientRect().bottom > top);
    return { text: block?.textContent, offset: (block?.getBoundingClientRect().top ?? 0) - top };
  });
}

test("a restart shows the document as it was left, at the very same place", async ({ open }) => {
  const first = await open({ "a.md": LONG });
  await until("the rendering to be kept", () => stored(first).length === 1);
  await first.scrollTo(9876);
  const left = await topBlock(first);

  const second = await first.restart("a.md");
  await second.waitFor("article");
  expect(await startedStored(second)).toBe(true);
  await expect.poll(() => second.count(".od-heading-chevron")).toBe(12);
  await second.frames();
  expect(await second.scrollTop()).toBe(9876);
  expect(await topBlock(second)).toEqual(left);
});

test("a stored rendering is shown only for the text and the settings it was made from", async ({
  desktop,
  open,
}) => {
  let viewer = await open({ "a.md": `# Old text\n\n${LONG}` });
  await until("the rendering to be kept", () => stored(viewer).length === 1);
  viewer = await viewer.restart("a.md");
  await viewer.waitFor("#old-text");
  expect(await startedStored(viewer)).toBe(true);

  await viewer.quit();
  desktop.write({ "a.md": `# New text\n\n${LONG}` });
  viewer = await Viewer.start(desktop, ["a.md"]);
  await viewer.waitFor("#new-text");
  expect(await startedStored(viewer)).toBe(false);
  expect(await viewer.count("#old-text")).toBe(0);
  await until("the new text's rendering to replace the old", () =>
    stored(viewer).every((text) => text.includes("New text") && !text.includes("Old text")),
  );

  viewer = await viewer.restart("a.md");
  await viewer.waitFor("#new-text");
  expect(await startedStored(viewer)).toBe(true);
  // A theme chosen while the fresh rendering settles keeps that rendering from being stored.
  await expect.poll(() => viewer.count(".od-heading-chevron")).toBeGreaterThan(0);
  await desktop.press("alt+t");
  await viewer.waitFor("[data-theme=dark]");
  viewer = await viewer.restart("a.md");
  await viewer.waitFor("#new-text");
  expect(await startedStored(viewer)).toBe(false);
});
