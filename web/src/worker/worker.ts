// The parser's worker, which does the jobs of `WorkerJob` away from the page's thread.

/// <reference lib="webworker" />

import { loadLibraries } from "../render/markdown/pipeline";
import { runJob } from "./jobs";
import type { FromWorker, Question, ToWorker } from "./messages";

const scope = self as unknown as DedicatedWorkerGlobalScope;
const post = (message: FromWorker) => scope.postMessage(message);

/** Its questions come one at a time. */
let answer: ((value: unknown) => void) | null = null;

/**
 * Whether the page still wants pieces, after a turn in which its `enough` can come in. They go over
 * as fast as they are made: held back to a few batches ahead of the page, they kept the worker,
 * with all the tokens of a long document, alive for as long as the page took to put them in.
 */
let isCut = false;

function room(): Promise<boolean> {
  return new Promise((resolve) => setTimeout(() => resolve(!isCut)));
}

function ask(question: FromWorker & { kind: "question" }): Promise<unknown> {
  post(question);
  return new Promise((resolve) => {
    answer = resolve;
  });
}

scope.onmessage = ({ data }: MessageEvent<ToWorker>) => {
  if (data.kind === "load") void loadLibraries(data.libraries);
  else if (data.kind === "enough") isCut = true;
  else if (data.kind !== "answer") {
    isCut = false;
    const channel = {
      post,
      room,
      ask: (question: Question) => ask({ kind: "question", question }),
    };
    void runJob(data, channel);
  } else {
    answer?.(data.value);
    answer = null;
  }
};
