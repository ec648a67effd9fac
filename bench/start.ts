import { closeSync, openSync, readSync, renameSync, rmSync } from "node:fs";
import { type Desktop, SCREEN } from "../e2e/harness/desktop";
import { png } from "../e2e/harness/documents";
import { built, kill, until } from "../e2e/harness/system";
import { generateDocument, LARGE, realDocument, SMALL } from "./documents";
import { elapsed, type Figure, median, restingMegabytes, VIEWER_PROCESSES } from "./measure";

const ROUNDS = Number(process.env.ROUNDS ?? 7);
const MAGENTA = [255, 0, 255];
/** Inside the marker image in both windows, and clear of the pointer. */
const PROBE = { x: SCREEN.width / 2 - 50, y: SCREEN.height / 2 - 50 };
const MARKER = "![](marker.png)\n\n";
const STAND_IN = "![](stand-in.png)\n\n";
const RENDERINGS = ".cache/com.brenmoor.ondrel/renderings";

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

function spawnUntilMarker(desktop: Desktop, program: string, argument: string) {
  return elapsed(async () => {
    desktop.spawn(built(program), [argument]);
    await until("the marker", () => showsMarker(desktop), 2);
  });
}

async function closeWindow(desktop: Desktop) {
  await until("the window to go", () => {
    const left = desktop.processes(VIEWER_PROCESSES);
    for (const { pid } of left) kill(pid);
    return left.length === 0 && !showsMarker(desktop);
  });
}

/** The time until the marker shows, and the memory once the window is at rest, if it waits. */
async function startOnce(desktop: Desktop, program: string, argument: string, rests = true) {
  const time = await spawnUntilMarker(desktop, program, argument);
  const memory = rests ? await restingMegabytes(desktop) : Number.NaN;
  await closeWindow(desktop);
  return { time, memory };
}

/**
 * Opens the document where recent.json says the reader left it. The first time, there is no
 * rendering of it yet; the viewer then rests until it has kept one.
 */
function reopen(desktop: Desktop, name: string, scroll: number, isFirstTime: boolean) {
  if (isFirstTime) rmSync(desktop.path(RENDERINGS), { recursive: true, force: true });
  const recents = [{ path: desktop.path(name), scroll }];
  desktop.write({ ".config/com.brenmoor.ondrel/recent.json": JSON.stringify(recents) });
  return startOnce(desktop, "ondrel-app", name, isFirstTime || scroll === 0);
}

/** A list grown long by hand or by another program, which the menu must not grow with. */
function crowdedRecents(desktop: Desktop, name: string) {
  const recents = Array.from({ length: 100_000 }, (_, index) => ({
    path: desktop.path(`gone/${index}.md`),
    scroll: index,
  }));
  desktop.write({ ".config/com.brenmoor.ondrel/recent.json": JSON.stringify(recents) });
  return startOnce(desktop, "ondrel-app", name, false);
}

/**
 * From an editor's save, which renames a new file over the old, until its text is on screen: the
 * first save, and the next, as a writer makes them. The text is the old one without the marker at
 * its top, and then with it again. At its end, where the reader stays when it comes, the marker
 * gives way to an image of the same size, so that the end stays where it was.
 */
async function liveReloads(desktop: Desktop, name: string, text: string, atEnd = false) {
  const marked = (saved: string) => (atEnd ? `${saved}\n\n${MARKER}` : MARKER + saved);
  const unmarked = (saved: string) => (atEnd ? `${saved}\n\n${STAND_IN}` : saved);
  const recents = [{ path: desktop.path(name), scroll: atEnd ? 1e7 : 0 }];
  desktop.write({ ".config/com.brenmoor.ondrel/recent.json": JSON.stringify(recents) });
  desktop.write({ [name]: marked(text) });
  await spawnUntilMarker(desktop, "ondrel-app", name);
  const save = (saved: string, isMarked: boolean) =>
    elapsed(async () => {
      desktop.write({ "saving.tmp": saved });
      renameSync(desktop.path("saving.tmp"), desktop.path(name));
      await until("the new text", () => showsMarker(desktop) === isMarked, 2);
    });
  await restingMegabytes(desktop);
  const first = await save(unmarked(text), false);
  await restingMegabytes(desktop);
  const next = await save(marked(text), true);
  await closeWindow(desktop);
  return { first, next };
}

