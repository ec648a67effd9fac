// The first screenful of a document, which a first start shows on its own while the whole is
// still being rendered.

import { frontMatterEnd } from "./front-matter/split";

const OPENING_LENGTH = 8000;

/**
 * A line that opens or closes fenced code, or defines a link or a footnote, with the line break
 * before it: a search that begins with a character is several times quicker than one for `^`.
 */
const FENCE_OR_DEFINITION = /\n {0,3}(?:(`{3,}|~{3,})([^\n]*)|\[(\^?[^\]\n]+)\]:[^\n]*)(?![^\n])/g;

const normalLabel = (label: string) => label.trim().replace(/\s+/g, " ").toLowerCase();

/** Every text in brackets that isn't a link's, any of which may use a definition by its label. */
function bracketed(text: string): Set<string> {
  const labels = new Set<string>();
  for (const [, label] of text.matchAll(/\[([^\]\n]+)\](?!\()/g))
    labels.add(normalLabel(label ?? ""));
  return labels;
}

/**
 * The definitions after `from` of what the text before it uses: without them, links by reference
 * and footnotes would show as their bare brackets until the whole took the opening's place.
 * Lines inside fenced code define nothing.
 */
function definitionsUsed(content: string, from: number): string[] {
  const used = bracketed(content.slice(0, from));
  const definitions: string[] = [];
  if (used.size === 0) return definitions;
  let fence = "";
  // A match's index in the text after the added line break is where its line begins in `content`.
  for (const match of `\n${content}`.matchAll(FENCE_OR_DEFINITION)) {
    const [line, marker, info, label] = match;
    if (marker !== undefined) {
      if (!fence) fence = marker;
      else if (marker[0] === fence[0] && marker.length >= fence.length && !info?.trim()) fence = "";
    } else if (!fence && match.index >= from && used.has(normalLabel(label ?? ""))) {
      definitions.push(line.trimStart());
    }
  }
  return definitions;
}

/**
 * The first screenful or so of a text, in whole blocks, with the definitions that it uses from
 * further on. Nothing for a text not much longer, which is as soon shown whole, nor for one whose
 * front matter the cut would leave open, to be shown as text.
 */
export function openingOf(content: string): string {
  if (content.length < 2 * OPENING_LENGTH) return "";
  const start = content.slice(0, OPENING_LENGTH);
  const end = Math.max(start.lastIndexOf("\n\n"), start.lastIndexOf("\n\r\n"), 0);
  if (frontMatterEnd(content) > end) return "";
  return [start.slice(0, end), ...definitionsUsed(content, end)].join("\n\n");
}
