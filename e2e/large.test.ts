import { chmodSync, readdirSync, readFileSync } from "node:fs";
import { expect } from "vitest";
import { megabytesNow } from "../bench/measure";
import { fence, paragraphs, sections } from "./harness/documents";
import { stallDuring } from "./harness/stall";
import { kill, until } from "./harness/system";
import { test } from "./harness/test";
import type { Viewer } from "./harness/viewer";

const MEBIBYTE = 1024 ** 2;
const GIBIBYTE = 1024 ** 3;
const RENDERINGS = ".cache/com.brenmoor.ondrel/renderings";

test("a document too large to show says so with its size, and the viewer goes on", async ({
  desktop,
  open,
}) => {
  const viewer = await open({
    "a.md": "[200](200.md) [1024](1024.md) [small](small.md)",
    "small.md": "Small",
  });
  for (const [megabytes, size] of [
    [200, "200.0 MB"],
    [1024, "1.0 GB"],
  ] as const) {
    desktop.writeSparse(`${megabytes}.md`, megabytes * MEBIBYTE);
    await viewer.click(`a[href="${megabytes}.md"]`);
    await expect
      .poll(() => viewer.text(".state-error"))
      .toBe(`This file is too large to show (${size}; the limit is 50 MB).`);
    await desktop.press("alt+r");
    await viewer.waitFor(`a[href="${megabytes}.md"]`);
  }
  await viewer.click('a[href="small.md"]');
  await expect.poll(() => viewer.text("article")).toBe("Small");
});

/** The most memory that the process has held at once, in megabytes. */
function peakMegabytes(pid: number): number {
  const peak = /^VmHWM:\s+(\d+) kB$/m.exec(readFileSync(`/proc/${pid}/status`, "utf8"));
  return Number(peak?.[1]) / 1024;
}

test("an image too large to show says so with its size, and the host neither stops nor grows", async ({
  desktop,
  open,
}) => {
  const huge = desktop.writeSparse("huge.png", 3 * GIBIBYTE);
  const viewer = await open({ "a.md": "Before\n\n![huge](huge.png)\n\nAfter" });
  // Answers take milliseconds; a second would be a window that people call hung.
  expect((await stallDuring(viewer, { image: huge })).stall).toBeLessThan(1000);
  await until("the image to be drawn", () =>
    viewer.on("article img", (image) => (image as HTMLImageElement).naturalWidth > 0),
  );
  const shown = await viewer.on("article img", async (image) => {
    return (await fetch((image as HTMLImageElement).src)).text();
  });
  expect(shown).toContain(">Image too large to show (3.0 GB; the limit is 64 MB)</text>");
  expect(peakMegabytes(viewer.process.pid ?? 0)).toBeLessThan(1024);
  await desktop.press("ctrl+shift+w");
  await expect
    .poll(() => viewer.text("#notice"))
    .toBe(`Couldn't export the image ${huge}: too large to show`);
});

const CODE_LINE = "    total += weights[7] * std::max(level(hour), 0.0); // step\n";
const codeBlock = (index: number) =>
  `## Block ${index}\n\n${fence("cpp", CODE_LINE.repeat(10_000))}`;
const HUGE_CODE = `${Array.from({ length: 12 }, (_, index) => codeBlock(index)).join("")}It is always fast.\n`;

test("120,000 lines of code are shown whole, verified whole, and within 1.5 GB", async ({
  desktop,
  open,
}) => {
  // Each block takes 10,006 lines, with 50,000 highlighted tokens. The viewer used to stop taking
  // them at 800 MB, somewhere in the fourth block.
  const viewer = await open({ "a.md": "[big](big.md)", "big.md": HUGE_CODE });
  await desktop.press("ctrl+shift+v");
  await viewer.click('a[href="big.md"]');
  let most = 0;
  await until("the last paragraph", async () => {
    most = Math.max(most, megabytesNow(viewer.desktop));
    return (await viewer.texts("article p")).includes("It is always fast.");
  });
  const shown = await viewer.evaluate(() =>
    [...document.querySelectorAll("article h2, article pre")].map((block) =>
      block.matches("h2") ? block.id : block.textContent?.split("\n").filter(Boolean).length,
    ),
  );
  expect(shown).toEqual(
    Array.from({ length: 12 }, (_, index) => [`block-${index}`, 10_000]).flat(),
  );
  expect(await viewer.count(".od-cut-short")).toBe(0);
  // Laid out flat, all of it came to some 2 GB; in blocks out of sight, to 1.3 GB.
  expect(most).toBeLessThan(1536);
  await expect.poll(() => viewer.texts(".verify-row-line")).toContain("L120073");
});

const rows = (count: number) => `| a | b |\n|-|-|\n${"| 1 | **b** |\n".repeat(count)}`;

