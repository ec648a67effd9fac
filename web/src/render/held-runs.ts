// A block with a very long run of text is laid out whole: one of a few megabytes held the page for
// seconds. Its text goes in a slice at a time instead, a frame after another, as WebKit then lays
// out only the lines that each slice adds.

import { el, painted } from "../base/dom";

/** Where a run of lines is laid out. */
const FLOWING = "p, li, td, th, dt, dd, h1, h2, h3, h4, h5, h6, code";
/** Where lines of prose are laid out, which may begin anew within a paragraph. */
const PROSE = "p, li, td, th, dt, dd, h1, h2, h3, h4, h5, h6";
/**
 * A paragraph of more nodes than this goes in as blocks of the second number, a few a frame.
 * WebKit lays all of a paragraph out again for each slice of it that holds elements, and one of
 * 200,000 nodes held the page for a second when it went in at once. Each block is laid out on
 * its own, its lines beginning anew.
 */
const MOST_INLINE_NODES = 50_000;
const NODES_IN_BLOCK = 5000;
/** A run with more text than this is held back, to go in a slice at a time. */
const HELD_LENGTH = 64 * 1024;
/** A long text node is split at spaces into parts of about this length, so that slices can be. */
const PART_LENGTH = 4096;
/** A run of fewer parts than this, such as a formula, can't be sliced finely: it goes in whole. */
const FEWEST_PARTS = 16;
/** What a frame with a slice in it may take, and the slices' bounds in characters. */
const FRAME_MS = 40;
const SHORTEST_SLICE = 1024;
const LONGEST_SLICE = 256 * 1024;

interface Run {
  /** Where the run goes. */
  into: ParentNode;
  nodes: Node[];
  /** How many of the nodes are in. */
  next: number;
  /** The line on which the piece that made the run begins. */
  line: number;
  /** Whether the rest goes in at once, as slicing it doesn't pay. */
  isWhole: boolean;
  /** Whether it is made of blocks, which are laid out each on its own. */
  isInBlocks: boolean;
  /** The first slice's frame lays out what came before it too. */
  isFirst: boolean;
}

const lengthOf = (node: Node) => node.textContent?.length ?? 0;

/** The text node in parts that end at a space; another node as it is. */
function parts(node: Node): Node[] {
  if (!(node instanceof Text) || node.length <= 2 * PART_LENGTH) return [node];
  const { data } = node;
  const split: Node[] = [];
  for (let start = 0; start < data.length; ) {
    const space = data.indexOf(" ", start + PART_LENGTH);
    const end = space < 0 ? data.length : space + 1;
    split.push(document.createTextNode(data.slice(start, end)));
    start = end;
  }
  return split;
}

/** The nodes of a long run of prose in blocks of a few thousand. */
function inBlocks(nodes: Node[]): Node[] {
  const blocks: Node[] = [];
  for (let start = 0; start < nodes.length; start += NODES_IN_BLOCK) {
    blocks.push(el("span", { class: "od-run-block" }, nodes.slice(start, start + NODES_IN_BLOCK)));
  }
  return blocks;
}

/**
 * Puts the rest of a run in with its place out of the page for a moment, so that the place is laid
 * out anew: WebKit took minutes to fit that much into lines that it had already laid out.
 */
function putWhole(into: ParentNode, rest: DocumentFragment): void {
  const place = into instanceof Element ? into : null;
  const [parent, next] = [place?.parentNode, place?.nextSibling ?? null];
  place?.remove();
  into.appendChild(rest);
  if (place && parent) parent.insertBefore(place, next);
}

/**
 * The innermost places in what a piece made that hold a run too long to lay out at once. Blocks
 * side by side in the article are not one run.
 */
function longRuns(made: ParentNode): Element[] {
  const long = [...made.querySelectorAll(FLOWING)].filter((run) => lengthOf(run) > HELD_LENGTH);
  const innermost = long.filter(
    (run) => !long.some((other) => other !== run && run.contains(other)),
  );
  const runs = (innermost.length > 0 ? innermost : [made]).map(insideWrappers);
  return runs.filter((run): run is Element => run instanceof Element);
}

