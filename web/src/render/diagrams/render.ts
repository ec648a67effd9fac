import type { Mermaid } from "mermaid";
import { el } from "../../base/dom";
import { delay } from "../../base/timer";
import { boxOf } from "../blocks";
import { diagramSource } from "../markdown/diagram-fences";
import { confineDiagram, holdLabelSources } from "./confine";
import { tooLargeToDraw } from "./limits";
import { withoutLoads } from "./offline";
import { type DiagramLook, diagramLook, PAPER_THEME } from "./themes";

interface Drawing {
  root: string;
  paneName: string;
  /** Absent until drawn; null once drawing failed, which is the source's fault in any look. */
  look?: DiagramLook | null;
}

/** The property of a drawing that holds the colour of the page it was drawn for. */
export const GROUND = "--diagram-ground";

const drawings = new WeakMap<HTMLElement, Drawing>();
/** The diagrams of the renders under way. */
const rendering = new Set<Promise<void>>();
let diagramCount = 0;
/** When the page began, in milliseconds, which tells its drawings from those of earlier pages. */
const PAGE_START = Math.round(performance.timeOrigin);
let lastTurn: Promise<unknown> = Promise.resolve();
let isForPaper = false;
/** The look that the library was last configured for, which took 5 ms each time. */
let initializedLook: DiagramLook | null = null;

/** The look for the page's theme, or for paper while the page is printed. */
function lookNow(): DiagramLook {
  return diagramLook(isForPaper ? PAPER_THEME : undefined);
}

async function loadMermaid(): Promise<Mermaid | null> {
  try {
    const { default: mermaid } = await import("mermaid");
    holdLabelSources();
    return mermaid;
  } catch {
    return null;
  }
}

/**
 * The library draws in the look it was last given, and a pane's render and a change of theme can
 * both want a block drawn, so every drawing waits for the one before it.
 */
function inTurn<T>(work: () => Promise<T>): Promise<T> {
  const turn = lastTurn.then(work);
  lastTurn = turn.catch(() => {});
  return turn;
}

function showFailure(
  block: HTMLElement,
  source: string,
  note = "Mermaid render failed — showing source",
): void {
  block.classList.add("mermaid-error");
  block.replaceChildren(
    el("p", { class: "mermaid-error-note" }, note),
    el("pre", { class: "mermaid-error-source" }, el("code", {}, source)),
  );
}

/** A drawing that replaces another takes its place, so whatever was put around it stays. */
function putDrawing(block: HTMLElement, diagram: DocumentFragment): void {
  const previous = block.querySelector("svg");
  if (previous) previous.replaceWith(diagram);
  else block.replaceChildren(diagram);
}

/** The block's diagram, to be put in; null once drawing failed, which the block then shows. */
async function draw(
  mermaid: Mermaid,
  block: HTMLElement,
  drawing: Drawing,
  look: DiagramLook,
): Promise<DocumentFragment | null> {
  const source = diagramSource(block);
  const refusal = tooLargeToDraw(source);
  if (refusal) {
    showFailure(block, source, refusal);
    drawing.look = null;
    return null;
  }
  // Mermaid removes any element that has the id already; no heading's id has an underscore, and a
  // stored rendering's drawings come from an earlier page, whose time of start differs.
  const id = `mermaid-${drawing.paneName}-_${PAGE_START}-${diagramCount++}`;
  try {
    // Each drawing starts again from this configuration, whatever the diagram before it set.
    if (look !== initializedLook) {
      mermaid.initialize({
        startOnLoad: false,
        securityLevel: "strict",
        suppressErrorRendering: true,
        ...look.config,
      });
      initializedLook = look;
    }
    const { svg } = await mermaid.render(id, withoutLoads(source));
    const diagram = await confineDiagram(svg, drawing.root);
    look.mend?.(diagram);
    diagram.querySelector("svg")?.style.setProperty(GROUND, look.ground);
    drawing.look = look;
    return diagram;
  } catch {
    // Mermaid draws in an element of its own in the body, and can leave it there when it fails.
    document.querySelector(`body > #d${id}`)?.remove();
    showFailure(block, source);
    drawing.look = null;
    return null;
  }
}

/** A drawing made but not put in yet, and the look that its block was drawn in before. */
interface Held {
  block: HTMLElement;
  diagram: DocumentFragment;
  look: DiagramLook;
  previous: DiagramLook | null | undefined;
}

/** A drawing that won't be put in leaves its block as it was, unless another has drawn it since. */
function forget({ block, look, previous }: Held): void {
  const drawing = drawings.get(block);
  if (drawing?.look === look) drawing.look = previous;
}

/** Within a screen of what the window shows, or not in the page at all. */
function isNearView(block: HTMLElement): boolean {
  const { top, bottom } = boxOf(block);
  return bottom >= -innerHeight && top <= 2 * innerHeight;
}

