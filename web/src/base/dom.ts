import { delay } from "./timer";

type Attributes = Record<string, string | number | boolean>;
type Child = Node | string | null | false;

/** Builds an element. Strings become text nodes; `false` and `null` leave a thing out. */
export function el<Tag extends keyof HTMLElementTagNameMap>(
  tag: Tag,
  attributes: Attributes = {},
  ...children: (Child | Child[])[]
): HTMLElementTagNameMap[Tag] {
  const element = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value !== false) element.setAttribute(name, value === true ? "" : String(value));
  }
  for (const child of children.flat()) {
    if (child) element.append(child);
  }
  return element;
}

/** A button that shows a glyph, with `label` as its accessible name and tooltip. */
export function glyphButton(className: string, glyph: string, label: string, action: () => void) {
  const attributes = { type: "button", class: className, "aria-label": label, title: label };
  const button = el("button", attributes, glyph);
  button.addEventListener("click", (event) => {
    event.stopPropagation();
    action();
  });
  return button;
}

/** A part of the page's skeleton. Never a heading that happens to have the same id. */
export function region<Type extends HTMLElement = HTMLElement>(selector: string): Type {
  const element = document.querySelector<Type>(`${selector}:not(.markdown-body *)`);
  if (!element) throw new Error(`The page has no ${selector}`);
  return element;
}

/** The nearest element at or above an event's target that matches the selector. */
export function closest<Type extends Element = HTMLElement>(
  target: EventTarget | null,
  selector: string,
): Type | null {
  return target instanceof Element ? target.closest<Type>(selector) : null;
}

export function isTextField(target: EventTarget | null): boolean {
  return (
    target instanceof HTMLElement && (target.matches("input, textarea") || target.isContentEditable)
  );
}

/** Makes the styles set so far take effect, so that the next change starts a transition. */
export function flushStyles(element: HTMLElement): void {
  element.getBoundingClientRect();
}

export function nextFrame(): Promise<number> {
  return new Promise(requestAnimationFrame);
}

/** Resolves after the next frame has been drawn, or soon in a window that draws none. */
export async function painted(): Promise<void> {
  await Promise.race([nextFrame(), delay(100)]);
  await delay(0);
}

/** Resolves when the image has loaded or failed to. */
export function imageSettled(image: HTMLImageElement): Promise<unknown> {
  if (image.complete) return Promise.resolve();
  return new Promise((resolve) => {
    image.addEventListener("load", resolve, { once: true });
    image.addEventListener("error", resolve, { once: true });
  });
}

/** Reports changes from now on. A `details` that starts open fires `toggle` by itself. */
export function onUserToggle(details: HTMLDetailsElement, listener: (open: boolean) => void): void {
  let open = details.open;
  details.addEventListener("toggle", () => {
    if (details.open === open) return;
    open = details.open;
    listener(open);
  });
}

/** The text nodes below `root` in document order, without those inside a match of `skipped`. */
export function textNodes(root: Node, skipped?: string): Text[] {
  const walker = skipped
    ? document.createTreeWalker(root, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT, (node) => {
        if (!(node instanceof Element)) return NodeFilter.FILTER_ACCEPT;
        return node.matches(skipped) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_SKIP;
      })
    : document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  const nodes: Text[] = [];
  while (walker.nextNode()) nodes.push(walker.currentNode as Text);
  return nodes;
}

export function textWithout(root: Node, skipped: string): string {
  return textNodes(root, skipped)
    .map((node) => node.data)
    .join("");
}

export function removeAll(root: ParentNode, selector: string): void {
  for (const element of root.querySelectorAll(selector)) element.remove();
}
