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

/**
 * A longer run of marks goes in pieces of this many. WebKit shapes such a run in a time that grows
 * with the square of its length, and far faster than a word's: 150,000 marks on one letter, in
 * pieces of 2,000, took 0.7 to 1 s to lay out, and in pieces of 256 0.15 s. In pieces of 32, a
 * verification mark over them took seconds to paint, as it covers each piece with a range.
 */
const MARKS_IN_PIECE = 256;

const hex = (unit: number) => `\\u${unit.toString(16).padStart(4, "0")}`;
const JOINED_UNIT = JOINED.map(([first = 0, last = 0]) => `${hex(first)}-${hex(last)}`).join("");
const LONG_RUN = new RegExp(`[${JOINED_UNIT}]{${MARKS_IN_PIECE + 1},}`, "g");

/**
 * Where the text's very long words may break: one place in every piece of that length, and one
 * in every `MARKS_IN_PIECE` units of a long run of marks.
 */
export function breakPoints(text: string): number[] {
  const points: number[] = [];
  const runs = Array.from(text.matchAll(LONG_RUN), ({ 0: run, index }) => [
    index,
    index + run.length,
  ]);
  for (const [start = 0, end = 0] of runs) {
    for (let at = start + MARKS_IN_PIECE; at < end; at += MARKS_IN_PIECE) points.push(at);
  }
  const isInRun = (at: number) => runs.some(([start = 0, end = 0]) => start < at && at < end);
  for (const { 0: word, index } of text.matchAll(/\S+/g)) {
    const wordEnd = index + word.length;
    for (let end = index + LONGEST_PIECE; end < wordEnd; end += LONGEST_PIECE) {
      // The first unit of a run may be the second half of a pair; no later one can be.
      for (let joined = 0; end < wordEnd && isJoined(text.charCodeAt(end)); joined++) {
        if (joined === MOST_JOINED) break;
        end++;
      }
      if (end < wordEnd && !isInRun(end)) points.push(end);
    }
  }
  return points.sort((a, b) => a - b);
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
