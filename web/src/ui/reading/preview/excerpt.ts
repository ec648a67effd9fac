import { el, textNodes } from "../../../base/dom";
import { words } from "../../../base/text";

const WORD_BUDGET = 60;
const ENOUGH_WORDS = 10;

const hasWords = (node: Node) => /\S/.test(node.textContent ?? "");

/** A copy of what a block has to say for a preview: of a list, its first item. */
function candidateFrom(block: Element): Element | null {
  if (block.matches("p, blockquote") && hasWords(block)) return block.cloneNode(true) as Element;
  const item = block.matches("ul, ol") && [...block.children].find(hasWords);
  if (!item) return null;
  return el(block.matches("ol") ? "ol" : "ul", {}, item.cloneNode(true));
}

function removeAfter(node: Node, root: Element): void {
  const rest = new Range();
  rest.selectNodeContents(root);
  rest.setStartAfter(node);
  rest.deleteContents();
  for (const element of [...root.querySelectorAll("*")].reverse()) {
    if (element.childElementCount === 0 && !hasWords(element)) element.remove();
  }
}

/** Shortens the block in place to at most `budget` words, and counts the words that it keeps. */
function cutToBudget(block: Element, budget: number): number {
  let count = 0;
  for (const node of textNodes(block)) {
    const found = words(node.data);
    if (count + found.length > budget) {
      const kept = found.slice(0, budget - count).join(" ");
      // The space that sets this text apart from the markup before it stays.
      node.data = `${kept && /^\s/.test(node.data) ? " " : ""}${kept}…`;
      removeAfter(node, block);
      return budget;
    }
    count += found.length;
  }
  return count;
}

/** The first words of a rendered document, as copies of its blocks. */
export function excerptOf(rendered: ParentNode): Element[] {
  const excerpt: Element[] = [];
  let total = 0;
  for (const block of rendered.children) {
    const candidate = candidateFrom(block);
    if (!candidate) continue;
    total += cutToBudget(candidate, WORD_BUDGET - total);
    excerpt.push(candidate);
    if (total >= ENOUGH_WORDS) break;
  }
  return excerpt;
}
