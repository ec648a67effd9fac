import { el } from "../base/dom";
import type { OpenedDocument } from "../host/types";
import { buildFrontMatterCard, isMetadataShown } from "./front-matter/card";
import { splitFrontMatter } from "./front-matter/split";
import { resolveImageSources } from "./images";
import { parseMarkdown, renderTokens } from "./markdown/pipeline";
import type { Token } from "./markdown/tokens";
import { sanitizeHtml } from "./sanitize";

/** The tokens of a document's text, front matter aside. */
export function parseBody(content: string): Token[] {
  return parseMarkdown(splitFrontMatter(content).body);
}

/** The document as an element that isn't in the page yet. Its diagram blocks are still empty. */
export async function buildArticle({ content, root, path }: OpenedDocument) {
  const { data, error, body } = splitFrontMatter(content);
  const tokens = parseMarkdown(body);
  await resolveImageSources(tokens, root);
  const article = el(
    "article",
    { class: "markdown-body" },
    buildFrontMatterCard({ data, error, path, visible: isMetadataShown() }),
    sanitizeHtml(await renderTokens(tokens)),
  );
  return { article, tokens };
}

export function articleIn(container: Element): HTMLElement | null {
  return container.querySelector(":scope > article.markdown-body");
}
