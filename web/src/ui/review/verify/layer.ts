import { el, region } from "../../../base/dom";
import { Latest } from "../../../base/latest";
import { readFlag, writeFlag } from "../../../base/settings";
import { plural } from "../../../base/text";
import type { VerifyFinding } from "../../../document/verify/finding";
import { verifyPaths } from "../../../host/commands";
import { onDocumentChanged } from "../../../host/events";
import { getPaneDocument } from "../../../host/store";
import type { OpenedDocument } from "../../../host/types";
import { splitFrontMatter } from "../../../render/front-matter/split";
import { verifyWhileRendering } from "../../../render/pane";
import { type FindingsTaker, WorkerJob } from "../../../worker/worker-job";
import { onRendered } from "../../panes";
import { applyVerifyHighlights, jumpToFinding } from "./marks";

const SETTING = "verify-on";
const MOST_CACHED_DOCUMENTS = 16;
/** Rows are made a page at a time, as the list is scrolled: 10,000 took a second to lay out. */
const ROWS_AT_ONCE = 200;

const panel = region("#verify-panel");
const count = region("#verify-count");
const list = region("#verify-list");
const runs = new Latest();

/** By document id, the least recently used first. */
const cache = new Map<string, VerifyFinding[]>();
let bypassCache = false;
/** By document id, the findings that its render is making: null if it makes none. */
const coming = new Map<string, Promise<VerifyFinding[] | null>>();
/** Counts the changes to documents, after which findings made before are out of date. */
let changes = 0;
/** The findings that have no row yet, in order. */
let unlisted: VerifyFinding[] = [];

/** The findings that the parser's worker makes of the document; null once they aren't wanted. */
async function findingsOf(
  { content, root }: OpenedDocument,
  isCurrent: () => boolean,
): Promise<VerifyFinding[] | null> {
  const text = splitFrontMatter(content).body;
  let findings: VerifyFinding[] | null = null;
  const job = new WorkerJob(
    { kind: "verify", text, root: root || null },
    async (question) =>
      question.kind === "paths" ? verifyPaths(question.root, question.candidates) : null,
    isCurrent,
    { takeFindings: (found) => (findings = found) },
  );
  const message = await job.next();
  job.finish();
  if (message === "stale" || message === "late") return null;
  if (message.kind === "failed") throw new Error(message.message);
  return message.kind === "done" ? findings : null;
}

/** Null when a newer run has begun meanwhile. */
async function getFindings(
  document: OpenedDocument,
  isCurrent: () => boolean,
): Promise<VerifyFinding[] | null> {
  const cached = bypassCache ? undefined : cache.get(document.id);
  const findings =
    cached ?? (await coming.get(document.id)) ?? (await findingsOf(document, isCurrent));
  // A run given up leaves the cache for the next one to bypass.
  if (findings) keepFindings(document, findings);
  return findings;
}

function keepFindings(document: OpenedDocument, findings: VerifyFinding[]): void {
  bypassCache = false;
  cache.delete(document.id);
  cache.set(document.id, findings);
  for (const stale of [...cache.keys()].slice(0, -MOST_CACHED_DOCUMENTS)) cache.delete(stale);
}

/**
 * A render of a document that the layer is to verify verifies it too, from the tokens it parsed.
 * Its findings come once the render is on the page, and the layer waits for them.
 */
function findingsTakerFor(document: OpenedDocument): FindingsTaker | null {
  if (panel.hidden || (!bypassCache && cache.has(document.id))) return null;
  const changesBefore = changes;
  let take: FindingsTaker = () => {};
  const findings = new Promise<VerifyFinding[] | null>((resolve) => {
    take = resolve;
  });
  coming.set(document.id, findings);
  return (found) => {
    if (coming.get(document.id) === findings) coming.delete(document.id);
    const isUpToDate = changes === changesBefore;
    if (found && isUpToDate) keepFindings(document, found);
    take(isUpToDate ? found : null);
  };
}

function findingRow(finding: VerifyFinding): HTMLElement {
  const { line, severity, rule, message } = finding;
  const row = el(
    "li",
    { "data-line": line },
    el("span", { class: `verify-pill verify-${severity}` }),
    el("span", { class: "verify-row-meta" }, rule),
    el("span", { class: "verify-row-line" }, line > 0 && `L${line}`),
    el("span", { class: "verify-row-msg" }, message),
  );
  row.addEventListener("click", () => jumpToFinding(finding));
  return row;
}

function listMoreRows(): void {
  list.append(...unlisted.splice(0, ROWS_AT_ONCE).map(findingRow));
}

/** Rows are added while less than two lists' heights of them lie below what is shown. */
function listRowsAsScrolled(): void {
  if (unlisted.length > 0 && list.scrollTop + 3 * list.clientHeight >= list.scrollHeight) {
    listMoreRows();
  }
}

function renderVerifyPanel(findings: VerifyFinding[]): void {
  count.textContent = findings.length > 0 ? plural(findings.length, "finding") : "no findings";
  list.replaceChildren();
  unlisted = [...findings];
  listMoreRows();
}

/** With the layer off there are no findings, which takes the marks away. */
async function rerunVerify(): Promise<void> {
  const isCurrent = runs.begin();
  const document = getPaneDocument("primary");
  const findings = document && !panel.hidden ? await getFindings(document, isCurrent) : [];
  if (!findings || !isCurrent() || getPaneDocument("primary") !== document) return;
  renderVerifyPanel(findings);
  applyVerifyHighlights(findings);
}

export function toggleVerify(): Promise<void> {
  panel.hidden = !panel.hidden;
  writeFlag(SETTING, !panel.hidden);
  return rerunVerify();
}

export function initVerify(): void {
  panel.hidden = !readFlag(SETTING);
  void rerunVerify();
  region("#verify-close").addEventListener("click", toggleVerify);
  list.addEventListener("scroll", listRowsAsScrolled, { passive: true });
  onRendered("primary", rerunVerify);
  verifyWhileRendering(findingsTakerFor);
  void onDocumentChanged(() => {
    bypassCache = true;
    changes++;
  });
}