/** A run that is all one element, as code in its wrapper is, is held from inside that. */
function insideWrappers(run: ParentNode): ParentNode {
  let inner = run;
  while (inner.childNodes.length === 1 && inner.firstChild instanceof Element) {
    inner = inner.firstChild;
  }
  return inner;
}

/** The runs held back from the pieces so far, in the order in which they go in. */
export class HeldRuns {
  #runs: Run[] = [];
  #sliceLength = 16 * 1024;

  get isEmpty(): boolean {
    return this.#runs.length === 0;
  }

  /**
   * Holds back the long runs of what a piece made, before it goes into `slot`. Text straight in
   * `made`, outside any block, goes into the slot.
   */
  holdFrom(made: ParentNode, slot: ParentNode, line: number): void {
    if (lengthOf(made) <= HELD_LENGTH) return;
    for (const run of longRuns(made)) {
      const nodes = [...run.childNodes].flatMap(parts);
      if (nodes.length < FEWEST_PARTS) continue;
      run.replaceChildren();
      const into = run === made ? slot : run;
      this.#runs.push({
        into,
        nodes,
        next: 0,
        line,
        isWhole: false,
        isInBlocks: false,
        isFirst: true,
      });
    }
    this.#putFirstSlice();
  }

  /** Holds back the nodes of a paragraph just made, if they are too many to be laid out at once. */
  holdInBlocks(paragraph: Element, line: number): void {
    if (paragraph.childNodes.length <= MOST_INLINE_NODES || !paragraph.matches(PROSE)) return;
    const nodes = inBlocks([...paragraph.childNodes]);
    paragraph.replaceChildren();
    this.#runs.push({
      into: paragraph,
      nodes,
      next: 0,
      line,
      isWhole: false,
      isInBlocks: true,
      isFirst: true,
    });
    this.#putFirstSlice();
  }

  /** The start of the first run goes in at once, to be shown with the rest of its piece. */
  #putFirstSlice(): void {
    const [first] = this.#runs;
    if (first?.next === 0) this.#putSlice(first);
  }

  /**
   * Puts in the next slice, and waits for the frame that lays it out. Each slice is sized by the
   * time that the last one took. Where a slice takes long all the same, WebKit lays out the whole
   * run again for each, as it does for a single line of combining marks or a run of inline code:
   * the rest then goes in at once.
   */
  async feed(): Promise<void> {
    const run = this.#runs[0];
    if (!run) return;
    const started = performance.now();
    this.#putSlice(run);
    await painted();
    const took = Math.max(performance.now() - started, 1);
    const isSlow =
      took > 4 * FRAME_MS || (this.#sliceLength === SHORTEST_SLICE && took > 2 * FRAME_MS);
    run.isWhole ||= isSlow && !run.isFirst && !run.isInBlocks;
    run.isFirst = false;
    const wanted = (this.#sliceLength * FRAME_MS) / took;
    this.#sliceLength = Math.min(Math.max(wanted, SHORTEST_SLICE), LONGEST_SLICE);
  }

  #putSlice(run: Run): void {
    const longest = run.isWhole ? Number.POSITIVE_INFINITY : this.#sliceLength;
    const slice = document.createDocumentFragment();
    for (let length = 0; length < longest && run.next < run.nodes.length; ) {
      const node = run.nodes[run.next++] as Node;
      slice.appendChild(node);
      length += lengthOf(node);
    }
    if (run.isWhole) putWhole(run.into, slice);
    else run.into.appendChild(slice);
    if (run.next === run.nodes.length) this.#runs.splice(this.#runs.indexOf(run), 1);
  }

  /**
   * Takes out again what is in of the runs not yet in whole, and lets them all go: the line on
   * which the first of them begins, if there is one.
   */
  drop(): number | null {
    const [first] = this.#runs;
    if (first)
      for (const node of first.nodes.slice(0, first.next)) node.parentNode?.removeChild(node);
    this.#runs = [];
    return first?.line ?? null;
  }
}
