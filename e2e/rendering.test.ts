import { expect } from "vitest";
import { generateDocument } from "../bench/documents";
import { fence, png, TOUR } from "./harness/documents";
import { test } from "./harness/test";
import type { Viewer } from "./harness/viewer";

const lines = (count: number, line: (index: number) => string) =>
  Array.from({ length: count }, (_, index) => line(index)).join("");

const CODE = lines(
  3000,
  (i) => `for (int i = ${i}; i < n; i++) { total += "a\\"b" /* ${i} */; }\n`,
);

/**
 * Documents of every kind, short and long, and a digest of the article that the viewer showed
 * for each before it built long documents a piece at a time. Their HTML must not change.
 */
export const RENDERED: [string, string, string][] = [
  ["the tour", TOUR, "1c4ca1e0ebe94961cb9e2c730b54dc240e2424cf70a2fde17a9141e14630377e"],
  [
    "a megabyte of prose and code",
    generateDocument(1_000_000),
    "aa42150fd95f8134128370c7e6f733890763b2b68877c5cc7ca64d6d169d640f",
  ],
  [
    "a long list",
    lines(3000, (i) => `- item ${i} [x](#n)\n`),
    "37b7c7663807a3d3034a38e116196349d9e014650f12d403d3bfacde218080c1",
  ],
  [
    "a long table",
    `| a | b |\n|-|:-:|\n${lines(5000, (i) => `| ${i} | **b** \`c\` |\n`)}`,
    "a6de03be9aa6b2d7c231718ad1935b623cda1dac0fee9b656c45326373f5e13c",
  ],
  [
    "many footnotes",
    lines(2000, (i) => `N${i}[^n${i}]\n\n[^n${i}]: F ${i}.\n\n    More ${i}.\n\n`),
    "0a295cdda559739e64f4b883fb105ad32e94a5025e694b03488c7f56e614db4b",
  ],
  [
    "many formulas",
    lines(200, (i) => `${"Sum $x_{i}^2$ and ".repeat(5)} $$y_${i}$$\n\n`),
    "2dcf69f429de88a3b77b2a6682d990d01a4bff0bf57637cf77d1fec313159f4a",
  ],
  [
    "a long code block",
    fence("cpp", CODE),
    "d9dacfccf5a976b65544d567d9302be59dc3b8d3acf73dd2ea41d56feaab50dd",
  ],
  [
    "a long callout",
    `> [!tip]- Title\n${lines(2000, (i) => `> Line ${i} *e*\n>\n`)}`,
    "4fcd0449861321d50f1a3b31de6b7d836d71e201b7ec0da0b03c3b9cec8ad64b",
  ],
  [
    "nested lists",
    lines(3000, (i) => `${"  ".repeat(i % 5)}- level ${i % 5}\n`),
    "56cc058b9287bbca1275d891ba84a9fb5494216a22445da5a8cb1152db81c5d7",
  ],
  [
    "a paragraph of 300 KB",
    lines(40_000, (i) => `word${i} `),
    "865cb92a5fcf665a3acb7f5fa4f050954404990d27df7c3e1a191407ea306e61",
  ],
  [
    "a line of 500 KB",
    "w".repeat(500_000),
    "ec53a3e71b8e0a79edb5f4338bbd5c93be27e13062b6860e04e8e45c64971934",
  ],
  [
    "a line of code of 400 KB",
    fence("json", `[${lines(20_000, (i) => `{"k":${i},"v":"s${i}"},`)}0]`),
    "04f33fc24cf69c1c3a785aa3446698b583c6ed488d5dec5d268c9f0e6c6f98c6",
  ],
  [
    "a list item of 200 KB",
    `- ${lines(25_000, (i) => `w${i} `)}\n- b\n`,
    "9e0f0a97b82637833aa05d44b30769832017c4622e1176f12221dae56d029146",
  ],
  [
    "a paragraph of 40,000 inline parts",
    `${lines(4000, (i) => `\`p/${i}.md\` https://example.com/${i} *e${i}* and\n`)}\nAfter.\n`,
    "7bbca5374349d106d0a2be2a3bcfc9ee726d6b82f75b9971d99221f7f6f29e96",
  ],
  [
    "long words",
    `${"w".repeat(9000)} ${"x".repeat(1999)}a\u0301\u0301${"y".repeat(3000)} 😀${"z".repeat(4000)}\n`,
    "831739fe084568ae07438c2bbcbcbf53ea909e21cf223ff0f0fd8c84f1e283e0",
  ],
];

/**
 * A digest of the article, with what differs from one run to the next taken out, and the blocks
 * that lay it out out of sight, with the heights that they have there, left out too.
 */
export async function articleDigest(viewer: Viewer): Promise<string> {
  return await viewer.on("#content article", async (article) => {
    const copy = article.cloneNode(true) as HTMLElement;
    for (const block of copy.querySelectorAll(":scope > .od-block"))
      block.replaceWith(...block.childNodes);
    for (const slice of copy.querySelectorAll(".code-slice")) slice.removeAttribute("style");
    // A long table's slices, each a table of some of its rows, are the one table that they show.
    for (const frame of copy.querySelectorAll(".od-table-frame:has(> .od-table-slice)")) {
      const [first, ...rest] = frame.querySelectorAll(":scope > .od-table-slice > table");
      const rows = first?.querySelector("tbody");
      for (const more of rest)
        rows?.append(...[...(more.querySelector("tbody")?.childNodes ?? [])].slice(1));
      const columns = first?.querySelector("colgroup");
      columns?.nextSibling?.remove();
      columns?.remove();
      if (first) frame.replaceChildren("\n", first, "\n");
    }
    // A long list's slices, each a list of some of its items, are the one list that they show.
    for (const list of copy.querySelectorAll(":scope > .od-list-cont")) {
      const before = list.previousElementSibling;
      before?.append(...[...list.childNodes].slice(1));
      list.previousSibling?.remove();
      list.remove();
    }
    for (const list of copy.querySelectorAll(":scope > .od-list-more")) {
      list.classList.remove("od-list-more");
      if (!list.classList.length) list.removeAttribute("class");
    }
    for (const block of copy.querySelectorAll<HTMLElement>(".mermaid-block")) {
      const source = block.dataset.source ?? "";
      block.replaceWith(
        Object.assign(document.createElement("div"), { className: "mermaid-block", title: source }),
      );
    }
    for (const image of copy.querySelectorAll("img")) {
      image.setAttribute(
        "src",
        decodeURIComponent(image.getAttribute("src") ?? "").replace(/.*\//, ""),
      );
    }
    const bytes = new TextEncoder().encode(copy.innerHTML);
    const digest = await crypto.subtle.digest("SHA-256", bytes);
    return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, "0")).join(
      "",
    );
  });
}

test("every kind of document is shown as it always was", async ({ desktop, open }) => {
  const viewer = await open({ "blank.md": "", "pics/a b.png": png(30, 8) });
  for (const [index, [name, text, digest]] of RENDERED.entries()) {
    desktop.write({ [`${index}.md`]: text });
    await viewer.show(desktop.path(`${index}.md`));
    expect(await articleDigest(viewer), name).toBe(digest);
  }
});

const deepList = (marker: string, indent: string) =>
  lines(40, (level) => `${indent.repeat(level)}${marker} level ${level} of a deep list\n`);

test("the pane never scrolls sideways: deep lists keep to the column, wide code and tables to their boxes", async ({
  desktop,
  open,
}) => {
  const wide = "x".repeat(200);
  const cases = {
    "a deep list": deepList("-", "  "),
    "a deep ordered list": deepList("1.", "   "),
    "wide code and a wide table": `\`\`\`\n${wide}\n\`\`\`\n\n| a |\n| - |\n| ${wide} |\n`,
  };
  const viewer = await open({ "blank.md": "" });
  for (const [name, text] of Object.entries(cases)) {
    desktop.write({ [`${name}.md`]: text });
    await viewer.show(desktop.path(`${name}.md`));
    await viewer.frames();
    const pane = await viewer.on("#content", ({ scrollWidth, clientWidth }) => ({
      scrollWidth,
      clientWidth,
    }));
    expect(pane.scrollWidth, name).toBe(pane.clientWidth);
  }
});

