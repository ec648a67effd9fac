import { expect } from "vitest";
import { fence } from "./harness/documents";
import { test } from "./harness/test";

const TALL = fence("mermaid", "graph TD; A-->B-->C-->D-->E-->F-->G-->H");
const FULLSCREEN = "#mermaid-fullscreen-canvas > svg";

test("a diagram that fails shows its source and leaves nothing in the page", async ({ open }) => {
  const viewer = await open({ "a.md": fence("mermaid", "graph TD; A-->") + TALL });
  await viewer.waitFor(".mermaid-viewport");
  expect(await viewer.texts(".mermaid-error :is(p, code)")).toEqual([
    "Mermaid render failed — showing source",
    "graph TD; A-->",
  ]);
  expect(await viewer.count("svg")).toBe(1);
});

test("a diagram pans, zooms and resets in its place", async ({ open }) => {
  const viewer = await open({ "a.md": fence("mermaid", "graph LR; A-->B") });
  const svg = ".mermaid-viewport > svg";
  await viewer.hover(svg);
  const home = await viewer.box(svg);
  const frame = await viewer.box(".mermaid-viewport");
  expect(home.left - frame.left).toBeCloseTo(frame.right - home.right, -1);

  await viewer.drag(".mermaid-viewport", 40, 10);
  await expect.poll(async () => (await viewer.box(svg)).left).toBeCloseTo(home.left + 40);
  await viewer.click('.mermaid-toolbar [title="Zoom in"]');
  await expect.poll(async () => (await viewer.box(svg)).width).toBeCloseTo(home.width * 1.1);
  await viewer.click('.mermaid-toolbar [title="Reset"]');
  await expect.poll(() => viewer.box(svg)).toEqual(home);
});

test("full screen has wheel zoom, a mini-map, and the diagram as a file", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "plan.draft.md": TALL });
  await viewer.click(".mermaid-viewport .node", 2);
  await expect.poll(() => viewer.isShown("#mermaid-fullscreen-minimap")).toBe(true);
  const home = await viewer.box(FULLSCREEN);

  await desktop.mouse("click", 4);
  await expect.poll(async () => (await viewer.box(FULLSCREEN)).height).toBeGreaterThan(home.height);
  await viewer.drag("#mermaid-fullscreen-minimap", 0, 60);
  await expect.poll(async () => (await viewer.box(FULLSCREEN)).top).toBeLessThan(0);
  await desktop.press("r");
  await expect.poll(() => viewer.box(FULLSCREEN)).toEqual(home);

  await viewer.click("#mermaid-fs-copy-svg");
  await expect.poll(() => viewer.text("#mermaid-fs-copy-svg")).toBe("✓");
  const copied = await desktop.clipboard();
  await viewer.click("#mermaid-fs-save-svg");
  await desktop.answerDialog("Save As", "out.svg");
  await expect.poll(() => viewer.text("#mermaid-fs-save-svg")).toBe("✓");
  expect(desktop.read("out.svg")).toBe(copied);
  expect(await desktop.output("xmllint", "--xpath", "namespace-uri(/*)", "out.svg")).toContain(
    "http://www.w3.org/2000/svg",
  );

  await desktop.press("Escape");
  await expect.poll(() => viewer.isShown("#mermaid-fullscreen")).toBe(false);
  expect([await viewer.count("svg"), await viewer.count(".mermaid-viewport > svg")]).toEqual([
    1, 1,
  ]);

  // Another program's font may be wider than the one the labels were measured in.
  const labels = async (filter: string) =>
    Number(
      await desktop.output(
        "xmllint",
        "--xpath",
        `count(//*[local-name()="foreignObject"]${filter})`,
        "out.svg",
      ),
    );
  expect(await labels("")).toBeGreaterThan(0);
  expect(await labels('[not(contains(@style, "overflow: visible"))]')).toBe(0);
});

test("math in a diagram's labels is drawn inside its nodes", async ({ desktop, open }) => {
  const viewer = await open({
    "a.md": fence("mermaid", 'flowchart LR\n  A["$$x^2$$"] --> B["$$\\frac{a}{b}$$"]'),
  });
  await viewer.waitFor(".mermaid-viewport .node .katex");
  await viewer.frames();
  const boxes = await viewer.evaluate(() =>
    Array.from(document.querySelectorAll(".mermaid-viewport .node"), (node) =>
      (node.querySelector("rect") ?? node).getBoundingClientRect().toJSON(),
    ),
  );
  expect(boxes).toHaveLength(2);
  // Layout puts the formula in its place either way; only the drawing shows where it went.
  await desktop.output("import", "-window", "root", "screen.png");
  for (const { x, y, width, height } of boxes) {
    const [left, top] = await viewer.screenPoint(x + 3, y + 3);
    const darkest = await desktop.output(
      "convert",
      "screen.png",
      "-crop",
      `${Math.round(width - 6)}x${Math.round(height - 6)}+${left}+${top}`,
      "-format",
      "%[fx:minima.intensity]",
      "info:",
    );
    expect(Number(darkest)).toBeLessThan(0.5);
  }
});
