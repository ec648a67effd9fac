import { readFileSync } from "node:fs";
import { describe, expect, test } from "vitest";
import { generateDocument } from "../../bench/documents";
import { assignHeadingIds } from "../src/render/markdown/headings";
import {
  createParser,
  parseMarkdown,
  renderTokenPieces,
  renderTokens,
} from "../src/render/markdown/pipeline";

const TOUR = readFileSync(new URL("../../e2e/fixtures/tour.md", import.meta.url), "utf8");

// The plugins' own rules, against which the page's faster ones must give the same HTML.
const reference = createParser({ linear: false });

async function referenceHtml(text: string): Promise<string> {
  const tokens = reference.parse(text, {});
  assignHeadingIds(tokens);
  return reference.renderer.render(tokens, reference.options, {});
}

async function pageHtml(text: string): Promise<string> {
  return renderTokens(parseMarkdown(text));
}

const DOCUMENTS: [string, string][] = [
  ["the tour", TOUR],
  ["generated prose and code", generateDocument(60_000)],
  [
    "footnotes used twice and never",
    "A[^a] b[^a] c[^b]\n\n[^a]: One.\n[^b]: Two\n\n    More.\n[^c]: Unused.\n",
  ],
  ["inline footnotes", "A^[inline *one*] and^[two] and [^x].\n\n[^x]: Ref."],
  ["footnotes in lists and quotes", "- a[^1]\n  > b[^2]\n\n[^1]: > quoted\n[^2]: - listed\n"],
  ["a footnote that holds a footnote", "A[^a]\n\n[^a]: Outer[^b]\n    [^b]: Inner\n\n    Tail\n"],
  ["a reference without a definition", "A[^missing] and [^x]\n\n[^x]:\n"],
  [
    "footnotes with code and math",
    "A[^1]\n\n[^1]: `code` and $x^2$\n\n    ```js\n    let a = 1;\n    ```\n",
  ],
  ["a callout with a footnote", "> [!note] Title[^1]\n> Body[^1]\n\n[^1]: Note.\n"],
  [
    "many footnotes",
    Array.from({ length: 300 }, (_, i) => `N${i}[^n${i}]\n\n[^n${i}]: F ${i}.\n\n`).join(""),
  ],
];

const lines = (count: number, line: (index: number) => string) =>
  Array.from({ length: count }, (_, index) => line(index)).join("");

/** Long enough to be sent in pieces, down to the containers inside containers. */
const LONG_DOCUMENTS: [string, string][] = [
  ["a long list", lines(3000, (i) => `- item ${i}\n`)],
  ["a long loose list of quotes", lines(1500, (i) => `1. > quote ${i}\n\n`)],
  ["a long numbered task list from 7", lines(600, (i) => `${i + 7}. [ ] step ${i}\n`)],
  ["a long task list", lines(600, (i) => `- [x] done ${i}\n`)],
  ["a long table", `| a | b |\n|-|:-:|\n${lines(3000, (i) => `| ${i} | **b** |\n`)}`],
  ["a table of a few slices", `| a | b |\n|-|-|\n${lines(600, (i) => `| ${i} | \`c\` |\n`)}`],
  ["a long table in a quote", lines(600, (i) => `> | ${i} |\n${i ? "" : "> |-|\n"}`)],
  [
    "many footnotes",
    lines(1200, (i) => `N${i}[^n${i}]\n\n[^n${i}]: F ${i}.\n\n    More ${i}.\n\n`),
  ],
  ["a long callout", `> [!tip] Title\n${lines(2000, (i) => `> Line ${i}\n>\n`)}`],
  ["a list in a quote", lines(2000, (i) => `> - item $x_${i}$\n`)],
  [
    "a long code block",
    `\`\`\`cpp\n${lines(5000, (i) => `int a${i} = "s"; /* c\n ${i} */\n`)}\`\`\`\n`,
  ],
  ["a long plain code block", `\`\`\`\n${lines(20_000, (i) => `<line ${i}>\n`)}\`\`\`\n`],
  ["prose", generateDocument(300_000)],
];

/** Long code comes in the page's wrapper, each slice in a block: without them, it is the whole. */
const unwrapped = (html: string) =>
  html
    .replace(/^<span class="code-slice"><span>([\s\S]*)<\/span><\/span>$/, "$1")
    .replace(/^<div class="code-block-wrap">/, "")
    .replace(/^(<\/code><\/pre>\n)<\/div>\n$/, "$1");

/** A long table's slices, each a table of its rows, put back together as the one table. */
const joinedSlices = (html: string) =>
  html
    .replace(
      /<\/tbody>\n<\/table>\n<\/div>\n<div class="od-table-slice"[^>]*><table>\n<colgroup>.*?<\/colgroup>\n<tbody>\n/g,
      "",
    )
    .replace(
      /(<div class="od-table-frame">\n)<div class="od-table-slice"[^>]*>(<table>\n)<colgroup>.*?<\/colgroup>\n/g,
      "$1$2",
    )
    .replace(/(<\/tbody>\n<\/table>\n)<\/div>\n(<\/div>\n)/g, "$1$2");

/** A long list's slices, each a list of its items, put back together as the one list. */
const joinedLists = (html: string) =>
  html
    .replace(
      /<\/(ul|ol)>\n<\1(?: start="\d+")? class="(?:[^"]*? )?od-list-cont(?: od-list-more)?">\n/g,
      "",
    )
    .replace(/ class="od-list-more"/g, "")
    .replace(/ od-list-more"/g, '"');

/** The pieces put back together as text, which must be the HTML of the whole. */
async function joinedPieces(text: string) {
  const closes: string[] = [];
  let html = "";
  let containers = 0;
  let slices = 0;
  for (
    let { pieces } = await renderTokenPieces(parseMarkdown(text)), next = pieces.next();
    !next.done;
    next = pieces.next()
  ) {
    const piece = next.value;
    if (piece.kind === "content") {
      html += unwrapped(piece.html);
      if (piece.html.includes("od-list-more")) slices++;
    } else if (piece.kind === "open") {
      html += unwrapped(piece.open);
      closes.push(unwrapped(piece.close));
      containers++;
    } else html += closes.pop();
  }
  return { html: joinedLists(joinedSlices(html)), containers, slices };
}

test.each([...DOCUMENTS, ...LONG_DOCUMENTS])("the pieces of %s make its HTML", async (_, text) => {
  expect((await joinedPieces(text)).html).toBe(await pageHtml(text));
});

test.each(LONG_DOCUMENTS.slice(0, -1))("%s is sent in pieces", async (_, text) => {
  const { containers, slices } = await joinedPieces(text);
  expect(containers + slices).toBeGreaterThan(0);
});

describe("the page's parser gives the plugins' HTML", () => {
  test.each(DOCUMENTS)("for %s", async (_, text) => {
    const html = await pageHtml(text);
    expect(html).toBe(await referenceHtml(text));
  });
});

test("thousands of footnotes are parsed in linear time", { timeout: 10_000 }, () => {
  const text = Array.from({ length: 20_000 }, (_, i) => `N${i}[^n${i}]\n\n[^n${i}]: F.\n\n`);
  expect(parseMarkdown(text.join("")).filter(({ type }) => type === "footnote_open")).toHaveLength(
    20_000,
  );
});