/**
 * Draws in the look of the moment, one after the other, each of the blocks that is still wanted and
 * not drawn in that look yet, until none is left behind a look that changed meanwhile, or until
 * `ended` aborts. What is near the window is shown as it is drawn, the rest all together at the
 * end; an end drops those at once, and leaves their blocks to be drawn by whoever comes next.
 */
async function drawInLook(
  blocks: HTMLElement[],
  look: () => DiagramLook,
  isWanted: (block: HTMLElement) => boolean,
  onDrawn: (block: HTMLElement) => void = () => {},
  ended?: AbortSignal,
): Promise<void> {
  const drawingBehind = (block: HTMLElement) => {
    const drawing = drawings.get(block);
    const isBehind = drawing && drawing.look !== null && drawing.look !== look();
    return isBehind && isWanted(block) ? drawing : undefined;
  };
  // Each drawing brings a stylesheet of its own, and WebKit reads all of the page's stylesheets
  // again whenever one comes or goes, as one also does while each diagram is drawn: with 80 in
  // the page, that took 25 ms for every diagram put in, and 200 diagrams took half a minute.
  const held: Held[] = [];
  const drop = () => {
    for (const unshown of held.splice(0)) forget(unshown);
  };
  ended?.addEventListener("abort", drop);
  try {
    while (!ended?.aborted && blocks.some(drawingBehind)) {
      const mermaid = await loadMermaid();
      if (!mermaid) return;
      for (const [index, block] of blocks.entries()) {
        if (ended?.aborted) return;
        // Each diagram takes a while, and the page answers between them.
        if (index > 0) await delay(0);
        // Asked for only when its turn comes, as another may have drawn the block meanwhile.
        const isShown = await inTurn(async () => {
          const drawing = ended?.aborted ? undefined : drawingBehind(block);
          if (!drawing) return false;
          const [drawnLook, previous] = [look(), drawing.look];
          const diagram = await draw(mermaid, block, drawing, drawnLook);
          if (!diagram) return true;
          const unshown = { block, diagram, look: drawnLook, previous };
          if (ended?.aborted) {
            forget(unshown);
            return false;
          }
          if (!isNearView(block)) {
            held.push(unshown);
            return false;
          }
          putDrawing(block, diagram);
          return true;
        });
        if (isShown) onDrawn(block);
      }
    }
  } finally {
    ended?.removeEventListener("abort", drop);
    // A block drawn again meanwhile, in another look, keeps that drawing.
    for (const { block, diagram, look: drawnLook } of held) {
      if (drawings.get(block)?.look !== drawnLook) continue;
      putDrawing(block, diagram);
      onDrawn(block);
    }
  }
}

/**
 * Draws the article's diagrams one after the other, for as long as they are still wanted. Asked
 * again for an article that has grown, it draws the blocks that it hasn't been given yet.
 */
export async function renderDiagrams(
  article: HTMLElement,
  paneName: string,
  root: string,
  isWanted: () => boolean,
): Promise<void> {
  const blocks = [...article.querySelectorAll<HTMLElement>(".mermaid-block")];
  for (const block of blocks) if (!drawings.has(block)) drawings.set(block, { root, paneName });
  const drawing = drawInLook(blocks, lookNow, isWanted);
  rendering.add(drawing);
  try {
    await drawing;
  } finally {
    rendering.delete(drawing);
  }
}

/** The redraw under way, which the next one ends. */
let redrawing = new AbortController();

/**
 * Draws again, in place, the diagrams in the containers that were drawn in another look than the
 * one of the moment; nothing else of the document is touched. A redraw ends the one before it at
 * once, whose drawings would be of a look gone by, so that changes quicker than a redraw don't
 * pile up.
 */
export async function redrawDiagrams(
  containers: HTMLElement[],
  onDrawn: (block: HTMLElement) => void,
): Promise<void> {
  redrawing.abort();
  redrawing = new AbortController();
  const { signal } = redrawing;
  const drawn = containers.flatMap((container) =>
    [...container.querySelectorAll<HTMLElement>(".mermaid-block")].filter(
      (block) => drawings.get(block)?.look,
    ),
  );
  performance.mark("diagrams-redraw");
  try {
    await drawInLook(drawn, lookNow, (block) => block.isConnected, onDrawn, signal);
  } finally {
    performance.mark("diagrams-redraw-ended");
  }
}

/** From now on draws for paper, or for the page's theme again; what is drawn already is left. */
export function drawForPaper(isOn: boolean): void {
  isForPaper = isOn;
}

/** Settles when the renders under way have drawn their diagrams. */
export async function renderedDiagrams(): Promise<void> {
  await Promise.all(rendering);
}
