import type { Plugin } from "vite";

/**
 * The Markdown math plugin imports KaTeX up front. This hands it `standIn` instead, so that KaTeX
 * is loaded only for a document that has math.
 */
export function lazyKatex(standIn: string): Plugin {
  return {
    name: "lazy-katex",
    enforce: "pre",
    resolveId: (id, importer) =>
      id === "katex" && importer?.includes("markdown-it-katex") ? standIn : null,
  };
}
