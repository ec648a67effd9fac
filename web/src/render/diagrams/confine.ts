// A diagram's labels may hold HTML and its styles are the author's, so it could name any local file
// by its asset URL. Its references get the same check as the document's images.

import { el } from "../../base/dom";
import { safeImageSource } from "../images";

const SOURCE_ATTRIBUTES = new Set(["src", "href", "poster", "background"]);

/** Disarms whatever in CSS can load something, other than a reference within the diagram. */
export function withoutResources(css: string): string {
  // Without backslashes no name can hide behind an escape.
  return css
    .replaceAll("\\", "")
    .replace(/(?:image-set|image|src)\(|url\((?!\s*["']?#)/gi, "blocked(")
    .replace(/@import/gi, "@blocked");
}

async function confineAttribute(element: Element, attribute: Attr, root: string): Promise<void> {
  const { localName: name, value } = attribute;
  if (name === "srcset") {
    element.removeAttributeNode(attribute);
  } else if (!SOURCE_ATTRIBUTES.has(name)) {
    if (value.includes("(")) attribute.value = withoutResources(value);
  } else if (!(name === "href" && (element.localName === "a" || value.startsWith("#")))) {
    attribute.value = await safeImageSource(value, root);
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
