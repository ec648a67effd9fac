// The build hands this module to the math plugin in place of KaTeX (see plugins/lazy-katex.ts).

import type { KatexOptions } from "katex";

let katex: typeof import("katex").default | undefined;

export async function loadMath(): Promise<void> {
  katex ??= (await import("katex")).default;
}

export default {
  renderToString(tex: string, options?: KatexOptions): string {
    if (!katex) throw new Error("The math library is not loaded.");
    return katex.renderToString(tex, options);
  },
};
