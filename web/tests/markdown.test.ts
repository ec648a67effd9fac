import { createRequire } from "node:module";
import type { HLJSApi } from "highlight.js";
import { describe, expect, test } from "vitest";
import { isKeptAsGiven } from "../src/render/kept-attributes";
import { highlightSlices, loadLanguage } from "../src/render/markdown/highlight";
import math, { loadMath } from "../src/render/markdown/math";
import { parseMarkdown, renderTokens } from "../src/render/markdown/pipeline";
import { createSlugger } from "../src/render/markdown/slugs";

const render = (text: string) => renderTokens(parseMarkdown(text));

function callouts(text: string): string[] {
  return parseMarkdown(text)
    .filter(({ type }) => type === "od_callout_open")
    .map(({ meta }) => `${meta.foldId} ${meta.visualType} ${meta.foldDefault} ${meta.label}`);
}

describe("callouts", () => {
  test.each([
    ["> [!NOTE]\n> Text", ["note:0 note open Note"]],
    ["> [!tip]- Read *this* ", ["tip:0 tip closed Read *this*"]],
    ["> [!my-type]+ Custom", ["my-type:0 note open Custom"]],
    ["> [!constructor]", ["constructor:0 note open Constructor"]],
    [
      "> [!info]\n\n> [!note]\n\n> [!info]",
      ["info:0 note open Info", "note:0 note open Note", "info:1 note open Info"],
    ],
    [
      "> > [!bug] Inner\n>\n> [!bug] Outer",
      ["bug:0 caution open Outer", "bug:1 caution open Inner"],
    ],
    ["> \\[!note]", []],
    ["> - [!note]", []],
    ["> Text\n>\n> [!note]", []],
  ])("%j gives %j", (text, expected) => expect(callouts(text)).toEqual(expected));

  test("the marker leaves the body and the title is escaped", async () => {
    const html = await render('> [!note] <b>"\n> Body');
    expect(html).toContain('<span class="markdown-alert-label">&lt;b&gt;&quot;</span>');
    expect(html).toContain('<div class="markdown-alert-body">\n<p data-line="1">Body</p>\n</div>');
    expect(await render("> [!note]")).not.toContain("<p");
  });
});

describe("heading ids", () => {
  test.each([
    [
      ["Intro", "Intro", "Intro 1", "Intro"],
      ["intro", "intro-1", "intro-1-1", "intro-2"],
    ],
    [
      ["a-1", "a", "a"],
      ["a-1", "a", "a-2"],
    ],
    [
      ["Über *uns*", "日本", "日本"],
      ["ber-uns", "", ""],
    ],
  ])("%j become %j", (texts, slugs) => {
    const { next } = createSlugger();
    expect(texts.map(next)).toEqual(slugs);
  });

  test("equal headings don't take quadratic time", () => {
    const { next } = createSlugger();
    expect(Array.from({ length: 200_000 }, () => next("Same")).at(-1)).toBe("same-199999");
  });
});

test.each([
  ["# A", '<h1 data-line="1" id="a">A<a class="heading-anchor" href="#a"'],
  ["# 日本", '<h1 data-line="1">日本</h1>'],
  ["<script>x</script>", "&lt;script&gt;"],
  ["- [x] Done", 'checked="" disabled="" type="checkbox"'],
  ["$a^2$", 'class="katex"'],
  ["$\\frac{$", "katex-error"],
  ["\n```nonsense\n<a>\n```", '<pre><code data-line="2" class="language-nonsense">&lt;a&gt;\n'],
  ["```\nconst a = 1\n```", ">const a = 1\n<"],
  ["``` Mermaid \né\n```", '<div class="mermaid-block" data-source="w6kK"></div>'],
  ["```mermaid title\na\n```", 'class="language-mermaid"'],
  ["| a |\n|-|\n| 1 |", '<div class="od-table-frame">\n<table>'],
  ["[a](file:///etc/hosts)", '<a href="file:///etc/hosts">a</a>'],
  ["[a](C:/docs/a.md)", '<a href="C:/docs/a.md">a</a>'],
  ["[a](javascript:alert(1))", "[a](javascript:alert(1))"],
])("%j renders with %j", async (text, html) => expect(await render(text)).toContain(html));

