// Sanitises the renderer's pieces one at a time and puts them where the whole would have put them.

import { el } from "../base/dom";
import { Blocks, sizeCodeSlices } from "./blocks";
import { HeldRuns } from "./held-runs";
import { breakLongWords } from "./long-words";
import type { Piece } from "./markdown/pieces";
import { sanitizeHtml } from "./sanitize";

interface Slot {
  element: ParentNode;
  /** The open tags around a piece of this slot, which give it the context that it has in the whole. */
  open: string;
  close: string;
  /** How many of those tags there are to go through. */
  depth: number;
  /** A whole container, out of the page until it is complete, and where it goes then. */
  waiting?: { made: ParentNode; into: ParentNode; line: number | null };
}

/** A piece is wrapped in its containers' tags; what it made lies inside the innermost of them. */
function innermost(fragment: DocumentFragment, depth: number): ParentNode {
  let node: ParentNode = fragment;
  for (let level = 0; level < depth; level++) node = node.lastElementChild ?? node;
  return node;
}

export const HEADINGS = "h1, h2, h3, h4, h5, h6";

/** The button that folds the section under a heading of the article's own. */
function foldButton(): HTMLElement {
  return el("button", {
    type: "button",
    class: "od-heading-chevron",
    "aria-label": "Toggle section",
  });
}

/** A heading of the article with an id heads a section, which can fold. */
export const isFoldable = (child: Element) => child.id !== "" && child.matches(HEADINGS);

/**
 * What the page adds to the blocks for reading goes in before they are laid out: adding it once
 * the whole document was on the page made WebKit lay all of it out again.
 */
function addFoldButtons(made: ParentNode): void {
  for (const child of made.children) if (isFoldable(child)) child.prepend(foldButton());
}

/** Code goes into the wrapper that the page gives it for its copy button. */
export function wrapCode(root: ParentNode): void {
  for (const block of root.querySelectorAll("pre:not(.code-block-wrap > pre)")) {
    const wrapper = el("div", { class: "code-block-wrap" });
    block.replaceWith(wrapper);
    wrapper.append(block);
  }
}

function moveChildren(from: ParentNode, to: ParentNode): void {
  if (from instanceof DocumentFragment) {
    to.append(from);
    return;
  }
  const moved = document.createDocumentFragment();
  while (from.firstChild) moved.append(from.firstChild);
  to.append(moved);
}

export class Assembler {
  readonly #slots: Slot[];
  readonly #held = new HeldRuns();
  readonly #blocks: Blocks;
  #elements = 0;

  /** `heights` are those of the root's children when the document was last shown. */
  constructor(root: ParentNode, heights?: readonly number[]) {
    this.#blocks = new Blocks(root, heights);
    this.#slots = [{ element: root, open: "", close: "", depth: 0 }];
  }

  /** The elements put in so far. */
  get elements(): number {
    return this.#elements;
  }

  /** Whether text is held back, which `feed` puts in before the next piece is added. */
  get isHolding(): boolean {
    return !this.#held.isEmpty;
  }

  feed(): Promise<void> {
    return this.#held.feed();
  }

  /**
   * Lets go of the text held back, and of a container still incomplete: the line from which text
   * is missing, if any is.
   */
  dropHeld(): number | null {
    const waiting = this.#slots.find((slot) => slot.waiting)?.waiting;
    const held = this.#held.drop();
    return waiting ? waiting.line : held;
  }

  add(piece: Piece): void {
    const slot = this.#slots.at(-1) as Slot;
    if (piece.kind === "close") {
      const { element, waiting } = this.#slots.length > 1 ? (this.#slots.pop() as Slot) : slot;
      if (waiting && element instanceof Element)
        this.#held.holdInBlocks(element, waiting.line ?? 0);
      if (waiting) this.#put(waiting.made, waiting.into);
      return;
    }
    const html = piece.kind === "content" ? piece.html : piece.open + piece.close;
    const made = innermost(sanitizeHtml(slot.open + html + slot.close), slot.depth);
    breakLongWords(made);
    wrapCode(made);
    if (this.#slots.length === 1) addFoldButtons(made);
    this.#elements += made.querySelectorAll("*").length;
    if (piece.kind === "open") {
      const container = this.#containerSlot(slot, piece, made);
      this.#slots.push(container);
      if (piece.whole) {
        container.waiting = { made, into: slot.element, line: null };
        return;
      }
      if (this.#slots.length === 2) {
        this.#blocks.addContainer(made);
        return;
      }
    } else {
      sizeCodeSlices(made);
      if (slot.waiting) slot.waiting.line ??= piece.line;
      this.#held.holdFrom(made, slot.element, piece.line);
    }
    this.#put(made, slot.element);
  }

  /** What goes straight into the article goes into its blocks. */
  #put(made: ParentNode, into: ParentNode): void {
    if (into === this.#slots[0]?.element) this.#blocks.add(made);
    else moveChildren(made, into);
  }

  /** A container's children go into the last element of the last that its own tags make. */
  #containerSlot(slot: Slot, piece: Piece & { kind: "open" }, made: ParentNode): Slot {
    let element = made.lastElementChild;
    let depth = element ? 1 : 0;
    while (element?.lastElementChild) {
      element = element.lastElementChild;
      depth++;
    }
    return {
      element: element ?? slot.element,
      open: slot.open + piece.open.trimEnd(),
      close: piece.close + slot.close,
      depth: slot.depth + depth,
    };
  }
}
