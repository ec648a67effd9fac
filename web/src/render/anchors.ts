import { percentDecoded } from "../base/text";
import { wake } from "./blocks";

/** Bubbles from an element that is about to be scrolled to, so that what hides it can unfold. */
export const REVEAL_EVENT = "ondrel:reveal";

/** Both panes and the page's regions share ids, so an anchor is looked up in its own pane only. */
export function findAnchor(container: HTMLElement, anchor: string): Element | null {
  return container.querySelector(`[id="${CSS.escape(percentDecoded(anchor))}"]`);
}

export function scrollToTop(target: Element): void {
  target.dispatchEvent(new Event(REVEAL_EVENT, { bubbles: true }));
  wake(target);
  target.scrollIntoView({ block: "start" });
}

/** Assigning the hash would scroll to the page's first element with that id. */
export function setLocationHash(anchor: string): void {
  try {
    if (location.hash !== `#${anchor}`) history.replaceState(null, "", `#${anchor}`);
  } catch {
    // The web view rations these calls, and a held key can use them up.
  }
}

export function jumpToAnchor(container: HTMLElement, anchor: string): void {
  const target = anchor ? findAnchor(container, anchor) : container.firstElementChild;
  if (!target) return;
  scrollToTop(target);
  setLocationHash(anchor);
}
