// Parsing, highlighting and typesetting run in a worker, so that whatever a document's shape, the
// page's thread only sanitises and inserts what comes back. A job that is no longer wanted ends
// with its worker, wherever the work has got to.

import { type Checks, completeChecks } from "../document/verify/check";
import type { VerifyFinding } from "../document/verify/finding";
import type { Libraries } from "../render/markdown/pipeline";
import { type Job, pathCheckerAsking, runJob } from "./jobs";
import type { FromWorker, Question, ToWorker } from "./messages";

/** What takes the findings of a job that verifies: null when none are to come. */
export type FindingsTaker = (findings: VerifyFinding[] | null) => void;

/** How the page answers the worker's questions. */
export type Answers = (question: Question) => Promise<unknown>;

/** How often a job looks whether it is still wanted. */
const WATCH_MS = 50;
/**
 * A worker that has held a text longer than this is let go: its memory goes with it. An idle
 * worker doesn't collect its garbage, and one that had parsed 800 KB of footnotes held 175 MB.
 */
const KEPT_AFTER_LENGTH = 256 * 1024;
/** A text this short takes less time in the page than a worker would take to begin on it. */
const IN_PAGE_LENGTH = 64 * 1024;

const startWorker = () => new Worker(new URL("./worker.ts", import.meta.url), { type: "module" });

/** A worker that has done its job waits with its libraries loaded, for the next one. */
let idle: Worker | null = null;
/**
 * A long text that is rendered again is likely to be rendered again soon, as its writer saves it
 * once more: a worker for that waits with the libraries it needed already loaded.
 */
let prepared: Worker | null = null;

function prepare(libraries: Libraries): void {
  prepared?.terminate();
  prepared = startWorker();
  prepared.postMessage({ kind: "load", libraries } satisfies ToWorker);
}

/** The prepared worker serves the next render only: one that has no use for it ends it. */
function takePrepared(request: Job, isWanted: boolean): Worker | null {
  if (request.kind !== "render") return null;
  const worker = prepared;
  prepared = null;
  if (!isWanted) worker?.terminate();
  return isWanted ? worker : null;
}

/**
 * A piece of work in a worker of its own, or in the page for a short text. Its messages are read
 * with `next`, and it ends when `finish` is called or when it is found to be no longer current.
 */
export class WorkerJob {
  readonly #worker: Worker | null;
  readonly #messages: FromWorker[] = [];
  /** Only a worker that has held a short text waits for the next job. */
  readonly #reusable: boolean;
  /** Looks now and then whether the job is still wanted, even while nobody waits on it. */
  readonly #watch: ReturnType<typeof setInterval>;
  #wake: (() => void) | null = null;
  /** Whether another job like it is likely to follow, for which a worker is then prepared. */
  readonly #followed: boolean;
  /** Findings are handed over as they come, ahead of any messages still to be read. */
  readonly #takeFindings: FindingsTaker | undefined;
  /** A render's findings come after its `done`, and may come after the job has ended. */
  #awaitsFindings: boolean;
  /** Whether the findings are still to come from the worker, rather than from the page. */
  #awaitsWorker: boolean;
  readonly #answers: Answers;
  /** The folder in which a render that verifies checks paths. */
  readonly #root: string | null;
  #done = false;
  /** Once ended, the job's messages are no longer read. */
  #ended = false;
  /** Once closed, nothing more is heard from the job's worker. */
  #closed = false;

