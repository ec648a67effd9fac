import DOMPurify from "dompurify";
import { isKeptAsGiven } from "./kept-attributes";

const purifier = DOMPurify();
purifier.addHook("uponSanitizeAttribute", (node, event) => {
  if (isKeptAsGiven(node.localName, event.attrName, event.attrValue)) event.forceKeepAttr = true;
});

/** Hands over nodes rather than text, which spares a long document a second parse. */
export function sanitizeHtml(html: string): DocumentFragment {
  return purifier.sanitize(html, { RETURN_DOM_FRAGMENT: true });
}
