import { el, imageSettled } from "../base/dom";
import { formatSize } from "../base/text";
import { delay, Turns } from "../base/timer";
import { isAssetUrl } from "../host/bridge";
import { verifyPaths } from "../host/commands";
import type { OpenedDocument } from "../host/types";
import type { Question } from "../worker/messages";
import { type FindingsTaker, WorkerJob } from "../worker/worker-job";
import { Assembler } from "./assemble";
import { buildFrontMatterCard, isMetadataShown } from "./front-matter/card";
import { splitFrontMatter } from "./front-matter/split";
import { safeImageSources } from "./images";
import type { Piece } from "./markdown/pieces";
import type { OutlineEntry } from "./markdown/tokens";
import { holdsMath, mathFontsLoaded } from "./math-fonts";

const LONG_DOCUMENT = 150_000;
const LONGEST_WAIT_FOR_IMAGES_MS = 100;

/** A text this long is shown before the whole of it is on the page. */
export const isLongDocument = (content: string) => content.length >= LONG_DOCUMENT;

/** Until the article's images from the disk have loaded, or failed to, for a moment at most. */
export function imagesSettled(article: HTMLElement): Promise<unknown> {
  const images = [...article.querySelectorAll("img")];
  const local = images.filter((image) => isAssetUrl(image.getAttribute("src") ?? ""));
  return Promise.race([Promise.all(local.map(imageSettled)), delay(LONGEST_WAIT_FOR_IMAGES_MS)]);
}

/** Laying out more elements than this at once held the page for half a second or more. */
const SHOWN_AT_ONCE = 5000;
/**
 * A worker that sends nothing for this long while the page waits on it is taken to be stuck in a
 * parse that never ends. The hardest documents measured took seconds, on a busy machine too: what
 * a document shows doesn't depend on how long it took.
 */
const LONGEST_SILENCE_MS = 120_000;
/** How long a cut waits for the worker to say where the rest begins. */
const LONGEST_WAIT_FOR_REST_MS = 1000;

export interface BuiltArticle {
  article: HTMLElement;
  outline: OutlineEntry[];
  /** Puts in the rest once the article is shown, if anything is left; false if it went stale. */
  rest: (() => Promise<boolean>) | null;
}

/**
 * What the page answers a render's worker. The paths wait until `placed` has settled: checking
 * them, and taking the findings that follow, would add to the page's fullest while it puts the
 * pieces in. A render that went stale meanwhile has them checked no more.
 */
function answerRender(root: string, placed: Promise<void>, isCurrent: () => boolean) {
  return async (question: Question) => {
    if (question.kind === "paths") {
      await placed;
      return isCurrent() ? verifyPaths(question.root, question.candidates) : null;
    }
    return safeImageSources(question.sources, root);
  };
}

/** The pieces of a render as its worker sends them. */
class Pieces {
  #batch: Piece[] = [];
  #index = 0;
  #done = false;

  constructor(readonly job: WorkerJob) {}

