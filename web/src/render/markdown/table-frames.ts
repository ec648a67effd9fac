import type MarkdownIt from "markdown-it";

export const FRAME_OPEN = '<div class="od-table-frame">\n';
export const FRAME_CLOSE = "</div>\n";

/** Puts every table in a box of its own, which scrolls when the table is wider than the text. */
export function tableFrames(md: MarkdownIt): void {
  const { rules } = md.renderer;
  rules.table_open = (tokens, index, options, _env, renderer) =>
    `${FRAME_OPEN}${renderer.renderToken(tokens, index, options)}`;
  rules.table_close = (tokens, index, options, _env, renderer) =>
    `${renderer.renderToken(tokens, index, options)}${FRAME_CLOSE}`;
}
