import { expect } from "vitest";
import { fence, paragraphs, png, sections } from "./harness/documents";
import { test } from "./harness/test";
import { Viewer } from "./harness/viewer";

/** The current match lies in the window, and not under the find bar. */
function currentMatchInSight(viewer: Viewer): Promise<boolean> {
  return viewer.evaluate(() => {
    const [match] = CSS.highlights.get("find-current") ?? [];
    if (!match) return false;
    const range = new Range();
    range.setStart(match.startContainer, match.startOffset);
    range.setEnd(match.endContainer, match.endOffset);
    const box = range.getBoundingClientRect();
    const bar = document.querySelector("#find-bar")?.getBoundingClientRect();
    return box.top >= (bar?.bottom ?? 0) && box.bottom <= window.innerHeight;
  });
}

const NESTED = "# Top\n\nintro\n\n## Outer\n\none\n\n### Inner\n\ntwo\n\n## Last\n\nthree\n";

test("sections fold, open for find and the outline, and stay folded after a restart", async ({
  desktop,
  open,
}) => {
  let viewer = await open({ "a.md": NESTED });
  const shown = () => viewer.texts("article p");
  await viewer.click("#inner button");
  await viewer.click("#outer button");
  await expect.poll(shown).toEqual(["intro", "three"]);

  await desktop.press("ctrl+f");
  await expect.poll(shown).toHaveLength(4);
  await desktop.press("Escape");
  await expect.poll(shown).toHaveLength(2);

  viewer = await viewer.restart();
  await expect.poll(shown).toEqual(["intro", "three"]);
  // The outline is the primary pane's, whichever pane is active.
  await desktop.press("ctrl+alt+s", "alt+o");
  await viewer.click('.toc a[href="#inner"]');
  await expect.poll(shown).toEqual(["intro", "one", "three"]);
  await viewer.click("#inner button");
  await expect.poll(() => viewer.setting("section-fold")).toBe("{}");
});

test("a callout is remembered only once the reader has toggled it", async ({ desktop, open }) => {
  let viewer = await open({ "a.md": "> [!note]\n> one\n\n> [!tip]-\n> two" });
  await viewer.click(".markdown-alert-tip summary");
  await expect.poll(() => viewer.setting("callout-fold")).toContain('{"tip:0":"open"}');
  viewer = await viewer.restart();
  await expect.poll(() => viewer.texts("article p")).toEqual(["one", "two"]);
  desktop.write({ "a.md": "> [!note]-\n> one\n\n> [!tip]-\n> edited" });
  await expect.poll(() => viewer.texts("article p")).toEqual(["edited"]);
});

test("find steps through its matches and keeps them over a reload", async ({ desktop, open }) => {
  const text = `İİİ cat\n\n${paragraphs(60)}${fence("", "CAT")}`;
  const viewer = await open({ "a.md": text });
  const count = () => viewer.text("#find-count");
  await desktop.press("ctrl+f");
  await expect.poll(() => viewer.count("#find-input:focus")).toBe(1);
  await desktop.type("cat");
  await expect.poll(() => viewer.highlighted("find-match")).toEqual(["cat", "CAT"]);

  await desktop.press("shift+Return");
  await expect.poll(count).toBe("2 of 2");
  expect(await currentMatchInSight(viewer)).toBe(true);
  desktop.write({ "a.md": `${text}Cat` });
  await expect.poll(count).toBe("1 of 3");
  expect(await viewer.highlighted("find-match")).toEqual(["cat", "CAT", "Cat"]);

  await desktop.type("]?");
  await expect.poll(count).toBe("No results");
  await desktop.press("Escape", "Home");
  await expect.poll(() => viewer.scrollTop()).toBe(0);
});

test("find counts the document's words, not the Copy buttons of its code", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "a.md": `Copy this.\n\n${fence("js", "copy();")}${fence("", "x")}` });
  await viewer.waitFor(".copy-code-button");
  await desktop.press("ctrl+f");
  await viewer.waitFor("#find-input:focus");
  await desktop.type("copy");
  await expect.poll(() => viewer.highlighted("find-match")).toEqual(["Copy", "copy"]);
  expect(await viewer.text("#find-count")).toBe("1 of 2");
});

test("find brings a match in a tall block out from under the bar", async ({ desktop, open }) => {
  const lines = Array.from({ length: 120 }, (_, line) => (line === 100 ? "cat" : `line ${line}`));
  const viewer = await open({ "a.md": `${fence("", lines.join("\n"))}${paragraphs(60)}cat` });
  await desktop.press("ctrl+f");
  await viewer.waitFor("#find-input:focus");
  await desktop.type("cat");
  for (const position of ["1 of 2", "2 of 2", "1 of 2"]) {
    await expect.poll(() => viewer.text("#find-count")).toBe(position);
    expect(await currentMatchInSight(viewer)).toBe(true);
    await desktop.press("Return");
  }
});

