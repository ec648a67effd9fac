// The parser's side of `WorkerJob`: parsing, highlighting and typesetting, away from the page's
// thread. What only the page can do (asking the host about files) it asks for, and waits.

/// <reference lib="webworker" />

import { verifyDocument } from "../../ui/review/verify/check";
import type { Piece } from "./pieces";
import { parseMarkdown, renderTokenPieces } from "./pipeline";
import { forEachToken, outlineEntries, type Token } from "./tokens";
import type { FromWorker, Question, ToWorker } from "./worker-messages";

const scope = self as unknown as DedicatedWorkerGlobalScope;
const post = (message: FromWorker) => scope.postMessage(message);

let answer: ((value: unknown) => void) | null = null;

function ask<T>(question: Question): Promise<T> {
  post({ kind: "question", question });
  return new Promise((resolve) => {
    answer = resolve as (value: unknown) => void;
  });
}

async function resolveImages(tokens: Token[]): Promise<void> {
  const images: Token[] = [];
  forEachToken(tokens, (token) => {
    if (token.type === "image") images.push(token);
  });
  if (images.length === 0) return;
  const sources = images.map((image) => image.attrGet("src") ?? "");
  const safe = await ask<string[]>({ kind: "image-sources", sources });
  for (const [index, image] of images.entries()) image.attrSet("src", safe[index] ?? "");
}

/** Pieces go over in batches of about this much work, which the page takes in one turn or a few. */
const BATCH_MS = 20;

async function render(text: string): Promise<void> {
  const tokens = parseMarkdown(text);
  post({ kind: "parsed", outline: outlineEntries(tokens) });
  await resolveImages(tokens);
  const pieces = await renderTokenPieces(tokens);
  let batch: Piece[] = [];
  let started = performance.now();
  for (let next = pieces.next(); !next.done; next = pieces.next()) {
    batch.push(next.value);
    if (performance.now() - started >= BATCH_MS) {
      post({ kind: "pieces", pieces: batch });
      batch = [];
      started = performance.now();
    }
  }
  post({ kind: "pieces", pieces: batch });
  post({ kind: "done" });
}

async function verify(text: string, root: string | null): Promise<void> {
  const pathChecker = (root: string, candidates: string[]) =>
    ask<Record<string, boolean> | null>({ kind: "paths", root, candidates }).then((exists) => {
      if (!exists) throw new Error("The paths could not be checked.");
      return exists;
    });
  const findings = await verifyDocument(parseMarkdown(text), { root, pathChecker });
  post({ kind: "done", findings });
}

scope.onmessage = ({ data }: MessageEvent<ToWorker>) => {
  if (data.kind === "answer") {
    answer?.(data.value);
    answer = null;
    return;
  }
  const job = data.kind === "render" ? render(data.text) : verify(data.text, data.root);
  job.catch((error: unknown) => post({ kind: "failed", message: String(error) }));
};
