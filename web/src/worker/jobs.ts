// The work that a `WorkerJob` does: parsing, highlighting and typesetting, verifying, and the
// blocks of a Word export. It runs in the parser's worker, or for a short text in the page, and
// asks the page what only the page can find out.

import { buildBlocks } from "../document/docx/blocks";
import type { Collector } from "../document/docx/runs";
import { type Checks, checksOf, verifyDocument } from "../document/verify/check";
import type { PathChecker } from "../document/verify/path-rules";
import type { Piece } from "../render/markdown/pieces";
import { parseMarkdown, renderTokenPieces } from "../render/markdown/pipeline";
import { outlineEntries, replaceImageSources, type Token } from "../render/markdown/tokens";
import type { FromWorker, Question, ToWorker } from "./messages";

export type Job = Extract<ToWorker, { kind: "render" | "verify" | "word" }>;

/** How a job reports, and how it asks the page; the answer comes back through `ask`. */
export interface Channel {
  post(message: FromWorker): void;
  ask(question: Question): Promise<unknown>;
  /** False once the page wants no more pieces; without it, it wants them all. */
  room?(): Promise<boolean>;
}

function resolveImages(tokens: Token[], { ask }: Channel): Promise<void> {
  return replaceImageSources(
    tokens,
    async (sources) => (await ask({ kind: "image-sources", sources })) as string[],
  );
}

/** Pieces go over in batches of about this much work, which the page takes in one turn or a few. */
const BATCH_MS = 20;

/** Checks paths by asking the page, which asks the host. */
export function pathCheckerAsking(ask: Channel["ask"]): PathChecker {
  return (root, candidates) =>
    ask({ kind: "paths", root, candidates }).then((exists) => {
      if (!exists) throw new Error("The paths could not be checked.");
      return exists as Record<string, boolean>;
    });
}

/**
 * A render that verifies as well spares the document a second parse, and the page the memory of
 * a second set of its tokens. Once it has sent its pieces, or as many as the page wanted of a
 * document cut short, and has said that it is done, it sends what its tokens told, and the page
 * completes that: the worker is let go with its memory, instead of waiting for the paths to be
 * checked while the page puts the pieces in. Rendering changes the tokens only where no rule reads
 * them: the sources and the alternative texts of images.
 */
async function render(job: Job & { kind: "render" }, channel: Channel): Promise<void> {
  const { post } = channel;
  const tokens = parseMarkdown(job.text);
  post({ kind: "parsed", outline: outlineEntries(tokens) });
  await resolveImages(tokens, channel);
  // Made before the pieces, which let go of the tokens as they render them.
  const checks = job.verify && checksOrNull(tokens, job.verify.root);
  const { pieces, libraries } = await renderTokenPieces(tokens);
  let batch: Piece[] = [];
  let started = performance.now();
  let isWanted = true;
  for (let next = pieces.next(); isWanted && !next.done; next = pieces.next()) {
    batch.push(next.value);
    if (performance.now() - started >= BATCH_MS) {
      post({ kind: "pieces", pieces: batch });
      batch = [];
      isWanted = (await channel.room?.()) ?? true;
      started = performance.now();
    }
  }
  if (isWanted) post({ kind: "pieces", pieces: batch });
  post({ kind: "done", libraries });
  if (checks) post({ kind: "checks", checks });
  // The render stands without its findings: the page verifies on its own if there are none.
  else if (checks === null) post({ kind: "findings", findings: null });
}

function checksOrNull(tokens: Token[], root: string | null): Checks | null {
  try {
    return checksOf(tokens, root);
  } catch {
    return null;
  }
}

async function verify(text: string, root: string | null, { post, ask }: Channel): Promise<void> {
  const pathChecker = pathCheckerAsking(ask);
  post({
    kind: "findings",
    findings: await verifyDocument(parseMarkdown(text), { root, pathChecker }),
  });
  post({ kind: "done" });
}

async function word(text: string, channel: Channel): Promise<void> {
  const tokens = parseMarkdown(text);
  await resolveImages(tokens, channel);
  const collector: Collector = { hyperlinks: [], imageSources: [] };
  const blocks = buildBlocks(tokens, collector);
  channel.post({ kind: "word", blocks, ...collector, isEmpty: tokens.length === 0 });
  channel.post({ kind: "done" });
}

/** Does the job; a failure is reported, never thrown. */
export async function runJob(job: Job, channel: Channel): Promise<void> {
  try {
    if (job.kind === "render") await render(job, channel);
    else if (job.kind === "word") await word(job.text, channel);
    else await verify(job.text, job.root, channel);
  } catch (error) {
    channel.post({ kind: "failed", message: String(error) });
  }
}
