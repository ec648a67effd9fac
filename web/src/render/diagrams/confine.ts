// A diagram's labels may hold HTML and its styles are the author's, so it could name any local file
// by its asset URL, or any address on the web. Its references get the same check as the
// document's images, and web images are left out: a diagram loads nothing from the network.

import DOMPurify from "dompurify";
import { el } from "../../base/dom";
import { safeImageSource } from "../images";

const SOURCE_ATTRIBUTES = new Set(["src", "href", "poster", "background"]);
/** Marks a source that was held aside while the diagram was drawn. */
const HELD_PREFIX = "data-od-";

/** Anything but a link, or a reference within the diagram, which load nothing. */
function isLoading(element: Element, name: string, value: string): boolean {
  if (name === "href") return element.localName !== "a" && !value.startsWith("#");
  return SOURCE_ATTRIBUTES.has(name);
}

/** Disarms whatever in CSS can load something, other than a reference within the diagram. */
export function withoutResources(css: string): string {
  // Without backslashes no name can hide behind an escape.
  return css
    .replaceAll("\\", "")
    .replace(/(?:image-set|image|src)\(|url\((?!\s*["']?#)/gi, "blocked(")
    .replace(/@import/gi, "@blocked");
}

/**
 * A label's HTML passes the library's sanitiser, with entities decoded, before it goes in the
 * page; there its sources are held aside and its styles disarmed. The page's own sanitiser is
 * another instance, which this leaves alone.
 */
function holdSources(node: Element): void {
  for (const { name, localName, value } of [...(node.attributes ?? [])]) {
    if (localName === "style") {
      node.setAttribute(name, withoutResources(value));
    } else if (localName === "srcset") {
      node.removeAttribute(name);
    } else if (isLoading(node, localName, value)) {
      node.removeAttribute(name);
      node.setAttribute(`${HELD_PREFIX}${localName}`, value);
    }
  }
}

let isHolding = false;

/** Called once the library is loaded, before it draws; only the first call adds the hook. */
export function holdLabelSources(): void {
  if (isHolding) return;
  DOMPurify.addHook("afterSanitizeAttributes", holdSources);
  isHolding = true;
}

/** What the document may show from its folder, and nothing from the web. */
function localSource(source: string, root: string): Promise<string> | string {
  return /^https?:/i.test(source) ? "" : safeImageSource(source, root);
}

async function confineAttribute(element: Element, attribute: Attr, root: string): Promise<void> {
  const { localName: name, value } = attribute;
  if (name.startsWith(HELD_PREFIX)) {
    element.removeAttributeNode(attribute);
    const source = await localSource(value, root);
    if (source) element.setAttribute(name.slice(HELD_PREFIX.length), source);
  } else if (name === "srcset") {
    element.removeAttributeNode(attribute);
  } else if (isLoading(element, name, value)) {
    attribute.value = await localSource(value, root);
  } else if (!SOURCE_ATTRIBUTES.has(name) && value.includes("(")) {
    attribute.value = withoutResources(value);
  }
}

/** Parses a diagram's markup where nothing loads yet, and confines it to the folder `root`. */
export async function confineDiagram(markup: string, root: string): Promise<DocumentFragment> {
  const template = el("template");
  template.innerHTML = markup;
  for (const style of template.content.querySelectorAll("style")) {
    style.textContent = withoutResources(style.textContent ?? "");
  }
  await Promise.all(
    [...template.content.querySelectorAll("*")].flatMap((element) =>
      Array.from(element.attributes, (attribute) => confineAttribute(element, attribute, root)),
    ),
  );
  return template.content;
}
