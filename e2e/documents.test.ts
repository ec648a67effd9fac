import { copyFileSync, renameSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { expect, onTestFinished } from "vitest";
import { fence, paragraphs, png, sections, TOUR } from "./harness/documents";
import { built, freeAddress } from "./harness/system";
import { test } from "./harness/test";
import { Viewer } from "./harness/viewer";

test("a copy of the viewer, alone in a folder, shows everything in every theme", async ({
  desktop,
  open,
}) => {
  copyFileSync(built("ondrel-app"), desktop.path("copy"));
  const viewer = await open(
    { "tour.md": TOUR, "pics/a b.png": png(300, 80) },
    { program: desktop.path("copy") },
  );

  await expect.poll(() => viewer.text(".mermaid-viewport")).toContain("Logger");
  expect(await viewer.text(".document-tab-label")).toBe("tour.md");
  expect(await viewer.count("details.markdown-alert")).toBe(7);
  expect(await viewer.count(".katex .katex-html")).toBe(2);
  await expect.poll(async () => (await viewer.box("article img")).width).toBe(300);

  for (const [theme, background, keyword] of [
    ["light", "rgb(255, 255, 255)", "rgb(215, 58, 73)"],
    ["dark", "rgb(13, 17, 23)", "rgb(255, 123, 114)"],
    ["sepia", "rgb(244, 236, 216)", "rgb(163, 48, 42)"],
    ["black", "rgb(0, 0, 0)", "rgb(255, 123, 114)"],
  ]) {
    await viewer.waitFor(`[data-theme=${theme}]`);
    expect(await viewer.style("body", "background-color")).toBe(background);
    expect(await viewer.style(".hljs-keyword", "color")).toBe(keyword);
    await desktop.press("alt+t");
  }
});

test("a wide table or equation scrolls in its own box, and the pane never sideways", async ({
  open,
}) => {
  const row = (cell: string) => `|${` ${cell} |`.repeat(14)}\n`;
  const table = `${row("Heading")}${row("-")}${row("`a_long_identifier`").repeat(3)}`;
  const sum = Array.from({ length: 90 }, (_, index) => `a_{${index}}`).join(" + ");
  const viewer = await open({ "a.md": `${table}\n$$\n${sum}\n$$\n\n${paragraphs(3)}` });
  await viewer.waitFor(".katex-display");
  const widths = (selector: string) =>
    viewer.on(selector, (element) => [element.scrollWidth, element.clientWidth] as const);
  for (const selector of ["article :has(> table)", ".katex-display"]) {
    const [scrolled, shown] = await widths(selector);
    expect(scrolled).toBeGreaterThan(shown * 1.5);
  }
  const [scrolled, shown] = await widths("#content");
  expect(scrolled).toBe(shown);
  await viewer.drag("article table", -300, 0);
  expect(await viewer.on("#content", (pane) => pane.scrollLeft)).toBe(0);
});

test("math goes into the page with its fonts loaded, to be laid out once", async ({ open }) => {
  const viewer = await open({
    "a.md": "[Math](math.md)",
    "math.md": "$x_i^2$\n\n$$\\frac{a}{b}$$",
  });
  await viewer.evaluate(() => {
    const page = window as { fontsAtMath?: boolean };
    new MutationObserver((_, observer) => {
      if (!document.querySelector("#content .katex")) return;
      const fonts = ["16px KaTeX_Main", "italic 16px KaTeX_Math"];
      page.fontsAtMath = fonts.every((font) => document.fonts.check(font));
      observer.disconnect();
    }).observe(document.body, { childList: true, subtree: true });
  });
  await viewer.click('a[href="math.md"]');
  await viewer.waitFor(".katex-display");
  expect(await viewer.evaluate(() => (window as { fontsAtMath?: boolean }).fontsAtMath)).toBe(true);
});

test("the metadata card shows on request, and an invalid one always", async ({ desktop, open }) => {
  const viewer = await open({ "tour.md": TOUR });
  expect(await viewer.count(".fm-card")).toBe(0);
  await desktop.press("ctrl+shift+m");
  await expect
    .poll(() => viewer.texts(".fm-count, .fm-date, .fm-bool, .fm-link, .fm-number"))
    .toEqual(["5 fields", "2026-03-14", "✕ No", "https://example.org", "4.5"]);
  await viewer.frames();
  expect(await viewer.setting("frontmatter-fold")).toBeNull();
  await viewer.click(".fm-summary");
  await expect.poll(() => viewer.setting("frontmatter-fold")).toContain('"collapsed"');

  await desktop.press("ctrl+shift+m");
  desktop.write({ "tour.md": "---\na: &x [*x]\n---\nStill here" });
  await expect
    .poll(() => viewer.texts(".fm-title, article > .od-block > p"))
    .toEqual(["Invalid front-matter", "Still here"]);
});

test("keys and the wheel scroll a document as soon as it is open", async ({ desktop, open }) => {
  const viewer = await open({ "a.md": paragraphs(200) });
  await desktop.press("Next");
  await expect.poll(() => viewer.scrollTop()).toBeGreaterThan(300);
  await desktop.mouse(
    "mousemove",
    ...(await viewer.screenPoint(300, 300)),
    "click",
    "--repeat",
    12,
    "--delay",
    10,
    4,
  );
  await expect.poll(() => viewer.scrollTop()).toBe(0);
});

test("a document reloads in place, however it is saved", async ({ desktop, open }) => {
  const text = (word: string) => fence("mermaid", "graph TD; A-->B") + paragraphs(100, word);
  const viewer = await open({ "a.md": text("First") });
  await viewer.waitFor(".mermaid-viewport");
  await viewer.scrollTo(1500);

  const saves = {
    Rewritten: () => desktop.write({ "a.md": text("Rewritten") }),
    Renamed() {
      desktop.write({ draft: text("Renamed") });
      renameSync(desktop.path("draft"), desktop.path("a.md"));
    },
    async Overlapping() {
      for (let count = 0; count < 50; count++) desktop.write({ "a.md": text(`Burst${count}`) });
      desktop.write({ "a.md": text("Overlapping") });
      await desktop.press("alt+r", "alt+r", "alt+r");
    },
  };
  for (const [word, save] of Object.entries(saves)) {
    await save();
    await expect.poll(() => viewer.text("article > .od-block > p")).toBe(`${word} 0.`);
    await viewer.frames();
    expect(await viewer.scrollTop()).toBe(1500);
  }
});

test("only what a pane or its history can show again is followed on disk", async ({
  desktop,
  open,
}) => {
  const others = ["a.md", ...Array.from({ length: 10 }, (_, index) => `${index}.md`)];
  const files = Object.fromEntries(others.map((name) => [name, name]));
  const viewer = await open({ ...files, "kept.md": "Kept", "shown.md": "Shown" });
  await viewer.evaluate(() => {
    const changed: string[] = [];
    Object.assign(window, { changed });
    addEventListener("document:changed", (event) =>
      changed.push((event as CustomEvent).detail.path),
    );
  });
  for (const name of others.slice(1)) await viewer.show(desktop.path(name));
  // Closing a document empties its history, so that none of these can be shown again.
  await desktop.press("ctrl+F4");
  await expect.poll(() => viewer.text("#bar")).toBe("No file open");
  for (const name of ["kept.md", "shown.md"]) await viewer.show(desktop.path(name));

  desktop.write(Object.fromEntries(others.map((name) => [name, "Changed"])));
  desktop.write({ "kept.md": "Kept, changed" });
  // Changes are told in the order in which they were made: by the last, the others would be too.
  const changed = () => viewer.evaluate(() => (window as unknown as { changed: string[] }).changed);
  await expect.poll(changed).toEqual([desktop.path("kept.md")]);
  await desktop.press("alt+Left");
  await expect.poll(() => viewer.text("article")).toBe("Kept, changed");
});

test("a long document reloads in place and whole, however often it is saved", async ({
  desktop,
  open,
}) => {
  const count = 12_000;
  const viewer = await open({ "a.md": paragraphs(count, "First") });
  await expect.poll(() => viewer.count("article > .od-block > p")).toBe(count);
  await viewer.scrollTo(60_000);
  /** The paragraph that the pane shows first, as the reader finds it on the screen. */
  const inView = () =>
    viewer.on("#content", (pane) => {
      const { left, top, width } = pane.getBoundingClientRect();
      for (let y = top; y < top + 200; y++) {
        const found = document
          .elementFromPoint(left + width / 2, y)
          ?.closest("article > .od-block > p");
        if (found) return found.textContent;
      }
      return null;
    });
  const indexInView = async () => (await inView())?.split(" ")[1];
  const shown = await indexInView();
  const save = (word: string) => {
    desktop.write({ draft: paragraphs(count, word) });
    renameSync(desktop.path("draft"), desktop.path("a.md"));
  };

  save("Second");
  // While the reload is under way, the reader's place stays on the screen; a second save then
  // cuts it short.
  await expect.poll(() => viewer.count("article > .od-block > p")).toBeLessThan(count);
  expect(await indexInView()).toBe(shown);
  save("Third");
  await expect.poll(inView).toBe(`Third ${shown}`);
  await expect.poll(() => viewer.count("article > .od-block > p")).toBe(count);
  expect(await viewer.text("article > .od-block:last-child > p:last-child")).toBe(
    `Third ${count - 1}.`,
  );
  expect(await viewer.scrollTop()).toBe(60_000);
});

test.for([
  ["at its top", 0],
  ["a few screens down", 1],
  ["far down", 2],
] as const)(
  "a long document saved while it is read %s keeps its diagrams and outline",
  async ([, block], { desktop, open }) => {
    const diagram = fence("mermaid", "graph TD; A-->B");
    const text = (word: string) =>
      `${diagram}# ${word}\n\n${sections(3)}${diagram}${sections(347)}${diagram}${sections(350)}`;
    const viewer = await open({ "a.md": text("First") });
    await viewer.waitFor("#first");
    await expect.poll(() => viewer.count("#content .mermaid-block svg")).toBe(3);
    await viewer.scrollIntoView(".mermaid-block", { block: "center" }, block);
    await viewer.frames();
    const place = await viewer.scrollTop();
    // What each frame shows: the document's heading, whether the diagrams in view are drawn, the
    // entries of the outline, and the room that the first diagram takes.
    await viewer.evaluate(() => {
      const seen: string[] = [];
      Object.assign(window, { seen });
      const look = () => {
        const pane = document.querySelector("#content") as HTMLElement;
        const { top, bottom } = pane.getBoundingClientRect();
        // A long article grows out of sight behind the one on show until it reaches the place.
        const article = pane.querySelector(":scope > article");
        const inView = [...(article?.querySelectorAll(".mermaid-block") ?? [])].filter((shown) => {
          const box = shown.getBoundingClientRect();
          return box.bottom > top && box.top < bottom;
        });
        const drawn = inView.every((shown) => shown.querySelector("svg"));
        const outline = document.querySelectorAll("#sidebar a").length;
        const first = article?.querySelector(".mermaid-block");
        const next = first?.nextElementSibling?.getBoundingClientRect().top ?? 0;
        const room = next - (first?.getBoundingClientRect().top ?? 0);
        const heading = article?.querySelector("h1")?.id;
        seen.push(`${heading} ${drawn ? "drawn" : "empty"} ${outline} ${room}`);
        requestAnimationFrame(look);
      };
      look();
    });
    desktop.write({ draft: text("Second") });
    renameSync(desktop.path("draft"), desktop.path("a.md"));
    await viewer.waitFor("#second");
    await expect.poll(() => viewer.count("#content > article > .od-block > h2")).toBe(700);
    await expect.poll(() => viewer.count("#content .mermaid-block svg")).toBe(3);
    await viewer.frames();
    const seen = await viewer.evaluate(() => [
      ...new Set((window as unknown as { seen: string[] }).seen),
    ]);
    const room = seen[0]?.split(" ").at(-1);
    expect(seen).toEqual([`first drawn 701 ${room}`, `second drawn 701 ${room}`]);
    expect(await viewer.scrollTop()).toBe(place);
  },
);

test("an anchor stays at the top while an image above it loads late", async ({ open }) => {
  const { host, port } = await freeAddress();
  let release = () => {};
  const released = new Promise<void>((resolve) => {
    release = resolve;
  });
  const server = createServer((_, response) => released.then(() => response.end(png(100, 900))));
  onTestFinished(() => void server.close());
  server.listen(port, host);

  const viewer = await open({
    "a.md": "[On](b.md#section-2)",
    "b.md": `![](http://${host}:${port}/late.png)\n\n${sections(5)}`,
  });
  await viewer.click("article a");
  await expect.poll(async () => (await viewer.box("#section-2")).top).toBeCloseTo(82, -0.5);
  release();
  await expect.poll(async () => (await viewer.box("article img")).height).toBe(900);
  await viewer.frames();
  expect((await viewer.box("#section-2")).top).toBeCloseTo(82, -0.5);
});

test("position, theme and window size survive a restart", async ({ desktop, open }) => {
  const first = await open({ "a.md": paragraphs(200) });
  expect(await desktop.geometry(first.window)).toMatchObject({ width: 800, height: 600 });
  await desktop.output("xdotool", "windowsize", "--sync", first.window, 700, 500);
  await desktop.output("xdotool", "windowmove", "--sync", first.window, 90, 70);
  const moved = await desktop.geometry(first.window);
  await desktop.press("alt+t");
  await first.waitFor("[data-theme=dark]");
  await first.scrollTo(1234);
  // A page that is busy when the window closes still gets its position saved.
  await first.evaluate(() => {
    setTimeout(() => {
      for (const end = Date.now() + 700; Date.now() < end; );
    }, 20);
  });

  const second = await first.restart();
  await expect.poll(() => second.scrollTop()).toBe(1234);
  expect(await second.count("[data-theme=dark]")).toBe(1);
  expect(await desktop.geometry(second.window)).toEqual({ ...moved, width: 700, height: 500 });
});

test("a file that can't be shown gives its message, and its position is kept", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "a.md": paragraphs(200) });
  await viewer.call("save_scroll", { path: desktop.path("a.md"), scroll: 700 });
  const damages = {
    "File not found.": () => rmSync(desktop.path("a.md")),
    "Couldn't read this file.": () => desktop.output("mkfifo", "a.md"),
    "Access denied.": () => desktop.output("sh", "-c", "rm a.md && mkdir a.md"),
    "This file isn't UTF-8 text — Ondrel can't display it.": () =>
      desktop.output("sh", "-c", "rmdir a.md && printf 'caf\\351' > a.md"),
  };
  for (const [message, damage] of Object.entries(damages)) {
    await damage();
    await expect.poll(() => viewer.text(".state-error")).toBe(message);
  }
  await viewer.quit();
  expect(desktop.read(".config/com.brenmoor.ondrel/recent.json")).toContain('"scroll":700');
});

