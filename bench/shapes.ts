// Documents of hard but ordinary shapes, each opened in a fresh viewer with verification on: how
// long until the whole document is on the page, and the longest the page's thread went unanswered.

import { setTimeout as pause } from "node:timers/promises";
import type { Desktop } from "../e2e/harness/desktop";
import { fence } from "../e2e/harness/documents";
import { Viewer } from "../e2e/harness/viewer";
import { generateDocument } from "./documents";
import { type Figure, megabytesNow } from "./measure";

const SHOWN_WITHIN_MS = 10_000;
const LONGEST_STALL_MS = 1000;
const MEMORY_MB = 1024;
/** Longer than any measurement, so that a hung page reports instead of stopping the bench. */
const GIVE_UP_MS = 300_000;

const lines = (count: number, line: (index: number) => string) =>
  Array.from({ length: count }, (_, index) => line(index)).join("");

const CPP_LINE = (index: number) =>
  `    total += weights[${index % 97}] * std::max(level(hour), 0.0); // step\n`;

const GANTT = `gantt
dateFormat YYYY-MM-DD
excludes weekends
section A
Long :a1, 2020-01-01, 3650000d
`;

const MIXED_PROSE = generateDocument(9_500_000);

const SEQUENCE = `sequenceDiagram
${lines(3000, (i) => `A->>B: message ${i}\n`)}`;

/** The reading width takes on a theme or a text size through the root element. */
const onRoot = (selector: string) => `:is(:root${selector} *)`;

/**
 * What is opened, and whether it is opened through a hover on a link to it. A shape with `keys`
 * is measured from when they are pressed, once the document is shown, until `shownWhen` matches
 * the page's body. One with `leaving` is opened with that reading aid on, and measured from when
 * another document is opened in its place, once it is shown, until that one is. One with
 * `exported` is measured from the keys that export it until the page says what `said` says.
 * The section under the heading `folded` is folded once the document is shown, and one with
 * `atEnd` is scrolled to its end. One with `window` is measured from when the window is resized, or
 * loses its focus and gets it back, until the page is at rest. One with `followedBy` is measured
 * from when that document is opened in its place, once it is shown, until that one is.
 */
interface Shape {
  name: string;
  text: () => string;
  preview?: true;
  keys?: Keys;
  leaving?: Keys;
  exported?: { press: string; file: string; said: string };
  folded?: string;
  atEnd?: true;
  window?: "resized" | "refocused";
  followedBy?: () => string;
}

interface Keys {
  press: string;
  /** The keys that undo them, where they don't undo themselves. */
  off?: string | string[];
  shownWhen: string;
}

