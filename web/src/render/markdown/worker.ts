// The parser's worker, which does the jobs of `WorkerJob` away from the page's thread.

/// <reference lib="webworker" />

import { runJob } from "./jobs";
import { loadLibraries } from "./pipeline";
import type { FromWorker, Question, ToWorker } from "./worker-messages";

const scope = self as unknown as DedicatedWorkerGlobalScope;
const post = (message: FromWorker) => scope.postMessage(message);

/** Its questions come one at a time. */
let answer: ((value: unknown) => void) | null = null;

/**
 * A render keeps this many batches of pieces ahead of the page, and no more: sent as fast as they
 * were made, the pieces of a long document waited in the page's memory until it took them, and
 * the rest of a document cut short was made for nothing.
 */
const BATCHES_AHEAD = 4;
let unread = 0;
/** Whether the page has cut the document short, and wants no more pieces of it. */
let isCut = false;
let wanted: (() => void) | null = null;

function room(): Promise<boolean> {
  if (isCut || unread < BATCHES_AHEAD) return Promise.resolve(!isCut);
  return new Promise((resolve) => {
    wanted = () => resolve(!isCut);
  });
}

function wake(): void {
  wanted?.();
  wanted = null;
}

function postCounted(message: FromWorker): void {
  if (message.kind === "pieces") unread++;
  post(message);
}

function ask(question: FromWorker & { kind: "question" }): Promise<unknown> {
  post(question);
  return new Promise((resolve) => {
    answer = resolve;
  });
}

scope.onmessage = ({ data }: MessageEvent<ToWorker>) => {
  if (data.kind === "load") void loadLibraries(data.libraries);
  else if (data.kind === "taken" || data.kind === "enough") {
    if (data.kind === "taken") unread--;
    else isCut = true;
    wake();
  } else if (data.kind !== "answer") {
    [unread, isCut] = [0, false];
    const channel = {
      post: postCounted,
      room,
      ask: (question: Question) => ask({ kind: "question", question }),
    };
    void runJob(data, channel);
  } else {
    answer?.(data.value);
    answer = null;
  }
};
