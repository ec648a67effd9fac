import type MarkdownIt from "markdown-it";
import { decodeBase64, encodeBase64 } from "../../base/text";

/** Renders a "mermaid" fence as an empty block that carries its source, to be drawn later. */
export function diagramFences(md: MarkdownIt): void {
  const renderCode = md.renderer.rules.fence;
  md.renderer.rules.fence = (tokens, index, ...rest) => {
    const token = tokens[index];
    if (token?.info.trim().toLowerCase() !== "mermaid") {
      return renderCode?.(tokens, index, ...rest) ?? "";
    }
    // The sanitiser drops an attribute that holds "-->", which most diagrams do.
    const source = encodeBase64(new TextEncoder().encode(token.content));
    return `<div class="mermaid-block" data-source="${source}"></div>\n`;
  };
}

export function diagramSource(block: HTMLElement): string {
  return new TextDecoder().decode(decodeBase64(block.dataset.source ?? ""));
}