test("the empty view opens a file through the dialog, and closing brings it back", async ({
  desktop,
}) => {
  desktop.write({ "A.MD": paragraphs(200) });
  const viewer = await Viewer.start(desktop, []);
  await expect
    .poll(() => viewer.texts(".state-title, #bar"))
    .toEqual(["No file open", "Open a Markdown file"]);
  await desktop.press("ctrl+o");
  await desktop.answerDialog("Open", "A.MD");
  await viewer.waitFor("article");
  await desktop.press("End");
  await expect.poll(() => viewer.scrollTop()).toBeGreaterThan(0);
  // Only the pane scrolls; the window and its bar stay put.
  expect(await viewer.evaluate(() => window.scrollY)).toBe(0);
  expect((await viewer.box("#bar")).top).toBe(0);

  await viewer.click(".document-tab-close");
  await expect.poll(() => viewer.text("#bar")).toBe("No file open");
  const pane = await viewer.on("#content", (element) => ({
    scrolls: element.scrollHeight > element.clientHeight,
    middle: element.getBoundingClientRect().top + element.clientHeight / 2,
  }));
  const text = await viewer.box(".state-inner");
  expect(pane.scrolls).toBe(false);
  expect(text.top + text.height / 2).toBeCloseTo(pane.middle, -0.5);
});
