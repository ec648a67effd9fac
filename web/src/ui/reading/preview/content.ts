// What a preview card says about a link or a footnote.

import { el, removeAll, textWithout } from "../../../base/dom";
import { markdownStem, parentFolderOf } from "../../../base/file-name";
import { headOf } from "../../../base/text";
import { readTextFile } from "../../../host/commands";
import type { TextFileContent } from "../../../host/types";
import { splitFrontMatter } from "../../../render/front-matter/split";
import { resolveImageSources } from "../../../render/images";
import {
  NOT_MARKDOWN_STATE,
  OUTSIDE_STATE,
  plainTarget,
  resolveDocumentTarget,
  splitAnchor,
} from "../../../render/links";
import { parseMarkdown, renderTokens } from "../../../render/markdown/pipeline";
import { sanitizeHtml } from "../../../render/sanitize";
import { excerptOf } from "./excerpt";

/** By path and modification time, and for what is missing by what was asked for. */
const cache = new Map<string, HTMLElement>();

export function clearPreviewCache(): void {
  cache.clear();
}

function remember(key: string, content: HTMLElement): HTMLElement {
  cache.set(key, content);
  return content;
}

function inertBody(kind: "link" | "footnote", ...children: Node[]): HTMLElement {
  const body = el("div", { class: `hover-preview-body hover-preview-${kind}` }, children);
  for (const control of body.querySelectorAll("a, button, input, select, textarea")) {
    control.setAttribute("tabindex", "-1");
    control.setAttribute(control.matches("a") ? "aria-disabled" : "disabled", "true");
  }
  return body;
}

const titleFromPath = (path: string) => markdownStem(path) || "Untitled";
const stateLine = (text: string) => el("p", { class: "hover-preview-state" }, text);

function linkBody(title: string, content: HTMLElement): HTMLElement {
  return inertBody("link", el("div", { class: "hover-preview-title" }, title), content);
}

const missingBody = (path: string, state = "File not found") =>
  linkBody(titleFromPath(path), stateLine(state));

/** Far more than a card shows; the whole of a long file took seconds to build for 60 words. */
const PREVIEWED_LENGTH = 64 * 1024;
/** What is read of a file for its card: the head, after front matter of a good length. */
const PREVIEWED_BYTES = 256 * 1024;

async function documentBody({ path, content }: TextFileContent): Promise<HTMLElement> {
  const tokens = parseMarkdown(headOf(splitFrontMatter(content).body, PREVIEWED_LENGTH));
  await resolveImageSources(tokens, parentFolderOf(path));
  const rendered = sanitizeHtml(await renderTokens(tokens));
  const heading = rendered.querySelector("h1");
  const title = (heading && textWithout(heading, ".heading-anchor").trim()) || titleFromPath(path);
  // A heading in a quote or a list item keeps its words, not its link to itself.
  removeAll(rendered, ".heading-anchor");
  const excerpt = excerptOf(rendered);
  if (excerpt.length === 0) return linkBody(title, stateLine("Empty note"));
  return linkBody(title, el("div", { class: "hover-preview-excerpt" }, excerpt));
}

/** Never rejects: a file that can't be had gets a card that says so. */
export async function linkPreview(href: string, root: string): Promise<HTMLElement> {
  const resolved = await resolveDocumentTarget(splitAnchor(href).target, root);
  const missingKey = "path" in resolved ? `missing:${resolved.path}` : `missing-href:${href}`;
  const known = cache.get(missingKey);
  if (known) return known;
  if ("refusal" in resolved) {
    const states = {
      outside: OUTSIDE_STATE,
      "not-markdown": NOT_MARKDOWN_STATE,
      missing: undefined,
    };
    return remember(missingKey, missingBody(plainTarget(href), states[resolved.refusal]));
  }
  const { path } = resolved;
  try {
    const file = await readTextFile(path, PREVIEWED_BYTES);
    const key = `${path}:${file.lastModified}`;
    return cache.get(key) ?? remember(key, await documentBody(file));
  } catch {
    return remember(missingKey, missingBody(path));
  }
}

export function footnotePreview(id: string, container: HTMLElement): HTMLElement | null {
  const footnote = container.querySelector(`.footnotes [id="${CSS.escape(id)}"]`);
  if (!footnote) {
    console.warn(`[hover-preview] footnote ${id} was not found in the rendered document`);
    return null;
  }
  const copy = footnote.cloneNode(true) as Element;
  removeAll(copy, ".footnote-backref");
  return inertBody("footnote", ...copy.childNodes);
}
