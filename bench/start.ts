import { closeSync, openSync, readSync } from "node:fs";
import { type Desktop, SCREEN } from "../e2e/harness/desktop";
import { png } from "../e2e/harness/documents";
import { built, kill, until } from "../e2e/harness/system";
import { generateDocument, LARGE, SMALL } from "./documents";
import { elapsed, type Figure, median, restingMegabytes, VIEWER_PROCESSES } from "./measure";

const ROUNDS = 7;
const MAGENTA = [255, 0, 255];
/** Inside the marker image in both windows, and clear of the pointer. */
const PROBE = { x: SCREEN.width / 2 - 50, y: SCREEN.height / 2 - 50 };

/** Whether the marker image is on the screen, read from the X server's XWD file. */
function showsMarker(desktop: Desktop): boolean {
  const file = openSync(desktop.path("Xvfb_screen0"), "r");
  const header = Buffer.alloc(80);
  const pixel = Buffer.alloc(3);
  readSync(file, header, 0, header.length, 0);
  const pixels = header.readUInt32BE(0) + 12 * header.readUInt32BE(76);
  readSync(file, pixel, 0, 3, pixels + PROBE.y * header.readUInt32BE(48) + PROBE.x * 4);
  closeSync(file);
  return pixel.equals(Buffer.from(MAGENTA));
}

async function startOnce(desktop: Desktop, program: string, argument: string) {
  const time = await elapsed(async () => {
    desktop.spawn(built(program), [argument]);
    await until("the marker", () => showsMarker(desktop), 2);
  });
  const memory = await restingMegabytes(desktop);
  await until("the window to go", () => {
    const left = desktop.processes(VIEWER_PROCESSES);
    for (const { pid } of left) kill(pid);
    return left.length === 0 && !showsMarker(desktop);
  });
  return { time, memory };
}

/** A long document shows its first page early, so this is the figure for all of it. */
function resumeAtEnd(desktop: Desktop, name: string) {
  const recents = [{ path: desktop.path(name), scroll: 10_000_000 }];
  desktop.write({ ".config/com.brenmoor.ondrel/recent.json": JSON.stringify(recents) });
  return startOnce(desktop, "ondrel-app", name);
}

/** A list grown long by hand or by another program, which the menu must not grow with. */
function crowdedRecents(desktop: Desktop, name: string) {
  const recents = Array.from({ length: 100_000 }, (_, index) => ({
    path: desktop.path(`gone/${index}.md`),
    scroll: index,
  }));
  desktop.write({ ".config/com.brenmoor.ondrel/recent.json": JSON.stringify(recents) });
  return startOnce(desktop, "ondrel-app", name);
}

/** From the start of the process until an image in the document is on the screen. */
export async function start(desktop: Desktop): Promise<Figure[]> {
  desktop.write({
    "marker.png": png(600, 450, MAGENTA),
    "small.md": `![](marker.png)\n\n${generateDocument(SMALL)}`,
    "large.md": `![](marker.png)\n\n${generateDocument(LARGE)}`,
    "resumed.md": `${generateDocument(LARGE)}![](marker.png)`,
  });
  const round = async () => ({
    base: await startOnce(desktop, "bare-window", `file://${desktop.path("marker.png")}`),
    small: await startOnce(desktop, "ondrel-app", "small.md"),
    large: await startOnce(desktop, "ondrel-app", "large.md"),
    resumed: await resumeAtEnd(desktop, "resumed.md"),
    crowded: await crowdedRecents(desktop, "small.md"),
  });
  const rounds: Awaited<ReturnType<typeof round>>[] = [];
  while (rounds.length < ROUNDS) rounds.push(await round());

  const compare = (size: "small" | "large" | "resumed" | "crowded", what: "time" | "memory") => ({
    value: median(rounds.map((measured) => measured[size][what])),
    base: median(rounds.map((measured) => measured.base[what])),
  });
  return [
    { name: "start, 25 KB", ...compare("small", "time"), unit: "ms", reach: 1.4 },
    { name: "start, 1.2 MB", ...compare("large", "time"), unit: "ms", reach: 3.5 },
    { name: "start, 1.2 MB, at its end", ...compare("resumed", "time"), unit: "ms", reach: 3.5 },
    { name: "start, 100,000 recent files", ...compare("crowded", "time"), unit: "ms", reach: 1.4 },
    { name: "memory, 25 KB", ...compare("small", "memory"), unit: "MB", reach: 1.4 },
    { name: "memory, 1.2 MB", ...compare("large", "memory"), unit: "MB", reach: 2.5 },
  ];
}
