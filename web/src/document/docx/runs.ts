import type { Run, TextRun } from "../../host/docx-model";
import type { Token } from "../../render/markdown/tokens";

/** What the runs refer to by index, filled in as they are made. */
export interface Collector {
  hyperlinks: string[];
  imageSources: string[];
}

type Marks = Omit<TextRun, "type" | "text">;

export const BREAK: Run = { type: "break" };

export const textRun = (text: string, marks: Marks = {}): TextRun => ({
  type: "text",
  text,
  ...marks,
});

export function footnoteLabel({ meta }: Token): string {
  return `[${typeof meta?.id === "number" ? meta.id + 1 : 0}]`;
}

/** Several lines as the runs of one paragraph. */
export function joinLines(lines: Run[][]): Run[] {
  return lines.flatMap((line, index) => (index > 0 ? [BREAK, ...line] : line));
}

export function codeLines(code: string, marks: Marks = {}): Run[][] {
  const lines = code.replace(/\n$/, "").split("\n");
  return lines.map((line) => [textRun(line, { ...marks, code: true })]);
}

function checkboxRuns(html: string, marks: Marks): Run[] {
  if (!/^<input\b[^>]*\btype=["']checkbox["']/i.test(html)) return [];
  return [textRun(/checked/i.test(html) ? "☑ " : "☐ ", marks)];
}

/** An image without a source is one that the viewer doesn't show either; its description stays. */
function imageRuns(token: Token, marks: Marks, { imageSources }: Collector): Run[] {
  const source = token.attrGet("src");
  if (source) return [{ type: "image", id: imageSources.push(source) - 1, alt: token.content }];
  return token.content ? [textRun(token.content, marks)] : [];
}

function contentRuns(token: Token, marks: Marks, collector: Collector): Run[] {
  switch (token.type) {
    case "text":
      return token.content ? [textRun(token.content, marks)] : [];
    case "code_inline":
    case "math_inline":
      return [textRun(token.content, { ...marks, code: true })];
    case "math_block":
    case "math_inline_block":
      return joinLines(codeLines(token.content.trim(), marks));
    case "softbreak":
      return [textRun(" ", marks)];
    case "hardbreak":
      return [BREAK];
    case "footnote_ref":
      return [textRun(footnoteLabel(token), marks)];
    case "html_inline":
      return checkboxRuns(token.content, marks);
    case "image":
      return imageRuns(token, marks, collector);
    default:
      return [];
  }
}

function marksInside(open: Token, { hyperlinks }: Collector): Marks {
  if (open.type === "strong_open") return { bold: true };
  if (open.type === "em_open") return { italic: true };
  if (open.type === "link_open") return { link: hyperlinks.push(open.attrGet("href") ?? "") - 1 };
  return {};
}

export function inlineRuns(inline: Token, collector: Collector, base: Marks = {}): Run[] {
  const runs: Run[] = [];
  const outer: Marks[] = [];
  let marks = base;
  for (const token of inline.children ?? []) {
    const last = runs.at(-1);
    if (token.nesting === 1) {
      outer.push(marks);
      marks = { ...marks, ...marksInside(token, collector) };
    } else if (token.nesting === -1) {
      marks = outer.pop() ?? base;
    } else if (token.type === "softbreak" && last?.type === "text") {
      last.text += " ";
    } else {
      runs.push(...contentRuns(token, marks, collector));
    }
  }
  return runs;
}