export const SHAPES: Shape[] = [
  {
    name: "20,000 footnotes",
    text: () => lines(20_000, (i) => `Note ${i}[^n${i}]\n\n[^n${i}]: Footnote ${i}.\n\n`),
  },
  {
    name: "20,000 inline formulas",
    text: () => lines(2000, () => `${"Sum $x_{i}^2$ ".repeat(10)}\n\n`),
  },
  { name: "a C++ block of 40,000 lines", text: () => fence("cpp", lines(40_000, CPP_LINE)) },
  {
    name: "a table of 20,000 rows",
    text: () =>
      `| a | b | c |\n|-|-|-|\n${lines(20_000, (i) => `| ${i} | cell **b** | \`c\` |\n`)}`,
  },
  {
    name: "50,000 link references",
    text: () =>
      lines(50_000, (i) => `[r${i}]\n\n`) +
      lines(50_000, (i) => `[r${i}]: https://example.com/${i}\n`),
  },
  {
    name: "100,000 inline code paths",
    text: () => lines(10_000, (i) => `${lines(10, (j) => `\`src/p${i}/${j}.md\` `)}\n\n`),
  },
  { name: "150,000 combining accents", text: () => `a${"\u0301".repeat(150_000)}\n` },
  { name: "`a 200,000 times", text: () => "`a ".repeat(200_000) },
  { name: "a Gantt chart of 3,650,000 days", text: () => fence("mermaid", GANTT) },
  { name: "10,000 headings", text: () => lines(10_000, (i) => `## Part ${i % 5000}\n\nText.\n\n`) },
  { name: "a list of 100,000 items", text: () => lines(100_000, (i) => `- item ${i}\n`) },
  {
    name: "focus mode on a list of 20,000 items",
    text: () => lines(20_000, (i) => `- item ${i}\n`),
    keys: { press: "ctrl+d", shownWhen: ".focus-mode" },
  },
  {
    name: "find over 40,000 folded numbered steps",
    text: () => `# Steps\n\n${lines(40_000, (i) => `1. Step ${i}\n`)}`,
    folded: "steps",
    // Find shows every folded section while it is open.
    keys: {
      press: "ctrl+f",
      off: "Escape",
      shownWhen: ":has(.markdown-body ol:not(.od-section-hidden))",
    },
  },
  {
    name: "leaving 20,000 paragraphs with line numbers on",
    text: () => lines(20_000, (i) => `Paragraph ${i}.\n\n`),
    leaving: { press: "ctrl+shift+l", shownWhen: ".line-numbers-on" },
  },
  {
    name: "lists nested 2,000 deep",
    text: () => lines(2000, (i) => `${"  ".repeat(i)}- level ${i}\n`),
  },
  {
    name: "front matter of 20,000 keys",
    text: () => `---\n${lines(20_000, (i) => `key${i}: [a, ${i}]\n`)}---\nBody\n`,
  },
  { name: "5,000 callouts", text: () => lines(5000, (i) => `> [!note] Callout ${i}\n> Body.\n\n`) },
  {
    name: "200 small diagrams",
    text: () => lines(200, (i) => fence("mermaid", `graph TD; A${i}-->B${i}; B${i}-->C${i}`)),
  },
  {
    name: "a formula of 100 KB",
    text: () =>
      `$$\n\\begin{matrix}${lines(2500, (i) => `a_{${i}} & b^{${i}} \\\\ `)}\\end{matrix}\n$$\n`,
  },
  {
    name: "a JSON block of 2 MB on one line",
    text: () => fence("json", `[${lines(60_000, (i) => `{"k":${i},"v":"s${i}"},`)}0]`),
  },
  { name: "100,000 emphasis openers", text: () => "*a **b ".repeat(100_000) },
  {
    name: "100,000 bare addresses",
    text: () => lines(100_000, (i) => `https://example.com/${i} `),
  },
  { name: "a line of 5 MB", text: () => "w".repeat(5_000_000) },
  { name: "9.5 MB of prose and code", text: () => MIXED_PROSE },
  {
    name: "a Word export of 9.5 MB of prose and code",
    text: () => MIXED_PROSE,
    exported: { press: "ctrl+shift+w", file: "out.docx", said: "Saved as out.docx" },
  },
  { name: "a preview of 22 MB", text: () => generateDocument(22_000_000), preview: true },
  {
    name: "a change of theme over a list of 100,000 items",
    text: () => lines(100_000, (i) => `- item ${i}\n`),
    keys: {
      press: "alt+t",
      off: ["alt+t", "alt+t", "alt+t"],
      shownWhen: onRoot("[data-theme=dark]"),
    },
  },
  {
    name: "a change of theme over 9.5 MB of prose and code",
    text: () => MIXED_PROSE,
    keys: {
      press: "alt+t",
      off: ["alt+t", "alt+t", "alt+t"],
      shownWhen: onRoot("[data-theme=dark]"),
    },
  },
  {
    name: "focus lost and gained over 9.5 MB of prose and code",
    text: () => MIXED_PROSE,
    window: "refocused",
  },
  {
    name: "a bigger text size at the end of 9.5 MB of prose and code",
    text: () => MIXED_PROSE,
    atEnd: true,
    keys: {
      press: "ctrl+equal",
      off: "ctrl+minus",
      shownWhen: onRoot('[style*="--reading-font-size: 20px"]'),
    },
  },
  {
    name: "a resize at the end of 9.5 MB of prose and code",
    text: () => MIXED_PROSE,
    atEnd: true,
    window: "resized",
  },
  { name: "a sequence diagram of 3,000 messages", text: () => fence("mermaid", SEQUENCE) },
  {
    name: "1 MB of sections after 9.5 MB of prose and code",
    text: () => MIXED_PROSE,
    followedBy: () => generateDocument(1_070_000),
  },
];

interface Measured {
  shownMs: number;
  stallMs: number;
}

/**
 * A timer that notes the longest gap between its ticks, started before the document is opened,
 * and `benchSettled`, which notes the time from `start` to the next paint once the page is at rest.
 */
function watchStalls(): void {
  const watch = { last: performance.now(), longest: 0 };
  const settled = async (start: number) => {
    await new Promise(requestAnimationFrame);
    await new Promise((resolve) => setTimeout(resolve));
    const shownMs = performance.now() - start;
    // Verification and diagrams go on after the render; the page is at rest when the timer is.
    for (let quiet = 0; quiet < 20; quiet = performance.now() - watch.last < 60 ? quiet + 1 : 0) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    Object.assign(window, { benchResult: { shownMs, stallMs: watch.longest } });
  };
  Object.assign(window, { benchStalls: watch, benchSettled: settled });
  setInterval(() => {
    const now = performance.now();
    watch.longest = Math.max(watch.longest, now - watch.last);
    watch.last = now;
  }, 25);
}

