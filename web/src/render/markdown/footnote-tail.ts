import type MarkdownIt from "markdown-it";
import type StateCore from "markdown-it/lib/rules_core/state_core.mjs";
import type { Token } from "./tokens";

interface FootnoteEntry {
  label?: string;
  content?: string;
  tokens?: Token[];
  count: number;
}

/** Takes the definitions' tokens out of the text, each under its label, as the plugin does. */
function takeDefinitions(state: StateCore): Map<string, Token[]> {
  const definitions = new Map<string, Token[]>();
  const kept: Token[] = [];
  let inside = false;
  let current: Token[] = [];
  let label = "";
  for (const token of state.tokens) {
    if (token.type === "footnote_reference_open") {
      [inside, current, label] = [true, [], token.meta.label];
    } else if (token.type === "footnote_reference_close") {
      inside = false;
      definitions.set(label, current);
    } else (inside ? current : kept).push(token);
  }
  state.tokens = kept;
  return definitions;
}

function inlineNote(state: StateCore, { tokens, content = "" }: FootnoteEntry): Token[] {
  const open = Object.assign(new state.Token("paragraph_open", "p", 1), { block: true });
  const inline = Object.assign(new state.Token("inline", "", 0), { children: tokens, content });
  const close = Object.assign(new state.Token("paragraph_close", "p", -1), { block: true });
  return [open, inline, close];
}

/**
 * The footnote section at the end of the text, as the footnote plugin builds it, in one pass: the
 * plugin's own copies the whole token list for every footnote, which took minutes for thousands.
 */
function footnoteTail(state: StateCore): void {
  const list: FootnoteEntry[] | undefined = state.env.footnotes?.list;
  if (!state.env.footnotes) return;
  const definitions = takeDefinitions(state);
  if (!list) return;
  const { tokens } = state;
  tokens.push(new state.Token("footnote_block_open", "", 1));
  // A note without tokens of its own repeats the previous one's, as in the plugin.
  let body: Token[] | undefined;
  for (const [id, entry] of list.entries()) {
    const open = new state.Token("footnote_open", "", 1);
    open.meta = { id, label: entry.label };
    tokens.push(open);
    if (entry.tokens) body = inlineNote(state, entry);
    else if (entry.label) body = definitions.get(entry.label);
    for (const token of body ?? []) tokens.push(token);
    const lastParagraph = tokens.at(-1)?.type === "paragraph_close" ? tokens.pop() : undefined;
    for (let subId = 0; subId < (entry.count > 0 ? entry.count : 1); subId++) {
      const anchor = new state.Token("footnote_anchor", "", 0);
      anchor.meta = { id, subId, label: entry.label };
      tokens.push(anchor);
    }
    if (lastParagraph) tokens.push(lastParagraph);
    tokens.push(new state.Token("footnote_close", "", -1));
  }
  tokens.push(new state.Token("footnote_block_close", "", -1));
}

export function linearFootnoteTail(md: MarkdownIt): void {
  md.core.ruler.at("footnote_tail", footnoteTail);
}
