import type { Mermaid } from "mermaid";
import { el } from "../../base/dom";
import { diagramSource } from "../markdown/diagram-fences";
import { confineDiagram } from "./confine";

let diagramCount = 0;

async function loadMermaid(): Promise<Mermaid | null> {
  try {
    return (await import("mermaid")).default;
  } catch {
    return null;
  }
}

function showFailure(block: HTMLElement, source: string): void {
  block.classList.add("mermaid-error");
  block.replaceChildren(
    el("p", { class: "mermaid-error-note" }, "Mermaid render failed — showing source"),
    el("pre", { class: "mermaid-error-source" }, el("code", {}, source)),
  );
}

async function draw(mermaid: Mermaid, block: HTMLElement, id: string, root: string): Promise<void> {
  const source = diagramSource(block);
  try {
    const { svg } = await mermaid.render(id, source);
    block.replaceChildren(await confineDiagram(svg, root));
  } catch {
    // Mermaid draws in an element of its own in the body, and can leave it there when it fails.
    document.querySelector(`body > #d${id}`)?.remove();
    showFailure(block, source);
  }
}

/** Draws the article's diagrams one after the other, for as long as they are still wanted. */
export async function renderDiagrams(
  article: HTMLElement,
  paneName: string,
  root: string,
  isWanted: () => boolean,
): Promise<void> {
  const blocks = article.querySelectorAll<HTMLElement>(".mermaid-block");
  const mermaid = blocks.length > 0 && (await loadMermaid());
  if (!mermaid) return;

  const isDark = ["dark", "black"].includes(document.documentElement.dataset.theme ?? "");
  mermaid.initialize({
    startOnLoad: false,
    theme: isDark ? "dark" : "default",
    securityLevel: "strict",
    suppressErrorRendering: true,
  });
  for (const block of blocks) {
    if (!isWanted()) return;
    // Mermaid removes any element that has the id already; no heading's id has an underscore.
    await draw(mermaid, block, `mermaid-${paneName}-_${diagramCount++}`, root);
  }
}
