import { el } from "../base/dom";
import type { OutlineEntry } from "./markdown/tokens";

const FEWEST_ENTRIES = 3;

function entryItem({ level, id, text }: OutlineEntry): HTMLElement {
  return el("li", { class: `toc-level-${level}` }, el("a", { href: `#${id}` }, text));
}

/** Nothing for a document with too few headings to need one. */
export function buildOutline(entries: OutlineEntry[]): HTMLElement | null {
  if (entries.length < FEWEST_ENTRIES) return null;
  return el("nav", { class: "toc" }, el("ul", {}, entries.map(entryItem)));
}

export function showOutline(outline: HTMLElement | null): void {
  document.querySelector("body > #sidebar")?.replaceChildren(...(outline ? [outline] : []));
}
