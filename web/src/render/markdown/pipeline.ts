import math from "@vscode/markdown-it-katex";
import MarkdownIt from "markdown-it";
import type StateCore from "markdown-it/lib/rules_core/state_core.mjs";
import footnotes from "markdown-it-footnote";
import taskLists from "markdown-it-task-lists";
import { Turns } from "../../base/timer";
import { callouts } from "./callouts";
import { diagramFences } from "./diagram-fences";
import { fileLinks } from "./file-links";
import { linearFootnoteTail } from "./footnote-tail";
import { assignHeadingIds, headingAnchors } from "./headings";
import { highlightCode, loadLanguage } from "./highlight";
import { loadMath } from "./math";
import { type Piece, renderPieces } from "./pieces";
import { sourceLines } from "./source-lines";
import { tableFrames } from "./table-frames";
import { forEachToken, type Token } from "./tokens";

/**
 * The page's parser. Without `linear`, the plugins keep their own rules where ours do the same
 * work in linear time; tests compare the two.
 */
export function createParser({ linear = true } = {}): MarkdownIt {
  const parser = new MarkdownIt({
    html: false,
    linkify: true,
    typographer: true,
    highlight: highlightCode,
  })
    .use(fileLinks)
    .use(taskLists)
    .use(callouts)
    .use(math)
    .use(footnotes)
    .use(sourceLines)
    .use(diagramFences)
    .use(headingAnchors)
    .use(tableFrames);
  return linear ? parser.use(linearFootnoteTail) : parser;
}

const md = createParser();

export function parseMarkdown(text = ""): Token[] {
  const tokens = md.parse(text, {});
  assignHeadingIds(tokens);
  return tokens;
}

/** The core rules that work on each inline token alone, so that a stretch of them can go at once. */
const INLINE_RULES = new Set(["inline", "linkify", "replacements", "smartquotes", "text_join"]);
/** How many tokens such a rule is given at a time. */
const STRETCH = 512;

interface CoreRule {
  name: string;
  enabled: boolean;
  fn: (state: StateCore) => void;
}

// The parser names its rules only in this field, which its types leave out.
const coreRules = (md.core.ruler as unknown as { __rules__: CoreRule[] }).__rules__.filter(
  ({ enabled }) => enabled,
);

/**
 * The tokens that `parseMarkdown` gives, with turns for the page between stretches of the work;
 * null as soon as `isCurrent` says that they are no longer wanted.
 */
export async function parseMarkdownInTurns(
  text: string,
  isCurrent: () => boolean,
): Promise<Token[] | null> {
  const state = new md.core.State(text, md, {});
  const turns = new Turns();
  for (const { name, fn } of coreRules) {
    if (!INLINE_RULES.has(name)) fn(state);
    else {
      const { tokens } = state;
      for (let start = 0; start < tokens.length; start += STRETCH) {
        fn(Object.assign(Object.create(state), { tokens: tokens.slice(start, start + STRETCH) }));
        if (!(await turns.take(isCurrent))) return null;
      }
    }
    if (!(await turns.take(isCurrent))) return null;
  }
  assignHeadingIds(state.tokens);
  return state.tokens;
}

/** Loads what the tokens need. What fails to load is shown plainly, or as an error in its place. */
async function loadLibraries(tokens: Token[]): Promise<void> {
  const languages = new Set<string>();
  let hasMath = false;
  forEachToken(tokens, ({ type, info }) => {
    if (type === "fence") languages.add(md.utils.unescapeAll(info).trim().split(/\s/, 1).join());
    hasMath ||= type.startsWith("math_");
  });
  await Promise.allSettled([hasMath && loadMath(), ...Array.from(languages, loadLanguage)]);
}

/** The HTML in pieces, each to be sanitised on its own: see `Assembler`. */
export async function renderTokenPieces(tokens: Token[]): Promise<Iterator<Piece>> {
  await loadLibraries(tokens);
  return renderPieces(md, tokens);
}

/** The HTML is not yet safe to show: see `sanitizeHtml`. */
export async function renderTokens(tokens: Token[]): Promise<string> {
  await loadLibraries(tokens);
  return md.renderer.render(tokens, md.options, {});
}