test("what follows code or a table wider than the page stands as far below it as after a narrow one", async ({
  open,
}) => {
  const wide = "x".repeat(200);
  const viewer = await open({
    "a.md": [
      "```js\nconst a = 1;\n```",
      `\`\`\`js\nconst ${wide} = 1;\n\`\`\``,
      "| a |\n| - |\n| b |",
      `| a |\n| - |\n| \`${wide}\` |`,
      "> a quote",
      "> | a |\n> | - |\n> | b |",
      "The end.",
    ].join("\n\n"),
  });
  await viewer.frames();
  const boxes = await viewer.evaluate(() =>
    Array.from(
      document.querySelectorAll(
        "article > .od-block > .code-block-wrap > pre, article > .od-block > .od-table-frame",
      ),
      (box) => {
        const next = (box.closest(".code-block-wrap") ?? box).nextElementSibling as Element;
        const distance = next.getBoundingClientRect().top - box.getBoundingClientRect().bottom;
        return { distance: Math.round(distance), scrolls: box.scrollWidth > box.clientWidth };
      },
    ),
  );
  const [narrowCode, wideCode, narrowTable, wideTable] = boxes;
  expect(boxes.map(({ scrolls }) => scrolls)).toEqual([false, true, false, true]);
  expect(wideCode?.distance).toBe(narrowCode?.distance);
  expect(wideTable?.distance).toBe(narrowTable?.distance);
  // A quote ends as far below a table as below a paragraph.
  const ends = await viewer.evaluate(() =>
    Array.from(document.querySelectorAll("article > .od-block > blockquote"), (quote) => {
      const last = quote.lastElementChild?.querySelector("table") ?? quote.lastElementChild;
      return quote.getBoundingClientRect().bottom - (last?.getBoundingClientRect().bottom ?? 0);
    }),
  );
  expect(ends[1]).toBe(ends[0]);
});
