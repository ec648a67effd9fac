import { describe, expect, test } from "vitest";
import { generateDocument, realDocument } from "../../bench/documents";
import { parseMarkdown, renderTokens } from "../src/render/markdown/pipeline";
import { openingOf } from "../src/render/opening";

const html = (text: string) => renderTokens(parseMarkdown(text));
const firstParagraph = async (text: string) => {
  const rendered = await html(text);
  const end = rendered.indexOf("</p>") + 4;
  return rendered.slice(rendered.lastIndexOf("<p", end), end);
};
/** Long enough for its opening to be cut from it, and with no brackets of its own. */
const FILLER = "Some words go here.\n\n".repeat(1000);

describe("the opening of a document", () => {
  test.each([
    [
      "links by reference",
      "See [the guide][guide], [This][] and [one] [ref].",
      ["guide", "this", "ref"],
    ],
    ["a footnote", "A claim.[^note]", ["^note"]],
    [
      "a link by reference after fenced code",
      "```\n[x]: https://example.com\n```\n\nSee [x].",
      ["x"],
    ],
  ])("shows %s as the whole does, their definitions coming last", async (_, first, labels) => {
    const definitions = labels.map((label) => `[${label}]: https://example.com/${label}`);
    const whole = `${first}\n\n${FILLER}\n\n${definitions.join("\n\n")}\n`;
    const opening = openingOf(whole);
    expect(opening.length).toBeLessThan(whole.length / 2);
    const shown = await firstParagraph(opening);
    expect(shown).toBe(await firstParagraph(whole));
    for (const label of labels) expect(shown.toLowerCase()).not.toContain(`[${label}]`);
  });

  test("takes no definition from fenced code, nor one that it doesn't use", async () => {
    const whole = `Use [x].\n\n${FILLER}\n\n\`\`\`\n[x]: https://example.com\n\`\`\`\n\n[y]: https://example.com\n`;
    const opening = openingOf(whole);
    expect(await firstParagraph(opening)).toMatch(/>Use \[x\]\.<\/p>$/);
    expect(opening).not.toContain("example.com");
  });

  test.each([
    ["generated prose and code", generateDocument(60_000)],
    ["a real chapter", realDocument("chapter")],
  ])("of %s begins as the whole does, up to its last heading", async (_, whole) => {
    const opening = await html(openingOf(whole));
    const complete = opening.slice(0, opening.lastIndexOf("<h"));
    expect(complete.length).toBeGreaterThan(3000);
    expect((await html(whole)).startsWith(complete)).toBe(true);
  });

  test("is nothing for a text that is soon shown whole", () => {
    expect(openingOf(FILLER.slice(0, 15_000))).toBe("");
  });

  test.each([
    ["a short front matter", "title: A\n\nnote: b", true],
    ["a front matter longer than itself", `title: A\n\n${"note: b\n\n".repeat(1000)}`, false],
  ])("of a text with %s is cut after it, or not at all", (_, yaml, isCut) => {
    const whole = `---\n${yaml}\n---\nFirst words.\n\n${FILLER}`;
    const opening = openingOf(whole);
    expect(opening.startsWith(`---\n${yaml}\n---\nFirst words.`)).toBe(isCut);
    expect(opening === "").toBe(!isCut);
  });
});
