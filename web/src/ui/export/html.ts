import { textWithout } from "../../base/dom";
import { markdownStem } from "../../base/file-name";
import { encodeBase64 } from "../../base/text";
import { isAssetUrl } from "../../host/bridge";
import { saveHtml } from "../../host/commands";
import { getActiveDocument, getState } from "../../host/store";
import { STDIN_PATH } from "../../host/types";
import { withoutDormancy } from "../../render/blocks";
import { showErrorNotice, showNotice } from "../../render/notice";
import { whenRendered } from "../../render/pane";
import { paneArticle, paneContainer } from "../panes";
import { withShownDiagram } from "../reading/diagram/fullscreen";
import { letLabelsOverflow } from "../reading/diagram/svg-file";
import { currentTheme } from "../theme";
import { fetchImage } from "./fetch-image";
import { NO_DOCUMENT_NOTICE, suggestedName } from "./names";
import { buildStandaloneHtml } from "./standalone-page";

function removeCopyButtons(root: Element): void {
  for (const block of root.querySelectorAll(".code-block-wrap > pre")) {
    block.parentElement?.replaceWith(block);
  }
}

/** A saved page can't pan, and its column has another width, so each diagram shows whole. */
function resetDiagramViews(root: Element): void {
  for (const svg of root.querySelectorAll<SVGElement>(".mermaid-viewport > svg")) {
    svg.style.removeProperty("transform");
    svg.parentElement?.setAttribute("style", "text-align: center");
    letLabelsOverflow(svg);
  }
}

function stripDataAttributes(root: Element): void {
  for (const element of [root, ...root.querySelectorAll("*")]) {
    for (const name of element.getAttributeNames()) {
      if (name.startsWith("data-")) element.removeAttribute(name);
    }
  }
}

/** Rendering gave asset URLs only to files inside the document's folder. */
async function inlineAssetImage(source: Attr | null): Promise<void> {
  if (!source || !isAssetUrl(source.value)) return;
  try {
    const blob = await fetchImage(source.value);
    const bytes = new Uint8Array(await blob.arrayBuffer());
    source.value = `data:${blob.type};base64,${encodeBase64(bytes)}`;
  } catch (error) {
    console.warn("save-html: failed to inline image", source.value, error);
  }
}

function inlineAssetImages(root: Element): Promise<unknown> {
  return Promise.all(
    Array.from(root.querySelectorAll("img, image"), (image) =>
      inlineAssetImage(image.getAttributeNode("src") ?? image.getAttributeNode("href")),
    ),
  );
}

function openLinksInNewWindow(root: Element): void {
  for (const link of root.querySelectorAll('a[href]:not([href=""], [href^="#"])')) {
    link.setAttribute("target", "_blank");
    link.setAttribute("rel", "noopener noreferrer");
  }
}

function htmlDocumentTitle(article: Element, path: string): string {
  const heading = article.querySelector("h1");
  const stem = path === STDIN_PATH ? "" : markdownStem(path);
  return (heading && textWithout(heading, ".heading-anchor").trim()) || stem || "Document";
}

export async function saveAsHtml(): Promise<void> {
  await whenRendered(paneContainer(getState().activePane));
  const path = getActiveDocument()?.path ?? "";
  const article = paneArticle(getState().activePane)?.cloneNode(true) as Element | undefined;
  if (!article) return showNotice(NO_DOCUMENT_NOTICE);

  removeCopyButtons(article);
  withoutDormancy(article);
  withShownDiagram(article);
  resetDiagramViews(article);
  stripDataAttributes(article);
  await inlineAssetImages(article);
  openLinksInNewWindow(article);
  const title = htmlDocumentTitle(article, path);
  const html = buildStandaloneHtml(article.outerHTML, title, currentTheme());
  const saved = await saveHtml(html, suggestedName(path, "html")).catch(showErrorNotice);
  if (saved) showNotice("Saved as HTML");
}
