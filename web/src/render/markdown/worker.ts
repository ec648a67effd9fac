// The parser's worker, which does the jobs of `WorkerJob` away from the page's thread.

/// <reference lib="webworker" />

import { runJob } from "./jobs";
import { loadLibraries } from "./pipeline";
import type { FromWorker, ToWorker } from "./worker-messages";

const scope = self as unknown as DedicatedWorkerGlobalScope;
const post = (message: FromWorker) => scope.postMessage(message);

/** Its questions come one at a time. */
let answer: ((value: unknown) => void) | null = null;

function ask(question: FromWorker & { kind: "question" }): Promise<unknown> {
  post(question);
  return new Promise((resolve) => {
    answer = resolve;
  });
}

scope.onmessage = ({ data }: MessageEvent<ToWorker>) => {
  if (data.kind === "load") void loadLibraries(data.libraries);
  else if (data.kind !== "answer") {
    void runJob(data, { post, ask: (question) => ask({ kind: "question", question }) });
  } else {
    answer?.(data.value);
    answer = null;
  }
};
