import { fileName } from "../base/file-name";
import { percentDecoded } from "../base/text";
import { liesOutside, resolveAsset } from "../host/commands";

export type LinkClass = "empty" | "external" | "unsupported" | "anchor" | "internal" | "asset";

export function classifyLink(href: string | null): LinkClass {
  if (!href) return "empty";
  if (/^(?:https?|mailto):/i.test(href)) return "external";
  if (href.startsWith("#")) return "anchor";
  if (/^(?:\/\/|[a-z][a-z0-9+.-]*:)/i.test(href)) return "unsupported";
  return /\.md(?:$|[#?])/i.test(href) ? "internal" : "asset";
}

/** The target of an HTML link, or of an SVG link as diagrams make them. */
export function hrefOf(link: Element): string | null {
  return link.getAttribute("href") ?? link.getAttribute("xlink:href");
}

export function splitAnchor(href: string): { target: string; anchor: string | null } {
  const hash = href.indexOf("#");
  if (hash < 0) return { target: href, anchor: null };
  return { target: href.slice(0, hash), anchor: href.slice(hash + 1) || null };
}

/** The path that a target names once its query and its percent-encoding are gone. */
export function plainTarget(target: string): string {
  return percentDecoded(target.replace(/[?#].*/s, ""));
}

/** The file that a link or an image names, provided that it lies inside `root`. */
export async function resolveTarget(target: string, root: string): Promise<string | null> {
  const asGiven = await resolveAsset(target, root);
  const plain = plainTarget(target);
  return asGiven ?? (plain && plain !== target ? resolveAsset(plain, root) : null);
}

/** A query or a fragment that ends in ".md" makes a link internal, but never the file it opens. */
const isMarkdownFile = (path: string) => /\.(?:md|markdown)$/i.test(path);

export type LinkRefusal = "outside" | "missing" | "not-markdown";

/** The Markdown document that an internal link names inside `root`, or why there is none. */
export async function resolveDocumentTarget(
  target: string,
  root: string,
): Promise<{ path: string } | { refusal: LinkRefusal }> {
  const path = await resolveTarget(target, root);
  if (path) return isMarkdownFile(path) ? { path } : { refusal: "not-markdown" };
  const plain = plainTarget(target);
  const isOutside =
    (await liesOutside(target, root)) ||
    (plain !== "" && plain !== target && (await liesOutside(plain, root)));
  return { refusal: isOutside ? "outside" : "missing" };
}

/** What the reader is told of a link to a file that lies outside the document's folder. */
export const OUTSIDE_STATE = "Outside this document's folder";
export const NOT_MARKDOWN_STATE = "Not a Markdown document";
export const notMarkdownNotice = (target: string) =>
  `${fileName(plainTarget(target))} is not a Markdown document.`;
export const outsideNotice = (target: string) =>
  `${fileName(plainTarget(target))} lies outside this document's folder, and links open only what is inside it.`;
