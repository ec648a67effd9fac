import { expect, test } from "vitest";
import type { Piece } from "../src/render/markdown/pieces";
import { parseMarkdown, renderTokenPieces } from "../src/render/markdown/pipeline";

const lines = (count: number, line: (index: number) => string) =>
  Array.from({ length: count }, (_, index) => line(index)).join("");

interface Slice {
  rows: number;
  headers: number;
  columns: string[];
  style: string;
}

/** The slices of the tables in the text, as the pieces give them. */
async function slicesOf(text: string): Promise<Slice[]> {
  const slices: Slice[] = [];
  for (
    let { pieces } = await renderTokenPieces(parseMarkdown(text)), next = pieces.next();
    !next.done;
    next = pieces.next()
  ) {
    const piece: Piece = next.value;
    const html = piece.kind === "content" ? piece.html : "";
    for (const [slice = "", style = ""] of html.matchAll(
      /<div class="od-table-slice" style="([^"]*)">.*?<\/div>/gs,
    )) {
      slices.push({
        rows: slice.split("<tr>").length - 1 - (slice.match(/<th[ >]/) ? 1 : 0),
        headers: slice.match(/<th[ >]/g)?.length ?? 0,
        columns: Array.from(
          slice.matchAll(/<col( style="width: ([^"]*)")?>/g),
          ([, , width]) => width ?? "shared",
        ),
        style,
      });
    }
  }
  return slices;
}

test("a long table comes in slices of the same columns, its header row in the first alone", async () => {
  // The longest cell of each column lies in the last slice.
  const row = (i: number) =>
    i === 590 ? `| 590 | ${"a long description ".repeat(9)} |\n` : `| ${i} | b |\n`;
  const slices = await slicesOf(`| n | text |\n|-|-|\n${lines(600, row)}`);
  expect(slices.map(({ rows, headers }) => [rows, headers])).toEqual([
    [250, 2],
    [250, 0],
    [100, 0],
  ]);
  const [first] = slices;
  expect(first?.columns).toEqual(["3.4em", "shared"]);
  for (const { columns } of slices) expect(columns).toEqual(first?.columns);
  // Out of sight, each is as tall as its rows and their lines, three of them in row 590.
  expect(slices.map(({ style }) => style)).toEqual([
    "--rows: 251; --lines: 251; min-width: 11.6em",
    "--rows: 250; --lines: 250; min-width: 11.6em",
    "--rows: 100; --lines: 102; min-width: 11.6em",
  ]);
});

test.each([
  [
    "a table of short cells keeps each column's line",
    "| id | name |",
    "| 1 | ab |",
    ["2.8em", "4em"],
    "6.8em",
  ],
  [
    "wide columns share the width, each as wide as its longest word",
    `| ${"`aaaaaaaaaa` | ".repeat(12)}`,
    `| ${"x | ".repeat(12)}`,
    Array(12).fill("shared"),
    "94.8em",
  ],
  [
    "a word too long for a column wraps in it",
    "| a | b |",
    `| ${"w".repeat(200)} | c |`,
    ["shared", "2.2em"],
    "23.8em",
  ],
])("%s", async (_, head, body, columns, least) => {
  const separator = `|${"-|".repeat(head.split("|").length - 2)}`;
  const [first] = await slicesOf(
    `${head}\n${separator}\n${body}\n`.replace(body, `${body}\n`.repeat(300)),
  );
  expect(first?.columns).toEqual(columns);
  expect(first?.style).toContain(`min-width: ${least}`);
});

test("a table of one slice's rows or fewer is one table as it always was", async () => {
  expect(await slicesOf(`| a |\n|-|\n${"| b |\n".repeat(250)}`)).toEqual([]);
});
