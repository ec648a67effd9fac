import { chmodSync } from "node:fs";
import { expect } from "vitest";
import { stallDuring } from "./harness/stall";
import { test } from "./harness/test";

const GIBIBYTE = 1024 ** 3;

test("a document too large to show says so with its size, and the viewer goes on", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "a.md": "[big](big.md) [small](small.md)", "small.md": "Small" });
  desktop.writeSparse("big.md", GIBIBYTE);
  await viewer.click('a[href="big.md"]');
  await expect
    .poll(() => viewer.text(".state-error"))
    .toBe("This file is too large to show (1.0 GB; the limit is 50 MB).");
  await desktop.press("alt+r");
  await viewer.click('a[href="small.md"]');
  await expect.poll(() => viewer.text("article")).toBe("Small");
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
