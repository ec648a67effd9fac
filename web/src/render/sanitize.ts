import DOMPurify from "dompurify";
import { isKeptAsGiven } from "./kept-attributes";

const purifier = DOMPurify();
purifier.addHook("uponSanitizeAttribute", (node, event) => {
  if (isKeptAsGiven(node.localName, event.attrName, event.attrValue)) event.forceKeepAttr = true;
});

/**
 * Hands over nodes rather than text, which spares a long document a second parse. They are copies
 * of what the purifier checked: it read each attribute as a node, and WebKit keeps such a node for
 * as long as its element lives. For 200,000 highlighted tokens that was 150 MB.
 */
export function sanitizeHtml(html: string): DocumentFragment {
  return document.importNode(purifier.sanitize(html, { RETURN_DOM_FRAGMENT: true }), true);
}