test("find paints the words of a list item that holds a block", async ({ desktop, open }) => {
  const viewer = await open({
    "a.md":
      "cat first\n\n- item cat\n  - nested\n\n* quoted cat\n  > quote\n\n+ titled cat\n  # Title\n\nplain cat\n",
  });
  await desktop.press("ctrl+f");
  await viewer.waitFor("#find-input:focus");
  await desktop.type("cat");
  await expect.poll(() => viewer.text("#find-count")).toBe("1 of 5");
  await viewer.frames();
  const corners = await viewer.evaluate(() =>
    Array.from(CSS.highlights.get("find-match") ?? [], (match) => {
      const range = new Range();
      range.setStart(match.startContainer, match.startOffset);
      range.setEnd(match.endContainer, match.endOffset);
      const { left, top } = range.getBoundingClientRect();
      return [left + 2, top + 2] as const;
    }),
  );
  const shot = desktop.path("find.png");
  await desktop.screenshot(shot);
  const colours = [];
  for (const [x, y] of corners) {
    const [screenX, screenY] = await viewer.screenPoint(x, y);
    const pixel = await desktop.output(
      "convert",
      shot,
      "-crop",
      `1x1+${screenX}+${screenY}`,
      "txt:-",
    );
    colours.push(pixel.match(/#[0-9A-F]{6}/i)?.[0]);
  }
  // The first is the current match, in a colour of its own; the list items' are as the paragraph's.
  expect(colours.slice(1, -1)).toEqual(Array(3).fill(colours.at(-1)));
  expect(colours[0]).not.toBe(colours.at(-1));
});

/** List items whose words stand beside a block, and the HTML that the renderer makes of each. */
const WORDS_BESIDE_BLOCKS: [string, string][] = [
  [
    "- a\n  - b\n",
    '<ul>\n<li data-line="1">a\n<ul>\n<li data-line="2">b</li>\n</ul>\n</li>\n</ul>\n',
  ],
  [
    "1. a\n   - b\n",
    '<ol>\n<li data-line="1">a\n<ul>\n<li data-line="2">b</li>\n</ul>\n</li>\n</ol>\n',
  ],
  [
    "- a\n  > b\n",
    '<ul>\n<li data-line="1">a\n<blockquote data-line="2">\n<p data-line="2">b</p>\n</blockquote>\n</li>\n</ul>\n',
  ],
  [
    "- [ ] a\n  - b\n",
    '<ul class="contains-task-list">\n<li class="task-list-item" data-line="1"><input class="task-list-item-checkbox" disabled="" type="checkbox"> a\n<ul>\n<li data-line="2">b</li>\n</ul>\n</li>\n</ul>\n',
  ],
];

test("the reading aids leave the article as the renderer made it", async ({ desktop, open }) => {
  const viewer = await open({ "blank.md": "" });
  await desktop.press("ctrl+f");
  await viewer.waitFor("#find-input:focus");
  await desktop.type("a");
  for (const [index, [markdown, html]] of WORDS_BESIDE_BLOCKS.entries()) {
    desktop.write({ [`${index}.md`]: markdown });
    await viewer.show(desktop.path(`${index}.md`));
    await expect.poll(() => viewer.text("#find-count")).toBe("1 of 1");
    // The blocks that the article's children are laid out in are the pane's, not the aids'.
    const shown = await viewer.on("#content article", (article) => {
      const copy = article.cloneNode(true) as HTMLElement;
      for (const block of copy.querySelectorAll(":scope > .od-block"))
        block.replaceWith(...block.childNodes);
      return copy.innerHTML;
    });
    expect(shown, markdown).toBe(html);
  }
});

test("of thousands of matches, those in view are painted", async ({ desktop, open }) => {
  const viewer = await open({
    "a.md": `> [!note]-\n> ${"Paragraph ".repeat(50)}\n\n${paragraphs(3000)}`,
  });
  await desktop.press("ctrl+f");
  await viewer.waitFor("#find-input:focus");
  await desktop.type("graph");
  await expect.poll(() => viewer.text("#find-count")).toBe("1 of 3050");

  await viewer.scrollTo(60_000);
  const tops = await viewer.evaluate(() =>
    Array.from(CSS.highlights.get("find-match") ?? [], ({ startContainer }) =>
      Number(startContainer.parentElement?.getBoundingClientRect().top),
    ),
  );
  expect(tops.length).toBeLessThan(100);
  expect([Math.min(...tops) < 0, Math.max(...tops) > 600]).toEqual([true, true]);
});

test("the bracket keys step through the visible headings, and the outline follows", async ({
  desktop,
  open,
}) => {
  const viewer = await open({
    "a.md": `${paragraphs(3)}## Folded\n\n### Hidden\n\n${sections(3)}## Near end\n\n## Last\n`,
  });
  await viewer.click("#folded button");
  await desktop.press("alt+o");
  for (const [key, id] of [
    ["bracketright", "folded"],
    ["bracketright", "section-0"],
    ["bracketright", "section-1"],
    ["bracketleft", "section-0"],
    ["bracketleft", "folded"],
  ] as const) {
    await desktop.press(key);
    await expect.poll(async () => (await viewer.box(`#${id}`)).top).toBeCloseTo(82, -0.5);
  }
  for (const [offset, id] of [
    [1900, "section-2"],
    [700, "section-0"],
  ] as const) {
    await viewer.scrollTo(offset);
    await viewer.waitFor(`.toc-active[href="#${id}"]`);
  }
  // At the end the last headings can't reach the top, and the keys still go through them.
  await viewer.scrollTo(1_000_000);
  for (const [key, id] of [
    ["bracketright", "near-end"],
    ["bracketright", "last"],
    ["bracketright", "last"],
    ["bracketleft", "near-end"],
    ["bracketleft", "section-2"],
  ] as const) {
    await desktop.press(key);
    await expect.poll(() => viewer.evaluate(() => location.hash)).toBe(`#${id}`);
  }
  expect((await viewer.box("#section-2")).top).toBeCloseTo(82, -0.5);

  const restarted = await viewer.restart();
  await expect.poll(() => restarted.isShown(".toc")).toBe(true);
  await desktop.press("Escape");
  await expect.poll(() => restarted.isShown(".toc")).toBe(false);
});

test("code and heading links are copied", async ({ desktop, open }) => {
  const viewer = await open({ "a.md": `# Intro\n\n${fence("js", "a < b")}` });
  await viewer.click(".copy-code-button");
  await expect.poll(() => viewer.text(".copy-code-button")).toBe("✓ Copied");
  expect(await desktop.clipboard()).toBe("a < b\n");
  await viewer.click(".heading-anchor");
  await expect.poll(() => viewer.text("#notice")).toBe("Link copied");
  expect(await desktop.clipboard()).toBe(`${desktop.path("a.md")}#intro`);
  await expect.poll(() => viewer.text(".copy-code-button")).toBe("Copy");
});

test("long code, which comes in slices, is copied whole by its button and by a selection", async ({
  desktop,
  open,
}) => {
  const code = Array.from({ length: 5000 }, (_, i) => `let value${i} = "s${i}"; // ${i}\n`).join(
    "",
  );
  const viewer = await open({ "a.md": `\`\`\`js\n${code}\`\`\`\n` });
  await viewer.click(".copy-code-button");
  await expect.poll(() => viewer.text(".copy-code-button")).toBe("✓ Copied");
  expect(await desktop.clipboard()).toBe(code);
  await viewer.on("pre code", (element) => getSelection()?.selectAllChildren(element));
  await desktop.press("ctrl+c");
  await expect.poll(async () => (await desktop.clipboard()).trimEnd()).toBe(code.trimEnd());
});

test("the lightbox walks the images without wrapping round", async ({ desktop, open }) => {
  const viewer = await open({
    "a.md": "[![one](a.png)](b.md) ![two](a.png)",
    "a.png": png(90, 90),
    "b.md": "B",
  });
  const counter = () => viewer.text("#lightbox-counter");
  await viewer.click("article img");
  await expect.poll(counter).toBe("1 / 2");
  await desktop.press("Left", "Right", "Right");
  await viewer.waitFor("#lightbox-next:disabled");
  await viewer.click("#lightbox-prev");
  await expect.poll(counter).toBe("1 / 2");
  await desktop.press("Escape");
  await expect.poll(() => viewer.texts("#lightbox, .document-tab-label")).toEqual(["a.md"]);
});

test("the display counts the document's words and leads to the typography settings", async ({
  desktop,
  open,
}) => {
  const extras = fence("js", "not counted") + fence("mermaid", "graph TD; A-->B");
  const viewer = await open({ "a.md": `# Two words\n\n${extras}${paragraphs(616)}` });
  await viewer.waitFor(".mermaid-viewport");
  await desktop.press("Next");
  await expect.poll(() => viewer.text(".reading-hud-stats")).toBe("1,234 words · 5 min");

  for (const button of ["#typography-toggle", "[data-preset=spacious]", "[data-family=sans]"])
    await viewer.click(button);
  await desktop.press("ctrl+equal", "ctrl+equal", "ctrl+equal", "ctrl+equal");
  await viewer.waitFor('[data-step="+1"]:disabled');

  const restarted = await viewer.restart();
  expect(await restarted.style("article", "font-size")).toBe("26px");
  expect(await restarted.style("article", "font-family")).toContain("sans-serif");
});

/** Whether the reading display shows, over any of the primary document's letters, in its pane. */
function readingDisplay(viewer: Viewer) {
  return viewer.on("#reading-hud", (hud) => {
    const box = hud.getBoundingClientRect();
    const pane = (document.querySelector("#content") as HTMLElement).getBoundingClientRect();
    const meets = (line: DOMRect) =>
      line.right > box.left &&
      line.left < box.right &&
      line.bottom > box.top &&
      line.top < box.bottom;
    const walker = document.createTreeWalker(document.querySelector("#content article") as Node, 4);
    let coversWords = false;
    const range = new Range();
    while (!coversWords && walker.nextNode()) {
      range.selectNodeContents(walker.currentNode);
      coversWords = [...range.getClientRects()].some(meets);
    }
    return {
      shown: hud.classList.contains("visible") && getComputedStyle(hud).visibility === "visible",
      coversWords,
      inPane: box.left >= pane.left && box.right <= pane.right && box.bottom <= pane.bottom,
    };
  });
}

test("the reading display stays in its pane's corner, and away from the words", async ({
  desktop,
  open,
}) => {
  const long = `${"Words of a paragraph that fills its lines. ".repeat(40)}\n\n`;
  const viewer = await open({ "a.md": `${paragraphs(40)}${long.repeat(5)}`, "b.md": "# B" });
  // Short lines leave room for it, full ones none: it stays away while the scroll would show it.
  await viewer.scrollTo(400);
  await expect.poll(async () => (await readingDisplay(viewer)).shown).toBe(true);
  expect(await readingDisplay(viewer)).toMatchObject({ coversWords: false });
  await viewer.scrollTo(2400);
  expect(await readingDisplay(viewer)).toMatchObject({ shown: false, coversWords: true });

  await desktop.press("ctrl+alt+s");
  await expect.poll(() => viewer.isShown("#split-notice")).toBe(true);
  await desktop.press("ctrl+o");
  await desktop.answerDialog("Open", "b.md");
  await viewer.waitFor("#content-secondary article");
  await viewer.scrollTo(300);
  await expect.poll(async () => (await readingDisplay(viewer)).shown).toBe(true);
  expect(await readingDisplay(viewer)).toEqual({ shown: true, coversWords: false, inPane: true });
});

test("focus mode keeps the block at the reading line bright, and stays on", async ({
  desktop,
  open,
}) => {
  let viewer = await open({ "a.md": fence("mermaid", "graph LR; A-->B") + paragraphs(200) });
  const label = () => viewer.style(".mermaid-block p", "color");
  const labelColour = await label();
  const distanceFromLine = () =>
    viewer.on("article [data-active]", (block) => {
      const { top, bottom } = block.getBoundingClientRect();
      return Math.abs((top + bottom) / 2 - 0.4 * window.innerHeight);
    });
  await desktop.press("ctrl+d");
  await expect.poll(distanceFromLine).toBeLessThan(25);
  await viewer.scrollTo(3000);
  await expect.poll(distanceFromLine).toBeLessThan(25);
  await expect.poll(() => viewer.style("article [data-active]", "color")).toBe("rgb(31, 35, 40)");
  expect(await viewer.style("article > .od-block > p", "color")).not.toBe("rgb(31, 35, 40)");
  // A diagram's labels are no blocks of text.
  expect(await label()).toBe(labelColour);
  await desktop.press("ctrl+a");
  await expect.poll(() => viewer.style("article > .od-block > p", "color")).toBe("rgb(31, 35, 40)");

  viewer = await viewer.restart();
  await expect.poll(distanceFromLine).toBeLessThan(25);
});

test("focus mode fades only the blocks in sight, and a list of 100,000 items doesn't hold it", async ({
  desktop,
  open,
}) => {
  const items = Array.from({ length: 100_000 }, (_, index) => `- item ${index}\n`).join("");
  const viewer = await open({ "a.md": "Start", "list.md": items });
  await viewer.show(desktop.path("list.md"));
  await viewer.evaluate(() => {
    const probe = { faded: 0, longest: 0, last: performance.now() };
    Object.assign(window, { probe });
    document.addEventListener("transitionrun", () => probe.faded++);
    setInterval(() => {
      probe.longest = Math.max(probe.longest, performance.now() - probe.last);
      probe.last = performance.now();
    }, 25);
  });
  const probe = () =>
    viewer.evaluate(() => (window as unknown as { probe: Record<string, number> }).probe);
  const lastItemColour = () => viewer.style("article li:last-child", "color");
  const bright = await lastItemColour();
  await desktop.press("ctrl+d");
  await expect.poll(lastItemColour, { timeout: 60_000 }).not.toBe(bright);
  await expect.poll(async () => (await probe()).faded).toBeGreaterThan(0);
  await desktop.press("ctrl+d");
  await expect.poll(lastItemColour, { timeout: 60_000 }).toBe(bright);
  const { faded, longest } = await probe();
  // Before, every item faded, and the window stood still for minutes.
  expect(faded).toBeLessThan(100);
  expect(longest).toBeLessThan(20_000);
});

test("line numbers stand beside the blocks and stay on after a restart", async ({
  desktop,
  open,
}) => {
  let viewer = await open({ "a.md": "# Title\n\nIntro\n\n> A quote\n" });
  const numbers = () =>
    viewer.evaluate(() =>
      Array.from(document.querySelectorAll("article > .od-block > *"), (block) =>
        getComputedStyle(block, "::before").content.replaceAll('"', ""),
      ),
    );
  await desktop.press("ctrl+shift+l");
  await expect.poll(numbers).toEqual(["1", "3", "5"]);
  viewer = await viewer.restart();
  await expect.poll(numbers).toEqual(["1", "3", "5"]);
});

test("a long document with line numbers on is left without holding the window", async ({
  desktop,
  open,
}) => {
  const paragraphs = Array.from({ length: 20_000 }, (_, index) => `Paragraph ${index}.\n\n`);
  const viewer = await open({ "a.md": "Start", "long.md": paragraphs.join("") });
  await desktop.press("ctrl+shift+l");
  await viewer.waitFor("body.line-numbers-on");
  await viewer.show(desktop.path("long.md"));
  const lastNumber = () =>
    viewer.evaluate(() => {
      const last = document.querySelector("article > .od-block:last-child > p:last-of-type");
      return last && getComputedStyle(last, "::before").content;
    });
  await expect.poll(lastNumber, { timeout: 60_000 }).toBe('"39999"');
  // Taking that many numbers out of the page held it for half a minute.
  expect(await viewer.show(desktop.path("a.md"))).toBeLessThan(10_000);
});

test("themes changed in quick succession reach every block of a long document, and find all of it", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "a.md": paragraphs(6000, "Word") });
  await viewer.waitFor("article > .od-block:nth-child(10)");
  const looks = () =>
    viewer.evaluate(() => {
      const last = document.querySelector("article > .od-block:last-child > p:last-child");
      return {
        theme: document.documentElement.dataset.theme,
        setAside: document.querySelectorAll(".od-set-aside").length,
        color: last && getComputedStyle(last).color,
        paragraphs: document.querySelectorAll("article p").length,
      };
    });
  const before = await looks();
  // Light, dark, sepia, and black, whose text is as light as dark's.
  await desktop.press("alt+t", "alt+t");
  await desktop.press("ctrl+f");
  await desktop.type("word 5999");
  await expect.poll(() => viewer.text("#find-count")).toBe("1 of 1");
  await desktop.press("Escape", "alt+t");
  await expect
    .poll(looks)
    .toEqual({ ...before, theme: "black", setAside: 0, color: "rgb(232, 232, 232)" });
  await viewer.scrollTo(Number.MAX_SAFE_INTEGER);
  expect(await viewer.isShown("article > .od-block:last-child > p:last-child")).toBe(true);
});

