import { once } from "node:events";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { expect, onTestFinished } from "vitest";
import { fence, png } from "./harness/documents";
import { test } from "./harness/test";
import type { Viewer } from "./harness/viewer";

const TALL = fence("mermaid", "graph TD; A-->B-->C-->D-->E-->F-->G-->H");
const FULLSCREEN = "#mermaid-fullscreen-canvas > svg";

test("a diagram that fails shows its source and leaves nothing in the page", async ({ open }) => {
  const viewer = await open({ "a.md": fence("mermaid", "graph TD; A-->") + TALL });
  await viewer.waitFor(".mermaid-viewport");
  expect(await viewer.texts(".mermaid-error :is(p, code)")).toEqual([
    "Mermaid render failed — showing source",
    "graph TD; A-->",
  ]);
  expect(await viewer.count("svg")).toBe(1);
});

test("a diagram pans, zooms and resets in its place", async ({ open }) => {
  const viewer = await open({ "a.md": fence("mermaid", "graph LR; A-->B") });
  const svg = ".mermaid-viewport > svg";
  await viewer.hover(svg);
  const home = await viewer.box(svg);
  const frame = await viewer.box(".mermaid-viewport");
  expect(home.left - frame.left).toBeCloseTo(frame.right - home.right, -1);

  await viewer.drag(".mermaid-viewport", 40, 10);
  await expect.poll(async () => (await viewer.box(svg)).left).toBeCloseTo(home.left + 40);
  await viewer.click('.mermaid-toolbar [title="Zoom in"]');
  await expect.poll(async () => (await viewer.box(svg)).width).toBeCloseTo(home.width * 1.1);
  await viewer.click('.mermaid-toolbar [title="Reset"]');
  await expect.poll(() => viewer.box(svg)).toEqual(home);
});

test("full screen has wheel zoom, a mini-map, and the diagram as a file", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "plan.draft.md": TALL });
  await viewer.click(".mermaid-viewport .node", 2);
  await expect.poll(() => viewer.isShown("#mermaid-fullscreen-minimap")).toBe(true);
  const home = await viewer.box(FULLSCREEN);

  await desktop.mouse("click", 4);
  await expect.poll(async () => (await viewer.box(FULLSCREEN)).height).toBeGreaterThan(home.height);
  await viewer.drag("#mermaid-fullscreen-minimap", 0, 60);
  await expect.poll(async () => (await viewer.box(FULLSCREEN)).top).toBeLessThan(0);
  await desktop.press("r");
  await expect.poll(() => viewer.box(FULLSCREEN)).toEqual(home);

  await viewer.click("#mermaid-fs-copy-svg");
  await expect.poll(() => viewer.text("#mermaid-fs-copy-svg")).toBe("✓");
  const copied = await desktop.clipboard();
  await viewer.click("#mermaid-fs-save-svg");
  await desktop.answerDialog("Save As", "out.svg");
  await expect.poll(() => viewer.text("#mermaid-fs-save-svg")).toBe("✓");
  expect(desktop.read("out.svg")).toBe(copied);
  expect(await desktop.output("xmllint", "--xpath", "namespace-uri(/*)", "out.svg")).toContain(
    "http://www.w3.org/2000/svg",
  );

  await desktop.press("Escape");
  await expect.poll(() => viewer.isShown("#mermaid-fullscreen")).toBe(false);
  expect([await viewer.count("svg"), await viewer.count(".mermaid-viewport > svg")]).toEqual([
    1, 1,
  ]);

  // Another program's font may be wider than the one the labels were measured in.
  const labels = async (filter: string) =>
    Number(
      await desktop.output(
        "xmllint",
        "--xpath",
        `count(//*[local-name()="foreignObject"]${filter})`,
        "out.svg",
      ),
    );
  expect(await labels("")).toBeGreaterThan(0);
  expect(await labels('[not(contains(@style, "overflow: visible"))]')).toBe(0);
});

