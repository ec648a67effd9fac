import { closest } from "../base/dom";
import { openExternal } from "../host/commands";
import { jumpToAnchor } from "./anchors";
import { BLOCKED_LINK_MESSAGE } from "./errors";
import { classifyLink, hrefOf, type LinkClass } from "./links";
import { showErrorNotice, showNotice } from "./notice";

/** Dispatched on a pane's container when a link to another document is clicked in it. */
export const NAVIGATE_EVENT = "ondrel:navigate";

declare global {
  interface HTMLElementEventMap {
    [NAVIGATE_EVENT]: CustomEvent<{ href: string }>;
  }
}

const actions: Partial<Record<LinkClass, (href: string, container: HTMLElement) => unknown>> = {
  external: (href) => openExternal(href).catch(showErrorNotice),
  internal: (href, container) =>
    container.dispatchEvent(new CustomEvent(NAVIGATE_EVENT, { detail: { href } })),
  anchor: (href, container) => jumpToAnchor(container, href.slice(1)),
  unsupported: () => showNotice(BLOCKED_LINK_MESSAGE),
};

/** No link is left to the web view, which would leave the page for it. */
export function installLinkHandler(container: HTMLElement): void {
  container.addEventListener("click", (event) => {
    const link = closest<Element>(event.target, "a");
    const href = link && hrefOf(link);
    if (href === null) return;
    event.preventDefault();
    actions[classifyLink(href)]?.(href, container);
  });
}