test("a long ordered list unfolds without holding the window", async ({ desktop, open }) => {
  const steps = Array.from({ length: 60_000 }, (_, index) => `1. Step ${index}\n`);
  const viewer = await open({
    "a.md": "Start",
    "steps.md": `# Steps\n\n${steps.join("")}\n# End\n`,
  });
  // A heading folds once the render of its document has ended.
  await viewer.show(desktop.path("steps.md"));
  // Laid out at once, so that the time is the window's, whenever the poll comes.
  const lastShown = () =>
    viewer.evaluate(() => {
      const last = document.querySelector("article li:last-child");
      return last !== null && last.getBoundingClientRect().height > 0 && last.checkVisibility();
    });
  await expect.poll(lastShown, { timeout: 60_000 }).toBe(true);
  await viewer.click("#steps button");
  await expect.poll(lastShown, { timeout: 60_000 }).toBe(false);
  const start = performance.now();
  await viewer.click("#steps button");
  await expect.poll(lastShown, { timeout: 60_000 }).toBe(true);
  // Built anew, such a list held the window for some twenty seconds.
  expect(performance.now() - start).toBeLessThan(8_000);
});

test("a heading folds while its document is still going in", async ({ desktop, open }) => {
  // Long enough to take seconds.
  const items = Array.from({ length: 50_000 }, (_, index) => `- Item ${index}\n`);
  // A section of the same name folded in the document before is none of this one's.
  const viewer = await open({ "a.md": "# Items\n\nBody\n" });
  await viewer.click("#items button");
  await expect.poll(() => viewer.isShown("article > .od-block > p")).toBe(false);
  desktop.write({ "long.md": `# Items\n\n${items.join("")}\n# End\n\nLast.\n` });
  await viewer.evaluate((path) => {
    const detail = { kind: "file", path };
    window.dispatchEvent(new CustomEvent("cli://open-path", { detail }));
  }, desktop.path("long.md"));
  await viewer.waitFor("#items button");
  expect(await viewer.count("#end")).toBe(0);
  await viewer.click("#items button");
  await viewer.waitFor("#end");
  await expect
    .poll(() => viewer.isShown("article > .od-block > ul"), { timeout: 60_000 })
    .toBe(false);
  expect(await viewer.texts("article > .od-block > *")).toEqual(["Items#", "End#", "Last."]);
});

