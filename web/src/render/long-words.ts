/** Longer than any word that a reader takes in, and short enough to lay out quickly. */
const LONGEST_PIECE = 2000;

function pieces(text: string): Node[] {
  const nodes: Node[] = [];
  let start = 0;
  for (const { 0: word, index } of text.matchAll(/\S+/g)) {
    for (let end = index + LONGEST_PIECE; end < index + word.length; end += LONGEST_PIECE) {
      nodes.push(document.createTextNode(text.slice(start, end)), document.createElement("wbr"));
      start = end;
    }
  }
  nodes.push(document.createTextNode(text.slice(start)));
  return nodes;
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
    const replacement = pieces(node.data);
    if (replacement.length > 1) node.replaceWith(...replacement);
  }
}
