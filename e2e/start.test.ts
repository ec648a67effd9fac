import { readdirSync } from "node:fs";
import { expect } from "vitest";
import { generateDocument, LARGE } from "../bench/documents";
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
    const blocks = [...pane.querySelectorAll("article > :not(.od-block), article > .od-block > *")];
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
  // The same text under the same settings renders as the host has it: only the heights of the
  // blocks now laid out at the reader's place, which were guesses at the first start, are new.
  await expect.poll(() => second.keptRenderings()).toEqual(["rendering-relaid"]);
  const third = await second.restart("a.md");
  await third.waitFor("article");
  expect(await topBlock(third)).toEqual(left);
  await expect.poll(() => third.keptRenderings()).toEqual(["rendering-unchanged"]);
});

/** Notes the text of the block at the middle of the pane on every frame, from now on. */
function watchMiddle(viewer: Viewer): Promise<void> {
  return viewer.evaluate(() => {
    const seen = new Set<string>();
    Object.assign(window, { seen });
    const look = () => {
      const pane = document.querySelector("#content") as HTMLElement;
      const { top, bottom } = pane.getBoundingClientRect();
      const blocks = [
        ...pane.querySelectorAll("article > :not(.od-block), article > .od-block > *"),
      ].map((block) => ({
        block,
        box: block.getBoundingClientRect(),
      }));
      const middle = blocks.find(({ box }) => box.bottom > (top + bottom) / 2 && box.top < bottom);
      // The stored rendering has none of the buttons that the reading aids add.
      const lined =
        middle?.block.closest("[data-line]") ?? middle?.block.querySelector("[data-line]");
      seen.add(lined?.getAttribute("data-line") ?? middle?.block.textContent ?? "");
      requestAnimationFrame(look);
    };
    look();
  });
}

test("a long document shows no other place on its way to the reader's", async ({ open }) => {
  const first = await open({ "long.md": generateDocument(LARGE) });
  await until("the rendering to be kept", () => stored(first).length === 1);
  await first.scrollTo(400_000);
  await watchMiddle(first);
  const [place] = await first.evaluate(() => [
    ...(window as unknown as { seen: Set<string> }).seen,
  ]);
  expect(place).toMatch(/\w/);

  const second = await first.restart("long.md");
  await watchMiddle(second);
  await second.waitFor("body:not(.starting)");
  await second.frames();
  expect(await startedStored(second)).toBe(true);
  expect(await second.scrollTop()).toBe(400_000);
  const seen = await second.evaluate(() => [...(window as unknown as { seen: Set<string> }).seen]);
  expect(seen.filter(Boolean)).toEqual([place]);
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

test.for([
  ["theme", () => "dark"],
  ["typography", () => '{"size":20}'],
  ["showMetadata", () => "true"],
  ["frontmatter-fold", (path: string) => JSON.stringify({ [path]: "collapsed" })],
  ["section-fold", (path: string) => JSON.stringify({ [path]: ["section-1"] })],
  ["callout-fold", (path: string) => JSON.stringify({ [path]: { note: "closed" } })],
  ["workspace-root", (path: string) => path.slice(0, path.lastIndexOf("/"))],
  ["sidebar-visible", () => "true"],
] as const)(
  "a stored rendering isn't shown once the setting %s has changed",
  async ([name, value], { desktop, open }) => {
    let viewer = await open({ "a.md": LONG });
    await until("the rendering to be kept", () => stored(viewer).length === 1);
    const changed = value(desktop.path("a.md"));
    await viewer.evaluate(
      (key, text) => localStorage.setItem(`ondrel.${key}`, text),
      name,
      changed,
    );
    viewer = await viewer.restart("a.md");
    await viewer.waitFor("article");
    expect(await startedStored(viewer)).toBe(false);
  },
);

test("a rendering too long to keep is left out, and the next is kept", async ({ open }) => {
  // 4.6 MB of plain prose, whose text and HTML come to more than the 8 MB that is kept at most.
  const prose = Array.from({ length: 4500 }, (_, index) => `${index} ${"word ".repeat(200)}`);
  const viewer = await open({
    "blank.md": "Blank.",
    "long.md": prose.join("\n\n"),
    "short.md": "Short.",
  });
  await viewer.show(viewer.desktop.path("long.md"));
  // Its rendering would be on its way to the disk by now, and the next one queues behind it.
  await viewer.frames();
  await viewer.show(viewer.desktop.path("short.md"));
  await until("the short document's rendering to be kept", () =>
    stored(viewer).some((text) => text.includes("Short.")),
  );
  expect(stored(viewer).filter((text) => text.includes("long.md"))).toEqual([]);
});

test("a restart keeps its stored diagrams on show until its own take their place", async ({
  open,
}) => {
  const diagrams = [1, 2, 3, 4, 5, 6].map((index) => fence("mermaid", `graph TD; A${index}-->B`));
  const first = await open({ "a.md": `# Title\n\n${diagrams.join("Text.\n\n")}${sections(3)}` });
  await expect.poll(() => first.count("#content .mermaid-block svg")).toBe(6);
  await until("the rendering to be kept", () => stored(first).length === 1);

  const second = await first.restart("a.md");
  // Whether the first diagram is drawn, and the room that it takes, on every frame.
  await second.evaluate(() => {
    const seen = new Set<string>();
    Object.assign(window, { seen });
    const look = () => {
      const first = document.querySelector("#content > article .mermaid-block");
      const next = first?.nextElementSibling?.getBoundingClientRect().top ?? 0;
      const room = next - (first?.getBoundingClientRect().top ?? 0);
      seen.add(`${first?.querySelector("svg") ? "drawn" : "empty"} ${room}`);
      requestAnimationFrame(look);
    };
    look();
  });
  await expect.poll(() => second.count("#content .mermaid-viewport")).toBe(6);
  await second.frames();
  expect(await startedStored(second)).toBe(true);
  const seen = await second.evaluate(() => [...(window as unknown as { seen: Set<string> }).seen]);
  expect(seen).toHaveLength(1);
  expect(seen[0]).toMatch(/^drawn \d/);
});