type Settled = (start: number) => Promise<void>;

/** Opens the document in the page, and notes when it has been painted and the page is at rest. */
function openAndWatch(path: string): void {
  const page = window as unknown as Record<string, unknown>;
  const settled = page.benchSettled as Settled;
  const pane = document.querySelector("#content") as HTMLElement;
  const start = performance.now();
  (page.benchStalls as { longest: number }).longest = 0;
  page.benchResult = undefined;
  void new Promise((resolve) =>
    pane.addEventListener("ondrel:rendered", resolve, { once: true }),
  ).then(() => settled(start));
  window.dispatchEvent(new CustomEvent("cli://open-path", { detail: { kind: "file", path } }));
}

interface Until {
  shownWhen?: string;
  said?: string;
  window?: Shape["window"];
}

/**
 * Once the keys are pressed, notes when the body matches `shownWhen`, the notice says `said`, or
 * the window has the new size or its focus back, and the page is at rest.
 */
function watchKeys({ shownWhen, said, window: change }: Until): void {
  const page = window as unknown as Record<string, unknown>;
  const watch = page.benchStalls as { longest: number; last: number };
  const settled = page.benchSettled as Settled;
  const start = performance.now();
  const width = window.innerWidth;
  // A blur while the page is busy would be missed by a look now and then.
  let hasLostFocus = false;
  window.addEventListener("blur", () => (hasLostFocus = true), { once: true });
  const isShown = () => {
    if (change === "resized") return window.innerWidth !== width;
    if (change === "refocused") return hasLostFocus && document.hasFocus();
    return shownWhen
      ? document.body.matches(shownWhen)
      : document.querySelector("#notice")?.textContent?.includes(said ?? "");
  };
  watch.longest = 0;
  page.benchResult = undefined;
  void (async () => {
    while (!isShown()) {
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    await settled(start);
  })();
}

/** Rests the pointer on the link until its card is filled, and notes when the page is at rest. */
async function hoverAndWatch(viewer: Viewer): Promise<void> {
  await viewer.evaluate(() => {
    const page = window as unknown as Record<string, unknown>;
    const watch = page.benchStalls as { longest: number; last: number };
    const card = document.querySelector("#hover-preview") as HTMLElement;
    const start = performance.now();
    watch.longest = 0;
    page.benchResult = undefined;
    void (async () => {
      while (!card.querySelector(".hover-preview-title")) {
        await new Promise((resolve) => setTimeout(resolve, 10));
      }
      const shownMs = performance.now() - start;
      await new Promise((resolve) => setTimeout(resolve, 1000));
      page.benchResult = { shownMs, stallMs: watch.longest };
    })();
  });
  await viewer.hover("a[href='big.md']");
}

/** A process can end between being listed and being read. */
function sampledMegabytes(desktop: Desktop): number {
  try {
    return megabytesNow(desktop);
  } catch {
    return 0;
  }
}

async function result(viewer: Viewer, desktop: Desktop) {
  let peak = 0;
  for (const deadline = Date.now() + GIVE_UP_MS; Date.now() < deadline; await pause(200)) {
    peak = Math.max(peak, sampledMegabytes(desktop));
    // A page that is busy enough can fail to answer at all; that is a stall like any other.
    const measured = await viewer
      .evaluate(() => (window as unknown as { benchResult?: Measured }).benchResult)
      .catch(() => undefined);
    if (measured) return { ...measured, peak };
  }
  return { shownMs: GIVE_UP_MS, stallMs: GIVE_UP_MS, peak };
}

/** The setting outlives the viewer: each measurement ends where it began. */
async function turn(
  viewer: Viewer,
  desktop: Desktop,
  { press, off, shownWhen }: Keys,
  to: "on" | "off",
) {
  await desktop.press(...[to === "on" ? press : (off ?? press)].flat());
  await viewer.waitFor(to === "on" ? `body${shownWhen}` : `body:not(${shownWhen})`);
}

/** Folds or unfolds the section under the heading; the fold outlives the viewer too. */
async function fold(viewer: Viewer, heading: string, isFolded: boolean) {
  const folded = `#${heading}.od-collapsed`;
  if ((await viewer.count(folded)) === Number(isFolded)) return;
  await viewer.click(`#${heading} button`);
  await viewer.waitFor(isFolded ? folded : `#${heading}:not(.od-collapsed)`);
}

/** Another window takes the focus, and gives it back once it has it. */
async function refocus(desktop: Desktop): Promise<void> {
  const other = desktop.spawn("xmessage", ["-title", "Elsewhere", "elsewhere"]);
  await desktop.activeWindow("Elsewhere");
  other.kill();
  await desktop.activeWindow("Ondrel");
}

/** Narrows the window, or widens it back. */
async function resize(desktop: Desktop, viewer: Viewer, isNarrow: boolean): Promise<void> {
  const [width, height] = isNarrow ? [600, 600] : [800, 600];
  await desktop.output("xdotool", "windowsize", "--sync", viewer.window, width, height);
}

async function changeWindow(desktop: Desktop, viewer: Viewer, change: Shape["window"]) {
  await viewer.evaluate(watchKeys, { window: change });
  if (change === "refocused") await refocus(desktop);
  else await resize(desktop, viewer, true);
}

async function measure(desktop: Desktop, shape: Shape, program?: string) {
  desktop.write({
    "blank.md": "[big](big.md)",
    "big.md": shape.text(),
    "next.md": shape.followedBy?.() ?? "",
  });
  const viewer = await Viewer.start(desktop, ["blank.md"], { program });
  try {
    await viewer.waitFor("article");
    // The setting outlives the viewer.
    if ((await viewer.count("#verify-panel:not([hidden])")) === 0)
      await desktop.press("ctrl+shift+v");
    await viewer.waitFor("#verify-panel:not([hidden])");
    if (shape.leaving) await turn(viewer, desktop, shape.leaving, "on");
    await viewer.evaluate(watchStalls);
    if (shape.preview) await hoverAndWatch(viewer);
    else await viewer.evaluate(openAndWatch, desktop.path("big.md"));
    const { keys, leaving, exported, window: change, followedBy } = shape;
    if (!keys && !leaving && !exported && !change && !followedBy)
      return await result(viewer, desktop);
    const opened = await result(viewer, desktop);
    if (shape.folded) await fold(viewer, shape.folded, true);
    if (shape.atEnd) await viewer.scrollTo(Number.MAX_SAFE_INTEGER);
    if (change) await changeWindow(desktop, viewer, change);
    else if (followedBy) await viewer.evaluate(openAndWatch, desktop.path("next.md"));
    else if (keys) {
      await viewer.evaluate(watchKeys, { shownWhen: keys.shownWhen });
      await desktop.press(keys.press);
    } else if (exported) {
      await viewer.evaluate(watchKeys, { said: exported.said });
      await desktop.press(exported.press);
      await desktop.answerDialog("Save As", exported.file);
    } else await viewer.evaluate(openAndWatch, desktop.path("blank.md"));
    const then = await result(viewer, desktop);
    const aid = keys ?? leaving;
    if (aid) await turn(viewer, desktop, aid, "off");
    if (shape.folded) await fold(viewer, shape.folded, false);
    if (change === "resized") await resize(desktop, viewer, false);
    return { ...then, peak: Math.max(opened.peak, then.peak) };
  } finally {
    await viewer.quit(async () => viewer.process.kill("SIGKILL"));
  }
}

const describeRun = ({ shownMs, stallMs, peak }: Awaited<ReturnType<typeof measure>>) =>
  `shown ${shownMs.toFixed(0)} ms, stall ${stallMs.toFixed(0)} ms, memory ${peak.toFixed(0)} MB`;

/**
 * Each shape against the goals. BENCH_SHAPES picks the shapes whose names contain it;
 * BENCH_BASE_VIEWER names another build of the viewer to measure alongside, shape by shape.
 */
export async function shapes(desktop: Desktop): Promise<Figure[]> {
  const figures: Figure[] = [];
  const { BENCH_SHAPES: wanted, BENCH_BASE_VIEWER: baseViewer } = process.env;
  for (const shape of SHAPES) {
    if (wanted && !shape.name.includes(wanted)) continue;
    const measured = await measure(desktop, shape);
    const base = baseViewer && `; base: ${describeRun(await measure(desktop, shape, baseViewer))}`;
    console.log(`${shape.name}: ${describeRun(measured)}${base || ""}`);
    const { shownMs, stallMs, peak } = measured;
    figures.push(
      { name: `${shape.name}: shown`, value: shownMs, base: SHOWN_WITHIN_MS, unit: "ms", reach: 1 },
      {
        name: `${shape.name}: stall`,
        value: stallMs,
        base: LONGEST_STALL_MS,
        unit: "ms",
        reach: 1,
      },
      { name: `${shape.name}: memory`, value: peak, base: MEMORY_MB, unit: "MB", reach: 1 },
    );
  }
  return figures;
}
