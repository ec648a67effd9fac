import type Token from "markdown-it/lib/token.mjs";

export type { Token };

/** Calls `visit` for every token, those inside inline tokens and image descriptions included. */
export function forEachToken(tokens: Token[], visit: (token: Token) => void): void {
  for (const token of tokens) {
    visit(token);
    if (token.children) forEachToken(token.children, visit);
  }
}

/** The image tokens, those inside inline tokens and image descriptions included. */
function imagesIn(tokens: Token[]): Token[] {
  const images: Token[] = [];
  forEachToken(tokens, (token) => {
    if (token.type === "image") images.push(token);
  });
  return images;
}

/** Gives each image the source that `safe` makes of its own; `safe` isn't asked about none. */
export async function replaceImageSources(
  tokens: Token[],
  safe: (sources: string[]) => Promise<string[]>,
): Promise<void> {
  const images = imagesIn(tokens);
  if (images.length === 0) return;
  const sources = await safe(images.map((image) => image.attrGet("src") ?? ""));
  for (const [index, image] of images.entries()) image.attrSet("src", sources[index] ?? "");
}

/** The 1-based line on which the token starts. */
export function lineOf(token: Token): number {
  return (token.map?.[0] ?? 0) + 1;
}

export interface Heading {
  token: Token;
  index: number;
  level: number;
  /** The heading's Markdown source. */
  text: string;
}

export function headingLevel(tag: string): number {
  return Number(tag.slice(1));
}

export function headingsOf(tokens: Token[]): Heading[] {
  const headings: Heading[] = [];
  // An index, not `entries()`, which made a pair for each of a long document's tokens.
  for (let index = 0; index < tokens.length; index++) {
    const token = tokens[index] as Token;
    if (token.type !== "heading_open") continue;
    const text = tokens[index + 1]?.content ?? "";
    headings.push({ token, index, level: headingLevel(token.tag), text });
  }
  return headings;
}

/** A heading as the outline lists it. */
export interface OutlineEntry {
  level: number;
  id: string;
  text: string;
}

/** The headings that have ids, which are those that the outline can lead to. */
export function outlineEntries(tokens: Token[]): OutlineEntry[] {
  return headingsOf(tokens).flatMap(({ token, level, text }) => {
    const id = token.attrGet("id");
    return id ? { level, id, text } : [];
  });
}