  constructor(
    request: Job,
    answers: Answers,
    private readonly isCurrent: () => boolean,
    { followed = false, takeFindings }: { followed?: boolean; takeFindings?: FindingsTaker } = {},
  ) {
    this.#reusable = request.text.length <= KEPT_AFTER_LENGTH;
    this.#followed = followed;
    this.#takeFindings = takeFindings;
    this.#awaitsFindings = this.#awaitsWorker = takeFindings !== undefined;
    this.#answers = answers;
    this.#root = (request.kind === "render" && request.verify?.root) || null;
    const inPage = request.text.length <= IN_PAGE_LENGTH;
    const ready = takePrepared(request, !inPage);
    this.#worker = inPage ? null : this.#hire(ready ?? idle ?? startWorker(), request, answers);
    if (!this.#worker) {
      const ask = (question: Question) => answers(question).catch(() => null);
      const channel = { post: (message: FromWorker) => this.#receive(message), ask };
      queueMicrotask(() => void runJob(request, channel));
    }
    this.#watch = setInterval(() => {
      if (!isCurrent()) this.#close();
    }, WATCH_MS);
  }

  #hire(worker: Worker, request: Job, answers: Answers): Worker {
    if (worker === idle) idle = null;
    worker.onmessage = ({ data }: MessageEvent<FromWorker>) => {
      if (data.kind === "question") void this.#answer(worker, answers, data.question);
      else this.#receive(data);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      this.#receive({ kind: "failed", message: event.message || "The parser failed to start." });
    };
    worker.postMessage(request);
    return worker;
  }

  async #answer(worker: Worker, answers: Answers, question: Question): Promise<void> {
    const value = await answers(question).catch(() => null);
    if (!this.#closed) worker.postMessage({ kind: "answer", value } satisfies ToWorker);
  }

  #receive(message: FromWorker): void {
    if (this.#closed) return;
    if (message.kind === "checks" || message.kind === "findings") this.#awaitsWorker = false;
    if (message.kind === "checks") void this.#complete(message.checks);
    else if (message.kind === "findings") {
      this.#handOver(message.findings);
      if (this.#closed) return;
    } else if (!this.#ended) {
      this.#messages.push(message);
      this.#wake?.();
    }
    if (message.kind === "done") {
      this.#done = true;
      if (message.libraries && this.#followed && !this.#reusable) prepare(message.libraries);
    }
    if (this.#ended && message.kind === "failed") this.#close();
    // What the worker made is all in its messages: a worker that isn't kept needn't wait with it.
    else if (this.#done && !this.#awaitsWorker && !this.#reusable) this.#worker?.terminate();
  }

  /** The paths are checked once the page has put the pieces in, as `answers` sees to. */
  async #complete(checks: Checks): Promise<void> {
    const ask = (question: Question) => this.#answers(question).catch(() => null);
    const context = { root: this.#root, pathChecker: pathCheckerAsking(ask) };
    this.#handOver(await completeChecks(checks, context).catch(() => null));
  }

  /** A job that has ended closes once it has handed over its findings. */
  #handOver(findings: VerifyFinding[] | null): void {
    if (this.#closed || !this.#awaitsFindings) return;
    this.#awaitsFindings = false;
    this.#takeFindings?.(findings);
    if (this.#ended && this.#done) this.#close();
  }

  /**
   * The next message; "stale" once the job has ended or is no longer current, and "late" once
   * `deadline` (a `performance.now()` time) has passed, which doesn't end it.
   */
  async next(deadline = Number.POSITIVE_INFINITY): Promise<FromWorker | "stale" | "late"> {
    for (;;) {
      const message = this.#ended ? undefined : this.#messages.shift();
      if (message?.kind === "failed") this.finish();
      if (message) return message;
      if (this.#ended || !this.isCurrent()) {
        this.finish();
        return "stale";
      }
      const left = deadline - performance.now();
      if (left <= 0) return "late";
      let timer: ReturnType<typeof setTimeout> | undefined;
      await new Promise<void>((resolve) => {
        this.#wake = resolve;
        if (left < Number.POSITIVE_INFINITY) timer = setTimeout(resolve, left);
      });
      clearTimeout(timer);
    }
  }

  /**
   * Ends the job, whose messages are no longer read. A render that verifies is heard out while it
   * is current: one in a worker that hasn't sent all its pieces is told that it has sent enough,
   * and verifies from the tokens that it has, which spares the document a second parse.
   */
  finish(): void {
    if (this.#ended) return;
    this.#ended = true;
    this.#messages.length = 0;
    this.#wake?.();
    const isHeardOut = this.#awaitsFindings && this.isCurrent() && (this.#done || this.#worker);
    if (!isHeardOut) this.#close();
    else if (!this.#done) this.#worker?.postMessage({ kind: "enough" } satisfies ToWorker);
  }

  /** A worker that finished its work may take the next one. */
  #close(): void {
    if (this.#closed) return;
    this.#closed = this.#ended = true;
    clearInterval(this.#watch);
    this.#wake?.();
    const isIdle = this.#done && !this.#awaitsWorker;
    if (this.#awaitsFindings) {
      this.#awaitsFindings = false;
      this.#takeFindings?.(null);
    }
    const worker = this.#worker;
    if (!worker) return;
    if (isIdle && this.#reusable && !idle) {
      worker.onmessage = null;
      worker.onerror = null;
      idle = worker;
    } else worker.terminate();
  }
}