test("math in a diagram's labels is drawn inside its nodes", async ({ desktop, open }) => {
  const viewer = await open({
    "a.md": fence("mermaid", 'flowchart LR\n  A["$$x^2$$"] --> B["$$\\frac{a}{b}$$"]'),
  });
  await viewer.waitFor(".mermaid-viewport .node .katex");
  await viewer.frames();
  const boxes = await viewer.evaluate(() =>
    Array.from(document.querySelectorAll(".mermaid-viewport .node"), (node) =>
      (node.querySelector("rect") ?? node).getBoundingClientRect().toJSON(),
    ),
  );
  expect(boxes).toHaveLength(2);
  // Layout puts the formula in its place either way; only the drawing shows where it went.
  await desktop.output("import", "-window", "root", "screen.png");
  for (const { x, y, width, height } of boxes) {
    const [left, top] = await viewer.screenPoint(x + 3, y + 3);
    const darkest = await desktop.output(
      "convert",
      "screen.png",
      "-crop",
      `${Math.round(width - 6)}x${Math.round(height - 6)}+${left}+${top}`,
      // In grey, as ImageMagick 7 takes no channel after minima where 6 did.
      "-colorspace",
      "Gray",
      "-format",
      "%[fx:minima]",
      "info:",
    );
    expect(Number(darkest)).toBeLessThan(0.5);
  }
});

const EVERY_KIND = [
  "sequenceDiagram\n  Alice->>Bob: Hello",
  'treeView-beta\n    "root"\n        "src"',
  'pie\n  "Dogs" : 386\n  "Cats" : 85\n  "Rats" : 15',
  "sankey-beta\nA,B,10\nA,C,5",
  'C4Context\n  Person(a, "A", "One")\n  System(b, "B", "Two")\n  Rel(a, b, "Uses")',
  "mindmap\n  root((Ideas))\n    One",
];