test("a folded section stays folded while the rest of it comes in", async ({ desktop, open }) => {
  // Long enough to take seconds, its paragraphs each a block of their own.
  const paragraphs = Array.from({ length: 50_000 }, (_, index) => `Paragraph ${index}.\n\n`);
  desktop.write({ "long.md": `# Folded\n\n${paragraphs.join("")}# Open\n\nLast.\n` });
  const viewer = await open({ "a.md": "Small\n" });
  await viewer.evaluate((path) => {
    // Folded when it was read before.
    localStorage.setItem("ondrel.section-fold", JSON.stringify({ [path]: ["folded"] }));
    // On every frame while the section comes in: whether the last paragraph in shows. An article
    // is folded in the frame in which it is shown by a callback that comes after this one.
    const frames = { growing: 0, unfolded: 0 };
    Object.assign(window, { foldFrames: frames });
    let [frame, shownAt] = [0, -2];
    const pane = document.querySelector("#content") as HTMLElement;
    pane.addEventListener("ondrel:shown", () => {
      shownAt = frame;
    });
    const look = () => {
      frame++;
      const article = document.querySelector("#content article");
      const isGrowing = article?.querySelector("#folded") && !article.querySelector("#open");
      if (isGrowing && frame !== shownAt + 1) {
        frames.growing++;
        const last = article?.lastElementChild?.lastElementChild;
        if (last?.matches("p") && last.getClientRects().length > 0) frames.unfolded++;
      }
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
    const detail = { kind: "file", path };
    window.dispatchEvent(new CustomEvent("cli://open-path", { detail }));
  }, desktop.path("long.md"));
  await viewer.waitFor("#open");
  await expect
    .poll(() => viewer.texts("article > .od-block > *"))
    .toEqual(["Folded#", "Open#", "Last."]);
  const frames = await viewer.evaluate(
    () => (window as unknown as { foldFrames: object }).foldFrames,
  );
  expect(frames).toMatchObject({ unfolded: 0 });
  expect(frames).not.toMatchObject({ growing: 0 });
});

test("a place left in a narrow window comes back in a wide one, at the block it was", async ({
  desktop,
  open,
}) => {
  // Paragraphs that wrap, so that each section is shorter in a wider window.
  const words = "Words that wrap onto a line of their own as the window narrows. ".repeat(12);
  const long = Array.from(
    { length: 300 },
    (_, index) => `## Part ${index}\n\n${words}\n\n${words}\n\n`,
  );
  let viewer = await open({ "long.md": long.join("") });
  await desktop.output("xdotool", "windowsize", "--sync", viewer.window, 700, 650);
  await viewer.waitFor("#part-299");
  const atTop = () =>
    viewer.evaluate(() => {
      const pane = document.querySelector("#content") as HTMLElement;
      const heading = document.querySelector("#part-200") as HTMLElement;
      return Math.round(heading.getBoundingClientRect().top - pane.getBoundingClientRect().top);
    });
  await viewer.scrollIntoView("#part-200");
  await expect.poll(atTop).toBeLessThan(100);
  const left = await atTop();
  await viewer.quit();
  const windowState = ".config/com.brenmoor.ondrel/.window-state.json";
  const state = JSON.parse(desktop.read(windowState));
  desktop.write({
    [windowState]: JSON.stringify({ ...state, main: { ...state.main, width: 1250 } }),
  });

  viewer = await Viewer.start(desktop, []);
  await viewer.waitFor("#part-299");
  expect(await viewer.evaluate(() => innerWidth)).toBe(1250);
  await expect.poll(atTop).toBe(left);
});

test("the outline asked for while a document's first screen shows comes once it is in", async ({
  desktop,
  open,
}) => {
  // Long enough that its first screen shows on its own for seconds, before its outline is in.
  const items = Array.from({ length: 50_000 }, (_, index) => `- Item ${index}\n`).join("");
  const viewer = await open({ "long.md": `# Start\n\n${items}\n## More\n\n## End\n` });
  expect(await viewer.count("#sidebar .toc")).toBe(0);
  await desktop.press("alt+o");
  await viewer.waitFor("#sidebar.visible .toc");
  await desktop.press("alt+o");
  await expect.poll(() => viewer.count("#sidebar.visible")).toBe(0);
});

test("a long list reads as one: its numbers go on, no seam shows, and it folds whole", async ({
  open,
}) => {
  const steps = Array.from({ length: 600 }, (_, index) => `${index + 3}. Step ${index + 3}\n`);
  const viewer = await open({ "a.md": `# Steps\n\n${steps.join("")}\n# After\n\nLast.\n` });
  await expect.poll(() => viewer.count("article li")).toBe(600);
  const lists = await viewer.evaluate(() =>
    Array.from(document.querySelectorAll<HTMLOListElement>("article ol"), (list) => [
      list.start,
      list.children.length,
    ]),
  );
  expect(lists.length).toBeGreaterThan(2);
  lists.forEach(([start], index) => {
    const before = lists.slice(0, index).reduce((items, [, count]) => items + (count ?? 0), 3);
    expect(start).toBe(before);
  });
  // From the last item of a list to the first of the next is as far as from item to item.
  await viewer.scrollIntoView("article ol", { block: "center" }, 1);
  const gaps = await viewer.evaluate(async () => {
    await new Promise(requestAnimationFrame);
    const items = [...document.querySelectorAll("article li")];
    const first = document.querySelectorAll("article ol")[1]?.firstElementChild as Element;
    const at = items.indexOf(first);
    const top = (item: number) => items[item]?.getBoundingClientRect().top ?? Number.NaN;
    return [top(at - 1) - top(at - 2), top(at) - top(at - 1)];
  });
  expect(gaps[1]).toBe(gaps[0]);
  await viewer.click("#steps button");
  await expect
    .poll(() => viewer.texts("article > .od-block > *"))
    .toEqual(["Steps#", "After#", "Last."]);
});

test("malformed settings do no harm", async ({ desktop, open }) => {
  const first = await open({ "a.md": `---\na: 1\n---\n> [!note]\n> zero\n\n${NESTED}` });
  await first.evaluate((path) => {
    const values = {
      theme: "plaid",
      typography: "null",
      "split-ratio": "abc",
      "workspace-root": "/no/such/folder",
      showMetadata: "true",
      "frontmatter-fold": "[",
      "section-fold": JSON.stringify({ [path]: 7 }),
      "callout-fold": JSON.stringify({ [path]: null }),
    };
    for (const [name, value] of Object.entries(values))
      localStorage.setItem(`ondrel.${name}`, value);
  }, desktop.path("a.md"));

  const viewer = await first.restart();
  await expect.poll(() => viewer.texts("article p, .fm-key")).toHaveLength(6);
  expect(await viewer.count("[data-theme=light]")).toBe(1);
  await expect.poll(() => viewer.setting("workspace-root")).toBeNull();
});

test("a text field keeps the keys that are a field's own, and the page has them elsewhere", async ({
  desktop,
}) => {
  desktop.write({ "ws/a.md": NESTED });
  const viewer = await Viewer.start(desktop, ["ws"]);
  await viewer.waitFor(".toc");
  await desktop.copy("pasted");
  for (const [opener, field] of [
    ["ctrl+f", "#find-input"],
    ["ctrl+shift+f", ".ws-search-input"],
  ] as const) {
    await desktop.press(opener);
    await viewer.waitFor(`${field}:focus`);
    await desktop.press("alt+o", "ctrl+shift+v", "alt+o");
    await expect
      .poll(() => viewer.on(field, (input) => (input as HTMLInputElement).value))
      .toBe("pasted");
  }
  await viewer.call("path_is_directory", { path: "/" });
  expect([await viewer.setting("sidebar-visible"), await viewer.setting("verify-on")]).toEqual([
    null,
    null,
  ]);

  await viewer.click("article p");
  await desktop.press("alt+o", "ctrl+shift+v");
  await expect
    .poll(async () => [await viewer.setting("sidebar-visible"), await viewer.setting("verify-on")])
    .toEqual(["true", "true"]);
});

test("find, the outline and ] act on all of a document that is still going in", async ({
  desktop,
  open,
}) => {
  // Long enough to take seconds; its last sections come only at the end.
  const items = Array.from({ length: 50_000 }, (_, index) => `- Item ${index}\n`).join("");
  const long = `# Start\n\n${items}\n## Far\n\nThe needle.\n\n## Farther\n\n${paragraphs(40)}`;
  const viewer = await open({ "a.md": "Short" });
  const farAtTop = () =>
    viewer.evaluate(() => {
      const far = document.querySelector("#far")?.getBoundingClientRect().top;
      const pane = document.querySelector("#content")?.getBoundingClientRect().top ?? 0;
      return far !== undefined && Math.abs(far - pane - 48) < 4;
    });
  /** Presses ] or clicks the outline's entry, and says whether the heading was still to come. */
  const whileFarToCome = (act: "press" | "click") =>
    viewer.evaluate((action) => {
      const isToCome = document.querySelector("#far") === null;
      if (action === "press") window.dispatchEvent(new KeyboardEvent("keydown", { key: "]" }));
      else document.querySelector<HTMLElement>('#sidebar a[href="#far"]')?.click();
      return isToCome;
    }, act);
  const uses: [string, () => Promise<unknown>, () => Promise<unknown>][] = [
    [
      "find",
      async () => {
        await desktop.press("ctrl+f");
        await viewer.waitFor("#find-input:focus");
        await desktop.type("needle");
        expect(await viewer.count("#far")).toBe(0);
      },
      async () => {
        await expect.poll(() => viewer.text("#find-count"), { timeout: 60_000 }).toBe("1 of 1");
        await expect.poll(() => currentMatchInSight(viewer)).toBe(true);
        await desktop.press("Escape");
      },
    ],
    [
      "]",
      async () => expect(await whileFarToCome("press")).toBe(true),
      () => expect.poll(farAtTop, { timeout: 60_000 }).toBe(true),
    ],
    [
      "the outline",
      async () => {
        // The outline comes with the first of the document, and names all its headings.
        await viewer.waitFor("#sidebar .toc");
        expect(await whileFarToCome("click")).toBe(true);
      },
      () => expect.poll(farAtTop, { timeout: 60_000 }).toBe(true),
    ],
  ];
  const show = (path: string) =>
    viewer.evaluate(
      (detail) => {
        window.dispatchEvent(new CustomEvent("cli://open-path", { detail }));
      },
      { kind: "file", path },
    );
  for (const [index, [, use, check]] of uses.entries()) {
    await show(desktop.path("a.md"));
    await expect.poll(() => viewer.text("article")).toBe("Short");
    desktop.write({ [`long-${index}.md`]: long });
    await show(desktop.path(`long-${index}.md`));
    await viewer.waitFor("#start");
    await use();
    await check();
  }
});

test("a restart far down a long outline shows the reader's entry in it", async ({
  desktop,
  open,
}) => {
  const first = await open({ "a.md": sections(200) });
  await desktop.press("alt+o");
  await first.waitFor("#sidebar.visible");
  await first.scrollIntoView("#section-190");
  await first.frames();
  const viewer = await first.restart("a.md");
  await viewer.waitFor("#sidebar.visible .toc-active");
  await expect
    .poll(() =>
      viewer.evaluate(() => {
        const active = document.querySelector("#sidebar .toc-active");
        const sidebar = document.querySelector("#sidebar")?.getBoundingClientRect();
        const box = active?.getBoundingClientRect();
        const inSight = box && sidebar && box.top >= sidebar.top && box.bottom <= sidebar.bottom;
        return inSight ? active?.textContent : "";
      }),
    )
    .toMatch(/^Section 19\d$/);
});

test("a pane shows no other document under the name of one still going in", async ({
  desktop,
  open,
}) => {
  const items = Array.from({ length: 50_000 }, (_, index) => `- Item ${index}\n`).join("");
  const viewer = await open({ "a.md": "Short", "long.md": `# Start\n\n${items}` });
  const long = desktop.path("long.md");
  const show = (path: string) =>
    viewer.evaluate(
      (detail) => {
        window.dispatchEvent(new CustomEvent("cli://open-path", { detail }));
      },
      { kind: "file", path },
    );
  await show(long);
  await viewer.waitFor("#start");
  await show(desktop.path("a.md"));
  await expect.poll(() => viewer.text("article")).toBe("Short");
  // The reader left it far down, where it takes a while to reach.
  await viewer.call("save_scroll", { path: long, scroll: 1_000_000 });
  await viewer.evaluate(() => {
    const seen = new Set<string>();
    Object.assign(window, { seen });
    const look = () => {
      const tab = document.querySelector(".document-tab-active .document-tab-label")?.textContent;
      const shown = [...document.querySelectorAll("#content > article")].some(
        (article) => article.textContent?.trim() === "Short" && article.checkVisibility(),
      );
      seen.add(`${tab}: ${shown ? "Short" : "other"}`);
      requestAnimationFrame(look);
    };
    look();
  });
  await show(long);
  await expect.poll(() => viewer.scrollTop(), { timeout: 60_000 }).toBeGreaterThan(100_000);
  const seen = await viewer.evaluate(() => [...(window as unknown as { seen: Set<string> }).seen]);
  expect(seen).toContain("long.md: other");
  expect(seen).not.toContain("long.md: Short");
});

test("the block at the top of the pane stays there through text size, line numbers and focus mode", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "a.md": sections(600) });
  await viewer.waitFor("#section-590");
  await viewer.scrollIntoView("#section-590", { block: "start" });
  await viewer.frames();
  const offset = () =>
    viewer.evaluate(() => {
      const pane = document.querySelector("#content") as HTMLElement;
      const heading = document.querySelector("#section-590") as HTMLElement;
      return Math.round(heading.getBoundingClientRect().top - pane.getBoundingClientRect().top);
    });
  const before = await offset();
  // Each change moves the heading by thousands of pixels in a pane that keeps its offset.
  for (const [on, off] of [
    ["ctrl+equal", "ctrl+0"],
    ["ctrl+shift+l", "ctrl+shift+l"],
    ["ctrl+d", "ctrl+d"],
  ] as const) {
    for (const keys of [on, off]) {
      await desktop.press(keys);
      await viewer.frames();
      expect(Math.abs((await offset()) - before), keys).toBeLessThanOrEqual(1);
    }
  }
});

