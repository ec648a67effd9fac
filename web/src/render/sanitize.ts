import DOMPurify from "dompurify";

/** Hands over nodes rather than text, which spares a long document a second parse. */
export function sanitizeHtml(html: string): DocumentFragment {
  return DOMPurify.sanitize(html, { RETURN_DOM_FRAGMENT: true });
}
