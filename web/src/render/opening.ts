// The first screenful of a document, which a first start shows on its own while the whole is
// still being rendered.

const OPENING_LENGTH = 8000;

/** A fence that opens or closes fenced code, or a definition of a link or a footnote. */
const FENCE_OR_DEFINITION = /^ {0,3}(?:(`{3,}|~{3,})([^\n]*)|\[(\^?[^\]\n]+)\]:[^\n]*)$/gm;

const normalLabel = (label: string) => label.trim().replace(/\s+/g, " ").toLowerCase();

/** Every text in brackets, any of which may use a definition by its label. */
function bracketed(text: string): Set<string> {
  const labels = new Set<string>();
  for (const [, label] of text.matchAll(/\[([^\]\n]+)\]/g)) labels.add(normalLabel(label ?? ""));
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
  let fence = "";
  for (const match of content.matchAll(FENCE_OR_DEFINITION)) {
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
 * further on. Nothing for a text not much longer, which is as soon shown whole.
 */
export function openingOf(content: string): string {
  if (content.length < 2 * OPENING_LENGTH) return "";
  const start = content.slice(0, OPENING_LENGTH);
  const end = Math.max(start.lastIndexOf("\n\n"), start.lastIndexOf("\n\r\n"), 0);
  return [start.slice(0, end), ...definitionsUsed(content, end)].join("\n\n");
}
