import { expect } from "vitest";
import { test } from "./harness/test";

const lines = (count: number, line: (index: number) => string) =>
  Array.from({ length: count }, (_, index) => line(index)).join("");

/** Some hundreds of rows, in more than one slice, whose longest cells lie in different slices. */
const LONG = `| n | text | note | code |\n|-|-|-|-|\n${lines(600, (i) => {
  const long = "a far longer description than any other ".repeat(4);
  const text = i === 590 ? long : `row ${i}`;
  return `| ${i} | ${[5, 400].includes(i) ? "needle" : text} | ${i === 10 ? long : "-"} | \`c${i}\` |\n`;
})}`;

test("a long table reads as one: the same columns all down, its header once, no seam, found across", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "a.md": `# Rows\n\n${LONG}\nAfter.\n` });
  await expect.poll(() => viewer.count("article tr")).toBe(601);
  const table = await viewer.evaluate(() => {
    const slices = [...document.querySelectorAll("article .od-table-frame > *")];
    const rows = slices.map((slice) => [...slice.querySelectorAll("tr")]);
    return {
      slices: slices.length,
      columns: new Set(
        rows.map(([row]) =>
          Array.from(row?.children ?? [], (cell) => cell.getBoundingClientRect().width).join(),
        ),
      ).size,
      headers: document.querySelectorAll("article th").length,
    };
  });
  expect(table.slices).toBeGreaterThan(2);
  expect(table).toEqual({ ...table, columns: 1, headers: 4 });
  // From the last row of a slice to the first of the next is as far as from row to row.
  for (let slice = 1; slice < table.slices; slice++) {
    const steps = await viewer.evaluate(async (index) => {
      const rows = [...document.querySelectorAll("article tbody tr")];
      const seam = document
        .querySelectorAll("article .od-table-frame > *")
        [index]?.querySelector("tr");
      seam?.scrollIntoView({ block: "center" });
      await new Promise(requestAnimationFrame);
      const at = rows.indexOf(seam as HTMLTableRowElement);
      const top = (row: number) => rows[row]?.getBoundingClientRect().top ?? Number.NaN;
      return [top(at - 1) - top(at - 2), top(at) - top(at - 1)];
    }, slice);
    expect(steps[1], `the seam above slice ${slice}`).toBe(steps[0]);
  }

  await desktop.press("ctrl+f");
  await viewer.waitFor("#find-input:focus");
  await desktop.type("needle");
  await expect.poll(() => viewer.text("#find-count")).toBe("1 of 2");
  await desktop.press("Return");
  await expect.poll(() => viewer.text("#find-count")).toBe("2 of 2");
  const found = await viewer.evaluate(() => {
    const [match] = CSS.highlights.get("find-current") ?? [];
    const row = match?.startContainer.parentElement?.closest("tr");
    const box = row?.getBoundingClientRect();
    return [row?.firstElementChild?.textContent, !!box && box.top > 0 && box.bottom < innerHeight];
  });
  expect(found).toEqual(["400", true]);
});

test("a long wide table scrolls sideways as one, and is as tall out of sight as in it", async ({
  open,
}) => {
  const head = `|${lines(12, (c) => ` column ${c} |`)}\n|${"-|".repeat(12)}\n`;
  const body = lines(600, (i) => `|${lines(12, (c) => ` \`value_${i}_${c}\` |`)}\n`);
  const viewer = await open({ "a.md": `${head}${body}` });
  await expect.poll(() => viewer.count("article tr")).toBe(601);
  const height = () => viewer.on("article .od-table-frame", (frame) => frame.scrollHeight);
  const unseen = await height();
  const sideways = await viewer.evaluate(() => {
    const frame = document.querySelector("article .od-table-frame") as HTMLElement;
    frame.scrollLeft = frame.scrollWidth;
    const pane = document.querySelector("#content") as HTMLElement;
    const slices = [...frame.children];
    const width = (element: Element | null) => element?.getBoundingClientRect().width;
    return {
      scrolls: frame.scrollWidth > frame.clientWidth && frame.scrollLeft > 0,
      pane: pane.scrollWidth - pane.clientWidth,
      // Each slice as wide as its table, which it would otherwise cut off, and the last columns
      // one above the other.
      cut: slices.filter((slice) => width(slice) !== width(slice.querySelector("table"))).length,
      ends: new Set(
        slices.map((slice) => slice.querySelector("td:last-child")?.getBoundingClientRect().right),
      ).size,
    };
  });
  expect(sideways).toEqual({ scrolls: true, pane: 0, cut: 0, ends: 1 });
  for (const slice of [1, 2]) {
    await viewer.evaluate((index) => {
      document.querySelectorAll("article .od-table-frame > *")[index]?.scrollIntoView();
    }, slice);
    await viewer.frames();
  }
  expect(await height()).toBe(unseen);
});

test("a long table on paper is one table, with its header row at the top of each page", async ({
  desktop,
  open,
}) => {
  const viewer = await open({ "a.md": LONG });
  await desktop.press("ctrl+shift+e");
  await desktop.answerDialog("Save As", "out.pdf");
  await expect.poll(() => viewer.text("#notice"), { timeout: 90_000 }).toContain("Exported");
  const pages = (await desktop.output("pdftotext", "out.pdf", "-")).split("\f").slice(0, -1);
  expect(pages.length).toBeGreaterThan(5);
  expect(pages.map((page) => page.match(/\bnote\b/g)?.length)).toEqual(pages.map(() => 1));
  const rows = pages.join("").match(/\bc\d+\b/g);
  expect(rows).toEqual(Array.from({ length: 600 }, (_, i) => `c${i}`));
});

test("rows chosen across two slices are copied as they stand", async ({ desktop, open }) => {
  const viewer = await open({ "a.md": LONG });
  await expect.poll(() => viewer.count("article tr")).toBe(601);
  const chosen = await viewer.evaluate(() => {
    const rows = document.querySelectorAll("article tbody tr");
    (rows[249] as HTMLElement).scrollIntoView({ block: "center" });
    const [first, last] = [rows[248]?.firstElementChild, rows[251]?.lastElementChild];
    const range = new Range();
    range.setStart(first?.firstChild as Text, 0);
    range.setEnd(last?.firstChild?.firstChild as Text, 4);
    getSelection()?.removeAllRanges();
    getSelection()?.addRange(range);
    return getSelection()?.toString();
  });
  expect(chosen).toMatch(/^248\t.*\n249\t.*\n250\t.*\n251\trow 251\t-\tc251$/);
  await desktop.press("ctrl+c");
  await expect.poll(() => desktop.clipboard().catch(() => "")).toBe(chosen);
  const html = await desktop.output("xclip", "-out", "-selection", "clipboard", "-t", "text/html");
  expect([html.match(/<table/g)?.length, html.match(/<tr/g)?.length]).toEqual([1, 4]);
});
