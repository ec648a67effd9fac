import { el } from "../base/dom";
import { headingsOf, type Token } from "./markdown/tokens";

const FEWEST_ENTRIES = 3;

interface OutlineEntry {
  level: number;
  id: string;
  text: string;
}

function entryItem({ level, id, text }: OutlineEntry): HTMLElement {
  return el("li", { class: `toc-level-${level}` }, el("a", { href: `#${id}` }, text));
}

/** Nothing for a document with too few headings to need one. */
export function buildOutline(tokens: Token[]): HTMLElement | null {
  const entries = headingsOf(tokens).flatMap(({ token, level, text }) => {
    const id = token.attrGet("id");
    return id ? { level, id, text } : [];
  });
  if (entries.length < FEWEST_ENTRIES) return null;
  return el("nav", { class: "toc" }, el("ul", {}, entries.map(entryItem)));
}

export function showOutline(outline: HTMLElement | null): void {
  document.querySelector("body > #sidebar")?.replaceChildren(...(outline ? [outline] : []));
}
