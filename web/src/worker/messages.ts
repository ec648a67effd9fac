// What the page and the parser's worker say to each other: see `WorkerJob`.

import type { Checks } from "../document/verify/check";
import type { VerifyFinding } from "../document/verify/finding";
import type { Block } from "../host/docx-model";
import type { Piece } from "../render/markdown/pieces";
import type { Libraries } from "../render/markdown/pipeline";
import type { OutlineEntry } from "../render/markdown/tokens";

/**
 * A job takes a worker of its own; the worker's questions come one at a time. A worker that waits
 * for its first job may be told to load libraries first, which it does without a word. A render
 * with `verify` goes on after its `done`: it sends the checks of the tokens that it parsed, which
 * the page completes, or findings of null if it couldn't make them. The page says `enough` when it
 * wants no more pieces, and a render then makes no more. A Word export gets the
 * document's blocks, with the links and images that they point to by index.
 */
export type ToWorker =
  | { kind: "render"; text: string; verify?: { root: string | null } }
  | { kind: "verify"; text: string; root: string | null }
  | { kind: "word"; text: string }
  | { kind: "load"; libraries: Libraries }
  | { kind: "answer"; value: unknown }
  | { kind: "enough" };

/** What only the page can find out: which images may be shown, which paths exist. */
export type Question =
  | { kind: "image-sources"; sources: string[] }
  | { kind: "paths"; root: string; candidates: string[] };

export type FromWorker =
  | { kind: "question"; question: Question }
  | { kind: "parsed"; outline: OutlineEntry[] }
  | { kind: "pieces"; pieces: Piece[] }
  | { kind: "findings"; findings: VerifyFinding[] | null }
  | { kind: "checks"; checks: Checks }
  | {
      kind: "word";
      blocks: Block[];
      hyperlinks: string[];
      imageSources: string[];
      isEmpty: boolean;
    }
  | { kind: "done"; libraries?: Libraries }
  | { kind: "failed"; message: string };
