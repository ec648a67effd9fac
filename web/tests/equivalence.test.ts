import { readFileSync } from "node:fs";
import { describe, expect, test } from "vitest";
import { generateDocument } from "../../bench/documents";
import { assignHeadingIds } from "../src/render/markdown/headings";
import { createParser, parseMarkdown, renderTokens } from "../src/render/markdown/pipeline";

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
