import { el, imageSettled } from "../base/dom";
import { delay, Turns } from "../base/timer";
import { isAssetUrl } from "../host/bridge";
import type { OpenedDocument } from "../host/types";
import { Assembler } from "./assemble";
import { buildFrontMatterCard, isMetadataShown } from "./front-matter/card";
import { splitFrontMatter } from "./front-matter/split";
import { resolveImageSources } from "./images";
import type { Piece } from "./markdown/pieces";
import { parseMarkdown, parseMarkdownInTurns, renderTokenPieces } from "./markdown/pipeline";
import type { Token } from "./markdown/tokens";

const LONG_DOCUMENT = 150_000;
const OPENING_LENGTH = 8000;
const LONGEST_WAIT_FOR_IMAGES_MS = 100;

/** The tokens of a document's text, front matter aside. */
export function parseBody(content: string): Token[] {
  return parseMarkdown(splitFrontMatter(content).body);
}

/** `parseBody`, giving the page turns: see `parseMarkdownInTurns`. */
export function parseBodyInTurns(content: string, isCurrent: () => boolean) {
  return parseMarkdownInTurns(splitFrontMatter(content).body, isCurrent);
}

/** Until the article's images from the disk have loaded, or failed to, for a moment at most. */
export function imagesSettled(article: HTMLElement): Promise<unknown> {
  const images = [...article.querySelectorAll("img")];
  const local = images.filter((image) => isAssetUrl(image.getAttribute("src") ?? ""));
  return Promise.race([Promise.all(local.map(imageSettled)), delay(LONGEST_WAIT_FOR_IMAGES_MS)]);
}

/** WebKit takes a noticeable time to lay out more elements than this at once. */
const SHOWN_AT_ONCE = 20_000;
/** A document that takes longer is cut short, so that the window shows something within seconds. */
const LONGEST_BUILD_MS = 8000;

export interface BuiltArticle {
  article: HTMLElement;
  tokens: Token[];
  /** Puts in the rest once the article is shown, if anything is left; false if it went stale. */
  rest: (() => Promise<boolean>) | null;
}

type Pieces = Iterator<Piece>;

/** Adds pieces until there are none or `enough` says so, and gives the page a turn now and then. */
async function assemble(
  pieces: Pieces,
  into: Assembler,
  isCurrent: () => boolean,
  enough: () => boolean,
) {
  const turns = new Turns();
  while (!enough()) {
    const next = pieces.next();
    if (next.done) return "done";
    into.add(next.value);
    if (!(await turns.take(isCurrent))) return "stale";
  }
  return "enough";
}

function formatSize(length: number): string {
  return length < 1024 * 1024
    ? `${Math.ceil(length / 1024)} KB`
    : `${(length / 1024 / 1024).toFixed(1)} MB`;
}

/** Says where the document stops, and how much of it is left out. */
function cutShortNote(pieces: Pieces, body: string): HTMLElement | null {
  for (let next = pieces.next(); !next.done; next = pieces.next()) {
    if (next.value.kind !== "content") continue;
    const { line } = next.value;
    let offset = 0;
    for (let count = 0; count < line && offset >= 0; count++)
      offset = body.indexOf("\n", offset) + 1;
    const rest = body.length - Math.max(offset, 0);
    return el(
      "p",
      { class: "od-cut-short", role: "note" },
      `The document is cut short here: the rest, from line ${(line + 1).toLocaleString("en")} on, ` +
        `is too complex to show (${formatSize(rest)} of ${formatSize(body.length)}).`,
    );
  }
  return null;
}

/**
 * The document as an element that isn't in the page yet, its diagram blocks still empty. A long
 * document comes with the rest to put in once it is shown; a newer render makes the result null.
 */
export async function buildArticle(
  { content, root, path }: OpenedDocument,
  isCurrent: () => boolean = () => true,
): Promise<BuiltArticle | null> {
  const started = performance.now();
  const { data, error, body } = splitFrontMatter(content);
  const tokens = await parseMarkdownInTurns(body, isCurrent);
  if (!tokens) return null;
  await resolveImageSources(tokens, root);
  const pieces = await renderTokenPieces(tokens);
  const card = buildFrontMatterCard({ data, error, path, visible: isMetadataShown() });
  const article = el("article", { class: "markdown-body" }, card);
  const assembler = new Assembler(article);
  const opening = await assemble(
    pieces,
    assembler,
    isCurrent,
    () => assembler.elements >= SHOWN_AT_ONCE,
  );
  if (opening === "stale") return null;
  // With their sizes known, the first layout is the last, and a reload doesn't flicker.
  await imagesSettled(article);
  const rest = async () => {
    const tooLong = () => performance.now() - started > LONGEST_BUILD_MS;
    const filled = await assemble(pieces, assembler, isCurrent, tooLong);
    const note = filled === "enough" && cutShortNote(pieces, body);
    if (note) article.append(note);
    return filled !== "stale";
  };
  return { article, tokens, rest: opening === "done" ? null : rest };
}

/** The first screenful or so of a long text, in whole blocks. Nothing for a short one. */
export function openingOf(content: string): string {
  if (content.length < LONG_DOCUMENT) return "";
  const start = content.slice(0, OPENING_LENGTH);
  return start.slice(0, Math.max(start.lastIndexOf("\n\n"), start.lastIndexOf("\n\r\n"), 0));
}

export function articleIn(container: Element): HTMLElement | null {
  return container.querySelector(":scope > article.markdown-body");
}