test("a formula too large to lay out at once is refused, for the plugin to show why", async () => {
  await loadMath();
  const matrix = (rows: number) =>
    `\\begin{matrix}${"a_{1} & b^{2} \\\\ ".repeat(rows)}\\end{matrix}`;
  expect(math.renderToString(matrix(300), { displayMode: true })).toContain(
    'class="katex-display"',
  );
  let refusal: unknown;
  try {
    math.renderToString(matrix(1500), { displayMode: true });
  } catch (error) {
    refusal = error;
  }
  // The plugin shows it as a string in the formula's place.
  expect(`${refusal}`).toBe("This formula is too large to show (25 KB).");
});

// The library's own full build would register every language on the page's instance too.
function fullHighlighter(): HLJSApi {
  const require = createRequire(import.meta.url);
  delete require.cache[require.resolve("highlight.js/lib/core")];
  return require("highlight.js");
}

const full = fullHighlighter();

test.each([
  ["HTML", "<style>a { color: red }</style><script>let a = 1</script>"],
  ["console", "$ echo $HOME"],
  ["c++", "int main() { return 0; }"],
  ["http", 'HTTP/1.1 200 OK\n\n{"a": 1}'],
])("%s, loaded on demand, is highlighted as by the full library", async (language, code) => {
  const expected = full.highlight(`${code}\n`, { language }).value;
  expect(await render(`\`\`\`${language}\n${code}\n\`\`\``)).toContain(expected);
});

const lines = (count: number, line: (index: number) => string) =>
  Array.from({ length: count }, (_, index) => line(index)).join("");

// Comments, strings and embedded scripts that go on across lines, where a slice can't end.
test.each([
  ["c++", lines(6000, (i) => `/* a\n ${i} */ int a${i} = "s\\n"; // c\n`)],
  ["python", lines(3000, (i) => `def f${i}():\n    """doc\n    ${i}"""\n    return '${i}'\n`)],
  [
    "HTML",
    lines(2000, (i) => `<script>\nlet a${i} = \`x\n${i}\`;\n</script>\n<p class="c">${i}</p>\n`),
  ],
])("long %s is highlighted in slices that join up to the whole", async (language, code) => {
  await loadLanguage(language);
  const slices = [...highlightSlices(code, language)];
  expect(slices.length).toBeGreaterThan(2);
  expect(slices.join("")).toBe(full.highlight(code, { language }).value);
});

test("a line of megabytes is shown plain among highlighted ones", { timeout: 10_000 }, async () => {
  await loadLanguage("json");
  const line = `[${lines(100_000, (i) => `{"k":${i},"v":"<${i}>"},`)}0]\n`;
  const code = `{"a": 1}\n${line}{"b": 2}\n`;
  const html = [...highlightSlices(code, "json")].join("");
  expect(html).toContain(`\n[{&quot;k&quot;:0,&quot;v&quot;:&quot;&lt;0&gt;&quot;},`);
  expect(html).toContain(full.highlight(`{"b": 2}\n`, { language: "json" }).value);
});

// Only the sanitiser's guard against clobbering is lifted, and only for a heading's slug.
test.each([
  ["h2", "id", "title", true],
  ["h6", "id", "cookie-1", true],
  ["h2", "id", "Title", false],
  ["h2", "id", "a b", false],
  ["h2", "name", "cookie", false],
  ["p", "id", "cookie", false],
  ["img", "id", "images", false],
  ["form", "name", "body", false],
  ["a", "href", "file:///etc/hosts", true],
  ["a", "href", "C:/docs/a.md", true],
  ["a", "href", "javascript:alert(1)", false],
  ["img", "src", "file:///etc/hosts", false],
  ["a", "id", "x", false],
])("<%s %s=%j> is kept as given: %s", (element, attribute, value, kept) =>
  expect(isKeptAsGiven(element, attribute, value)).toBe(kept),
);

test.each([
  [
    "a list",
    lines(200, (i) => `${"  ".repeat(i)}- level ${i}\n`),
    "After the list.",
    "from line 50 on",
    "level 199",
  ],
  [
    "quotes",
    `${">".repeat(150)} deep\n${">".repeat(150)} deeper\n`,
    "After.",
    "from line 1 on",
    "deeper",
  ],
])(
  "%s nested past the parser's depth shows as text, says where, and what follows shows",
  async (_, nested, after, where, deepest) => {
    const html = await render(`${nested}\n${after}\n`);
    expect(html).toContain(`<p data-line="${nested.split("\n").length + 1}">${after}</p>`);
    expect(html).toMatch(new RegExp(`role="note"[^>]*>Nested too deeply to lay out ${where}`));
    expect(html).toContain(deepest);
  },
);
