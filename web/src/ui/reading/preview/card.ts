import { el } from "../../../base/dom";
import { placeCard } from "./placement";

export const card = el("div", { id: "hover-preview", role: "tooltip", tabindex: -1 });

let anchor: HTMLElement | null = null;

/** The element that the card is shown for. */
export function cardAnchor(): HTMLElement | null {
  return anchor;
}

export function placeAtAnchor(): void {
  if (!anchor) return;
  card.style.maxHeight = "";
  const { x, y, height } = placeCard(anchor.getBoundingClientRect(), card.getBoundingClientRect(), {
    width: window.innerWidth,
    height: window.innerHeight,
  });
  card.style.left = `${x}px`;
  card.style.top = `${y}px`;
  if (height !== undefined) card.style.maxHeight = `${height}px`;
}

export function showCard(element: HTMLElement, content: HTMLElement): void {
  hideCard();
  anchor = element;
  anchor.setAttribute("aria-describedby", card.id);
  card.replaceChildren(content);
  card.showPopover();
  placeAtAnchor();
}

export function hideCard(): void {
  anchor?.removeAttribute("aria-describedby");
  anchor = null;
  if (card.matches(":popover-open")) card.hidePopover();
  card.replaceChildren();
}

export function initCard(): void {
  // WebKit doesn't know "hint". "auto" also closes on Escape and on a click elsewhere.
  card.popover = "hint";
  if (card.popover !== "hint") card.popover = "auto";
  document.body.append(card);

  card.addEventListener("toggle", () => card.matches(":popover-open") || hideCard());
  card.addEventListener("click", (event) => event.preventDefault());
  // An image that loads late changes the card's height.
  card.addEventListener("load", placeAtAnchor, { capture: true });
  window.addEventListener("resize", placeAtAnchor);
}
