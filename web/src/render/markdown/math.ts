// The build hands this module to the math plugin in place of KaTeX (see plugins/lazy-katex.ts).

import type { KatexOptions } from "katex";
import { formatSize } from "../../base/text";

let katex: typeof import("katex").default | undefined;

/**
 * A formula that typesets to more HTML than this is shown as a note instead: one of 3.6 MB held
 * the page for a second and more while WebKit laid out its 80,000 elements.
 */
const LONGEST_TYPESET = 1024 * 1024;
/** KaTeX made 70 times as much HTML as the TeX of a matrix: longer TeX than this isn't typeset. */
const LONGEST_TEX = 32 * 1024;

/** The plugin shows what a formula failed with in its place: this reads as a sentence there. */
class TooLarge extends Error {
  override name = "";
}

export async function loadMath(): Promise<void> {
  katex ??= (await import("katex")).default;
}

export default {
  renderToString(tex: string, options?: KatexOptions): string {
    if (!katex) throw new Error("The math library is not loaded.");
    if (tex.length <= LONGEST_TEX) {
      const html = katex.renderToString(tex, options);
      if (html.length <= LONGEST_TYPESET) return html;
    }
    throw new TooLarge(`This formula is too large to show (${formatSize(tex.length)}).`);
  },
};