/** The contrast of two colours as the page or `convert` gives them, from 1 to 21. */
function contrast(one: string, other: string): number {
  const channels = (colour: string) =>
    colour.startsWith("#")
      ? (colour.slice(1).match(/../g) ?? []).map((pair) => Number.parseInt(pair, 16))
      : (colour.match(/\d+(\.\d+)?/g) ?? []).map(Number);
  const luminance = (colour: string) => {
    const [r = 0, g = 0, b = 0] = channels(colour).map((channel) => {
      const value = channel / 255;
      return value <= 0.03928 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(one), luminance(other)].sort((a, b) => b - a);
  return (Number(light) + 0.05) / (Number(dark) + 0.05);
}

test("diagrams of every kind follow the theme, legibly, and only they are drawn again", async ({
  desktop,
  open,
}) => {
  const viewer = await open({
    "a.md": `# Kinds\n\nWords.\n\n${EVERY_KIND.map((source) => fence("mermaid", source)).join("")}`,
  });
  await expect.poll(() => viewer.count(".mermaid-toolbar")).toBe(EVERY_KIND.length);
  await viewer.click('.mermaid-toolbar [title="Zoom in"]');
  const zoomed = await viewer.style(".mermaid-viewport > svg", "transform");
  const kept = await viewer.evaluate(() => {
    const lasting = document.querySelectorAll("article, article *:not(svg, svg *)");
    for (const element of lasting) element.setAttribute("data-kept", "");
    return lasting.length;
  });

  for (const theme of ["dark", "sepia", "black", "light"]) {
    await viewer.evaluate(() => {
      for (const svg of document.querySelectorAll(".mermaid-block svg"))
        svg.setAttribute("data-old", "");
    });
    await desktop.press("alt+t");
    await viewer.waitFor(`[data-theme=${theme}]`);
    await expect
      .poll(() => viewer.count(".mermaid-viewport > svg:not([data-old])"))
      .toBe(EVERY_KIND.length);
    expect(await viewer.count("[data-kept]")).toBe(kept);
    expect(await viewer.style(".mermaid-viewport > svg", "transform")).toBe(zoomed);

    const seen = await viewer.evaluate(() => {
      const styles = (selector: string) =>
        [...document.querySelectorAll(selector)].map((element) => getComputedStyle(element));
      const centre = (element: Element) => {
        const { x, y, width, height } = element.getBoundingClientRect();
        return [x + width / 2, y + height / 2] as const;
      };
      const sankey = document.querySelector("[aria-roledescription=sankey]");
      sankey?.scrollIntoView({ block: "center" });
      return {
        page: getComputedStyle(document.body).backgroundColor,
        inks: [
          ...styles(".messageText, .treeView-node-label").map(({ fill }) => fill),
          ...styles(".messageLine0, [aria-roledescription=c4] line").map(({ stroke }) => stroke),
          ...styles("[aria-roledescription=c4] text:not([fill='#FFFFFF'])").map(({ fill }) => fill),
        ],
        slices: styles(".pieCircle").map(({ fill, stroke }) => [fill, stroke]),
        centreLabel: [".section-root circle", ".section-root span"].map(
          (selector, index) => styles(selector).map(({ fill, color }) => [fill, color][index])[0],
        ),
        flows: [...(sankey?.querySelectorAll(".link") ?? [])].map(centre),
      };
    });
    expect(seen.inks.length).toBeGreaterThan(5);
    for (const ink of seen.inks) expect.soft(contrast(ink, seen.page), ink).toBeGreaterThan(4.5);
    expect(seen.slices).toHaveLength(3);
    // A slice stands out by its colour, or by its outline.
    for (const [fill = "", stroke = ""] of seen.slices) {
      expect
        .soft(Math.max(contrast(fill, seen.page), contrast(stroke, seen.page)))
        .toBeGreaterThan(2);
    }
    const [centre = "", label = ""] = seen.centreLabel;
    expect.soft(contrast(centre, label), `${label} on ${centre}`).toBeGreaterThan(4.5);

    // How a flow blends with the page shows only on the screen.
    expect(seen.flows).toHaveLength(2);
    const shot = desktop.path(`${theme}.png`);
    await viewer.frames();
    await desktop.screenshot(shot);
    for (const [x, y] of seen.flows) {
      const [left, top] = await viewer.screenPoint(x, y);
      const pixel = await desktop.output("convert", shot, "-crop", `1x1+${left}+${top}`, "txt:-");
      const colour = pixel.match(/#[0-9A-F]{6}/i)?.[0] ?? "";
      expect.soft(contrast(colour, seen.page), colour).toBeGreaterThan(1.5);
    }
  }
});

/** Each diagram's styles, in which only its id differs from those of another in the same look. */
function diagramStyles(viewer: Viewer): Promise<string[]> {
  return viewer.evaluate(() =>
    Array.from(document.querySelectorAll(".mermaid-block svg"), (svg) =>
      (svg.querySelector("style")?.textContent ?? "").replaceAll(svg.id, "#"),
    ),
  );
}

test("diagrams far below the window are drawn too, and in the look of the moment", async ({
  desktop,
  open,
}) => {
  const count = 16;
  const viewer = await open({ "a.md": TALL.repeat(count) });
  await expect.poll(() => viewer.count(".mermaid-toolbar")).toBe(count);
  const lastTop = await viewer.on(".mermaid-block:last-child", (block) => {
    return block.getBoundingClientRect().top / innerHeight;
  });
  expect(lastTop).toBeGreaterThan(3);
  // Each diagram keeps its own styles.
  const looks = () => diagramStyles(viewer);
  const [first = "", ...others] = await looks();
  expect(first).toContain("#");
  expect(others).toEqual(Array(count - 1).fill(first));

  // Each change of theme comes while the one before is still being drawn: dark, then sepia,
  // which draws as light does, then black.
  for (let press = 0; press < 3; press++) await desktop.press("alt+t");
  await viewer.waitFor("[data-theme=black]");
  const redrawn = async () => (await looks()).filter((look) => look !== first);
  await expect.poll(async () => (await redrawn()).length).toBe(count);
  expect(new Set(await redrawn()).size).toBe(1);
  expect(await viewer.count(".mermaid-viewport > svg")).toBe(count);
});

test("a diagram's own settings are its alone", async ({ open }) => {
  const plain = fence("mermaid", "graph LR; A-->B");
  const forest = fence("mermaid", '%%{init: {"theme": "forest"}}%%\ngraph LR; A-->B');
  const viewer = await open({ "a.md": plain + forest + plain });
  await expect.poll(() => viewer.count(".mermaid-viewport > svg")).toBe(3);
  const [before, own, after] = await diagramStyles(viewer);
  expect(own).not.toBe(before);
  expect(after).toBe(before);
});

/** Each asks for the address that `at` gives it while the diagram is drawn, in its own way. */
const LOADING_DIAGRAMS: [string, (at: string) => string][] = [
  [
    "a style in the settings",
    (at) => `%%{init: {"themeCSS": ".node { background-image: url(${at}) }"}}%%\ngraph TD; A-->B`,
  ],
  [
    "a style in the front matter",
    (at) =>
      `---\nconfig:\n  themeCSS: ".label { background-image: url(${at}) }"\n---\ngraph TD; A-->B`,
  ],
  [
    "a class style",
    (at) => `stateDiagram-v2\nclassDef c background-image:url(${at})\nA --> B\nclass A c`,
  ],
  ["a block style", (at) => `block-beta\nA\nstyle A background-image:url(${at})`],
  ["an image in a label", (at) => `graph TD; A["<img src='${at}'>"]`],
  [
    "a set of images in a label",
    (at) => `graph TD; A["<picture><source srcset='${at}'><img></picture>"]`,
  ],
  ["a poster in a label", (at) => `graph TD; A["<video poster='${at}'></video>"]`],
  ["an image button in a label", (at) => `graph TD; A["<input type=image src='${at}'>"]`],
  [
    "a drawn image in a label",
    (at) => `graph TD; A["<svg><image href='${at}' width=9 height=9/></svg>"]`,
  ],
  [
    "a filter image in a label",
    (at) =>
      `graph TD; A["<svg><filter id=f><feImage href='${at}'/></filter><rect filter='url(#f)' width=9 height=9/></svg>"]`,
  ],
  ["an image in a Markdown label", (at) => `graph TD; A["\`<img src='${at}'>\`"]`],
  ["a label style", (at) => `graph TD; A["<b style='background-image: url(${at})'>b</b>"]`],
  [
    "a label style in entities",
    (at) => `graph TD; A["<b style='background-image: u#114;l#40;${at}#41;'>b</b>"]`,
  ],
  ["an image shape", (at) => `flowchart TD\nA@{ img: "${at}", h: 40, w: 40, constraint: "on" }`],
  ["an image shape over lines", (at) => `flowchart TD\nA@{\n  img: '${at}'\n}`],
  [
    "a participant icon",
    (at) => `sequenceDiagram\nparticipant A\nproperties A: {"icon": "${at}"}\nA->>A: hi`,
  ],
];

test("nothing in a diagram loads, while it is drawn or after, and every one is drawn", async ({
  open,
}) => {
  const asked: string[] = [];
  const server = createServer((request, response) => {
    asked.push(decodeURIComponent(request.url ?? ""));
    response.end(png(4, 4));
  });
  onTestFinished(() => void server.close());
  await once(server.listen(0, "127.0.0.1"), "listening");
  const origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  const at = (name: string) => `${origin}/${encodeURIComponent(name)}`;
  const diagrams = LOADING_DIAGRAMS.map(([name, source]) => fence("mermaid", source(at(name))));
  // An image from the document's folder is shown in a diagram, as in the document.
  const own = fence("mermaid", `graph TD; A["<img src='own.png'>"]`);
  const viewer = await open({
    "a.md": `${diagrams.join("")}${own}![page](${at("the page image")})\n`,
    "own.png": png(7, 7),
  });

  await expect
    .poll(() => viewer.count(".mermaid-viewport > svg"))
    .toBe(LOADING_DIAGRAMS.length + 1);
  expect(await viewer.count(".mermaid-error")).toBe(0);
  const shown = () =>
    viewer.evaluate(() =>
      Array.from(
        document.querySelectorAll<HTMLImageElement>(".mermaid-block img"),
        (image) => image.naturalWidth,
      ),
    );
  await expect.poll(async () => (await shown()).filter(Boolean)).toEqual([7]);
  await viewer.frames();
  // Asked for last, so that whatever was asked for before it has come in.
  await viewer.evaluate(
    (address) => fetch(address, { mode: "no-cors" }).then(() => {}),
    at("last"),
  );
  await expect.poll(() => asked.includes("/last")).toBe(true);
  expect(new Set(asked)).toEqual(new Set(["/the page image", "/last"]));
});

const C4_BOUNDARY = `C4Context
  Boundary(g, "Group") {
    Person(a, "A", "One")
    System(b, "B", "Two")
  }
  Rel(a, b, "Uses")`;

/** The colour of a point of the screen, as `convert` gives it. */
async function screenColour(viewer: Viewer, shot: string, x: number, y: number): Promise<string> {
  const [left, top] = await viewer.screenPoint(x, y);
  const pixel = await viewer.desktop.output(
    "convert",
    shot,
    "-crop",
    `1x1+${left}+${top}`,
    "txt:-",
  );
  return pixel.match(/#[0-9A-F]{6}/i)?.[0] ?? "";
}

test("a diagram in full screen stands alone, on the page it was drawn for", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "a.md": fence("mermaid", C4_BOUNDARY) });
  const inline = ".mermaid-viewport > svg";
  const drawing = () => viewer.on(inline, (svg) => svg.outerHTML);
  for (const theme of ["light", "dark"]) {
    if (theme === "dark") await desktop.press("alt+t");
    await viewer.waitFor(`[data-theme=${theme}] ${inline}`);
    const before = await drawing();
    await viewer.click('.mermaid-toolbar [title="Fullscreen"]');
    await viewer.waitFor(FULLSCREEN);
    await viewer.frames();

    const sharing = await viewer.on(FULLSCREEN, (svg) =>
      [svg, ...svg.querySelectorAll("[id]")]
        .map(({ id }) => document.querySelectorAll(`[id="${CSS.escape(id)}"]`).length)
        .filter((count) => count !== 1),
    );
    expect(sharing).toEqual([]);

    const { corner, inks } = await viewer.on(FULLSCREEN, (svg) => {
      const { x, y } = svg.getBoundingClientRect();
      const labels = svg.querySelectorAll("text:not([fill='#FFFFFF'])");
      return {
        corner: [x + 2, y + 2] as const,
        inks: [
          ...[...labels].map((text) => getComputedStyle(text).fill),
          ...[...svg.querySelectorAll("line")].map((line) => getComputedStyle(line).stroke),
        ],
      };
    });
    const shot = desktop.path(`${theme}.png`);
    await desktop.screenshot(shot);
    const ground = await screenColour(viewer, shot, ...corner);
    expect(inks.length).toBeGreaterThan(2);
    for (const ink of inks)
      expect.soft(contrast(ink, ground), `${ink} on ${ground}`).toBeGreaterThan(4.5);

    await desktop.press("Escape");
    await expect.poll(() => viewer.isShown("#mermaid-fullscreen")).toBe(false);
    expect(await viewer.count("svg")).toBe(1);
    expect(await drawing()).toBe(before);
  }
});

test("a diagram saved as a file keeps the page it was drawn for", async ({ desktop, open }) => {
  const viewer = await open({ "a.md": fence("mermaid", "graph LR; Gauge-->Logger") });
  for (const [presses, theme, ground] of [
    [1, "dark", "#0D1117"],
    [2, "black", "#000000"],
  ] as const) {
    for (let press = 0; press < presses; press++) await desktop.press("alt+t");
    await viewer.waitFor(`[data-theme=${theme}] .mermaid-viewport > svg`);
    await viewer.click(".mermaid-viewport .node", 2);
    await viewer.click("#mermaid-fs-save-svg");
    await desktop.answerDialog("Save As", `${theme}.svg`);
    await expect.poll(() => viewer.text("#mermaid-fs-save-svg")).toBe("✓");
    await desktop.press("Escape");

    // As another program shows it: on a white page of its own.
    await desktop.output("rsvg-convert", "-b", "white", "-o", `${theme}.png`, `${theme}.svg`);
    const colour = (x: string, y: string) =>
      desktop.output("convert", `${theme}.png`, "-crop", `1x1+${x}+${y}`, "txt:-");
    expect(await colour("1", "1")).toContain(ground);
    const lightest = await desktop.output(
      "convert",
      `${theme}.png`,
      "-colorspace",
      "Gray",
      "-format",
      "%[fx:maxima]",
      "info:",
    );
    expect(Number(lightest)).toBeGreaterThan(0.7);
  }
});

test("a change of theme ends the redraw it replaces, and the diagrams end in the last one", async ({
  desktop,
  open,
}) => {
  const count = 12;
  const viewer = await open({ "a.md": TALL.repeat(count) });
  await expect.poll(() => viewer.count(".mermaid-toolbar")).toBe(count);
  const marks = (name: string) =>
    viewer.evaluate((mark) => performance.getEntriesByName(mark).length, name);
  await desktop.press("alt+t");
  await viewer.waitFor("[data-theme=dark]");
  const started = await marks("diagrams-redraw");
  await expect.poll(() => marks("diagrams-redraw-ended")).toBe(started);
  const [dark] = await diagramStyles(viewer);

  // Each comes long before the redraw before it could end, and the last is dark again.
  const changes = 40;
  await desktop.press(...Array<string>(changes).fill("alt+t"));
  await expect.poll(() => marks("diagrams-redraw")).toBe(started + changes);
  await viewer.waitFor("[data-theme=dark]");
  await expect.poll(() => diagramStyles(viewer)).toEqual(Array(count).fill(dark));
  // Whatever is still under way holds the drawings it has made out of view. The last redraw ends
  // a moment after its last diagram is shown; a redraw left to run would take seconds more.
  await expect
    .poll(() => marks("diagrams-redraw-ended"), { timeout: 2000 })
    .toBe(started + changes);
  expect(await viewer.count(".mermaid-viewport > svg")).toBe(count);
});
