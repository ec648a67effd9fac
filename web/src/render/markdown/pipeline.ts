import math from "@vscode/markdown-it-katex";
import MarkdownIt from "markdown-it";
import footnotes from "markdown-it-footnote";
import taskLists from "markdown-it-task-lists";
import { callouts } from "./callouts";
import { deepNesting } from "./deep-nesting";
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
    .use(tableFrames)
    .use(deepNesting);
  return linear ? parser.use(linearFootnoteTail) : parser;
}

const md = createParser();

export function parseMarkdown(text = ""): Token[] {
  const tokens = md.parse(text, {});
  assignHeadingIds(tokens);
  return tokens;
}

/** The libraries that a text needs beyond the parser: the languages its code names, and math. */
export interface Libraries {
  languages: string[];
  math: boolean;
}

export function librariesOf(tokens: Token[]): Libraries {
  const languages = new Set<string>();
  let math = false;
  forEachToken(tokens, ({ type, info }) => {
    if (type === "fence") languages.add(md.utils.unescapeAll(info).trim().split(/\s/, 1).join());
    math ||= type.startsWith("math_");
  });
  return { languages: [...languages], math };
}

/** Loads them. What fails to load is shown plainly, or as an error in its place. */
export async function loadLibraries({ languages, math }: Libraries): Promise<void> {
  await Promise.allSettled([math && loadMath(), ...languages.map(loadLanguage)]);
}

/** The HTML in pieces, each to be sanitised on its own (see `Assembler`), and what it needed. */
export async function renderTokenPieces(
  tokens: Token[],
): Promise<{ pieces: Iterator<Piece>; libraries: Libraries }> {
  const libraries = librariesOf(tokens);
  await loadLibraries(libraries);
  return { pieces: renderPieces(md, tokens), libraries };
}

/** The HTML is not yet safe to show: see `sanitizeHtml`. */
export async function renderTokens(tokens: Token[]): Promise<string> {
  await loadLibraries(librariesOf(tokens));
  return md.renderer.render(tokens, md.options, {});
}
