// Where the reader was in a document, as the numbered block at the pane's top, beside the offset
// that the host keeps. An offset means the same place only in the layout that it was taken in: in
// a window of another width, or over heights that are still guesses, it lands somewhere else.

import { readRecord, writeSetting } from "../base/settings";
import { articleIn } from "./article";
import { wake } from "./blocks";
import { lastAbove, readFrom } from "./place-keeper";

/**
 * The block with this source line, which began this far above the pane's top (below it, if less
 * than naught), and its height then: a block that began above comes back as far through it.
 */
export interface LinePlace {
  line: number;
  within: number;
  height: number;
}

const SETTING = "reading-place";
/** The places of the documents last left; one not among them comes back by its offset alone. */
const MOST_KEPT = 200;

/**
 * The numbered block at the pane's top: a heading, paragraph, item, quote or code block. As where
 * the place keeper reads, it is the first that begins on the screen, if that begins high enough.
 */
export function linePlaceOf(container: HTMLElement): LinePlace | null {
  const article = articleIn(container);
  if (!article) return null;
  const pane = container.getBoundingClientRect();
  // Only the container at the top is laid out for this, not every container with numbered blocks.
  const outer = lastAbove(article.children, pane.top);
  if (outer) wake(outer);
  const numbered = [...(outer?.querySelectorAll<HTMLElement>("[data-line]") ?? [])];
  const across = lastAbove(numbered, pane.top);
  const block = readFrom(
    across,
    across && numbered[numbered.indexOf(across as HTMLElement) + 1],
    pane,
  );
  // A block folded away has no place on the screen.
  if (!(block instanceof HTMLElement) || block.getClientRects().length === 0) return null;
  const box = block.getBoundingClientRect();
  return { line: Number(block.dataset.line), within: pane.top - box.top, height: box.height };
}

/** The offset that brings the place back to the pane's top; null while its block isn't in. */
export function offsetOfPlace(container: HTMLElement, place: LinePlace): number | null {
  const block = articleIn(container)?.querySelector(`[data-line="${place.line}"]`);
  if (block) wake(block);
  if (!block || block.getClientRects().length === 0) return null;
  const box = block.getBoundingClientRect();
  const within =
    place.within > 0 && place.height > 0
      ? (place.within * box.height) / place.height
      : place.within;
  return container.scrollTop + box.top - container.getBoundingClientRect().top + within;
}

const isPlace = (value: unknown): value is LinePlace & { offset: number } =>
  typeof value === "object" &&
  value !== null &&
  ["offset", "line", "within", "height"].every((key) =>
    Number.isFinite((value as Record<string, unknown>)[key]),
  );

/** Kept with the offset that the host keeps for the same document. */
export function keepPlace(path: string, offset: number, place: LinePlace): void {
  const places = readRecord(SETTING);
  delete places[path];
  places[path] = { offset, ...place };
  for (const old of Object.keys(places).slice(0, -MOST_KEPT)) delete places[old];
  writeSetting(SETTING, JSON.stringify(places));
}

/** The place kept with this offset: one kept with another was left behind by a later save. */
export function placeKept(path: string, offset: number): LinePlace | null {
  const place = readRecord(SETTING)[path];
  if (!isPlace(place) || place.offset !== offset) return null;
  return { line: place.line, within: place.within, height: place.height };
}