/** Whether the block that holds the element is dormant, and whether the element shows. */
const sleepOf = (viewer: Viewer, selector: string) =>
  viewer.on(selector, (element) => ({
    isDormant: element.closest(".od-block")?.classList.contains("od-dormant") ?? false,
    isShown: element.checkVisibility(),
  }));

test("a long document's far blocks sleep, and wake where they stood as the pane comes to them", async ({
  open,
}) => {
  const viewer = await open({ "a.md": sections(600) });
  await viewer.waitFor("#section-599");
  await viewer.frames();
  expect(await sleepOf(viewer, "#section-590")).toEqual({ isDormant: true, isShown: false });
  expect(await sleepOf(viewer, "#section-0")).toEqual({ isDormant: false, isShown: true });
  const place = () =>
    viewer.evaluate(() => {
      const block = document.querySelector("#section-590")?.closest(".od-block") as HTMLElement;
      const article = document.querySelector("article") as HTMLElement;
      return { top: block.offsetTop, end: article.offsetHeight };
    });
  await viewer.on("#section-590", (heading) =>
    heading.closest(".od-block")?.scrollIntoView({ block: "start" }),
  );
  await expect
    .poll(() => sleepOf(viewer, "#section-590"))
    .toEqual({
      isDormant: false,
      isShown: true,
    });
  await viewer.frames();
  const [seen, offset, box] = [
    await place(),
    await viewer.scrollTop(),
    await viewer.box("#section-590"),
  ];
  expect(await viewer.text("#section-590")).toMatch(/^Section 590/);
  // Gone far again, it sleeps with the height that it had; the scroll bar doesn't change.
  await viewer.scrollTo(0);
  await expect
    .poll(() => sleepOf(viewer, "#section-590"))
    .toEqual({
      isDormant: true,
      isShown: false,
    });
  expect(await place()).toEqual(seen);
  await viewer.scrollTo(offset);
  await expect.poll(() => viewer.text("#section-590")).toMatch(/^Section 590/);
  expect(await place()).toEqual(seen);
  expect((await viewer.box("#section-590")).top).toBe(box.top);
});

