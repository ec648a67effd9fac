import { existsSync, readFileSync } from "node:fs";
import { expect, test } from "vitest";
import { Desktop } from "./harness/desktop";
import { firstLine } from "./harness/system";

/** Whether the process runs: an ended one may wait as a zombie for a parent to reap it. */
function runs(pid: string): boolean {
  try {
    return !/\) Z /.test(readFileSync(`/proc/${pid}/stat`, "utf8"));
  } catch {
    return false;
  }
}

test("a desktop ends all it started before it takes its home away", async () => {
  const desktop = await Desktop.start();
  // Like a browser's helper: no trace of the home in its environment or title, its parent gone,
  // and busy writing there.
  const writer = desktop.spawn("env", ["-i", "sh", "-c", "(while :; do : >w; done) & echo $!"]);
  const pid = await firstLine(writer);
  expect(runs(pid)).toBe(true);
  await desktop.stop();
  expect(runs(pid)).toBe(false);
  expect(existsSync(desktop.home)).toBe(false);
});