  /** The next piece, or what ended the wait for it; a failed render throws. */
  async next(deadline: number): Promise<Piece | "done" | "stale" | "late"> {
    while (this.#index >= this.#batch.length) {
      if (this.#done) return "done";
      const message = await this.job.next(deadline);
      if (typeof message === "string") return message;
      if (message.kind === "failed") throw new Error(message.message);
      this.#done = message.kind === "done";
      if (message.kind === "pieces") [this.#batch, this.#index] = [message.pieces, 0];
    }
    return this.#batch[this.#index++] as Piece;
  }
}

const silenceEnds = () => performance.now() + LONGEST_SILENCE_MS;

/** Adds pieces until there are none, `enough` says so, or the worker is stuck. */
async function assemble(
  pieces: Pieces,
  into: Assembler,
  isCurrent: () => boolean,
  enough = () => false,
) {
  const turns = new Turns();
  while (!enough()) {
    if (into.isHolding) {
      await into.feed();
      if (!isCurrent()) return "stale";
      continue;
    }
    const next = await pieces.next(silenceEnds());
    if (typeof next === "string") return next;
    if (next.kind === "content" && holdsMath(next.html)) await mathFontsLoaded();
    into.add(next);
    if (!(await turns.take(isCurrent))) return "stale";
  }
  return "enough";
}

/** The first line of the rest, if the worker says where that begins in good time. */
async function firstLineOfRest(pieces: Pieces): Promise<number | null> {
  const deadline = performance.now() + LONGEST_WAIT_FOR_REST_MS;
  for (let next = await pieces.next(deadline); ; next = await pieces.next(deadline)) {
    if (typeof next === "string") return null;
    if (next.kind === "content") return next.line;
  }
}

/** Says where the document stops, because its parser got stuck, and how much of it is left out. */
function cutShortNote(line: number | null, body: string): HTMLElement {
  let text = "The document is cut short here: the rest is too complex to show.";
  if (line !== null) {
    let offset = 0;
    for (let count = 0; count < line && offset >= 0; count++)
      offset = body.indexOf("\n", offset) + 1;
    const rest = body.length - Math.max(offset, 0);
    text =
      `The document is cut short here: the rest, from line ${(line + 1).toLocaleString("en")} on, ` +
      `is too complex to show (${formatSize(rest)} of ${formatSize(body.length)}).`;
  }
  return el("p", { class: "od-cut-short", role: "note" }, text);
}

export interface BuildOptions {
  /** A long document that is rendered again, which is likely to be rendered again soon. */
  rerender?: {
    /** The reader's place lies within this many of its first blocks, which are enough to show. */
    blocksInView: number;
  };
  /** Given, the render verifies the document too, and gives this what it found. */
  takeFindings?: FindingsTaker;
  /** The heights of the article's children when the document was last shown. */
  heights?: readonly number[];
}

/**
 * The document as an element that isn't in the page yet, its diagram blocks still empty. A long
 * document comes with the rest to put in once it is shown; a newer render makes the result null.
 */
export async function buildArticle(
  { content, root, path }: OpenedDocument,
  isCurrent: () => boolean = () => true,
  { rerender, takeFindings, heights }: BuildOptions = {},
): Promise<BuiltArticle | null> {
  const { data, error, body } = splitFrontMatter(content);
  const verify = takeFindings && { root: root || null };
  let letVerify = () => {};
  const placed = new Promise<void>((resolve) => {
    letVerify = resolve;
  });
  const job = new WorkerJob(
    { kind: "render", text: body, verify },
    answerRender(root, placed, isCurrent),
    isCurrent,
    { followed: rerender !== undefined, takeFindings },
  );
  // Once nothing more goes into the page, however that came about, the paths may be checked.
  const finish = () => {
    letVerify();
    job.finish();
  };
  const parsed = await job.next(silenceEnds());
  if (parsed === "stale") return null;
  if (parsed === "late") {
    finish();
    throw new Error(`This document is too complex to show (${formatSize(body.length)}).`);
  }
  if (parsed.kind !== "parsed") throw new Error(parsed.kind === "failed" ? parsed.message : "");
  const pieces = new Pieces(job);
  const card = buildFrontMatterCard({ data, error, path, visible: isMetadataShown() });
  const article = el("article", { class: "markdown-body" }, card);
  const assembler = new Assembler(article, heights);
  // Text held back goes in once the article is shown, where each slice is laid out on its own.
  const enough = () =>
    assembler.isHolding ||
    assembler.elements >= SHOWN_AT_ONCE ||
    article.childElementCount >= (rerender?.blocksInView ?? Number.POSITIVE_INFINITY);
  const fill = (until?: () => boolean) =>
    assemble(pieces, assembler, isCurrent, until).catch((failure: unknown) => {
      finish();
      throw failure;
    });
  // The worker is let go once nothing more is wanted of it, however that came about.
  const finished = async (filled: string) => {
    try {
      if (filled === "stale") return false;
      if (filled === "done") return true;
      const line = assembler.dropHeld() ?? (await firstLineOfRest(pieces));
      article.append(cutShortNote(line, body));
      return true;
    } finally {
      finish();
    }
  };
  const opening = await fill(enough);
  if (opening !== "enough" && !(await finished(opening))) return null;
  // With their sizes known, the first layout is the last, and a reload doesn't flicker.
  await imagesSettled(article);
  const rest = async () => finished(await fill());
  return { article, outline: parsed.outline, rest: opening === "enough" ? rest : null };
}

export function articleIn(container: Element): HTMLElement | null {
  return container.querySelector(":scope > article.markdown-body");
}
