/** Longer than any word that a reader takes in, and short enough to lay out quickly. */
export const LONGEST_PIECE = 2000;

/** What a break may not come before: the second half of a character, or a mark for the last. */
const JOINED = [
  [0xdc00, 0xdfff],
  [0x0300, 0x036f],
  [0x200d, 0x200d],
  [0xfe00, 0xfe0f],
];

const isJoined = (unit: number) =>
  JOINED.some(([first = 0, last = 0]) => first <= unit && unit <= last);

/** More marks than any writing stacks on one letter: a longer run breaks all the same. */
const MOST_JOINED = 32;

/** Where the text's very long words may break: one place in every piece of that length. */
export function breakPoints(text: string): number[] {
  const points: number[] = [];
  for (const { 0: word, index } of text.matchAll(/\S+/g)) {
    const wordEnd = index + word.length;
    for (let end = index + LONGEST_PIECE; end < wordEnd; end += LONGEST_PIECE) {
      // The first unit of a run may be the second half of a pair; no later one can be.
      for (let joined = 0; end < wordEnd && isJoined(text.charCodeAt(end)); joined++) {
        if (joined === MOST_JOINED) break;
        end++;
      }
      if (end < wordEnd) points.push(end);
    }
  }
  return points;
}

/**
 * Gives every very long word a chance to break. WebKit lays out an unbroken word in a time that
 * grows with the square of its length, so a line of a few megabytes froze the window for minutes.
 */
export function breakLongWords(root: Node): void {
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  const long: Text[] = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node instanceof Text && node.length > LONGEST_PIECE) long.push(node);
  }
  for (const node of long) {
    const points = breakPoints(node.data);
    if (points.length === 0) continue;
    const pieces = [0, ...points].map((start, at) => node.data.slice(start, points[at]));
    node.replaceWith(...pieces.flatMap((piece) => [document.createElement("wbr"), piece]).slice(1));
  }
}