const DOCUMENTS = {
  "25 KB": generateDocument(SMALL),
  "1.2 MB": generateDocument(LARGE),
  "real 26 KB": realDocument("chapter"),
  "real 1.2 MB": realDocument("book"),
};
type Name = keyof typeof DOCUMENTS;
const NAMES = Object.keys(DOCUMENTS) as Name[];
/** What we aim for with each, against the base. */
const REACH = { "25 KB": 1.2, "1.2 MB": 1.3, "real 26 KB": 1.2, "real 1.2 MB": 1.3 };
const MEMORY_REACH = { "25 KB": 1.4, "1.2 MB": 2.5, "real 26 KB": 1.4, "real 1.2 MB": 2.5 };

/** From the start of the process until an image in the document is on the screen. */
export async function start(desktop: Desktop): Promise<Figure[]> {
  desktop.write({
    "marker.png": png(600, 450, MAGENTA),
    "stand-in.png": png(600, 450, [0, 128, 0]),
  });
  NAMES.forEach((name, index) => {
    desktop.write({
      [`top-${index}.md`]: MARKER + DOCUMENTS[name],
      [`end-${index}.md`]: `${DOCUMENTS[name]}\n\n${MARKER}`,
    });
  });
  const round = async () => {
    const base = await startOnce(desktop, "bare-window", `file://${desktop.path("marker.png")}`);
    const measured: Record<string, number> = { base: base.time, "base memory": base.memory };
    for (const [index, name] of NAMES.entries()) {
      for (const [file, scroll, where] of [
        [`top-${index}.md`, 0, ""],
        [`end-${index}.md`, 1e7, ", at its end"],
      ] as const) {
        for (const isFirstTime of [true, false]) {
          const started = await reopen(desktop, file, scroll, isFirstTime);
          measured[`start, ${name}${where}${isFirstTime ? ", first time" : ""}`] = started.time;
          if (!isFirstTime && scroll === 0) measured[`memory, ${name}`] = started.memory;
        }
      }
    }
    measured["start, 100,000 recent files"] = (await crowdedRecents(desktop, "top-0.md")).time;
    const reloads = await liveReloads(desktop, "reloaded.md", DOCUMENTS["real 1.2 MB"]);
    measured["live reload, real 1.2 MB"] = reloads.first;
    measured["live reload, real 1.2 MB, saved again"] = reloads.next;
    const atEnd = await liveReloads(desktop, "reloaded.md", DOCUMENTS["real 1.2 MB"], true);
    measured["live reload, real 1.2 MB, at its end"] = atEnd.first;
    measured["live reload, real 1.2 MB, at its end, saved again"] = atEnd.next;
    return measured;
  };
  const rounds: Record<string, number>[] = [];
  while (rounds.length < ROUNDS) rounds.push(await round());

  const figure = (name: string, base: string, reach: number): Figure => ({
    name,
    value: median(rounds.map((measured) => measured[name] ?? Number.NaN)),
    base: median(rounds.map((measured) => measured[base] ?? Number.NaN)),
    unit: base === "base" ? "ms" : "MB",
    reach,
  });
  return [
    ...NAMES.flatMap((name) =>
      ["", ", first time"].flatMap((when) => [
        figure(`start, ${name}${when}`, "base", REACH[name]),
        figure(`start, ${name}, at its end${when}`, "base", 2),
      ]),
    ),
    figure("start, 100,000 recent files", "base", 1.4),
    ...NAMES.map((name) => figure(`memory, ${name}`, "base memory", MEMORY_REACH[name])),
    figure("live reload, real 1.2 MB", "base", 2),
    figure("live reload, real 1.2 MB, saved again", "base", 2),
    figure("live reload, real 1.2 MB, at its end", "base", 2),
    figure("live reload, real 1.2 MB, at its end, saved again", "base", 2),
  ];
}
