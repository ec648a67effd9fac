import type MarkdownIt from "markdown-it";
import type { Token } from "./tokens";

export interface CalloutMeta {
  visualType: string;
  label: string;
  foldDefault: "open" | "closed";
  /** The type key and the callout's number among those with that key, such as "note:0". */
  foldId: string;
}

const CALLOUT_TYPES = new Map(
  Object.entries({
    note: ["note", "info", "todo"],
    tip: ["tip", "success", "check", "done"],
    important: ["important", "question", "help", "faq", "example"],
    warning: ["warning", "attention"],
    caution: ["caution", "failure", "fail", "missing", "danger", "error", "bug"],
    abstract: ["abstract", "summary"],
    quote: ["quote", "cite"],
  }).flatMap(([visualType, keys]) => keys.map((key) => [key, visualType] as const)),
);

const MARKER = /^\[!([a-z][\w-]*)\]([+-]?)([^\n]*)\s*/i;

/** The tokens between the quote that opens at `index` and its close, and that close. */
function quoteAt(tokens: Token[], index: number): { inside: Token[]; close: Token | undefined } {
  const level = tokens[index]?.level ?? 0;
  let end = index + 1;
  while ((tokens[end]?.level ?? level) > level) end++;
  return { inside: tokens.slice(index + 1, end), close: tokens[end] };
}

function convertQuotes(tokens: Token[]): void {
  const counts = new Map<string, number>();
  // Iterating over the entries took two to four times as long as a plain loop.
  for (let index = 0; index < tokens.length; index++) {
    const open = tokens[index] as Token;
    if (open.type !== "blockquote_open") continue;
    const { inside, close } = quoteAt(tokens, index);
    const start = inside.findIndex(
      (token) => token.type === "paragraph_open" && token.level === open.level + 1,
    );
    const inline = start < 0 ? undefined : inside[start + 1];
    const marker = inline && MARKER.exec(inline.content);
    if (!marker || !close) continue;

    const [markerLine, type = "", sign, title = ""] = marker;
    const key = type.toLowerCase();
    const number = counts.get(key) ?? 0;
    counts.set(key, number + 1);

    inline.content = inline.content.slice(markerLine.length);
    if (!inline.content) {
      for (const token of inside.slice(start, start + 3)) token.hidden = true;
    }
    const meta: CalloutMeta = {
      visualType: CALLOUT_TYPES.get(key) ?? "note",
      label: title.trim() || key.charAt(0).toUpperCase() + key.slice(1),
      foldDefault: sign === "-" ? "closed" : "open",
      foldId: `${key}:${number}`,
    };
    Object.assign(open, { type: "od_callout_open", tag: "details", meta });
    Object.assign(close, { type: "od_callout_close", tag: "details" });
  }
}

/** Turns a quote whose first paragraph begins like "[!note]- Title" into a foldable callout. */
export function callouts(md: MarkdownIt): void {
  const { escapeHtml } = md.utils;
  md.core.ruler.after("block", "ondrel-callouts", (state) => convertQuotes(state.tokens));

  md.renderer.rules.od_callout_open = (tokens, index) => {
    const meta: CalloutMeta = tokens[index]?.meta;
    return (
      `<details class="markdown-alert markdown-alert-${escapeHtml(meta.visualType)}"` +
      ` data-fold-id="${escapeHtml(meta.foldId)}" data-fold-default="${meta.foldDefault}"` +
      `${meta.foldDefault === "open" ? " open" : ""}>` +
      '<summary class="markdown-alert-title">' +
      '<span class="markdown-alert-chevron" aria-hidden="true"></span>' +
      `<span class="markdown-alert-label">${escapeHtml(meta.label)}</span></summary>\n` +
      '<div class="markdown-alert-body">\n'
    );
  };
  md.renderer.rules.od_callout_close = () => "</div></details>\n";
}
