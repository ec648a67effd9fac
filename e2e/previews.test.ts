import { expect } from "vitest";
import { paragraphs } from "./harness/documents";
import { test } from "./harness/test";

test("resting on a link or a footnote previews it", async ({ open }) => {
  const viewer = await open({
    "docs/a.md":
      "[a](b%20c.md#x) [b](gone%20away.md) [c](empty.md) [d](big.md) [e](../config/access.md) [f](../config/gone.md) [g](notes.txt?.md) note[^1]\n\n[^1]: The *footnote*.",
    "docs/b c.md": `---\na: 1\n---\n# Title\n\nOne two three four five\n\n**six** ${"word ".repeat(80)}\n\nNever`,
    "docs/empty.md": "## Only a heading",
    // Larger than a document that can be shown: its card needs only its start.
    "docs/big.md": `# Big one\n\nStart\n\n${"Filler words.\n\n".repeat(4_000_000)}`,
    "config/access.md": "# Access",
    "docs/notes.txt": "Not Markdown",
  });
  const cases = {
    'a[href^="b"]': `TitleOne two three four fivesix${" word".repeat(54)}…`,
    'a[href^="gone"]': "gone awayFile not found",
    'a[href$="access.md"]': "accessOutside this document's folder",
    'a[href^="notes"]': "notes.txtNot a Markdown document",
    'a[href$="config/gone.md"]': "goneFile not found",
    'a[href^="empty"]': "emptyEmpty note",
    'a[href^="big"]': `Big oneStart${"Filler words.".repeat(5)}`,
    ".footnote-ref": "The footnote.",
  };
  for (const [trigger, text] of Object.entries(cases)) {
    await viewer.hover(`article ${trigger}`);
    await expect.poll(() => viewer.text("#hover-preview")).toBe(text);
  }
  await viewer.hover("#bar");
  await expect.poll(() => viewer.isShown("#hover-preview")).toBe(false);

  await viewer.desktop.press("Tab");
  await expect.poll(() => viewer.text(".hover-preview-title")).toBe("Title");
  await viewer.desktop.press("Escape");
  await expect.poll(() => viewer.isShown("#hover-preview")).toBe(false);
});

test("far down a document the card opens below its link, or above where it must", async ({
  open,
}) => {
  const viewer = await open({
    "a.md": `${paragraphs(200)}[Link](b.md)\n\n${paragraphs(50)}`,
    "b.md": "Some words",
  });
  for (const block of ["start", "end"] as const) {
    await viewer.hover("#bar");
    await expect.poll(() => viewer.isShown("#hover-preview")).toBe(false);
    await viewer.on("article a", (link, edge) => link.scrollIntoView({ block: edge }), block);
    await viewer.hover("article a");
    await expect.poll(() => viewer.isShown("#hover-preview")).toBe(true);

    const [link, card] = [await viewer.box("article a"), await viewer.box("#hover-preview")];
    expect(block === "start" ? card.top - link.bottom : link.top - card.bottom).toBeCloseTo(8, 0);
    expect(card.left).toBeCloseTo(link.left, 0);
  }
});

test("in a small window the card never covers its link, and scrolls inside itself", async ({
  desktop,
  open,
}) => {
  const viewer = await open({
    "a.md": `${paragraphs(200)}[Link](b.md)\n\n${paragraphs(50)}`,
    "b.md": "Extraordinarily ".repeat(60),
  });
  await desktop.output("xdotool", "windowsize", "--sync", viewer.window, 700, 480);
  await viewer.on("article a", (link) => link.scrollIntoView({ block: "center" }));
  await viewer.hover("article a");
  await expect.poll(() => viewer.isShown("#hover-preview")).toBe(true);
  await viewer.frames();

  const [link, card] = [await viewer.box("article a"), await viewer.box("#hover-preview")];
  expect(card.bottom <= link.top || card.top >= link.bottom).toBe(true);
  expect(card.top).toBeGreaterThanOrEqual(0);
  expect(card.bottom).toBeLessThanOrEqual(await viewer.evaluate(() => innerHeight));
  const [scrolled, shown] = await viewer.on("#hover-preview", (element) => [
    element.scrollHeight,
    element.clientHeight,
  ]);
  expect(scrolled).toBeGreaterThan(shown);
});
