import { el, imageSettled } from "../base/dom";
import { delay } from "../base/timer";
import { isAssetUrl } from "../host/bridge";
import type { OpenedDocument } from "../host/types";
import { buildFrontMatterCard, isMetadataShown } from "./front-matter/card";
import { splitFrontMatter } from "./front-matter/split";
import { resolveImageSources } from "./images";
import { breakLongWords } from "./long-words";
import { parseMarkdown, renderTokens } from "./markdown/pipeline";
import type { Token } from "./markdown/tokens";
import { sanitizeHtml } from "./sanitize";

const LONG_DOCUMENT = 150_000;
const OPENING_LENGTH = 8000;
const LONGEST_WAIT_FOR_IMAGES_MS = 100;

/** The tokens of a document's text, front matter aside. */
export function parseBody(content: string): Token[] {
  return parseMarkdown(splitFrontMatter(content).body);
}

/** Until the article's images from the disk have loaded, or failed to, for a moment at most. */
export function imagesSettled(article: HTMLElement): Promise<unknown> {
  const images = [...article.querySelectorAll("img")];
  const local = images.filter((image) => isAssetUrl(image.getAttribute("src") ?? ""));
  return Promise.race([Promise.all(local.map(imageSettled)), delay(LONGEST_WAIT_FOR_IMAGES_MS)]);
}

/** The document as an element that isn't in the page yet. Its diagram blocks are still empty. */
export async function buildArticle({ content, root, path }: OpenedDocument) {
  const { data, error, body } = splitFrontMatter(content);
  const tokens = parseMarkdown(body);
  await resolveImageSources(tokens, root);
  const rendered = sanitizeHtml(await renderTokens(tokens));
  breakLongWords(rendered);
  const article = el(
    "article",
    { class: "markdown-body" },
    buildFrontMatterCard({ data, error, path, visible: isMetadataShown() }),
    rendered,
  );
  // With their sizes known, the first layout is the last, and a reload doesn't flicker.
  await imagesSettled(article);
  return { article, tokens };
}

/** The first screenful or so of a long text, in whole blocks. Nothing for a short one. */
export function openingOf(content: string): string {
  if (content.length < LONG_DOCUMENT) return "";
  const start = content.slice(0, OPENING_LENGTH);
  return start.slice(0, Math.max(start.lastIndexOf("\n\n"), start.lastIndexOf("\n\r\n"), 0));
}

export function articleIn(container: Element): HTMLElement | null {
  return container.querySelector(":scope > article.markdown-body");
}
