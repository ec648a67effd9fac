import { region } from "../base/dom";
import { getState, PANE_NAMES, type PaneName } from "../host/store";
import { articleIn } from "../render/article";
import { RENDERED_EVENT, SHOWN_EVENT } from "../render/pane";

const containers = { primary: region("#content"), secondary: region("#content-secondary") };

/** The element that shows a pane and scrolls its document. */
export function paneContainer(name: PaneName): HTMLElement {
  return containers[name];
}

export function paneArticle(name: PaneName): HTMLElement | null {
  return articleIn(containers[name]);
}

export function paneHolding(node: Node): PaneName | undefined {
  return PANE_NAMES.find((name) => containers[name].contains(node));
}

export function onRendered(name: PaneName, listener: () => unknown): void {
  containers[name].addEventListener(RENDERED_EVENT, listener);
}

/** When a view goes into the pane, which may be an article that is still growing. */
export function onShown(name: PaneName, listener: () => unknown): void {
  containers[name].addEventListener(SHOWN_EVENT, listener);
}

/** The window itself never scrolls, so keys only scroll while a pane has the focus. */
export function focusActivePane(): void {
  const { activePane } = getState();
  const container = containers[activePane].hidden ? containers.primary : containers[activePane];
  container.focus({ preventScroll: true });
}

/** Leaves the focus with someone who is typing, or working in a panel by keyboard. */
export function offerFocusToActivePane(): void {
  const focused = document.activeElement;
  if (!focused?.matches(":focus-visible") || paneHolding(focused)) focusActivePane();
}

/** When the focused element is removed or hidden, the next key goes to the document again. */
export function initPaneFocus(): void {
  const refocus = () => {
    const focused = document.activeElement;
    if (focused === document.body || focused?.closest("[hidden]")) focusActivePane();
  };
  window.addEventListener("keydown", refocus, { capture: true });
}
