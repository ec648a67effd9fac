import { createSlugger } from "../../render/markdown/slugs";
import { type Heading, headingsOf, lineOf, type Token } from "../../render/markdown/tokens";
import { inlineBlocks, type Severity, type VerifyFinding } from "./finding";

const MOST_HEADINGS = 500;
const MOST_CHARACTERS = 50_000;

/** A heading is its opening, inline and closing token. */
const TOKENS_IN_HEADING = 3;

function headingFinding(rule: string, severity: Severity, heading: Heading, message: string) {
  const line = lineOf(heading.token);
  return { id: `structure:${rule}:${line}`, rule, severity, line, value: heading.text, message };
}

function* headingFindings(headings: Heading[]): Iterable<VerifyFinding> {
  const seen = new Set<string>();
  let previous: Heading | undefined;
  for (const heading of headings) {
    const { level, text, index } = heading;
    if (previous && level > previous.level + 1) {
      const jump = `from h${previous.level} to h${level} (skips h${previous.level + 1})`;
      yield headingFinding("heading_skip", "warning", heading, `Heading level jumps ${jump}`);
    }
    if (previous?.index === index - TOKENS_IN_HEADING) {
      const message = "Heading has no body before the next heading";
      yield headingFinding("empty_section", "info", previous, message);
    }
    const key = `${level}:${text.trim().toLowerCase()}`;
    if (seen.has(key)) {
      const message = `Duplicate heading text at h${level}: "${text}"`;
      yield headingFinding("duplicate_heading", "info", heading, message);
    }
    seen.add(key);
    previous = heading;
  }
}

function* brokenAnchors(tokens: Token[], headings: Heading[]): Iterable<VerifyFinding> {
  const slugger = createSlugger();
  for (const { text } of headings) slugger.next(text);
  for (const { line, children } of inlineBlocks(tokens)) {
    for (const child of children) {
      const href = child.attrGet("href") ?? "";
      if (!href.startsWith("#") || href === "#" || slugger.has(href.slice(1))) continue;
      yield {
        id: `structure:broken_anchor:${href}:${line}`,
        rule: "broken_anchor",
        severity: "warning",
        line,
        value: href,
        message: `Anchor not found: ${href}`,
      };
    }
  }
}

export function* structureFindings(tokens: Token[]): Iterable<VerifyFinding> {
  const headings = headingsOf(tokens);
  yield* headingFindings(headings);
  yield* brokenAnchors(tokens, headings);

  const characters = tokens.reduce((sum, { content }) => sum + content.length, 0);
  if (headings.length > MOST_HEADINGS || characters > MOST_CHARACTERS) {
    const message = `Document is large (${headings.length} headings, ~${characters} chars)`;
    yield { id: "structure:oversized:0", rule: "oversized", severity: "info", line: 1, message };
  }
}
