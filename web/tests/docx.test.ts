import { expect, test } from "vitest";
import { buildBlocks } from "../src/document/docx/blocks";
import type { Collector } from "../src/document/docx/runs";
import type { Block, Run, Sublist } from "../src/host/docx-model";
import { parseMarkdown } from "../src/render/markdown/pipeline";

/** Marks read as in Markdown, a link as its index after "@", and a break as "/". */
function showRun(run: Run): string {
  if (run.type !== "text") return run.type === "break" ? "/" : `<${run.id}:${run.alt}>`;
  const mark = `${run.bold ? "*" : ""}${run.italic ? "_" : ""}${run.code ? "`" : ""}`;
  return `${mark}${run.text}${mark}${run.link === undefined ? "" : `@${run.link}`}`;
}

const showRuns = (runs: Run[]) => runs.map(showRun).join("");

function showList({ ordered, items }: Sublist): string {
  const shown = items.map(
    ({ runs, sublist }) => showRuns(runs) + (sublist ? showList(sublist) : ""),
  );
  return `${ordered ? "ol" : "ul"}(${shown.join(",")})`;
}

function show(block: Block): string {
  if (block.type === "list") return showList(block);
  if (block.type === "code") return `code ${block.lang} ${block.text}`;
  if (block.type === "table")
    return [block.headers, ...block.rows].map((row) => row.map(showRuns)).join(";");
  return block.type === "hr" ? "hr" : `${block.type} ${showRuns(block.runs)}`;
}

test.each([
  ["**a *b*** c\nd  \n~~e~~", ["paragraph *a **_b*_ c d/e"]],
  ["[a **b**](x) [c](x) ![d](e.png) ![gone]()", ["paragraph a @0*b*@0 c@1 <0:d> gone"]],
  ["a $x$ and $$y$$ b", ["paragraph a `x` and `y` b"]],
  ["```js \na\n```\n$$\nb\n$$", ["code js a\n", "code math b\n"]],
  ["- [x] a\n- [ ] b\n  1. c", ["ul(☑  a,☐  bol(c))"]],
  ["1. a\n\n   b\n   ```\n   c\n   d\n   ```", ["ol(a/b/`c`/`d`)"]],
  ["- a\n  - b\n  1. c", ["ul(a/• bol(c))"]],
  ["- a\n  - b\n\n  c", ["ul(a/• b/c)"]],
  ["> # a\n> > b\n>\n> c\n>\n> |d|e|\n> |-|-|\n> |f|g|", ["blockquote *a*/b/c/d | e/f | g"]],
  ["> [!tip]\n> - a\n> - b", ["blockquote *Tip*/• a/• b"]],
  ["> [!note] N\n> ## a\n> ```\n> b\n> ```", ["blockquote *N*/*a*/`b`"]],
  ["|a|b|\n|-|-|\n|c||", ["a,b;c,"]],
  ["a[^n]\n\n[^n]: b\n\n        c", ["paragraph a[1]", "hr", "paragraph [1] b/`c`"]],
])("%j becomes %j", (text, expected) => {
  const collector: Collector = { hyperlinks: [], imageSources: [] };
  expect(buildBlocks(parseMarkdown(text), collector).map(show)).toEqual(expected);
});