test("find, the outline and ] reach a heading in a dormant block and bring it to the top", async ({
  desktop,
  open,
}) => {
  const long = `# Start\n\n${sections(400)}## Far\n\nThe needle.\n\n${sections(100)}`;
  const viewer = await open({ "a.md": long });
  await viewer.waitFor("#section-399");
  await viewer.waitFor("#sidebar .toc");
  const farAtTop = () =>
    viewer.evaluate(() => {
      const far = document.querySelector("#far")?.getBoundingClientRect().top ?? 0;
      const pane = document.querySelector("#content")?.getBoundingClientRect().top ?? 0;
      return Math.abs(far - pane - 48) < 4;
    });
  const uses: [string, () => Promise<unknown>][] = [
    [
      "find",
      async () => {
        await desktop.press("ctrl+f");
        await viewer.waitFor("#find-input:focus");
        await desktop.type("needle");
        await expect.poll(() => viewer.text("#find-count")).toBe("1 of 1");
        await expect.poll(() => currentMatchInSight(viewer)).toBe(true);
        await desktop.press("Escape");
      },
    ],
    [
      "]",
      async () => {
        // From the last section before it.
        await viewer.scrollIntoView("#section-399", { block: "start" });
        await viewer.frames();
        await desktop.press("bracketright");
        await expect.poll(farAtTop).toBe(true);
      },
    ],
    [
      "the outline",
      async () => {
        await viewer.on('#sidebar a[href="#far"]', (link) => (link as HTMLElement).click());
        await expect.poll(farAtTop).toBe(true);
      },
    ],
  ];
  for (const [name, use] of uses) {
    await viewer.scrollTo(0);
    await expect.poll(() => sleepOf(viewer, "#far")).toEqual({ isDormant: true, isShown: false });
    await use();
    expect(await viewer.text("#far"), name).toMatch(/^Far/);
  }
});

test("a selection of all of a long document copies all of it, dormant blocks too", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "a.md": sections(300) });
  await viewer.waitFor("#section-299");
  await viewer.frames();
  expect((await sleepOf(viewer, "#section-299")).isDormant).toBe(true);
  await viewer.click("article p");
  await desktop.press("ctrl+a");
  await desktop.press("ctrl+c");
  await expect.poll(async () => (await desktop.clipboard()).includes("Section 299")).toBe(true);
  const copied = await desktop.clipboard();
  expect(copied.match(/^Section \d+/gm)).toEqual(
    Array.from({ length: 300 }, (_, i) => `Section ${i}`),
  );
  expect(copied.match(/^Paragraph 14\.$/gm)).toHaveLength(300);
});
