import { el } from "../../base/dom";
import type { Span } from "../../base/text";
import { onKeys } from "../input";

/** Makes an element act like a button for the pointer and the keyboard. */
export function activatable(element: HTMLElement, action: () => unknown): HTMLElement {
  element.tabIndex = 0;
  element.addEventListener("click", action);
  onKeys(element, { Enter: action, " ": action });
  return element;
}

/** The text with each span, given in ascending order, inside a `mark`. */
export function withMarks(text: string, spans: Span[], className?: string): (Node | string)[] {
  const pieces: (Node | string)[] = [];
  let done = 0;
  for (const [start, end] of spans) {
    if (start < done) continue;
    const mark = el("mark", { class: className ?? false }, text.slice(start, end));
    pieces.push(text.slice(done, start), mark);
    done = end;
  }
  return [...pieces, text.slice(done)];
}