test.for([
  // A viewer that had shown the first cut the second short by its memory, at a different line each
  // time, and one that had shown a huge document all the more; the table, verified, by the time
  // that it took.
  ["1 MB of sections after 318 KB of them", sections(1375), sections(4620), "article h2"],
  ["1 MB of sections after 120,000 lines of code", HUGE_CODE, sections(4620), "article h2"],
  ["a table of 20,000 rows", "Small", rows(20_000), "article tr"],
] as const)(
  "%s is shown whole, with verification on",
  async ([, before, text, counted], { desktop, open }) => {
    const expected = counted === "article tr" ? 20_001 : text.split("\n## ").length;
    const viewer = await open({ "a.md": before, "b.md": text });
    await desktop.press("ctrl+shift+v");
    await viewer.waitFor("#verify-panel:not([hidden])");
    await viewer.show(desktop.path("b.md"));
    await until("the whole document", async () => (await viewer.count(counted)) >= expected);
    expect(await viewer.count(counted)).toBe(expected);
    expect(await viewer.count(".od-cut-short")).toBe(0);
  },
);

test("a rendering that would take the viewer past its memory isn't kept for the next start", async ({
  desktop,
  open,
}) => {
  // Its text and HTML come to 7 MB, which took the viewer from some 780 MB to 960 MB and more to
  // send to the host.
  const notes = Array.from({ length: 20_000 }, (_, index) => {
    return `Note ${index}[^n${index}]\n\n[^n${index}]: Footnote ${index}.\n\n`;
  });
  const viewer = await open({ "a.md": "[notes](notes.md)", "notes.md": notes.join("") });
  await expect.poll(() => viewer.keptRenderings()).toEqual(["rendering-kept"]);
  await viewer.click('a[href="notes.md"]');
  let most = 0;
  await until("the rendering of the notes to be settled", async () => {
    most = Math.max(most, megabytesNow(viewer.desktop));
    return (await viewer.keptRenderings()).length === 2;
  });
  expect(await viewer.keptRenderings()).toEqual(["rendering-kept", "rendering-not-kept"]);
  expect(await viewer.count("article > .od-block > p")).toBe(20_000);
  expect(most).toBeLessThan(1024);
  expect(readdirSync(desktop.path(RENDERINGS))).toHaveLength(1);
});

/** Ends the page's process, as a crash would, and waits for the page that takes its place. */
async function crashPage(viewer: Viewer): Promise<void> {
  const pids = () => viewer.desktop.processes(/WebKitWebProcess/).map(({ pid }) => pid);
  const before = pids();
  for (const pid of before) kill(pid);
  await until("a new page", () => pids().some((pid) => !before.includes(pid)));
  await viewer.reconnect();
}

test("a page whose process dies comes back where it was and says so, unless it dies again", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "a.md": paragraphs(400), "b.md": paragraphs(300, "Line") });
  await desktop.press("ctrl+alt+s");
  await desktop.press("ctrl+o");
  await desktop.answerDialog("Open", "b.md");
  await viewer.waitFor("#content-secondary article");
  await viewer.scrollTo(3000);
  await viewer.scrollTo(1500, "#content-secondary");
  await until("the place to be kept", () =>
    viewer.evaluate(() => sessionStorage.getItem("ondrel.place")?.includes("1500")),
  );

  await crashPage(viewer);
  await expect
    .poll(() => viewer.text("#notice"))
    .toBe("The page stopped unexpectedly and was loaded again where you were.");
  await expect.poll(() => viewer.texts(".document-tab-label")).toEqual(["a.md", "b.md"]);
  await expect.poll(() => viewer.scrollTop()).toBe(3000);
  await expect.poll(() => viewer.scrollTop("#content-secondary")).toBe(1500);
  expect(await viewer.count("#content-secondary[data-active=true]")).toBe(1);

  await crashPage(viewer);
  await expect
    .poll(() => viewer.text("#notice"))
    .toBe("The page stopped again while showing b.md, so it was not opened again.");
  expect(await viewer.count("article")).toBe(0);
});

test("piped text, which can't come back after a crash, is not said to", async ({
  desktop,
  open,
}) => {
  const handOff = ".local/share/Ondrel/stdin/0b6f1c2e-7a54-4d0e-9c1b-2f3a4b5c6d7e.md";
  const viewer = await open({ "a.md": "File", [handOff]: "Piped" });
  await viewer.evaluate((path) => {
    dispatchEvent(new CustomEvent("cli://open-path", { detail: { kind: "stdin", path } }));
  }, desktop.path(handOff));
  await expect.poll(() => viewer.text("article")).toBe("Piped");
  await until("the place to be kept", () =>
    viewer.evaluate(() => sessionStorage.getItem("ondrel.place")?.includes('"panes":{}')),
  );

  await crashPage(viewer);
  await expect
    .poll(() => viewer.text("#notice"))
    .toBe(
      "The page stopped unexpectedly and was loaded again, but piped text can't be shown again: pipe it to ondrel once more.",
    );
  expect(await viewer.count("article")).toBe(0);
});

test("the window answers while git gives none, and the diff then says why", async ({
  desktop,
  open,
}) => {
  desktop.write({ "bin/git": "#!/bin/sh\nexec sleep 300\n" });
  chmodSync(desktop.path("bin/git"), 0o755);
  const viewer = await open(
    { "a.md": "Text" },
    { env: { PATH: `${desktop.path("bin")}:${process.env.PATH}` } },
  );
  await desktop.press("ctrl+shift+d");
  // Answers take milliseconds; a second would be a window that people call hung.
  expect((await stallDuring(viewer, { waitMs: 3000 })).stall).toBeLessThan(1000);
  await expect
    .poll(() => viewer.text("#notice"), { timeout: 60_000 })
    .toBe("Git gave no answer within 15 seconds and was stopped.");
});
