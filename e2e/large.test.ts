import { chmodSync, readFileSync } from "node:fs";
import { expect } from "vitest";
import { stallDuring } from "./harness/stall";
import { until } from "./harness/system";
import { test } from "./harness/test";

const MEBIBYTE = 1024 ** 2;
const GIBIBYTE = 1024 ** 3;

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
